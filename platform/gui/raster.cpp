// Pixels of a surface: clipping, line rasterising with the line patterns,
// rectangle outlines, markers and polylines, named colours.
#include "platform/gui/raster.h"

#include "platform/gui/plain/hardcopy_record.h"
#include "platform/gui/plain/line_walk.h"
#include "platform/gui/plain/shapes.h"

#include <algorithm>
#include <cmath>

namespace gui::raster {

// Keeps px at exactly w * h pixels, which put relies on when it indexes without a further check.
// Negative sizes count as 0.
void Surface::resize(int nw, int nh) {
  nw = std::max(0, nw);
  nh = std::max(0, nh);
  if (nw == w && nh == h) return;
  std::vector<std::uint32_t> n(static_cast<std::size_t>(nw) * nh, white);
  // The two images have different row lengths, so each pixel is found with its own width; w and h
  // may change only after this copy. Going from 4 x 3 to 2 x 5 keeps 2 x 3 pixels and leaves the
  // two new rows white.
  for (int y = 0; y < std::min(h, nh); ++y)
    for (int x = 0; x < std::min(w, nw); ++x)
      n[static_cast<std::size_t>(y) * nw + x] = px[static_cast<std::size_t>(y) * w + x];
  px.swap(n);
  w = nw;
  h = nh;
}

bool pattern_on(int type, long step) {
  switch (type) {
    case 1: return step % 4 < 1;  // dotted
    case 2: return step % 8 < 5;  // dashed
    case 3: {
      // A cycle of 12 steps: 0 to 5 drawn, 6 and 7 blank, 8 the dot, 9 to 11 blank.
      const long k = step % 12;
      return k < 6 || (k >= 8 && k < 9);
    }                               // dash-dot
    case 4: return step % 16 < 11;  // long dashes
    default: return true;
  }
}

void put(Surface& s, const Pen& pen, int x, int y) {
  if (x < 0 || y < 0 || x >= s.w || y >= s.h) return;
  std::uint32_t& p = s.px[static_cast<std::size_t>(y) * s.w + x];
  // Only the 24 colour bits are toggled and the top byte is set again, so the pixel stays opaque
  // and a second identical put restores it: white with red 0xff0000 gives 0x00ffff, then white
  // again.
  if (pen.xor_mode) p = opaque | ((p ^ pen.colour) & 0xffffffu);
  else
    p = opaque | pen.colour;
}

// The end points are overwritten only on success; after false they still hold the caller's values.
bool clip(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin, double xmax, double ymax) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge pair, so no crossing exists to divide for; it is
    // either outside for good or not limited by this edge.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
    } else {
      const double r = q[i] / p[i];
      // A negative p enters the box across this edge and raises t0, a positive one leaves it and
      // lowers t1. For x from -10 to 10 in a box 0 to 5, t0 = 10/20 = 0.5 and t1 = 15/20 = 0.75,
      // giving x from 0 to 5.
      if (p[i] < 0.0) t0 = std::max(t0, r);
      else
        t1 = std::min(t1, r);
    }
  }
  if (t0 > t1) return false;
  // Held aside because the new x1 and y1 are still computed from the old start point.
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  return true;
}

void raster_line(Surface& s, const Pen& pen, int x0, int y0, int x1, int y1, bool skip_last, long& step) {
  // The step advances over blank pixels too, otherwise a pattern would never get past its first
  // gap.
  walk_line(x0, y0, x1, y1, [&](int x, int y, bool last) {
    if (!(last && skip_last) && pattern_on(pen.line_type, step)) put(s, pen, x, y);
    ++step;
  });
}

void line(Surface& s, const Pen& pen, float x1, float y1, float x2, float y2) {
  double fx0, fy0, fx1, fy1;
  to_pixel_f(s, x1, y1, fx0, fy0);
  to_pixel_f(s, x2, y2, fx1, fy1);
  // A box a little larger than the surface, so that far-away points never
  // make long loops.
  if (!clip(fx0, fy0, fx1, fy1, -2.0, -2.0, s.w + 2.0, s.h + 2.0)) return;
  const int px0 = pixel_index(fx0, s.w), py0 = pixel_index(fy0, s.h);
  const int px1 = pixel_index(fx1, s.w), py1 = pixel_index(fy1, s.h);
  record_segment(s, pen, px0, py0, px1, py1);
  // A wider line is the same line repeated across its minor direction,
  // centred, so that no pixel is drawn twice.
  const int width = std::clamp(pen.line_width, 1, 5);
  const bool steep = std::abs(py1 - py0) > std::abs(px1 - px0);
  // Width 2 gives k = 0 and 1, width 3 gives -1 to 1, width 4 gives -1 to 2.
  for (int k = -(width - 1) / 2; k <= width / 2; ++k) {
    // Each copy starts the pattern afresh, so dashes line up across the width.
    long step = 0;
    const int ox = steep ? k : 0, oy = steep ? 0 : k;
    raster_line(s, pen, px0 + ox, py0 + oy, px1 + ox, py1 + oy, false, step);
  }
}

void rectangle(Surface& s, const Pen& pen, float x1, float y1, float x2, float y2) {
  double a, b, c, d;
  to_pixel_f(s, x1, y1, a, b);
  to_pixel_f(s, x2, y2, c, d);
  const auto lim = [](double v, int n) { return std::clamp(v, -4.0, n + 4.0); };
  int l = pixel_index(lim(std::min(a, c), s.w), s.w), r = pixel_index(lim(std::max(a, c), s.w), s.w);
  int t = pixel_index(lim(std::min(b, d), s.h), s.h), btm = pixel_index(lim(std::max(b, d), s.h), s.h);
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d)) return;
  record_outline(s, pen, l, t, r, btm);
  long step = 0;
  // A wider outline is drawn inwards from the edge, ring by ring.
  const int width = std::clamp(pen.line_width, 1, 5);
  for (int k = 0; k < width; ++k, ++l, ++t, --r, --btm) {
    if (l > r || t > btm) return;
    // Four sides here would run over the same pixels there and back, and in exclusive-or mode the
    // second pass would erase the first.
    if (l == r || t == btm) {  // a degenerate rectangle is a line or a point
      raster_line(s, pen, l, t, r, btm, false, step);
      return;
    }
    // Every pixel of the outline once.
    raster_line(s, pen, l, t, r, t, true, step);
    // Each side leaves its last corner to the next side: a 3 x 3 outline is four runs of 2 pixels,
    // 8 in all.
    raster_line(s, pen, r, t, r, btm, true, step);
    raster_line(s, pen, r, btm, l, btm, true, step);
    raster_line(s, pen, l, btm, l, t, true, step);
  }
}

void clear_area(Surface& s) { clear_area(s, 0xffffffu); }

bool in_region(const Frame& f, float gx, float gy) {
  const auto& r = f.pg_area;
  // The region's corners may come in either order, and its edges count as inside.
  return std::min(r[0], r[2]) <= gx && gx <= std::max(r[0], r[2]) && std::min(r[1], r[3]) <= gy &&
         gy <= std::max(r[1], r[3]);
}

void data_line(Surface& s, const Pen& pen, float x1, float y1, float x2, float y2) {
  float a, b, c, d;
  data_to_gr(s.frame, x1, y1, a, b);
  data_to_gr(s.frame, x2, y2, c, d);
  // Clipping follows the conversion because pg_area is in graphics units; clip needs its box
  // limits in ascending order, hence the min and max.
  if (pen.clip_region) {
    const auto& r = s.frame.pg_area;
    double p0 = a, q0 = b, p1 = c, q1 = d;
    if (!clip(p0, q0, p1, q1, std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])))
      return;
    a = static_cast<float>(p0);
    b = static_cast<float>(q0);
    c = static_cast<float>(p1);
    d = static_cast<float>(q1);
  }
  line(s, pen, a, b, c, d);
}

void markers(Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y) {
  styled_markers(s, pen, x, y);
}

void polyline(Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y) {
  const int n = std::min(x.size(), y.size());
  // The views count from 1. The shorter one decides, and fewer than two points draw nothing. Each
  // segment is a line of its own, so the pattern restarts at every vertex.
  for (int i = 2; i <= n; ++i) data_line(s, pen, x(i - 1), y(i - 1), x(i), y(i));
}

std::uint32_t colour_by_name(std::string_view name) {
  std::string n;
  // Only ASCII capitals are folded, independent of the locale, and only the space character is
  // dropped.
  for (char c : name)
    if (c != ' ') n += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  struct Named {
    std::string_view name;
    std::uint32_t rgb;
  };
  static constexpr Named table[] = {
      {"black", 0x000000},  {"white", 0xffffff}, {"red", 0xff0000},     {"green", 0x00ff00}, {"blue", 0x0000ff},
      {"yellow", 0xffff00}, {"cyan", 0x00ffff},  {"magenta", 0xff00ff}, {"grey", 0x808080},  {"gray", 0x808080},
  };
  std::uint32_t c = 0x000000;
  for (const Named& t : table)
    if (n == t.name) c = t.rgb;
  return c;
}

}  // namespace gui::raster
