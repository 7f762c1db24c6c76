// The limits of the control file in the set-up listing, and cell limits
// turned into limits of the reciprocal-metric coefficients the cycles refine.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/tail_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

// One limited parameter: number is both the entry put in the limit list and the index of low and
// high in vlim1 and vlim2.
struct Limit {
  int number;
  float low, high;
};

class SetupParameterLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    // limits() appends to the lists in tail_state, so without this reset the entries of one test
    // would still stand in front of those of the next.
    reset_tail_state();
    phase_pattern_parameters.clear();
    run_dimensions.npatt = 1;
    run_control.nph = 2;
    control_file_head.pattern_use_flag(1) = 1;
    // The bounds are indexed by parameter number, not by place in the list, so a number used in a
    // test has to fit in these 40 elements.
    vlim1 = rt::Array1<float>(40, 0.0f);
    vlim2 = rt::Array1<float>(40, 0.0f);
  }
  void TearDown() override { rt::close_all_units(); }

  static void cell(int p, std::array<float, 6> c) { phase_pattern_state.cell_parameters(p)(1) = c; }
  // Fills four parallel lists in the order given and sets nre to their common length. The order is
  // visible in the listing: with 6 given before 3, the line of parameter 6 comes first.
  static void limits(const std::vector<Limit>& l) {
    run_control.nre = static_cast<int>(l.size());
    for (const Limit& e : l) {
      tail_state.limit_param_number.push_back(e.number);
      tail_state.limit_step.push_back(0.0f);
      tail_state.limit_step_negative.push_back(0.0f);
      tail_state.limit_bound_cond.push_back(0);
      vlim1(e.number) = e.low;
      vlim2(e.number) = e.high;
    }
  }
  static std::vector<std::string> listing() {
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    EXPECT_EQ(rt::open_unit(7, "limits.out", o), 0);
    list_parameter_limits();
    // The unit is closed before the file is read back, so that the lines written are all on disk.
    rt::close_unit(7);
    return klvr_test::read_lines("limits.out");
  }
};

// The reciprocal metric of a cell from gemmi: G*11, G*22, G*33, 2G*23,
// 2G*13, 2G*12.
std::vector<double> reciprocal_coefficients(const std::array<float, 6>& c) {
  // std::to_string writes six decimals, which turns the nearest float to 7.1 into 7.100000 and
  // hides its rounding error from the reference calculation.
  std::string code = "import gemmi\nc = gemmi.UnitCell(" + std::to_string(c[0]);
  for (int i = 1; i < 6; ++i) code += ", " + std::to_string(c[static_cast<std::size_t>(i)]);
  code +=
      ")\nr = c.reciprocal()\nimport math\n"
      "g = [r.a**2, r.b**2, r.c**2, 2*r.b*r.c*math.cos(math.radians(r.alpha)),"
      " 2*r.a*r.c*math.cos(math.radians(r.beta)), 2*r.a*r.b*math.cos(math.radians(r.gamma))]\n"
      "print(' '.join('%.9g' % x for x in g))\n";
  const auto r = klvr_test::run_python_code(code);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<double> g;
  std::size_t pos = 0;
  const std::string& s = r.out;
  while (pos < s.size()) {
    char* end = nullptr;
    const double x = std::strtod(s.c_str() + pos, &end);
    // strtod leaves end at its start when no number follows, as at the final newline of the
    // output; without this test the loop would not advance.
    if (end == s.c_str() + pos) break;
    g.push_back(x);
    pos = static_cast<std::size_t>(end - s.c_str());
  }
  return g;
}

TEST_F(SetupParameterLimits, LengthAndAngleLimitsOfOnePhaseBecomeMetricLimits) {
  // Phase 1 has no cell limit; phase 2 (monoclinic) limits c, a (in that
  // order) and beta; parameter 3 is not a cell parameter.
  cell(1, {5.0f, 5.0f, 5.0f, 90, 90, 90});
  cell(2, {7.2f, 5.1f, 9.8f, 90, 104.0f, 90});
  phase_pattern_parameters.number(2, slots::cell_a, 1) = 5;
  phase_pattern_parameters.number(2, slots::cell_c, 1) = 6;
  phase_pattern_parameters.number(2, slots::cell_beta, 1) = 7;
  // Number 6 (c) stands before 5 (a), so a conversion that relied on list order instead of
  // parameter number would mix up the two lengths.
  limits({{6, 9.7f, 9.9f}, {3, 0.1f, 0.9f}, {5, 7.1f, 7.3f}, {7, 103.0f, 105.0f}});
  const auto lines = listing();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[1], " => The following parameter limits have been read:");
  EXPECT_EQ(lines[3],
            "  -> Parameter no.:    6 Limits:     9.7000    9.9000 Step for SA & BoundaryCond:     0.0000    0");
  EXPECT_EQ(lines[4],
            "  -> Parameter no.:    3 Limits:     0.1000    0.9000 Step for SA & BoundaryCond:     0.0000    0");
  // Non-cell limits stay as read.
  EXPECT_EQ(vlim1(3), 0.1f);
  EXPECT_EQ(vlim2(3), 0.9f);
  // The low cell takes every lower limit, the high cell every upper limit.
  const auto low = reciprocal_coefficients({7.1f, 5.1f, 9.7f, 90, 103.0f, 90});
  const auto high = reciprocal_coefficients({7.3f, 5.1f, 9.9f, 90, 105.0f, 90});
  ASSERT_EQ(low.size(), 6u);
  ASSERT_EQ(high.size(), 6u);
  // n is the parameter number and k the place in the coefficient list. Min and max are needed
  // because the order can turn: for a, the low cell gives about 0.0209 and the high cell 0.0201,
  // while for beta the low cell gives 0.0069 and the high cell 0.0077.
  const auto check = [&](int n, int k) {
    EXPECT_NEAR(vlim1(n), std::min(low[k], high[k]), 2e-6) << n;
    EXPECT_NEAR(vlim2(n), std::max(low[k], high[k]), 2e-6) << n;
  };
  check(5, 0);
  check(6, 2);
  check(7, 4);
  // The lattice-constant limits are kept for the control-file writer.
  ASSERT_TRUE(tail_state.cell_limits_saved);
  // The outer index counts phases from zero, so [1] is phase 2, and (1) is the pattern. Inside,
  // the first index runs over a, b, c and the angles, the second is 0 for low and 1 for high.
  const auto& saved = tail_state.saved_cell_limits[1](1);
  EXPECT_EQ(saved[0][0], 7.1f);
  EXPECT_EQ(saved[2][1], 9.9f);
  EXPECT_EQ(saved[4][0], 103.0f);
  EXPECT_EQ(saved[1][0], 5.1f);  // b is not limited: its current value
  std::size_t modified = 0;
  for (const auto& l : lines) modified += l.rfind("  -> Modified internal limit for cell parameter no.:", 0) == 0;
  EXPECT_EQ(modified, 3u);
}

TEST_F(SetupParameterLimits, ANumberSharedByThreeLengthsIsConvertedOnce) {
  cell(1, {5.64f, 5.64f, 5.64f, 90, 90, 90});
  run_control.nph = 1;
  for (int s = slots::cell_a; s <= slots::cell_c; ++s) phase_pattern_parameters.number(1, s, 1) = 9;
  // The longer length gives the smaller coefficient: 5.6401 becomes the lower limit 0.031436 and
  // 5.63 the upper limit 0.031549. A second conversion would take these results for lengths again.
  limits({{9, 5.63f, 5.6401f}});
  listing();
  EXPECT_NEAR(vlim1(9), 1.0 / (5.6401 * 5.6401), 1e-7);
  EXPECT_NEAR(vlim2(9), 1.0 / (5.63 * 5.63), 1e-7);
}

TEST_F(SetupParameterLimits, NoLimitsNoSection) {
  cell(1, {5.0f, 5.0f, 5.0f, 90, 90, 90});
  run_control.nre = 0;
  EXPECT_TRUE(listing().empty());
  EXPECT_FALSE(tail_state.cell_limits_saved);
}

}  // namespace
