// Variable counting time (INSTR 11 and -11): normalisation to the mean
// time, the listing, the temperature keyword and the zero-time stop.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/refinement/patterns/layouts_test_support.h"

namespace {

using namespace layouts_test;

TEST(PatternLayoutsVariableTime, NormalisedToTheMeanTime) {
  for (int instr : {11, -11}) {
    SCOPED_TRACE(instr);
    start_run(1);
    set_pattern(1, instr, fixture("vt_scan"));
    ASSERT_TRUE(read(1)) << stop_text;
    EXPECT_EQ(npts(1), 41);
    EXPECT_FLOAT_EQ(tsamp(1), 295.5f);
    const float mean = 42.0f / 41.0f;
    EXPECT_FLOAT_EQ(y(1, 1), mean * 100.0f);
    // Counted twice as long: halved, and the variance is the halved count.
    EXPECT_FLOAT_EQ(y(3, 1), mean * 400.0f / 2.0f);
    EXPECT_FLOAT_EQ(var(3, 1), y(3, 1));
    // A zero count keeps 0 and takes the unit variance.
    EXPECT_FLOAT_EQ(y(4, 1), 0.0f);
    EXPECT_FLOAT_EQ(var(4, 1), 1.0f);
    EXPECT_FLOAT_EQ(bk(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(txv(41, 1), 10.0f + 40.0f * 0.05f);
    const std::vector<std::string> expected = {
        " -> Heading of input data:",
        "",
        "   -> Variable time scan TSAMP 295.5",
        "   -> second line",
        "   -> third line",
        "   -> fourth line",
        "   -> THMIN,STEP,THMAX, NPTS:    10.0000    0.0500   12.0000      41",
        " => Variable time data collection, Normalizing Time:     1.0244",
    };
    EXPECT_EQ(layout_listing(), expected);
  }
}

TEST(PatternLayoutsVariableTime, EqualTimesAndUnreadableTemperature) {
  for (const char* title : {"title TSAMP none", "title TSAMP=300"}) {
    SCOPED_TRACE(title);
    start_run(1);
    pattern_input.tsamp(1) = 77.0f;
    const std::string text =
        std::string(title) + "\n2\n3\n4\n1 1 3\n   5.0     100.0   5.0     200.0   5.0     300.0\n";
    set_pattern(1, 11, scratch_file("eq", text));
    ASSERT_TRUE(read(1)) << stop_text;
    EXPECT_EQ(column(y, 1, 3), (std::vector<float>{100.0f, 200.0f, 300.0f}));
    EXPECT_EQ(column(var, 1, 3), (std::vector<float>{100.0f, 200.0f, 300.0f}));
    EXPECT_FLOAT_EQ(tsamp(1), 0.0f);
  }
}

TEST(PatternLayoutsVariableTime, StopsOnZeroTimeOrShortData) {
  struct Case {
    std::string pairs;
    std::string stop;
    int line;
  };
  const std::vector<Case> cases = {
      // The last pair of seven has no time: the second pair line.
      {"   1.0     100.0   1.0     100.0   1.0     100.0   1.0     100.0   1.0     100.0\n"
       "   1.0     100.0   0.0     100.0\n",
       " Zero time in *.DAT ", 7},
      {"   1.0     100.0   1.0     100.0   1.0     100.0   1.0     100.0   1.0     100.0\n", intensity_error, 6},
      {"   1.0       abc\n", intensity_error, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pairs);
    expect_stop(11, "t\n2\n3\n4\n1 1 7\n" + c.pairs, c.stop, c.line);
  }
}

}  // namespace
