// Case, blanks, words and numbers of a line.
#include "library/math/string_utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace su = klvr_string_utilities;

namespace {

// Trims the blank padding off the fixed 150-character message buffer, so tests can compare it with
// plain literals. A check on trailing blanks has to read err_string_mess directly, because this
// helper would hide them.
std::string mess() { return std::string(rt::trim(su::err_string_mess)); }

// The characters around the letters are the direct neighbours of A-Z and a-z in ASCII (@ and [, `
// and {), so a range check that is off by one would change one of them. The byte e9 shows that a
// character above 127 passes through untouched.
TEST(StringCase, ConvertsOnlyAsciiLettersAndKeepsLength) {
  const std::string t = "aBz{`@[ 9\xe9 ";
  EXPECT_EQ(su::u_case(t), "ABZ{`@[ 9\xe9 ");
  EXPECT_EQ(su::l_case(t), "abz{`@[ 9\xe9 ");
  std::string u = "mixed Case 1";
  // The in-place pair runs on the same string, so the lower-case check starts from the result of
  // the upper-case one.
  su::ucase(u);
  EXPECT_EQ(u, "MIXED CASE 1");
  su::lcase(u);
  EXPECT_EQ(u, "mixed case 1");
}

TEST(StringBlanks, PackAndStrip) {
  // Three blanks go from a six-character text and the result is filled up to six again, so packing
  // moves the blanks to the end and does not shorten the text.
  EXPECT_EQ(su::pack_string(" a b c"), "abc   ");
  EXPECT_EQ(su::pack_string("a\tb  "), "a\tb");  // tabs are kept; length is the trimmed length
  // The cut is made at the last match, not the first: file.dat.bak loses .bak and keeps .dat. The
  // result has the trimmed length of the input, 12, so eight characters are followed by four
  // blanks.
  EXPECT_EQ(su::strip_string("file.dat.bak  ", "."), "file.dat    ");
  EXPECT_EQ(su::strip_string("file.dat.bak  ", "#"), "file.dat.bak");
  // Trailing blanks of the pattern do not count, so it matches as .bak. An entirely blank pattern,
  // as in the next check, leaves the text as it was.
  EXPECT_EQ(su::strip_string("file.dat.bak  ", ".bak  "), "file.dat    ");
  EXPECT_EQ(su::strip_string("file.dat.bak", "   "), "file.dat.bak");
}

// The comparison has a direction: each text of the first list must occur in the second. {a, a}
// against {a, b} therefore holds, while {a, b} against {a, a} fails on b. The counts must agree,
// and they limit how much of a list is looked at, so abc with count 2 passes as {a, b}. Counts of
// zero or below compare as equal.
TEST(StringSets, EqualSetsText) {
  std::vector<std::string> aa = {"a ", "a "}, ab = {"a ", "b "}, abc = {"a ", "b ", "c "};
  std::vector<std::string> longer = {"a  ", "b  "};
  // The view is built from the vector's own pointer, so the vector has to outlive it. Here they
  // are named locals that last through all the calls.
  auto v = [](const std::vector<std::string>& x) {
    return rt::View1<const std::string>(x.data(), static_cast<int>(x.size()));
  };
  EXPECT_TRUE(su::equal_sets_text(v(aa), 2, v(ab), 2));  // repeated texts are not counted
  EXPECT_FALSE(su::equal_sets_text(v(ab), 2, v(aa), 2));
  EXPECT_FALSE(su::equal_sets_text(v(aa), 2, v(abc), 3));
  EXPECT_TRUE(su::equal_sets_text(v(ab), 2, v(abc), 2));
  EXPECT_FALSE(su::equal_sets_text(v(ab), 2, v(longer), 2));  // different text lengths
  EXPECT_TRUE(su::equal_sets_text(v(ab), 0, v(abc), 0));
  EXPECT_TRUE(su::equal_sets_text(v(ab), -1, v(abc), -1));
}

TEST(StringCutst, CutsFirstWord) {
  std::string line = "   alpha beta  ";
  std::string word(10, ' ');
  int rest = -1, wl = -1;
  // The line is 15 characters long and stays so: the word and the blanks around it go, the
  // remainder moves to the front and blanks fill the end. The word is padded to its buffer of 10,
  // while rest and wl give the lengths without padding, 4 and 5.
  su::cutst(line, &rest, &word, &wl);
  EXPECT_EQ(word, "alpha     ");
  EXPECT_EQ(wl, 5);
  EXPECT_EQ(line, "beta           ");
  EXPECT_EQ(rest, 4);

  std::string one = "x";
  su::cutst(one, &rest, &word, &wl);
  EXPECT_EQ(word, "x         ");
  EXPECT_EQ(wl, 1);
  EXPECT_EQ(one, " ");
  EXPECT_EQ(rest, 0);

  // A word filling the whole buffer; a word longer than the word buffer.
  std::string full = "abcdef";
  std::string shortw(3, ' ');
  // The length reported is that of the word in the line, 6, although the buffer holds three
  // characters of it. Code that uses wl to index the word buffer must first limit it to the
  // buffer's size.
  su::cutst(full, &rest, &shortw, &wl);
  EXPECT_EQ(shortw, "abc");
  EXPECT_EQ(wl, 6);
  EXPECT_EQ(full, "      ");

  // Blank line: lengths 0, word blank; commas and quotes belong to words,
  // a tab is a blank.
  std::string blank = "    ";
  // Filled with z beforehand, so that the blank result proves the buffer is overwritten even when
  // no word is found.
  word = "zzzzzzzzzz";
  su::cutst(blank, &rest, &word, &wl);
  EXPECT_EQ(word, std::string(10, ' '));
  EXPECT_EQ(wl, 0);
  EXPECT_EQ(rest, 0);
  std::string mixed = "a\tb,\"c d";
  su::cutst(mixed, &rest, &word, &wl);
  EXPECT_EQ(std::string(word, 0, static_cast<std::size_t>(wl)), "a");
  EXPECT_EQ(mixed, "b,\"c d  ");

  // All outputs absent.
  std::string l2 = " one two";
  // The outputs are optional; without them the call still removes the first word and keeps the
  // line at eight characters.
  su::cutst(l2);
  EXPECT_EQ(l2, "two     ");
}

TEST(StringGetword, Words) {
  struct Case {
    std::string line;
    int size;
    int count;
    std::vector<std::string> words;
    std::string error;
  };
  // Quotes join blanks into one word and keep the leading ones. An empty or blank quoted part ends
  // the reading without an error, so b is not counted after it. With more words than room the
  // count goes on to 3 while two are stored, so a caller must not use the count as an index limit
  // before looking at err_string.
  const std::vector<Case> cases = {
      {"abc \"d e f\" g", 5, 3, {"abc", "d e f", "g"}, ""},
      {"\"  lead  \" x", 5, 2, {"  lead", "x"}, ""},
      {"a \"\" b", 5, 1, {"a"}, ""},
      {"a \"   \" b", 5, 1, {"a"}, ""},
      {"x \"open", 5, 1, {"x"}, "Non balanced quotes!"},
      {"\"open", 5, 0, {}, "Non balanced quotes!"},
      {"a b c", 2, 3, {"a", "b"}, "Dimension of DIRE exceeded"},
      {"    ", 2, 0, {}, ""},
      {"", 2, 0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The # filling shows that a stored word is padded with blanks to the full eight characters,
    // since it is compared with a padded text.
    std::vector<std::string> w(static_cast<std::size_t>(c.size), std::string(8, '#'));
    int count = -5;
    // Set on purpose before the call: the cases without an error then prove that getword clears a
    // flag left by earlier work.
    su::err_string = true;
    su::getword(c.line, rt::View1<std::string>(w.data(), c.size), count);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(su::err_string, !c.error.empty());
    EXPECT_EQ(mess(), c.error);
    EXPECT_EQ(su::err_string_mess.size(), 150u);
    for (std::size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(w[i], rt::ftext(8, c.words[i]));
  }
}

TEST(StringSeparator, PositionsOutsideQuotes) {
  struct Case {
    std::string line;
    char sep;
    std::vector<int> pos;
  };
  // Positions count from 1. In the first line the commas stand at 2, 5 and 8; the one at 5 lies
  // between quotes and is skipped, which leaves 2 and 8.
  const std::vector<Case> cases = {
      {"a,\"b,c\",d", ',', {2, 8}},
      {"a,\"b,c", ',', {2}},         // unbalanced: the quoted part runs to the end
      {"a,\"b,", ',', {2, 5}},       // the jump ends on the last character, which is tested
      {"\"a\" \"b\"", '"', {3, 7}},  // only closing quotes are reported
      {"a;b;;c  ", ';', {2, 4, 5}},
      {"   ", ',', {}},
      {"x\"", '"', {}},  // a lone quote at the end is an opening quote
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<int32_t> p(10, -1);
    int count = -1;
    su::get_separator_pos(c.line, c.sep, rt::View1<int32_t>(p.data(), 10), count);
    // Stops the test on a wrong count, because the loop below uses it to index the expected
    // positions.
    ASSERT_EQ(count, static_cast<int>(c.pos.size()));
    for (int i = 0; i < count; ++i) EXPECT_EQ(p[static_cast<std::size_t>(i)], c.pos[static_cast<std::size_t>(i)]);
  }
  // More separators than room: only what fits is stored.
  std::vector<int32_t> p(2, 0);
  int count = 0;
  // Four separators meet room for two, and the count stops at 2. This differs from getword, whose
  // count runs past the array.
  su::get_separator_pos(",,,,", ',', rt::View1<int32_t>(p.data(), 2), count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(p[1], 2);
}

// One line with its expected results. reals and ints run in parallel, and their common length is
// also the expected count; an empty error means that the flag must be false.
struct NumCase {
  std::string line;
  std::vector<float> reals;
  std::vector<int32_t> ints;
  std::string error;
};

TEST(StringGetnum, Table) {
  const std::string cannot = "The variable cannot be computed as a number in GETNUM";
  const std::string limits = "Limits of digit variable exceeded in GETNUM";
  // Each word gives a real and an integer, and the integer comes from the digits before the point
  // or exponent: 1.5e3 gives 1500 and 1, .4E1 gives 4 and 0. Reading ends at the first bad word
  // and keeps what came before it, so "3 x 4" returns one number together with the error.
  const std::vector<NumCase> cases = {
      {"1.5e3 -2 .5", {1500.0f, -2.0f, 0.5f}, {1, -2, 0}, ""},
      {"1.0E+02", {100.0f}, {1}, ""},
      {"2E-1", {0.2f}, {2}, ""},
      {"12,5", {}, {}, cannot},
      {"1-2", {}, {}, limits},
      {"   ", {}, {}, ""},
      // Words of the allowed characters that make no number by the grammar
      // of the suite are refused as a word is (they had been read as 0,
      // 1.23, 1, ...).
      {"-", {}, {}, cannot},
      {"1.2.3", {}, {}, cannot},
      {"E", {}, {}, cannot},
      {".", {}, {}, cannot},
      {"-.", {}, {}, cannot},
      {".E5", {}, {}, cannot},
      {"4..5", {}, {}, cannot},
      {"2 0.4.5937", {2.0f}, {2}, cannot},
      {"4. .4E1 1E5 -0.5", {4.0f, 4.0f, 100000.0f, -0.5f}, {4, 0, 1, 0}, ""},
      {"3 x 4", {3.0f}, {3}, cannot},
      {"12.75 -0.25 250", {12.75f, -0.25f, 250.0f}, {12, 0, 250}, ""},
      {"1E", {}, {}, cannot},
      {"1.5E+", {}, {}, cannot},
      {"1E5.0", {}, {}, limits},
      {"1E-x", {}, {}, cannot},
      {"+1 +2.5", {1.0f, 2.5f}, {1, 2}, ""},  // a leading "+" as a leading "-"
      {"1+2", {}, {}, cannot},                // a "+" only in front or behind an "E"
      {"1e-2 -3.5E1", {0.01f, -35.0f}, {1, -3}, ""},
      {"4\t5", {4.0f, 5.0f}, {4, 5}, ""},  // a tab separates as a blank does
  };
  for (const NumCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The nines lie in all six places, so the zeros expected beyond the count prove that getnum
    // clears the whole of both arrays, also when it fails.
    std::vector<float> r(6, 9.0f);
    std::vector<int32_t> k(6, 9);
    int count = -1;
    su::err_string = true;
    su::getnum(c.line, rt::View1<float>(r.data(), 6), rt::View1<int32_t>(k.data(), 6), count);
    ASSERT_EQ(count, static_cast<int>(c.reals.size()));
    EXPECT_EQ(mess(), c.error);
    EXPECT_EQ(su::err_string, !c.error.empty());
    for (int i = 0; i < 6; ++i) {
      const float er = i < count ? c.reals[static_cast<std::size_t>(i)] : 0.0f;
      const int32_t ek = i < count ? c.ints[static_cast<std::size_t>(i)] : 0;
      EXPECT_FLOAT_EQ(r[static_cast<std::size_t>(i)], er) << i;
      EXPECT_EQ(k[static_cast<std::size_t>(i)], ek) << i;
    }
  }
  // The "cannot be computed" message keeps its final blank.
  int count = 0;
  float r[2];
  int32_t k[2];
  su::getnum("a", rt::View1<float>(r, 2), rt::View1<int32_t>(k, 2), count);
  EXPECT_EQ(su::err_string_mess.substr(0, cannot.size() + 1), cannot + " ");
}

TEST(StringGetnum, MoreNumbersThanRoomIsAnError) {
  float r[2];
  int32_t k[2];
  int count = 0;
  su::getnum("1 2 3", rt::View1<float>(r, 2), rt::View1<int32_t>(k, 2), count);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(mess(), "Too many numbers in the line for GETNUM");
  EXPECT_FLOAT_EQ(r[1], 2.0f);

  // The value(sigma) reader stops the same way, with plain and sigma items.
  for (const std::string line : {"1 2 3", "1(1) 2(2) 3(3)"}) {
    SCOPED_TRACE(line);
    // The array has three places but the view covers two; the nine in the third would reveal a
    // write past the end.
    float v[3] = {9, 9, 9}, s[2];
    su::getnum_std(line, rt::View1<float>(v, 2), rt::View1<float>(s, 2), count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mess(), "Too many numbers in the line for GETNUM_STD");
    EXPECT_FLOAT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 9.0f);  // nothing written beyond the arrays
  }
}

TEST(StringGetnumStd, Table) {
  struct Case {
    std::string line;
    std::vector<float> values, sigmas;
    std::string error;
  };
  // The number in parentheses counts in units of the last decimal given: 1.234(5) has a sigma of 5
  // x 0.001 = 0.005 and 2.50(12) one of 0.12. Without parentheses sigma is 0. In 1.5(a) the value
  // is already counted when the error is raised, so a count above zero does not mean that the line
  // was good.
  const std::vector<Case> cases = {
      {"1.234(5) 12(3) 7", {1.234f, 12.0f, 7.0f}, {0.005f, 3.0f, 0.0f}, ""},
      {"2.50(12)", {2.5f}, {0.12f}, ""},
      {"  10.2345(12)x  -3.1(2)", {10.2345f, -3.1f}, {0.0012f, 0.2f}, ""},
      {"1.2(3", {}, {}, "Wrong format using Standard values"},
      {"1.2)3(", {}, {}, "Wrong format using Standard values"},
      {"1.2 3)", {1.2f}, {0.0f}, "Wrong format using Standard values"},
      {"(5)", {}, {}, "Bad format"},
      {"1.5(a)", {1.5f}, {0.0f}, "Bad format"},
      {"1.5()", {1.5f}, {0.0f}, "Bad format"},
      {"x", {}, {}, "Bad format"},
      {"   ", {}, {}, "Blank line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<float> v(5, 9.0f), s(5, 9.0f);
    int count = -1;
    su::getnum_std(c.line, rt::View1<float>(v.data(), 5), rt::View1<float>(s.data(), 5), count);
    ASSERT_EQ(count, static_cast<int>(c.values.size()));
    EXPECT_EQ(mess(), c.error);
    EXPECT_EQ(su::err_string, !c.error.empty());
    for (int i = 0; i < 5; ++i) {
      EXPECT_FLOAT_EQ(v[static_cast<std::size_t>(i)], i < count ? c.values[static_cast<std::size_t>(i)] : 0.0f) << i;
      EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(i)], i < count ? c.sigmas[static_cast<std::size_t>(i)] : 0.0f) << i;
    }
  }
}

TEST(StringLogunit, FirstFreeUnit) {
  // Units are shared by the whole process; one left open by another test would shift the numbers
  // expected here.
  rt::close_all_units();
  int u = 0;
  su::get_logunit(u);
  EXPECT_EQ(u, 1);
  const std::string f = "logunit_probe.txt";
  ASSERT_EQ(rt::open_unit(1, f, rt::OpenOptions{rt::OpenStatus::replace}), 0);
  ASSERT_EQ(rt::open_unit(2, f + "2", rt::OpenOptions{rt::OpenStatus::replace}), 0);
  su::get_logunit(u);
  EXPECT_EQ(u, 3);
  int again = 0;
  su::get_logunit(again);
  EXPECT_EQ(again, 3);  // not reserved
  rt::close_unit(1, true);
  rt::close_unit(2, true);
  // Unit 1 is offered again as soon as it is closed, so the search looks at the present state and
  // does not count upwards.
  su::get_logunit(u);
  EXPECT_EQ(u, 1);
}

}  // namespace
