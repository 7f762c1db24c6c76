// Variances after reading, by the weighting code: unit variances, and the
// variance-correction file with its interpolation against a scattering
// variable, its check files and its warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

// 41 points in steps of 2 degrees end at 100 degrees; the 36 kept points counted in the last test
// rest on this grid.
constexpr int npts = 41;

class SetupVarianceAdjustments : public ::testing::Test {
 protected:
  // GoogleTest calls this once per test, but the test with unusable files calls it again for each
  // case, so the variances and files a case relies on must be set here.
  void SetUp() override {
    reflections_test::start_run(1, 50, 100);
    reset_pattern_input_state();
    pattern_input.npts(1) = npts;
    pattern_control.uni(1) = 0;
    pattern_control.lambda1(1) = 1.5406f;
    pattern_parameters.value(1, 1) = 0.05f;  // zero point
    run_identity.data_file_name(1) = rt::ftext(512, "sample");
    for (int i = 1; i <= npts; ++i) {
      txv(i, 1) = 20.0f + 2.0f * static_cast<float>(i - 1);  // 20 .. 100 degrees
      var(i, 1) = 1000.0f + 10.0f * static_cast<float>(i);
    }
    // A leftover table would change the next run: sample.wgt is preferred to corr_var.wgt and
    // would hide the one a test writes.
    for (const char* f : {"sample.wgt", "corr_var.wgt", "test_var.xy", "test_var2.xy"}) std::remove(f);
  }
  void TearDown() override { rt::close_all_units(); }
  static std::vector<std::string> listing() {
    // Unit 7 is closed first so that buffered records have reached the file before it is read.
    rt::close_unit(7);
    return klvr_test::read_lines("listing.out");
  }
  static bool has(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }
};

TEST_F(SetupVarianceAdjustments, UnitVariancesWhateverWasRead) {
  pattern_control.iwg(1) = 2;
  adjust_variances(1);
  for (int i = 1; i <= npts; ++i) EXPECT_EQ(var(i, 1), 1.0f);
}

TEST_F(SetupVarianceAdjustments, TableAgainstSOfTwoThetaData) {
  // s = 1/d from 0.2 to 0.7 (2theta 17.7 .. 65.2 at 1.5406 A), w^2
  // interpolated linearly; the last line of the file is not used.
  pattern_control.iwg(1) = 3;
  const std::vector<double> s{0.2, 0.3, 0.4, 0.5, 0.6, 0.7}, w{1.0, 2.0, 3.0, 2.0, 4.0, 100.0};
  std::string text = "A correction table\n  2  0.5\n";
  for (std::size_t i = 0; i < s.size(); ++i) text += std::to_string(s[i]) + "  " + std::to_string(w[i]) + "\n";
  klvr_test::write_file("sample.wgt", text);
  klvr_test::write_file("corr_var.wgt", "ignored\n 0 9.9\n");  // the data file's own table wins
  std::vector<float> before(npts);
  for (int i = 1; i <= npts; ++i) before[static_cast<std::size_t>(i - 1)] = var(i, 1);
  adjust_variances(1);
  int corrected = 0;
  for (int i = 1; i <= npts; ++i) {
    // The zero point comes off 2theta, and 114.59156 = 2 * 180 / pi gives theta in radians. At 30
    // degrees h is about 0.3355, so corr = 4 + 0.0355 * (9 - 4) / 0.1, about 5.77, and the
    // variance 1060 drops by about 2.89.
    const double theta = (txv(i, 1) - 0.05) / 114.59156;
    const double h = 2.0 * std::sin(theta) / 1.5406;
    double corr = 0.0;
    // v_1 .. v_5: the sixth point only closes the table.
    for (std::size_t j = 0; j + 1 < 5; ++j)
      if (s[j] <= h && h <= s[j + 1]) {
        corr = w[j] * w[j] + (h - s[j]) * (w[j + 1] * w[j + 1] - w[j] * w[j]) / (s[j + 1] - s[j]);
        break;
      }
    const double expect = before[static_cast<std::size_t>(i - 1)] - 0.5 * corr;
    EXPECT_NEAR(var(i, 1), expect, 2e-3) << "2theta " << txv(i, 1);
    // The first five w are at least 1, so corr is positive just for points inside the table;
    // outside it stays 0 and the variance must be unchanged.
    corrected += corr > 0.0;
  }
  // The points from 20 to 54 degrees, 18 in all, fall inside; without this check a run that
  // corrected nothing could still agree with itself.
  EXPECT_GT(corrected, 10);
  const auto lines = listing();
  EXPECT_TRUE(has(lines, " => File for modifying variances => sample.wgt"));
  EXPECT_TRUE(has(lines, " => Header: A correction table"));
  EXPECT_TRUE(has(lines, "    Scattering variable: s=1/d "));
  // A line per corrected point in test_var2.xy, every point in test_var.xy.
  EXPECT_EQ(klvr_test::read_lines("test_var2.xy").size(), static_cast<std::size_t>(corrected));
  EXPECT_EQ(klvr_test::read_lines("test_var.xy").size(), static_cast<std::size_t>(npts));
}

TEST_F(SetupVarianceAdjustments, FilesThatCannotServeLeaveTheVariances) {
  struct Case {
    const char* what;
    const char* file;  // nullptr: no file at all
    const char* warning;
  };
  // The five-point file is one short of the six points that the other tests use successfully.
  const Case cases[] = {
      {"no file", nullptr, " => WARNING: File corr_var.wgt, for correcting variances, not found!"},
      {"second line unreadable", "header\n two words\n", " => WARNING: error reading file => corr_var.wgt"},
      {"five points", "header\n 0 1.0\n20 1\n30 1\n40 1\n50 1\n60 1\n",
       " => WARNING: too small number of points in file => corr_var.wgt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the variances and deletes the preceding case's file before this case writes its
    // own.
    SetUp();
    pattern_control.iwg(1) = 3;
    if (c.file != nullptr) klvr_test::write_file("corr_var.wgt", c.file);
    adjust_variances(1);
    for (int i = 1; i <= npts; ++i) EXPECT_EQ(var(i, 1), 1000.0f + 10.0f * static_cast<float>(i));
    const auto lines = listing();
    EXPECT_TRUE(has(lines, c.warning));
    EXPECT_TRUE(has(lines, " => WARNING: corrected variances are not used!"));
  }
}

TEST_F(SetupVarianceAdjustments, AVarianceThatWouldNotStayPositiveIsKept) {
  pattern_control.iwg(1) = 3;
  // Here 0 selects 2theta and the factor is 1, so a correction of 1000^2 exceeds even the largest
  // variance, 1410. The last line only closes the table, which leaves 10 to 90 degrees in use: the
  // points 20, 22, ... 90 make the 36 of the warning, and those from 92 on are outside it.
  klvr_test::write_file("corr_var.wgt", "header\n 0 1.0\n10 1000\n30 1000\n50 1000\n70 1000\n90 1000\n110 1000\n");
  adjust_variances(1);
  for (int i = 1; i <= npts; ++i) EXPECT_EQ(var(i, 1), 1000.0f + 10.0f * static_cast<float>(i));
  const auto lines = listing();
  EXPECT_TRUE(has(lines, " => WARNING:       36 points would get a variance <= 0: their variances are kept"));
}

}  // namespace
