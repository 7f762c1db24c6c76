// The scale of single-crystal F^2 with negative observations, refined as a
// run does it (the data read from an intensity file, one cycle of normal
// equations: the model is linear in the scale) and its R(F^2), wR(F^2),
// R(F) and Chi2, against numpy's weighted least squares on the same
// calculated values: in single-crystal data (iPow 0) a negative F^2 is an
// observation of its own, weighted by its sigma; in grouped data it marks a
// member of the group the next observed reflection closes. The threshold
// Rmub below zero takes the negative F^2, at zero or above leaves them out.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "tests/refinement/cycles/intensities_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace tessaro;
using namespace intensities_test;

namespace {

// Indices of the reflections in visiting order; the observations are made
// from their calculated values, the weak ones negative.
const std::vector<Refl> crystal = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1},
                                   {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 1, 0}, {1, 2, 0}, {2, 1, 1}, {1, 2, 2}};
// Observed value as a multiple of the calculated one at the start scale, or
// (below zero) the value itself; and its sigma.
const float observed[][2] = {{1.08f, 3.0f},  {-2.5f, 2.0f}, {0.97f, 4.0f},  {-0.8f, 1.0f}, {-7.0f, 2.0f},
                             {1.15f, 5.0f},  {0.92f, 2.0f}, {1.03f, 6.0f},  {-4.0f, 3.0f}, {1.10f, 3.0f},
                             {1.01f, 2.0f},  {-1.2f, 1.5f}, {0.95f, 4.0f},  {1.06f, 3.0f}};

struct Case {
  const char* name;
  int ipow;
  float rmub;
};

class CyclesSingleCrystalScale : public ::testing::TestWithParam<Case> {};

TEST_P(CyclesSingleCrystalScale, ScaleAndFactorsAreThoseOfWeightedLeastSquares) {
  const Case& c = GetParam();
  small_crystal(crystal);
  intensity_normal_equations(1, 0);  // the calculated values at the start scale
  const double start = value_of(Kind::scale1);
  std::string data = "Weak reflections\n(3i4,2f12.4,i4,3f8.2)\n  0.8000   0   " + std::to_string(c.ipow) + "\n";
  std::vector<double> unit_calc;
  for (std::size_t t = 0; t < crystal.size(); ++t) {
    const int j = row_of(static_cast<int>(t) + 1);
    const double calc = static_cast<double>(ff(j, 1)) * corr(j, 1);
    unit_calc.push_back(calc);
    const float fo = observed[t][0] > 0.0f ? static_cast<float>(observed[t][0] * start * calc) : observed[t][0];
    const Refl& r = crystal[t];
    data += rt::fmt("(3i4,2f12.4,i4,3f8.2)", r.h, r.k, r.l, fo, observed[t][1], 1, 0.0f, 0.0f, 0.0f) + "\n";
  }
  klvr_test::write_file("weak.int", data);
  run_identity.integrated_data(1) = true;
  run_identity.data_file_name(1) = rt::ftext(512, "weak");
  run_identity.data_file_ext(1) = rt::ftext(6, ".int");
  phase_state.rmub(1)(1) = c.rmub;
  read_intensity_file(1, 1);
  ASSERT_EQ(reflection_phases.ipow(1)(1), c.ipow);
  phase_setup_state.refined_phase_parameters(1)(1) = 1;
  refine({Kind::scale1});

  clear_normal_equations(1);
  intensity_normal_equations(1, 1);
  const double scale = start + static_cast<double>(vx(1)) / rjac(1, 1);
  value_of(Kind::scale1) = static_cast<float>(scale);
  intensity_normal_equations(1, 0);
  const float chi2 = intensity_agreement_factors(1, 1, 2, 0);

  std::ostringstream in;
  in.precision(9);
  in << (c.ipow != 0 ? 1 : 0) << " " << c.rmub << " 1\n";
  for (std::size_t t = 0; t < crystal.size(); ++t) {
    const int j = row_of(static_cast<int>(t) + 1);
    in << unit_calc[t] << " " << fobs(j, 1) << " " << sigm(j, 1) << "\n";
  }
  const klvr_test::ProcessResult res =
      klvr_test::run_python("tests/refinement/cycles/oracles/scale_agreement.py", {}, in.str());
  ASSERT_EQ(res.status, 0) << res.err;
  std::istringstream out(res.out);
  double k = 0, rf2 = 0, rf2w = 0, rf = 0, chi2_ref = 0;
  out >> k >> rf2 >> rf2w >> rf >> chi2_ref;
  ASSERT_TRUE(out) << res.out;
  const Intensity_Agreement_State& st = intensity_agreement_state;
  EXPECT_NEAR(scale, k, 1e-5 * k) << c.name;
  EXPECT_NEAR(st.rf2, rf2, 1e-4 * rf2) << c.name;
  EXPECT_NEAR(st.rf2w, rf2w, 1e-4 * rf2w) << c.name;
  EXPECT_NEAR(st.rf, rf, 1e-4 * rf) << c.name;
  EXPECT_NEAR(chi2, chi2_ref, 1e-4 * chi2_ref) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Observations, CyclesSingleCrystalScale,
                         ::testing::Values(Case{"single_crystal_with_negative", 0, -3.0f},
                                           Case{"single_crystal_at_zero", 0, 0.0f},
                                           Case{"single_crystal_above_zero", 0, 2.0f},
                                           Case{"grouped_with_negative_threshold", 1, -3.0f},
                                           Case{"grouped_at_zero", 1, 0.0f},
                                           Case{"grouped_above_zero", 1, 2.0f}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
