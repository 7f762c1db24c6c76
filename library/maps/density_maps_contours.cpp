// Density maps: contour segments of a 2-D grid by the CONREC scheme, each
// grid cell split into four triangles around its centre, each triangle
// giving at most one straight segment per level.
#include <algorithm>
#include <cmath>

#include "library/maps/density_maps.h"
#include "library/maps/density_maps_internal.h"
#include "platform/runtime/quotient.h"

namespace klvr_density_maps {

namespace {

// Case of a triangle by the signs (-1, 0, +1, at sign + 1) of its vertices
// m1, m2, m3 (the published CONREC case table).
constexpr int castab[3][3][3] = {
    {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}}, {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}}, {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}}};
// Corner offsets of a cell, corners 1..4 at [corner].
constexpr int im[5] = {0, 0, 1, 1, 0};
// Read with im, this walks round the cell: (i, j), (i+1, j), (i+1, j+1), (i, j+1). Consecutive
// corners share a side, which the triangle split relies on.
constexpr int jm[5] = {0, 0, 0, 1, 1};

}  // namespace

// Linear interpolation to the point where h is zero: h = -1 at c = 0 and h = 3 at c = 4 give 1.
// castab asks for a crossing where the two vertices have opposite signs, so contour_segments does
// not pass equal heights.
float contour_crossing(int32_t p1, int32_t p2, const std::array<float, 5>& h, const std::array<float, 5>& c) {
  const std::size_t a = static_cast<std::size_t>(p1), b = static_cast<std::size_t>(p2);
  return rt::quotient(h[b] * c[a] - h[a] * c[b], h[b] - h[a]);
}

void contour_segments(rt::View2<const float> d, int32_t ilb, int32_t iub, int32_t jlb, int32_t jub,
                      rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> levels, int32_t nlev,
                      int32_t& npoints, rt::View2<float> segments) {
  init_err_maps();
  // An empty range or level list returns quietly with npoints unchanged; this is not treated as an
  // error.
  if (nlev < 1 || iub <= ilb || jub <= jlb) return;
  const int32_t ni = iub - ilb + 1, nj = jub - jlb + 1;
  if (detail::array_fault(d.rows < ni || d.cols < nj || x.size() < ni || y.size() < nj, "contour_segments",
                          "the grid or its coordinates are smaller than the index ranges") ||
      detail::array_fault(levels.size() < nlev, "contour_segments", "fewer levels than nlev") ||
      detail::array_fault(segments.rows < 3 || segments.cols < max_contour_points, "contour_segments",
                          "the segment list has fewer than 3 rows or 150000 columns") ||
      detail::array_fault(npoints < 0 || npoints > max_contour_points, "contour_segments",
                          "the point count lies outside 0..150000"))
    return;
  // Grid, column and row coordinates by the caller's indices.
  auto dv = [&](int32_t i, int32_t j) { return d(i - ilb + 1, j - jlb + 1); };
  auto xv = [&](int32_t i) { return x(i - ilb + 1); };
  auto yv = [&](int32_t j) { return y(j - jlb + 1); };
  // Taking the first and last level as the extremes needs levels in increasing order; otherwise
  // the cell test below could skip cells that a middle level crosses.
  const float zlow = levels(1), zhigh = levels(nlev);
  std::array<float, 5> h{}, xh{}, yh{};
  int sh[5] = {};
  for (int32_t j = jub - 1; j >= jlb; --j) {
    for (int32_t i = ilb; i <= iub - 1; ++i) {
      const float v1 = dv(i, j), v2 = dv(i + 1, j), v3 = dv(i + 1, j + 1), v4 = dv(i, j + 1);
      const float dmin = std::min(std::min(v1, v2), std::min(v3, v4));
      const float dmax = std::max(std::max(v1, v2), std::max(v3, v4));
      if (!(dmax >= zlow && dmin <= zhigh)) continue;
      for (int32_t k = 1; k <= nlev; ++k) {
        const float z = levels(k);
        if (!(dmin <= z && z <= dmax)) continue;
        for (int m = 1; m <= 4; ++m) {
          h[m] = dv(i + im[m], j + jm[m]) - z;
          xh[m] = xv(i + im[m]);
          yh[m] = yv(j + jm[m]);
        }
        // The centre height is the mean of the corners, already relative to the level since z has
        // been subtracted from them.
        h[0] = (h[1] + h[2] + h[3] + h[4]) / 4.0f;
        xh[0] = (xv(i) + xv(i + 1)) / 2.0f;
        yh[0] = (yv(j) + yv(j + 1)) / 2.0f;
        // Zero is tested exactly: the contour then passes through the vertex itself, and the table
        // selects cases that use the vertex instead of an interpolated point.
        for (int m = 0; m <= 4; ++m) sh[m] = h[m] > 0.0f ? 1 : (h[m] < 0.0f ? -1 : 0);
        for (int m = 1; m <= 4; ++m) {
          // Triangle m joins corner m, the centre and the next corner; the fourth closes the ring
          // back to corner 1.
          const int m1 = m, m2 = 0, m3 = m == 4 ? 1 : m + 1;
          // The signs pick which two points the segment joins. With m1 below the level and both
          // others above, castab[0][2][2] is 9, and the segment cuts the two sides that meet at
          // m1. Zero means the triangle gives no segment.
          const int kase = castab[sh[m1] + 1][sh[m2] + 1][sh[m3] + 1];
          if (kase == 0) continue;
          auto vertex = [&](int p, float& px, float& py) {
            px = xh[static_cast<std::size_t>(p)];
            py = yh[static_cast<std::size_t>(p)];
          };
          auto crossing = [&](int p, int q, float& px, float& py) {
            px = contour_crossing(p, q, h, xh);
            py = contour_crossing(p, q, h, yh);
          };
          float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;
          switch (kase) {
            case 1: vertex(m1, ax, ay), vertex(m2, bx, by); break;
            case 2: vertex(m2, ax, ay), vertex(m3, bx, by); break;
            case 3: vertex(m3, ax, ay), vertex(m1, bx, by); break;
            case 4: vertex(m1, ax, ay), crossing(m2, m3, bx, by); break;
            case 5: vertex(m2, ax, ay), crossing(m3, m1, bx, by); break;
            case 6: vertex(m3, ax, ay), crossing(m1, m2, bx, by); break;
            case 7: crossing(m1, m2, ax, ay), crossing(m2, m3, bx, by); break;
            case 8: crossing(m2, m3, ax, ay), crossing(m3, m1, bx, by); break;
            default: crossing(m3, m1, ax, ay), crossing(m1, m2, bx, by); break;
          }
          // A segment needs two free columns, so it is dropped whole rather than half written: a
          // count of 149998 still has room, 149999 does not.
          if (npoints > max_contour_points - 2) continue;
          segments(1, npoints + 1) = ax;
          segments(2, npoints + 1) = ay;
          // Row 3 holds the 1-based number of the level, not its height. The two points of a
          // segment sit in neighbouring columns, and segments are not linked into longer lines.
          segments(3, npoints + 1) = static_cast<float>(k);
          segments(1, npoints + 2) = bx;
          segments(2, npoints + 2) = by;
          segments(3, npoints + 2) = static_cast<float>(k);
          npoints += 2;
        }
      }
    }
  }
}

}  // namespace klvr_density_maps
