// Generated integrated-intensity lists: their place at the top of the
// arrays (two phases one below the other), the packed words of high
// phases, the user's limit, propagation vectors and the orientation factor.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

class ReflectionsIntensityGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 200, 10);
    pattern_control.thmin(1) = 0.0f;
    pattern_control.thmax(1) = 40.0f;
  }
  static void phase(int p, const char* symbol, float a) {
    reflections_test::set_phase(p, a, a, a, 90.0f, 90.0f, 90.0f, symbol);
    reflection_phases.lambda(p)(1) = 1.0f;
  }
};

TEST_F(ReflectionsIntensityGeneration, ListsSitAtTheTopPhaseAfterPhase) {
  phase(1, "F m -3 m", 5.0f);
  generate_reflections_intensity(200, 1);
  const int n1 = reflection_phases.nrefl_int(1)(1);
  ASSERT_EQ(n1, 4);  // 111, 200, 220, 311 below 2theta 40 at lambda 1
  for (int j = 0; j < n1; ++j) {
    EXPECT_EQ(icod(200 - j, 1), 1);
    EXPECT_FLOAT_EQ(sigm(200 - j, 1), 0.1f);
  }
  // Ordered by 2theta, then reversed by the move: 111 at the top.
  auto u = unpack_reflection(irefs(200, 1));
  EXPECT_EQ(std::make_tuple(u.h, u.k, u.l), std::make_tuple(1, 1, 1));
  EXPECT_FLOAT_EQ(refs_at(200, 4, 1), std::sqrt(3.0f) / 10.0f);
  EXPECT_EQ(reflection_phases.nobs(1)(1), 4);
  // Phase 16 continues below phase 1, its words negative and in range.
  phase(16, "P m -3 m", 3.0f);
  generate_reflections_intensity(200, 16);
  const int n16 = reflection_phases.nrefl_int(16)(1);
  ASSERT_GT(n16, 0);
  u = unpack_reflection(irefs(200, 1));
  EXPECT_EQ(u.phase, 1);  // phase 1 untouched
  for (int j = 0; j < n16; ++j) {
    const int row = 200 - n1 - j;
    EXPECT_LT(irefs(row, 1), 0);
    EXPECT_EQ(unpack_reflection(irefs(row, 1)).phase, 16);
  }
}

TEST_F(ReflectionsIntensityGeneration, UserLimitAndLowEdge) {
  phase(1, "P m -3 m", 5.0f);
  pattern_control.thmax(1) = 90.0f;  // s_max = 0.7071
  phase_parameters.dlim(1)(1) = 0.9f;
  generate_reflections_intensity(200, 1);
  rt::close_unit(7);
  const std::string text = klvr_test::read_file("listing.out");
  EXPECT_NE(text.find(" => The maximum sinTheta/Lambda (gen.ref.) is:     0.5556"), std::string::npos) << text;
  EXPECT_NE(text.find("dmax:500.0000 A"), std::string::npos) << text;
}

TEST_F(ReflectionsIntensityGeneration, SatellitesOnlyAndOrientation) {
  phase(1, "P m -3 m", 5.0f);
  phase_control.nvk(1) = 2;
  propagation_vectors.value(3, 1, 1) = 0.5f;
  propagation_vectors.value(3, 2, 1) = -0.5f;
  phase_control.irf(1)(1) = -1;
  const std::array<float, 9> ub = {0.2f, 0.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f, 0.2f};
  generate_reflections_intensity(200, 1, &ub);
  const int n = reflection_phases.nrefl_int(1)(1);
  ASSERT_GT(n, 0);
  for (int j = 0; j < n; ++j) {
    const int row = 200 - j;
    EXPECT_NE(ihkl(row, 1), 0);  // never H itself
    const auto u = unpack_reflection(irefs(row, 1));
    const float kz = ihkl(row, 1) == 1 ? 0.5f : -0.5f;
    const float vx = static_cast<float>(u.h), vy = static_cast<float>(u.k), vz = static_cast<float>(u.l) + kz;
    EXPECT_NEAR(gam(row, 1), 1.0f - vz * vz / (vx * vx + vy * vy + vz * vz), 1e-5f);
  }
}

}  // namespace
