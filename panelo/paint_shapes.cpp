// Lines, polylines, polygons, Bezier chains, pixels, ellipses, circles,
// arcs, chords, rectangles, bitmaps and the fitting of the area.
#include <algorithm>
#include <cmath>

#include "panelo/autopaint.h"
#include "panelo/errors.h"
#include "panelo/paint_internal.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_objects.h"
#include "panelo/paint_print.h"
#include "panelo/paint_units.h"
#include "panelo/windows.h"
#include "panelo/boxes.h"
#include "platform/gui/gui.h"

namespace panelo {

namespace {

// Moves a point from the context's coordinates to those of its target. With the origin at (10,
// 20), the point (15, 50) becomes (5, 30).
gui::PixelPoint dev(const userpaint& ups, int x, int y) { return {x - ups.origin.x, y - ups.origin.y}; }

// The style the device draws with: its pen and brush under the raster
// operation (7 exclusive-or of the pen, 6 inversion).
gui::PixelStyle style_of(const userpaint& ups) {
  // Works on a copy, so the context keeps its own pen and brush colours. Inversion is an
  // exclusive-or with white: 0x123456 on the target turns into 0xEDCBA9. Operations other than 6
  // and 7 draw plainly.
  gui::PixelStyle st = ups.style;
  st.xor_mode = ups.rop == 7 || ups.rop == 6;
  if (ups.rop == 6) st.pen_colour = st.brush_colour = 0xFFFFFF;
  return st;
}

// The real form wins over the pixel form when both are given. px_or has the opposite order, so
// exchanging the helpers changes the result for callers that pass both.
int fx(const userpaint& ups, const OptF& f, const OptI& p, int otherwise) {
  return f ? x_pixel(ups, *f) : p ? *p : otherwise;
}
int fy(const userpaint& ups, const OptF& f, const OptI& p, int otherwise) {
  return f ? y_pixel(ups, *f) : p ? *p : otherwise;
}
// The pixel form wins here; x chooses the axis on which the real form is converted.
int px_or(const OptI& p, const userpaint& ups, const OptF& f, bool x, int otherwise) {
  return p ? *p : f ? (x ? x_pixel(ups, *f) : y_pixel(ups, *f)) : otherwise;
}

// The pixel points of a polyline call.
std::vector<gui::PixelPoint> poly_points(const userpaint& ups, const PolyArgs& a) {
  std::vector<gui::PixelPoint> p;
  // Real points are scaled from the given range, 0 to 1 by default, onto the area. With a range of
  // 0 to 10 and an area from 100 to 300 the scale is 20, so 2.5 lands on 50 + 100 = 150.
  if (a.points) {
    const float x_min = a.x_min.value_or(0.0f), y_min = a.y_min.value_or(0.0f);
    const float x_max = a.x_max.value_or(1.0f), y_max = a.y_max.value_or(1.0f);
    const float sx = static_cast<float>(ups.area.right - ups.area.left) / (x_max - x_min);
    const float sy = static_cast<float>(ups.area.bottom - ups.area.top) / (y_max - y_min);
    // Values come in x, y pairs; the test on i + 1 leaves out a last value that has no partner.
    for (std::size_t i = 0; i + 1 < a.points->size(); i += 2)
      p.push_back(dev(ups, static_cast<int>(((*a.points)[i] - x_min) * sx) + ups.area.left,
                      static_cast<int>(((*a.points)[i + 1] - y_min) * sy) + ups.area.top));
  } else if (a.pixel_points) {
    // Pixel points are not scaled, only shifted by the origin, and count only when no real points
    // are given.
    for (std::size_t i = 0; i + 1 < a.pixel_points->size(); i += 2)
      p.push_back(dev(ups, (*a.pixel_points)[i], (*a.pixel_points)[i + 1]));
  }
  return p;
}

// The values index the table of names in poly, so both must keep the same order.
enum class PolyKind { line, gon, bezier };

bool poly(userpaint& ups, PolyArgs& a, PolyKind kind, int* stat) {
  static const char* names[] = {"DRAW_POLYLINE", "DRAW_POLYGON", "DRAW_POLY_BEZIER"};
  const char* name = names[static_cast<int>(kind)];
  init_stat(stat);
  if (CheckPaint(stat, ups, name)) return false;
  if (!a.points && !a.pixel_points) {
    panelo_error2(stat, "You must supply either points or pixel_points to " + std::string(name));
    return false;
  }
  const Recorded op = kind == PolyKind::line ? Recorded::polyline : kind == PolyKind::gon ? Recorded::polygon
                                                                                          : Recorded::poly_bezier;
  // When recorded answers true the call counts as done and nothing is drawn here. The argument
  // check stands before it, so a call without points is refused and not recorded.
  if (recorded(ups, op, a, false, stat)) return true;
  if (!drawable(ups)) return false;
  const std::vector<gui::PixelPoint> p = poly_points(ups, a);
  // The pixel functions take no target of their own, so it has to be selected before any of them
  // is called.
  select_target(ups);
  const gui::PixelStyle st = style_of(ups);
  switch (kind) {
    case PolyKind::line: gui::px_polyline(st, p); break;
    case PolyKind::gon: gui::px_polygon(st, p); break;
    case PolyKind::bezier:
      if (!gui::px_bezier(st, p)) {
        panelo_error(stat, "Unable to draw a POLY_BEZIER");
        return false;
      }
  }
  return true;
}

// The bounding box of the ellipse rule: real forms first, a missing
// bottom making a device circle (ellipse) or a square (arc).
Rect ellipse_box(userpaint& ups, const OptF& x1, const OptF& y1, const OptF& x2, const OptF& y2, const OptI& p1,
                 const OptI& q1, const OptI& p2, const OptI& q2, bool device_circle) {
  // Must come before the box is worked out, since a missing side may be derived from dpi_x and
  // dpi_y.
  SetLogPixel(ups);
  Rect r;
  r.left = fx(ups, x1, p1, 0);
  r.top = fy(ups, y1, q1, 0);
  const bool has_right = x2 || p2;
  if (has_right) r.right = fx(ups, x2, p2, 0);
  // A missing bottom follows from the width. With left 100, top 50, right 300 and a resolution of
  // 96 by 48, the device circle is 200 * 48 / 96 = 100 high and ends at 150; the square ends at
  // 250.
  if (y2 || q2) r.bottom = fy(ups, y2, q2, 0);
  else if (!has_right)
    r.bottom = r.top;
  else
    r.bottom = r.top + (device_circle ? (r.right - r.left) * ups.dpi_y / ups.dpi_x : r.right - r.left);
  // A missing right follows from the height by the inverse ratio. With right and bottom both
  // missing, the height is 0 and the box shrinks to its top left point.
  if (!has_right) r.right = r.left + (device_circle ? (r.bottom - r.top) * ups.dpi_x / ups.dpi_y : r.bottom - r.top);
  return r;
}

// Arc and chord share the checks and the drawing but not the rules for their box: the arc uses
// ellipse_box, with real forms first and no clipping, the chord works its own out below.
bool arc_like(userpaint& ups, ArcArgs& a, const ArcOut& out, bool chord, int* stat) {
  const char* name = chord ? "DRAW_CHORD" : "DRAW_ARC";
  init_stat(stat);
  if (CheckPaint(stat, ups, name)) return false;
  if (recorded(ups, chord ? Recorded::draw_chord : Recorded::draw_arc, a,
               out.rect || out.start_point || out.end_point, stat))
    return true;
  Rect r;
  Point s, e;
  if (chord) {
    // Pixel forms first; a missing left or top is 0; clipped to the area.
    r.left = px_or(a.pixel_x1, ups, a.x1, true, 0);
    r.top = px_or(a.pixel_y1, ups, a.y1, false, 0);
    const bool has_right = a.pixel_x2 || a.x2;
    if (has_right) r.right = px_or(a.pixel_x2, ups, a.x2, true, 0);
    if (a.pixel_y2 || a.y2) r.bottom = px_or(a.pixel_y2, ups, a.y2, false, 0);
    else
      r.bottom = has_right ? r.top + (r.right - r.left) : r.top;
    if (!has_right) r.right = r.left + (r.bottom - r.top);
    // The box itself is cut, not just the drawing, so the curve changes shape: a box from 50 to
    // 250 in an area that starts at 100 becomes 100 to 250, and the chord is fitted to that
    // narrower box.
    r.left = std::max(r.left, ups.area.left);
    r.top = std::max(r.top, ups.area.top);
    r.right = std::min(r.right, ups.area.right);
    r.bottom = std::min(r.bottom, ups.area.bottom);
    // A start point that is not given falls on the area's top left corner, and a missing end point
    // on its bottom right.
    s = Point{px_or(a.pixel_start_x, ups, a.start_x, true, ups.area.left),
              px_or(a.pixel_start_y, ups, a.start_y, false, ups.area.top)};
  } else {
    r = ellipse_box(ups, a.x1, a.y1, a.x2, a.y2, a.pixel_x1, a.pixel_y1, a.pixel_x2, a.pixel_y2, false);
    s = Point{fx(ups, a.start_x, a.pixel_start_x, ups.area.left), fy(ups, a.start_y, a.pixel_start_y, ups.area.top)};
  }
  // The end point takes the pixel form first for both shapes, while the arc's start point and box
  // take the real form first.
  e = Point{px_or(a.pixel_end_x, ups, a.end_x, true, ups.area.right),
            px_or(a.pixel_end_y, ups, a.end_y, false, ups.area.bottom)};
  // The outputs are filled before the drawable test, so the caller has the geometry even when
  // nothing can be drawn and the result is false.
  if (out.rect) *out.rect = r;
  if (out.start_point) *out.start_point = s;
  if (out.end_point) *out.end_point = e;
  if (!drawable(ups)) return false;
  select_target(ups);
  // Mapping (0, 0) yields the negated origin, which is then added to each side of the box.
  const gui::PixelPoint o = dev(ups, 0, 0);
  gui::px_arc(style_of(ups), chord ? gui::ArcKind::chord : gui::ArcKind::arc, r.left + o.x, r.top + o.y,
              r.right + o.x, r.bottom + o.y, dev(ups, s.x, s.y), dev(ups, e.x, e.y));
  return true;
}

}  // namespace

bool draw_line(userpaint& ups, LineArgs a, Point* from_point, Point* to_point, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "DRAW_LINE")) return false;
  if (recorded(ups, Recorded::draw_line, a, from_point || to_point, stat)) return true;
  // Start coordinates that are missing come from the current position, and missing end coordinates
  // from the start. From (10, 10) with only pixel_x = 50 the line runs level to (50, 10).
  ups.position.x = px_or(a.pixel_from_x, ups, a.from_x, true, ups.position.x);
  ups.position.y = px_or(a.pixel_from_y, ups, a.from_y, false, ups.position.y);
  const Point start = ups.position;
  const Point end{px_or(a.pixel_x, ups, a.x, true, ups.position.x), px_or(a.pixel_y, ups, a.y, false, ups.position.y)};
  if (from_point) *from_point = start;
  if (to_point) *to_point = end;
  // A context that cannot be drawn on is no failure here, unlike in the other shapes: the position
  // still moves to the end, so a chain of lines stays in step.
  if (drawable(ups)) {
    select_target(ups);
    gui::px_line(style_of(ups), dev(ups, start.x, start.y), dev(ups, end.x, end.y));
  }
  ups.position = end;
  return true;
}

// Moves the drawing position only. next_text is left alone, so a continued write_text still goes
// on from the end of the last text.
bool c_move_to(userpaint& ups, MoveArgs a, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "C_MOVE_TO")) return false;
  if (recorded(ups, Recorded::move_to, a, false, stat)) return true;
  ups.position.x = px_or(a.pixel_x, ups, a.x, true, ups.position.x);
  ups.position.y = px_or(a.pixel_y, ups, a.y, false, ups.position.y);
  return true;
}

bool draw_polyline(userpaint& ups, PolyArgs a, int* stat) { return poly(ups, a, PolyKind::line, stat); }
bool draw_polygon(userpaint& ups, PolyArgs a, int* stat) { return poly(ups, a, PolyKind::gon, stat); }
bool draw_poly_bezier(userpaint& ups, PolyArgs a, int* stat) { return poly(ups, a, PolyKind::bezier, stat); }

bool set_pixel(userpaint& ups, PixelArgs a, Point* point, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "SET_PIXEL")) return false;
  if (recorded(ups, Recorded::set_pixel, a, point != nullptr, stat)) return true;
  // The current position stands in for a missing coordinate but is not moved by the call.
  const Point p{px_or(a.pixel_x, ups, a.x, true, ups.position.x), px_or(a.pixel_y, ups, a.y, false, ups.position.y)};
  if (point) *point = p;
  if (!drawable(ups)) return false;
  select_target(ups);
  const gui::PixelPoint d = dev(ups, p.x, p.y);
  gui::px_set_pixel(style_of(ups), d.x, d.y, rrggbb(a.color.value_or(0)));
  return true;
}

bool get_pixel(userpaint& ups, PixelArgs a, std::uint32_t& color, Point* point, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "GET_PIXEL")) return false;
  if (ups.autopaint_state) panelo_error(stat, "get_pixel is not compatible with auto-painting");
  const Point p{px_or(a.pixel_x, ups, a.x, true, ups.position.x), px_or(a.pixel_y, ups, a.y, false, ups.position.y)};
  if (point) *point = p;
  if (!drawable(ups)) return false;
  select_target(ups);
  const gui::PixelPoint d = dev(ups, p.x, p.y);
  const long c = gui::px_get_pixel(d.x, d.y);
  // A negative answer means that no pixel was read. It is tested before the conversion to
  // unsigned, which would hide the sign; the caller then gets 0xFFFFFFFF and false.
  color = c < 0 ? 0xFFFFFFFFu : color_value(static_cast<std::uint32_t>(c));
  return c >= 0;
}

bool draw_ellipse(userpaint& ups, BoxArgs a, Rect* rect, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "DRAW_ELLIPSE")) return false;
  if (recorded(ups, Recorded::draw_ellipse, a, rect != nullptr, stat)) return true;
  const Rect r = ellipse_box(ups, a.x1, a.y1, a.x2, a.y2, a.pixel_x1, a.pixel_y1, a.pixel_x2, a.pixel_y2, true);
  // The box is returned in the context's coordinates; the shift to the target is applied only to
  // the copies that are drawn.
  if (rect) *rect = r;
  if (!drawable(ups)) return false;
  select_target(ups);
  const gui::PixelPoint o = dev(ups, r.left, r.top), q = dev(ups, r.right, r.bottom);
  gui::px_ellipse(style_of(ups), o.x, o.y, q.x, q.y);
  return true;
}

bool draw_circle(userpaint& ups, CircleArgs a, Rect* rect, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "DRAW_CIRCLE")) return false;
  if (recorded(ups, Recorded::draw_circle, a, rect != nullptr, stat)) return true;
  // Centre and radius have no defaults. The checks follow recorded, so a call that is recorded is
  // not checked at this point. The comma reports the error and then yields false.
  if (!a.x && !a.pixel_x) return panelo_error1(stat, "You must specify x or pixel_x to DRAW_CIRCLE", code_no_system_error), false;
  if (!a.y && !a.pixel_y) return panelo_error1(stat, "You must specify y or pixel_y to DRAW_CIRCLE", code_no_system_error), false;
  if (!a.radius && !a.pixel_radius)
    return panelo_error1(stat, "You must specify radius or pixel_radius to DRAW_CIRCLE", code_no_system_error), false;
  SetLogPixel(ups);
  const int cx = fx(ups, a.x, a.pixel_x, 0), cy = fy(ups, a.y, a.pixel_y, 0);
  // A real radius is measured against the area's width alone, and is used in preference to the
  // pixel radius.
  const int r = a.radius ? portion_length(*a.radius, ups.area.left, ups.area.right) : *a.pixel_radius;
  // The vertical radius is scaled by the resolutions so that the circle is round on the device: at
  // 200 by 100 dots per inch, a radius of 40 across becomes 20 down.
  const int rv = r * ups.dpi_y / ups.dpi_x;
  const Rect box{cx - r, cy - rv, cx + r, cy + rv};
  if (rect) *rect = box;
  if (!drawable(ups)) return false;
  select_target(ups);
  const gui::PixelPoint o = dev(ups, box.left, box.top), q = dev(ups, box.right, box.bottom);
  gui::px_ellipse(style_of(ups), o.x, o.y, q.x, q.y);
  return true;
}

bool draw_arc(userpaint& ups, ArcArgs a, const ArcOut& out, int* stat) { return arc_like(ups, a, out, false, stat); }
bool draw_chord(userpaint& ups, ArcArgs a, const ArcOut& out, int* stat) { return arc_like(ups, a, out, true, stat); }

bool draw_rectangle(userpaint& ups, RectArgs a, Rect* rect, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "DRAW_RECTANGLE")) return false;
  if (recorded(ups, Recorded::draw_rectangle, a, rect != nullptr, stat)) return true;
  Rect r = ups.area;
  // A missing corner falls on the area's left or top, where ellipse_box would use 0.
  r.left = fx(ups, a.x1, a.pixel_x1, ups.area.left);
  r.top = fy(ups, a.y1, a.pixel_y1, ups.area.top);
  SetLogPixel(ups);
  const bool has_right = a.x2 || a.pixel_x2;
  if (has_right) r.right = fx(ups, a.x2, a.pixel_x2, 0);
  // A missing side is derived so that the shape is square on the device, not in pixels. Without
  // right and bottom the rectangle has no extent.
  if (a.y2 || a.pixel_y2) r.bottom = fy(ups, a.y2, a.pixel_y2, 0);
  else
    r.bottom = has_right ? r.top + (r.right - r.left) * ups.dpi_y / ups.dpi_x : r.top;
  if (!has_right) r.right = r.left + (r.bottom - r.top) * ups.dpi_x / ups.dpi_y;
  // For the corner the pixel form wins, the reverse of the sides above. Without either form the
  // corners are square.
  const int corner = a.pixel_corner ? *a.pixel_corner
                                    : a.corner ? portion_length(*a.corner, ups.area.left, ups.area.right) : 0;
  if (rect) *rect = r;
  if (!drawable(ups)) return false;
  select_target(ups);
  const gui::PixelPoint o = dev(ups, r.left, r.top), q = dev(ups, r.right, r.bottom);
  gui::px_rectangle(style_of(ups), o.x, o.y, q.x, q.y, corner);
  return true;
}

// Changes d in place. Its left and top stay fixed; only right and bottom move. Source sizes are
// first turned into inches by sdx and sdy, which must not be 0. A fit outside 1 to 3 leaves d as
// it is.
void SetOutputRect(const Rect& src, Rect& d, userpaint& ups, int fit, int sdx, int sdy) {
  SetLogPixel(ups);
  const float sw = static_cast<float>(src.right - src.left) / static_cast<float>(sdx);
  const float sh = static_cast<float>(src.bottom - src.top) / static_cast<float>(sdy);
  switch (fit) {
    // Largest size that fits with the proportions kept. A source of 2 by 1 inches in a d of 4 by 4
    // inches gives zx = 2 and zy = 4; the smaller wins, so at 100 dots per inch the height becomes
    // 1 * 2 * 100 = 200.
    case 1: {
      const float dw = static_cast<float>(d.right - d.left) / static_cast<float>(ups.dpi_x);
      const float dh = static_cast<float>(d.bottom - d.top) / static_cast<float>(ups.dpi_y);
      const float zx = dw / sw, zy = dh / sh;
      if (zx > zy) d.right = d.left + static_cast<int>(sw * zy * static_cast<float>(ups.dpi_x));
      else if (zx < zy)
        d.bottom = d.top + static_cast<int>(sh * zx * static_cast<float>(ups.dpi_y));
      break;
    }
    // Natural size, cut to d. Two inches at 300 dots per inch need 600 pixels; a d that is 500
    // wide keeps 500. Each side is cut on its own, so the proportions can change.
    case 2: {
      const int r = static_cast<int>(static_cast<float>(ups.dpi_x) * sw + static_cast<float>(d.left));
      const int b = static_cast<int>(static_cast<float>(ups.dpi_y) * sh + static_cast<float>(d.top));
      d.right = std::min(d.right, r);
      d.bottom = std::min(d.bottom, b);
      break;
    }
    // Pixel for pixel, with resolution ignored. The result is not held to the old d and may reach
    // beyond it.
    case 3:
      d.right = d.left + (src.right - src.left);
      d.bottom = d.top + (src.bottom - src.top);
      break;
    default: break;
  }
}

bool draw_bitmap(userpaint& ups, int bitmap, const BitmapArgs& a, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "DRAW_BITMAP")) return false;
  if (ups.autopaint_state) {
    panelo_error(stat, "DRAW_BITMAP does not work with AUTO_PAINT");
    return false;
  }
  Rect d = ups.area;
  d.left = fx(ups, a.x1, a.pixel_x1, d.left);
  d.top = fy(ups, a.y1, a.pixel_y1, d.top);
  d.right = fx(ups, a.x2, a.pixel_x2, d.right);
  d.bottom = fy(ups, a.y2, a.pixel_y2, d.bottom);
  const int src = bitmap_target(bitmap);
  if (!src) {
    panelo_error(stat, "Invalid Bitmap handle in DRAW_BITMAP");
    return false;
  }
  // The default source runs to the last column and row: a bitmap of 640 by 480 gives 0, 0, 639,
  // 479.
  const Rect s = a.source_rect.value_or(Rect{0, 0, gui::target_width(src) - 1, gui::target_height(src) - 1});
  // The screen's resolution stands for the bitmap's own when its size in inches is worked out.
  if (a.fit) SetOutputRect(s, d, ups, *a.fit, screen_dpi_x(), screen_dpi_y());
  if (!drawable(ups)) return false;
  select_target(ups);
  const gui::PixelPoint o = dev(ups, d.left, d.top), q = dev(ups, d.right, d.bottom);
  // A plain style is passed instead of style_of, so the context's pen, brush and raster operation
  // have no part in the copy.
  gui::px_copy(src, s.left, s.top, s.right, s.bottom, gui::PixelStyle{}, o.x, o.y, q.x, q.y);
  return true;
}

bool set_output_fit(userpaint& ups, const FitArgs& a, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "SET_OUTPUT_FIT")) return false;
  if (ups.autopaint_state) {
    panelo_error(stat, "SET_OUTPUT_FIT does not work with AUTO_PAINT");
    return false;
  }
  // The area goes back to its full extent first, so that repeated calls do not add up: asking
  // twice for a right edge of 0.5 gives half the width, not a quarter.
  if (ups.box) ups.area = ups.box->rect;
  else if (ups.window)
    ups.area = GetWindowRectangle(ups.window);
  else if (ups.print_flags & 0x2)
    SetPageRect(ups);
  Rect d = ups.area;
  d.left = fx(ups, a.x1, a.pixel_x1, d.left);
  d.top = fy(ups, a.y1, a.pixel_y1, d.top);
  d.right = fx(ups, a.x2, a.pixel_x2, d.right);
  d.bottom = fy(ups, a.y2, a.pixel_y2, d.bottom);
  Rect s;
  bool have_source = false;
  // The first of window, box and screen that applies is the source to fit. It matters only
  // together with fit, but a window that is not found fails the call in either case.
  if (a.window) {
    if (!FindWindowData(*a.window)) {
      panelo_error(stat, "Invalid window passed to SET_OUTPUT_FIT");
      return false;
    }
    s = GetWindowRectangle(*a.window);
    have_source = true;
  } else if (a.box) {
    s = a.box->rect;
    have_source = true;
  } else if (a.fit) {
    s = Rect{0, 0, gui::screen_width(), gui::screen_height()};
    have_source = true;
  }
  if (a.fit && have_source) SetOutputRect(s, d, ups, *a.fit, screen_dpi_x(), screen_dpi_y());
  ups.area = d;
  // Both positions move to the new top left corner, otherwise lines and continued text would start
  // from a point of the former area.
  ups.position = ups.next_text = Point{d.left, d.top};
  return true;
}

}  // namespace panelo
