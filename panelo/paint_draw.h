// The drawing operations of a paint context: texts, pens, brushes and
// fonts; lines, the current point, polylines, polygons and Bezier chains,
// pixels, ellipses, circles, arcs, chords, rectangles, bitmaps and the
// fitting of the area. Real coordinates are fractions of the context's
// area (y downwards), truncated toward zero; the pixel forms are device
// pixels. Each takes the context first and the optional status last,
// checks the context and records itself in a recording context.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panelo/paint.h"
#include "panelo/paint_objects.h"

namespace panelo {

using OptF = std::optional<float>;
using OptI = std::optional<int>;
using OptC = std::optional<std::uint32_t>;

// ---------------------------------------------------------------- texts

struct WriteTextArgs {
  std::string text{};
  OptF x{}, y{};
  OptI pixel_x{}, pixel_y{};
  OptC color{}, background{};  // background -1 (0xFFFFFFFF): transparent
  OptI font{}, continued{}, format{}, tab_length{}, left_margin{}, right_margin{};
  OptF rotation{};
};
struct WriteTextOut {
  Point* start_point = nullptr;
  Point* end_point = nullptr;
  int* lines = nullptr;
  int* characters = nullptr;
};
bool write_text(userpaint& ups, WriteTextArgs args, const WriteTextOut& out = {}, int* stat = nullptr);
// The size of a text in pixels and as fractions of the area (the pixels
// themselves when the area has no width or no height).
bool get_text_extent(userpaint& ups, std::string_view text, OptI font, float* size, int* pixel_size,
                     int* stat = nullptr);

struct NewPenArgs {
  OptC color{};
  OptI style{};
  OptF width{};
  OptI pixel_width{};
  OptF width_inches{}, width_mm{};
};
bool new_pen(userpaint& ups, NewPenArgs args, int* stat = nullptr);
struct NewBrushArgs {
  OptC color{};
  OptI style{}, hatch{};
};
bool new_brush(userpaint& ups, NewBrushArgs args, int* stat = nullptr);
struct NewFontArgs {
  std::optional<std::string> face{};
  OptF size{};
  OptI italic{}, underline{}, strikeout{}, bold{};
  OptF rotation{};
  OptI width_ratio{};
};
bool new_font(userpaint& ups, NewFontArgs args, int* stat = nullptr);
// The shared font definition new_font starts from (tests).
const LogFont& shared_font_definition();
void reset_shared_font();

bool set_rop(userpaint& ups, int rop, int* stat = nullptr);
int get_rop(userpaint& ups, int* stat = nullptr);
bool get_current_position(userpaint& ups, int& x, int& y, int* stat = nullptr);
bool set_current_position(userpaint& ups, int x, int y, int* stat = nullptr);

// ---------------------------------------------------------------- lines and shapes

struct LineArgs {
  OptF x{}, y{}, from_x{}, from_y{};
  OptI pixel_x{}, pixel_y{}, pixel_from_x{}, pixel_from_y{};
};
bool draw_line(userpaint& ups, LineArgs args, Point* from_point = nullptr, Point* to_point = nullptr,
               int* stat = nullptr);
struct MoveArgs {
  OptF x{}, y{};
  OptI pixel_x{}, pixel_y{};
};
bool c_move_to(userpaint& ups, MoveArgs args, int* stat = nullptr);
// Points as (x, y) pairs: reals mapped from x_min..x_max and y_min..y_max
// (default 0..1) onto the area, or pixel points.
struct PolyArgs {
  std::optional<std::vector<float>> points{};
  OptF x_min{}, y_min{}, x_max{}, y_max{};
  std::optional<std::vector<int>> pixel_points{};
};
bool draw_polyline(userpaint& ups, PolyArgs args, int* stat = nullptr);
bool draw_polygon(userpaint& ups, PolyArgs args, int* stat = nullptr);
bool draw_poly_bezier(userpaint& ups, PolyArgs args, int* stat = nullptr);
struct PixelArgs {
  OptF x{}, y{};
  OptC color{};
  OptI pixel_x{}, pixel_y{};
};
bool set_pixel(userpaint& ups, PixelArgs args, Point* point = nullptr, int* stat = nullptr);
bool get_pixel(userpaint& ups, PixelArgs args, std::uint32_t& color, Point* point = nullptr, int* stat = nullptr);
struct BoxArgs {
  OptF x1{}, y1{}, x2{}, y2{};
  OptI pixel_x1{}, pixel_y1{}, pixel_x2{}, pixel_y2{};
};
bool draw_ellipse(userpaint& ups, BoxArgs args, Rect* rect = nullptr, int* stat = nullptr);
struct CircleArgs {
  OptF x{}, y{}, radius{};
  OptI pixel_x{}, pixel_y{}, pixel_radius{};
};
bool draw_circle(userpaint& ups, CircleArgs args, Rect* rect = nullptr, int* stat = nullptr);
struct ArcArgs {
  OptF x1{}, y1{}, x2{}, y2{}, start_x{}, start_y{}, end_x{}, end_y{};
  OptI pixel_x1{}, pixel_y1{}, pixel_x2{}, pixel_y2{}, pixel_start_x{}, pixel_start_y{}, pixel_end_x{}, pixel_end_y{};
};
struct ArcOut {
  Rect* rect = nullptr;
  Point* start_point = nullptr;
  Point* end_point = nullptr;
};
bool draw_arc(userpaint& ups, ArcArgs args, const ArcOut& out = {}, int* stat = nullptr);
bool draw_chord(userpaint& ups, ArcArgs args, const ArcOut& out = {}, int* stat = nullptr);
struct RectArgs {
  OptF x1{}, y1{}, x2{}, y2{}, corner{};
  OptI pixel_x1{}, pixel_y1{}, pixel_x2{}, pixel_y2{}, pixel_corner{};
};
bool draw_rectangle(userpaint& ups, RectArgs args, Rect* rect = nullptr, int* stat = nullptr);

struct BitmapArgs {
  std::optional<Rect> source_rect{};
  OptI fit{};
  OptF x1{}, y1{}, x2{}, y2{};
  OptI pixel_x1{}, pixel_y1{}, pixel_x2{}, pixel_y2{};
};
bool draw_bitmap(userpaint& ups, int bitmap, const BitmapArgs& args, int* stat = nullptr);
struct FitArgs {
  OptI window{};
  boxdata* box = nullptr;
  OptI fit{};
  OptF x1{}, y1{}, x2{}, y2{};
  OptI pixel_x1{}, pixel_y1{}, pixel_x2{}, pixel_y2{};
};
bool set_output_fit(userpaint& ups, const FitArgs& args, int* stat = nullptr);
// The fit rule: 0 unchanged, 1 the source's proportions in inches inside
// the destination at its top-left, 2 the source's size in inches (only
// shrinking the destination), 3 pixel for pixel.
void SetOutputRect(const Rect& source, Rect& destination, userpaint& ups, int fit, int source_dpi_x,
                   int source_dpi_y);

// ---------------------------------------------------------------- recorded arguments

template <class V>
void fields(V& v, WriteTextArgs& a) {
  v(a.text), v(a.x), v(a.y), v(a.pixel_x), v(a.pixel_y), v(a.color), v(a.background), v(a.font), v(a.continued);
  v(a.format), v(a.tab_length), v(a.left_margin), v(a.right_margin), v(a.rotation);
}
template <class V>
void fields(V& v, NewPenArgs& a) {
  v(a.color), v(a.style), v(a.width), v(a.pixel_width), v(a.width_inches), v(a.width_mm);
}
template <class V>
void fields(V& v, NewBrushArgs& a) {
  v(a.color), v(a.style), v(a.hatch);
}
template <class V>
void fields(V& v, NewFontArgs& a) {
  v(a.face), v(a.size), v(a.italic), v(a.underline), v(a.strikeout), v(a.bold), v(a.rotation), v(a.width_ratio);
}
template <class V>
void fields(V& v, LineArgs& a) {
  v(a.x), v(a.y), v(a.from_x), v(a.from_y), v(a.pixel_x), v(a.pixel_y), v(a.pixel_from_x), v(a.pixel_from_y);
}
template <class V>
void fields(V& v, MoveArgs& a) {
  v(a.x), v(a.y), v(a.pixel_x), v(a.pixel_y);
}
template <class V>
void fields(V& v, PolyArgs& a) {
  v(a.points), v(a.x_min), v(a.y_min), v(a.x_max), v(a.y_max), v(a.pixel_points);
}
template <class V>
void fields(V& v, PixelArgs& a) {
  v(a.x), v(a.y), v(a.color), v(a.pixel_x), v(a.pixel_y);
}
template <class V>
void fields(V& v, BoxArgs& a) {
  v(a.x1), v(a.y1), v(a.x2), v(a.y2), v(a.pixel_x1), v(a.pixel_y1), v(a.pixel_x2), v(a.pixel_y2);
}
template <class V>
void fields(V& v, CircleArgs& a) {
  v(a.x), v(a.y), v(a.radius), v(a.pixel_x), v(a.pixel_y), v(a.pixel_radius);
}
template <class V>
void fields(V& v, ArcArgs& a) {
  v(a.x1), v(a.y1), v(a.x2), v(a.y2), v(a.start_x), v(a.start_y), v(a.end_x), v(a.end_y);
  v(a.pixel_x1), v(a.pixel_y1), v(a.pixel_x2), v(a.pixel_y2), v(a.pixel_start_x), v(a.pixel_start_y);
  v(a.pixel_end_x), v(a.pixel_end_y);
}
template <class V>
void fields(V& v, RectArgs& a) {
  v(a.x1), v(a.y1), v(a.x2), v(a.y2), v(a.corner), v(a.pixel_x1), v(a.pixel_y1), v(a.pixel_x2), v(a.pixel_y2);
  v(a.pixel_corner);
}

}  // namespace panelo
