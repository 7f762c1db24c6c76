// Multi-bank time-of-flight files (INSTR 14 and -14): two banks read from
// one open file, header keywords, floors and weights, RALF binning, the
// resolution file's range, the point limit and the order of the abscissae.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/refinement/patterns/layouts_test_support.h"

namespace {

using namespace layouts_test;

TEST(PatternLayoutsMultibank, TwoBanksFromOneFile) {
  start_run(2);
  set_pattern(1, 14, fixture("mb_two_banks"));
  set_pattern(2, -14, fixture("mb_two_banks"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_TRUE(pattern_reader::data_file_open);
  EXPECT_EQ(npts(1), 5);
  EXPECT_FLOAT_EQ(thmin(1), 1000.0f);
  EXPECT_FLOAT_EQ(thmax(1), 1050.0f);
  EXPECT_FLOAT_EQ(step(1), 12.5f);
  EXPECT_EQ(const_step(1), 0);
  EXPECT_FLOAT_EQ(tsamp(1), 295.5f);
  EXPECT_EQ(numor(1), 12345);
  // fac_y 1000: intensity 0.2 -> 200, deviation 0.04 -> variance 1600.
  EXPECT_FLOAT_EQ(y(1, 1), 200.0f);
  EXPECT_FLOAT_EQ(var(1, 1), 1600.0f);
  EXPECT_EQ(iww(1, 1), 1);
  EXPECT_NEAR(var(2, 1), 40.0f, 1.0e-2f);
  EXPECT_EQ(iww(2, 1), 5);  // 200 / 40
  EXPECT_EQ(iww(3, 1), 1);  // 3 / 1600
  // A zero intensity: 1e-5 with variance fac_y; a zero deviation: fac_y.
  EXPECT_FLOAT_EQ(y(4, 1), 1.0e-5f);
  EXPECT_FLOAT_EQ(var(4, 1), 1000.0f);
  EXPECT_FLOAT_EQ(y(5, 1), 500.0f);
  EXPECT_FLOAT_EQ(var(5, 1), 1000.0f);
  EXPECT_EQ(iww(5, 1), 1);  // 0.5 rounds up to 1 anyway

  ASSERT_TRUE(read(2)) << stop_text;
  EXPECT_FALSE(pattern_reader::data_file_open);
  EXPECT_EQ(npts(2), 3);
  EXPECT_FLOAT_EQ(thmin(2), 2000.0f);
  EXPECT_FLOAT_EQ(var(3, 2), 10000.0f);
  EXPECT_EQ(numor(2), 0);  // the header belongs to the first bank
  const auto l = listing();
  const std::vector<std::string> first = {
      " -> Format ISIS multi-bank ",
      " -> Title: Test sample T=295.5 K",
      " -> Temperature read in Kelvin:  295.50",
      " -> COMMENT: Instrument: ABC",
      " -> COMMENT: Run number : ABC12345",
      " -> COMMENT: A free comment line",
      "    Sum of variances:    3240.000488",
  };
  const auto bank1 = layout_listing();  // the second bank's lines
  ASSERT_GE(l.size(), first.size() + 3);
  EXPECT_EQ(std::vector<std::string>(l.begin() + 3, l.begin() + 3 + static_cast<long>(first.size())), first);
  ASSERT_EQ(bank1.size(), 2u);
  EXPECT_EQ(bank1[0], "    Sum of variances:   30000.000000");
  EXPECT_EQ(bank1[1], "    Maximum R-expected:      10.0000");
}

TEST(PatternLayoutsMultibank, RalfBinning) {
  start_run(1);
  set_pattern(1, 14, fixture("mb_ralf"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 2);  // the last point has no bin width
  EXPECT_FLOAT_EQ(thmax(1), 1010.0f);
  EXPECT_FLOAT_EQ(step(1), 10.0f);
  EXPECT_FLOAT_EQ(y(1, 1), 10.0f);
  EXPECT_FLOAT_EQ(var(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(y(2, 1), 10.0f);
  EXPECT_FLOAT_EQ(var(2, 1), 0.25f);
  EXPECT_EQ(iww(1, 1), 10);
  EXPECT_EQ(iww(2, 1), 40);
  EXPECT_FLOAT_EQ(tsamp(1), 12.5f);  // TEMP2
  const auto l = listing();
  EXPECT_NE(std::find(l.begin(), l.end(), " => Input Data for RALF binning type are internally modified"), l.end());
}

TEST(PatternLayoutsMultibank, RangeLimitAndOrder) {
  // The resolution file's lower limit drops the points below it.
  start_run(1);
  resolution_tables.tof_range_min(1) = 1015.0f;
  set_pattern(1, 14, fixture("mb_two_banks"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 3);
  EXPECT_FLOAT_EQ(thmin(1), 1020.0f);

  // A bank at the point limit passes; one point more stops.
  for (int limit : {5, 4}) {
    SCOPED_TRACE(limit);
    start_run(1, limit);
    set_pattern(1, 14, fixture("mb_two_banks"));
    EXPECT_EQ(read(1), limit == 5) << stop_text;
    if (limit == 4) {
      EXPECT_EQ(stop_text, " Too many points ");
    }
  }

  // Decreasing times are reversed; an out-of-order time stops at its line.
  const std::string head = "title\nBANK 1\n";
  start_run(1);
  set_pattern(1, 14, scratch_file("down", head + "1020 1 0.1\n1010 2 0.1\n1000 3 0.1\n"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(column(txv, 1, 3), (std::vector<float>{1000.0f, 1010.0f, 1020.0f}));
  EXPECT_EQ(column(y, 1, 3), (std::vector<float>{3000.0f, 2000.0f, 1000.0f}));
  start_run(1);
  set_pattern(1, 14, scratch_file("mixed", head + "1000 1 0.1\n1020 2 0.1\n1010 3 0.1\n"));
  EXPECT_FALSE(read(1));
  EXPECT_TRUE(stop_names_line(5));
}

TEST(PatternLayoutsMultibank, LineOfZerosEndsTheBank) {
  start_run(2);
  const std::string text = "t\nBANK 1\n1000 1 0.1\n1010 1 0.1\n0 0 0\nBANK 2\n2000 1 0.1\n2010 1 0.1\n";
  set_pattern(1, 14, scratch_file("zeros", text));
  set_pattern(2, 14, "zeros");
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 2);
  ASSERT_TRUE(read(2)) << stop_text;
  EXPECT_EQ(npts(2), 2);
  EXPECT_FLOAT_EQ(thmin(2), 2000.0f);
}

TEST(PatternLayoutsMultibank, BadInputStops) {
  struct Case {
    std::string text;
    std::string stop;
    int line;
  };
  const std::vector<Case> cases = {
      {"title\ncomment\n", " Input error in the data file: end of file", 2},  // no BANK line
      {"title\nfac_y abc\nBANK\n", " Input error in the data file: ", 2},     // fac_y not a number
      {"title\nBANK 1\n1000 1 0.1\n", intensity_error, 3},                    // one point
      {"title\nBANK 1\n1000 1 0.1\n1000 2 0.1\n", " Abscissae of the data points are not in increasing order", 4},
      // A line that is not a point, first, among or last of a bank's lines
      // (a line of two numbers, one of them not finite, was passed over).
      {"title\nBANK 1\n1000 1\n1010 2 0.1\n1020 3 0.1\n", intensity_error, 3},
      {"title\nBANK 1\n1000 1 0.1\n1010 1e39 0.1\n1020 3 0.1\n", intensity_error, 4},
      {"title\nBANK 1\n1000 1 0.1\n1010 2 0.1\n1020 3 1e39\n", intensity_error, 5},
      {"title\nBANK 1\n1000 1 0.1\n1010 2 0.1\n1020 nan 0.1\n", " Program interrupted", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    start_run(1);
    set_pattern(1, 14, scratch_file("bad", c.text));
    EXPECT_FALSE(read(1));
    EXPECT_EQ(stop_text.substr(0, c.stop.size()), c.stop);
    EXPECT_TRUE(stop_names_line(c.line));
  }
}

}  // namespace
