// Layouts 6, 7 and 8: the end marker and line limit of the high-resolution
// scan, monitors, triplets with their own abscissae, the HRPT/DMC blocks,
// the floors of variances and the short blocks that stop the run.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/refinement/patterns/layouts_test_support.h"

namespace {

using namespace layouts_test;

TEST(PatternLayoutsFurther, HighResolutionScan) {
  start_run(1, 2000, 1);
  set_pattern(1, 6, fixture("fu_hires"));
  ASSERT_TRUE(read(1)) << stop_text;
  // Four data lines before the end marker; the last of them is not used.
  EXPECT_EQ(npts(1), 30);
  EXPECT_FLOAT_EQ(step(1), 0.05f);  // "50" with three implied decimals
  EXPECT_FLOAT_EQ(thmin(1), 10.0f);
  EXPECT_FLOAT_EQ(thmax(1), 10.0f + 29.0f * 0.05f);
  EXPECT_FLOAT_EQ(cnorm(1), 2.0f);
  EXPECT_FLOAT_EQ(tsamp(1), 10.5f);
  EXPECT_FLOAT_EQ(var(2, 1), 300.0f);  // 300 counts x 2 / 2 detectors
  EXPECT_EQ(iww(3, 1), 1);             // no detector counts as one
  EXPECT_FLOAT_EQ(var(3, 1), 100.0f);
  EXPECT_FLOAT_EQ(y(4, 1), 1.0f);
  const std::vector<std::string> expected = {
      " -> Heading of input data:",
      "",
      "   ->   Title: High resolution scan TSAMP 10.5",
      "",
      "   ->    Step:  0.050",
      "   ->   Thmin:   10.000",
      "   -> Monitors:    1000.    500.",
  };
  EXPECT_EQ(layout_listing(), expected);
  EXPECT_EQ(records_of(2, "run.rpa"), std::vector<std::string>{"DATT        0   0       10.50"});

  // Without a second monitor: it shows the first one and Cnorm is 1.
  start_run(1);
  std::string text = "t\n" + std::string(16, ' ') + "     100\n   10000\n  1000.0     0.0\n";
  for (int k = 0; k < 3; ++k) text += std::string(80, ' ').replace(0, 8, " 1   100") + "\n";
  text += " 1 -1000\n";
  set_pattern(1, 6, scratch_file("mon", text));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 20);
  EXPECT_FLOAT_EQ(cnorm(1), 1.0f);
  const auto l = layout_listing();
  EXPECT_EQ(l.back(), "   -> Monitors:    1000.   1000.");
}

TEST(PatternLayoutsFurther, Triplets) {
  start_run(1, 2000, 1);
  set_pattern(1, 7, fixture("fu_triplets"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 7);
  EXPECT_EQ(const_step(1), 0);
  EXPECT_FLOAT_EQ(txv(1, 1), 10.0f);  // "1000" with two implied decimals
  EXPECT_FLOAT_EQ(thmin(1), 10.0f);
  EXPECT_NEAR(step(1), 0.05f, 1.0e-5f);
  EXPECT_FLOAT_EQ(thmax(1), 10.3f);
  EXPECT_FLOAT_EQ(tsamp(1), 295.0f);
  EXPECT_FLOAT_EQ(var(1, 1), 2.0f);  // e = 2: variance e^2 / 2
  EXPECT_FLOAT_EQ(var(4, 1), 1.0f);  // e = 0: the unit variance
  EXPECT_FLOAT_EQ(y(7, 1), 700.0f);
  EXPECT_TRUE(layout_listing().empty());

  // Triplets in decreasing order are reversed.
  start_run(1);
  set_pattern(1, 7, scratch_file("down", "    2   0.0 t\n  20.00    100.0   2.0  10.00    200.0   2.0\n"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(column(txv, 1, 2), (std::vector<float>{10.0f, 20.0f}));
  EXPECT_EQ(column(y, 1, 2), (std::vector<float>{200.0f, 100.0f}));
  EXPECT_FLOAT_EQ(step(1), 10.0f);
}

TEST(PatternLayoutsFurther, HrptDmcBlocks) {
  start_run(1);
  set_pattern(1, 8, fixture("fu_hrpt"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 20);  // int(19 + 1.005)
  EXPECT_FLOAT_EQ(thmax(1), 6.9f);
  EXPECT_FLOAT_EQ(tsamp(1), 1.5f);
  EXPECT_FLOAT_EQ(var(2, 1), 4.0f);
  EXPECT_FLOAT_EQ(var(3, 1), 1.0f);  // a zero deviation
  EXPECT_FLOAT_EQ(y(20, 1), 1000.0f);
  const std::vector<std::string> expected = {
      " -> Heading of input data:", "", "   -> HRPT scan TSAMP 1.5", "   -> second heading", "",
  };
  EXPECT_EQ(layout_listing(), expected);
  // A temperature that is no finite number is read as none.
  for (const char* t : {"1e999", "inf", "-Infinity"}) {
    SCOPED_TRACE(t);
    std::string text = klvr_test::read_file(fixture("fu_hrpt") + ".dat");
    text.replace(text.find("TSAMP 1.5"), 9, std::string("TSAMP ") + t);
    start_run(1);
    set_pattern(1, 8, scratch_file("hrpt_t", text, ".dat"));
    ASSERT_TRUE(read(1)) << stop_text;
    EXPECT_FLOAT_EQ(tsamp(1), 0.0f);
  }
}

TEST(PatternLayoutsFurther, BadInputStops) {
  const std::string ten = std::string(80, ' ').replace(0, 8, "   100.0") + "\n";
  struct Case {
    int instr;
    std::string text;
    int line;
  };
  const std::string head6 = "t\n" + std::string(16, ' ') + "     100\n   10000\n  1000.0   500.0\n";
  const std::vector<Case> cases = {
      {6, head6 + ten + ten, 6},                            // ends before the marker
      {6, "t\n" + std::string(16, ' ') + "       0\n", 2},  // a step of 0
      {7, "    7 295.0 t\n  10.00    100.0   2.0\n", 2},    // fewer triplets than points
      {7, "    1 295.0 t\n  10.00    100.0   2.0\n", 1},    // one point has no step
      {7, "  abc 295.0 t\n", 1},
      {8, "t\nt\n5.0 0.1 6.8\n", 3},                    // 19 points
      {8, "t\nt\n5.0 0.1 6.9\n" + ten + ten + ten, 6},  // the deviations end early
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    expect_stop(c.instr, c.text, intensity_error, c.line);
  }
  // A range of 6e10 points is refused by the point limit, not converted.
  start_run(1);
  set_pattern(1, 8, scratch_file("huge", "t\nt\n0 1e-9 60\n"));
  EXPECT_FALSE(read(1));
  EXPECT_EQ(stop_text, " Too many points ");
}

}  // namespace
