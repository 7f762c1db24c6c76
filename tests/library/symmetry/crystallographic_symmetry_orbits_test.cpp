// Orbits, stabilizers and suborbits of a position, and the multiplication
// table and inverse operators of a group.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/library/symmetry/symmetry_test_support.h"

namespace {

using klvr_symmetry_test::group;

namespace cs = klvr_crystallographic_symmetry;
using cs::Vec3f;

struct Orbit {
  int32_t n = 0;
  std::vector<Vec3f> points = std::vector<Vec3f>(cs::max_operators);
  std::vector<int32_t> ops = std::vector<int32_t>(cs::max_operators);
};

Orbit orbit(const Vec3f& x, const cs::Spg_Type& g, bool lattice = false, bool box = false) {
  Orbit o;
  cs::get_orbit(x, g, o.n, rt::View1<Vec3f>(o.points.data(), cs::max_operators),
                rt::View1<int32_t>(o.ops.data(), cs::max_operators), lattice, box);
  return o;
}

struct Stabilizer {
  int32_t order = 0;
  std::vector<int32_t> ops = std::vector<int32_t>(cs::max_operators);
  std::vector<Vec3f> lat = std::vector<Vec3f>(cs::max_operators);
};

Stabilizer stabilizer(const Vec3f& x, const cs::Spg_Type& g) {
  Stabilizer s;
  cs::get_stabilizer(x, g, s.order, rt::View1<int32_t>(s.ops.data(), cs::max_operators),
                     rt::View1<Vec3f>(s.lat.data(), cs::max_operators));
  return s;
}

TEST(CrystallographicSymmetryOrbits, OrbitsInPMinus1) {
  const cs::Spg_Type g = group("-P 1");
  Orbit o = orbit(Vec3f(0.1f, 0.2f, 0.3f), g);
  ASSERT_EQ(o.n, 2);
  EXPECT_EQ(o.ops[0], 1);
  EXPECT_EQ(o.ops[1], 2);
  EXPECT_NEAR(o.points[1](1), 0.9f, 1e-5f);  // (-0.1 + 10) - 9 in single precision
  o = orbit(Vec3f(0.0f, 0.0f, 0.0f), g);
  EXPECT_EQ(o.n, 1);
  // The first point is the position as given; the others lie in the cell.
  o = orbit(Vec3f(1.2f, 0.0f, 0.0f), g);
  ASSERT_EQ(o.n, 2);
  EXPECT_EQ(o.points[0], Vec3f(1.2f, 0.0f, 0.0f));
  EXPECT_NEAR(o.points[1](1), 0.8f, 1e-5f);
  // Box option: 0.75 -> -0.25, 0.5 -> -0.5, also for the first point.
  o = orbit(Vec3f(0.25f, 0.5f, 0.1f), g, false, true);
  ASSERT_EQ(o.n, 2);
  EXPECT_EQ(o.points[0], Vec3f(0.25f, -0.5f, 0.1f));
  EXPECT_FLOAT_EQ(o.points[1](1), -0.25f);
  EXPECT_FLOAT_EQ(o.points[1](2), -0.5f);
}

TEST(CrystallographicSymmetryOrbits, CentringClassesWithTheLatticeOption) {
  const cs::Spg_Type g = group("I 4");
  const Orbit all = orbit(Vec3f(0.11f, 0.23f, 0.37f), g);
  const Orbit classes = orbit(Vec3f(0.11f, 0.23f, 0.37f), g, true);
  EXPECT_EQ(all.n, 8);
  EXPECT_EQ(classes.n, 4);
  EXPECT_EQ(all.n, 2 * classes.n);
  EXPECT_EQ(classes.ops[3], 4);
}

TEST(CrystallographicSymmetryOrbits, StabilizerWithLatticeTranslations) {
  const cs::Spg_Type g = group("-P 1");
  Stabilizer s = stabilizer(Vec3f(0.0f, 0.0f, 0.0f), g);
  ASSERT_EQ(s.order, 2);
  EXPECT_EQ(s.ops[0], 1);
  EXPECT_EQ(s.ops[1], 2);
  EXPECT_EQ(s.lat[1], Vec3f(0.0f, 0.0f, 0.0f));
  s = stabilizer(Vec3f(0.5f, 0.5f, 0.5f), g);
  ASSERT_EQ(s.order, 2);
  EXPECT_EQ(s.ops[1], 2);
  EXPECT_EQ(s.lat[1], Vec3f(1.0f, 1.0f, 1.0f));
  // Closeness: the sum of the three components of the displacement.
  s = stabilizer(Vec3f(0.0001f, 0.00005f, 0.0f), g);  // 3e-4 passes
  EXPECT_EQ(s.order, 2);
  s = stabilizer(Vec3f(0.0001f, 0.0001f, 0.0001f), g);  // 6e-4 does not
  EXPECT_EQ(s.order, 1);
  // A general position: the identity alone.
  s = stabilizer(Vec3f(0.1f, 0.2f, 0.3f), group("P m m m"));
  EXPECT_EQ(s.order, 1);
  EXPECT_EQ(s.ops[1], 0);
}

// Positions far outside the cell keep the site symmetry of their image in
// the cell: past 2^24 a single-precision test passed every operator of the
// group (192 of F m -3 m) and overran the 48 entries of the callers.
TEST(CrystallographicSymmetryOrbits, StabilizerOfPositionsOutsideTheCell) {
  const cs::Spg_Type fm3m = group("F m -3 m");
  struct Case {
    Vec3f x;
    Vec3f in_cell;
  };
  const Case cases[] = {
      {Vec3f(2.0e7f, 2.0e7f, 2.0e7f), Vec3f(0.0f, 0.0f, 0.0f)},
      {Vec3f(1.0e7f, -3.0e6f, 5.0e6f), Vec3f(0.0f, 0.0f, 0.0f)},
      {Vec3f(1.5f, 0.5f, -0.5f), Vec3f(0.5f, 0.5f, 0.5f)},
      {Vec3f(2.25f, 0.25f, 1.25f), Vec3f(0.25f, 0.25f, 0.25f)},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> ops(48);
    std::vector<Vec3f> lat(48);
    int32_t order = 0;
    cs::get_stabilizer(c.x, fm3m, order, rt::View1<int32_t>(ops.data(), 48), rt::View1<Vec3f>(lat.data(), 48));
    const Stabilizer ref = stabilizer(c.in_cell, fm3m);
    EXPECT_EQ(order, ref.order) << c.x(1);
    std::vector<int32_t> got(ops.begin(), ops.begin() + order), want(ref.ops.begin(), ref.ops.begin() + ref.order);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.x(1);
    // Each listed operator maps x onto itself with its translation.
    for (int32_t j = 1; j <= order; ++j) {
      const cs::Symop_Type& op = fm3m.operators[static_cast<std::size_t>(ops[static_cast<std::size_t>(j - 1)] - 1)];
      for (int i = 1; i <= 3; ++i) {
        double y = double(op.translation(i)) + double(lat[static_cast<std::size_t>(j - 1)](i));
        for (int k = 1; k <= 3; ++k) y += double(op.rotation(i, k)) * double(c.x(k));
        EXPECT_NEAR(y, double(c.x(i)), 1e-4) << c.x(1) << " operator " << j;
      }
    }
  }
}

TEST(CrystallographicSymmetryOrbits, Suborbits) {
  const cs::Spg_Type g = group("P 4");
  const Vec3f x(0.1f, 0.2f, 0.3f);
  int32_t n = 0;
  std::vector<Vec3f> pts(cs::max_operators);
  std::vector<int32_t> sub(cs::max_operators);
  const auto run = [&](const std::vector<int32_t>& list) {
    cs::get_suborbits(x, g, rt::View1<const int32_t>(list.data(), static_cast<int>(list.size())), n,
                      rt::View1<Vec3f>(pts.data(), cs::max_operators),
                      rt::View1<int32_t>(sub.data(), cs::max_operators));
    return std::vector<int32_t>(sub.begin(), sub.begin() + n);
  };
  EXPECT_EQ(run({1, 0, 3}), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(run({1, 2, 3, 4}), (std::vector<int32_t>{1, 1, 1, 1}));
  // The twofold axis (operator 3 of P 4 is -x,-y,z) pairs the points.
  const std::vector<int32_t> pairs = run({1, 3});
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0], 1);
  EXPECT_EQ(pairs[0], pairs[2]);
  EXPECT_EQ(pairs[1], pairs[3]);
  EXPECT_NE(pairs[0], pairs[1]);
}

TEST(CrystallographicSymmetryOrbits, MultiplicationTable) {
  const cs::Spg_Type p1 = group("-P 1");
  rt::Array2<int32_t> t(2, 2);
  cs::set_spg_mult_table(p1, t);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(t(1, 1), 1);
  EXPECT_EQ(t(1, 2), 2);
  EXPECT_EQ(t(2, 1), 2);
  EXPECT_EQ(t(2, 2), 1);

  // C-centred: products are matched modulo the centring translation; with
  // the whole set, modulo whole translations only, over every operator.
  const cs::Spg_Type c = group("C 2/c");
  const int n = 2 * c.reduced_count;
  rt::Array2<int32_t> tc(c.multiplicity, c.multiplicity, -7);
  cs::set_spg_mult_table(c, tc);
  EXPECT_FALSE(cs::symm_error);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) EXPECT_GE(tc(i, j), 1);
  EXPECT_EQ(tc(n + 1, 1), 0);  // outside the operators used: cleared
  cs::set_spg_mult_table(c, tc, true);
  EXPECT_FALSE(cs::symm_error);
  for (int i = 1; i <= c.multiplicity; ++i) {
    std::vector<bool> seen(static_cast<std::size_t>(c.multiplicity) + 1, false);
    for (int j = 1; j <= c.multiplicity; ++j) {
      ASSERT_GE(tc(i, j), 1);
      seen[static_cast<std::size_t>(tc(i, j))] = true;
    }
    for (int k = 1; k <= c.multiplicity; ++k) EXPECT_TRUE(seen[static_cast<std::size_t>(k)]) << "row " << i;
  }
  // The centring copy of the identity (operator n + 1) times itself is the
  // identity plus a whole translation.
  EXPECT_EQ(tc(n + 1, n + 1), 1);

  // Operators that are not closed: stop at the first failing pair.
  cs::Spg_Type broken = group("P 2 2 2");
  broken.operators[1].translation = Vec3f(0.25f, 0.0f, 0.0f);
  rt::Array2<int32_t> tb(4, 4);
  cs::set_spg_mult_table(broken, tb);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)),
            " Problems constructing the multiplication Table of the space group: P 2 2 2");
  EXPECT_EQ(tb(1, 1), 1);
  EXPECT_EQ(tb(4, 4), 0);

  // A table too small is refused.
  rt::Array2<int32_t> small(3, 3);
  cs::init_err_symm();
  cs::set_spg_mult_table(group("P 2 2 2"), small);
  EXPECT_TRUE(cs::symm_error);

  // A complete operator list with its inversion: the table covers the
  // operators the record holds.
  cs::Spg_Type fix;
  const std::vector<std::string> ops = {"x,y,z", "-x,-y,-z"};
  cs::set_spacegroup("", fix, rt::View1<const std::string>(ops.data(), 2), 2, "FIX");
  ASSERT_FALSE(cs::symm_error);
  rt::Array2<int32_t> tf(2, 2);
  cs::set_spg_mult_table(fix, tf);
  EXPECT_FALSE(cs::symm_error) << rt::trim(cs::symm_error_message);
  EXPECT_EQ(tf(2, 2), 1);
}

TEST(CrystallographicSymmetryOrbits, InverseOperator) {
  cs::Mat3i s;
  Vec3f u;
  cs::inverse_symm(cs::Mat3i::rows(0, -1, 0, 1, 0, 0, 0, 0, 1), Vec3f(0.0f, 0.0f, 0.25f), s, u);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(s, cs::Mat3i::rows(0, 1, 0, -1, 0, 0, 0, 0, 1));
  EXPECT_EQ(u, Vec3f(0.0f, 0.0f, -0.25f));
  cs::inverse_symm(cs::Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1), Vec3f(0.5f, 0.0f, 0.0f), s, u);
  EXPECT_EQ(s, cs::Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1));
  EXPECT_EQ(u, Vec3f(0.5f, 0.0f, 0.0f));
  cs::inverse_symm(cs::Mat3i::rows(1, 0, 0, 0, 1, 0, 0, 0, 0), Vec3f(0.5f, 0.0f, 0.0f), s, u);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), "Inversion Matrix Failed");
  EXPECT_EQ(s, cs::Mat3i());
  EXPECT_EQ(u, Vec3f(0.0f, 0.0f, 0.0f));
}

}  // namespace
