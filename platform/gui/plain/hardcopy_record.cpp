// The record of a hard copy's drawing (see hardcopy_record.h).
#include "platform/gui/plain/hardcopy_record.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/plain/hardcopy_writers.h"
#include "platform/gui/plain/pixels.h"
#include "platform/gui/plain/shapes.h"

namespace gui {

namespace {

// Holds the one recording that the functions here share. record_start resets it and switches it
// on. The raster calls test their surface and pen with kept() before they append a primitive,
// while pictures and faces handed in are checked only for an open, unheld record. The items stay
// in drawing order, so later ones cover earlier ones, and record_take moves them out and switches
// recording off.
struct Recorder {
  bool on = false;
  int hold = 0;
  Recording rec;
};
Recorder& recorder() {
  static Recorder r;
  return r;
}

}  // namespace

void record_start(int width, int height) {
  Recorder& r = recorder();
  // Drops whatever an earlier recording left, including a hold still counted.
  r = Recorder{};
  r.on = true;
  r.rec.width = width;
  r.rec.height = height;
}

Recording record_take() {
  Recorder& r = recorder();
  // Moved out before the reset, which would otherwise destroy the items.
  Recording out = std::move(r.rec);
  r = Recorder{};
  return out;
}

bool recording() { return recorder().on; }

void record_image(const Image& picture, int left, int top) {
  Recorder& r = recorder();
  if (!r.on || r.hold > 0 || picture.width <= 0 || picture.height <= 0) return;
  Primitive p;
  p.kind = PrimitiveKind::image;
  p.points = {{double(left), double(top)}};
  p.image = picture;
  // The top byte is cleared so that the record holds plain 0xRRGGBB.
  for (std::uint32_t& c : p.image.pixels) c &= 0xffffffu;
  r.rec.items.push_back(std::move(p));
}

void record_face(const std::vector<DrawPoint>& corners, std::uint32_t colour) {
  Recorder& r = recorder();
  if (!r.on || r.hold > 0 || corners.size() < 2) return;
  Primitive p;
  // An edge keeps the primitive's default width of 1 and solid type, and only a polygon is marked
  // as a face.
  p.kind = corners.size() == 2 ? PrimitiveKind::line : PrimitiveKind::fill;
  p.face = p.kind == PrimitiveKind::fill;
  p.colour = colour & 0xffffffu;
  p.points = corners;
  r.rec.items.push_back(std::move(p));
}

}  // namespace gui

namespace gui::raster {

namespace {

// Whether a drawing call goes into the record. The target is recognised by its size alone, so a
// scratch surface of the same size passes too and has to be drawn under record_hold.
bool kept(const Surface& s, const Pen& pen) {
  const Recorder& r = recorder();
  return r.on && r.hold == 0 && !pen.xor_mode && s.w == r.rec.width && s.h == r.rec.height;
}

std::vector<Primitive>& items() { return recorder().rec.items; }

Primitive path(const Pen& pen, std::uint32_t colour) {
  Primitive p;
  p.colour = colour & 0xffffffu;
  p.width = std::clamp(pen.line_width, 1, 5);
  p.type = pen.line_type;
  return p;
}

void fill(std::uint32_t colour, std::vector<DrawPoint> points) {
  Primitive p;
  p.kind = PrimitiveKind::fill;
  p.colour = colour & 0xffffffu;
  p.points = std::move(points);
  items().push_back(std::move(p));
}

// Points 5 degrees apart, beginning at the right end. The first is not repeated at the end, so an
// outline has to be marked closed.
std::vector<DrawPoint> ellipse_points(double cx, double cy, double rx, double ry) {
  constexpr int n = 72;
  std::vector<DrawPoint> pts;
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * 3.14159265358979323846 * k / n;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return pts;
}

}  // namespace

void record_segment(const Surface& s, const Pen& pen, int x0, int y0, int x1, int y1) {
  if (!kept(s, pen)) return;
  const DrawPoint a{x0 + 0.5, y0 + 0.5}, b{x1 + 0.5, y1 + 0.5};
  std::vector<Primitive>& v = items();
  if (!v.empty()) {
    Primitive& last = v.back();
    // Only the newest item can be continued, which keeps the drawing order. Its width is compared
    // after the same clamp that path() applies: a pen of width 7 is stored as 5 and would
    // otherwise never match. Segments (0,0)-(10,0) and (10,0)-(10,5) become one path of three
    // points: (0.5,0.5), (10.5,0.5), (10.5,5.5).
    if (last.kind == PrimitiveKind::line && !last.closed && last.colour == (pen.colour & 0xffffffu) &&
        last.width == std::clamp(pen.line_width, 1, 5) && last.type == pen.line_type && last.points.back().x == a.x &&
        last.points.back().y == a.y) {
      last.points.push_back(b);
      return;
    }
  }
  Primitive p = path(pen, pen.colour);
  p.points = {a, b};
  v.push_back(std::move(p));
}

void record_outline(const Surface& s, const Pen& pen, int l, int t, int r, int b) {
  if (!kept(s, pen) || l > r || t > b) return;
  // The middle of the rings the width draws inwards.
  const double in = (std::clamp(pen.line_width, 1, 5) - 1) / 2.0;
  // With l = 10, r = 20 and width 3, the path runs from 11.5 to 19.5 and its stroke covers 10 to
  // 21, exactly pixels 10..20. The max keeps a rectangle narrower than its line from turning
  // inside out.
  const double x0 = l + 0.5 + in, y0 = t + 0.5 + in, x1 = std::max(x0, r + 0.5 - in), y1 = std::max(y0, b + 0.5 - in);
  Primitive p = path(pen, pen.colour);
  p.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  p.closed = true;
  items().push_back(std::move(p));
}

void record_solid_rectangle(const Surface& s, const Pen& pen, float x1, float y1, float x2, float y2) {
  if (!kept(s, pen) || !pen.fill_solid) return;
  double a, b, c, d;
  to_pixel_f(s, x1, y1, a, b);
  to_pixel_f(s, x2, y2, c, d);
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d)) return;
  // Far-off corners are limited to just outside the surface before they become pixel indices. The
  // 1 added below turns the last pixel's index into its far edge: pixels 3..7 give the edges 3 and
  // 8.
  const auto at = [](double v, int n) { return pixel_index(std::clamp(v, -4.0, n + 4.0), n); };
  const double l = at(std::min(a, c), s.w), r = at(std::max(a, c), s.w) + 1;
  const double t = at(std::min(b, d), s.h), btm = at(std::max(b, d), s.h) + 1;
  fill(pen.colour, {{l, t}, {r, t}, {r, btm}, {l, btm}});
}

void record_clear(const Surface& s, const Pen& pen) {
  if (!kept(s, pen)) return;
  const Frame& f = s.frame;
  // The area is given in fractions of the surface with y upwards, hence the 1 - y below: with a
  // height of 400, a lower edge of 0.25 lies at row 300.
  const auto at = [](float v, int n) { return double(std::clamp(static_cast<int>(std::lround(v * n)), 0, n)); };
  const double l = at(f.area[0], s.w), r = at(f.area[2], s.w);
  const double t = at(1.0f - f.area[3], s.h), b = at(1.0f - f.area[1], s.h);
  if (l < r && t < b) fill(pen.background, {{l, t}, {r, t}, {r, b}, {l, b}});
}

void record_ellipse(const Surface& s, const Pen& pen, float gx, float gy, float radius, float ratio) {
  if (!kept(s, pen)) return;
  double cx, cy, x0, y0, x1, y1;
  to_pixel_f(s, gx, gy, cx, cy);
  to_pixel_f(s, s.frame.units[0], s.frame.units[1], x0, y0);
  to_pixel_f(s, s.frame.units[2], s.frame.units[1], x1, y1);
  const double u = double(s.frame.units[2]) - s.frame.units[0];
  // The radius is measured in horizontal units, and the ratio is applied to the result in pixels,
  // so the vertical scale plays no part. With 10 units across 500 pixels, radius 2 and ratio 0.5
  // give 100 by 50 pixels. An empty unit range counts one pixel to the unit.
  const double rx = std::fabs(double(radius)) * (u == 0.0 ? 1.0 : std::fabs((x1 - x0) / u));
  const double ry = rx * std::fabs(double(ratio));
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) return;
  if (pen.fill_solid) {
    fill(pen.colour, ellipse_points(cx, cy, rx, ry));
    return;
  }
  Primitive p = path(pen, pen.colour);
  // The outline is one pixel wide and solid whatever the pen says; drawn half a pixel inwards, it
  // ends where the filled ellipse would.
  p.width = 1;
  p.type = 0;
  p.points = ellipse_points(cx, cy, std::max(0.0, rx - 0.5), std::max(0.0, ry - 0.5));
  p.closed = true;
  items().push_back(std::move(p));
}

namespace {

// Figures drawn again on a ground of a colour of neither of the pen's,
// then kept as the rectangles of one colour they are made of.
template <class Draw>
void keep_drawn(const Surface& s, const Pen& pen, Draw draw) {
  // A figure pixel of the ground's colour could not be told from the ground. At most two steps are
  // needed: with pen colours 0x010203 and 0x010204 the ground becomes 0x010205.
  std::uint32_t ground = 0x010203;
  while (ground == (pen.colour & 0xffffffu) || ground == (pen.marker_colour & 0xffffffu)) ++ground;
  Surface scratch;
  scratch.resize(s.w, s.h);
  scratch.frame = s.frame;
  std::fill(scratch.px.begin(), scratch.px.end(), opaque | ground);
  // The scratch surface has the recorded size, so without the hold the figure's own drawing calls
  // could be recorded as well as its rectangles.
  record_hold(true);
  draw(scratch);
  record_hold(false);
  Image img{s.w, s.h, {}};
  img.pixels.reserve(scratch.px.size());
  for (std::uint32_t p : scratch.px) img.pixels.push_back(p & 0xffffffu);
  for (const ColourRect& r : colour_rectangles(img, ground))
    fill(r.colour, {{double(r.x), double(r.y)},
                    {double(r.x + r.w), double(r.y)},
                    {double(r.x + r.w), double(r.y + r.h)},
                    {double(r.x), double(r.y + r.h)}});
}

}  // namespace

void record_markers(const Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y) {
  if (!kept(s, pen) || pen.marker == marker_none) return;
  keep_drawn(s, pen, [&](Surface& t) { styled_markers(t, pen, x, y); });
}

void record_legend_marker(const Surface& s, const Pen& pen, const LegendKey& k) {
  if (!kept(s, pen) || pen.marker == marker_none) return;
  int px, py;
  to_pixel(s, 0.5f * (k.x1 + k.x2), k.y, px, py);
  keep_drawn(s, pen, [&](Surface& t) { marker_at(t, pen, px, py); });
}

void record_text(const Surface& s, const Pen& pen, double x, double y, double angle, double size,
                 std::string_view text) {
  if (!kept(s, pen) || text.empty()) return;
  Primitive p;
  p.kind = PrimitiveKind::text;
  p.points = {{x, y}};
  p.colour = pen.colour & 0xffffffu;
  p.text = std::string(text);
  // Codes other than 101 and 103 fall back to sans.
  p.family = pen.font_code == 101 ? "mono" : pen.font_code == 103 ? "serif" : "sans";
  p.size = size;
  // The flags are bits: 5 is bold and underlined.
  p.bold = pen.font_flags & 1;
  p.italic = pen.font_flags & 2;
  p.underline = pen.font_flags & 4;
  p.angle = angle;
  items().push_back(std::move(p));
}

void record_polygon(const Surface& s, const PixelStyle& st, const std::vector<PixelPoint>& points) {
  const Pen pen = pen_of(st);
  const bool inside = st.brush != BrushKind::null;
  if (!kept(s, pen) || points.empty() || (!inside && st.pen_null)) return;
  int l = points[0].x, r = l, t = points[0].y, b = t;
  for (const PixelPoint& q : points) {
    l = std::min(l, q.x);
    r = std::max(r, q.x);
    t = std::min(t, q.y);
    b = std::max(b, q.y);
  }
  // The outline's half width round the corners.
  const int out = st.pen_null ? 0 : (std::max(1, st.pen_width) + 1) / 2;
  // The clip's right and bottom are exclusive: with width 1 and clip_right 100, a corner at x = 98
  // is inside and one at 99 counts as cut.
  const bool cut = st.clip_on && (l - out < st.clip_left || t - out < st.clip_top || r + out >= st.clip_right ||
                                  b + out >= st.clip_bottom);
  if (cut || st.brush == BrushKind::hatched) {
    Pen both = pen;
    // keep_drawn picks its ground to differ from the pen's two colours, so the brush colour is
    // passed as the second.
    both.marker_colour = st.brush_colour & 0xffffffu;
    keep_drawn(s, both, [&](Surface& scratch) { px_polygon(scratch, st, points); });
    return;
  }
  // The inside goes in before the outline, which must lie on top of it.
  if (inside) {
    std::vector<DrawPoint> corners;
    for (const PixelPoint& q : points) corners.push_back({double(q.x), double(q.y)});
    fill(st.brush_colour, std::move(corners));
  }
  if (st.pen_null || points.size() < 2) return;
  Primitive p = path(pen, pen.colour);
  for (const PixelPoint& q : points) p.points.push_back({q.x + 0.5, q.y + 0.5});
  p.closed = true;
  items().push_back(std::move(p));
}

void record_hold(bool on) {
  Recorder& r = recorder();
  // Holds are counted, so they can nest. A surplus release stops at 0; a negative count would make
  // kept() refuse everything.
  r.hold = std::max(0, r.hold + (on ? 1 : -1));
}

void record_pixels(const Surface& s, int l, int t, int r, int b) {
  if (!kept(s, Pen{})) return;
  // Clamping comes before the empty test, so a block wholly outside collapses and is dropped. One
  // from -5 to 10 is kept as 10 columns placed at 0.
  l = std::clamp(l, 0, s.w);
  r = std::clamp(r, 0, s.w);
  t = std::clamp(t, 0, s.h);
  b = std::clamp(b, 0, s.h);
  if (l >= r || t >= b) return;
  Primitive p;
  p.kind = PrimitiveKind::image;
  p.points = {{double(l), double(t)}};
  p.image.width = r - l;
  p.image.height = b - t;
  for (int yy = t; yy < b; ++yy)
    for (int xx = l; xx < r; ++xx) p.image.pixels.push_back(s.at(xx, yy) & 0xffffffu);
  items().push_back(std::move(p));
}

void record_pixels_between(const Surface& s, float x1, float y1, float x2, float y2) {
  double a, b, c, d;
  to_pixel_f(s, x1, y1, a, b);
  to_pixel_f(s, x2, y2, c, d);
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d)) return;
  const auto lo = [](double u, double v) { return static_cast<int>(std::floor(std::min(u, v))); };
  // One past the last pixel, as record_pixels expects: corners at 10.2 and 20.7 give 10 and 22,
  // that is pixels 10..21.
  const auto hi = [](double u, double v) { return static_cast<int>(std::ceil(std::max(u, v))) + 1; };
  record_pixels(s, lo(a, c), lo(b, d), hi(a, c), hi(b, d));
}

void record_region_pixels(const Surface& s) {
  const auto& a = s.frame.pg_area;
  record_pixels_between(s, a[0], a[1], a[2], a[3]);
}

}  // namespace gui::raster
