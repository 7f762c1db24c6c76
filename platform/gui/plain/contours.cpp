/*
 * Colours the pixels of a plot from gridded values and draws the contour lines and key boxes that
 * go with them. Both fills run through each_grid_pixel, which turns a pixel back into data units,
 * asks grid_value for the value there and hands it to a callback that picks the colour and writes
 * the pixel. Lines and boxes go through the shape drawing calls instead. Axes, grid and levels are
 * indexed from 1 but the spans of colours and styles from 0, hence the k - 1.
 */
#include "platform/gui/plain/contours.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/plain/shapes.h"

namespace gui::raster {

std::uint32_t colour_ramp(std::uint32_t from, std::uint32_t to, float t) {
  // A t that is NaN or infinite counts as 0 and gives the from colour.
  const double u = std::isfinite(t) ? std::clamp(static_cast<double>(t), 0.0, 1.0) : 0.0;
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const double a = static_cast<double>((from >> shift) & 0xffu), b = static_cast<double>((to >> shift) & 0xffu);
    // Halfway from 0 to 255 is 127.5, which lround takes to 128.
    const auto c = static_cast<std::uint32_t>(std::lround(a + u * (b - a)));
    out |= std::min<std::uint32_t>(c, 255u) << shift;
  }
  return out;
}

namespace {

// The cell i (1..n-1) of a monotonic axis holding v and the fraction u of
// v across it; false outside the axis.
bool cell_of(rt::View1<const float> a, float v, int& i, double& u) {
  const int n = a.size();
  if (n < 2 || !std::isfinite(v)) return false;
  const bool up = a(n) >= a(1);
  const float lo = up ? a(1) : a(n), hi = up ? a(n) : a(1);
  if (v < lo || v > hi) return false;
  int l = 1, r = n;  // a(l) .. a(r) brackets v
  while (r - l > 1) {
    const int m = (l + r) / 2;
    // Comparing with up turns the test round for a falling axis. With 30, 20, 10 and v = 12 the
    // middle 20 is not <= 12, so l becomes 2; the fraction is then (12 - 20) / -10 = 0.8.
    if ((a(m) <= v) == up)
      l = m;
    else
      r = m;
  }
  // l ends at n - 1 at most, even for v at the last node, so l + 1 is still on the axis.
  i = l;
  const double d = static_cast<double>(a(l + 1)) - a(l);
  u = d != 0.0 ? (static_cast<double>(v) - a(l)) / d : 0.0;
  u = std::clamp(u, 0.0, 1.0);
  return true;
}

// With g = 4, u = 0.6 falls in block 2 and becomes 2.5 / 4 = 0.625. The min keeps u = 1 in the
// last block instead of opening one more.
double granulate(double u, int g) {
  if (g <= 0) return u;
  const double b = std::min(std::floor(u * g), static_cast<double>(g - 1));
  return (b + 0.5) / g;
}

// Calls put(px, py, value) for every pixel of the plotting region whose
// centre lies inside the grid.
template <class Put>
void each_grid_pixel(Surface& s, rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z, int g,
                     Put put) {
  const Frame& f = s.frame;
  int l, t, r, b;
  to_pixel(s, f.pg_area[0], f.pg_area[3], l, t);
  to_pixel(s, f.pg_area[2], f.pg_area[1], r, b);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Limits the box to the surface, as the callbacks write pixels without a check of their own. A
  // region wholly outside leaves an empty loop.
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, s.w - 1);
  b = std::min(b, s.h - 1);
  for (int py = t; py <= b; ++py)
    for (int px = l; px <= r; ++px) {
      float gx, gy, dx, dy, v;
      from_pixel(s, px, py, gx, gy);
      if (!in_region(f, gx, gy)) continue;
      gr_to_data(f, gx, gy, dx, dy);
      if (grid_value(x, y, z, dx, dy, g, v)) put(px, py, v);
    }
}

}  // namespace

bool grid_value(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z, float dx, float dy,
                int granularity, float& value) {
  int i, j;
  double u, w;
  // The grid may be larger than its axes but not smaller, since the cell's far corner reads z(i +
  // 1, j + 1).
  if (z.rows < x.size() || z.cols < y.size()) return false;
  if (!cell_of(x, dx, i, u) || !cell_of(y, dy, j, w)) return false;
  u = granulate(u, granularity);
  w = granulate(w, granularity);
  const double v = (1 - u) * (1 - w) * z(i, j) + u * (1 - w) * z(i + 1, j) + (1 - u) * w * z(i, j + 1) +
                   u * w * z(i + 1, j + 1);
  value = static_cast<float>(v);
  return true;
}

int level_band(rt::View1<const float> levels, float value) {
  const int n = levels.size();
  // The first level not below the value wins: among 1, 2, 3 the value 1.5 gives band 2, and 9
  // falls through to 3.
  for (int k = 1; k <= n; ++k)
    if (value <= levels(k)) return k;
  return std::max(n, 1);
}

void contour_fill(Surface& s, rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z,
                  rt::View1<const float> levels, std::span<const std::uint32_t> colours, int granularity) {
  if (colours.empty() || levels.size() < 1) return;
  each_grid_pixel(s, x, y, z, granularity, [&](int px, int py, float v) {
    // With fewer colours than levels, the last colour serves the remaining bands.
    const int k = std::min<int>(level_band(levels, v), static_cast<int>(colours.size()));
    s.px[static_cast<std::size_t>(py) * s.w + px] = opaque | (colours[static_cast<std::size_t>(k - 1)] & 0xffffffu);
  });
}

void shade_fill(Surface& s, rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z, float zlo,
                float zhi, std::uint32_t from, std::uint32_t to, int granularity) {
  const float range = zhi - zlo;
  each_grid_pixel(s, x, y, z, granularity, [&](int px, int py, float v) {
    // A zero range paints everything in the from colour; with zhi below zlo the quotient still
    // runs from 0 at zlo to 1 at zhi.
    const float t = range != 0.0f ? (v - zlo) / range : 0.0f;
    s.px[static_cast<std::size_t>(py) * s.w + px] = opaque | colour_ramp(from, to, t);
  });
}

void contour_lines(Surface& s, const Pen& pen, rt::View2<const float> segments, int npoints,
                   std::span<const DataSetStyle> styles) {
  const int n = std::min(npoints, segments.cols);
  if (segments.rows < 3) return;
  // Columns are taken two at a time, and a last one without a partner is left out: 5 points give
  // the pairs 1-2 and 3-4.
  for (int c = 1; c + 1 <= n; c += 2) {
    // The level number is stored as a float, and only the first point of a pair is asked for it.
    const int k = static_cast<int>(std::lround(segments(3, c)));
    if (k < 1 || k > static_cast<int>(styles.size())) continue;
    const DataSetStyle& st = styles[static_cast<std::size_t>(k - 1)];
    // A negative line type hides the level.
    if (st.line_type < 0) continue;
    Pen p = pen;
    p.line_type = st.line_type;
    p.line_width = std::clamp(st.line_width, 1, 5);
    p.colour = st.line_colour & 0xffffffu;
    data_line(s, p, segments(1, c), segments(2, c), segments(1, c + 1), segments(2, c + 1));
  }
}

void colour_key_boxes(Surface& s, float x, float y, float w, float h, std::span<const std::uint32_t> colours) {
  Pen fill;
  fill.fill_solid = true;
  Pen edge;
  edge.colour = 0x000000;
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const float y0 = y + static_cast<float>(k) * h;
    fill.colour = colours[k] & 0xffffffu;
    // The fill comes first, otherwise it would cover the outline.
    rectangle_styled(s, fill, x, y0, x + w, y0 + h);
    rectangle(s, edge, x, y0, x + w, y0 + h);
  }
}

void key_label_place(float x, float y, float w, float h, int k, float& tx, float& ty) {
  // The label starts 0.3 w to the right of the box, at its middle height: with y = 0 and h = 10,
  // box 2 gives 15.
  tx = x + 1.3f * w;
  ty = y + (static_cast<float>(k) - 0.5f) * h;
}

}  // namespace gui::raster
