// Pixel figures: masks of the figures' pixels, drawn each pixel once.
#include "platform/gui/plain/pixels.h"

#include "platform/gui/plain/hardcopy_record.h"
#include "platform/gui/plain/line_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gui::raster {

namespace {

// The pixels of one figure inside a box of the surface (held to the
// surface and the clipping rectangle).
struct Mask {
  // l and t are surface coordinates, and m holds w * h bytes row by row from there. A byte is 0
  // outside the figure, 1 inside it and 2 on an edge meant for the pen; mark_edges uses values
  // from 3 up while it works.
  int l = 0, t = 0, w = 0, h = 0;
  std::vector<std::uint8_t> m;
  Mask(const Surface& s, const PixelStyle& st, int left, int top, int right, int bottom) {
    int cl = 0, ct = 0, cr = s.w, cb = s.h;
    if (st.clip_on) {
      cl = std::max(cl, st.clip_left);
      ct = std::max(ct, st.clip_top);
      cr = std::min(cr, st.clip_right);
      cb = std::min(cb, st.clip_bottom);
    }
    l = std::max(left, cl);
    t = std::max(top, ct);
    // An empty overlap gives a width or height of 0, so m is empty and the loops over the mask do
    // nothing. Without clipping, a box from -5 to 10 on a surface 100 wide gives l = 0 and w = 10.
    w = std::max(0, std::min(right, cr) - l);
    h = std::max(0, std::min(bottom, cb) - t);
    m.assign(static_cast<std::size_t>(w) * h, 0);
  }
  bool inside(int x, int y) const { return x >= l && y >= t && x < l + w && y < t + h; }
  // Pixels outside the box are dropped here and read as 0 by get, so callers may stamp past the
  // border without a test of their own.
  void set(int x, int y, std::uint8_t v = 1) {
    if (inside(x, y)) m[static_cast<std::size_t>(y - t) * w + (x - l)] = v;
  }
  std::uint8_t get(int x, int y) const { return inside(x, y) ? m[static_cast<std::size_t>(y - t) * w + (x - l)] : 0; }
};

// Sets the mask's pixels of value v on the surface with the pen's colour
// and mode.
void apply(Surface& s, const Pen& pen, const Mask& k, std::uint8_t v = 1) {
  for (int y = 0; y < k.h; ++y)
    for (int x = 0; x < k.w; ++x)
      if (k.m[static_cast<std::size_t>(y) * k.w + x] == v) put(s, pen, k.l + x, k.t + y);
}

// The hatch is tested at surface coordinates, not at mask coordinates, so the pattern keeps its
// place when the figure moves or is clipped, and the hatches of neighbouring figures line up.
void apply_brush(Surface& s, const PixelStyle& st, const Mask& k, std::uint8_t v) {
  if (st.brush == BrushKind::null) return;
  Pen p = pen_of(st);
  p.colour = st.brush_colour & 0xffffffu;
  for (int y = 0; y < k.h; ++y)
    for (int x = 0; x < k.w; ++x)
      if (k.m[static_cast<std::size_t>(y) * k.w + x] == v &&
          (st.brush == BrushKind::solid || hatch_on(st.hatch, k.l + x, k.t + y)))
        put(s, p, k.l + x, k.t + y);
}

int pen_width(const PixelStyle& st) { return std::max(1, st.pen_width); }

// The pixels of a line into a mask, the end pixel left out when skip_last.
void mask_line(Mask& k, const PixelStyle& st, PixelPoint a, PixelPoint b, bool skip_last, long& step) {
  const int width = pen_width(st);
  // The stamp's reach on either side of the line: width 3 gives -1 .. 1, and width 4 gives -1 ..
  // 2, the extra pixel going right and down.
  const int lo = -(width - 1) / 2, hi = width / 2;
  walk_line(a.x, a.y, b.x, b.y, [&](int x, int y, bool last) {
    // Returning before the step is counted hands the skipped pixel's place in the dash pattern to
    // the next segment, which begins on that same pixel. The pattern thus runs on through the
    // corners of a polyline.
    if (last && skip_last) return;
    // Only pens one pixel wide follow the line type; wider ones are stamped solid.
    if (width > 1) {
      for (int j = lo; j <= hi; ++j)
        for (int i = lo; i <= hi; ++i) k.set(x + i, y + j);
    } else if (pattern_on(st.pen_type, step)) {
      k.set(x, y);
    }
    ++step;
  });
}

Mask line_box(const Surface& s, const PixelStyle& st, const std::vector<PixelPoint>& p) {
  int l = s.w, t = s.h, r = 0, b = 0;
  for (const PixelPoint& q : p) {
    l = std::min(l, q.x);
    t = std::min(t, q.y);
    r = std::max(r, q.x + 1);
    b = std::max(b, q.y + 1);
  }
  // The full pen width on every side is more than the stamp of mask_line can reach, so the box
  // never cuts a wide line short.
  const int pad = pen_width(st);
  return Mask(s, st, l - pad, t - pad, r + pad, b + pad);
}

// The edge of a figure (pixels of value 1 with a 4-neighbour outside it),
// ring by ring inwards to the given width, becomes 2.
void mark_edges(Mask& k, int width) {
  for (int ring = 0; ring < width; ++ring) {
    // Each ring has its own mark, so that a pixel marked earlier in the same scan does not count
    // as outside for the next one. Without this the first ring would eat through the whole figure.
    // With width 2, ring 0 writes 3 and ring 1 writes 4 beside a 0 or a 3; at the end both become
    // 2.
    const std::uint8_t mark = static_cast<std::uint8_t>(3 + ring);
    for (int y = k.t; y < k.t + k.h; ++y)
      for (int x = k.l; x < k.l + k.w; ++x) {
        if (k.get(x, y) != 1) continue;
        const auto out = [&](int u, int v) {
          const std::uint8_t g = k.inside(u, v) ? k.get(u, v) : 0;
          return g == 0 || (g >= 3 && g < mark);
        };
        if (out(x - 1, y) || out(x + 1, y) || out(x, y - 1) || out(x, y + 1)) k.set(x, y, mark);
      }
  }
  for (auto& v : k.m)
    if (v >= 3) v = 2;
}

// A filled figure: its region (value 1) with the edge in the pen and the
// rest in the brush.
void draw_region(Surface& s, const PixelStyle& st, Mask& k) {
  // The edge must be marked before the brush is applied: it turns 1s into 2s, so brush and pen
  // work on separate pixels and none is put twice. With a null pen nothing is marked and the brush
  // covers the whole figure.
  if (!st.pen_null) mark_edges(k, pen_width(st));
  apply_brush(s, st, k, 1);
  if (!st.pen_null) apply(s, pen_of(st), k, 2);
}

// Whether the centre of pixel (x, y) lies in the ellipse inscribed in the
// box (right and bottom left out).
bool in_ellipse(int x, int y, int left, int top, int right, int bottom) {
  const double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
  // A box without width or height holds no pixel, and leaving here also avoids dividing by zero
  // below.
  if (a <= 0.0 || b <= 0.0) return false;
  // The centre is measured in half-axes. In a 4 x 4 box at 0, pixel (0, 0) gives u = v = -0.75 and
  // a sum of 1.125, outside; pixel (1, 0) gives -0.25 and -0.75, sum 0.625, inside.
  const double u = (x + 0.5 - (left + right) / 2.0) / a, v = (y + 0.5 - (top + bottom) / 2.0) / b;
  return u * u + v * v <= 1.0;
}

// Angle (radians, counter-clockwise from the x axis, y up) of a point seen
// from the centre of a box.
double angle_of(double x, double y, int left, int top, int right, int bottom) {
  return std::atan2((top + bottom) / 2.0 - y, x - (left + right) / 2.0);
}

bool in_sweep(double a, double a0, double a1) {
  const double two_pi = 2.0 * std::acos(-1.0);
  const auto norm = [&](double v) {
    v = std::fmod(v, two_pi);
    return v < 0.0 ? v + two_pi : v;
  };
  // Angles are taken relative to a0, so a sweep across the zero direction needs no special case.
  // From 270 to 90 degrees the sweep is 180; a point at 0 degrees lies 90 past the start and is
  // inside.
  double sweep = norm(a1 - a0);
  if (sweep == 0.0) sweep = two_pi;  // the same ray twice: the whole ellipse
  return norm(a - a0) <= sweep;
}

}  // namespace

Pen pen_of(const PixelStyle& st) {
  Pen p;
  p.colour = st.pen_colour & 0xffffffu;
  p.xor_mode = st.xor_mode;
  p.line_type = st.pen_type;
  // A width of 0 or less counts as 1, the same floor as in pen_width, so the mask and the pen
  // agree.
  p.line_width = std::max(1, st.pen_width);
  return p;
}

// Comparing the remainder with 0 holds for negative differences too, so the diagonals run unbroken
// across x = y. A hatch number outside 0 .. 5 sets every pixel, as a solid brush does.
bool hatch_on(int hatch, int x, int y) {
  switch (hatch) {
    case 0: return y % 8 == 0;
    case 1: return x % 8 == 0;
    case 2: return (x - y) % 8 == 0;
    case 3: return (x + y) % 8 == 0;
    case 4: return x % 8 == 0 || y % 8 == 0;
    case 5: return (x - y) % 8 == 0 || (x + y) % 8 == 0;
    default: return true;
  }
}

void px_line(Surface& s, const PixelStyle& st, PixelPoint a, PixelPoint b) {
  if (st.pen_null) return;
  Mask k = line_box(s, st, {a, b});
  long step = 0;
  // With the end pixel left out, a line whose two points are equal draws nothing.
  mask_line(k, st, a, b, true, step);
  apply(s, pen_of(st), k);
}

void px_polyline(Surface& s, const PixelStyle& st, const std::vector<PixelPoint>& p) {
  if (st.pen_null || p.size() < 2) return;
  // One mask gathers all the segments, so a pixel where the polyline crosses itself is still put
  // once. The shared step carries the dash pattern from segment to segment.
  Mask k = line_box(s, st, p);
  long step = 0;
  for (std::size_t i = 1; i < p.size(); ++i) mask_line(k, st, p[i - 1], p[i], true, step);
  apply(s, pen_of(st), k);
}

void px_polygon(Surface& s, const PixelStyle& st, const std::vector<PixelPoint>& p) {
  if (p.empty()) return;
  record_polygon(s, st, p);
  Mask k = line_box(s, st, p);
  // Inside by the even-odd rule at the pixel centres.
  const std::size_t n = p.size();
  for (int y = k.t; y < k.t + k.h; ++y) {
    const double yc = y + 0.5;
    std::vector<double> xs;
    for (std::size_t i = 0; i < n; ++i) {
      const PixelPoint a = p[i], b = p[(i + 1) % n];
      // yc always ends in .5 while the points are whole, so no vertex lies on the scan line: the
      // crossings of the closed outline come in pairs, and a horizontal edge never reaches the
      // division.
      if ((a.y <= yc) != (b.y <= yc)) xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y));
    }
    // Sorted crossings are taken two by two, the left one included and the right one not:
    // crossings at 2.0 and 5.0 set pixels 2, 3 and 4. Polygons that share an edge therefore do not
    // both fill the pixels along it.
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = k.l; x < k.l + k.w; ++x)
        if (x + 0.5 >= xs[i] && x + 0.5 < xs[i + 1]) k.set(x, y, 1);
  }
  apply_brush(s, st, k, 1);
  if (st.pen_null) return;
  // The outline over the inside, each pixel once.
  Mask o = line_box(s, st, p);
  long step = 0;
  // The modulo closes the outline. Each edge leaves out its end pixel, which the next edge draws
  // as its start, so no corner is missed.
  for (std::size_t i = 0; i < n; ++i) mask_line(o, st, p[i], p[(i + 1) % n], true, step);
  if (st.brush != BrushKind::null && !st.xor_mode) {
    apply(s, pen_of(st), o);
    return;
  }
  // In exclusive-or the brush's pixels under the outline are drawn again:
  // put them back first so the pair stays reversible.
  for (int y = o.t; y < o.t + o.h; ++y)
    for (int x = o.l; x < o.l + o.w; ++x)
      if (o.get(x, y) && k.get(x, y) && st.brush != BrushKind::null &&
          (st.brush == BrushKind::solid || hatch_on(st.hatch, x, y))) {
        Pen b = pen_of(st);
        b.colour = st.brush_colour & 0xffffffu;
        put(s, b, x, y);
      }
  apply(s, pen_of(st), o);
}

bool px_bezier(Surface& s, const PixelStyle& st, const std::vector<PixelPoint>& p) {
  // The size test has to come first: a single point would pass the remainder test, and an empty
  // list would wrap around in the subtraction. Lengths 4, 7 and 10 pass; 5 does not.
  if (p.size() < 4 || (p.size() - 1) % 3 != 0) return false;
  std::vector<PixelPoint> q{p[0]};
  for (std::size_t i = 0; i + 3 < p.size(); i += 3) {
    // k starts at 1 because t = 0 is the point already in q, the start of the chain or the end of
    // the curve before. At k = 32 t is exactly 1, so each curve ends on its own last point.
    for (int k = 1; k <= 32; ++k) {
      const double t = k / 32.0, u = 1.0 - t;
      const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
      const double x = b0 * p[i].x + b1 * p[i + 1].x + b2 * p[i + 2].x + b3 * p[i + 3].x;
      const double y = b0 * p[i].y + b1 * p[i + 1].y + b2 * p[i + 2].y + b3 * p[i + 3].y;
      const PixelPoint r{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
      if (r.x != q.back().x || r.y != q.back().y) q.push_back(r);
    }
  }
  // The curve's own end pixel is drawn too.
  if (st.pen_null) return true;
  Mask k = line_box(s, st, q);
  long step = 0;
  for (std::size_t i = 1; i < q.size(); ++i) mask_line(k, st, q[i - 1], q[i], true, step);
  // The loop above leaves out the last pixel; a segment of length zero that keeps its end adds
  // just that one. It also draws the dot when the whole chain rounds to a single pixel.
  mask_line(k, st, q.back(), q.back(), false, step);
  apply(s, pen_of(st), k);
  return true;
}

void px_ellipse(Surface& s, const PixelStyle& st, int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Only the mask is cut to the clipping rectangle. The ellipse test below keeps using the full
  // box, so clipping hides part of the figure without changing its shape.
  Mask k(s, st, left, top, right, bottom);
  for (int y = k.t; y < k.t + k.h; ++y)
    for (int x = k.l; x < k.l + k.w; ++x)
      if (in_ellipse(x, y, left, top, right, bottom)) k.set(x, y, 1);
  draw_region(s, st, k);
}

void px_rectangle(Surface& s, const PixelStyle& st, int left, int top, int right, int bottom, int corner) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Mask k(s, st, left, top, right, bottom);
  // The corner is held between 0 and the shorter side: 20 asked for on a 30 x 12 rectangle becomes
  // 12, and a negative value gives square corners.
  const int c = std::min({std::max(corner, 0), right - left, bottom - top});
  for (int y = k.t; y < k.t + k.h; ++y)
    for (int x = k.l; x < k.l + k.w; ++x) {
      bool in = true;
      if (c > 0) {
        // Outside the corner ellipses' quarter boxes all is inside.
        const int cl = x < left + c / 2 ? left : (x >= right - c / 2 ? right - c : -1);
        const int ct = y < top + c / 2 ? top : (y >= bottom - c / 2 ? bottom - c : -1);
        if (cl >= left && ct >= top) in = in_ellipse(x, y, cl, ct, cl + c, ct + c);
      }
      if (in) k.set(x, y, 1);
    }
  draw_region(s, st, k);
}

void px_arc(Surface& s, const PixelStyle& st, ArcKind kind, int left, int top, int right, int bottom,
            PixelPoint start, PixelPoint end) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const double a0 = angle_of(start.x, start.y, left, top, right, bottom);
  const double a1 = angle_of(end.x, end.y, left, top, right, bottom);
  Mask k(s, st, left, top, right, bottom);
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double ra = (right - left) / 2.0, rb = (bottom - top) / 2.0;
  // The chord's ends on the ellipse.
  const double sx = cx + ra * std::cos(a0), sy = cy - rb * std::sin(a0);
  const double ex = cx + ra * std::cos(a1), ey = cy - rb * std::sin(a1);
  for (int y = k.t; y < k.t + k.h; ++y)
    for (int x = k.l; x < k.l + k.w; ++x) {
      if (!in_ellipse(x, y, left, top, right, bottom)) continue;
      const double px = x + 0.5, py = y + 0.5;
      bool in;
      if (kind == ArcKind::chord) {
        // The side of the chord that holds the arc's middle.
        const double am = a0 + 0.5 * std::fmod(std::fmod(a1 - a0, 2 * std::acos(-1.0)) + 2 * std::acos(-1.0),
                                               2 * std::acos(-1.0));
        const double mx = cx + ra * std::cos(am), my = cy - rb * std::sin(am);
        const auto side = [&](double u, double v) { return (ex - sx) * (v - sy) - (ey - sy) * (u - sx); };
        in = (side(px, py) >= 0.0) == (side(mx, my) >= 0.0);
      } else {
        in = in_sweep(angle_of(px, py, left, top, right, bottom), a0, a1);
      }
      if (in) k.set(x, y, 1);
    }
  if (kind != ArcKind::arc) {
    draw_region(s, st, k);
    return;
  }
  // The arc: the edge pixels of the whole ellipse inside the sweep.
  if (st.pen_null) return;
  // The edge is marked on the whole ellipse and cut to the sweep afterwards. In the other order
  // the two rays that bound the sweep would count as edges and be drawn as lines to the centre.
  Mask e(s, st, left, top, right, bottom);
  for (int y = e.t; y < e.t + e.h; ++y)
    for (int x = e.l; x < e.l + e.w; ++x)
      if (in_ellipse(x, y, left, top, right, bottom)) e.set(x, y, 1);
  mark_edges(e, pen_width(st));
  for (int y = e.t; y < e.t + e.h; ++y)
    for (int x = e.l; x < e.l + e.w; ++x)
      e.set(x, y, e.get(x, y) == 2 && in_sweep(angle_of(x + 0.5, y + 0.5, left, top, right, bottom), a0, a1) ? 2 : 0);
  apply(s, pen_of(st), e, 2);
}

void px_set_pixel(Surface& s, const PixelStyle& st, int x, int y, std::uint32_t colour) {
  // The one-pixel mask serves as the test against surface and clipping rectangle: it is empty when
  // the pixel may not be drawn. The colour comes from the argument, but the style's exclusive-or
  // mode still applies.
  Mask k(s, st, x, y, x + 1, y + 1);
  if (k.w == 0 || k.h == 0) return;
  Pen p = pen_of(st);
  p.colour = colour & 0xffffffu;
  put(s, p, x, y);
}

long px_get_pixel(const Surface& s, int x, int y) {
  if (x < 0 || y < 0 || x >= s.w || y >= s.h) return -1;
  // Dropping the top byte keeps the result between 0 and 0xffffff, so it cannot be mistaken for
  // -1. Clipping plays no part in reading.
  return static_cast<long>(s.at(x, y) & 0xffffffu);
}

void px_invert(Surface& s, const PixelStyle& st, int left, int top, int right, int bottom) {
  Mask k(s, st, std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
  Pen p;
  p.xor_mode = true;
  // Exclusive-or with all 24 colour bits set flips each of them: 0x123456 becomes 0xedcba9, and a
  // second call brings it back. The style supplies only the clipping rectangle.
  p.colour = 0xffffff;
  for (auto& v : k.m) v = 1;
  apply(s, p, k);
}

void px_stretch(Surface& dst, const PixelStyle& st, int dl, int dt, int dr, int db, const Surface& src, int sl,
                int st_, int sr, int sb) {
  const int dw = dr - dl, dh = db - dt, sw = sr - sl, sh = sb - st_;
  // Unlike the ellipse and the rectangle, corners in reversed order are not swapped here; such a
  // rectangle copies nothing.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // The mask is used only for its bounds, which keep the direct writes to dst.px inside the
  // surface. As put is not involved, the style's exclusive-or mode has no effect on the copy.
  Mask k(dst, st, dl, dt, dr, db);
  for (int y = k.t; y < k.t + k.h; ++y) {
    const int sy = st_ + static_cast<int>((static_cast<long long>(y - dt) * sh) / dh);
    if (sy < 0 || sy >= src.h) continue;
    for (int x = k.l; x < k.l + k.w; ++x) {
      // Offsets count from the unclipped dl, so clipping does not shift the picture. Four source
      // columns on eight: column 5 reads 5 * 4 / 8 = 2. The product is formed in long long because
      // it can exceed an int.
      const int sx = sl + static_cast<int>((static_cast<long long>(x - dl) * sw) / dw);
      // A destination pixel whose source falls off the surface keeps what it had.
      if (sx < 0 || sx >= src.w) continue;
      dst.px[static_cast<std::size_t>(y) * dst.w + x] = opaque | (src.at(sx, sy) & 0xffffffu);
    }
  }
}

}  // namespace gui::raster
