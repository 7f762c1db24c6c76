// The free-format layout (INSTR 0): range line after titles and comments,
// the BANK line, banks read on from one file, and its refusals.
#include <gtest/gtest.h>

#include <string>

#include "tests/refinement/patterns/reader_test_support.h"
#include "tests/support/number_words.h"

namespace {

using patterns_test::captured;
using patterns_test::ReaderRun;
namespace t = tessaro;

std::string values(int n, int per_line = 10, float first = 1.0f) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += std::to_string(static_cast<int>(first) + i);
    s += (i + 1) % per_line == 0 ? "\n" : " ";
  }
  return s + "\n";
}

class PatternsFreeFormat : public ReaderRun {
 protected:
  void SetUp() override { start(1, 3000); }
};

TEST_F(PatternsFreeFormat, RangeLineAfterTitlesAndComments) {
  fixture(1, "ff_range", ".dat");
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_EQ(npts(), 401);
  EXPECT_FLOAT_EQ(thmin(), 5.0f);
  EXPECT_FLOAT_EQ(step(), 0.1f);
  EXPECT_FLOAT_EQ(thmax(), 45.0f);
  EXPECT_FLOAT_EQ(tsamp(), 295.5f);
  EXPECT_FLOAT_EQ(cnorm(), 1.0f);
  EXPECT_EQ(t::pattern_input.const_step(1), 1);
  EXPECT_FLOAT_EQ(t::y(1, 1), 101.0f);
  EXPECT_FLOAT_EQ(t::var(1, 1), 101.0f);
  EXPECT_FLOAT_EQ(t::y(401, 1), 501.0f);
  // A zero and a negative count keep their value; their variance is 1.
  EXPECT_FLOAT_EQ(t::y(3, 1), 0.0f);
  EXPECT_FLOAT_EQ(t::var(3, 1), 1.0f);
  EXPECT_FLOAT_EQ(t::y(5, 1), -2.0f);
  EXPECT_FLOAT_EQ(t::var(5, 1), 1.0f);
  EXPECT_FLOAT_EQ(t::txv(1, 1), 5.0f);
  EXPECT_FLOAT_EQ(t::txv(401, 1), 5.0f + 400.0f * 0.1f);
  EXPECT_EQ(t::iww(401, 1), 1);
  EXPECT_FLOAT_EQ(t::pattern_input.ymax(1), 501.0f);
  const auto out = listing();
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], " => Reading Intensity data  =>>");
  EXPECT_EQ(out[2], "");
}

TEST_F(PatternsFreeFormat, RangeLineCases) {
  struct Case {
    const char* name;
    std::string text;
    int npts;
    float thmax, tsamp;
  };
  const Case cases[] = {
      {"wide range", "10.0 0.05 130.0\n" + values(2401, 7), 2401, 130.0f, -1.0f},
      {"keyword without value", "5.0 0.1 45.0 TSAMP\n" + values(401, 401), 401, 45.0f, 0.0f},
      // A temperature that is no finite number is read as none.
      {"temperature beyond the reals", "5.0 0.1 45.0 TSAMP 1e999\n" + values(401, 401), 401, 45.0f, 0.0f},
      {"infinite temperature", "5.0 0.1 45.0 TSAMP inf\n" + values(401, 401), 401, 45.0f, 0.0f},
      {"temperature not a number", "5.0 0.1 45.0 TSAMP nan\n" + values(401, 401), 401, 45.0f, 0.0f},
      {"seven titles", "t1\nt2\nt3\nt4\nt5\nt6\nt7\n1 1 3\n5 6 7\n", 3, 3.0f, -1.0f},
      {"title with three numbers", "1 2 3 counts of a scan\n5 6\n", 2, 3.0f, -1.0f},
      // A title begins with text, whatever numbers or odd words follow.
      {"titles with numbers in them", "PbSO4 300 K, 10 to 150 deg\nrun 1 2 3 4\n. or nan\n1 1 2\n5 6\n", 2, 2.0f,
       -1.0f},
      {"range line with a title after it", "1 1 2 300 K\n5 6\n", 2, 2.0f, -1.0f},
      {"commas and one per line", "# c\n0,1,2\n4\n\n5\n6\n", 3, 2.0f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(1, 3000);
    t::pattern_input.tsamp(1) = -1.0f;
    data_file(1, "case", c.text);
    ASSERT_EQ(read(1), std::nullopt);
    EXPECT_EQ(npts(), c.npts);
    EXPECT_FLOAT_EQ(thmax(), c.thmax);
    EXPECT_FLOAT_EQ(tsamp(), c.tsamp);
  }
}

// Every heading line a data file may carry: a title that begins with a
// number, a sign or a point (with fewer than three numbers before its text,
// or numbers alone) is passed over; a range line is its first three
// numbers, whatever follows them.
TEST_F(PatternsFreeFormat, HeadingLines) {
  struct Case {
    const char* heading;
    int npts;
    float thmin, step, thmax;
  };
  const Case cases[] = {
      {"300 K, NaCl on the two-axis diffractometer\n20.0000 0.0200 120.0000\n", 5001, 20.0f, 0.02f, 120.0f},
      {"2023 run 5\n10 0.5 12\n", 5, 10.0f, 0.5f, 12.0f},
      {"3.5 mm capillary\n10 0.5 12\n", 5, 10.0f, 0.5f, 12.0f},
      {"-5 C run\n10 0.5 12\n", 5, 10.0f, 0.5f, 12.0f},
      {".5 mm slit\n10 0.5 12\n", 5, 10.0f, 0.5f, 12.0f},
      {"+20 C, 1,5 h\n10 0.5 12\n", 5, 10.0f, 0.5f, 12.0f},
      {"4000.0000 abc 8000.0000\n10 0.5 12\n", 5, 10.0f, 0.5f, 12.0f},
      {"2023\n4000 4\n50/50 mixture 1 2 3\n10 0.5 12\n", 5, 10.0f, 0.5f, 12.0f},
      {"1 2 / 3 4\n10 0.5 12\n", 5, 10.0f, 0.5f, 12.0f},
      {"1,,2,3 a value left out\n; 1 2 3\n3*5 repeated\n10 0.5 12\n", 5, 10.0f, 0.5f, 12.0f},
      {"NaCl\n20.0000 0.0200 120.0000 5001\n", 5001, 20.0f, 0.02f, 120.0f},
      {"20.0000,0.0200,120.0000,5001 points\n", 5001, 20.0f, 0.02f, 120.0f},
      {"10 0.5 12 300 K, NaCl\n", 5, 10.0f, 0.5f, 12.0f},
      // An end that does not fall on a point (as a calculated pattern may
      // be written): the nearest count.
      {"5.000 0.0167 100.000\n", 5690, 5.0f, 0.0167f, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    start(1, 6000);
    data_file(1, "heading", c.heading + values(c.npts, 10));
    ASSERT_EQ(read(1), std::nullopt) << where();
    EXPECT_EQ(npts(), c.npts);
    EXPECT_FLOAT_EQ(thmin(), c.thmin);
    EXPECT_FLOAT_EQ(step(), c.step);
    EXPECT_FLOAT_EQ(thmax(), c.thmax);
    EXPECT_FLOAT_EQ(t::y(c.npts, 1), static_cast<float>(c.npts));
  }
}

TEST_F(PatternsFreeFormat, Refusals) {
  const std::string eof = " End of file *.DAT ";
  const std::string bad = " Error on Intensity file, check your instr parameter! ";
  struct Case {
    const char* name;
    std::string text;
    std::string stop;
    int line;
    std::string said = "";  // the start of the window line that says why
  };
  const std::string counts = "1544 1521 1797 1802 1644\n593 558 436\n";
  const std::string more = " => The counts after the range line do not match it: ";
  const Case cases[] = {
      {"empty file", "", eof, 0},
      {"comments only", "# one\n! two\n", eof, 2},
      {"eight titles", "t1\nt2\nt3\nt4\nt5\nt6\nt7\nt8\n1 1 3\n", bad, 8},
      // Fewer counts than the range gives: the file is cut short.
      {"401 values of 400", "5.0 0.1 45.0\n" + values(400), " The file ends at line 42, before its last point !", 42},
      {"a word among the counts", "1 1 4\n1 2 x 4\n", bad, 2},
      {"slash ends the list early", "1 1 4\n1 2 /\n3 4\n", bad, 2},
      // Counts that no pattern holds are named at their own line, not at
      // the last line of the list.
      {"NaN among the counts", "1 1 6\n1 2\nNaN 4\n5 6\n", bad, 3},
      {"Inf among the counts", "1 1 6\n1 2\n3 Inf\n5 6\n", bad, 3},
      {"-Inf among the counts", "1 1 6\n1 2\n3 4\n-Inf 6\n", bad, 4},
      {"a count beyond the float range", "1 1 6\n1 2\n1E+39 4\n5 6\n", bad, 3},
      {"a count beyond the data limit", "1 1 6\n1 2\n1e38 4\n5 6\n", bad, 3},
      // A line that begins with a number is the range line: when it is not
      // start, step and end as finite numbers it is refused at its line,
      // not passed over as a title with the counts read as the range.
      {"a range end beyond the float range", "1 1 1E+39\n1 2\n", bad, 1},
      {"a NaN step", "title\n4000.0000 nan 8000.0000\n1 2\n", bad, 2},
      {"an infinite start", "title\n-inf 4 8000\n1 2\n", bad, 2},
      {"a step of 1e999", "title\n4000 1e999 8000\n1 2\n", bad, 2},
      {"an infinite step", "title\n4000 inf 8000\n1 2\n", bad, 2},
      {"an end beyond the data limit", "title\n1 1 1e20\n1 2\n", bad, 2},
      // A line of counts where the range line is missing gives a range
      // whose last count stands among the counts of a line. A range line
      // cut short, or with a word for one value, is a title: the counts
      // after it are refused so.
      {"the range missing", "title\n1544 1521 1797 1802 1644\n593 558 436\n", bad, 2, more},
      {"the range of low counts missing", "title\n2 1 2 3 1\n4 2 3 1 0\n", bad, 2, more},
      {"the range of many points missing", "title\n100 2 300 5 6\n" + values(110, 10), bad, 2, more},
      {"a word for the step", "title\n4000.0000 abc 8000.0000\n" + counts, bad, 3, more},
      {"a dot for the step", "title\n4000 . 8000\n" + counts, bad, 3, more},
      {"a minus dot for the end", "title\n4000 4 -.\n" + counts, bad, 3, more},
      {"a question mark for the end", "title\n4000 4 ?\n" + counts, bad, 3, more},
      {"the range cut short", "title\n4000.0000 4.0000\n" + counts, bad, 3, more},
      {"the start alone", "title\n4000.0000\n" + counts, bad, 3, more},
      {"a count more than the range gives", "1 1 3\n5 6 7 8\n", bad, 1, more},
      // Two numbers for one value: the range runs backwards, or its end is
      // the fourth number and the counts are fewer than it gives.
      {"two numbers for the start", "title\n4000 4000 4 8000\n1 2\n", bad, 2},
      {"two numbers for the step", "title\n4000 4 4 8000\n1 2\n", bad, 2},
      {"two numbers for the end", "title\n4000 4 8000 8000\n1 2\n", " The file ends at line 3, before its last point !", 3},
      {"zero step", "1 0 4\n1 2\n", bad, 1},
      {"range backwards", "10 1 4\n1 2\n", bad, 1},
      {"bank count not a number", "BANK 1 x\n", "", 1},
      {"bank without points", "BANK 1 0                                      1.0 1.0\n", bad, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(1, 3000);
    data_file(1, "bad", c.text);
    const auto stop = read(1);
    ASSERT_TRUE(stop.has_value());
    const std::string expected = c.stop.empty() ? std::string(" Input error in the data file: ") : c.stop;
    EXPECT_EQ(stop->substr(0, expected.size()), expected);
    EXPECT_NE(where().find("bad.dat"), std::string::npos) << where();
    EXPECT_NE(where().find("line:" + std::string(8 - std::to_string(c.line).size(), ' ') + std::to_string(c.line)),
              std::string::npos)
        << where();
    if (!c.said.empty()) {
      bool said = false;
      for (const std::string& w : captured().window) said = said || w.rfind(c.said, 0) == 0;
      EXPECT_TRUE(said) << c.said;
    }
  }
}

TEST_F(PatternsFreeFormat, BankLineColumns) {
  std::string bank = "BANK 2 1000 200 word";
  bank.resize(46, ' ');
  bank += "1000.0 2.0";
  data_file(1, "bank", bank + "\n" + values(1000, 25));
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_EQ(t::pattern_reader::iset, 2);
  EXPECT_EQ(npts(), 1000);
  EXPECT_FLOAT_EQ(thmin(), 1000.0f);
  EXPECT_FLOAT_EQ(step(), 2.0f);
  EXPECT_FLOAT_EQ(thmax(), 2998.0f);
  EXPECT_FLOAT_EQ(t::y(1000, 1), 1000.0f);
}

TEST_F(PatternsFreeFormat, TwoBanksOfOneFile) {
  start(2, 100);
  fixture(1, "ff_banks", ".dat");
  fixture(2, "ff_banks", ".dat");
  t::run_control.rpa = 1;
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_TRUE(t::pattern_reader::data_file_open);
  ASSERT_EQ(read(2), std::nullopt);
  EXPECT_FALSE(t::pattern_reader::data_file_open);
  EXPECT_EQ(npts(1), 5);
  EXPECT_FLOAT_EQ(thmax(1), 1008.0f);
  EXPECT_FLOAT_EQ(t::y(5, 1), 50.0f);
  EXPECT_EQ(npts(2), 4);
  EXPECT_FLOAT_EQ(thmin(2), 2000.0f);
  EXPECT_FLOAT_EQ(thmax(2), 2012.0f);
  EXPECT_FLOAT_EQ(t::y(4, 2), 4.0f);
  EXPECT_FLOAT_EQ(t::txv(4, 2), 2012.0f);
  const auto lines = rpa();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "DATT        0   1        0.00");
  EXPECT_EQ(lines[1], "DATT        0   2        0.00");
}

// Every word of the suite's table of numbers as a count: a word that is no
// finite number stops the run naming the file and its line; a number is
// read (the free-form list takes "4.5-3" in the Fortran form, 4.5e-3).
TEST_F(PatternsFreeFormat, EveryWordOfTheNumberTableAsACount) {
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    SCOPED_TRACE(std::string(w.word));
    start(1, 3000);
    data_file(1, "word", "1 1 6\n1 2\n3 " + std::string(w.word) + "\n5 6\n");
    const auto stop = read(1);
    const std::optional<double> count = klvr_test::list_value(w);
    if (!count) {
      ASSERT_TRUE(stop.has_value());
      EXPECT_NE(where().find("word.dat"), std::string::npos) << where();
      EXPECT_NE(where().find("line:       3"), std::string::npos) << where();
      continue;
    }
    ASSERT_EQ(stop, std::nullopt);
    EXPECT_FLOAT_EQ(t::y(4, 1), static_cast<float>(*count));
  }
}

}  // namespace
