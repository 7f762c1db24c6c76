// The cell listing of a UB matrix and tables of azimuthal scans against
// golden files; the UB builders with their messages.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/math/math_3d.h"
#include "library/sxtal/sxtal_angles.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/format.h"
#include "tests/library/sxtal/sxtal_test_support.h"

namespace sx = klvr_sxtal_angles;
namespace cm = klvr_crystal_metrics;
using sxtal_test::golden;
using sxtal_test::make_cell;
using sxtal_test::on_unit;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;

namespace {

// A general UB: a rotation about (1, 2, 2) by 35 degrees times the B of a
// triclinic cell.
Mat3f general_ub() {
  Mat3f b;
  sx::b_matrix_from_cell(make_cell(5.1f, 6.2f, 7.3f, 81.0f, 97.0f, 104.0f), b);
  return klvr_math_3d::mat3_mul(cm::rot_matrix(Vec3f(1, 2, 2), 35.0f), b);
}

}  // namespace

TEST(SxtalListing, CellFromUbListings) {
  const Mat3f cubic = Mat3f::rows(0.2f, 0, 0, 0, 0.2f, 0, 0, 0, 0.2f);
  std::array<float, 6> direct{}, reciprocal{};
  EXPECT_EQ(on_unit(
                "cubic.txt", [&](int u) { sx::cell_from_ub(cubic, u, &direct, &reciprocal); }, 31),
            golden("cell_from_ub_cubic.txt"));
  EXPECT_FLOAT_EQ(direct[0], 5.0f);
  EXPECT_FLOAT_EQ(reciprocal[3], 90.0f);
  EXPECT_EQ(on_unit(
                "general.txt", [&](int u) { sx::cell_from_ub(general_ub(), u); }, 31),
            golden("cell_from_ub_general.txt"));
}

TEST(SxtalListing, CellFromUbKeepsTheAngleItCannotCompute) {
  // An element whose ratio to its column length comes out above 1: with a
  // correctly rounded square root that needs a square that underflows.
  const float x = 0x1.2fce5cp-70f;
  ASSERT_GT(x / std::sqrt(x * x), 1.0f);
  // First a UB whose angle (1, 1) is 30 degrees, then one where it cannot be
  // computed: the listing repeats 30 and shows the error line instead.
  const float c = std::cos(30.0f * static_cast<float>(M_PI) / 180.0f), s = 0.5f;
  sx::cell_from_ub(Mat3f::rows(0.2f * c, 0.2f * s, 0, -0.2f * s, 0.2f * c, 0, 0, 0, 0.2f), 0);
  EXPECT_NEAR(sx::cell_from_ub_angles(1, 1), 30.0f, 1e-3);
  const std::string text = on_unit(
      "edge.txt", [&](int u) { sx::cell_from_ub(Mat3f::rows(x, 0, 0, 0, 0.2f, 0, 0, 0, 0.2f), u); }, 32);
  EXPECT_NE(text.find(" Error x >1.0! Values of x,ub,acal: "), std::string::npos) << text;
  EXPECT_NE(text.find("    (A*-X  B*-X  C*-X)  (     30.0000     90.0000     90.0000)"), std::string::npos) << text;
  EXPECT_NEAR(sx::cell_from_ub_angles(1, 1), 30.0f, 1e-3);
}

TEST(SxtalListing, PsiScanTablesWithLimits) {
  const Mat3f ub = general_ub();
  const Vec3f z = sxtal_test::mul(ub, Vec3f(1, -2, 1));
  // omega, chi, phi limits: column i, lower in row 1, upper in row 2.
  struct Case {
    const char* name;
    float alpha, start, end;
    int32_t n;
    float limits[6];
  };
  const Case cases[] = {{"psi_scan_wide.txt", 0.0f, -180.0f, 180.0f, 13, {-180, 180, -180, 180, -180, 180}},
                        {"psi_scan_limited.txt", 30.0f, 0.0f, 90.0f, 10, {-180, 180, 60, 100, 100, 118}},
                        {"psi_scan_equivalent.txt", 30.0f, 0.0f, 90.0f, 10, {-180, 180, -100, -60, -80, -62}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float psi[16], om[16], chi[16], phi[16];
    bool inside[16];
    Mat3f r0;
    sx::psi_scan_settings(z, c.alpha, c.start, c.end, c.n, rt::View2<const float>(c.limits, 2, 3),
                          rt::View1<float>(psi, 16), rt::View1<float>(om, 16), rt::View1<float>(chi, 16),
                          rt::View1<float>(phi, 16), rt::View1<bool>(inside, 16), &r0);
    // R0 turns z onto the axis.
    const Vec3f w = sxtal_test::mul(r0, z);
    const float zn = sxtal_test::norm(z);
    EXPECT_NEAR(w(1) / zn, 0.0f, 1e-5);
    EXPECT_NEAR(w(2) / zn, std::sin(c.alpha * float(M_PI) / 180), 1e-5);
    // Every setting found carries z onto the axis.
    for (int i = 0; i < c.n; ++i) {
      Vec3f lab;
      sx::phi_frame_to_lab(z, om[i], chi[i], phi[i], lab);
      EXPECT_NEAR(lab(1) / zn, 0.0f, 1e-5) << i;
      EXPECT_NEAR(lab(2) / zn, std::sin(c.alpha * float(M_PI) / 180), 1e-5) << i;
    }
    std::string table;
    for (int i = 0; i < 16; ++i)
      table += rt::fmt("(i3,f10.3,3f10.3,l3)", i + 1, psi[i], om[i], chi[i], phi[i], inside[i]) + "\n";
    klvr_test::write_file(c.name, table);
    EXPECT_EQ(table, golden(c.name));
  }
}

TEST(SxtalListing, PsiScanRefusesASingleStep) {
  float psi[2] = {5, 5}, om[2] = {5, 5}, chi[2] = {5, 5}, phi[2] = {5, 5};
  bool inside[2] = {true, true};
  const float limits[6] = {-180, 180, -180, 180, -180, 180};
  const std::string out = on_unit(
      "stdout.txt",
      [&](int) {
        sx::psi_scan_settings(Vec3f(0.1f, 0.2f, 0.3f), 0.0f, 0.0f, 10.0f, 1, rt::View2<const float>(limits, 2, 3),
                              rt::View1<float>(psi, 2), rt::View1<float>(om, 2), rt::View1<float>(chi, 2),
                              rt::View1<float>(phi, 2), rt::View1<bool>(inside, 2));
      },
      6);
  EXPECT_EQ(out, " Error in psi_scan_settings: at least two steps are needed, n =     1\n");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(psi[i], 0.0f);
    EXPECT_EQ(om[i], 0.0f);
    EXPECT_FALSE(inside[i]);
  }
}

TEST(SxtalListing, UbFromTwoReflectionsAndFromAPlane) {
  const cm::Cell_Type cubic = make_cell(5, 5, 5, 90, 90, 90);
  const float lam = 1.2f;
  const float theta2 = std::asin(lam * 0.2f / 2) * 180 / static_cast<float>(M_PI);
  Mat3f ub;
  bool ok = false;
  std::string message(80, 'x');
  sx::ub_from_two_reflections(lam, cubic, Vec3f(1, 0, 0), Vec3f(0, 1, 0), theta2, ub, ok, message);
  EXPECT_TRUE(ok);
  EXPECT_EQ(message, std::string(80, ' '));
  const Vec3f z1 = sxtal_test::mul(ub, Vec3f(1, 0, 0)), z2 = sxtal_test::mul(ub, Vec3f(0, 1, 0));
  EXPECT_NEAR(z2(1), 0.2f, 1e-6);
  EXPECT_NEAR(z2(2), 0.0f, 1e-6);
  EXPECT_NEAR(z1(1), 0.0f, 1e-6);
  EXPECT_NEAR(z1(2), 0.2f, 1e-6);
  EXPECT_NEAR(z1(3), 0.0f, 1e-6);

  // Co-linear reflections: UB untouched.
  Mat3f kept = Mat3f::identity();
  sx::ub_from_two_reflections(lam, cubic, Vec3f(1, 0, 0), Vec3f(2, 0, 0), theta2, kept, ok, message);
  EXPECT_FALSE(ok);
  EXPECT_EQ(message, rt::ftext(80, "The two provided reflections are co-linear, no UB-matrix can be calculated"));
  EXPECT_EQ(kept, Mat3f::identity());

  // The plane perpendicular to [001]: (111) is refused, (1-10) accepted and
  // the plane's vectors end horizontal.
  cm::Zone_Basis_Type plane;
  plane.uvw = rt::Vec3<int32_t>(0, 0, 1);
  std::string long_message(120, ' ');
  sx::ub_from_plane(lam, cubic, plane, Vec3f(1, 1, 1), 10.0f, kept, ok, long_message);
  EXPECT_FALSE(ok);
  EXPECT_EQ(long_message, rt::ftext(120,
                                    "The given reflection:    1.000   1.000   1.000 is not perpendicular to:    "
                                    "0.000   0.000   1.000"));
  EXPECT_EQ(kept, Mat3f::identity());
  const cm::Cell_Type mono = make_cell(5.12f, 7.43f, 6.05f, 90, 103.5f, 90);
  plane.uvw = rt::Vec3<int32_t>(0, 0, 1);
  sx::ub_from_plane(lam, mono, plane, Vec3f(1, -1, 0), 10.0f, ub, ok, long_message);
  EXPECT_TRUE(ok) << long_message;
  for (const rt::Vec3<int32_t>& v : {plane.basis_1, plane.basis_2, rt::Vec3<int32_t>(1, -1, 0)}) {
    const Vec3f zv = sxtal_test::mul(ub, Vec3f(float(v(1)), float(v(2)), float(v(3))));
    EXPECT_NEAR(zv(3), 0.0f, 1e-6) << v(1) << v(2) << v(3);
  }
  // And the reflection is in diffracting position at omega: z along
  // Omega(10)^T |z| (cos theta, -sin theta, 0).
  const Vec3f zh = sxtal_test::mul(ub, Vec3f(1, -1, 0));
  const float zn = sxtal_test::norm(zh), th = std::asin(lam * zn / 2);
  Vec3f lab;
  sx::rotate_about_z(zh, 10.0f, lab);
  EXPECT_NEAR(lab(1), zn * std::cos(th), 1e-5);
  EXPECT_NEAR(lab(2), -zn * std::sin(th), 1e-5);
}
