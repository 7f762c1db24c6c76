/*
 * Turns points of a three-dimensional data box into flat graphics units and draws with them.
 * Everything rests on project, which gives a screen position and a depth: the lines, box edges and
 * axis numbers use the position, while the surface also sorts its patches by depth. Nothing is
 * kept between calls; the view is passed in each time, and the drawing functions take the frame
 * from the surface. A box and a surface drawn with the same view on the same surface therefore fit
 * together.
 */
#include "platform/gui/plain/projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gui/graphics.h"

namespace gui::raster {

float fold_rotation(float degrees) {
  // Turns beyond a full circle are not reduced: 400 gives 0, not 40, while -30 gives 330.
  if (!std::isfinite(degrees) || degrees >= 360.0f || degrees <= -360.0f) return 0.0f;
  return degrees < 0.0f ? degrees + 360.0f : degrees;
}

float clamp_elevation(float degrees) { return std::isfinite(degrees) ? std::clamp(degrees, 0.0f, 45.0f) : 0.0f; }

namespace {

// Maps lo .. hi onto -0.5 .. 0.5 without clamping, so values outside the box land outside the
// cube. An empty range puts every value at the centre instead of dividing by zero.
double unit(float v, float lo, float hi) { return hi != lo ? (static_cast<double>(v) - lo) / (hi - lo) - 0.5 : 0.0; }

}  // namespace

void project(const Frame& f, const View3& v, float x, float y, float z, float& gx, float& gy, float& depth) {
  const double r = fold_rotation(v.rotation) * std::numbers::pi / 180.0;
  const double e = clamp_elevation(v.elevation) * std::numbers::pi / 180.0;
  const double ux = unit(x, v.box[0], v.box[1]), uy = unit(y, v.box[2], v.box[3]), uz = unit(z, v.box[4], v.box[5]);
  // About the vertical: the turned x across the screen, the turned y into it.
  const double across = ux * std::cos(r) - uy * std::sin(r);
  const double into = ux * std::sin(r) + uy * std::cos(r);
  // Tilted towards the viewer: farther points rise on the screen.
  const double up = uz * std::cos(e) + into * std::sin(e);
  // Greater height lowers the depth once the view is tilted, since the viewer then looks from
  // above. surface3 relies on this sign for its order.
  depth = static_cast<float>(into * std::cos(e) - uz * std::sin(e));
  const double cx = 0.5 * (f.pg_area[0] + f.pg_area[2]), cy = 0.5 * (f.pg_area[1] + f.pg_area[3]);
  const double half = 0.5 * std::min(std::fabs(f.pg_area[2] - f.pg_area[0]), std::fabs(f.pg_area[3] - f.pg_area[1]));
  // The divisor is the cube's half diagonal, about 0.866, so with half = 1 the scale is about
  // 1.039. It does not depend on the angles, so the box keeps its size while it turns, and one
  // scale for both directions keeps it undistorted.
  const double scale = 0.9 * half / (0.5 * std::sqrt(3.0));
  gx = static_cast<float>(cx + scale * across);
  gy = static_cast<float>(cy + scale * up);
}

std::array<float, 3> axis_edge(const Frame& f, const View3& v, int axis) {
  const std::array<float, 6>& b = v.box;
  std::array<float, 3> best{b[0], b[2], b[4]};
  if (axis < 0 || axis > 2) return best;
  float best_key = 0.0f;
  bool any = false;
  for (int c = 0; c < 4; ++c) {
    // The edge's middle: the axis at the middle of its range, the other two
    // at the corners of c.
    std::array<float, 3> p{};
    for (int a = 0, bit = 0; a < 3; ++a) {
      if (a == axis) {
        p[a] = 0.5f * (b[2 * a] + b[2 * a + 1]);
      } else {
        // The bits of c pick the low or high end for the two other axes in turn. For axis 1 and c
        // = 2, x takes bit 0 and its minimum, z takes bit 1 and its maximum; the floor test below
        // then drops that edge.
        p[a] = b[2 * a + ((c >> bit) & 1)];
        ++bit;
      }
    }
    if (axis != 2 && p[2] != b[4]) continue;
    float gx, gy, d;
    project(f, v, p[0], p[1], p[2], gx, gy, d);
    const float key = axis == 2 ? gx : gy;
    // The strict comparison keeps the first of several equal edges, so the choice does not vary
    // between calls.
    if (!any || key < best_key) {
      best = p;
      best_key = key;
      any = true;
    }
  }
  return best;
}

std::vector<AxisNumber> axis_numbers(const Frame& f, const View3& v, int axis) {
  std::vector<AxisNumber> out;
  if (axis < 0 || axis > 2) return out;
  const auto a = static_cast<std::size_t>(axis);
  const float lo = v.box[2 * a], hi = v.box[2 * a + 1];
  const std::vector<float> ticks = axis_ticks(lo, hi, 5);
  // With fewer than two ticks there is no spacing to measure, so the whole range stands in as the
  // step for the number's decimals.
  const float step = ticks.size() >= 2 ? ticks[1] - ticks[0] : hi - lo;
  std::array<float, 3> p = axis_edge(f, v, axis);
  for (float t : ticks) {
    p[a] = t;
    AxisNumber n{0.0f, 0.0f, number_text(t, step)};
    float d;
    project(f, v, p[0], p[1], p[2], n.gx, n.gy, d);
    out.push_back(std::move(n));
  }
  return out;
}

void line3(Surface& s, const Pen& pen, const View3& v, rt::View1<const float> x, rt::View1<const float> y,
           rt::View1<const float> z) {
  // The shortest of the three views sets the length. The views count from 1, and a single point
  // draws nothing.
  const int n = std::min({x.size(), y.size(), z.size()});
  float gx0 = 0, gy0 = 0, d;
  for (int i = 1; i <= n; ++i) {
    float gx, gy;
    project(s.frame, v, x(i), y(i), z(i), gx, gy, d);
    if (i > 1) line(s, pen, gx0, gy0, gx, gy);
    gx0 = gx;
    gy0 = gy;
  }
}

void box3(Surface& s, const Pen& pen, const View3& v) {
  const auto& b = v.box;
  for (int e = 0; e < 12; ++e) {
    // Edge e runs along axis e / 4 with the other two at the corners of e % 4.
    const int axis = e / 4, c = e % 4;
    std::array<float, 3> p{}, q{};
    for (int a = 0, bit = 0; a < 3; ++a) {
      if (a == axis) {
        p[a] = b[2 * a];
        q[a] = b[2 * a + 1];
      } else {
        // For e = 6, axis is 1 and c is 2: the edge runs along y at the lowest x and the highest
        // z.
        p[a] = q[a] = b[2 * a + ((c >> bit) & 1)];
        ++bit;
      }
    }
    float gx1, gy1, gx2, gy2, d;
    project(s.frame, v, p[0], p[1], p[2], gx1, gy1, d);
    project(s.frame, v, q[0], q[1], q[2], gx2, gy2, d);
    line(s, pen, gx1, gy1, gx2, gy2);
  }
}

void fill_convex(Surface& s, std::uint32_t colour, std::span<const double> px, std::span<const double> py) {
  const std::size_t n = std::min(px.size(), py.size());
  if (n < 3) return;
  double ylo = py[0], yhi = py[0];
  for (std::size_t i = 1; i < n; ++i) {
    ylo = std::min(ylo, py[i]);
    yhi = std::max(yhi, py[i]);
  }
  // Only rows whose centres lie between the extremes are visited: ylo = 1.2 starts at row 1,
  // centre 1.5, and yhi = 3.4 ends at row 2, centre 2.5. Such a row meets at least one edge, so xl
  // and xr always get real values.
  const int r0 = std::max(0, static_cast<int>(std::ceil(ylo - 0.5))), r1 = std::min(s.h - 1, static_cast<int>(std::floor(yhi - 0.5)));
  for (int row = r0; row <= r1; ++row) {
    const double yc = row + 0.5;
    double xl = 1e30, xr = -1e30;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      const double y1 = py[i], y2 = py[j];
      if ((yc < std::min(y1, y2)) || (yc > std::max(y1, y2))) continue;
      double xc;
      // An edge lying exactly on the centre line gives both its ends, as the division below would
      // be by zero.
      if (y1 == y2) {
        xl = std::min({xl, px[i], px[j]});
        xr = std::max({xr, px[i], px[j]});
        continue;
      }
      xc = px[i] + (yc - y1) * (px[j] - px[i]) / (y2 - y1);
      xl = std::min(xl, xc);
      xr = std::max(xr, xc);
    }
    // Only the outermost crossings are kept, which is why the polygon must be convex; a notch
    // would be filled over.
    const int c0 = std::max(0, static_cast<int>(std::ceil(xl - 0.5))), c1 = std::min(s.w - 1, static_cast<int>(std::floor(xr - 0.5)));
    for (int col = c0; col <= c1; ++col) s.px[static_cast<std::size_t>(row) * s.w + col] = opaque | (colour & 0xffffffu);
  }
}

void surface3(Surface& s, const View3& v, rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z,
              std::span<const std::uint32_t> colours, bool lattice, std::uint32_t lattice_colour) {
  const int nx = x.size(), ny = y.size();
  if (nx < 2 || ny < 2 || z.rows < nx || z.cols < ny) return;
  struct Patch {
    int i, j;
    float depth;
  };
  std::vector<Patch> patches;
  patches.reserve(static_cast<std::size_t>(nx - 1) * (ny - 1));
  for (int j = 1; j < ny; ++j)
    for (int i = 1; i < nx; ++i) {
      float gx, gy, d, sum = 0.0f;
      for (const auto& [a, b] : {std::pair{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) {
        project(s.frame, v, x(a), y(b), z(a, b), gx, gy, d);
        // The sum of the four corner depths orders the patches just as their mean would.
        sum += d;
      }
      patches.push_back({i, j, sum});
    }
  // Farthest first; equal depths in grid order so that the drawing is the
  // same on every run.
  std::stable_sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) { return a.depth > b.depth; });
  Pen edge;
  edge.colour = lattice_colour & 0xffffffu;
  for (const Patch& p : patches) {
    std::array<double, 4> px{}, py{};
    std::array<float, 4> gxs{}, gys{};
    int c = 0;
    for (const auto& [a, b] : {std::pair{p.i, p.j}, {p.i + 1, p.j}, {p.i + 1, p.j + 1}, {p.i, p.j + 1}}) {
      float d;
      project(s.frame, v, x(a), y(b), z(a, b), gxs[c], gys[c], d);
      to_pixel_f(s, gxs[c], gys[c], px[c], py[c]);
      ++c;
    }
    // The index runs along x first: with nx = 4, patch (2, 3) takes colour 2 * 3 + 1 = 7. Patches
    // past the end of colours fall back to 0x808080.
    const std::size_t k = static_cast<std::size_t>(p.j - 1) * (nx - 1) + (p.i - 1);
    const std::uint32_t colour = k < colours.size() ? colours[k] : 0x808080u;
    // A patch seen edge-on or folded is filled as the two triangles of its
    // diagonal, each convex.
    fill_convex(s, colour, std::span<const double>(px.data(), 3), std::span<const double>(py.data(), 3));
    const std::array<double, 3> qx{px[0], px[2], px[3]}, qy{py[0], py[2], py[3]};
    fill_convex(s, colour, qx, qy);
    // The lattice is drawn together with its patch, not after all of them, so that nearer patches
    // cover the lines behind them.
    if (lattice)
      for (int e = 0; e < 4; ++e) line(s, edge, gxs[e], gys[e], gxs[(e + 1) % 4], gys[(e + 1) % 4]);
  }
}

}  // namespace gui::raster
