// Density maps: the peak search. The map is scaled once to integers of
// +-1000 so that the threshold passes compare integers; the local maxima of
// the asymmetric-unit box are found once, in scan order, and each pass
// takes those above its threshold, which is the order a scan of the box per
// pass gives.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/geometry/distances_angles.h"
#include "library/maps/density_maps.h"
#include "library/maps/density_maps_internal.h"
#include "platform/runtime/quotient.h"

namespace klvr_density_maps {

using detail::grid_index;
using detail::wrap_index;
using klvr_distances_angles::reduce_to_unit_interval;

namespace {

Vec3f folded(const Vec3f& x) {
  return Vec3f(reduce_to_unit_interval(x(1)), reduce_to_unit_interval(x(2)), reduce_to_unit_interval(x(3)));
}

// First and last grid index of the asymmetric-unit box along an axis.
void box_range(float lo, float hi, int32_t n, int32_t& first, int32_t& last) {
  const float fn = static_cast<float>(n);
  first = lo >= 0.0f ? detail::nint(lo * fn) + 1 : detail::nint(lo * fn);
  // Index 1 is fraction 0, so on 20 points the limits 0 to 0.5 give 1 to 11. An upper limit of 1
  // would give 21, the repeat of point 1, and is cut to 20.
  last = std::min(detail::nint(hi * fn) + 1, n);
  for (int32_t* i : {&first, &last}) {
    if (*i < 1) *i += n;
    if (*i > n) *i -= n;
  }
}

}  // namespace

// Fits a quadratic by least squares to the logarithms of 19 points and moves to its stationary
// point. The logarithm turns a Gaussian peak into an exact quadratic, and a scale factor on the
// map into an added constant that g and h cancel, so scaling to integers matters only through its
// rounding.
Vec3f refine_peak_position(std::span<const int32_t> grid, int32_t n1, int32_t n2, int32_t n3, int32_t i, int32_t j,
                           int32_t k) {
  init_err_maps();
  if (detail::array_fault(detail::grid_size(n1, n2, n3) == 0 || grid.size() < detail::grid_size(n1, n2, n3) || i < 1 ||
                              i > n1 || j < 1 || j > n2 || k < 1 || k > n3,
                          "refine_peak_position", "the grid is smaller than its extents or the point lies outside it"))
    return Vec3f(0.0f, 0.0f, 0.0f);
  // f(dx, dy, dz) over the 19 points dx^2 + dy^2 + dz^2 <= 2, at [dx+1][dy+1][dz+1].
  float f[3][3][3] = {};
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx * dx + dy * dy + dz * dz > 2) continue;
        const int32_t v =
            grid[grid_index(wrap_index(i + dx, n1), wrap_index(j + dy, n2), wrap_index(k + dz, n3), n1, n2)];
        // Values below 1 are raised to 1, whose logarithm is 0, so zero and negative points stay
        // finite.
        f[dx + 1][dy + 1][dz + 1] = std::log(static_cast<float>(std::max(1, v)));
      }
  // Value at offset o along axis a and p along axis b (the third 0).
  auto at = [&](int a, int oa, int b, int ob) {
    int d[3] = {0, 0, 0};
    d[a] = oa;
    d[b] = ob;
    return f[d[0] + 1][d[1] + 1][d[2] + 1];
  };
  float g[3], h[3][3];
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    float plus = 0.0f, minus = 0.0f, edges_a = 0.0f;
    for (int s : {1, -1}) {
      const float side = at(a, s, b, 0) + at(a, s, b, 1) + at(a, s, b, -1) + at(a, s, c, 1) + at(a, s, c, -1);
      (s > 0 ? plus : minus) = side;
      edges_a += at(a, s, b, 1) + at(a, s, b, -1) + at(a, s, c, 1) + at(a, s, c, -1);
    }
    // The least-squares slope divides by the sum of the squared offsets along the axis, which is
    // 10: five points on either side.
    g[a] = (plus - minus) / 10.0f;
    const float faces_other = at(b, 1, a, 0) + at(b, -1, a, 0) + at(c, 1, a, 0) + at(c, -1, a, 0);
    const float edges_other = at(b, 1, c, 1) + at(b, 1, c, -1) + at(b, -1, c, 1) + at(b, -1, c, -1);
    // Least-squares second derivative along axis a. A constant gives 2 - 10 - 24 + 40 - 8 = 0, the
    // square of the offset along a gives (2 + 40) / 21 = 2, and that along b gives -12 + 20 - 8 =
    // 0; any changed weight must keep these sums.
    h[a][a] = (at(a, 1, b, 0) + at(a, -1, b, 0) - 10.0f * f[1][1][1] - 6.0f * faces_other + 5.0f * edges_a -
               2.0f * edges_other) /
              21.0f;
    h[a][b] = h[b][a] = (at(a, -1, b, -1) - at(a, 1, b, -1) - at(a, -1, b, 1) + at(a, 1, b, 1)) / 4.0f;
  }
  // H d = -g by Cramer's rule.
  auto det3 = [](const float m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  const float det = det3(h);
  float d[3];
  bool usable = true;
  for (int col = 0; col < 3; ++col) {
    float m[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] = c == col ? -g[r] : h[r][c];
    d[col] = rt::quotient(det3(m), det);
    usable = usable && std::isfinite(d[col]) && std::fabs(d[col]) <= 1.0f;
  }
  // One component that is not finite or exceeds a grid step drops all three, and the peak stays on
  // its grid point.
  if (!usable) d[0] = d[1] = d[2] = 0.0f;
  const int32_t idx[3] = {i, j, k}, n[3] = {n1, n2, n3};
  Vec3f x;
  for (int a = 0; a < 3; ++a) {
    const float fn = static_cast<float>(n[a]);
    float v = reduce_to_unit_interval(static_cast<float>(idx[a] - 1) / fn + d[a] / fn);
    // Positions within 0.001 of a cell face are put on it, with the upper face taken as the lower
    // one: 0.9995 becomes 0.
    if (v <= 0.001f || v >= 0.999f) v = 0.0f;
    x(a + 1) = v;
  }
  return x;
}

// Stores the symmetry image of the peak that falls in the asymmetric unit, unless an image of a
// stored peak already lies within peak_duplicate_distance. The entry stored first wins, so higher
// peaks should be offered first, as map_peak_search does by lowering its threshold.
void add_map_peak(const std::array<float, 4>& peak, const Spg_Type& group, const Cell_Type& cell, int32_t& npeaks,
                  rt::View2<float> peaks) {
  init_err_maps();
  const Vec3f& lo = group.asym_unit[0];
  const Vec3f& hi = group.asym_unit[1];
  const Vec3f x(peak[0], peak[1], peak[2]);
  Vec3f q = x;
  for (int32_t s = 1; s <= group.multiplicity; ++s) {
    // If no image falls inside, q keeps the last one made.
    q = folded(klvr_crystallographic_symmetry::applyso(group.operators[s - 1], x));
    bool inside = true;
    for (int a = 1; a <= 3; ++a) inside = inside && lo(a) <= q(a) && q(a) <= hi(a) + 1.0e-5f;
    if (inside) break;
  }
  // A full list is a quiet return, while a bad shape or count goes through array_fault.
  if (detail::array_fault(peaks.rows < 4 || npeaks < 0, "add_map_peak",
                          "the peak list has fewer than 4 rows or the count is negative") ||
      npeaks >= peaks.cols)
    return;
  for (int32_t p = 1; p <= npeaks; ++p) {
    const Vec3f stored(peaks(1, p), peaks(2, p), peaks(3, p));
    for (int32_t s = 1; s <= group.multiplicity; ++s) {
      const Vec3f image = folded(klvr_crystallographic_symmetry::applyso(group.operators[s - 1], stored));
      if (klvr_distances_angles::distance_in_cell(q, image, cell) <= peak_duplicate_distance) return;
    }
  }
  ++npeaks;
  for (int a = 1; a <= 3; ++a) peaks(a, npeaks) = q(a);
  peaks(4, npeaks) = peak[3];
}

// npeaks is the number wanted on entry and the number found on return, so it is copied before it
// is reset.
void map_peak_search(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, const Spg_Type& group,
                     const Cell_Type& cell, int32_t& npeaks, rt::View2<float> peaks, std::optional<bool> holes) {
  init_err_maps();
  const int32_t wanted = npeaks;
  const std::size_t npts = detail::grid_size(n1, n2, n3);
  if (detail::array_fault(wanted < 1, "map_peak_search", "the wanted number of peaks is below 1") ||
      detail::array_fault(npts == 0 || rho.size() < npts, "map_peak_search", "the map is smaller than its extents") ||
      detail::array_fault(peaks.rows < 4 || peaks.cols < wanted, "map_peak_search",
                          "the peak list has fewer than 4 rows or fewer columns than peaks wanted")) {
    npeaks = 0;
    return;
  }
  for (int32_t c = 1; c <= peaks.cols; ++c) peaks.col(c).fill(0.0f);
  npeaks = 0;
  float mx = rho[0], mn = rho[0];
  for (std::size_t p = 0; p < npts; ++p) {
    mx = std::max(mx, rho[p]);
    mn = std::min(mn, rho[p]);
  }
  const float largest = std::max(mx, std::fabs(mn));
  // An all-zero map has no peaks and would make the scale divide by zero; the negated test also
  // returns for NaN.
  if (!(largest > 0.0f)) return;
  const float scale = 1000.0f / largest;
  const bool absolute = holes.value_or(false);
  std::vector<int32_t> grid(npts);
  for (std::size_t p = 0; p < npts; ++p) {
    const int32_t v = detail::nint(rho[p] * scale);
    // With holes set, troughs become maxima too, yet the list later takes the signed density from
    // rho.
    grid[p] = absolute ? std::abs(v) : v;
  }
  int32_t first[3], last[3];
  const int32_t n[3] = {n1, n2, n3};
  for (int a = 0; a < 3; ++a) box_range(group.asym_unit[0](a + 1), group.asym_unit[1](a + 1), n[a], first[a], last[a]);

  // The local maxima of the box in scan order: strictly above the nine
  // face and edge neighbours met before, at least the nine met after.
  static constexpr int before[9][3] = {{-1, 0, 0},  {-1, -1, 0}, {0, -1, 0},  {1, -1, 0}, {0, 0, -1},
                                       {-1, 0, -1}, {1, 0, -1},  {0, -1, -1}, {0, 1, -1}};
  // These are the offsets of before with their signs reversed. With > on one side and >= on the
  // other, a pair of equal neighbours can still give one maximum, where > on both would give none
  // and >= on both two.
  static constexpr int after[9][3] = {{1, 0, 0},  {-1, 1, 0}, {0, 1, 0},  {1, 1, 0}, {0, 0, 1},
                                      {-1, 0, 1}, {1, 0, 1},  {0, -1, 1}, {0, 1, 1}};
  struct Candidate {
    int32_t i, j, k, c;
  };
  std::vector<Candidate> maxima;
  // Indices 0 .. n+1 of each axis wrapped into 1 .. n, at [index].
  std::vector<int32_t> wrapped[3];
  // Lets neighbour look up a wrapped index, since i + d runs from 0 to n + 1 for a point in 1 ..
  // n.
  for (int a = 0; a < 3; ++a)
    for (int32_t i = 0; i <= n[a] + 1; ++i) wrapped[a].push_back(wrap_index(i, n[a]));
  auto neighbour = [&](int32_t i, int32_t j, int32_t k, const int* d) {
    return grid[grid_index(wrapped[0][i + d[0]], wrapped[1][j + d[1]], wrapped[2][k + d[2]], n1, n2)];
  };
  for (int32_t k = first[2]; k <= last[2]; ++k)
    for (int32_t j = first[1]; j <= last[1]; ++j)
      for (int32_t i = first[0]; i <= last[0]; ++i) {
        const int32_t c = grid[grid_index(i, j, k, n1, n2)];
        if (c <= 0) continue;  // below every threshold
        bool peak = true;
        for (int m = 0; m < 9 && peak; ++m)
          peak = c > neighbour(i, j, k, before[m]) && c >= neighbour(i, j, k, after[m]);
        if (peak) maxima.push_back({i, j, k, c});
      }

  // A maximum's refined position, worked out when a pass first reaches it.
  std::vector<Vec3f> refined(maxima.size());
  std::vector<char> known(maxima.size(), 0);
  // A maximum of 437 first passes at 430 and is offered again in each later pass, where
  // add_map_peak turns it down as a duplicate. The list thus falls in bands of 10: 432 and 437
  // enter in the same pass and stand in scan order.
  for (int32_t threshold = 1000; threshold >= 0; threshold -= 10) {
    for (std::size_t q = 0; q < maxima.size(); ++q) {
      const Candidate& m = maxima[q];
      if (m.c <= threshold) continue;
      if (!known[q]) {
        refined[q] = refine_peak_position(grid, n1, n2, n3, m.i, m.j, m.k);
        known[q] = 1;
      }
      const Vec3f& x = refined[q];
      add_map_peak({x(1), x(2), x(3), rho[grid_index(m.i, m.j, m.k, n1, n2)]}, group, cell, npeaks, peaks);
      // If the passes run out first, npeaks is left at the smaller number found.
      if (npeaks >= wanted) return;
    }
  }
}

}  // namespace klvr_density_maps
