// Niggli reduction: the rules on small cases, the front ends and their
// errors, the transformation to the reduced cell (the first small matrix of
// the enumeration order, checked against a full enumeration written here),
// and cells far from reduced.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>

#include "library/math/math_3d.h"
#include "library/symmetry/crystal_metrics.h"

using namespace klvr_crystal_metrics;
namespace m3 = klvr_math_3d;

namespace {

Cell_Type make_cell(float a, float b, float c, float al, float be, float ga) {
  Cell_Type cell;
  set_crystal_cell(Vec3f(a, b, c), Vec3f(al, be, ga), cell);
  return cell;
}

float mismatch(const Cell_Type& x, const Cell_Type& y) {
  const float dl = std::fabs(x.lengths(1) - y.lengths(1)) + std::fabs(x.lengths(2) - y.lengths(2)) +
                   std::fabs(x.lengths(3) - y.lengths(3));
  const float da = std::fabs(x.angles(1) - y.angles(1)) + std::fabs(x.angles(2) - y.angles(2)) +
                   std::fabs(x.angles(3) - y.angles(3));
  return dl + da;
}

// Every matrix with elements -2..2 and determinant +1, M11 slowest and M33
// fastest; the first that takes `from` to `to` within 0.3 and gives its
// lengths and angles to rounding (a matrix that only comes within 0.3, by a
// different lattice vector of nearly the same length, is no transformation
// to the reduced cell).
bool first_small_matrix(const Cell_Type& from, const Cell_Type& to, Mat3f& found) {
  int e[9];  // M11, M21, M31, M12, M22, M32, M13, M23, M33
  for (int key = 0; key < 1953125; ++key) {
    int k = key;
    for (int p = 8; p >= 0; --p) {
      e[p] = k % 5 - 2;
      k /= 5;
    }
    Mat3i mi;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) mi(i, j) = e[(j - 1) * 3 + (i - 1)];
    if (m3::determ_a_i(mi) != 1) continue;
    Mat3f m;
    for (int q = 0; q < 9; ++q) m.m[q] = float(mi.m[q]);
    Cell_Type t;
    change_setting_cell(from, m, t);
    bool same = true;
    for (int i = 1; i <= 3; ++i)
      same = same && std::fabs(t.lengths(i) - to.lengths(i)) < 1e-4f * to.lengths(i) &&
             std::fabs(t.angles(i) - to.angles(i)) < 1e-3f;
    if (mismatch(t, to) < 0.3f && same) {
      found = m;
      return true;
    }
  }
  return false;
}

// Parameters (double) of the cell the integer matrix t makes of `from`.
std::array<double, 6> transformed(const Cell_Type& from, const Mat3f& t) {
  double g[3][3];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double s = 0;
      for (int k = 1; k <= 3; ++k)
        for (int l = 1; l <= 3; ++l) s += double(t(i, k)) * from.GD(k, l) * double(t(j, l));
      g[i - 1][j - 1] = s;
    }
  const double a = std::sqrt(g[0][0]), b = std::sqrt(g[1][1]), c = std::sqrt(g[2][2]);
  const double r = 180 / M_PI;
  return {
      a, b, c, std::acos(g[1][2] / (b * c)) * r, std::acos(g[0][2] / (a * c)) * r, std::acos(g[0][1] / (a * b)) * r};
}

struct Result {
  Cell_Type cell;
  Mat3f trans;
  std::array<float, 5> point{};
};

Result reduce(const Cell_Type& in) {
  Result r;
  Cell_Type c = in;
  niggli_cell_type(c, rt::View1<float>(r.point.data(), 5), &r.cell, r.trans);
  return r;
}

}  // namespace

TEST(CrystalMetricsNiggli, CubicIsAlreadyReduced) {
  const Result r = reduce(make_cell(4, 4, 4, 90, 90, 90));
  EXPECT_FALSE(crys_error);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(r.cell.lengths(i), 4.0f, 1e-6f);
    EXPECT_NEAR(r.cell.angles(i), 90.0f, 1e-4f);
  }
  const float point[5] = {1, 1, 0, 0, 0};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(r.point[k], point[k], 1e-6f);
  EXPECT_EQ(r.trans, Mat3f::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1));
  EXPECT_EQ(r.cell.frame_code[0], 'C');
}

TEST(CrystalMetricsNiggli, SwapOfLengths) {
  float a = 3, b = 5, c = 4, al = 90, be = 90, ga = 90;
  Mat3f t;
  niggli_cell_params(a, b, c, al, be, ga, std::nullopt, nullptr, t);
  EXPECT_FALSE(crys_error);
  EXPECT_FLOAT_EQ(a, 3.0f);
  EXPECT_FLOAT_EQ(b, 4.0f);
  EXPECT_FLOAT_EQ(c, 5.0f);
  EXPECT_EQ(t, Mat3f::rows(-1, 0, 0, 0, 0, -1, 0, -1, 0));
  // With a cell argument the six values stay as given.
  float a2 = 3, b2 = 5, c2 = 4, al2 = 90, be2 = 90, ga2 = 90;
  Cell_Type cell;
  niggli_cell_params(a2, b2, c2, al2, be2, ga2, std::nullopt, &cell);
  EXPECT_EQ(b2, 5.0f);
  EXPECT_FLOAT_EQ(cell.lengths(2), 4.0f);
}

TEST(CrystalMetricsNiggli, RhombohedralSixtyKeepsPositiveSigns) {
  float p[6] = {4, 4, 4, 60, 60, 60};
  float point[5];
  niggli_cell_abc(rt::View1<float>(p, 6), rt::View1<float>(point, 5));
  EXPECT_FALSE(crys_error);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], 4.0f, 1e-5f);
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(p[i], 60.0f, 1e-3f);
  for (int k = 2; k < 5; ++k) EXPECT_GT(point[k], 0.0f);
}

TEST(CrystalMetricsNiggli, FrontEndErrors) {
  float a = 5, b = 6, c = 7, al = 60, be = 60, ga = 120;
  niggli_cell_params(a, b, c, al, be, ga);
  EXPECT_TRUE(crys_error);
  EXPECT_EQ(rt::trim(crys_error_message), " The provided angles cannot set a unit cell!");
  EXPECT_EQ(ga, 120.0f);

  init_err_crys();
  Cell_Type cell = make_cell(1, 1, 1, 90, 90, 90);
  const Vec3f va(1, 0, 0), vb(0.3f, 2, 0);
  niggli_cell_vect(va, vb, m3::vec3_add(va, vb), std::nullopt, &cell);
  EXPECT_TRUE(crys_error);
  EXPECT_EQ(rt::trim(crys_error_message), " The three input vectors are nor linearly independent!");
  EXPECT_EQ(cell.lengths(1), 1.0f);

  // A matrix that is no metric of a lattice is refused, the values kept.
  float nm[6] = {-4, 0, 9, 0, 16, 0};
  niggli_cell_nigglimat(rt::View2<float>(nm, 2, 3));
  EXPECT_TRUE(crys_error);
  EXPECT_EQ(rt::trim(crys_error_message), " The Niggli matrix does not describe a unit cell!");
  EXPECT_EQ(nm[0], -4.0f);
  float p[6] = {5, 6, NAN, 90, 90, 90};
  niggli_cell_abc(rt::View1<float>(p, 6));
  EXPECT_TRUE(crys_error);
  EXPECT_EQ(p[0], 5.0f);
}

TEST(CrystalMetricsNiggli, TypeFrontEndReplacesOrKeepsInput) {
  Cell_Type c = make_cell(3, 5, 4, 90, 90, 90);
  Cell_Type out;
  niggli_cell_type(c, std::nullopt, &out);
  EXPECT_FLOAT_EQ(c.lengths(2), 5.0f);
  EXPECT_FLOAT_EQ(out.lengths(2), 4.0f);
  niggli_cell_type(c);
  EXPECT_FLOAT_EQ(c.lengths(2), 4.0f);
}

TEST(CrystalMetricsNiggli, MatrixIsTheFirstOfTheFullEnumeration) {
  // Reduced cells, cells one or two small steps away, and symmetric cells
  // with many matching matrices.
  const float cells[][6] = {
      {4, 4, 4, 90, 90, 90},       {3, 5, 4, 90, 90, 90},           {5, 5, 8, 90, 90, 120},
      {4, 4, 4, 60, 60, 60},       {5.1f, 6.2f, 7.3f, 81, 97, 103}, {6, 6, 6, 109.4712206f, 109.4712206f, 109.4712206f},
      {3, 4, 5, 100, 110, 120},    {3, 3.2f, 9, 93, 95, 118},       {7, 3, 5, 70, 80, 75},
      {2.5f, 6, 6.4f, 99, 91, 94},
  };
  for (const auto& p : cells) {
    const Cell_Type in = make_cell(p[0], p[1], p[2], p[3], p[4], p[5]);
    const Result r = reduce(in);
    EXPECT_FALSE(crys_error) << crys_error_message;
    Mat3f ref;
    ASSERT_TRUE(first_small_matrix(in, r.cell, ref)) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_EQ(r.trans, ref) << p[0] << " " << p[1] << " " << p[2] << " " << p[3] << " " << p[4] << " " << p[5];
  }
}

TEST(CrystalMetricsNiggli, MatrixIsTheFirstOfTheFullEnumerationOnRandomCells) {
  // Random cells taken to another basis by a random matrix with elements
  // -1..1 and determinant +1.
  std::mt19937 gen(9);
  std::uniform_real_distribution<float> len(2.5f, 9.0f), ang(70.0f, 115.0f);
  std::uniform_int_distribution<int> el(-1, 1);
  int done = 0;
  while (done < 24) {
    Cell_Type base = make_cell(len(gen), len(gen), len(gen), ang(gen), ang(gen), ang(gen));
    if (crys_error || base.volume < 0.5f * base.lengths(1) * base.lengths(2) * base.lengths(3)) continue;
    Mat3i mi;
    for (int32_t& x : mi.m) x = el(gen);
    if (m3::determ_a_i(mi) != 1) continue;
    Mat3f m;
    for (int q = 0; q < 9; ++q) m.m[q] = float(mi.m[q]);
    Cell_Type in;
    change_setting_cell(base, m, in);
    const Result r = reduce(in);
    ASSERT_FALSE(crys_error) << crys_error_message;
    Mat3f ref;
    if (first_small_matrix(in, r.cell, ref)) {
      EXPECT_EQ(r.trans, ref) << "cell " << in.lengths(1) << " " << in.lengths(2) << " " << in.lengths(3) << " "
                              << in.angles(1) << " " << in.angles(2) << " " << in.angles(3);
    } else {
      const auto t = transformed(in, r.trans);
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(t[i - 1], r.cell.lengths(i), 1e-4);
    }
    ++done;
  }
}

TEST(CrystalMetricsNiggli, NearlyEqualLatticeRowsAreNotConfused) {
  // a and b differ by 1.4e-4 A: several small matrices come within 0.3 of
  // the reduced cell, the first of them through a lattice vector 0.014 A
  // longer than c. The transformation returned reproduces the cell itself.
  const Cell_Type in = make_cell(6.09365463f, 6.0935111f, 10.8578815f, 67.2761307f, 67.4097977f, 68.6563568f);
  const Result r = reduce(in);
  EXPECT_FALSE(crys_error) << crys_error_message;
  const auto t = transformed(in, r.trans);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(t[i - 1], r.cell.lengths(i), 1e-4) << i;
    EXPECT_NEAR(t[i + 2], r.cell.angles(i), 1e-3) << i;
  }
  Mat3f ref;
  ASSERT_TRUE(first_small_matrix(in, r.cell, ref));
  EXPECT_EQ(r.trans, ref);
}

TEST(CrystalMetricsNiggli, SettingBeyondTheSmallMatrices) {
  // c' = c + 3a + b needs an element 3: the change of basis of the
  // reduction itself is returned, and it reproduces the reduced cell.
  const Cell_Type red = make_cell(3.1f, 4.2f, 5.3f, 84, 87, 81);
  Cell_Type far;
  change_setting_cell(red, Mat3f::rows(1, 0, 0, 0, 1, 0, 3, 1, 1), far);
  const Result r = reduce(far);
  EXPECT_FALSE(crys_error) << crys_error_message;
  EXPECT_NEAR(mismatch(r.cell, red), 0.0f, 1e-3f);
  Mat3f ref;
  EXPECT_FALSE(first_small_matrix(far, r.cell, ref));
  Mat3i ti;
  for (int q = 0; q < 9; ++q) ti.m[q] = int32_t(std::lround(r.trans.m[q]));
  EXPECT_EQ(m3::determ_a_i(ti), 1);
  const auto t = transformed(far, r.trans);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(t[i - 1], r.cell.lengths(i), 1e-4);
    EXPECT_NEAR(t[i + 2], r.cell.angles(i), 1e-3);
  }
}

TEST(CrystalMetricsNiggli, FarFromReducedBasisVectors) {
  // c = 250 a + 130 b + c0: the reduction rules alone need far more than
  // 100 passes. The input metric holds c.c = 82950.69 in single precision
  // (rounding 4e-3), which bounds how well the reduced cell can come out.
  const Vec3f a(1, 0, 0), b(0, 1.1f, 0), c(250, 143, 1.3f);
  Cell_Type cell;
  Mat3f t;
  float point[5];
  niggli_cell_vect(a, b, c, rt::View1<float>(point, 5), &cell, t);
  EXPECT_FALSE(crys_error) << crys_error_message;
  EXPECT_NEAR(cell.lengths(1), 1.0f, 1e-4f);
  EXPECT_NEAR(cell.lengths(2), 1.1f, 1e-4f);
  EXPECT_NEAR(cell.lengths(3), 1.3f, 3e-3f);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(cell.angles(i), 90.0f, 0.05f);
  // The transformation takes the input basis to the reduced one.
  const Cell_Type in = [&] {
    Cell_Type x;
    const float la = m3::vec3_norm(a), lb = m3::vec3_norm(b), lc = m3::vec3_norm(c);
    auto ang = [](const Vec3f& u, const Vec3f& v, float lu, float lv) {
      return float(std::acos(double(m3::vec3_dot(u, v)) / (double(lu) * lv)) * 180 / M_PI);
    };
    set_crystal_cell(Vec3f(la, lb, lc), Vec3f(ang(b, c, lb, lc), ang(a, c, la, lc), ang(a, b, la, lb)), x);
    return x;
  }();
  const auto p = transformed(in, t);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(p[i - 1], cell.lengths(i), 6e-3) << i;
  EXPECT_NEAR(std::fabs(t(3, 1)), 250.0f, 0.5f);

  // The same through the matrix engine.
  float nm[6] = {1.0f, 157.3f, 1.21f, 250.0f, 62500.0f + 143.0f * 143.0f + 1.69f, 0.0f};
  niggli_cell_nigglimat(rt::View2<float>(nm, 2, 3));
  EXPECT_FALSE(crys_error);
  EXPECT_NEAR(nm[0], 1.0f, 1e-3f);
  EXPECT_NEAR(nm[2], 1.21f, 1e-3f);
  EXPECT_NEAR(nm[4], 1.69f, 8e-3f);
}
