// The arithmetic of the window layer's drawing, in plain C++: the pixels of
// a surface (the image behind a pane, or an off-screen bitmap), its frames
// (graphics area, graphics units, plotting region, data units), the pixel
// of a point, clipping, line rasterising with the line patterns, the
// outlines of rectangles, markers, and the ticks and number texts of axes.
//
// Every figure is rasterised here without smoothing, each pixel once, so
// that exclusive-or drawing twice restores every pixel and tests can
// compute the pixels from the units (docs/gui.md). Nothing here needs a
// display or a toolkit: the Qt sources under qt/ show the surfaces, turn
// them into images and draw the texts at the places given here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/runtime/array.h"

namespace gui::raster {

// Graphics area (fractions of the surface, y upwards), graphics units on it,
// plotting region (graphics units) and data units of a surface; each as
// x1, y1, x2, y2 (left, bottom, right, top).
struct Frame {
  std::array<float, 4> area{0.0f, 0.0f, 1.0f, 1.0f};
  std::array<float, 4> units{0.0f, 0.0f, 1.0f, 1.0f};
  std::array<float, 4> pg_area{0.0f, 0.0f, 1.0f, 1.0f};
  std::array<float, 4> pg_units{0.0f, 0.0f, 1.0f, 1.0f};
};

// Pixels 0xffRRGGBB, row by row from the top.
struct Surface {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> px;
  Frame frame;
  void resize(int nw, int nh);  // keeps the overlapping pixels, new ones white
  std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

// What figures and texts are drawn with: colour (0xRRGGBB), exclusive-or
// mode, line type (0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 long dashes)
// and text size (fractions of the graphics area's width and height).
struct Pen {
  std::uint32_t colour = 0x000000;
  bool xor_mode = false;
  int line_type = 0;
  float text_w = 0.01f;
  float text_h = 0.03f;
  // Figures in data units are clipped to the plotting region.
  bool clip_region = false;
  // Line width in pixels (1 to 5), the fill of rectangles and ellipses,
  // and the colour a clear fills with.
  int line_width = 1;
  bool fill_solid = false;
  std::uint32_t background = 0xffffff;
  // Text font: code 101 fixed pitch, 102 sans, 103 serif, 104 sans; flags
  // 1 bold, 2 italic, 4 underline, 8 opaque (on the background colour);
  // angle 0, 90 or -90 degrees.
  int font_code = 102;
  int font_flags = 0;
  float text_angle = 0.0f;
  // Markers of the data sets (plain/shapes.h codes): shape, filled in the
  // marker colour, width as a fraction of the graphics area's width.
  int marker = -1;
  bool marker_filled = false;
  std::uint32_t marker_colour = 0x000000;
  float marker_w = 0.01f;
};

inline constexpr std::uint32_t opaque = 0xff000000u;
inline constexpr std::uint32_t white = 0xffffffffu;

// ---------------------------------------------------------------- frames

// Graphics units to pixel positions, not yet rounded (units of zero extent
// count as one unit).
void to_pixel_f(const Surface& s, float gx, float gy, double& fx, double& fy);
// The pixel of a position along an edge of n pixels: floor(f), the far
// edge itself in the last pixel, infinities and far-away values held to
// large numbers outside.
int pixel_index(double f, int n);
void to_pixel(const Surface& s, float gx, float gy, int& px, int& py);
// The centre of pixel (px, py) in graphics units (also what the mouse
// messages report).
void from_pixel(const Surface& s, int px, int py, float& gx, float& gy);
// Data units to graphics units through the plotting region, and back.
void data_to_gr(const Frame& f, float dx, float dy, float& gx, float& gy);
void gr_to_data(const Frame& f, float gx, float gy, float& dx, float& dy);
// Whether a point in graphics units lies in the plotting region.
bool in_region(const Frame& f, float gx, float gy);

// ---------------------------------------------------------------- pixels

// Whether the step-th pixel of a line of the given type is drawn (the
// pattern runs on across the sides of a rectangle).
bool pattern_on(int type, long step);
// Sets one pixel (outside the surface nothing happens).
void put(Surface& s, const Pen& pen, int x, int y);
// Clips a segment to a box (Liang-Barsky); false when nothing is left or a
// coordinate is not finite.
bool clip(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin, double xmax, double ymax);
// Line between pixels, both ends included, each pixel once; skip_last
// leaves the end pixel out (for closed outlines); step counts the pattern.
void raster_line(Surface& s, const Pen& pen, int x0, int y0, int x1, int y1, bool skip_last, long& step);

// Figures in graphics units.
void line(Surface& s, const Pen& pen, float x1, float y1, float x2, float y2);
// Rectangle outline between two corners, every pixel once (a rectangle one
// pixel thin or wide is a line).
void rectangle(Surface& s, const Pen& pen, float x1, float y1, float x2, float y2);
// Fills the graphics area with white.
void clear_area(Surface& s);

// Figures in data units; with the pen's clip_region, a marker whose point
// lies outside the plotting region is left out and a line keeps only its
// part inside it.
void data_line(Surface& s, const Pen& pen, float x1, float y1, float x2, float y2);
void markers(Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y);
void polyline(Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y);

// A colour by name ("Red", "grey"...; case and blanks ignored; unknown names
// give black).
std::uint32_t colour_by_name(std::string_view name);

// ---------------------------------------------------------------- axes

// The text of an axis number at value v on an axis of tick step `step`:
// as many decimals as the step needs (at most 6), a value within a
// thousandth of a step of zero written as zero.
std::string number_text(float v, float step);

// One mark of the axes of a plot, in drawing order: a line (graphics
// units) and, when text is not empty, the text placed at (tx, ty) after it.
struct AxisMark {
  float x1, y1, x2, y2;
  std::string text;
  float tx = 0.0f, ty = 0.0f;
  TextAlign align = TextAlign::left;
};
// The horizontal axis at data height y_at and the vertical axis at the
// left edge of the plotting region: each axis line, then per tick its mark
// (1.5% of the graphics units long) and its number, below the horizontal
// axis and left of the vertical one (text_h: the pen's text height).
std::vector<AxisMark> axis_marks(const Frame& f, float y_at, float text_h);

}  // namespace gui::raster
