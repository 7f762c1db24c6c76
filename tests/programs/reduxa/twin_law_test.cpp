// Domain indices of the twin laws and the diffractometer angles.
#include "programs/reduxa/twin_law.h"

#include <gtest/gtest.h>

#include <cmath>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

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

// Reads a block from a file on a unit, as the keyword reader hands it over.
void read_block(const std::string& text) {
  twin = Twin_Law_Type{};
  klvr_test::write_file("block.red", text);
  ASSERT_EQ(rt::open_old_readonly(32, "block.red"), 0);
  read_twin_law(32);
  rt::close_unit(32);
}

std::string report(const klvr_crystal_metrics::Cell_Type* cell = nullptr) {
  rt::OpenOptions replace;
  replace.status = rt::OpenStatus::replace;
  EXPECT_EQ(rt::open_unit(33, "report.out", replace), 0);
  prepare_twin_law(33, cell);
  rt::close_unit(33);
  return klvr_test::read_file("report.out");
}

TEST(ReduxaTwinBlock, ItemsAndTheirColumns) {
  read_block(
      "TWIN_nam   three blanks\nTWIN_mac D19-machine\ntwin_mat 1 0 0 0 1 0 0 0 1\nTWIN_typ 4\n"
      "TWIN_rot 0 0 1 90\nTWIN_rot 1 0 0 180\nTWIN_spg P 21/c   ! text that is not cut\nTWIN_end\nSCALE 2\n");
  EXPECT_TRUE(twin.read_flag);
  EXPECT_EQ(twin.name.substr(0, 15), "   three blanks");
  EXPECT_EQ(twin.diffractometer, " D19-m");
  EXPECT_EQ(twin.domain_count, 3);  // the lower-case item is skipped
  EXPECT_EQ(twin.spg_symbol, "P 21/c   ! text that is not cut");  // whole: cut at 20 it may be another group
  // Without TWIN_end the block runs to the end of the file, still read.
  read_block("TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nSCALE 2\n");
  EXPECT_TRUE(twin.read_flag);
  EXPECT_EQ(twin.domain_count, 1);
}

TEST(ReduxaTwinBlock, FailingItemsLeaveTheFlagDown) {
  struct Case {
    const char* text;
    int count;
  };
  const Case cases[] = {{"TWIN_typ 0\n", 0},
                        {"TWIN_typ x\n", 0},
                        {"TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0\nTWIN_end\n", 1},
                        {"TWIN_ubm 1 0 0\n", 0},
                        {"TWIN_typ 4\nTWIN_rot 0 0 1\n", 2}};
  for (const Case& c : cases) {
    read_block(c.text);
    EXPECT_FALSE(twin.read_flag) << c.text;
    EXPECT_EQ(twin.domain_count, c.count) << c.text;
    EXPECT_EQ(report(), "") << c.text;
  }
  // A 25th domain is refused, not written past the 24 the record holds.
  std::string many = "TWIN_typ 1\n";
  for (int i = 0; i < 25; ++i) many += "TWIN_mat 1 0 0 0 1 0 0 0 1\n";
  read_block(many + "TWIN_end\n");
  EXPECT_FALSE(twin.read_flag);
  EXPECT_EQ(twin.domain_count, 24);
}

TEST(ReduxaTwinReport, FinalMatricesByType) {
  // Type 1: the inverse of diag(1/2, 1/2, 1) is diag(2, 2, 1).
  read_block("TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 0.5 0 0 0 0.5 0 0 0 1\nTWIN_end\n");
  std::string r = report();
  EXPECT_NE(r.find(" => Matrices for domain Number:   2\n            0.50000   0.00000   0.00000        2.00000"),
            std::string::npos)
      << r;
  // Type 2: domain 1 becomes the identity, domain 2 M(2) M(1)^-1; the input
  // matrices are listed first, unchanged.
  read_block("TWIN_typ 2\nTWIN_mat 2 0 0 0 1 0 0 0 1\nTWIN_mat 0 2 0 1 0 0 0 0 1\nTWIN_end\n");
  r = report();
  EXPECT_NE(r.find(" => Input matrix for domain Number:   1\n                      2.00000"), std::string::npos) << r;
  EXPECT_NE(r.find(" => Matrices for domain Number:   1\n            1.00000   0.00000   0.00000"), std::string::npos);
  EXPECT_NE(r.find(" => Matrices for domain Number:   2\n            0.00000   2.00000   0.00000"), std::string::npos);
  EXPECT_NE(r.find("\n            0.50000   0.00000   0.00000        0.50000  -0.00000"), std::string::npos) << r;
  // Type 3 with the Cartesian axes of an orthorhombic cell: the identity;
  // without a cell no final matrices.
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(4, 5, 6), Vec3f(90, 90, 90), cell);
  read_block("TWIN_typ 3\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_end\n");
  r = report(&cell);
  EXPECT_NE(r.find(" => Matrices for domain Number:   1\n            1.00000   0.00000   0.00000        1.00000"),
            std::string::npos)
      << r;
  read_block("TWIN_typ 3\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_end\n");
  EXPECT_EQ(report().find(" => Final direct"), std::string::npos);
  // UB times T, and the inverse of the transformed UB.
  read_block(
      "TWIN_typ 1\nTWIN_ubm 2 0 0 0 2 0 0 0 2\nTWIN_trf 0 1 0 1 0 0 0 0 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_end\n");
  r = report();
  EXPECT_NE(r.find(" => Transformed UB-Matrix:   \n                      0.00000   2.00000"), std::string::npos) << r;
  // The inverse keeps the signs of its zero cofactors, as the listing prints them.
  EXPECT_NE(r.find(" => Inverse of UB-Matrix:   \n                     -0.00000   0.50000  -0.00000\n"
                   "                      0.50000  -0.00000   0.00000"),
            std::string::npos)
      << r;
  // Type 4: axis, angle and rotation of domains 2 and 3, no final matrices.
  read_block("TWIN_typ 4\nTWIN_rot 0 0 1 90\nTWIN_rot 1 0 0 180\nTWIN_end\n");
  r = report();
  EXPECT_NE(r.find(" => Input axis and angle for domain Number:   3"), std::string::npos);
  EXPECT_EQ(r.find(" => Input axis and angle for domain Number:   1"), std::string::npos);
  EXPECT_EQ(r.find(" => Final direct"), std::string::npos);
}

// Axes and directions whose squares over- or underflow single precision give
// the matrices of their directions: the axis [1e20 1e20 0] gave the
// inversion for a turn of 180 degrees about [1 1 0], and a direction of b
// of length 1e-30 gave NaN matrices.
TEST(ReduxaTwinReport, HugeAndTinyDirectionsGiveTheMatricesOfTheirDirections) {
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(4, 4, 4), Vec3f(90, 90, 90), cell);
  const auto final_direct = [&](const std::string& block) {
    read_block(block);
    EXPECT_TRUE(twin.read_flag) << block;
    report(&cell);
    return twin.direct[1];
  };
  const Mat3f swap = final_direct("TWIN_typ 4\nTWIN_rot 1 1 0 180\nTWIN_end\n");
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(swap(i, j), i == 3 && j == 3 ? -1.0f : (i != j && i < 3 && j < 3), 1e-5f);
  for (const char* axis : {"1e20 1e20 0", "1e-30 1e-30 0", "3e38 3e38 0"}) {
    const Mat3f p = final_direct(std::string("TWIN_typ 4\nTWIN_rot ") + axis + " 180\nTWIN_end\n");
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(p(i, j), swap(i, j), 1e-5f) << axis << " " << i << j;
  }
  // Type 3: b along y, however short or long, is the identity's b.
  for (const char* b : {"0 1e-30 0", "0 1e30 0", "0 1e-40 0"}) {
    read_block(std::string("TWIN_typ 3\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 1 0 0 ") + b + " 0 0 1\nTWIN_end\n");
    EXPECT_TRUE(twin.read_flag) << b;
    const std::string r = report(&cell);
    EXPECT_EQ(r.find("NaN"), std::string::npos) << r;
    for (int n = 0; n < 2; ++n)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          EXPECT_NEAR(twin.direct[static_cast<std::size_t>(n)](i, j), i == j ? 1.0f : 0.0f, 1e-5f) << b << n << i << j;
          EXPECT_NEAR(twin.inverse[static_cast<std::size_t>(n)](i, j), i == j ? 1.0f : 0.0f, 1e-5f) << b << n << i << j;
        }
  }
}

TEST(ReduxaTwinDomains, RotationDomainsNeedTheCell) {
  // A cubic cell: B is 1/a, so P(2) = R(2)^T; 90 degrees about c take
  // (1,0,0) to (0,-1,0) of domain 2, 45 degrees to no integral reflection.
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(4, 4, 4), Vec3f(90, 90, 90), cell);
  klvr_math_general::set_epsg(0.01f);
  struct Case {
    float angle;
    bool with_cell;
    int c2;
    Vec3f h2;
  };
  const Case cases[] = {
      {90, true, 1, Vec3f(0, -1, 0)}, {45, true, 0, Vec3f(0.70711f, -0.70711f, 0)}, {90, false, 0, Vec3f()}};
  for (const Case& c : cases) {
    read_block("TWIN_typ 4\nTWIN_rot 0 0 1 " + std::to_string(c.angle) + "\nTWIN_end\n");
    report(c.with_cell ? &cell : nullptr);
    std::array<Vec3f, max_domains> dh{};
    std::array<int32_t, max_domains> con{};
    twin_domain_indices(Vec3f(1, 0, 0), dh, con);
    EXPECT_EQ(con[0], 1);
    EXPECT_EQ(con[1], c.c2) << c.angle << c.with_cell;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(dh[1](i), c.h2(i), 1e-4f) << c.angle;
  }
}

}  // namespace
