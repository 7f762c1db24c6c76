// Filled rectangles, ellipses, marker shapes, error bars, and the places of
// titles and legend keys of the presentation graphics.
#include "platform/gui/plain/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gui::raster {

namespace {

// The pixel box of two corners in graphics units (held near the surface).
bool pixel_box(const Surface& s, float x1, float y1, float x2, float y2, int& l, int& t, int& r, int& b) {
  // The corners may come in any order: the smaller pixel value becomes left or top, the larger
  // right or bottom. All four results are set only when true is returned.
  double a, bb, c, d;
  to_pixel_f(s, x1, y1, a, bb);
  to_pixel_f(s, x2, y2, c, d);
  // NaN and infinity are refused before the limits, since std::clamp would pass a NaN on to the
  // integer index.
  if (!std::isfinite(a) || !std::isfinite(bb) || !std::isfinite(c) || !std::isfinite(d)) return false;
  // With a width of 100 a coordinate of 1e12 is held at 104, so huge finite values stay small
  // enough for an integer while still lying outside the surface.
  const auto lim = [](double v, int n) { return std::clamp(v, -4.0, n + 4.0); };
  l = pixel_index(lim(std::min(a, c), s.w), s.w);
  r = pixel_index(lim(std::max(a, c), s.w), s.w);
  t = pixel_index(lim(std::min(bb, d), s.h), s.h);
  b = pixel_index(lim(std::max(bb, d), s.h), s.h);
  return true;
}

// Pixels per graphics unit along x.
double x_scale(const Surface& s) {
  double fx0, fy0, fx1, fy1;
  to_pixel_f(s, s.frame.units[0], s.frame.units[1], fx0, fy0);
  to_pixel_f(s, s.frame.units[2], s.frame.units[1], fx1, fy1);
  // A frame whose x units span nothing counts as one pixel per unit, which avoids the division by
  // zero.
  const double u = double(s.frame.units[2]) - s.frame.units[0];
  return u == 0.0 ? 1.0 : std::fabs((fx1 - fx0) / u);
}

}  // namespace

void clear_area(Surface& s, std::uint32_t colour) {
  const Frame& f = s.frame;
  // The area is held in fractions of the surface with y upwards, so the top row comes from
  // area[3]: at a height of 200, area[1] = 0.25 and area[3] = 0.75 give rows 50 to 149. The upper
  // ends are exclusive, so areas sharing an edge share no pixels. The pixels are written directly,
  // without a pen.
  const int x0 = std::clamp(static_cast<int>(std::lround(f.area[0] * s.w)), 0, s.w);
  const int x1 = std::clamp(static_cast<int>(std::lround(f.area[2] * s.w)), 0, s.w);
  const int y0 = std::clamp(static_cast<int>(std::lround((1.0f - f.area[3]) * s.h)), 0, s.h);
  const int y1 = std::clamp(static_cast<int>(std::lround((1.0f - f.area[1]) * s.h)), 0, s.h);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) s.px[static_cast<std::size_t>(y) * s.w + x] = opaque | (colour & 0xffffffu);
}

void rectangle_styled(Surface& s, const Pen& pen, float x1, float y1, float x2, float y2) {
  if (!pen.fill_solid) {
    rectangle(s, pen, x1, y1, x2, y2);
    return;
  }
  int l, t, r, b;
  if (!pixel_box(s, x1, y1, x2, y2, l, t, r, b)) return;
  // Both ends are included, unlike in clear_area, and the loop limits cut the box to the surface
  // before put is reached.
  for (int y = std::max(t, 0); y <= std::min(b, s.h - 1); ++y)
    for (int x = std::max(l, 0); x <= std::min(r, s.w - 1); ++x) put(s, pen, x, y);
}

void ellipse(Surface& s, const Pen& pen, float gx, float gy, float radius, float ratio) {
  double cx, cy;
  to_pixel_f(s, gx, gy, cx, cy);
  // Both half-axes are in pixels and ry derives from rx, so a ratio of 1 is a circle on the screen
  // whatever the y units are.
  const double rx = std::fabs(double(radius)) * x_scale(s), ry = rx * std::fabs(double(ratio));
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) return;
  if (cx < -rx - 4 || cy < -ry - 4 || cx > s.w + rx + 4 || cy > s.h + ry + 4) return;
  // A pixel belongs to the ellipse when its centre lies inside; a figure
  // smaller than a pixel is the pixel of its centre.
  const auto inside = [&](int x, int y) {
    // The pixel centres can all miss so small a figure: with cx = 10 and rx = 0.3 the nearest
    // centres, 9.5 and 10.5, are both outside. This case also keeps a zero radius out of the
    // divisions below.
    if (rx < 0.5 || ry < 0.5) return x == pixel_index(cx, s.w) && y == pixel_index(cy, s.h);
    // The half moves from a pixel's corner to its centre: with cx = 10 and rx = 2, pixel 8 gives u
    // = -0.75 and can be inside, pixel 7 gives -1.25 and is not.
    const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
  };
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx)) - 1);
  const int x1 = std::min(s.w - 1, static_cast<int>(std::ceil(cx + rx)) + 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry)) - 1);
  const int y1 = std::min(s.h - 1, static_cast<int>(std::ceil(cy + ry)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!inside(x, y)) continue;
      // The neighbours are tested by the formula and not against the surface, so an ellipse cut
      // off by the surface's border gets no outline along that border.
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (pen.fill_solid || edge) put(s, pen, x, y);
    }
}

bool marker_covers(int code, int r, int dx, int dy) {
  const int ax = std::abs(dx), ay = std::abs(dy);
  switch (code) {
    // This cross ignores r: its arms reach two pixels at any marker width.
    case marker_cross: return (dx == 0 && ay <= 2) || (dy == 0 && ax <= 2);
    // The added r rounds the figure off: for r = 2 the limit is 6, so (1, 2) with 5 is in and (2,
    // 2) with 8 is out. With r * r alone each extreme would be a single pixel.
    case marker_circle: return ax <= r && ay <= r && dx * dx + dy * dy <= r * r + r;
    case 222: return ax <= r && ay <= r;                                  // square
    // The width grows downwards from the tip: for r = 3, row -3 holds only dx = 0 and row 3 holds
    // dx from -3 to 3.
    case 223: return ay <= r && 2 * ax <= dy + r;                         // triangle, point up
    case 224: return ay <= r && 2 * ax <= r - dy;                         // triangle, point down
    case 225: return ax + ay <= r;                                        // diamond
    case 226: return (dx == 0 && ay <= r) || (dy == 0 && ax <= r);        // plus
    case 227: return ax == ay && ax <= r;                                 // diagonal cross
    default: return false;                                                // none
  }
}

int marker_half_size(const Surface& s, const Pen& pen) {
  // On a surface 1000 pixels wide an area from 0.1 to 0.9 has 800 pixels, and a marker_w of 0.02
  // then gives a half-size of 8.
  const double area_w = (double(s.frame.area[2]) - s.frame.area[0]) * s.w;
  return std::max(1, static_cast<int>(std::lround(0.5 * pen.marker_w * std::fabs(area_w))));
}

void marker_at(Surface& s, const Pen& pen, int px, int py) {
  // The small cross needs exactly the 2 that marker_covers builds in; a smaller r would cut its
  // arms.
  const int r = pen.marker == marker_cross ? 2 : marker_half_size(s, pen);
  // The copy differs from the pen in colour alone, so the interior keeps the pen's other settings.
  Pen fill = pen;
  fill.colour = pen.marker_colour;
  // The crosses are lines: all their pixels are edge.
  const bool lines = pen.marker == marker_cross || pen.marker == 226 || pen.marker == 227;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      if (!marker_covers(pen.marker, r, dx, dy)) continue;
      // A covered pixel with an uncovered neighbour is edge. Each pixel goes to put at most once,
      // either as edge or as interior, and the interior of an unfilled marker is left untouched.
      const bool edge = lines || !marker_covers(pen.marker, r, dx - 1, dy) || !marker_covers(pen.marker, r, dx + 1, dy) ||
                        !marker_covers(pen.marker, r, dx, dy - 1) || !marker_covers(pen.marker, r, dx, dy + 1);
      if (edge) put(s, pen, px + dx, py + dy);
      else if (pen.marker_filled)
        put(s, fill, px + dx, py + dy);
    }
}

void styled_markers(Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y) {
  if (pen.marker == marker_none) return;
  // Surplus values of the longer array are ignored; the views count from 1.
  const int n = std::min(x.size(), y.size());
  for (int i = 1; i <= n; ++i) {
    float gx, gy;
    data_to_gr(s.frame, x(i), y(i), gx, gy);
    // The test concerns the centre only: a marker just inside the region is drawn whole, even
    // where it crosses the border.
    if (pen.clip_region && !in_region(s.frame, gx, gy)) continue;
    double fx, fy;
    to_pixel_f(s, gx, gy, fx, fy);
    // A centre up to 64 pixels outside the surface is still drawn, because part of its marker may
    // reach in.
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx < -64 || fy < -64 || fx > s.w + 64 || fy > s.h + 64) continue;
    marker_at(s, pen, pixel_index(fx, s.w), pixel_index(fy, s.h));
  }
}

void error_bars(Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y,
                rt::View1<const float> v) {
  const int n = std::min({x.size(), y.size(), v.size()});
  for (int i = 1; i <= n; ++i) data_line(s, pen, x(i), y(i) - v(i), x(i), y(i) + v(i));
}

// ---------------------------------------------------------------- texts

namespace {
// The match is exact and case-sensitive, so "l" or an empty code is centred.
TextAlign align_of(std::string_view code) {
  if (code == "L") return TextAlign::left;
  if (code == "R") return TextAlign::right;
  return TextAlign::centre;
}
float x_of(const Frame& f, TextAlign a) {
  if (a == TextAlign::left) return f.pg_area[0];
  if (a == TextAlign::right) return f.pg_area[2];
  return 0.5f * (f.pg_area[0] + f.pg_area[2]);
}
}  // namespace

TextPlace title_place(const Frame& f, std::string_view code) {
  TextPlace p;
  p.align = align_of(code);
  p.x = x_of(f, p.align);
  // With units from 0 to 100 and the region's top at 90 the title stands at 94.
  p.y = f.pg_area[3] + 0.04f * (f.units[3] - f.units[1]);
  return p;
}

TextPlace x_title_place(const Frame& f, std::string_view code, float text_h) {
  TextPlace p;
  p.align = align_of(code);
  p.x = x_of(f, p.align);
  const float gh = f.units[3] - f.units[1];
  // text_h is a fraction of the full height: with units from 0 to 100, the region's bottom at 15
  // and text_h = 0.03, y is 15 - 6 - 4.5 = 4.5.
  p.y = f.pg_area[1] - 0.06f * gh - 1.5f * text_h * gh;
  return p;
}

TextPlace y_title_place(const Frame& f, std::string_view code, float text_w) {
  TextPlace p;
  const float gw = f.units[2] - f.units[0];
  // Missing characters fall back one by one: an empty code acts as "C9", and "T" as "T9".
  const char where = code.size() > 0 ? code[0] : 'C';
  const char turn = code.size() > 1 ? code[1] : '9';
  p.x = f.pg_area[0] - 0.08f * gw - text_w * gw;
  p.y = where == 'T' ? f.pg_area[3] : where == 'B' ? f.pg_area[1] : 0.5f * (f.pg_area[1] + f.pg_area[3]);
  // Along the text's own direction: reading upwards (+90) a text ends at
  // the top and starts at the bottom; reading downwards (-90) or stacked,
  // the other way round.
  const bool up = turn == '9';
  // A turn other than 9, R or V leaves the text level and unstacked.
  p.angle = turn == '9' ? 90.0f : turn == 'R' ? -90.0f : 0.0f;
  p.stacked = turn == 'V';
  if (where == 'T') p.align = up ? TextAlign::right : TextAlign::left;
  else if (where == 'B')
    p.align = up ? TextAlign::left : TextAlign::right;
  else
    p.align = TextAlign::centre;
  return p;
}

LegendKey legend_key(const Frame& f, float gx, float gy) {
  const float gw = f.units[2] - f.units[0];
  return LegendKey{gx, gy, gx + 0.03f * gw, gx + 0.035f * gw};
}

void draw_legend_key(Surface& s, const Pen& pen, const LegendKey& k) {
  // A negative line type means a key without a line sample. The line goes first, so the marker is
  // drawn over it.
  if (pen.line_type >= 0) line(s, pen, k.x1, k.y, k.x2, k.y);
  if (pen.marker == marker_none) return;
  int px, py;
  to_pixel(s, 0.5f * (k.x1 + k.x2), k.y, px, py);
  marker_at(s, pen, px, py);
}

}  // namespace gui::raster
