// Synchrotron layouts 4 and -4: deviations in records of ten with their
// floors, the point count that fills the column exactly, dead-time and
// monitor corrections of the scans in sets, the listing, and the reads that
// stop.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/refinement/patterns/layouts_test_support.h"

namespace {

using namespace layouts_test;

TEST(PatternLayoutsSynchrotron, ScanWithDeviations) {
  start_run(1);
  set_pattern(1, 4, fixture("sy_scan"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 40);  // read from 5 pairs of records
  EXPECT_FLOAT_EQ(thmin(1), 10.0f);
  EXPECT_FLOAT_EQ(thmax(1), 13.9f);
  EXPECT_FLOAT_EQ(var(1, 1), 100.0f);
  // Zero deviations take the deviation of the point before.
  EXPECT_FLOAT_EQ(var(2, 1), 100.0f);
  EXPECT_FLOAT_EQ(var(3, 1), 100.0f);
  EXPECT_FLOAT_EQ(var(4, 1), 156.25f);  // "125" with one implied decimal
  EXPECT_FLOAT_EQ(y(5, 1), 1.0f);
  EXPECT_FLOAT_EQ(y(40, 1), 1400.0f);
  float sum = 0.0f;
  for (int i = 1; i <= 40; ++i) sum += var(i, 1) / y(i, 1);
  EXPECT_FLOAT_EQ(cnorm(1), sum / 40.0f);
  EXPECT_TRUE(layout_listing().empty());
}

TEST(PatternLayoutsSynchrotron, ScanFillingTheColumnLeavesTheNextOneAlone) {
  // 40 points in a column of 40 rows: the fifth pair of records is read but
  // its values are no points of the pattern.
  start_run(2, 40);
  set_pattern(1, 4, fixture("sy_scan"));
  set_pattern(2, 4, fixture("sy_scan"), ".other");
  for (int i = 1; i <= 40; ++i) y(i, 2) = -7.0f;
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 40);
  for (int i = 1; i <= 40; ++i) ASSERT_EQ(y(i, 2), -7.0f) << i;
}

TEST(PatternLayoutsSynchrotron, FirstPointIsFlooredToo) {
  start_run(1);
  std::string text = "10.0 0.1 10.9\n";
  text += std::string(8 * 9, ' ').replace(0, 0, "       0") + "\n";  // intensities: 0 then blanks
  text += "       0       0" + std::string(64, ' ') + "\n";
  text += std::string(80, ' ') + "\n" + std::string(80, ' ') + "\n";
  set_pattern(1, 4, scratch_file("first", text));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_FLOAT_EQ(y(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(var(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(var(2, 1), 1.0f);
  EXPECT_FLOAT_EQ(cnorm(1), 1.0f);
}

TEST(PatternLayoutsSynchrotron, SetsWithDeadTimeAndMonitors) {
  start_run(1);
  set_pattern(1, -4, fixture("sy_sets_oct85"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 1001);
  EXPECT_FLOAT_EQ(thmin(1), 10.0f);
  EXPECT_FLOAT_EQ(thmax(1), 20.0f);
  // C = 10000 in a second, M = Mref: the dead-time factor 0.975379.
  EXPECT_NEAR(y(1, 1), 10252.42f, 0.01f);
  EXPECT_NEAR(var(1, 1), 10511.22f, 0.01f);
  // A normalised intensity of 0.005 becomes 1 (its variance stays 0.005);
  // a zero count gives intensity 1 and the unit variance, not 0.
  EXPECT_FLOAT_EQ(y(2, 1), 1.0f);
  EXPECT_NEAR(var(2, 1), 0.005f, 1.0e-6f);
  EXPECT_FLOAT_EQ(y(3, 1), 1.0f);
  EXPECT_FLOAT_EQ(var(3, 1), 1.0f);
  EXPECT_FLOAT_EQ(txv(1001, 1), 10.0f + 1000.0f * 0.01f);
  EXPECT_EQ(layout_listing(), std::vector<std::string>{rt::ftext(56, "Synchrotron scan in one set")});

  // AUG86: the monitor comes first; the second set starts on the last
  // point of the first.
  start_run(1);
  set_pattern(1, -4, fixture("sy_sets_aug86"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 9);
  EXPECT_FLOAT_EQ(thmax(1), 10.8f);
  EXPECT_FLOAT_EQ(y(1, 1), 250.30815f);
  EXPECT_FLOAT_EQ(var(1, 1), 62.65417f);
  EXPECT_FLOAT_EQ(y(5, 1), 1257.7417f);
  EXPECT_FLOAT_EQ(y(9, 1), 2275.208f);
  EXPECT_FLOAT_EQ(var(9, 1), 575.17462f);
}

TEST(PatternLayoutsSynchrotron, BadInputStops) {
  const std::string set_record = "   10.00    0.10   10.10    1.00    0.00    0.00\n";
  const std::string point = std::string(24, ' ') + "  100.0  1000.0\n";
  struct Case {
    int instr;
    std::string text;
    int line;
    std::string listed;  // a line the listing holds, when any
  };
  std::string forty_pairs = "10.0 0.1 49.9\n";  // 400 points need 41 pairs
  for (int k = 0; k < 80; ++k) forty_pairs += std::string(80, '1') + "\n";
  const std::vector<Case> cases = {
      {4, forty_pairs, 81, ""},
      {4, "! only comments\n10.0 0.1\n", 2, ""},
      {-4, "aug86lower case\n       1  1000.0       0.0\n" + set_record + point + point, 1,
       "     When was this data taken. OCT85,FEB86 or AUG86 ?"},
      {-4, "OCT85title\n       1  1000.0       0.0\n" + set_record + point, 4, ""},
      {-4, "OCT85title\n       0  1000.0       0.0\n", 2, ""},
      {-4, "OCT85title\n       1  1000.0       0.0\n" + set_record + point + std::string(24, ' ') + "  100.0     0.0\n",
       5, ""},  // monitor at its offset
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    expect_stop(c.instr, c.text, intensity_error, c.line);
    if (!c.listed.empty()) {
      const auto l = listing();
      EXPECT_NE(std::find(l.begin(), l.end(), c.listed), l.end());
    }
  }
}

}  // namespace
