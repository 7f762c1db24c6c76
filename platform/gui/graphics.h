// 2-D drawing on the image behind a drawing pane or on an off-screen bitmap.
//
// A target (pane or bitmap) has a graphics area, a rectangle given in
// fractions of the target (0 to 1, y upwards, default the whole target),
// and graphics units mapped onto that area (default 0 to 1 both ways, y
// upwards). Inside the area, a plotting region in graphics units carries
// the data units of the plots. Lines and rectangles are drawn without
// smoothing, so their pixels follow from the units exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/array.h"

namespace gui {

// Chooses where the following drawing goes: a pane handle or a bitmap
// handle (bitmaps are negative numbers).
void gr_select(int target);
int gr_selected();

void gr_area(float x1, float y1, float x2, float y2);
void gr_units(float left, float bottom, float right, float top);
// Fills the graphics area with the background colour (white).
void gr_clear();

// Colour by name ("Red", "Black", "White", "Blue", "Green", "Yellow",
// "Cyan", "Magenta", "Grey"; case ignored; unknown names give black) or by
// a 24-bit RRGGBB number.
void gr_colour(std::string_view name);
void gr_colour_rgb(std::uint32_t rrggbb);
std::uint32_t gr_current_colour();

// Plot mode: normal drawing, or exclusive-or with the pixels already there
// (drawing the same figure twice restores them).
enum class PlotMode { normal, exclusive_or };
void gr_plot_mode(PlotMode mode);
// Line types: 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 long dashes.
void gr_line_type(int type);

// Line width in pixels, 1 to 5 (lines are not smoothed at any width).
void gr_line_width(int width);
// Fill style of rectangles and ellipses: outline or solid.
enum class FillStyle { outline, solid };
void gr_fill_style(FillStyle style);
// The colour gr_clear fills with (white at start); also the ground of
// opaque texts.
void gr_background_rgb(std::uint32_t rrggbb);

void gr_line(float x1, float y1, float x2, float y2);
// Rectangle between two corners, in graphics units: its outline, or solid
// with the fill style.
void gr_rectangle(float x1, float y1, float x2, float y2);
// Ellipse centred on (x, y): radius the horizontal half-axis in x graphics
// units, ratio its height over its width on the screen.
void gr_ellipse(float x, float y, float radius, float ratio);
// Text size as fractions of the graphics area's width and height.
void gr_text_size(float width, float height);
// Text font by code: 101 fixed pitch (DejaVu Sans Mono), 102 sans (DejaVu
// Sans), 103 serif (DejaVu Serif), 104 sans; flags 1 bold, 2 italic, 4
// underline, 8 opaque (on the background colour).
void gr_text_font(int code, int flags = 0);
// Angle of the following texts: 0, 90 (reading upwards) or -90.
void gr_text_angle(float degrees);
enum class TextAlign { left, centre, right };
void gr_text(float x, float y, std::string_view text, TextAlign align = TextAlign::left);

// Pixel position of a point in graphics units, and back.
void gr_to_pixel(float gx, float gy, int& px, int& py);
void gr_from_pixel(int px, int py, float& gx, float& gy);

// ---------------------------------------------------------------- bitmaps

// An off-screen bitmap of w x h pixels, white; returns its (negative) handle.
int bitmap_create(int width, int height);
void bitmap_destroy(int handle);
bool bitmap_exists(int handle);
// Copies a bitmap onto a pane with its top-left corner at pixel (x, y).
void bitmap_put(int bitmap, int pane, int x = 0, int y = 0);

// ---------------------------------------------------------------- images

// The pixels of a pane or bitmap, row by row from the top, 0xRRGGBB each.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
Image grab(int target);
// What a window shows on the screen (a text view included).
Image grab_window(int handle);
// PNG files of images, for goldens and failure reports.
bool write_png(const Image& img, const std::string& path);
bool read_png(const std::string& path, Image& img);
// A JPEG file of an image (a hard copy named so), at a quality that keeps
// lines one pixel wide in their colour.
bool write_jpeg(const Image& img, const std::string& path);
// An image from the bytes of a PNG or BMP file (embedded pictures).
bool decode_image(const std::vector<std::uint8_t>& bytes, Image& img);

// ---------------------------------------------------------------- pixels

// Drawing in device pixels of the selected target (x right, y down from
// its top-left corner), for the paint contexts of the window layers built
// on this one. Figures inscribed in a rectangle leave out its right and
// bottom edges; lines leave out their end pixel. Every figure sets each of
// its pixels once (exclusive-or twice restores them); no smoothing.
struct PixelPoint {
  int x = 0, y = 0;
};
// Brushes: hatches every 8 pixels, 0 horizontal, 1 vertical, 2 forward
// diagonal (top-left to bottom-right), 3 backward diagonal, 4 cross, 5
// diagonal cross.
enum class BrushKind { null, solid, hatched };
// The pen (colour 0xRRGGBB, width in pixels, line type 0-4 of 1-pixel
// lines as gr_line_type, or none), exclusive-or, the brush of insides and
// a clipping rectangle (left, top inclusive; right, bottom exclusive).
struct PixelStyle {
  std::uint32_t pen_colour = 0x000000;
  int pen_width = 1;
  int pen_type = 0;
  bool pen_null = false;
  bool xor_mode = false;
  BrushKind brush = BrushKind::null;
  std::uint32_t brush_colour = 0xffffff;
  int hatch = 0;
  bool clip_on = false;
  int clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
};
int target_width(int target);
int target_height(int target);
void px_line(const PixelStyle& st, PixelPoint a, PixelPoint b);
void px_polyline(const PixelStyle& st, const std::vector<PixelPoint>& points);
// A closed polygon: inside (even-odd) in the brush, outline in the pen.
void px_polygon(const PixelStyle& st, const std::vector<PixelPoint>& points);
// Cubic Bezier chain of 1 + 3n points; false (nothing drawn) otherwise.
bool px_bezier(const PixelStyle& st, const std::vector<PixelPoint>& points);
void px_ellipse(const PixelStyle& st, int left, int top, int right, int bottom);
// With corner > 0 the corners are rounded by an ellipse corner x corner.
void px_rectangle(const PixelStyle& st, int left, int top, int right, int bottom, int corner = 0);
// The part of the inscribed ellipse counter-clockwise from the ray through
// start to the ray through end: arc (pen only), chord or pie (filled).
enum class ArcKind { arc, chord, pie };
void px_arc(const PixelStyle& st, ArcKind kind, int left, int top, int right, int bottom, PixelPoint start,
            PixelPoint end);
void px_set_pixel(const PixelStyle& st, int x, int y, std::uint32_t rrggbb);
// 0xRRGGBB, or -1 outside the target.
long px_get_pixel(int x, int y);
void px_invert(const PixelStyle& st, int left, int top, int right, int bottom);
// Copies a rectangle of another target (a bitmap or a pane) onto a
// rectangle of the selected one, stretched by nearest pixels.
void px_copy(int source, int sl, int st, int sr, int sb, const PixelStyle& style, int dl, int dt, int dr, int db);
// A bitmap holding an image's pixels; the pixels of a bitmap replaced by
// an image of its size (false otherwise).
int bitmap_from_image(const Image& img);
bool bitmap_set_pixels(int bitmap, const Image& img);

// Texts in pixels: a font by face (fontconfig's match; empty: DejaVu
// Sans), height in pixels (negative: the height of the characters, else
// that of the cell), average width (0: the face's own), weight (400
// normal, 700 bold), italic, underline, strike-out and escapement in
// tenths of a degree (counter-clockwise).
struct PixelFont {
  std::string face;
  int height = -13;
  int width = 0;
  int weight = 400;
  bool italic = false, underline = false, strikeout = false;
  int escapement = 0;
};
struct FontMetrics {
  int height = 0, ascent = 0, descent = 0, external_leading = 0;
  int average_width = 0, max_width = 0;
  std::string face;  // the family the match gave
};
FontMetrics px_font_metrics(const PixelFont& font);
// Width and height of a text in a font (unturned).
void px_text_extent(const PixelFont& font, std::string_view text, int& width, int& height);
// The bytes of the text's leading whole characters that fit in width
// pixels (UTF-8: a character of several bytes is kept or cut whole).
int px_text_fit(const PixelFont& font, std::string_view text, int width);
// A text whose cell's top-left corner is (x, y), turned about that corner
// by the font's escapement; opaque: its cell first filled with the
// background. The clipping rectangle of the style holds.
void px_text(const PixelStyle& st, const PixelFont& font, int x, int y, std::string_view text, std::uint32_t colour,
             bool opaque, std::uint32_t background);

// ---------------------------------------------------------------- plots

// Plotting region in graphics units and the data units mapped onto it.
void pg_area(float x1, float y1, float x2, float y2);
void pg_units(float xmin, float ymin, float xmax, float ymax);
void data_to_gr(float dx, float dy, float& gx, float& gy);
void gr_to_data(float gx, float gy, float& dx, float& dy);

// Clipping of the figures in data units to the plotting region (off at
// start): a marker outside it is left out, a line or polyline keeps its
// part inside; rectangles are not clipped.
void pg_clip(bool on);
// The style of the next data sets: line type (-1 no line, 0 solid, 1
// dotted, 2 dashed, 3 dash-dot), line width, line colour (also the edge of
// the markers and the drawing colour), marker colour (their inside),
// marker code (0 none, 221 circle, 222 square, 223 and 224 triangles up
// and down, 225 diamond, 226 plus, 227 diagonal cross; -1 the small cross
// of the plain plots, the default), filled or not, marker width as a
// fraction of the graphics area's width.
struct DataSetStyle {
  int line_type = 0;
  int line_width = 1;
  std::uint32_t line_colour = 0x000000;
  std::uint32_t marker_colour = 0x000000;
  int marker = -1;
  bool marker_filled = false;
  float marker_width = 0.01f;
};
void pg_set_style(const DataSetStyle& style);
// A data set as markers (in the marker of the style) or as a polyline, in
// data units.
void pg_markers(rt::View1<const float> x, rt::View1<const float> y);
void pg_polyline(rt::View1<const float> x, rt::View1<const float> y);
// Vertical error bars from y - v to y + v at every point, in data units.
void pg_error_bars(rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> v);
// The key of the style set last: a line sample and a marker at (x, y) in
// graphics units, then the text after it.
void pg_legend_key(float x, float y, std::string_view text);
// The scale of one axis along the lower (x) or the left (y) edge of the
// plotting region, with ticks and numbers, in the current colour, font and
// size.
void pg_scale_x();
void pg_scale_y();
// Titles by their placement codes: plot title "L", "C", "R" above the
// region; x-axis title "L", "C", "R" under the x scale; y-axis title of two
// characters, T, C or B (top, middle, bottom of the left edge) and V
// (upright characters one under the other), R (turned by -90 degrees) or 9
// (turned by +90 degrees).
void pg_title_coded(std::string_view title, std::string_view code);
void pg_x_title(std::string_view title, std::string_view code);
void pg_y_title(std::string_view title, std::string_view code);
void pg_line(float x1, float y1, float x2, float y2);
void pg_rectangle(float x1, float y1, float x2, float y2);
// Frame around the plotting region.
void pg_frame();
// Horizontal axis at data height y_at and vertical axis at the left edge,
// with tick marks and numbers.
void pg_axes(float y_at);
void pg_axis_titles(std::string_view x_title, std::string_view y_title);
// Plot title above the region (right-aligned when right is true).
void pg_title(std::string_view title, bool right = false);

// Tick positions of an axis from a to b: a round step giving about n ticks.
std::vector<float> axis_ticks(float a, float b, int n = 5);

}  // namespace gui

// ---------------------------------------------------------------- grid plots

namespace gui {

// The colour at t (0 at from, 1 at to, clamped) of the ramp between two
// 0xRRGGBB colours.
std::uint32_t colour_ramp(std::uint32_t from, std::uint32_t to, float t);
// A grid z(ix, iy) over x(1..nx), y(1..ny) (each monotonic, data units):
// the bands between increasing levels(1..n), band k (values above
// levels(k-1) up to levels(k)) in colours[k - 1]; or shaded between zlo in
// colour from and zhi in colour to. Every pixel of the plotting region
// inside the grid takes the colour of the grid value at its centre; with
// granularity g > 0 of the value at the centre of its block when each grid
// cell is split into g x g blocks.
void pg_contour_fill(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z,
                     rt::View1<const float> levels, const std::vector<std::uint32_t>& colours, int granularity);
void pg_shade_fill(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z, float zlo, float zhi,
                   std::uint32_t from, std::uint32_t to, int granularity);
// Contour lines from point pairs (x, y, level number) in the columns
// 1..npoints of segments (3 rows), data units; level k drawn in the line
// type, width and colour of styles[k - 1].
void pg_contour_lines(rt::View2<const float> segments, int npoints, const std::vector<DataSetStyle>& styles);
// A colour key: one box of w x h graphics units per colour stacked upwards
// from (x, y), each with its label to its right in the current text font,
// size and colour.
void pg_colour_key(float x, float y, float w, float h, const std::vector<std::uint32_t>& colours,
                   const std::vector<std::string>& labels);

// Pseudo-3-D plots in the plotting region: a data box (xmin, xmax, ymin,
// ymax, zmin, zmax; z upwards) turned by the rotation about the vertical
// (folded to 0 .. 360: 360 or more and -360 or less count as 0, a negative
// value has 360 added) and tilted by the elevation (held to 0 .. 45), in
// parallel projection. The view holds for the following 3-D figures.
void pg3_view(const std::array<float, 6>& box, float rotation, float elevation);
float pg3_fold_rotation(float degrees);
float pg3_clamp_elevation(float degrees);
// A point of the box in graphics units.
void pg3_project(float x, float y, float z, float& gx, float& gy);
// A polyline and the box's twelve edges in the current colour and line
// style.
void pg3_polyline(rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> z);
void pg3_box();
// The edge of the view's box that carries an axis's numbers and title
// (axis 0 x, 1 y, 2 z): of the four edges along the axis, for x and y the
// lowest on the screen among those on the floor, for z the leftmost; its
// middle point.
std::array<float, 3> pg3_axis_edge(int axis);
// The numbers of one axis of the view's box along that edge (the ticks of
// axis_ticks, 5 intervals), each shifted by (ox, oy) graphics units from
// its point, in the current text font, size and colour; and a title beside
// the middle of the edge at an angle of degrees.
void pg3_axis_numbers(int axis, float ox, float oy, TextAlign align);
void pg3_axis_title(int axis, float ox, float oy, std::string_view title, float degrees);
// A surface z(ix, iy) over x(1..nx), y(1..ny): its patches filled back to
// front, patch (i, j) in colours[(j - 1)(nx - 1) + i - 1], with its edges in
// the lattice colour when lattice is true.
void pg3_surface(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z,
                 const std::vector<std::uint32_t>& colours, bool lattice, std::uint32_t lattice_colour);

}  // namespace gui
