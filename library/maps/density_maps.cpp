// Density maps: error state, resampling over a box, sections,
// interpolation and statistics.
#include "library/maps/density_maps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "library/geometry/distances_angles.h"
#include "library/maps/density_maps_internal.h"

namespace klvr_density_maps {

using detail::grid_index;
using detail::grid_size;

namespace detail {

// Returns the flag it was given so that callers can chain checks with ||. The chain stops at the
// first fault, so the message names that one and later checks, which may rely on earlier ones, are
// not evaluated.
bool array_fault(bool fault, std::string_view routine, std::string_view what) {
  if (fault) rt::set_error(err_maps, err_maps_mess, std::string(routine) + ": " + std::string(what));
  return fault;
}

}  // namespace detail

// The routines below that can raise the error state call this first, so a message left by an
// earlier call is not taken for one of theirs.
void init_err_maps() { rt::clear_error(err_maps, err_maps_mess); }

// ---------------------------------------------------------------------------
// Interpolation
// ---------------------------------------------------------------------------

float interpolate_linear(float t, float a, float b) { return (1.0f - t) * a + t * b; }

// The weighted mean of four corners, multiplied out. At t = u = 1 the terms cancel down to c4;
// with corners 0, 2, 4, 6 and t = u = 0.5 the result is 3.
float interpolate_bilinear(float t, float u, float c1, float c2, float c3, float c4) {
  return c1 + t * (c3 - c1) + u * ((c2 - c1) + t * (c1 - c2 - c3 + c4));
}

float interpolate_trilinear(float t, float u, float w, float c1, float c2, float c3, float c4, float c5, float c6,
                            float c7, float c8) {
  // The eight weights are products of t or 1 - t, u or 1 - u, and w or 1 - w, and add up to 1.
  // With t = 0.25 and u = w = 0 the result is 0.75 c1 + 0.25 c5.
  const float t0 = 1.0f - t, u0 = 1.0f - u, w0 = 1.0f - w;
  return c1 * t0 * u0 * w0 + c2 * t0 * u0 * w + c3 * t0 * u * w0 + c4 * t0 * u * w + c5 * t * u0 * w0 +
         c6 * t * u0 * w + c7 * t * u * w0 + c8 * t * u * w;
}

// ---------------------------------------------------------------------------
// Resampling
// ---------------------------------------------------------------------------

namespace {

// A box coordinate folded into [0, 1], one period at most.
float fold_box_coordinate(float x) {
  // Values within rounding of 0 or 1 snap to that end, and 1 stays 1 instead of becoming 0.
  // Otherwise one period is added or taken off: -0.2 becomes 0.8 and 1.3 becomes 0.3. The input
  // has to lie between -1 and 2 for the result to fall in [0, 1].
  if (std::fabs(x) <= 1.0e-5f) return 0.0f;
  if (std::fabs(x - 1.0f) <= 1.0e-5f) return 1.0f;
  if (x < 0.0f) x += 1.0f;
  if (x > 1.0f) x -= 1.0f;
  return x;
}

// Lower and upper corner indices of the grid cell that holds x, and the
// local coordinate in it.
struct Cell_Position {
  int32_t lower = 1, upper = 1;
  float t = 0.0f;
};

Cell_Position box_cell(float x, int32_t n) {
  const float fn = static_cast<float>(n);
  int32_t l = n + 1;
  // The first matching cell wins, so a point on a boundary normally belongs to the cell below it
  // with t = 1. For n = 4, x = 0.25 gives cell 1 and t = 1, which yields the value of grid point 2
  // just as cell 2 with t = 0 would.
  for (int32_t m = 1; m <= n; ++m) {
    const float lo = static_cast<float>(m - 1) / fn, hi = static_cast<float>(m) / fn;
    if (std::fabs(x - lo) <= 1.0e-5f || (lo < x && x <= hi)) {
      l = m;
      break;
    }
  }
  Cell_Position c;
  c.lower = l % (n + 1);
  if (c.lower == 0) c.lower = 1;
  // The remainder closes the period. For n = 4 and x = 0.9 the cell is 4, the upper corner 5 % 5 =
  // 0 becomes 1, and t is 0.6.
  c.upper = (l + 1) % (n + 1);
  if (c.upper == 0) c.upper = 1;
  c.t = (x - static_cast<float>(l - 1) / fn) * fn;
  if (std::fabs(c.t) <= 1.0e-5f) c.t = 0.0f;
  return c;
}

}  // namespace

// Both arrays are checked before the first write. Near the unit box the grid points are copied
// without interpolation; otherwise each output point is folded into the cell, located along the
// three axes and interpolated from its eight corners.
void resample_map(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, const std::array<float, 6>& limits,
                  std::span<float> out) {
  init_err_maps();
  const std::size_t npts = grid_size(n1, n2, n3);
  if (detail::array_fault(npts == 0 || rho.size() < npts, "resample_map", "the map is smaller than its extents") ||
      detail::array_fault(out.size() < grid_size(n1 + 1, n2 + 1, n3 + 1), "resample_map",
                          "the output has fewer than (N1+1)(N2+1)(N3+1) elements"))
    return;
  const int32_t m1 = n1 + 1, m2 = n2 + 1, m3 = n3 + 1;
  static constexpr std::array<float, 6> unit_box = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
  bool unit = true;
  for (int a = 0; a < 6; ++a) unit = unit && std::fabs(limits[a] - unit_box[a]) <= 1.0e-5f;
  if (unit) {
    for (int32_t k = 1; k <= m3; ++k)
      for (int32_t j = 1; j <= m2; ++j)
        for (int32_t i = 1; i <= m1; ++i)
          out[grid_index(i, j, k, m1, m2)] = rho[grid_index(i <= n1 ? i : 1, j <= n2 ? j : 1, k <= n3 ? k : 1, n1, n2)];
    return;
  }
  // The step is the width over n, not n + 1, so the n + 1 points include both ends. Limits -0.25
  // to 0.75 with n = 4 give -0.25, 0, 0.25, 0.5 and 0.75, and the first folds to 0.75.
  const float wx = std::fabs(limits[1] - limits[0]), wy = std::fabs(limits[3] - limits[2]),
              wz = std::fabs(limits[5] - limits[4]);
  for (int32_t k = 1; k <= m3; ++k) {
    const Cell_Position cz =
        box_cell(fold_box_coordinate(limits[4] + wz * static_cast<float>(k - 1) / static_cast<float>(n3)), n3);
    for (int32_t j = 1; j <= m2; ++j) {
      const Cell_Position cy =
          box_cell(fold_box_coordinate(limits[2] + wy * static_cast<float>(j - 1) / static_cast<float>(n2)), n2);
      for (int32_t i = 1; i <= m1; ++i) {
        const Cell_Position cx =
            box_cell(fold_box_coordinate(limits[0] + wx * static_cast<float>(i - 1) / static_cast<float>(n1)), n1);
        auto v = [&](int32_t a, int32_t b, int32_t c) { return rho[grid_index(a, b, c, n1, n2)]; };
        // The corners go in with z varying fastest, then y, then x, matching c1 to c8 of
        // interpolate_trilinear. Another order would blend the wrong neighbours without raising an
        // error.
        out[grid_index(i, j, k, m1, m2)] = interpolate_trilinear(
            cx.t, cy.t, cz.t, v(cx.lower, cy.lower, cz.lower), v(cx.lower, cy.lower, cz.upper),
            v(cx.lower, cy.upper, cz.lower), v(cx.lower, cy.upper, cz.upper), v(cx.upper, cy.lower, cz.lower),
            v(cx.upper, cy.lower, cz.upper), v(cx.upper, cy.upper, cz.lower), v(cx.upper, cy.upper, cz.upper));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Sections
// ---------------------------------------------------------------------------

namespace {

// Index of the grid cell along a section axis of n points that holds u.
int32_t section_cell(float u, int32_t n) {
  const float fn = static_cast<float>(n);
  int32_t k = 1;
  // The loop stops at n without testing that cell, so a u that fits no earlier cell lands in the
  // last one and the result stays in 1..n. For n = 4, u = 0.3 gives 2 and u = 0.9 gives 4.
  while (k < n) {
    const float lo = static_cast<float>(k - 1) / fn, hi = static_cast<float>(k) / fn;
    if (std::fabs(u - lo) <= 1.0e-4f || (lo < u && u <= hi)) break;
    ++k;
  }
  return k;
}

}  // namespace

void map_section(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, int32_t axis, int32_t index,
                 const std::array<float, 4>& limits, int32_t nu, int32_t nv, rt::View2<float> out) {
  init_err_maps();
  const std::size_t npts = grid_size(n1, n2, n3);
  if (detail::array_fault(npts == 0 || rho.size() < npts, "map_section", "the map is smaller than its extents") ||
      detail::array_fault(nu < 2 || nv < 2, "map_section", "a section needs at least two points per axis") ||
      detail::array_fault(out.rows < nu || out.cols < nv, "map_section", "the output is smaller than nu x nv"))
    return;
  // Clears the whole view, including rows and columns beyond nu and nv. It comes after the array
  // checks, so a fault leaves out untouched, and before the axis test, so a bad axis returns zeros
  // without an error.
  for (int32_t j = 1; j <= out.cols; ++j) out.col(j).fill(0.0f);
  if (axis < 1 || axis > 3) return;
  const std::array<int32_t, 3> n = {n1, n2, n3};
  // Axes of u, v and the fixed one (0-based) per section axis.
  static constexpr int32_t axes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  const int32_t au = axes[axis - 1][0], av = axes[axis - 1][1], af = axes[axis - 1][2];
  const int32_t na = n[au], nb = n[av];
  // The C++ remainder keeps the sign of index, hence the correction for negative values. Index 0
  // must not remain, since grid_index subtracts 1 and converts to an unsigned type. With 8 points,
  // index 9 gives 0 and then 1.
  int32_t fixed = index % (n[af] + 1);
  if (fixed < 0) fixed += n[af] + 1;
  if (fixed == 0) fixed = 1;
  // Puts the section indices and the fixed one back into x, y, z order, so the loops below can
  // work in u and v for all three axes.
  auto value = [&](int32_t ku, int32_t kv) {
    std::array<int32_t, 3> p{};
    p[au] = ku;
    p[av] = kv;
    p[af] = fixed;
    return rho[grid_index(p[0], p[1], p[2], n1, n2)];
  };
  // Dividing by nu - 1 puts the first point on umin and the last on umax before folding; the check
  // for at least two points keeps that divisor from being zero.
  for (int32_t i = 1; i <= nu; ++i) {
    const float u = klvr_distances_angles::reduce_to_unit_interval(
        limits[0] + static_cast<float>(i - 1) * (limits[2] - limits[0]) / static_cast<float>(nu - 1));
    // The neighbour of the last cell is grid point 1, the periodic image of the closing plane.
    const int32_t k = section_cell(u, na), k1 = k == na ? 1 : k + 1;
    const float tu = (u - static_cast<float>(k - 1) / static_cast<float>(na)) * static_cast<float>(na);
    for (int32_t j = 1; j <= nv; ++j) {
      const float v = klvr_distances_angles::reduce_to_unit_interval(
          limits[1] + static_cast<float>(j - 1) * (limits[3] - limits[1]) / static_cast<float>(nv - 1));
      const int32_t l = section_cell(v, nb), l1 = l == nb ? 1 : l + 1;
      const float tv = (v - static_cast<float>(l - 1) / static_cast<float>(nb)) * static_cast<float>(nb);
      const float c = value(k, l), g = value(k1, l), h = value(k, l1), q = value(k1, l1);
      // c, g, h and q are the corners at (tu, tv) = (0, 0), (1, 0), (0, 1) and (1, 1); at (1, 1)
      // the expression reduces to q.
      out(i, j) = c + tv * (h - c) + tu * ((g - c) + tv * (q - h - g + c));
    }
  }
}

// ---------------------------------------------------------------------------
// Statistics
// ---------------------------------------------------------------------------

void map_statistics(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, float& maximum, float& minimum,
                    float& mean, float& sigma) {
  init_err_maps();
  const std::size_t npts = grid_size(n1, n2, n3);
  if (npts == 0) {
    rt::set_error(err_maps, err_maps_mess, "Some dimension on Rho is zero");
    return;
  }
  if (detail::array_fault(rho.size() < npts, "map_statistics", "the map is smaller than its extents")) return;
  // Seeding from the first element relies on the empty map having been turned away above.
  float mx = rho[0], mn = rho[0], sum = 0.0f, sum2 = 0.0f;
  // Runs to npts rather than the span's length, so elements past the extents do not count.
  for (std::size_t p = 0; p < npts; ++p) {
    const float r = rho[p];
    mx = std::max(mx, r);
    mn = std::min(mn, r);
    sum += r;
    sum2 += r * r;
  }
  const float count = static_cast<float>(npts);
  maximum = mx;
  minimum = mn;
  mean = sum / count;
  // Mean of the squares minus the square of the mean: values 1 and 3 give 5 - 4 = 1. Rounding can
  // push this slightly below zero for a nearly flat map, and the threshold also keeps such a value
  // away from the square root.
  const float variance = sum2 / count - mean * mean;
  sigma = variance > 1.0e-4f ? std::sqrt(variance) : 0.0f;
}

}  // namespace klvr_density_maps
