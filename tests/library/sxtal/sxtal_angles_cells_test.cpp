// B matrices, cells read back from UB and d-spacings against cctbx and
// gemmi; the UB built from two observed reflections against numpy.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/math/math_3d.h"
#include "library/sxtal/sxtal_angles.h"
#include "library/symmetry/crystal_metrics.h"
#include "tests/library/sxtal/sxtal_test_support.h"
#include "tests/support/oracle.h"

namespace sx = klvr_sxtal_angles;
namespace cm = klvr_crystal_metrics;
using sxtal_test::cast;
using sxtal_test::Random;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;

namespace {

// Both tests pass the same single-precision inputs to the library and to an embedded Python
// script, then compare within tolerances. For each cell the script prints one flat list that the
// first test reads by position, so the print order and the offsets used there have to change
// together. The second test collects its samples in one stream and gets back three worst
// residuals, since it checks UB by the properties it must have and not against a reference matrix.
struct CellCase {
  const char* name;
  // a, b, c, then alpha, beta, gamma in degrees, the order gemmi and cctbx take them in.
  float p[6];
};
const CellCase kCells[] = {{"triclinic", {5.1f, 6.2f, 7.3f, 81.0f, 97.0f, 104.0f}},
                           {"monoclinic", {5.12f, 7.43f, 6.05f, 90.0f, 103.5f, 90.0f}},
                           {"hexagonal", {4.9f, 4.9f, 5.4f, 90.0f, 90.0f, 120.0f}}};
// Whole numbers held as floats: the oracle's arguments are cut to int, so a fractional index would
// be compared with a different reflection. (0, 0, 0) has no d-spacing and must stay out.
const float kHkl[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -2, 3}, {-2, 3, 1}, {4, 0, -1}, {3, 3, 3}};

cm::Cell_Type make_cell(const float* p) { return sxtal_test::make_cell(p[0], p[1], p[2], p[3], p[4], p[5]); }

// Numbers printed by the oracle for one cell: the reciprocal metric (11, 22,
// 33, 12, 13, 23) of cctbx, gemmi's reciprocal parameters, then for each
// reflection gemmi's and cctbx's d.
std::vector<double> cell_oracle(const float* p) {
  std::ostringstream in;
  // Nine significant digits carry a float through text unchanged, so the oracle starts from the
  // very value the library gets.
  in.precision(9);
  for (int k = 0; k < 6; ++k) in << p[k] << " ";
  const std::string code = R"(
import sys
import gemmi
from cctbx import uctbx
p = [float(x) for x in sys.stdin.read().split()]
hkl = [[int(x) for x in s.split(",")] for s in sys.argv[1:]]
u = uctbx.unit_cell(tuple(p))
g = gemmi.UnitCell(*p)
r = g.reciprocal()
out = list(u.reciprocal_metrical_matrix()) + [r.a, r.b, r.c, r.alpha, r.beta, r.gamma]
for h in hkl:
    out += [g.calculate_d(h), u.d(tuple(h))]
print(" ".join(repr(x) for x in out))
)";
  std::vector<std::string> args;
  for (const auto& h : kHkl)
    args.push_back(std::to_string(int(h[0])) + "," + std::to_string(int(h[1])) + "," + std::to_string(int(h[2])));
  const auto r = klvr_test::run_python_code(code, args, in.str());
  // A failed run is only recorded here; the short vector it leaves is what stops the caller, at
  // its size check.
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  std::vector<double> v;
  for (double x; out >> x;) v.push_back(x);
  return v;
}

}  // namespace

TEST(SxtalAnglesCells, BMatrixCellFromUbAndDSpacingsAgreeWithCctbxAndGemmi) {
  Random rnd(5);
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.name);
    const std::vector<double> o = cell_oracle(c.p);
    // Six metric terms, six reciprocal parameters and two d values per reflection: 12 + 2 * 8 =
    // 28.
    ASSERT_EQ(o.size(), 12u + 2 * std::size(kHkl));
    const cm::Cell_Type cell = make_cell(c.p);
    Mat3f b;
    sx::b_matrix_from_cell(cell, b);
    // The metric below is the same for any rotated B, so these exact zeros are what pin the
    // orientation: a* along x, b* in the xy plane.
    EXPECT_EQ(b(2, 1), 0.0f);
    EXPECT_EQ(b(3, 1), 0.0f);
    EXPECT_EQ(b(3, 2), 0.0f);
    // B^T B is the reciprocal metric.
    auto btb = [&](int i, int j) { return b(1, i) * b(1, j) + b(2, i) * b(2, j) + b(3, i) * b(3, j); };
    const double g[6] = {btb(1, 1), btb(2, 2), btb(3, 3), btb(1, 2), btb(1, 3), btb(2, 3)};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(g[k], o[k], 2e-7) << k;
    // The cell of U B for random rotations U.
    for (int t = 0; t < 20; ++t) {
      // U cancels in (UB)^T UB, so every rotation has to give back the same cell.
      const Mat3f ub = klvr_math_3d::mat3_mul(cast<float>(rnd.rotation()), b);
      std::array<float, 6> direct{}, reciprocal{};
      sx::cell_from_ub(ub, std::nullopt, &direct, &reciprocal);
      for (int k = 0; k < 6; ++k) {
        // The tolerance is 1e-4 up to 10 and grows in proportion above: 104 degrees may differ by
        // 0.00104.
        EXPECT_NEAR(direct[k], c.p[k], 1e-4 * std::max(1.0f, c.p[k] / 10)) << k;
        EXPECT_NEAR(reciprocal[k], o[6 + k], 1e-4) << k;
      }
    }
    for (std::size_t i = 0; i < std::size(kHkl); ++i) {
      float d = 0, theta = 0;
      int32_t err = 0;
      const float cellp[6] = {c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]};
      sx::dspacing_from_cell(0.7f, Vec3f(kHkl[i][0], kHkl[i][1], kHkl[i][2]), rt::View1<const float>(cellp, 6), d,
                             theta, err);
      EXPECT_EQ(err, 0);
      // Reflection i has gemmi's d at 12 + 2i and cctbx's right after it, so i = 1 reads entries
      // 14 and 15.
      EXPECT_NEAR(d, o[12 + 2 * i], 2e-5 * d) << i;
      EXPECT_NEAR(d, o[13 + 2 * i], 2e-5 * d) << i;
      // Bragg's law, theta in degrees; 0.7 repeats the wavelength passed above.
      EXPECT_NEAR(theta, std::asin(0.7 / (2 * o[12 + 2 * i])) * 180 / M_PI, 1e-3) << i;
    }
  }
}

TEST(SxtalAnglesCells, UbFromFramesKeepsH1AlongU1AndH2InThePlane) {
  Random rnd(11);
  std::ostringstream in;
  in.precision(9);
  const cm::Cell_Type cell = make_cell(kCells[0].p);
  for (int t = 0; t < 200; ++t) {
    // Rounding gives indices from -4 to 4, so zero and parallel pairs can turn up and take the
    // error branch.
    const Vec3f h1(std::round(rnd.uniform(-4, 4)), std::round(rnd.uniform(-4, 4)), std::round(rnd.uniform(-4, 4)));
    const Vec3f h2(std::round(rnd.uniform(-4, 4)), std::round(rnd.uniform(-4, 4)), std::round(rnd.uniform(-4, 4)));
    const Vec3f u1 = cast<float>(rnd.direction()), u2 = cast<float>(rnd.direction());
    Mat3f ub;
    // Neither expected result is 5, so a call that leaves err alone fails.
    int32_t err = 5;
    sx::ub_from_frames(cell.BL_M, h1, h2, u1, u2, ub, err);
    // Products of such small integers are exact in float, so the zero test needs no tolerance: (1,
    // 2, 0) and (2, 4, 0) give exactly zero.
    const Vec3f hx = klvr_math_3d::cross_product(h1, h2);
    if (hx(1) == 0 && hx(2) == 0 && hx(3) == 0) {
      EXPECT_EQ(err, -1);
      continue;
    }
    ASSERT_EQ(err, 0);
    // One line per sample, 30 numbers: four vectors, then UB and B row by row, as the script's
    // slices and reshape expect.
    for (const Vec3f& v : {h1, h2, u1, u2})
      for (int i = 1; i <= 3; ++i) in << v(i) << " ";
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) in << ub(i, j) << " ";
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) in << cell.BL_M(i, j) << " ";
    in << "\n";
  }
  // Largest residuals: angle of UB h1 to u1, distance of UB h2 from the
  // plane of u1 and u2 (relative), departure of U = UB B^-1 from a rotation.
  const std::string code = R"(
import sys
import numpy as np
worst = [0.0, 0.0, 0.0]
for line in sys.stdin:
    v = np.array([float(x) for x in line.split()])
    if v.size == 0:
        continue
    h1, h2, u1, u2 = v[0:3], v[3:6], v[6:9], v[9:12]
    ub, b = v[12:21].reshape(3, 3), v[21:30].reshape(3, 3)
    z1, z2 = ub @ h1, ub @ h2
    worst[0] = max(worst[0], np.linalg.norm(np.cross(z1 / np.linalg.norm(z1), u1 / np.linalg.norm(u1))))
    assert z1 @ u1 > 0
    n = np.cross(u1, u2)
    worst[1] = max(worst[1], abs(n @ z2) / (np.linalg.norm(n) * np.linalg.norm(z2)))
    u = ub @ np.linalg.inv(b)
    worst[2] = max(worst[2], np.abs(u.T @ u - np.eye(3)).max(), abs(np.linalg.det(u) - 1))
print(*worst)
)";
  const auto r = klvr_test::run_python_code(code, {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  // Starting at 1 keeps the limits below failing if the script prints nothing.
  double w[3] = {1, 1, 1};
  out >> w[0] >> w[1] >> w[2];
  // The sine of the angle, which is also zero for opposite vectors; the script's assertion on the
  // dot product rules those out.
  EXPECT_LT(w[0], 1e-5) << r.out;
  EXPECT_LT(w[1], 1e-5) << r.out;
  EXPECT_LT(w[2], 1e-5) << r.out;
}
