// The free-format line reader: formats, status codes, messages, units.
#include "library/math/string_utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace su = klvr_string_utilities;

namespace {

struct Result {
  int status;
  std::string fmt;   // trimmed
  std::string line;  // the caller's line after the call
};

// Analyses the given text (input unit 0) with the mask.
Result analyse(const std::string& text, const std::string& mask, std::size_t fmt_len = 60, std::size_t line_len = 80) {
  su::init_findfmt();
  std::string line = rt::ftext(line_len, text);
  std::string fmt(fmt_len, '#');
  su::findfmt(0, line, mask, fmt);
  return {su::findfmt_status, std::string(rt::trim(fmt)), line};
}

std::vector<std::string> message() {
  std::vector<std::string> r;
  for (int i = 0; i < su::findfmt_message.count; ++i)
    r.emplace_back(su::findfmt_message.lines[static_cast<std::size_t>(i)].trimmed());
  return r;
}

std::string check_line(int n) {
  std::ostringstream s;
  s << " => Please check your input file at line: ";
  std::string num = std::to_string(n);
  s << std::string(6 - num.size(), ' ') << num << " !";
  return s.str();
}

TEST(Findfmt, WorkedExamplesReadBack) {
  {
    const Result r = analyse("  Si1   Si  0.1250  0.25 1", "44ffi");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.fmt, "(tr2,a3,tr3,a2,f8.0,f6.0,i2)");
    std::string a(4, ' '), b(4, ' ');
    float x = 0, y = 0;
    int32_t k = 0;
    ASSERT_EQ(rt::read_formatted(r.line, r.fmt, rt::InList(&a, &b, &x, &y, &k)), 0);
    EXPECT_EQ(a, "Si1 ");
    EXPECT_EQ(b, "Si  ");
    EXPECT_FLOAT_EQ(x, 0.125f);
    EXPECT_FLOAT_EQ(y, 0.25f);
    EXPECT_EQ(k, 1);
  }
  {
    const Result r = analyse("Fe1 FE3+ 0.12500 0.12500 0.12500 0.51 1.0 0 0 0 0", "64fffffiiii");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.fmt, "(a3,tr1,a4,f8.0,f8.0,f8.0,f5.0,f4.0,i2,i2,i2,i2)");
    std::string a(6, ' '), b(4, ' ');
    float v[5] = {};
    int32_t k[4] = {9, 9, 9, 9};
    rt::InList in(&a, &b);
    for (float& f : v) in.add(&f);
    for (int32_t& i : k) in.add(&i);
    ASSERT_EQ(rt::read_formatted(r.line, r.fmt, in), 0);
    EXPECT_EQ(a, "Fe1   ");
    EXPECT_EQ(b, "FE3+");
    EXPECT_FLOAT_EQ(v[0], 0.125f);
    EXPECT_FLOAT_EQ(v[2], 0.125f);
    EXPECT_FLOAT_EQ(v[3], 0.51f);
    EXPECT_FLOAT_EQ(v[4], 1.0f);
    for (int32_t i : k) EXPECT_EQ(i, 0);
  }
  {
    const Result r = analyse("12 3", "IIII");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.fmt, "(i2,i2,i1,i1)");
    int32_t k[4] = {9, 9, 9, 9};
    ASSERT_EQ(rt::read_formatted(r.line, r.fmt, rt::InList(&k[0], &k[1], &k[2], &k[3])), 0);
    EXPECT_EQ(k[0], 12);
    EXPECT_EQ(k[1], 3);
    EXPECT_EQ(k[2], 0);
    EXPECT_EQ(k[3], 0);
  }
  {
    const Result r = analyse("1-2", "II");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.fmt, "(i1,i2)");
    int32_t a = 0, b = 0;
    ASSERT_EQ(rt::read_formatted(r.line, r.fmt, rt::InList(&a, &b)), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, -2);
  }
  {
    const Result r = analyse("  12   -3.5d2", "IF");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.fmt, "(i4,f9.0)");
    int32_t a = 0;
    float x = 0;
    ASSERT_EQ(rt::read_formatted(r.line, r.fmt, rt::InList(&a, &x)), 0);
    EXPECT_EQ(a, 12);
    EXPECT_FLOAT_EQ(x, -350.0f);
  }
}

TEST(Findfmt, FormatsAndStatusCodes) {
  struct Case {
    std::string line, mask;
    int status;
    std::string fmt;  // expected format text (trimmed); for failures the part built
  };
  const std::vector<Case> cases = {
      {"1 2 3", "I", 0, "(i1)"},
      {"1 2 3", "iiff", 0, "(i1,i2,f2.0,f1.0)"},
      {"1 2 3", "IIFF", 0, "(i1,i2,f2.0,f1.0)"},
      {"1.5E-3", "F", 0, "(f6.0)"},
      {"1.5E-3", "I", 3, "()"},
      {".5", "I", 3, "()"},
      {"1E5", "I", 5, "()"},
      {"1EE5", "F", 4, "()"},
      {"1..5", "F", 4, "()"},
      {"1E+-5", "F", 4, "()"},
      // One grammar of a number: one sign ("--1" and "-+1" had been read
      // as 0), and nothing after an exponent's digits but the next number.
      {"--1", "F", 4, "()"},
      {"-+1", "F", 4, "()"},
      {"1--2", "FF", 4, "(f1.0,"},
      {"1e5e3", "F", 4, "()"},
      {"1e5.3", "F", 4, "()"},
      {"1.5D-3 -2", "FI", 0, "(f6.0,i3)"},
      {"E5", "F", 11, "()"},
      {"-e5", "F", 11, "()"},
      {"1E+ 5", "F", 12, "()"},
      {"+ 5", "I", 12, "()"},
      {"12x", "I", 7, "()"},
      {"1 2", "0", 6, "()"},
      {"1 2", "I I", 6, "(i1,"},
      {"abcd 5", "4I", 0, "(a4,i2)"},
      {"abcdefg 5", "4I", 10, "(a4,"},
      {"AB1", "2I", 10, "(a2,"},
      {"A1", "1I", 0, "(a1,i1)"},
      {"  ab", "3", 0, "(tr2,a2)"},
      {"abcdefghijklmn x", "EE", 0, "(a14,tr1,a1)"},
      {"12", "I4F", 0, "(i2,tr1,a4,f1.0)"},
      {"12", "IIx", 6, "(i2,i1,"},
      {"   ", "I", 8, "()"},
      {"   ", "4", 0, "(a4)"},
      // A tab is a blank (each had begun a field of its own, "\t5" an
      // empty one).
      {"1\t\t2", "III", 0, "(i1,i3,i1)"},
      {"\t5", "I", 0, "(i2)"},
      {"ab\tcd", "22", 0, "(a2,tr1,a2)"},
      {"ab \tcd", "22", 0, "(a2,tr2,a2)"},
      {"1 +-2", "II", 4, "(i1,"},  // one sign only (two had been read as one)
      {"3.5-4", "FF", 0, "(f3.0,f2.0)"},  // fields of fixed widths that touch
      // A real holds a digit before its exponent and one after the letter:
      // ".", "-." or "1e" is no number (a formatted read takes it as 0).
      {".", "F", 12, "()"},
      {"-.", "F", 12, "()"},
      {"+.", "F", 12, "()"},
      {"1 .", "FF", 12, "(f1.0,"},
      {". 2", "FF", 12, "()"},
      {".e5", "F", 12, "()"},
      {"1e", "F", 11, "()"},
      {"1.5E+", "F", 11, "()"},
      {"1 -", "FF", 12, "(f1.0,"},
      {"1 -", "II", 12, "(i1,"},
      {"5. -.5 .5e1", "FFF", 0, "(f2.0,f4.0,f5.0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.mask);
    const Result r = analyse(c.line, c.mask);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.fmt, c.fmt);
  }
}

// A tab is white space: a line with tabs is read as the same line with
// blanks, a run of tabs one separator (each tab had begun a field, so that
// "0.00<TAB><TAB>20.00" read an empty field as 0 and the next line's first
// number in the place of 20).
TEST(Findfmt, TabsBecomeBlanksInTheCallersLine) {
  Result r = analyse("1\t2", "II");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.fmt, "(i1,i2)");
  EXPECT_EQ(std::string(rt::trim(r.line)), "1 2");
  for (const std::string& line : {std::string("1\t\t2"), std::string("\t1 \t 2\t"), std::string("\t\t1\t\t\t2")}) {
    SCOPED_TRACE(line);
    std::string blanked = line;
    std::replace(blanked.begin(), blanked.end(), '\t', ' ');
    r = analyse(line, "II");
    const Result b = analyse(blanked, "II");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.fmt, b.fmt);
    EXPECT_EQ(r.line, b.line);
    int32_t i = 0, j = 0;
    ASSERT_EQ(rt::read_formatted(r.line, r.fmt, rt::InList(&i, &j)), 0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 2);
  }
}

TEST(Findfmt, WideFieldsAndShortFormatText) {
  const Result r = analyse(std::string(105, ' ') + "7", "I", 60, 200);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.fmt, "(i106)");
  int32_t k = 0;
  ASSERT_EQ(rt::read_formatted(r.line, r.fmt, rt::InList(&k)), 0);
  EXPECT_EQ(k, 7);

  // A format text too short for the descriptors.
  const Result s = analyse("12 3", "IIII", 5);
  EXPECT_EQ(s.status, 9);
  EXPECT_EQ(s.fmt, "(i2,i");
  EXPECT_EQ(message(), (std::vector<std::string>{" FindFMT: format string length exceeded !", " '12 3'", " ----^",
                                                 check_line(1)}));
  // Too short for the fields beyond the data.
  const Result t = analyse("12", "IIII", 8);
  EXPECT_EQ(t.status, 9);
  EXPECT_EQ(t.fmt, "(i2,i1,i");
}

TEST(Findfmt, MessageLayout) {
  su::init_findfmt(26);
  std::string line = rt::ftext(40, "12x");
  std::string fmt(40, ' ');
  su::findfmt(0, line, "I", fmt);
  EXPECT_EQ(su::findfmt_status, 7);
  EXPECT_EQ(su::findfmt_line_count, 27);
  EXPECT_EQ(message(), (std::vector<std::string>{" FindFMT: invalid character in a numeric field !", " '12x'", " ---^",
                                                 " => Please check your input file at line:     27 !"}));
  // Unused lines stay blank, every line is 132 characters.
  EXPECT_EQ(su::findfmt_message.lines[4].str(), std::string(132, ' '));

  // Marker under column 1.
  analyse("x", "I");
  EXPECT_EQ(message(), (std::vector<std::string>{" FindFMT: invalid character in a numeric field !", " 'x'", "   ^----",
                                                 check_line(1)}));

  // Blank mask: status 1 before anything is read, counter raised, no marker.
  su::init_findfmt(3);
  line = rt::ftext(40, "old text");
  su::findfmt(0, line, "   ", fmt);
  EXPECT_EQ(su::findfmt_status, 1);
  EXPECT_EQ(su::findfmt_line_count, 4);
  EXPECT_EQ(std::string(rt::trim(fmt)), "()");
  EXPECT_EQ(message(),
            (std::vector<std::string>{" FindFMT: empty format descriptor (0 field) !", " 'old text'", check_line(4)}));

  // Invalid mask code before any column consumed: the check line is line 3.
  analyse("5", "?");
  EXPECT_EQ(message(),
            (std::vector<std::string>{" FindFMT: invalid field in format descriptor !", " '5'", check_line(1)}));

  // Blank data line shown as one quoted blank.
  analyse("", "I");
  EXPECT_EQ(su::findfmt_status, 8);
  EXPECT_EQ(message(), (std::vector<std::string>{" FindFMT: 0 character in current field !", " ' '", check_line(1)}));

  // A data line longer than 129 characters is shown unquoted.
  const std::string longl = std::string(129, '1') + "x";
  analyse(longl, "I", 60, 200);
  EXPECT_EQ(su::findfmt_status, 7);
  const auto m = message();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[1], " " + longl);
  EXPECT_EQ(m[2], " " + std::string(129, '-') + "^");
}

TEST(Findfmt, FirstMessageLineForEveryStatus) {
  struct Case {
    int status;
    std::string text;
  };
  const std::vector<Case> cases = {
      {2, " FindFMT: data string, read error !"},
      {3, " FindFMT: integer field found real !"},
      {4, " FindFMT: begged dot, sign or 'e' character !"},
      {5, " FindFMT: invalid character in an integer field !"},
      {8, " FindFMT: 0 character in current field !"},
      {10, " FindFMT: separator missing !"},
      {11, " FindFMT: incomplete E or D format !"},
      {12, " FindFMT: incomplete number !"},
      {13, " FMT decode error number:13"},
      {100, " FMT decode error number:**"},
      {-118, " FindFMT: data line unreadable by formatted read:  18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    su::init_findfmt();
    su::findfmt_status = c.status;
    su::findfmt_err("abc", 2);
    ASSERT_EQ(su::findfmt_message.count, 3);
    EXPECT_EQ(std::string(su::findfmt_message.lines[0].trimmed()), c.text);
    EXPECT_EQ(std::string(su::findfmt_message.lines[2].trimmed()), " --^");
  }
  // Nothing for 0 and -1: the message is left alone.
  for (int st : {0, -1}) {
    su::init_findfmt();
    su::findfmt_message.count = 1;
    su::findfmt_message.lines[0] = "kept";
    su::findfmt_status = st;
    su::findfmt_err("abc", 2);
    EXPECT_EQ(su::findfmt_message.count, 1);
    EXPECT_EQ(std::string(su::findfmt_message.lines[0].trimmed()), "kept");
  }
}

TEST(Findfmt, StateRoutines) {
  su::findfmt_status = 55;
  su::init_findfmt(10);
  EXPECT_EQ(su::findfmt_status, 55);  // the status is kept
  EXPECT_EQ(su::findfmt_line_count, 10);
  EXPECT_EQ(su::findfmt_message.count, 0);
  su::inc_linenum(5);
  EXPECT_EQ(su::findfmt_line_count, 15);
  su::init_findfmt();
  EXPECT_EQ(su::findfmt_line_count, 0);
}

using klvr_test::read_file;
using klvr_test::write_file;

TEST(Findfmt, ReadsUnitSkipsCommentsEchoesAndEndsAtEndOfFile) {
  rt::close_all_units();
  write_file("findfmt_in.txt", "! comment\n# hash\n\n1 2.5\n   ! note\n");
  ASSERT_EQ(rt::open_old_readonly(11, "findfmt_in.txt"), 0);
  ASSERT_EQ(rt::open_unit(12, "findfmt_echo.txt", rt::OpenOptions{rt::OpenStatus::replace}), 0);

  su::init_findfmt();
  std::string line(80, ' ');
  std::string fmt(60, ' ');
  su::findfmt(11, line, "IF", fmt, 12);
  ASSERT_EQ(su::findfmt_status, 0);
  EXPECT_EQ(std::string(rt::trim(fmt)), "(i1,f4.0)");
  EXPECT_EQ(std::string(rt::trim(line)), "1 2.5");
  EXPECT_EQ(su::findfmt_line_count, 4);
  int32_t k = 0;
  float x = 0;
  ASSERT_EQ(rt::read_formatted(line, fmt, rt::InList(&k, &x)), 0);
  EXPECT_EQ(k, 1);
  EXPECT_FLOAT_EQ(x, 2.5f);

  // A "!" after column 1 is no comment: the line is analysed.
  su::findfmt(11, line, "I", fmt, 12);
  EXPECT_EQ(su::findfmt_status, 7);
  EXPECT_EQ(su::findfmt_line_count, 5);
  EXPECT_EQ(message().back(), check_line(5));

  // End of file without a reset: the end-of-file line follows the four
  // lines of the failure, making the full five-line message.
  const std::string eof_line = " => Non FATAL End of file !,  logical unit:   11";
  su::findfmt(11, line, "I", fmt, 12);
  EXPECT_EQ(su::findfmt_status, -1);
  EXPECT_EQ(su::findfmt_line_count, 6);
  EXPECT_EQ(message(), (std::vector<std::string>{" FindFMT: invalid character in a numeric field !", " '   ! note'",
                                                 " ----^", check_line(5), eof_line}));
  // Once five lines are in use, a further end of file replaces the last.
  su::inc_linenum(-1);
  su::findfmt(11, line, "I", fmt);
  EXPECT_EQ(su::findfmt_status, -1);
  EXPECT_EQ(su::findfmt_message.count, 5);
  EXPECT_EQ(message()[4], eof_line);

  // End of file after a reset: one line in the message; the format is "()".
  su::init_findfmt(5);
  rt::assign(fmt, "(junk)");
  su::findfmt(11, line, "I", fmt, 12);
  EXPECT_EQ(su::findfmt_status, -1);
  EXPECT_EQ(std::string(rt::trim(fmt)), "()");
  EXPECT_EQ(su::findfmt_line_count, 6);
  EXPECT_EQ(message(), (std::vector<std::string>{eof_line}));

  rt::close_unit(11);
  rt::close_unit(12);
  EXPECT_EQ(read_file("findfmt_echo.txt"), "! comment\n# hash\n\n1 2.5\n   ! note\n");
}

TEST(Findfmt, ReadErrorAndUnitZero) {
  rt::close_all_units();
  su::init_findfmt();
  std::string line = rt::ftext(20, "prev");
  std::string fmt(30, ' ');
  su::findfmt(77, line, "I", fmt);  // unit 77 is not connected
  ASSERT_LT(su::findfmt_status, -100);
  const int n = -100 - su::findfmt_status;
  EXPECT_EQ(n, rt::ioerr_unit_not_connected);
  const auto m = message();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0], " FindFMT: data line unreadable by formatted read:" + rt::fmt("(i4)", n));
  EXPECT_EQ(m[2], check_line(1));

  // Unit 0: the given text is analysed, nothing read or echoed, no comment test.
  rt::assign(line, "# 5");
  su::init_findfmt();
  su::findfmt(0, line, "1I", fmt, 6);
  EXPECT_EQ(su::findfmt_status, 0);
  EXPECT_EQ(std::string(rt::trim(fmt)), "(a1,i2)");
  EXPECT_EQ(su::findfmt_line_count, 1);
}

}  // namespace
