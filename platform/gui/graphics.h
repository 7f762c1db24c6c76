// 2-D drawing on the image behind a drawing pane or on an off-screen bitmap.
//
// A target (pane or bitmap) has a graphics area, a rectangle given in
// fractions of the target (0 to 1, y upwards, default the whole target),
// and graphics units mapped onto that area (default 0 to 1 both ways, y
// upwards). Inside the area, a plotting region in graphics units carries
// the data units of the plots. Lines and rectangles are drawn without
// smoothing, so their pixels follow from the units exactly.
#pragma once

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
