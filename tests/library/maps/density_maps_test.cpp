// The grid conventions of the density maps: resampling over boxes, sections
// on the three axes, the interpolation formulas and the statistics with
// their error state.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "library/maps/density_maps.h"
#include "tests/library/maps/maps_test_support.h"

namespace dm = klvr_density_maps;
using maps_test::Grid;

namespace {

// A product p(i) q(j) r(k) of three arbitrary sequences: its bilinear
// interpolation in a plane is the product of the linear interpolations.
struct Separable {
  // The extents 6, 8 and 5 are the lengths of p, q and r below. The constructor indexes each
  // sequence by grid point, so an extent and its sequence have to change together.
  Grid g{6, 8, 5};
  // The values are uneven and of both signs, so a swapped axis or a step to the wrong neighbour
  // changes the product.
  std::vector<double> p{0.3, 1.7, -0.4, 2.2, 0.9, 1.1}, q{1.0, 0.5, 2.5, -1.5, 0.25, 3.0, 1.25, 0.75},
      r{2.0, -0.5, 1.5, 0.8, 1.2};
  // The products are formed in double and rounded to float on storing, which is why comparisons
  // with lin() need a tolerance.
  Separable() {
    for (int k = 1; k <= 5; ++k)
      for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 6; ++i) g.at(i, j, k) = static_cast<float>(p[i - 1] * q[j - 1] * r[k - 1]);
  }
  // Periodic linear interpolation of a sequence at fractional coordinate x in [0, 1).
  static double lin(const std::vector<double>& s, double x) {
    // The last interval runs from the last value back to the first. For r at x = 0.9, t = 4.5 and
    // k = 4, halfway between 1.2 and 2.0, which gives 1.6. The min keeps k inside the sequence
    // should x * n round up to n: the weight is then 1 and the result is s[0].
    const int n = static_cast<int>(s.size());
    const double t = x * n;
    const int k = std::min(static_cast<int>(std::floor(t)), n - 1);
    return s[k] + (t - k) * (s[(k + 1) % n] - s[k]);
  }
};

}  // namespace

TEST(DensityMapsResample, UnitBoxCopiesAndClosesThePeriod) {
  const Grid g = maps_test::random_grid(8, 10, 12, 7);
  // With eps at 1e-6 the limits miss the grid points by a hair, yet the comparison below is exact:
  // such limits have to give the stored values themselves, not values interpolated next to them.
  for (float eps : {0.0f, 1.0e-6f}) {
    // The filler lies outside the -1 to 1 range of random_grid, so an element left unwritten
    // cannot pass for a map value.
    std::vector<float> out(9 * 11 * 13, -99.0f);
    dm::resample_map(g.span(), 8, 10, 12, {eps, 1.0f - eps, 0.0f, 1.0f + eps, -eps, 1.0f}, out);
    ASSERT_FALSE(dm::err_maps);
    // Grid::at is not const, so the lookups go through a copy.
    Grid copy = g;
    for (int k = 1; k <= 13; ++k)
      for (int j = 1; j <= 11; ++j)
        for (int i = 1; i <= 9; ++i)
          ASSERT_EQ(out[(i - 1) + 9 * ((j - 1) + 11 * (k - 1))],
                    copy.at(i <= 8 ? i : 1, j <= 10 ? j : 1, k <= 12 ? k : 1))
              << i << " " << j << " " << k << " eps " << eps;
  }
}

TEST(DensityMapsResample, ShiftedBoxWrapsAndAReversedBoxRunsUpward) {
  Grid g = maps_test::random_grid(8, 10, 12, 11);
  // (0.5, 1.5) and (0.5, -0.5) along x: grid points from index 5 on, wrapping to the start of the cell.
  for (const std::array<float, 6>& box : {std::array<float, 6>{0.5f, 1.5f, 0.0f, 1.0f, 0.0f, 1.0f},
                                          std::array<float, 6>{0.5f, -0.5f, 0.0f, 1.0f, 0.0f, 1.0f}}) {
    // Both boxes share one expectation. The limits 0.5 and -0.5 are taken as -0.5 to 0.5, which
    // starts at the same grid point as 0.5 by the period. Output 1 is grid point 5, output 5 is
    // point 1 and output 9 is point 5 again; a downward run would put point 4 at output 2.
    std::vector<float> out(9 * 11 * 13);
    dm::resample_map(g.span(), 8, 10, 12, box, out);
    for (int k = 1; k <= 13; ++k)
      for (int j = 1; j <= 11; ++j)
        for (int i = 1; i <= 9; ++i)
          ASSERT_NEAR(out[(i - 1) + 9 * ((j - 1) + 11 * (k - 1))],
                      g.at((i + 3) % 8 + 1, j <= 10 ? j : 1, k <= 12 ? k : 1), 1e-5f)
              << i << " " << j << " " << k;
  }
}

TEST(DensityMapsResample, BetweenGridPointsIsTrilinear) {
  Separable s;
  std::vector<float> out(7 * 9 * 6);
  const std::array<float, 6> box = {0.05f, 0.55f, 0.1f, 0.3f, 0.33f, 0.9f};
  dm::resample_map(s.g.span(), 6, 8, 5, box, out);
  for (int k = 1; k <= 6; ++k)
    for (int j = 1; j <= 9; ++j)
      for (int i = 1; i <= 7; ++i) {
        // An extent of n gives n + 1 output points, hence n steps across the box. At i = 4, x =
        // 0.3, which is 1.8 grid steps along p: 1.7 + 0.8 * (-0.4 - 1.7) = 0.02. The last z, 0.9,
        // falls in the interval that closes the period.
        const double x = 0.05 + 0.5 * (i - 1) / 6.0, y = 0.1 + 0.2 * (j - 1) / 8.0, z = 0.33 + 0.57 * (k - 1) / 5.0;
        const double fz = z >= 1.0 ? z - 1.0 : z;
        const double want = Separable::lin(s.p, x) * Separable::lin(s.q, y) * Separable::lin(s.r, fz);
        // The bound is absolute near zero and relative for large products, since float rounding
        // grows with the value.
        ASSERT_NEAR(out[(i - 1) + 7 * ((j - 1) + 9 * (k - 1))], want, 2e-5 * (1.0 + std::fabs(want))) << i << j << k;
      }
}

TEST(DensityMapsResample, RefusesArraysSmallerThanTheirExtents) {
  const Grid g = maps_test::random_grid(4, 4, 4, 3);
  // One element short of the 125 that extents of 4 need. The filler shows that a refused call
  // writes nothing, not even the part that would fit.
  std::vector<float> out(5 * 5 * 5 - 1, 42.0f);
  dm::resample_map(g.span(), 4, 4, 4, {0, 1, 0, 1, 0, 1}, out);
  EXPECT_TRUE(dm::err_maps);
  EXPECT_EQ(rt::trim(dm::err_maps_mess), "resample_map: the output has fewer than (N1+1)(N2+1)(N3+1) elements");
  for (float v : out) ASSERT_EQ(v, 42.0f);
  std::vector<float> enough(125);
  // Here the output is large enough and the map is one short of its 64 values, so only the check
  // on the map can refuse.
  dm::resample_map(std::span<const float>(g.v).first(63), 4, 4, 4, {0, 1, 0, 1, 0, 1}, enough);
  EXPECT_EQ(rt::trim(dm::err_maps_mess), "resample_map: the map is smaller than its extents");
}

TEST(DensityMapsSection, TheThreeAxesOnGridPointsAndBetween) {
  Separable s;
  const int n[3] = {6, 8, 5};
  const std::vector<double>* seq[3] = {&s.p, &s.q, &s.r};
  // u, v and fixed axes per section axis.
  const int axes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  // Each section axis takes the next two axes in cyclic order as u and v: a section on axis 2 has
  // y along u and x fixed. The three different extents expose a mix-up.
  for (int axis = 1; axis <= 3; ++axis) {
    const int au = axes[axis - 1][0], av = axes[axis - 1][1], af = axes[axis - 1][2];
    const int na = n[au], nb = n[av];
    // Index n + 1 is layer 1 by the period. Index 0 is also expected to read layer 1, not the last
    // layer that periodic folding would give.
    for (int index : {2, n[af] + 1, 0}) {
      const int fixed = index == n[af] + 1 || index == 0 ? 1 : index;
      // On the grid points, then on an offset finer grid.
      for (bool between : {false, true}) {
        // The limits are ordered u start, v start, u end, v end. Ending at (na - 1) / na makes na
        // points step by exactly 1 / na, so each falls on a grid point. The second set begins at a
        // negative v to exercise the folding.
        const std::array<float, 4> lim = between ? std::array<float, 4>{0.07f, -0.2f, 0.93f, 0.61f}
                                                 : std::array<float, 4>{0.0f, 0.0f, (na - 1.0f) / na, (nb - 1.0f) / nb};
        const int nu = between ? 11 : na, nv = between ? 7 : nb;
        rt::Array2<float> out(nu, nv, -5.0f);
        dm::map_section(s.g.span(), 6, 8, 5, axis, index, lim, nu, nv, out);
        ASSERT_FALSE(dm::err_maps);
        for (int j = 1; j <= nv; ++j)
          for (int i = 1; i <= nu; ++i) {
            double u = lim[0] + (i - 1) * (lim[2] - lim[0]) / (nu - 1.0),
                   v = lim[1] + (j - 1) * (lim[3] - lim[1]) / (nv - 1.0);
            // Subtracting the floor brings negative coordinates into the range lin() takes: -0.2
            // becomes 0.8.
            u -= std::floor(u);
            v -= std::floor(v);
            // Interpolation runs in the plane only; the fixed axis contributes the value of its
            // one layer as a factor.
            const double want = Separable::lin(*seq[au], u) * Separable::lin(*seq[av], v) * (*seq[af])[fixed - 1];
            ASSERT_NEAR(out(i, j), want, 2e-5 * (1.0 + std::fabs(want)))
                << "axis " << axis << " index " << index << " point " << i << "," << j;
          }
      }
    }
  }
}

TEST(DensityMapsSection, AnotherAxisGivesZerosAndShortArraysAreRefused) {
  Separable s;
  rt::Array2<float> out(4, 3, 7.0f);
  // An axis other than 1, 2 or 3 is not an error: the nu x nv section is overwritten with zeros.
  dm::map_section(s.g.span(), 6, 8, 5, 4, 1, {0, 0, 1, 1}, 4, 3, out);
  EXPECT_FALSE(dm::err_maps);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(out(i, j), 0.0f);
  rt::Array2<float> small(3, 3, 7.0f);
  dm::map_section(s.g.span(), 6, 8, 5, 1, 1, {0, 0, 1, 1}, 4, 3, small);
  EXPECT_TRUE(dm::err_maps);
  EXPECT_EQ(rt::trim(dm::err_maps_mess), "map_section: the output is smaller than nu x nv");
  EXPECT_EQ(small(1, 1), 7.0f);
  // The 3 x 3 array is large enough for 1 x 3, so this refusal comes from the point count alone. A
  // single point leaves no step, as the spacing divides by nu - 1.
  dm::map_section(s.g.span(), 6, 8, 5, 1, 1, {0, 0, 1, 1}, 1, 3, small);
  EXPECT_EQ(rt::trim(dm::err_maps_mess), "map_section: a section needs at least two points per axis");
}

TEST(DensityMapsInterpolate, CornersAndExtrapolation) {
  struct Case {
    float t, u, want;
  };
  // c1 (0,0) = 1, c2 (0,1) = 2, c3 (1,0) = 3, c4 (1,1) = 5.
  for (const Case& c : {Case{0, 0, 1}, Case{0, 1, 2}, Case{1, 0, 3}, Case{1, 1, 5}, Case{0.5f, 0.5f, 2.75f}})
    EXPECT_FLOAT_EQ(dm::interpolate_bilinear(c.t, c.u, 1, 2, 3, 5), c.want) << c.t << " " << c.u;
  // Distinct powers of two tell all corners apart. The bits of n are t, u and w from high to low,
  // so n = 6 is t = 1, u = 1, w = 0 and must return 64.
  const float c[8] = {1, 2, 4, 8, 16, 32, 64, 128};
  for (int n = 0; n < 8; ++n) {
    const float t = (n >> 2) & 1, u = (n >> 1) & 1, w = n & 1;
    EXPECT_EQ(dm::interpolate_trilinear(t, u, w, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]), c[n]) << n;
  }
  // At the centre all eight corners weigh 1/8, so the result is their mean.
  EXPECT_FLOAT_EQ(dm::interpolate_trilinear(0.5f, 0.5f, 0.5f, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]),
                  255.0f / 8.0f);
  // A fraction beyond 1 is not clamped but continues the line: 3 + 2 * (7 - 3) = 11.
  EXPECT_EQ(dm::interpolate_linear(2.0f, 3.0f, 7.0f), 11.0f);
  EXPECT_EQ(dm::interpolate_linear(0.25f, 4.0f, 8.0f), 5.0f);
}

TEST(DensityMapsStatistics, ConstantSmallVarianceAndEmptyMaps) {
  // The deviation starts at -1 so that the 0 expected for a constant map must have been written by
  // the call.
  float mx = 0, mn = 0, mean = 0, sd = -1;
  Grid flat(5, 6, 7, 2.5f);
  dm::map_statistics(flat.span(), 5, 6, 7, mx, mn, mean, sd);
  EXPECT_FALSE(dm::err_maps);
  EXPECT_EQ(mx, 2.5f);
  EXPECT_EQ(mn, 2.5f);
  EXPECT_FLOAT_EQ(mean, 2.5f);
  EXPECT_EQ(sd, 0.0f);
  Grid pm(4, 4, 4);
  // Half of the 64 values are 0.01 and half -0.01, so the mean is 0 and the variance 1e-4. That is
  // small enough to be reported as a deviation of exactly 0, although maximum and minimum differ.
  for (std::size_t p = 0; p < pm.v.size(); ++p) pm.v[p] = p % 2 ? 0.01f : -0.01f;
  dm::map_statistics(pm.span(), 4, 4, 4, mx, mn, mean, sd);
  EXPECT_EQ(mx, 0.01f);
  EXPECT_EQ(mn, -0.01f);
  EXPECT_NEAR(mean, 0.0f, 1e-9f);
  EXPECT_EQ(sd, 0.0f);
  // Twice the spread: the variance 4e-4 is above the cut.
  for (float& v : pm.v) v *= 2.0f;
  dm::map_statistics(pm.span(), 4, 4, 4, mx, mn, mean, sd);
  EXPECT_NEAR(sd, 0.02f, 1e-6f);
  for (const std::array<int, 3>& ext : {std::array<int, 3>{0, 4, 4}, std::array<int, 3>{4, -2, 4}}) {
    // Four distinct values show that a refused call leaves every output as the caller had it.
    mx = 11, mn = 12, mean = 13, sd = 14;
    dm::map_statistics(pm.span(), ext[0], ext[1], ext[2], mx, mn, mean, sd);
    EXPECT_TRUE(dm::err_maps);
    EXPECT_EQ(rt::trim(dm::err_maps_mess), "Some dimension on Rho is zero");
    EXPECT_EQ(mx, 11);
    EXPECT_EQ(mn, 12);
    EXPECT_EQ(mean, 13);
    EXPECT_EQ(sd, 14);
  }
  // The next call clears the state.
  dm::map_statistics(pm.span(), 4, 4, 4, mx, mn, mean, sd);
  EXPECT_FALSE(dm::err_maps);
  EXPECT_EQ(rt::trim(dm::err_maps_mess), "");
}
