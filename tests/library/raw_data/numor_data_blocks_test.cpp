// The block layer: header lines, counting and locating blocks, and the
// seven block readers on numors held as lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/support/number_words.h"

namespace {

namespace nd = klvr_numor_data;
using klvr_numor_test::message;
using klvr_numor_test::Numor_Writer;

// The writer's lines as the readers hold them: 80 characters each.
struct Held {
  std::vector<std::string> l;
  explicit Held(const Numor_Writer& w) {
    for (const auto& s : w.lines) l.push_back(rt::ftext(80, s));
  }
  explicit Held(std::vector<std::string> raw) {
    for (const auto& s : raw) l.push_back(rt::ftext(80, s));
  }
  rt::View1<const std::string> view() const { return {l.data(), static_cast<int>(l.size())}; }
  int n() const { return static_cast<int>(l.size()); }
};

TEST(NumorDataBlocks, HeaderLines) {
  struct Case {
    std::string line;
    int type;
  } cases[] = {
      {"RRRRRRRRRR and more text", 1},
      {"AAAAAAAAAA", 2},
      {"SSSSSSSSSS", 3},
      {"FFFFFFFFFF", 4},
      {"IIIIIIIIII", 5},
      {"JJJJJJJJJJ", 6},
      {"VVVVVVVVVV", 7},
      {"RRRRRRRRR ", 0},
      {"rrrrrrrrrr", 0},
      {"XXXXXXXXXX", 0},
      {"          ", 0},
      {"RRRR", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(nd::block_type(c.line), c.type) << c.line;

  Held h(std::vector<std::string>{"RRRRRRRRR", "       5       0"});
  int32_t numor = 9, third = 9;
  nd::read_r_block(h.view(), 1, 2, numor, third);
  EXPECT_TRUE(nd::err_numor_data);
  EXPECT_EQ(message(), " A bad Block Type has been found");
  EXPECT_EQ(numor, 0);
}

TEST(NumorDataBlocks, CountsAndPositions) {
  Numor_Writer w;
  w.r(42, 7, {"text one", "text two"});
  w.a("instrument");
  w.f({1.0f, 2.0f});
  w.i({1, 2, 3});
  w.f({3.0f});
  w.v({"last words"});
  Held h(w);
  nd::count_numor_blocks(h.view(), h.n());
  EXPECT_EQ(nd::block_counts, (std::array<int32_t, 7>{1, 1, 0, 2, 1, 0, 1}));
  nd::set_numor_block_positions(h.view(), h.n());
  ASSERT_TRUE(nd::block_pos.allocated());
  // R: lines 1-4, A: 5-7, F#1: 8-11, I: 12-15, F#2: 16-19, V: 20-21 (the last line).
  struct Case {
    int t, i, first, last;
  } cases[] = {{1, 1, 1, 4}, {2, 1, 5, 7}, {4, 1, 8, 11}, {5, 1, 12, 15}, {4, 2, 16, 19}, {7, 1, 20, 21}, {3, 1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(nd::block_pos(c.t, c.i, 1), c.first) << c.t << " " << c.i;
    EXPECT_EQ(nd::block_pos(c.t, c.i, 2), c.last) << c.t << " " << c.i;
  }
  int32_t numor = 0, third = 0;
  nd::read_r_block(h.view(), 1, 4, numor, third);
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(numor, 42);
  EXPECT_EQ(third, 7);
  ASSERT_EQ(nd::n_block_text, 2);
  EXPECT_EQ(rt::trim(nd::block_text(2)), "text two");

  Held none(std::vector<std::string>{"no header", "at all"});
  nd::count_numor_blocks(none.view(), none.n());
  nd::set_numor_block_positions(none.view(), none.n());
  EXPECT_FALSE(nd::block_pos.allocated());
}

TEST(NumorDataBlocks, ValueBlocks) {
  // F of 12 reals: lines of 5, 5, 2; F of 10: two full lines; J of 1600:
  // 200 lines of 8; I with a blank count line stores nothing.
  Numor_Writer w;
  w.f(klvr_numor_test::values<float>(12, [](int k) { return k + 0.25f; }));
  const int f12 = 1, f12_last = static_cast<int>(w.lines.size());
  w.f(klvr_numor_test::values<float>(10, [](int k) { return -1.0f * k; }));
  const int f10 = f12_last + 1, f10_last = static_cast<int>(w.lines.size());
  w.j(klvr_numor_test::values<int>(1600, [](int k) { return k * 3; }));
  const int j1 = f10_last + 1, j1_last = static_cast<int>(w.lines.size());
  EXPECT_EQ(j1_last - j1 + 1, 3 + 200);
  EXPECT_EQ(f12_last - f12 + 1, 3 + 3);
  w.lines.push_back("IIIIIIIIII");
  w.lines.push_back("");
  const int iblank = j1_last + 1;
  Held h(w);

  nd::read_f_block(h.view(), f12, f12_last);
  ASSERT_EQ(nd::n_block_reals, 12);
  EXPECT_FLOAT_EQ(nd::block_reals(12), 12.25f);
  nd::read_f_block(h.view(), f10, f10_last);
  ASSERT_EQ(nd::n_block_reals, 10);
  EXPECT_FLOAT_EQ(nd::block_reals(10), -10.0f);
  nd::read_j_block(h.view(), j1, j1_last);
  ASSERT_EQ(nd::n_block_ints, 1600);
  EXPECT_EQ(nd::block_ints(1600), 4800);
  nd::read_i_block(h.view(), iblank, iblank + 1);
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(nd::n_block_ints, 0);
  EXPECT_FALSE(nd::block_ints.allocated());
}

TEST(NumorDataBlocks, FieldRules) {
  // "1600 0" inside the first 8 columns reads 16000 (blanks ignored); a
  // real without a point has eight implied decimals.
  Held h(std::vector<std::string>{"RRRRRRRRRR", "  1600 0       0", "", "", "FFFFFFFFFF", "       3       0",
                                  "      12345678.0      1234567800     -2.5000E+01"});
  int32_t numor = 0, third = 0;
  nd::read_r_block(h.view(), 1, 4, numor, third);
  EXPECT_EQ(numor, 16000);
  nd::read_f_block(h.view(), 5, 7);
  ASSERT_EQ(nd::n_block_reals, 3);
  EXPECT_FLOAT_EQ(nd::block_reals(1), 12345678.0f);
  EXPECT_FLOAT_EQ(nd::block_reals(2), 12.345678f);
  EXPECT_FLOAT_EQ(nd::block_reals(3), -25.0f);
}

TEST(NumorDataBlocks, ShortValueBlocksKeepZerosAndFail) {
  // 12 announced, two lines of 5: the last line gives only the remainder,
  // and the block is reported cut short.
  Held h(std::vector<std::string>{"FFFFFFFFFF", "      12       0", "     1.0     2.0     3.0     4.0     5.0",
                                  "             1.0             2.0             3.0             4.0             5.0"});
  h.l[2] = rt::ftext(80, "             1.0             2.0             3.0             4.0             5.0");
  nd::set_block_file("short_f");
  nd::read_f_block(h.view(), 1, 4);
  EXPECT_TRUE(nd::err_numor_data);
  EXPECT_EQ(message(), " The block holds fewer values than its count line announces");
  EXPECT_EQ(nd::err_numor_data_where, " File: short_f  line: 5");
  ASSERT_EQ(nd::n_block_reals, 12);
  EXPECT_FLOAT_EQ(nd::block_reals(5), 5.0f);
  EXPECT_FLOAT_EQ(nd::block_reals(7), 2.0f);
  EXPECT_FLOAT_EQ(nd::block_reals(8), 0.0f);
  EXPECT_FLOAT_EQ(nd::block_reals(12), 0.0f);
}

TEST(NumorDataBlocks, ABlockCharacterCounts) {
  const std::string l1(80, 'x');
  for (int nc : {80, 81}) {
    Numor_Writer w;
    w.a(std::string(static_cast<std::size_t>(nc), 'x'));
    Held h(w);
    int32_t got = 0;
    std::string text(200, ' ');
    nd::read_a_block(h.view(), 1, h.n(), got, text);
    EXPECT_FALSE(nd::err_numor_data);
    EXPECT_EQ(got, nc);
    const std::string want = nc == 80 ? l1 + "\n" : l1 + "\n" + "x" + std::string(79, ' ') + "\n";
    EXPECT_EQ(std::string(rt::trim(text)), want) << nc;
  }
}

TEST(NumorDataBlocks, TruncatedTextAndData) {
  // R announcing 3 text lines with 2: two kept, third blank, R's message.
  Held r(std::vector<std::string>{"RRRRRRRRRR", "      11       3", "one", "two", "AAAAAAAAAA"});
  int32_t numor = 0, third = 0;
  nd::set_block_file("numor_r");
  nd::read_r_block(r.view(), 1, 4, numor, third);
  EXPECT_TRUE(nd::err_numor_data);
  EXPECT_EQ(nd::err_numor_data_mess.substr(0, 45), "  Impossible to read a line for this block!" + std::string(2, ' '));
  EXPECT_EQ(nd::err_numor_data_where, " File: numor_r  line: 5");
  ASSERT_EQ(nd::n_block_text, 3);
  EXPECT_EQ(rt::trim(nd::block_text(2)), "two");
  EXPECT_EQ(rt::trim(nd::block_text(3)), "");
  // An A block whose character lines run past the numor's end.
  Held a(std::vector<std::string>{"AAAAAAAAAA", "     160       0", std::string(80, 'y')});
  int32_t nc = 0;
  std::string text(80, ' ');
  nd::read_a_block(a.view(), 1, 3, nc, text);
  EXPECT_TRUE(nd::err_numor_data);
  EXPECT_EQ(message(), " Impossible to read a line for this block!");
  EXPECT_EQ(nd::err_numor_data_where, " File: numor_r  line: 4");
  // A V block whose header is the last line.
  Held v(std::vector<std::string>{"VVVVVVVVVV"});
  nd::read_v_block(v.view(), 1, 1);
  EXPECT_FALSE(nd::err_numor_data);
  EXPECT_EQ(nd::n_block_text, 0);
}

TEST(NumorDataBlocks, NonNumericAndNonFiniteFields) {
  struct Case {
    std::vector<std::string> lines;
    int bad_line;
  } cases[] = {
      {{"IIIIIIIIII", "       2  x    0", "       1       2"}, 2},
      {{"IIIIIIIIII", "       2       0", "       1     abc"}, 3},
      {{"FFFFFFFFFF", "       2       0", "             1.0             NaN"}, 3},
      {{"FFFFFFFFFF", "       2       0", "             1.0        Infinity"}, 3},
      {{"FFFFFFFFFF", "       1       0", "         1.0E+99"}, 3},
  };
  nd::set_block_file("bad_numor");
  for (const auto& c : cases) {
    Held h(c.lines);
    if (c.lines[0][0] == 'I') {
      nd::read_i_block(h.view(), 1, h.n());
    } else {
      nd::read_f_block(h.view(), 1, h.n());
    }
    EXPECT_TRUE(nd::err_numor_data) << c.lines[2];
    EXPECT_EQ(nd::err_numor_data_where, " File: bad_numor  line: " + std::to_string(c.bad_line)) << c.lines[2];
  }
}

// Every word of the suite's table of numbers in a real field (16 columns)
// and a count field (8 columns): a word that is no number stops the block
// at its line, naming the file ("4.5-3" had been read as 4.5e-3); a number
// is read as the fixed field reads it (without a point, eight implied
// decimals), and a count is a whole number only.
TEST(NumorDataBlocks, EveryWordOfTheNumberTable) {
  nd::set_block_file("table_numor");
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    const std::string word(w.word);
    SCOPED_TRACE(word);
    Held f(std::vector<std::string>{"FFFFFFFFFF", "       2       0",
                                    "             1.0" + std::string(16 - word.size(), ' ') + word});
    nd::read_f_block(f.view(), 1, f.n());
    if (!w.value) {
      EXPECT_TRUE(nd::err_numor_data);
      EXPECT_EQ(nd::err_numor_data_where, " File: table_numor  line: 3");
    } else {
      ASSERT_FALSE(nd::err_numor_data) << message();
      const bool point = word.find('.') != std::string::npos;
      EXPECT_FLOAT_EQ(nd::block_reals(2), static_cast<float>(point ? *w.value : *w.value * 1e-8));
    }
    Held i(std::vector<std::string>{"IIIIIIIIII", "       2       0", "       1" + std::string(8 - word.size(), ' ') + word});
    nd::read_i_block(i.view(), 1, i.n());
    const bool whole = w.value && word.find_first_of(".eE") == std::string::npos;
    EXPECT_EQ(nd::err_numor_data, !whole);
    if (whole) EXPECT_EQ(nd::block_ints(2), static_cast<int32_t>(*w.value));
    else
      EXPECT_EQ(nd::err_numor_data_where, " File: table_numor  line: 3");
  }
}

}  // namespace
