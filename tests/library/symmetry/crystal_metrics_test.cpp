// The cell record and its metrics, displacement conventions, change of
// setting, primitive cells, zone bases, twofold axes and conventional cells,
// crystal family, rotation matrix, derivatives of the orthogonalisation
// matrix, the binary record and the cell report.
// ctest-labels: golden
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystal_metrics_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "library/math/math_3d.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

using namespace klvr_crystal_metrics;
namespace m3 = klvr_math_3d;

namespace {

// Checks the crystal cell routines against hand values, closed formulas and central differences. A
// test builds a cell record with this helper or with set_crystal_cell, hands it to the routine and
// compares the result; many routines read metric tensors and frame matrices already held in the
// record. A failed cell raises the shared flag crys_error and its message, which stay set until
// init_err_crys clears them. Twofold axes must be collected before a conventional cell can be
// asked for. The file tests also share numbered units: a unit is opened, written and closed before
// its file is measured or read back.
Cell_Type make_cell(float a, float b, float c, float al, float be, float ga,
                    std::optional<std::string_view> code = std::nullopt) {
  Cell_Type cell;
  set_crystal_cell(Vec3f(a, b, c), Vec3f(al, be, ga), cell, code);
  return cell;
}

// Indices run from 1, as in Mat3f. EXPECT rather than ASSERT lets the loop go on, so a wrong
// matrix shows all its bad elements at once. A tolerance of 0 demands equal elements, which some
// callers use to show that a matrix was copied or left untouched.
void expect_mat_near(const Mat3f& m, const Mat3f& ref, float tol, const std::string& what) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(m(i, j), ref(i, j), tol) << what << " (" << i << "," << j << ")";
}

Mat3f diag(float x) { return Mat3f::rows(x, 0, 0, 0, x, 0, 0, 0, x); }

}  // namespace

// ---------------------------------------------------------------------------
// Cell record
// ---------------------------------------------------------------------------

TEST(CrystalMetricsCell, CubicFrameA) {
  const Cell_Type c = make_cell(5, 5, 5, 90, 90, 90, "A");
  EXPECT_FALSE(crys_error);
  // 5 * 5 * 5 = 125, and the reciprocal volume is 1 / 125 = 0.008.
  EXPECT_FLOAT_EQ(c.volume, 125.0f);
  EXPECT_FLOAT_EQ(c.rvolume, 0.008f);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(c.rlengths(i), 0.2f);
    EXPECT_FLOAT_EQ(c.rangles(i), 90.0f);
  }
  // The metric tensor carries squared edges, 5 * 5 = 25, while the orthogonalisation matrix
  // carries the edges themselves and BL_M their reciprocals, 1 / 5.
  expect_mat_near(c.GD, diag(25), 1e-5f, "GD");
  expect_mat_near(c.Cr_Orth_cel, diag(5), 1e-5f, "Cr_Orth_cel");
  expect_mat_near(c.BL_M, diag(0.2f), 1e-7f, "BL_M");
  EXPECT_EQ(c.frame_code[0], 'A');
}

TEST(CrystalMetricsCell, DefaultFrameIsCAndBusingLevyIsTransposedInverse) {
  const Cell_Type c = make_cell(5, 5, 5, 90, 90, 90);
  EXPECT_EQ(c.frame_code[0], 'C');
  // Tolerance 0: in the default frame BL_M has to equal the transposed inverse element for
  // element, not just to rounding.
  expect_mat_near(c.BL_M, m3::mat3_transpose(c.Orth_Cr_cel), 0.0f, "BL_M = Orth_Cr_cel^T");
  expect_mat_near(c.BL_M, make_cell(5, 5, 5, 90, 90, 90, "A").BL_M, 1e-7f, "both frames");
  // Lower case is kept as given and still selects the x // a frame.
  const Cell_Type lower = make_cell(5, 6, 7, 90, 100, 90, "a");
  EXPECT_EQ(lower.frame_code[0], 'a');
  // With beta = 100 the frames differ in this element: 5 when x lies along a, but 5 sin 100 =
  // 4.924 in the default frame. A cell with right angles could not tell them apart.
  EXPECT_FLOAT_EQ(lower.Cr_Orth_cel(1, 1), 5.0f);
}

TEST(CrystalMetricsCell, MonoclinicRowsInBothFrames) {
  const Cell_Type a = make_cell(5, 6, 7, 90, 100, 90, "A");
  EXPECT_NEAR(a.Cr_Orth_cel(3, 1), 0.0f, 1e-6f);
  EXPECT_NEAR(a.Cr_Orth_cel(3, 2), 0.0f, 1e-6f);
  // With x along a, the z component of c is what remains off the ab-plane: 7 sin 100 = 6.894. The
  // two zeros before it make the matrix upper triangular.
  EXPECT_NEAR(a.Cr_Orth_cel(3, 3), 7.0f * std::sin(100.0 * M_PI / 180), 1e-5f);
  const Cell_Type c = make_cell(5, 6, 7, 90, 100, 90);
  // With z along c the matrix is lower triangular instead, and the shortened edge is a: 5 sin 100
  // = 4.924.
  EXPECT_NEAR(c.Cr_Orth_cel(1, 1), 5.0f * std::sin(100.0 * M_PI / 180), 1e-5f);
  EXPECT_NEAR(c.Cr_Orth_cel(1, 2), 0.0f, 1e-6f);
  EXPECT_NEAR(c.Cr_Orth_cel(1, 3), 0.0f, 1e-6f);
  // The record's invariants.
  for (const Cell_Type* x : {&a, &c}) {
    const Mat3f id = m3::mat3_mul(x->Orth_Cr_cel, x->Cr_Orth_cel);
    expect_mat_near(id, Mat3f::identity(), 1e-6f, "Orth_Cr_cel * Cr_Orth_cel");
    EXPECT_FLOAT_EQ(x->rvolume, 1.0f / x->volume);
    // BL_M is upper triangular in both frames, although the orthogonalisation matrix changes from
    // upper to lower.
    EXPECT_NEAR(x->BL_M(2, 1), 0.0f, 1e-7f);
    EXPECT_NEAR(x->BL_M(3, 1), 0.0f, 1e-7f);
    EXPECT_NEAR(x->BL_M(3, 2), 0.0f, 1e-7f);
  }
}

TEST(CrystalMetricsCell, ZeroAngleStoredAs90ButSingular) {
  // Starts from a valid 60 degree cell, whose GD has off-diagonal terms 3 * 3 * cos 60 = 4.5, so
  // that a GD kept from before can be told from one computed for the new cell.
  Cell_Type c = make_cell(3, 3, 3, 60, 60, 60);
  const Mat3f old_gd = c.GD;
  set_crystal_cell(Vec3f(5, 5, 5), Vec3f(0, 90, 90), c, "A");
  EXPECT_TRUE(crys_error);
  // The leading blank belongs to the message; trim takes off the padding behind it, since the text
  // is held at a fixed width of 150 characters.
  EXPECT_EQ(rt::trim(crys_error_message), " Bad cell parameters");
  EXPECT_EQ(crys_error_message.size(), 150u);
  EXPECT_FLOAT_EQ(c.angles(1), 90.0f);
  // The angle is listed as 90 but the matrix used 0. The z component of c is c sqrt(sin^2 beta -
  // t^2) with t = (cos alpha - cos beta cos gamma) / sin gamma = 1, hence 5 sqrt(1 - 1) = 0. The
  // failed call therefore leaves a mixed record: new angles and Cartesian matrix, old GD.
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(c.Cr_Orth_cel(3, j), 0.0f);
  expect_mat_near(c.GD, old_gd, 0.0f, "GD kept");
  // The flag is global and outlives the failed call, so it is cleared here before another test
  // looks at it.
  init_err_crys();
  EXPECT_FALSE(crys_error);
}

// A cell is sound when it describes a lattice. An angle below 1e-5 degrees
// is listed as 90 but used as given: 1e-38 (a sine below the normal
// numbers) gave NaN in the Cartesian matrices behind a listed 90.
TEST(CrystalMetricsCell, SoundCellsAndAnglesListedAs90) {
  struct Case {
    std::array<float, 6> cell;
    bool sound;
  };
  // Puts a zero or vanishing angle in each of the three positions, then an angle beyond 180 and a
  // zero edge. The 200 degree case matters because the root in the volume formula stays real: 1 -
  // cos^2 200 = 0.117 is positive, so a test of that term alone would accept the cell.
  const Case cases[] = {
      {{3.25f, 3.25f, 5.21f, 90, 90, 120}, true},
      {{5.1f, 7.3f, 8.2f, 90, 104, 90}, true},
      {{4, 5, 6, 60, 70, 80}, true},
      {{3.25f, 3.25f, 5.21f, 0, 90, 120}, false},
      {{3.25f, 3.25f, 5.21f, 1e-38f, 90, 120}, false},
      {{3.25f, 3.25f, 5.21f, 90, 1e-20f, 120}, false},
      {{3.25f, 3.25f, 5.21f, 90, 90, 1e-6f}, false},
      {{5, 5, 5, 90, 200, 90}, false},
      {{0, 5, 5, 90, 90, 90}, false},
  };
  for (const Case& t : cases) {
    const auto& v = t.cell;
    const Cell_Type c = make_cell(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(cell_is_sound(c), t.sound) << v[0] << " " << v[3] << " " << v[4] << " " << v[5];
    if (t.sound) continue;
    // The second argument is a place note that the text carries just ahead of its verdict, so a
    // caller can say where the cell came from.
    const std::string text = unsound_cell_text(c, " (line 2)");
    EXPECT_NE(text.find(" (line 2) is no cell"), std::string::npos) << text;
  }
}

TEST(CrystalMetricsCell, SigmasOnlyWithBoth) {
  Cell_Type c;
  // Only the sigmas of the lengths are given. Without the sigmas of the angles neither set is
  // stored, and both read 0.
  set_crystal_cell(Vec3f(5, 6, 7), Vec3f(90, 90, 90), c, std::nullopt, Vec3f(0.1f, 0.1f, 0.1f));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(c.lengths_sigma(i), 0.0f);
    EXPECT_EQ(c.angles_sigma(i), 0.0f);
  }
  set_crystal_cell(Vec3f(5, 6, 7), Vec3f(90, 90, 90), c, std::nullopt, Vec3f(0.1f, 0.2f, 0.3f),
                   Vec3f(0.01f, 0.02f, 0.03f));
  EXPECT_EQ(c.lengths_sigma(2), 0.2f);
  EXPECT_EQ(c.angles_sigma(3), 0.03f);
}

TEST(CrystalMetricsCell, CartesianVectors) {
  const Cell_Type c = make_cell(5, 5, 5, 90, 90, 90, "A");
  const Vec3f x(1, 0, 0);
  struct Case {
    const char* code;
    float expect;  // first component; the others 0
  };
  // Codes are taken in all lower or all upper case, and a trailing blank does no harm. A mixed
  // "Bl" or an unknown "x" raises no exception but gives the zero vector. For a = 5 the direct
  // codes scale the unit vector to 5 and the reciprocal ones to 1 / 5 = 0.2.
  for (const Case& k : {Case{"r", 0.2f}, Case{"R ", 0.2f}, Case{"d", 5.0f}, Case{"D", 5.0f}, Case{"bl", 0.2f},
                        Case{"BL", 0.2f}, Case{"bld", 5.0f}, Case{"BLD", 5.0f}, Case{"Bl", 0.0f}, Case{"x", 0.0f}}) {
    const Vec3f v = cart_vector(k.code, x, c);
    EXPECT_NEAR(v(1), k.expect, 1e-6f) << k.code;
    EXPECT_NEAR(v(2), 0.0f, 1e-6f) << k.code;
    EXPECT_NEAR(v(3), 0.0f, 1e-6f) << k.code;
  }
  const Vec3f u = cart_u_vector("d", Vec3f(1, 1, 0), c);
  // (1, 1, 0) becomes (5, 5, 0) in Cartesian axes, and dividing by its length 7.071 gives 0.7071
  // twice.
  EXPECT_NEAR(u(1), std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(u(2), std::sqrt(0.5f), 1e-6f);
  // A null vector has no direction; it comes back as zeros instead of the NaN a division by its
  // length would give.
  EXPECT_EQ(cart_u_vector("d", Vec3f(0, 0, 0), c), Vec3f(0, 0, 0));
}

TEST(CrystalMetricsCell, VolumeSigma) {
  Cell_Type c;
  // Plain propagation of 1e-7 on a = 5 would give 210 * 2e-8 = 4.2e-6. The exact 0 expected here
  // shows that sigmas this small count as none.
  set_crystal_cell(Vec3f(5, 6, 7), Vec3f(90, 90, 90), c, std::nullopt, Vec3f(1e-7f, 0, 0), Vec3f(0, 0, 1e-7f));
  EXPECT_EQ(cell_volume_sigma(c), 0.0f);
  set_crystal_cell(Vec3f(5, 6, 7), Vec3f(90, 90, 90), c, std::nullopt, Vec3f(0.01f, 0.02f, 0.03f), Vec3f(0, 0, 0));
  // With right angles and no angle sigmas the relative errors add in quadrature: 0.002, 0.00333
  // and 0.00429 give 0.005786, so the volume 210 has a sigma of about 1.215.
  const double rel = std::sqrt(std::pow(0.01 / 5, 2) + std::pow(0.02 / 6, 2) + std::pow(0.03 / 7, 2));
  EXPECT_NEAR(cell_volume_sigma(c), 210.0 * rel, 1e-4);

  // Against the propagation of errors through V = abc sqrt(1 - sum cos^2 + 2 prod cos).
  const Vec3f l(5, 6, 7), an(80, 95, 100), sl(0.01f, 0.02f, 0.03f), sa(0.1f, 0.2f, 0.3f);
  float v = 0, sv = 0;
  volume_sigma_from_cell(l, an, sl, sa, v, sv);
  auto vol = [](double a, double b, double c, double al, double be, double ga) {
    const double r = M_PI / 180, ca = std::cos(al * r), cb = std::cos(be * r), cg = std::cos(ga * r);
    return a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  };
  double p[6] = {5, 6, 7, 80, 95, 100};
  const double s[6] = {0.01, 0.02, 0.03, 0.1, 0.2, 0.3};
  double var = 0;
  for (int k = 0; k < 6; ++k) {
    double q[6], r[6];
    for (int i = 0; i < 6; ++i) q[i] = r[i] = p[i];
    // Edges are stepped in their own unit and angles in degrees. The derivative for an angle is
    // therefore per degree and multiplies the sigma in degrees directly, with no conversion
    // factor.
    const double h = k < 3 ? 1e-6 : 1e-5;
    q[k] += h;
    r[k] -= h;
    const double d = (vol(q[0], q[1], q[2], q[3], q[4], q[5]) - vol(r[0], r[1], r[2], r[3], r[4], r[5])) / (2 * h);
    // The six parameters are taken as uncorrelated: squared contributions are summed without cross
    // terms.
    var += d * d * s[k] * s[k];
  }
  EXPECT_NEAR(v, vol(5, 6, 7, 80, 95, 100), 1e-3);
  // The tolerance is relative, since the reference is itself a numerical derivative and its error
  // grows with the value.
  EXPECT_NEAR(sv, std::sqrt(var), 1e-4 * std::sqrt(var));
  Cell_Type with;
  set_crystal_cell(l, an, with, std::nullopt, sl, sa);
  EXPECT_NEAR(cell_volume_sigma(with), std::sqrt(var), 1e-3 * std::sqrt(var));
}

// ---------------------------------------------------------------------------
// Displacement parameters
// ---------------------------------------------------------------------------

TEST(CrystalMetricsAdp, CubicValuesAndRoundTrips) {
  const Cell_Type c = make_cell(5, 5, 5, 90, 90, 90);
  const Tensor6 u{0.01f, 0.01f, 0.01f, 0, 0, 0};
  const Tensor6 beta = convert_u_betas(u, c);
  // beta = 2 pi^2 U a*^2 = 19.7392 * 0.01 * 0.04 = 0.0078957.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(beta[k], 0.0078957f, 1e-7f);
  for (int k = 3; k < 6; ++k) EXPECT_EQ(beta[k], 0.0f);
  EXPECT_NEAR(u_equiv(c, u), 0.01f, 1e-8f);
  const Tensor6 bb = get_betas_from_biso(1.0f, c);
  // B / 4 times a*^2 = 0.25 * 0.04 = 0.01.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(bb[k], 0.01f, 1e-8f);
  for (int k = 3; k < 6; ++k) EXPECT_NEAR(bb[k], 0.0f, 1e-9f);

  // A triclinic cell with six different tensor values, one of them negative, so that swapped
  // components or a lost sign would show in the round trips.
  const Cell_Type t = make_cell(5, 6, 7, 80, 95, 100);
  const Tensor6 x{0.011f, 0.022f, 0.033f, 0.004f, -0.005f, 0.006f};
  const Tensor6 r1 = convert_b_u(convert_u_b(x));
  const Tensor6 r2 = convert_betas_u(convert_u_betas(x, t), t);
  const Tensor6 r3 = convert_betas_b(convert_b_betas(convert_u_b(x), t), t);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(r1[k], x[k], 2e-7f * std::fabs(x[k]));
    EXPECT_NEAR(r2[k], x[k], 3e-7f * std::fabs(x[k]));
    // This trip ends in B, not U, so the result is divided by 8 pi^2 = 78.95683 before it is
    // compared with the starting U.
    EXPECT_NEAR(r3[k] / 78.95683f, x[k], 4e-7f * std::fabs(x[k]));
  }
  // beta of an isotropic B is B/4 GR.
  const Tensor6 bi = get_betas_from_biso(2.0f, t);
  // The packing order of a Tensor6: 11, 22, 33, 12, 13, 23. The factor 0.5 below is B / 4 for B =
  // 2.
  const float gr[6] = {t.GR(1, 1), t.GR(2, 2), t.GR(3, 3), t.GR(1, 2), t.GR(1, 3), t.GR(2, 3)};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(bi[k], 0.5f * gr[k], 1e-6f * std::fabs(gr[k]) + 1e-9f);
}

TEST(CrystalMetricsAdp, ZeroReciprocalLengthGivesNonFinite) {
  Cell_Type c = make_cell(5, 5, 5, 90, 90, 90);
  // The fields are overwritten by hand after the cell is built, which nothing recomputes. Both the
  // reciprocal length and its square in GR are zeroed, so the divisor vanishes whichever of them
  // the conversion reads.
  c.rlengths(1) = 0.0f;
  c.GR(1, 1) = 0.0f;
  const Tensor6 u = convert_betas_u({0.01f, 0.01f, 0.01f, 0.001f, 0.001f, 0.001f}, c);
  EXPECT_FALSE(std::isfinite(u[0]));
  // The 12 component divides by a* as well and is lost with the 11 component; the 22 component
  // involves only b* and stays finite.
  EXPECT_FALSE(std::isfinite(u[3]));
  EXPECT_TRUE(std::isfinite(u[1]));
}

// ---------------------------------------------------------------------------
// Change of setting, primitive cell, zone basis
// ---------------------------------------------------------------------------

TEST(CrystalMetricsSetting, RowsAndColumns) {
  const Cell_Type c = make_cell(3, 4, 5, 90, 90, 90, "A");
  const Mat3f m = Mat3f::rows(0, 1, 0, 0, 0, 1, 1, 0, 0);
  Cell_Type n;
  change_setting_cell(c, m, n);
  // By default the rows of the matrix are the new axes. Row 1 is (0, 1, 0), so the new a is the
  // old b = 4, then c = 5 and a = 3.
  EXPECT_FLOAT_EQ(n.lengths(1), 4.0f);
  EXPECT_FLOAT_EQ(n.lengths(2), 5.0f);
  EXPECT_FLOAT_EQ(n.lengths(3), 3.0f);
  // The new cell takes the default frame, although the cell it came from was built in frame A.
  EXPECT_EQ(n.frame_code[0], 'C');
  change_setting_cell(c, m, n, "IT");
  // With the code "IT" the columns are the new axes. Column 1 is (0, 0, 1), so the new a is the
  // old c = 5, followed by 3 and 4.
  EXPECT_FLOAT_EQ(n.lengths(1), 5.0f);
  EXPECT_FLOAT_EQ(n.lengths(2), 3.0f);
  EXPECT_FLOAT_EQ(n.lengths(3), 4.0f);
  change_setting_cell(c, m, n, "It");  // no other case mix
  EXPECT_FLOAT_EQ(n.lengths(1), 4.0f);
}

TEST(CrystalMetricsSetting, TransformationMatrixSearch) {
  const Cell_Type c = make_cell(4, 4, 4, 90, 90, 90);
  Mat3f m;
  bool ok = false;
  get_transfm_matrix(c, c, m, ok);
  EXPECT_TRUE(ok);
  // Many matrices of determinant 1 carry a cube onto itself. This pins which one the search
  // returns: a half turn about c, not the identity.
  EXPECT_EQ(m, Mat3f::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1));
  // A setting that needs an element 3 is outside the search.
  const Cell_Type t = make_cell(3, 4, 5, 80, 95, 100);
  Cell_Type far;
  // The new c is 3a + c, so the matrix that leads back to this cell from t has an element 3.
  change_setting_cell(t, Mat3f::rows(1, 0, 0, 0, 1, 0, 3, 0, 1), far);
  get_transfm_matrix(t, far, m, ok);
  EXPECT_FALSE(ok);
  // A failed search still writes to m, so its content means nothing until ok has been checked.
  EXPECT_EQ(m, Mat3f::rows(2, 2, 1, 2, 1, 2, 1, 2, -1)) << "the last candidate of the order";
  // A permutation of a triclinic cell is found and reproduces it.
  Cell_Type perm;
  change_setting_cell(t, Mat3f::rows(0, 0, 1, 1, 0, 0, 0, 1, 0), perm);
  // Three different edges and no right angle rule out other permutations and sign changes, so the
  // matrix can be compared exactly. A cell of higher symmetry would leave a choice, as with the
  // cube above.
  get_transfm_matrix(t, perm, m, ok, 0.01f);
  EXPECT_TRUE(ok);
  EXPECT_EQ(m, Mat3f::rows(0, 0, 1, 1, 0, 0, 0, 1, 0));
}

TEST(CrystalMetricsSetting, PrimitiveCells) {
  Cell_Type p;
  Mat3f m;
  const Cell_Type f = make_cell(4, 4, 4, 90, 90, 90);
  get_primitive_cell("F", f, p, m);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(p.lengths(i), 2.8284f, 1e-4f);
    EXPECT_NEAR(p.angles(i), 60.0f, 1e-3f);
  }
  // Rows are the primitive axes: (a + c) / 2, (a + b) / 2 and (b + c) / 2, each of length 4 / sqrt
  // 2 = 2.8284 and 60 degrees apart. The determinant is 1/4, one lattice point out of the four of
  // an F cell.
  EXPECT_EQ(m, Mat3f::rows(0.5f, 0, 0.5f, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f));
  // A leading blank and lower case are accepted in the centring letter. The primitive edge is half
  // the body diagonal, sqrt(48) / 2 = sqrt(12), and the volume is halved from 64 to 32.
  get_primitive_cell(" i", f, p, m);
  EXPECT_NEAR(p.lengths(3), std::sqrt(12.0f), 1e-5f);
  EXPECT_NEAR(p.volume, 32.0f, 1e-3f);
  get_primitive_cell("P", f, p, m);
  EXPECT_EQ(m, Mat3f::identity());
  EXPECT_EQ(p.lengths, f.lengths);
  // Obverse rhombohedral cell of a hexagonal R lattice a = 5, c = 12.
  const Cell_Type h = make_cell(5, 5, 12, 90, 90, 120);
  get_primitive_cell("R", h, p, m);
  // The obverse axes have squared length a^2 / 3 + c^2 / 9 = 8.333 + 16 = 24.333, so ar = 4.933.
  // Their dot product is c^2 / 9 - a^2 / 6 = 11.833, which gives cos alpha = 0.4863 and alpha near
  // 60.9.
  const double ar = std::sqrt(25.0 / 3 + 144.0 / 9);
  const double alpha = std::acos((144.0 / 9 - 25.0 / 6) / (25.0 / 3 + 144.0 / 9)) * 180 / M_PI;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(p.lengths(i), ar, 1e-4);
    EXPECT_NEAR(p.angles(i), alpha, 1e-3);
  }
  EXPECT_NEAR(p.volume, h.volume / 3, 1e-2);
  // The first row starts with 2/3, 1/3; this is where the obverse choice of axes shows, since
  // lengths and angles alone would not fix it.
  EXPECT_FLOAT_EQ(m(1, 1), 0.6666667f);
  EXPECT_FLOAT_EQ(m(1, 2), 0.33333334f);
}

TEST(CrystalMetricsSetting, ZoneBasis) {
  const Cell_Type c = make_cell(4, 4, 4, 90, 90, 90);
  Zone_Basis_Type z;
  bool ok = false;
  get_basis_from_uvw(1.0f, Vec3i(0, 0, 1), c, z, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(z.layer, 0);
  EXPECT_EQ(z.uvw, Vec3i(0, 0, 1));
  EXPECT_EQ(z.basis_1, Vec3i(1, 0, 0));
  EXPECT_EQ(z.basis_2, Vec3i(0, 1, 0));
  get_basis_from_uvw(1.0f, Vec3i(1, 1, 0), c, z, ok);
  EXPECT_TRUE(ok);
  // Both vectors satisfy h.u + k.v + l.w = 0 for [110]: (-1, 1, 0) gives -1 + 1 = 0. The shorter
  // one comes first, 1/4 = 0.25 against sqrt 2 / 4 = 0.354.
  EXPECT_EQ(z.basis_1, Vec3i(0, 0, 1));
  EXPECT_EQ(z.basis_2, Vec3i(-1, 1, 0));
  // Limits that let fewer than two vectors through leave the placeholders.
  get_basis_from_uvw(100.0f, Vec3i(0, 0, 1), c, z, ok);
  EXPECT_FALSE(ok);
  // These values are not a basis of the zone. They stand in the result when ok is false, so a
  // caller has to test ok before using them.
  EXPECT_EQ(z.basis_1, Vec3i(71, 121, 113));
  EXPECT_EQ(z.basis_2, Vec3i(117, 91, -111));
  // Direct space: the plane (001) holds [100] and [010].
  get_basis_from_uvw(5.0f, Vec3i(0, 0, 1), c, z, ok, 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(z.basis_1, Vec3i(1, 0, 0));
  EXPECT_EQ(z.basis_2, Vec3i(0, 1, 0));
  // A null direction has no zone.
  get_basis_from_uvw(1.0f, Vec3i(0, 0, 0), c, z, ok);
  EXPECT_FALSE(ok);
}

// ---------------------------------------------------------------------------
// Twofold axes, conventional cell, crystal family
// ---------------------------------------------------------------------------

struct ConvCase {
  const char* name;
  float p[6];
  int axes;
  const char* message;
  float edge;  // conventional a (0: not checked)
};

TEST(CrystalMetricsTwofold, ConventionalCells) {
  // The number of twofold axes points to the system: 9 cubic, 7 hexagonal, 5 tetragonal, 3
  // orthorhombic or rhombohedral, 1 monoclinic. The centred cubic cells enter by their primitive
  // axes, 4 / sqrt 2 = 2.828427 at 60 degrees and 4 sqrt 3 / 2 = 3.4641016 at 109.47, and must
  // return to an edge of 4.
  const ConvCase cases[] = {
      {"cubic P", {4, 4, 4, 90, 90, 90}, 9, "Cubic, Primitive cell", 4},
      {"cubic F primitive", {2.828427f, 2.828427f, 2.828427f, 60, 60, 60}, 9, "Cubic, F-centred cell", 4},
      {"cubic I primitive",
       {3.4641016f, 3.4641016f, 3.4641016f, 109.4712206f, 109.4712206f, 109.4712206f},
       9,
       "Cubic, I-centred cell",
       4},
      {"tetragonal", {4, 4, 6, 90, 90, 90}, 5, "Tetragonal, Primitive cell", 4},
      {"hexagonal", {5, 5, 8, 90, 90, 120}, 7, "Hexagonal, Primitive cell", 5},
      {"orthorhombic", {4, 5, 6, 90, 90, 90}, 3, "Orthorhombic, Primitive cell", 4},
      {"rhombohedral", {6, 6, 6, 80, 80, 80}, 3, "Rhombohedral, obverse setting cell", 0},
      {"monoclinic", {5, 6, 7, 90, 100, 90}, 1, "Monoclinic, primitive cell", 5},
  };
  for (const ConvCase& k : cases) {
    const Cell_Type c = make_cell(k.p[0], k.p[1], k.p[2], k.p[3], k.p[4], k.p[5]);
    Twofold_Set_Type t;
    get_twofold_axes(c, 3.0f, t);
    EXPECT_EQ(t.n_axes, k.axes) << k.name;
    // The axes are listed by rising length, equal lengths allowed.
    for (int i = 1; i < t.n_axes; ++i) EXPECT_LE(t.axes_length[i - 1], t.axes_length[i]) << k.name;
    Cell_Type conv;
    Mat3i m;
    // The caller sizes the message buffer, and the text is written within that width and padded
    // with blanks; hence the trim before comparing.
    std::string msg(60, ' ');
    bool ok = false;
    get_conventional_cell(t, conv, m, msg, ok);
    EXPECT_TRUE(ok) << k.name;
    EXPECT_EQ(rt::trim(msg), k.message) << k.name;
    // A positive determinant means that the conventional axes keep the handedness of the input
    // cell.
    EXPECT_GT(m3::determ_a_i(m), 0) << k.name;
    if (k.edge > 0) {
      EXPECT_NEAR(conv.lengths(1), k.edge, 1e-3f) << k.name;
    }
  }
}

TEST(CrystalMetricsTwofold, ConventionalCellsOfCentredLattices) {
  // The primitive cell of a centred lattice goes back to a conventional
  // cell of the same volume ratio, and the report names the centring.
  struct Case {
    float p[6];
    const char* letter;
    const char* message_prefix;
    float volume_ratio;
  };
  // The C-centred and rhombohedral rows state only the system, so the centring part of their
  // message is left unchecked.
  const Case cases[] = {
      {{4, 6, 9, 90, 90, 90}, "C", "Orthorhombic, ", 2},
      {{4, 6, 9, 90, 90, 90}, "I", "Orthorhombic, I-centred cell", 2},
      {{4, 6, 9, 90, 90, 90}, "F", "Orthorhombic, F-centred cell", 4},
      {{4, 4, 9, 90, 90, 90}, "I", "Tetragonal, I-centred cell", 2},
      {{5, 5, 15, 90, 90, 120}, "R", "Rhombohedral, ", 3},
      {{5, 6, 7, 90, 104, 90}, "C", "Monoclinic, ", 2},
  };
  for (const Case& k : cases) {
    const Cell_Type conv0 = make_cell(k.p[0], k.p[1], k.p[2], k.p[3], k.p[4], k.p[5]);
    Cell_Type prim;
    Mat3f pm;
    get_primitive_cell(k.letter, conv0, prim, pm);
    Twofold_Set_Type t;
    get_twofold_axes(prim, 3.0f, t);
    Cell_Type conv;
    Mat3i m;
    std::string msg(60, ' ');
    bool ok = false;
    get_conventional_cell(t, conv, m, msg, ok);
    const std::string where = std::string(k.letter) + " " + std::to_string(k.p[0]);
    EXPECT_TRUE(ok) << where;
    // rfind with position 0 can only match at the start, which makes this a test for a prefix.
    EXPECT_EQ(msg.rfind(k.message_prefix, 0), 0u) << where << ": " << msg;
    // The determinant counts lattice points in the conventional cell: 2 for C and I, 3 for R, 4
    // for F. The same number must then appear as the ratio of the two volumes.
    EXPECT_EQ(m3::determ_a_i(m), int(k.volume_ratio)) << where;
    EXPECT_NEAR(conv.volume, k.volume_ratio * prim.volume, 1e-3f * conv.volume) << where;
  }
}

TEST(CrystalMetricsTwofold, CubicAxesAndIdentity) {
  const Cell_Type c = make_cell(4, 4, 4, 90, 90, 90);
  Twofold_Set_Type t;
  get_twofold_axes(c, 3.0f, t);
  // ASSERT, because the loops below read nine entries and would go past the axes found if there
  // were fewer.
  ASSERT_EQ(t.n_axes, 9);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.axes_length[i], 4.0f, 1e-5f);
  // After the three edges come six face diagonals of length 4 sqrt 2 = 5.656854; they are longer,
  // so the sort puts them last.
  for (int i = 3; i < 9; ++i) EXPECT_NEAR(t.axes_length[i], 5.656854f, 1e-5f);
  Cell_Type conv;
  Mat3i m;
  std::string msg(40, ' ');
  bool ok = false;
  get_conventional_cell(t, conv, m, msg, ok);
  // Up to order and signs, the identity.
  for (int i = 1; i <= 3; ++i) {
    int nonzero = 0;
    for (int j = 1; j <= 3; ++j) nonzero += m(i, j) != 0 ? 1 : 0;
    // One nonzero integer in each row together with a determinant of 1 leaves only entries of 1 or
    // -1 with one in each column: the old axes, reordered or reversed.
    EXPECT_EQ(nonzero, 1);
  }
  EXPECT_EQ(m3::determ_a_i(m), 1);
}

TEST(CrystalMetricsTwofold, BodyCentredCubicNegatesC) {
  const Cell_Type c = make_cell(3.4641016f, 3.4641016f, 3.4641016f, 109.4712206f, 109.4712206f, 109.4712206f);
  Twofold_Set_Type t;
  get_twofold_axes(c, 3.0f, t);
  Cell_Type conv;
  Mat3i m;
  std::string msg(40, ' ');
  bool ok = false;
  get_conventional_cell(t, conv, m, msg, ok);
  EXPECT_EQ(m3::determ_a_i(m), 2);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(conv.lengths(i), 4.0f, 1e-3f);
    EXPECT_NEAR(conv.angles(i), 90.0f, 1e-2f);
  }
}

TEST(CrystalMetricsTwofold, WrongCountAndKeptMessage) {
  const Cell_Type c = make_cell(5, 6, 7, 80, 95, 100);
  Twofold_Set_Type t;
  get_twofold_axes(c, 3.0f, t);
  EXPECT_EQ(t.n_axes, 0);
  // The tolerance is recorded even when no axis was found.
  EXPECT_EQ(t.tolerance, 3.0f);
  Cell_Type conv;
  Mat3i m;
  // Filling the buffer with x and ok with true shows that the failing call sets both: the text is
  // replaced and blank-padded to the full 40 characters.
  std::string msg(40, 'x');
  bool ok = true;
  get_conventional_cell(t, conv, m, msg, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(msg, rt::ftext(40, "Wrong number of two-fold axes!   0"));
  EXPECT_EQ(msg.size(), 40u);
  // Hexagonal axes with no 120-degree pair of equal length: no text.
  Twofold_Set_Type h;
  get_twofold_axes(make_cell(5, 5, 8, 90, 90, 120), 3.0f, h);
  ASSERT_EQ(h.n_axes, 7);
  std::string keep = rt::ftext(20, "previous");
  // The same cell succeeds with the default last argument in the table of conventional cells; 0
  // here makes it fail. This failure leaves the message alone, unlike a wrong axis count, so a
  // caller that prints it must preset the text.
  get_conventional_cell(h, conv, m, keep, ok, 0.0f);
  EXPECT_FALSE(ok);
  EXPECT_EQ(rt::trim(keep), "previous");
}

TEST(CrystalMetricsTwofold, StopsAtTwelve) {
  // A loose tolerance on a cubic cell admits more than 12 rows.
  Twofold_Set_Type t;
  get_twofold_axes(make_cell(4, 4, 4, 90, 90, 90), 30.0f, t);
  EXPECT_EQ(t.n_axes, 12);
  EXPECT_EQ(t.tolerance, 30.0f);
}

TEST(CrystalMetricsFamily, Table) {
  struct Case {
    float p[6];
    const char *family, *symbol, *system;
  };
  // Family and system differ in one row: the rhombohedral cell belongs to the hexagonal family but
  // to the trigonal system. The null rows match no pattern: a = c with b different, a = b with
  // three oblique angles, and two oblique angles beside one right angle.
  const Case cases[] = {
      {{5, 5, 8, 90, 90, 120}, "Hexagonal", "h", "Hexagonal"},
      {{6, 6, 6, 80, 80, 80}, "Hexagonal", "h", "Trigonal"},
      {{5, 6, 7, 80, 95, 100}, "Triclinic", "a", "Triclinic"},
      {{5, 6, 7, 90, 100, 90}, "Monoclinic", "m", "Monoclinic"},
      {{5, 6, 7, 90, 90, 100}, "Monoclinic", "m", "Monoclinic"},
      {{5, 6, 7, 100, 90, 90}, "Monoclinic", "m", "Monoclinic"},  // unique axis a
      {{5, 6, 7, 90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
      {{5, 5, 7, 90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
      {{5, 5, 5, 90, 90, 90}, "Cubic", "c", "Cubic"},
      {{5, 6, 5, 90, 90, 90}, nullptr, nullptr, nullptr},
      {{5, 5, 7, 80, 95, 100}, nullptr, nullptr, nullptr},
      {{5, 6, 7, 80, 90, 80}, nullptr, nullptr, nullptr},
  };
  for (const Case& k : cases) {
    // Cleared for each row, since an earlier failure would otherwise still be set when the next
    // cell is checked.
    init_err_crys();
    // The x fill shows that the outputs are rewritten; on failure the family becomes all blanks
    // rather than keeping its old text.
    std::string f(12, 'x'), s(1, 'x'), y(12, 'x');
    get_cryst_family(k.p[0], k.p[1], k.p[2], k.p[3], k.p[4], k.p[5], f, s, y);
    if (k.family == nullptr) {
      EXPECT_TRUE(crys_error) << k.p[0] << k.p[1] << k.p[2];
      EXPECT_EQ(rt::trim(crys_error_message), " Error obtaining Crystal Familiy");
      EXPECT_EQ(f, std::string(12, ' '));
    } else {
      EXPECT_FALSE(crys_error);
      EXPECT_EQ(rt::trim(f), k.family);
      EXPECT_EQ(s, k.symbol);
      EXPECT_EQ(rt::trim(y), k.system);
    }
  }
}

// ---------------------------------------------------------------------------
// Rotation matrix and derivatives
// ---------------------------------------------------------------------------

TEST(CrystalMetricsRotation, AxesAndCell) {
  // Counter-clockwise by 90 degrees about z: the first column (0, 1, 0) is the image of x, so x
  // turns to y. A null axis is treated as z.
  const Mat3f zr = Mat3f::rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
  expect_mat_near(rot_matrix(Vec3f(0, 0, 2), 90), zr, 1e-6f, "about z");
  expect_mat_near(rot_matrix(Vec3f(0, 0, 0), 90), zr, 1e-6f, "null axis");
  const Cell_Type h = make_cell(5, 5, 8, 90, 90, 120, "A");
  // With a cell the axis is given in crystal components. In frame A the a axis lies along x, so [1
  // 0 0] is a turn about Cartesian x.
  expect_mat_near(rot_matrix(Vec3f(1, 0, 0), 90, &h), Mat3f::rows(1, 0, 0, 0, 0, -1, 0, 1, 0), 1e-6f, "about a = x");
  // An axis whose squares over- or underflow single precision turns about
  // its direction (its length overflowed to a zero axis, the inversion at
  // 180 degrees, or underflowed to a turn about z).
  const Mat3f xy = Mat3f::rows(0, 1, 0, 1, 0, 0, 0, 0, -1);
  expect_mat_near(rot_matrix(Vec3f(1, 1, 0), 180), xy, 1e-6f, "about [1 1 0]");
  expect_mat_near(rot_matrix(Vec3f(1e20f, 1e20f, 0), 180), xy, 1e-6f, "about [1e20 1e20 0]");
  // Close to the single-precision maximum of 3.4e38, where even the sum of the two components
  // would overflow, not only their squares.
  expect_mat_near(rot_matrix(Vec3f(3e38f, 3e38f, 0), 180), xy, 1e-6f, "about [3e38 3e38 0]");
  expect_mat_near(rot_matrix(Vec3f(1e-30f, 1e-30f, 0), 180), xy, 1e-6f, "about [1e-30 1e-30 0]");
  // Here the reciprocal is out of range too: 1 / 1e-40 = 1e40 exceeds single precision, so scaling
  // by an inverse length would fail as well.
  expect_mat_near(rot_matrix(Vec3f(1e-40f, 1e-40f, 0), 180), xy, 1e-6f, "about a subnormal [1 1 0]");
  const Mat3f xr = Mat3f::rows(1, 0, 0, 0, 0, -1, 0, 1, 0);
  expect_mat_near(rot_matrix(Vec3f(1e-30f, 0, 0), 90), xr, 1e-6f, "about [1e-30 0 0]");
}

TEST(CrystalMetricsRotation, DerivativesOfOrthogonalisation) {
  std::array<Mat3f, 6> d;
  get_deriv_orth_cell(make_cell(5, 5, 5, 90, 90, 90, "A"), d, "A");
  Mat3f e[6];
  // The order is a, b, c, alpha, beta, gamma. An edge derivative is 1 on its diagonal place. An
  // angle derivative is per radian: b cos gamma gives -b sin 90 = -5, and c cos beta and c cos
  // alpha likewise. Only nonzero elements are set, so this counts on a new Mat3f being zero.
  e[0](1, 1) = 1;
  e[1](2, 2) = 1;
  e[2](3, 3) = 1;
  e[3](2, 3) = -5;
  e[4](1, 3) = -5;
  e[5](1, 2) = -5;
  for (int k = 0; k < 6; ++k) expect_mat_near(d[k], e[k], 1e-5f, "cubic parameter " + std::to_string(k));

  // Central differences of the orthogonalisation matrix, in double.
  const double p0[6] = {5.1, 6.2, 7.3, 81.0, 97.0, 103.0};
  auto orth = [](const double* p, bool fa) {
    const double r = M_PI / 180, ca = std::cos(p[3] * r), cb = std::cos(p[4] * r), cg = std::cos(p[5] * r);
    const double sa = std::sin(p[3] * r), sb = std::sin(p[4] * r), sg = std::sin(p[5] * r);
    std::array<double, 9> m{};  // row by row
    if (fa) {
      const double t = (ca - cb * cg) / sg;
      // The columns are a, b and c. The unit vector along c has x component cos beta and y
      // component t, so unit length leaves sqrt(sin^2 beta - t^2) for z.
      m = {p[0], p[1] * cg, p[2] * cb, 0, p[1] * sg, p[2] * t, 0, 0, p[2] * std::sqrt(sb * sb - t * t)};
    } else {
      const double u = (cg - ca * cb) / sa;
      // The mirror case with z along c: the unit vector along a has z component cos beta and y
      // component u, and unit length gives its x component.
      m = {p[0] * std::sqrt(sb * sb - u * u), 0, 0, p[0] * u, p[1] * sa, 0, p[0] * cb, p[1] * ca, p[2]};
    }
    return m;
  };
  for (bool fa : {true, false}) {
    const Cell_Type c = make_cell(5.1f, 6.2f, 7.3f, 81, 97, 103, fa ? "A" : "C");
    // The frame is passed apart from the cell, so the two must be kept in step. Leaving it out
    // stands for the default frame, which matches the cell built with "C".
    get_deriv_orth_cell(c, d, fa ? std::optional<std::string_view>("a") : std::nullopt);
    for (int k = 0; k < 6; ++k) {
      double q[6], r[6];
      for (int i = 0; i < 6; ++i) q[i] = r[i] = p0[i];
      const double h = 1e-6;  // radians for the angles
      // The derivatives are per radian while orth takes degrees. The step is therefore turned into
      // degrees here, and the quotient below still divides by 2h in radians.
      q[k] += k < 3 ? h : h * 180 / M_PI;
      r[k] -= k < 3 ? h : h * 180 / M_PI;
      const auto mq = orth(q, fa), mr = orth(r, fa);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          const double fd = (mq[(i - 1) * 3 + j - 1] - mr[(i - 1) * 3 + j - 1]) / (2 * h);
          // An absolute tolerance for elements near zero and a relative one for large elements,
          // joined in one expression.
          EXPECT_NEAR(d[k](i, j), fd, 1e-4 * (1 + std::fabs(fd)))
              << (fa ? "frame A" : "frame C") << " p" << k << " (" << i << "," << j << ")";
        }
    }
    // The matrix the derivatives belong to is the record's own.
    const auto m0 = orth(p0, fa);
    // Without this check the derivatives could agree with the reference formula while the record
    // used another matrix.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(c.Cr_Orth_cel(i, j), m0[(i - 1) * 3 + j - 1], 2e-5);
  }
}

// ---------------------------------------------------------------------------
// Binary record and report
// ---------------------------------------------------------------------------

class CrystalMetricsFiles : public ::testing::Test {
 protected:
  // A failed ASSERT leaves a test before its close call. Closing here frees the unit numbers for
  // the next test in any case.
  void TearDown() override { rt::close_all_units(); }
};

TEST_F(CrystalMetricsFiles, BinaryRecordRoundTrip) {
  Cell_Type a, b, c;
  set_crystal_cell(Vec3f(5.1f, 6.2f, 7.3f), Vec3f(81, 97, 103), a, "a", Vec3f(0.01f, 0.02f, 0.03f),
                   Vec3f(0.1f, 0.2f, 0.3f));
  set_crystal_cell(Vec3f(3, 4, 5), Vec3f(90, 90, 90), b);
  const auto rec = encode_cell_record(a);
  // The volume sits at byte 288 and the frame code in the last byte, 296: 74 floats of 4 bytes,
  // then one character, 297 in all.
  EXPECT_EQ(rec.size(), 297u);
  EXPECT_EQ(rec[296], 'a');
  float first;
  // The record is plain bytes, so the value is copied out; reading it through a float pointer
  // would break alignment and aliasing rules.
  std::memcpy(&first, rec.data(), 4);
  EXPECT_EQ(first, 5.1f);
  float gd21;
  // GD starts at byte 72, after 18 floats; its second element is the one compared.
  std::memcpy(&gd21, rec.data() + 72 + 4, 4);
  EXPECT_EQ(gd21, a.GD(2, 1));
  float vol;
  std::memcpy(&vol, rec.data() + 288, 4);
  EXPECT_EQ(vol, a.volume);

  rt::OpenOptions opt;
  opt.form = rt::OpenForm::unformatted;
  opt.status = rt::OpenStatus::replace;
  ASSERT_EQ(rt::open_unit(21, "cell.bin", opt), 0);
  write_bin_crystal_cell(a, 21);
  write_bin_crystal_cell(b, 21);
  // Closed before the size is taken, so that buffered data has reached the file.
  ASSERT_EQ(rt::close_unit(21), 0);
  // Each record framed by its length: 4 + 297 + 4 bytes.
  EXPECT_EQ(klvr_test::read_file("cell.bin").size(), 2u * 305u);

  opt.status = rt::OpenStatus::old_;
  opt.action = rt::OpenAction::read;
  ASSERT_EQ(rt::open_unit(21, "cell.bin", opt), 0);
  bool ok = false;
  read_bin_crystal_cell(c, 21, ok);
  EXPECT_TRUE(ok);
  // Comparing the encoded bytes covers the stored fields in one step and exactly, with no
  // tolerance.
  EXPECT_EQ(encode_cell_record(c), encode_cell_record(a));
  EXPECT_EQ(c.frame_code[0], 'a');
  // Records come back in the order they were written; one call reads one record and leaves the
  // unit at the next.
  read_bin_crystal_cell(c, 21, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(encode_cell_record(c), encode_cell_record(b));
  // At the end of the file: ok false, cell unchanged.
  const auto before = encode_cell_record(c);
  read_bin_crystal_cell(c, 21, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(encode_cell_record(c), before);
}

TEST_F(CrystalMetricsFiles, BinaryRecordOnStreamUnit) {
  Cell_Type a, c;
  set_crystal_cell(Vec3f(5.1f, 6.2f, 7.3f), Vec3f(81, 97, 103), a);
  rt::OpenOptions opt;
  opt.form = rt::OpenForm::unformatted;
  opt.access = rt::OpenAccess::stream;
  opt.status = rt::OpenStatus::replace;
  ASSERT_EQ(rt::open_unit(22, "cell.str", opt), 0);
  write_bin_crystal_cell(a, 22);
  ASSERT_EQ(rt::close_unit(22), 0);
  // Stream access adds no length markers, so the file is the bare 297 bytes against 305 for a
  // framed record.
  EXPECT_EQ(klvr_test::read_file("cell.str").size(), 297u);
  opt.status = rt::OpenStatus::old_;
  ASSERT_EQ(rt::open_unit(22, "cell.str", opt), 0);
  bool ok = false;
  read_bin_crystal_cell(c, 22, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(encode_cell_record(c), encode_cell_record(a));
}

namespace {

// Writes the report to a fresh file and returns its lines. The unit is closed before reading, so
// the text is complete. EXPECT is used because ASSERT needs a function that returns void.
std::vector<std::string> report_of(const Cell_Type& c) {
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  EXPECT_EQ(rt::open_unit(23, "report.txt", opt), 0);
  write_crystal_cell(c, 23);
  rt::close_unit(23);
  return klvr_test::read_lines("report.txt");
}

}  // namespace

TEST_F(CrystalMetricsFiles, ReportLayoutOfCubicCell) {
  const std::vector<std::string> expect = {
      "",
      "        Metric information:",
      "        -------------------",
      "",
      " => Direct cell parameters:",
      "",
      "         a =       5.0000      b =       5.0000      c =       5.0000",
      "     alpha =       90.000   beta =       90.000  gamma =       90.000",
      "                        Direct Cell Volume =     125.0000",
      "",
      " => Reciprocal cell parameters:",
      "",
      "         a*=     0.200000      b*=     0.200000      c*=     0.200000",
      "     alpha*=       90.000   beta*=       90.000  gamma*=       90.000",
      "                    Reciprocal Cell Volume =   0.00800000",
      "",
      " => Direct and Reciprocal Metric Tensors:",
      "",
      "                   GD                                       GR",
      "     25.0000      0.0000      0.0000          0.040000    0.000000    0.000000",
      "      0.0000     25.0000      0.0000          0.000000    0.040000    0.000000",
      "      0.0000      0.0000     25.0000          0.000000    0.000000    0.040000",
      "",
      " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ",
      "",
      "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix",
      "              Cr_Orth_cel                               Orth_Cr_cel  ",
      // The inverse is built from cofactors, so its zeros carry signs.
      "      5.0000      0.0000      0.0000          0.200000   -0.000000   -0.000000",
      "      0.0000      5.0000      0.0000         -0.000000    0.200000   -0.000000",
      "      0.0000      0.0000      5.0000          0.000000   -0.000000    0.200000",
      "",
      "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix",
      "                BL_M                                      BL_Minv  ",
      "    0.200000    0.000000    0.000000            5.0000     -0.0000     -0.0000",
      "    0.000000    0.200000   -0.000000           -0.0000      5.0000      0.0000",
      "    0.000000    0.000000    0.200000            0.0000     -0.0000      5.0000",
  };
  const std::vector<std::string> got = report_of(make_cell(5, 5, 5, 90, 90, 90, "a"));
  // ASSERT, since the loop indexes both lists by the expected length.
  ASSERT_EQ(got.size(), expect.size());
  for (std::size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(got[i], expect[i]) << "line " << i + 1;

  const std::vector<std::string> c = report_of(make_cell(5, 5, 5, 90, 90, 90));
  ASSERT_EQ(c.size(), expect.size());
  // Only the frame sentence is compared here; the report has the same number of lines in both
  // frames, so its index stays 23.
  EXPECT_EQ(c[23], " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   ");
}

// The computed values of a cell of the longest edge the listing holds keep
// their columns by their exponent (they were stars); the edges are as given.
TEST_F(CrystalMetricsFiles, ReportComputedValuesTooWideByTheirExponent) {
  const std::vector<std::string> got = report_of(make_cell(9999999.0f, 5, 5, 90, 90, 90, "a"));
  ASSERT_GE(got.size(), 28u);
  // 9999999.0000 takes 12 characters and just fills the field, so this is the longest edge printed
  // with its four decimals.
  EXPECT_EQ(got[6], "         a = 9999999.0000      b =       5.0000      c =       5.0000");
  // 9999999 * 25 = 249999975, which with four decimals needs 14 characters; the exponent form
  // 2.5000E+08 fits.
  EXPECT_EQ(got[8], "                        Direct Cell Volume =   2.5000E+08");
  EXPECT_EQ(got[12], "         a*=     0.000000      b*=     0.200000      c*=     0.200000");
  // The first element of GD is the squared edge, about 1e14. Its reciprocal counterpart is about
  // 1e-14 and prints as zero.
  EXPECT_EQ(got[19], "  1.0000E+14      0.0000      0.0000          0.000000    0.000000    0.000000");
  EXPECT_EQ(got[27], "9999999.0000      0.0000      0.0000          0.000000   -0.000000   -0.000000");
}

TEST_F(CrystalMetricsFiles, ReportFieldsOverflowToAsterisks) {
  const std::vector<std::string> got = report_of(make_cell(123456789.0f, 5, 5, 90, 90, 90));
  ASSERT_GE(got.size(), 7u);
  // 123456789.0000 needs 14 characters in a field of 12. A given edge is not moved to exponent
  // form like the computed values; its field is filled with asterisks.
  EXPECT_EQ(got[6], "         a = ************      b =       5.0000      c =       5.0000");
}
