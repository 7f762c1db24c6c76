// Memory blocks and the small operations; the day counts against Python's
// datetime.
#include "panelo/memory.h"
#include "panelo/utilities.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/oracle.h"

namespace {

// An append that does not fit grows the block to the larger of its size plus 1024 and the length
// it needs, which is the old text, the new text without trailing blanks, and 3. From 1024, 2000
// characters need 2003, so 1024 + 1024 = 2048 wins; the next 3000 need 5003, more than 3072, so
// the need wins. The 3 is counted even when the flag is false and no line end is written.
TEST(PaneloBlocks, GrowthByAtLeast1024OrTheNeed) {
  auto block = panelo::c_alloc_global(1024);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->size(), 1024);
  EXPECT_EQ(block->text(), "");
  panelo::c_append_global(block.get(), std::string(2000, 'a'), false);
  EXPECT_EQ(block->size(), 2048) << "size + 1024 covers 2003";
  panelo::c_append_global(block.get(), std::string(3000, 'b'), false);
  EXPECT_EQ(block->size(), 5003) << "the need: 2000 + 3000 + 3";
  auto other = panelo::c_alloc_global(1024);
  panelo::c_append_global(other.get(), std::string(3000, 'c') + "   ", false);
  EXPECT_EQ(other->size(), 3003) << "trailing blanks are not appended";
  EXPECT_EQ(other->text_length(), 3000);
  // Line ends and zero-terminated appends.
  auto lines = panelo::c_alloc_global(16);
  // With true the blanks go first and the line end follows, so "one  " is stored as "one\r\n",
  // five characters.
  panelo::c_append_global(lines.get(), "one  ", true);
  // The explicit length 9 carries the zero byte into the view. The append still stops at that zero
  // and adds "two"; in the next call the count is what ends it, after "four".
  panelo::AppendGlobal(lines.get(), std::string_view("two\0three", 9), 9);
  panelo::AppendGlobal(lines.get(), "fourfive", 4);
  EXPECT_EQ(lines->text(), "one\r\ntwofour");
  EXPECT_EQ(panelo::c_append_global(nullptr, "x", true), nullptr);
  std::string field(5, '?');
  // The caller's string sets the width. The block holds 5 + 3 + 4 = 12 characters, so a field of 5
  // is cut and one of 15 gets three blanks at the end.
  panelo::c_global_to_f90(lines.get(), field);
  EXPECT_EQ(field, "one\r\n");
  std::string wide(15, '?');
  panelo::c_global_to_f90(lines.get(), wide);
  EXPECT_EQ(wide, "one\r\ntwofour   ");
  panelo::free_global(lines);
  EXPECT_FALSE(lines);
}

// The position is the offset where the next read starts, and one past the text length once the
// last line has been given out. That extra step separates an empty last line, length 0, from the
// end, length -1: "a\r\n" gives 3, then 4 with an empty line, then -1 at 4. A line longer than the
// field comes in pieces, "abcd" and then "ef".
TEST(PaneloBlocks, LineReading) {
  struct Step {
    int length;
    std::string field;
    int position;
  };
  struct Case {
    std::string text;
    int field_length;
    std::vector<Step> steps;  // ends with the -1
  };
  const Case cases[] = {
      {"a\r\nb", 4, {{1, "a   ", 3}, {1, "b   ", 5}, {-1, "    ", 5}}},
      {"a\r\n", 4, {{1, "a   ", 3}, {0, "    ", 4}, {-1, "    ", 4}}},
      {"x\ny", 4, {{1, "x   ", 2}, {1, "y   ", 4}, {-1, "    ", 4}}},
      {"abcdef\n", 4, {{4, "abcd", 4}, {2, "ef  ", 7}, {0, "    ", 8}, {-1, "    ", 8}}},
      {"", 4, {{0, "    ", 1}, {-1, "    ", 1}}},
  };
  for (const Case& c : cases) {
    auto block = panelo::c_alloc_global(16);
    panelo::AppendGlobal(block.get(), c.text, static_cast<int>(c.text.size()));
    // Declared outside the loop over the steps because each read continues from the position the
    // one before it left.
    int position = 0;
    for (const Step& s : c.steps) {
      std::string field(static_cast<std::size_t>(c.field_length), '?');
      EXPECT_EQ(panelo::c_get_line_from_global(block.get(), field, position), s.length) << c.text;
      EXPECT_EQ(field, s.field) << c.text;
      EXPECT_EQ(position, s.position) << c.text;
    }
  }
  // Beyond the block.
  auto block = panelo::c_alloc_global(4);
  std::string field(4, '?');
  int position = 9;
  EXPECT_EQ(panelo::c_get_line_from_global(block.get(), field, position), -1);
}

TEST(PaneloUtilities, TextsBitsRectangles) {
  // The text is 11 characters wide, just enough for a sign and ten digits; shorter numbers stand
  // at the left with blanks after them.
  EXPECT_EQ(panelo::left_integer_text(1000000000), "1000000000 ");
  EXPECT_EQ(panelo::left_integer_text(-7), "-7         ");
  EXPECT_EQ(panelo::left_integer_text(0), "0          ");
  EXPECT_EQ(panelo::left_integer_text(-305), "-305       ");
  EXPECT_EQ(panelo::left_integer_text(2147483647), "2147483647 ");
  EXPECT_EQ(panelo::left_integer_text(-2147483647), "-2147483647");
  EXPECT_EQ(panelo::left_integer_text(100), "100        ");
  std::string t = "Hello World  ";
  panelo::upper_case(t);
  EXPECT_EQ(t, "HELLO WORLD  ");
  panelo::lower_case(t);
  EXPECT_EQ(t, "hello world  ");
  std::string u = "\xe9t\xc9 [z]";
  panelo::upper_case(u);
  EXPECT_EQ(u, "\xe9T\xc9 [Z]") << "letters A-Z only";
  // As an int this value is negative, so the high word has to come back without its sign spread
  // over the upper bits.
  EXPECT_EQ(panelo::hiword(static_cast<int>(0xABCD1234u)), 0xABCD);
  EXPECT_EQ(panelo::loword(static_cast<int>(0xABCD1234u)), 0x1234);
  EXPECT_TRUE(panelo::bit_is_set(0x6001, 0x4000));
  EXPECT_FALSE(panelo::bit_is_set(0x2001, 0x4000));
  EXPECT_EQ(panelo::add_bits(1, 2, 0x100, 0x2000), 0x2103);
  int w = 0x6001;
  // Each bit of the mask is cleared: 0x6001 without 0x4000 and 0x0001 leaves 0x2000.
  panelo::clear_bit(w, 0x4001);
  EXPECT_EQ(w, 0x2000);
  int counter = 5;
  EXPECT_EQ(panelo::auto_inc(counter), 5);
  EXPECT_EQ(counter, 6);
  const panelo::Rect r{10, 20, 30, 40};
  EXPECT_TRUE(panelo::point_in_rect(r, {10, 20}));
  EXPECT_FALSE(panelo::point_in_rect(r, {30, 25})) << "the right edge is outside";
  EXPECT_FALSE(panelo::point_in_rect(r, {15, 40}));
  EXPECT_TRUE(panelo::rect_eq(r, panelo::Rect{10, 20, 30, 40}));
  EXPECT_TRUE(panelo::rect_ne(r, panelo::Rect{10, 20, 30, 41}));
  EXPECT_TRUE(panelo::accel_eq({0x0D, 'R', 0x4003}, {0x0D, 'R', 0x4003}));
  EXPECT_TRUE(panelo::accel_ne({0x0D, 'R', 0x4003}, {0x0D, 'R', 0x4004}));
}

TEST(PaneloUtilities, DayCountsAgainstDatetime) {
  struct Case {
    panelo::Date a, b;
  };
  const Case cases[] = {
      {{2000, 3, 1}, {2000, 3, 1}}, {{1900, 3, 1}, {1900, 3, 1}},   {{2024, 3, 1}, {2025, 3, 1}},
      {{2023, 12, 31}, {2024, 1, 1}}, {{2024, 1, 1}, {2023, 12, 31}}, {{1899, 2, 28}, {2101, 3, 1}},
      {{2100, 12, 31}, {1600, 1, 1}}, {{2004, 2, 29}, {2004, 12, 31}}, {{1970, 1, 1}, {2038, 1, 19}},
  };
  // Both sides write one line a case with single blanks between the numbers, because the two
  // outputs are compared as whole strings.
  std::ostringstream in, mine;
  for (const Case& c : cases) {
    in << c.a.year << ' ' << c.a.month << ' ' << c.a.day << ' ' << c.b.year << ' ' << c.b.month << ' ' << c.b.day
       << '\n';
    mine << panelo::julian_day(c.a) << ' ' << panelo::julian_day(c.b) << ' ' << panelo::day_difference(c.a, c.b)
         << '\n';
  }
  const auto py = klvr_test::run_python_code(
      "import sys,datetime as d\n"
      "for l in sys.stdin:\n"
      "  y1,m1,d1,y2,m2,d2=map(int,l.split())\n"
      "  a=d.date(y1,m1,d1); b=d.date(y2,m2,d2)\n"
      "  print(a.timetuple().tm_yday, b.timetuple().tm_yday, (b-a).days)\n",
      {}, in.str());
  ASSERT_EQ(py.status, 0) << py.err;
  EXPECT_EQ(mine.str(), py.out);
  // 31 + 29 + 1 = 61 in the leap year 2000, but 31 + 28 + 1 = 60 in 1900, a century year without
  // the extra day.
  EXPECT_EQ(panelo::julian_day({2000, 3, 1}), 61);
  EXPECT_EQ(panelo::julian_day({1900, 3, 1}), 60);
  EXPECT_EQ(panelo::day_difference({2023, 12, 31}, {2024, 1, 1}), 1);
  // 365 and not 366, as 29 February 2024 lies before the first date.
  EXPECT_EQ(panelo::day_difference({2024, 3, 1}, {2025, 3, 1}), 365);
}

}  // namespace
