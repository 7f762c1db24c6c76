// The cell metrics against independent libraries: gemmi's unit cell
// (volume, reciprocal cell, metric tensors, orthogonalisation matrix),
// displacement conversions and U_eq, gemmi's Niggli reduction on random
// cells near and far from reduced, and the twofold axes of cctbx's lattice
// symmetry. The oracle script is tests/library/symmetry/oracles/
// crystal_metrics_oracle.py; a missing oracle fails.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "library/math/math_3d.h"
#include "library/symmetry/crystal_metrics.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace klvr_crystal_metrics;
namespace m3 = klvr_math_3d;

namespace {

// Compares cell metrics, displacement tensors, reduced cells and twofold axis counts with values
// computed by a Python script. A test writes one request line per case, sends the batch through
// ask, and pairs the answers with its cases by position, which is why the row count is asserted
// before the rows are used. Floats go out with enough digits for the script to start from the same
// numbers as the library. Tolerances mostly scale with the compared quantities, since the
// library's results are in single precision.
constexpr const char* kOracle = "tests/library/symmetry/oracles/crystal_metrics_oracle.py";

std::vector<std::vector<double>> ask(const std::string& requests) {
  const klvr_test::ProcessResult r = klvr_test::run_python(kOracle, {}, requests);
  // A fatal assertion cannot be used in a function that returns a value, so a failed run still
  // returns the rows it gave; the callers' size checks then stop the test.
  EXPECT_EQ(r.status, 0) << "the gemmi/cctbx oracle failed: " << r.err;
  std::vector<std::vector<double>> rows;
  for (const std::string& line : klvr_test::split_lines(r.out)) {
    std::istringstream in(line);
    std::vector<double> v;
    double x;
    while (in >> x) v.push_back(x);
    // Reading stops at the first word that is not a number, so a line starting with text gives no
    // row. Later rows would then move up by one, which the size check in the caller catches.
    if (!v.empty()) rows.push_back(v);
  }
  return rows;
}

// Nine significant digits are enough to get any float back exactly.
std::string num(float x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(x));
  return buf;
}

std::string params_text(const float* p) {
  std::string s;
  // Each number brings its own leading space, so a command word can stand directly in front:
  // "metrics" gives "metrics 5 5 5 90 90 90".
  for (int i = 0; i < 6; ++i) s += " " + num(p[i]);
  return s;
}

// Single-precision agreement: a few units in the last place of the scale of
// the quantity.
constexpr double kUlps = 16 * double(FLT_EPSILON);

// Cells of every crystal system.
const float kCells[][6] = {
    {5, 5, 5, 90, 90, 90},
    {4, 4, 7, 90, 90, 90},
    {4, 5, 6, 90, 90, 90},
    {5, 5, 8, 90, 90, 120},
    {6, 6, 6, 80, 80, 80},
    {5, 6, 7, 90, 100, 90},
    {5, 6, 7, 90, 90, 110},
    {5.1f, 6.2f, 7.3f, 81, 97, 103},
    {3, 4, 5, 100, 110, 120},
    {8, 9, 10, 70, 75, 65},
    {2.7f, 15.3f, 9.4f, 91.5f, 118.2f, 87.3f},
};

}  // namespace

TEST(CrystalMetricsOracle, MetricsAgreeWithGemmi) {
  std::string req;
  for (const auto& p : kCells) req += "metrics" + params_text(p) + "\n";
  const auto ref = ask(req);
  ASSERT_EQ(ref.size(), std::size(kCells));
  for (std::size_t n = 0; n < ref.size(); ++n) {
    const float* p = kCells[n];
    const std::vector<double>& r = ref[n];
    // Columns: 0 volume, 1-3 reciprocal lengths, 4-6 reciprocal angles, 7-12 direct metric, 13-18
    // reciprocal metric, 19-27 orthogonalisation matrix by rows.
    ASSERT_EQ(r.size(), 28u);
    const std::string where = "cell" + params_text(p);
    Cell_Type a, c;
    set_crystal_cell(Vec3f(p[0], p[1], p[2]), Vec3f(p[3], p[4], p[5]), a, "A");
    ASSERT_FALSE(crys_error) << where;
    // The orthogonalisation matrix depends on the choice of Cartesian frame, so only a is compared
    // with the reference element by element; c joins the checks that hold in any frame.
    set_crystal_cell(Vec3f(p[0], p[1], p[2]), Vec3f(p[3], p[4], p[5]), c);
    EXPECT_NEAR(a.volume, r[0], kUlps * r[0]) << where;
    EXPECT_NEAR(a.rvolume, 1 / r[0], kUlps / r[0]) << where;
    const double rscale = std::max({r[1], r[2], r[3]});
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(a.rlengths(i), r[i], kUlps * rscale) << where << " a*" << i;
      // An angle from acos near 90 degrees: 1 ulp of the cosine is 7e-6 degrees.
      EXPECT_NEAR(a.rangles(i), r[3 + i], 2e-4) << where << " angle*" << i;
    }
    const int pair[6][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {1, 3}, {2, 3}};
    // The largest diagonal element sets the tolerance for the whole tensor, because an
    // off-diagonal element can be zero and would allow no rounding at all. For the 5 5 5 cell it
    // is 16 * 1.19e-7 * 25, about 4.8e-5.
    const double gscale = std::max({r[7], r[8], r[9]}), grscale = std::max({r[13], r[14], r[15]});
    for (int k = 0; k < 6; ++k) {
      const int i = pair[k][0], j = pair[k][1];
      EXPECT_NEAR(a.GD(i, j), r[7 + k], kUlps * gscale) << where << " GD" << i << j;
      EXPECT_NEAR(a.GD(j, i), r[7 + k], kUlps * gscale) << where << " GD" << j << i;
      EXPECT_NEAR(a.GR(i, j), r[13 + k], kUlps * grscale) << where << " GR" << i << j;
      EXPECT_NEAR(a.GR(j, i), r[13 + k], kUlps * grscale) << where << " GR" << j << i;
    }
    const double lscale = std::max({p[0], p[1], p[2]});
    // Element (2, 3) is read from column 19 + 3 + 2 = 24.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        EXPECT_NEAR(a.Cr_Orth_cel(i, j), r[19 + (i - 1) * 3 + (j - 1)], kUlps * lscale) << where << " orth" << i << j;
    // Both frames: M^T M is the metric, and the inverse and the
    // Busing-Levy matrices are consistent with it.
    for (const Cell_Type* x : {&a, &c}) {
      // A rotation of the Cartesian frame cancels in M^T M, so the same metric is expected from
      // both cells.
      const Mat3f mtm = m3::mat3_mul(m3::mat3_transpose(x->Cr_Orth_cel), x->Cr_Orth_cel);
      const Mat3f bb = m3::mat3_mul(m3::mat3_transpose(x->BL_M), x->BL_M);
      const Mat3f id = m3::mat3_mul(x->BL_M, x->BL_Minv);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          EXPECT_NEAR(mtm(i, j), x->GD(i, j), kUlps * gscale) << where << " frame " << x->frame_code[0];
          EXPECT_NEAR(bb(i, j), x->GR(i, j), kUlps * grscale) << where << " frame " << x->frame_code[0];
          EXPECT_NEAR(id(i, j), i == j ? 1.0 : 0.0, kUlps * 4) << where;
        }
    }
  }
}

TEST(CrystalMetricsOracle, DisplacementConversionsAgreeWithGemmi) {
  // No component is zero: the tolerances below are relative to each component, and a zero would
  // demand exact equality.
  const Tensor6 us[] = {{0.01f, 0.02f, 0.03f, 0.001f, 0.002f, 0.003f},
                        {0.025f, 0.012f, 0.018f, -0.004f, 0.006f, -0.002f}};
  std::string req;
  for (const auto& p : kCells)
    for (const Tensor6& u : us) {
      req += "adp" + params_text(p);
      for (float x : u) req += " " + num(x);
      req += "\n";
    }
  const auto ref = ask(req);
  ASSERT_EQ(ref.size(), std::size(kCells) * std::size(us));
  // Counts through the rows in the nesting order used to write the requests; the second tensor of
  // the third cell is row 2 * 2 + 1 = 5. Both loops must keep the same order.
  std::size_t n = 0;
  for (const auto& p : kCells)
    for (const Tensor6& u : us) {
      const std::vector<double>& r = ref[n++];
      ASSERT_EQ(r.size(), 13u);
      const std::string where = "cell" + params_text(p);
      Cell_Type c;
      set_crystal_cell(Vec3f(p[0], p[1], p[2]), Vec3f(p[3], p[4], p[5]), c);
      // The betas are reached by two routes, directly from U and through B, and both must meet the
      // same reference columns.
      const Tensor6 b = convert_u_b(u), beta = convert_u_betas(u, c), beta2 = convert_b_betas(b, c);
      for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(b[k], r[k], kUlps * std::fabs(r[k])) << where << " B" << k;
        EXPECT_NEAR(beta[k], r[6 + k], kUlps * std::fabs(r[6 + k])) << where << " beta" << k;
        EXPECT_NEAR(beta2[k], r[6 + k], kUlps * std::fabs(r[6 + k])) << where << " beta from B" << k;
      }
      EXPECT_NEAR(u_equiv(c, u), r[12], kUlps * std::fabs(r[12])) << where << " U_eq";
    }
}

TEST(CrystalMetricsOracle, NiggliCellsAgreeWithGemmi) {
  const auto cells = ask("random_cells 20261226 3000\n");
  ASSERT_EQ(cells.size(), 3000u);
  std::string req;
  std::vector<std::array<float, 6>> inputs;
  for (const auto& c : cells) {
    std::array<float, 6> p;
    // The cells are cut to single precision before they are sent back, so that both reductions
    // start from identical numbers.
    for (int i = 0; i < 6; ++i) p[i] = float(c[i]);
    inputs.push_back(p);
    req += "niggli" + params_text(p.data()) + "\n";
  }
  const auto ref = ask(req);
  ASSERT_EQ(ref.size(), inputs.size());
  int bad = 0;
  // Gives up after ten bad cells, so that a general failure does not print thousands of messages.
  for (std::size_t n = 0; n < inputs.size() && bad < 10; ++n) {
    // A copy, because the reduction overwrites p with its result; the tolerances below still need
    // the input lengths.
    std::array<float, 6> p = inputs[n];
    const std::string where = "cell" + params_text(p.data());
    Cell_Type start, reduced;
    set_crystal_cell(Vec3f(p[0], p[1], p[2]), Vec3f(p[3], p[4], p[5]), start);
    Mat3f t;
    niggli_cell_abc(rt::View1<float>(p.data(), 6), std::nullopt, &reduced, t);
    if (crys_error) {
      ADD_FAILURE() << where << ": " << crys_error_message;
      ++bad;
      continue;
    }
    // Far cells carry the rounding of their single-precision metric,
    // amplified by the ratio of the input to the reduced lengths.
    const double far =
        std::max({inputs[n][0], inputs[n][1], inputs[n][2]}) / std::min({ref[n][0], ref[n][1], ref[n][2]});
    // The ratio enters squared because the metric holds squared lengths. With an input length of
    // 20, a shortest reduced length of 4 and a longest of 8, far is 5 and ltol is 2e-5 * 25 * 8 =
    // 4e-3.
    const double ltol = 2e-5 * far * far * std::max({ref[n][0], ref[n][1], ref[n][2]});
    const double atol = 2e-3 * far * far;
    bool same = true;
    for (int i = 0; i < 3; ++i) same = same && std::fabs(p[i] - ref[n][i]) < ltol;
    for (int i = 3; i < 6; ++i) same = same && std::fabs(p[i] - ref[n][i]) < atol;
    if (!same) {
      std::string got;
      for (float x : p) got += " " + num(x);
      ADD_FAILURE() << where << "\n reduced" << got << "\n gemmi  " << ref[n][0] << " " << ref[n][1] << " " << ref[n][2]
                    << " " << ref[n][3] << " " << ref[n][4] << " " << ref[n][5];
      ++bad;
    }
    // The transformation is unimodular and takes the input to the reduced cell.
    Mat3i ti;
    for (int q = 0; q < 9; ++q) {
      // The elements must be whole numbers exactly: 0.9999 rounds to 1 and fails the comparison.
      ti.m[q] = int32_t(std::lround(t.m[q]));
      EXPECT_EQ(float(ti.m[q]), t.m[q]) << where;
    }
    EXPECT_EQ(m3::determ_a_i(ti), 1) << where;
    double g[3][3];
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double s = 0;
        // The new metric is T G T^T, with the rows of t as the new basis vectors. A row (1, 1, 0)
        // gives GD(1, 1) + 2 GD(1, 2) + GD(2, 2), the square of |a + b|.
        for (int k = 1; k <= 3; ++k)
          for (int l = 1; l <= 3; ++l) s += double(t(i, k)) * start.GD(k, l) * double(t(j, l));
        g[i - 1][j - 1] = s;
      }
    // Only the lengths are compared here; the fixed term keeps a floor under the tolerance for
    // cells that are already nearly reduced.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::sqrt(g[i][i]), reduced.lengths(i + 1), ltol + 1e-3) << where;
  }
  EXPECT_EQ(bad, 0);
}

TEST(CrystalMetricsOracle, TwofoldAxesAgreeWithLatticeSymmetry) {
  const float cells[][6] = {
      {4, 4, 4, 90, 90, 90},                                                           // cubic P
      {2.828427f, 2.828427f, 2.828427f, 60, 60, 60},                                   // cubic F, primitive cell
      {3.4641016f, 3.4641016f, 3.4641016f, 109.4712206f, 109.4712206f, 109.4712206f},  // cubic I
      {5, 5, 8, 90, 90, 120},                                                          // hexagonal
      {4, 4, 7, 90, 90, 90},                                                           // tetragonal P
      {4, 4, 4.5f, 90, 90, 120},                                                       // hexagonal, c near a
      {4, 5, 6, 90, 90, 90},                                                           // orthorhombic P
      {6, 6, 6, 80, 80, 80},                                                           // rhombohedral
      {5, 6, 7, 90, 100, 90},                                                          // monoclinic
      {5, 6, 7, 90, 90, 110},                                                          // monoclinic, unique c
      {5.1f, 6.2f, 7.3f, 81, 97, 103},                                                 // triclinic
      {3, 4, 5, 100, 110, 120},                                                        // triclinic
      {5, 5, 7, 90, 90, 100},                                                          // monoclinic C (a = b)
      {4.1f, 4.1f, 4.1f, 90, 90, 90.5f},                                               // pseudo-cubic within 3 degrees
  };
  std::string req;
  // The trailing 3 is the angular tolerance and must equal the 3.0f given to get_twofold_axes
  // below, or borderline cells such as the pseudo-cubic one could be counted differently.
  for (const auto& p : cells) req += "twofold" + params_text(p) + " 3\n";
  const auto ref = ask(req);
  ASSERT_EQ(ref.size(), std::size(cells));
  for (std::size_t n = 0; n < ref.size(); ++n) {
    const float* p = cells[n];
    Cell_Type c;
    set_crystal_cell(Vec3f(p[0], p[1], p[2]), Vec3f(p[3], p[4], p[5]), c);
    Twofold_Set_Type t;
    get_twofold_axes(c, 3.0f, t);
    // The number of axes is compared, not their directions.
    EXPECT_EQ(t.n_axes, int(ref[n][0])) << "cell" << params_text(p);
  }
}
