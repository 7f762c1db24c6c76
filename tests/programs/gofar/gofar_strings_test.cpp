// gofar's text routines: numbers from texts and back, editing fixed-length
// texts, data lines with comments, matching brackets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/runtime/units.h"
#include "programs/gofar/strings_edit.h"
#include "tests/support/files.h"

namespace {

using namespace gofar;

// Each case starts with v at 77 and status at -99, so a value left alone and a status never set
// both show. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
TEST(GofarStrings, TextsToNumbers) {
  struct Case {
    const char* text;
    int status;
    std::int32_t value;  // 77 when left unchanged
  };
  // 1e10 lies above the 32-bit limit of 2147483647, and 3e has an exponent letter without digits.
  // For abc and the blank text the 0 under status is unused: the loop asks only for a nonzero one.
  const Case cases[] = {
      {"2.5", 0, 3},    {"-2.5", 0, -3},  {" 41 ", 0, 41}, {"3e", text_status_exponent, 77},
      {"1e10", text_status_range, 77}, {"1.5E+01", 0, 15}, {"abc", 0, 77},   {"   ", 0, 77},
  };
  for (const Case& c : cases) {
    std::int32_t v = 77;
    int status = -99;
    text_to_int4(c.text, v, status);
    SCOPED_TRACE(c.text);
    if (std::string(c.text) == "abc" || std::string(c.text) == "   ")
      EXPECT_NE(status, 0) << "not a number";
    else
      EXPECT_EQ(status, c.status);
    EXPECT_EQ(v, c.value);
  }
  float f = 1.0f;
  int status = 0;
  text_to_real4("1e39", f, status);
  EXPECT_EQ(status, text_status_range);
  EXPECT_EQ(f, 1.0f);
  text_to_real4("-0.125", f, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f, -0.125f);
  double d = 0.0;
  text_to_real8("1.0000000001e2", d, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(d, 100.00000001);
  std::int64_t big = 0;
  // 2^32 + 0.5 rounds up to 4294967297, which neither a 32-bit integer nor a float on the way
  // could hold.
  text_to_int8("4294967296.5", big, status);
  EXPECT_EQ(big, 4294967297LL);
  text_to_int8("1e19", big, status);
  EXPECT_EQ(status, text_status_range);
}

TEST(GofarStrings, ShiftInsertDelete) {
  // t runs through the calls in turn and stays six characters long. A positive shift moves right,
  // a negative one left, and what passes either end is gone.
  std::string t = "abcdef";
  shift_text(t, 2);
  EXPECT_EQ(t, "  abcd");
  shift_text(t, -3);
  EXPECT_EQ(t, "bcd   ");
  shift_text(t, 0);
  EXPECT_EQ(t, "bcd   ");
  shift_text(t, 6);
  EXPECT_EQ(t, "      ") << "a shift of the whole length";

  t = "Fe2 O3    ";
  // Positions count from 1, so 5 is the O. The trailing blank of the inserted text is dropped;
  // kept, it would part Mn from O3.
  insert_text(t, "Mn ", 5);
  EXPECT_EQ(t, "Fe2 MnO3  ");
  t = "abcdef";
  insert_text(t, "XYZ", 5);
  EXPECT_EQ(t, "abcdXY") << "what passes the end is lost";

  t = "a-b-c-d   ";
  delete_first_occurrence(t, "-");
  EXPECT_EQ(t, "ab-c-d    ");
  delete_all_occurrences(t, "-");
  EXPECT_EQ(t, "abcd      ");
  t = "x  y";
  delete_first_occurrence(t, "  ");
  EXPECT_EQ(t, "x  y") << "an all-blank substring removes nothing";
  delete_all_occurrences(t, " ");
  EXPECT_EQ(t, "x  y");
  t = "abab";
  delete_first_occurrence(t, "b ");
  EXPECT_EQ(t, "abab") << "the substring's trailing blank must match too";
}

TEST(GofarStrings, DataLinesSkipCommentsAndBlanks) {
  // The first three lines hold no data and one call passes over them, so the first read gives the
  // fourth line, cut at its ! with the blank before it kept.
  klvr_test::write_file("lines.txt", "! heading\n\n   ! indented comment\n  a = 1 ! note\n\tb\nlast\n");
  ASSERT_EQ(rt::open_unit(31, "lines.txt", {rt::OpenStatus::old_}), 0);
  std::string line;
  EXPECT_EQ(read_data_line(31, line), 0);
  EXPECT_EQ(line, "a = 1 ");
  EXPECT_EQ(read_data_line(31, line), 0);
  EXPECT_EQ(line, "b");  // a tab is white space: the line left-adjusted past it
  EXPECT_EQ(read_data_line(31, line), 0);
  EXPECT_EQ(line, "last");
  EXPECT_NE(read_data_line(31, line), 0) << "the end of the file";
  rt::close_unit(31);
}

TEST(GofarStrings, MatchingDelimiters) {
  struct Case {
    const char* text;
    int position, partner;  // 0: not found, result left at -1
  };
  // Positions count from 1. The search runs forward from an opening delimiter and backward from a
  // closing one: in (a(b)c), 3 gives 5 and 7 gives 1.
  const Case cases[] = {
      {"(a(b)c)", 1, 7}, {"(a(b)c)", 3, 5}, {"(a(b)c)", 7, 1}, {"[x{y}<z>]", 1, 9},
      {"[x{y}<z>]", 5, 3}, {"[x{y}<z>]", 8, 6}, {"(a(b)c", 1, 0},  {"(a(b)c)", 2, 0},
  };
  for (const Case& c : cases) {
    int partner = -1;
    find_matching_delimiter(c.text, c.position, partner);
    EXPECT_EQ(partner, c.partner == 0 ? -1 : c.partner) << c.text << " at " << c.position;
  }
}

TEST(GofarStrings, NumbersToTexts) {
  EXPECT_EQ(format_real8(3.14159265, "F10.4"), "3.1416");
  EXPECT_EQ(format_real4(-0.5f, "E12.5"), "-0.50000E+00");
  EXPECT_EQ(format_int8(1234567890123LL, "I15"), "1234567890123");
  EXPECT_EQ(format_int4(42, "I5"), "42");
  struct Case {
    const char* in;
    const char* out;
  };
  // One digit stays after the point, so 0.000 becomes 0.0. An exponent is kept while the zeros
  // before it go, and 100, having no point, is left alone.
  for (const Case& c : {Case{"2.000", "2.0"}, Case{"1.2500", "1.25"}, Case{"0.0500E-02", "0.05E-02"},
                        Case{"1.500E+03", "1.5E+03"}, Case{"100", "100"}, Case{"0.000", "0.0"}}) {
    std::string s = c.in;
    strip_trailing_zeros(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
  ASSERT_EQ(rt::open_unit(32, "named.txt", {rt::OpenStatus::replace}), 0);
  write_named_int4(32, "n", 100, "I5");
  write_named_real8(32, "  rho ", 0.25, "F8.4");
  write_named_real4(32, "x", 2.0f, "F6.3");
  write_named_int8(32, "big", 1LL << 40, "I16");
  rt::close_unit(32);
  // The name loses its trailing blanks only.
  EXPECT_EQ(klvr_test::read_file("named.txt"), " n = 100\n   rho = 0.25\n x = 2.0\n big = 1099511627776\n");
}

TEST(GofarStrings, CharacterTests) {
  for (char c : std::string("azAZ")) EXPECT_TRUE(char_is_letter(c)) << c;
  // These are the ASCII neighbours of 0, 9, A, Z, a and z where not digits themselves, so a range
  // check off by one fails here.
  for (char c : std::string("09@[`{ ")) EXPECT_FALSE(char_is_letter(c)) << c;
  for (char c : std::string("0589")) EXPECT_TRUE(char_is_digit(c)) << c;
  for (char c : std::string("/:aA ")) EXPECT_FALSE(char_is_digit(c)) << c;
}

}  // namespace
