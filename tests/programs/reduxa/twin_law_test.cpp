// Domain indices of the twin laws and the diffractometer angles.
#include "programs/reduxa/twin_law.h"

#include <gtest/gtest.h>

#include <cmath>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace {

using namespace reduxa_twin_law;

void set_type1_half_law() {
  twin = Twin_Law_Type{};
  twin.read_flag = true;
  twin.type = 1;
  twin.domain_count = 2;
  twin.direct[0] = Mat3f::identity();
  twin.direct[1] = Mat3f::rows(0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 1);
  twin.inverse[0] = Mat3f::identity();
  twin.inverse[1] = Mat3f::rows(2, 0, 0, 0, 2, 0, 0, 0, 1);
  klvr_math_general::set_epsg(0.01f);
}

TEST(ReduxaTwinDomains, TypeOneContributionsAndAbsences) {
  set_type1_half_law();
  klvr_crystallographic_symmetry::Spg_Type f;
  klvr_crystallographic_symmetry::set_spacegroup("C 2 2 2", f);
  ASSERT_FALSE(klvr_crystallographic_symmetry::symm_error);
  struct Case {
    Vec3f h;
    bool with_group;
    int c1, c2;
    Vec3f h2;
  };
  const Case cases[] = {
      {Vec3f(2, 1, 3), false, 1, 0, Vec3f(1, 0.5f, 3)},
      {Vec3f(2, 4, 3), false, 1, 1, Vec3f(1, 2, 3)},
      {Vec3f(2, 4, 3), true, 1, -1, Vec3f(1, 2, 3)},  // h + k of (1,2,3) is odd: absent in C, (2,4,3) is not
  };
  for (const Case& c : cases) {
    std::array<Vec3f, max_domains> dh{};
    std::array<int32_t, max_domains> con{};
    twin_domain_indices(c.h, dh, con, std::nullopt, c.with_group ? &f : nullptr);
    EXPECT_EQ(con[0], c.c1);
    EXPECT_EQ(con[1], c.c2);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(dh[1](i), c.h2(i));
  }
}

TEST(ReduxaTwinDomains, TypeTwoWithOneOrNoDomainGivesTheInputIndices) {
  for (int count : {0, 1}) {
    twin = Twin_Law_Type{};
    twin.type = 2;
    twin.domain_count = count;
    std::array<Vec3f, max_domains> dh{};
    std::array<int32_t, max_domains> con{};
    twin_domain_indices(Vec3f(1.3f, 2, 3), dh, con);
    EXPECT_EQ(con[0], 1);
    EXPECT_FLOAT_EQ(dh[0](1), 1.3f);
  }
}

TEST(ReduxaTwinDomains, TypeTwoAngleTestOnTheNearestIntegralReflection) {
  // P(2) h = (3.06, 1.96, 1.0): (3, 2, 1) of domain 2 is taken back with Q(2).
  twin = Twin_Law_Type{};
  twin.type = 2;
  twin.domain_count = 2;
  twin.direct[0] = twin.inverse[0] = Mat3f::identity();
  twin.direct[1] = Mat3f::rows(1.02f, 0, 0, 0, 0.98f, 0, 0, 0, 1);
  twin.inverse[1] = Mat3f::rows(1 / 1.02f, 0, 0, 0, 1 / 0.98f, 0, 0, 0, 1);
  twin.ub_given = true;
  twin.ub = Mat3f::rows(0.1f, 0, 0, 0, 0.1f, 0, 0, 0, 0.1f);
  twin.wavelength = 1.0f;
  klvr_math_general::set_epsg(0.01f);
  const Vec3f h(3, 2, 1);
  Vec3f hp(3 / 1.02f, 2 / 0.98f, 1);
  float tt, th, chi, phi;
  bisecting_angles(twin.ub, hp, 1.0f, 1, tt, th, chi, phi);
  for (float off : {0.0f, 0.4f, 0.6f}) {
    std::array<Vec3f, max_domains> dh{};
    std::array<int32_t, max_domains> con{};
    twin_domain_indices(h, dh, con, std::array<float, 4>{tt + off, th, chi, phi});
    EXPECT_EQ(con[1], off < 0.5f ? 1 : 0) << off;
  }
}

TEST(ReduxaTwinDomains, HalvesRoundAwayFromZero) {
  // 2.5 -> 3 and -2.5 -> -3: Q(2) of the identity law takes r back unchanged.
  twin = Twin_Law_Type{};
  twin.type = 2;
  twin.domain_count = 2;
  twin.direct[1] = Mat3f::rows(0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 1);
  twin.inverse[1] = Mat3f::identity();
  twin.ub_given = true;
  twin.ub = Mat3f::identity();
  twin.wavelength = 0.1f;
  const Vec3f h(5, -5, 0);
  float tt, th, chi, phi;
  bisecting_angles(twin.ub, Vec3f(3, -3, 0), 0.1f, 1, tt, th, chi, phi);
  std::array<Vec3f, max_domains> dh{};
  std::array<int32_t, max_domains> con{};
  twin_domain_indices(h, dh, con, std::array<float, 4>{tt, th, chi, phi});
  EXPECT_EQ(con[1], 1);
}

TEST(ReduxaBisectingAngles, ChiWrapAndLimits) {
  float tt, th, chi, phi;
  // chi -10 in the first setting is 190 in the second: 180 - (-10), not
  // wrapped to -170.
  const Mat3f ub = Mat3f::identity();
  const Vec3f h(0.1f * std::cos(-10.0f * 3.14159265f / 180.0f), 0, 0.1f * std::sin(-10.0f * 3.14159265f / 180.0f));
  bisecting_angles(ub, h, 1.0f, 2, tt, th, chi, phi);
  EXPECT_NEAR(chi, 190.0f, 1e-3f);
  EXPECT_NEAR(phi, 180.0f, 1e-3f);
  bisecting_angles(ub, Vec3f(2.4f, 0, 0), 1.0f, 1, tt, th, chi, phi);  // sin theta = 1.2
  EXPECT_EQ(tt, 0.0f);
  EXPECT_EQ(th, 0.0f);
  EXPECT_EQ(chi, 0.0f);
  EXPECT_EQ(phi, 0.0f);
  bisecting_angles(ub, Vec3f(0, 0, 0), 1.0f, 1, tt, th, chi, phi);
  EXPECT_EQ(tt, 0.0f);
}

TEST(ReduxaNormalBeam, ThePartsThreePoints) {
  struct Case {
    float gamma, omega, nu;
    Vec3f z;
  };
  const Case cases[] = {{0, 37, 0, Vec3f(0, 0, 0)}, {90, 0, 0, Vec3f(1, -1, 0)}, {90, 90, 0, Vec3f(1, 1, 0)}};
  for (const Case& c : cases) {
    const Vec3f z = z1_normal_beam(1.0f, c.gamma, c.omega, c.nu);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(z(i), c.z(i), 1e-6f) << c.gamma << " " << c.omega;
  }
}

}  // namespace
