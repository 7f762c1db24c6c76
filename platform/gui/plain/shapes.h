// The figures of the presentation graphics beyond plain lines, in plain
// C++: filled rectangles, ellipses (outline and filled), the marker shapes
// of the data sets, vertical error bars, the placement of scale numbers,
// plot titles, axis titles and legend keys. Like raster.h every figure is
// rasterised without smoothing, each pixel once, so that exclusive-or
// drawing twice restores it and tests compute the pixels from the units.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/raster.h"

namespace gui::raster {

// ---------------------------------------------------------------- fills

// The pixels of a rectangle between two corners in graphics units, the
// edges included: with the pen's solid fill all of them, otherwise the
// outline (line width 1 to 5 drawn inwards from the edge).
void rectangle_styled(Surface& s, const Pen& pen, float x1, float y1, float x2, float y2);
// Fills the graphics area with a colour (0xRRGGBB).
void clear_area(Surface& s, std::uint32_t colour);

// An ellipse centred on (gx, gy) in graphics units: radius the horizontal
// half-axis in x graphics units, ratio the height over the width on the
// screen (pixels). Solid with the pen's fill, otherwise its outline (the
// pixels of the solid figure that touch one outside it).
void ellipse(Surface& s, const Pen& pen, float gx, float gy, float radius, float ratio);

// ---------------------------------------------------------------- markers

// Marker codes of the data sets: 0 none, 221 circle, 222 square, 223
// triangle up, 224 triangle down, 225 diamond, 226 plus, 227 diagonal
// cross; marker_cross is the small cross of the plain plots.
inline constexpr int marker_none = 0;
inline constexpr int marker_circle = 221;
inline constexpr int marker_cross = -1;
// Whether the offset (dx, dy) pixels (dy downwards) from a marker's
// centre lies in a marker of half-size r (at least 1).
bool marker_covers(int code, int r, int dx, int dy);
// The half-size in pixels of the pen's markers on a surface: half the
// marker width (a fraction of the graphics area's width), at least 1.
int marker_half_size(const Surface& s, const Pen& pen);
// One marker at pixel (px, py): its pixels in the marker colour when the
// pen fills markers, its edge in the pen's colour.
void marker_at(Surface& s, const Pen& pen, int px, int py);
// The markers of a data set in data units (the pen's shape; clipped to the
// plotting region with the pen's clip_region).
void styled_markers(Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y);
// Vertical bars from y - v to y + v at every point, in data units.
void error_bars(Surface& s, const Pen& pen, rt::View1<const float> x, rt::View1<const float> y,
                rt::View1<const float> v);

// ---------------------------------------------------------------- texts

// Where a text goes and how it is turned: at (x, y) in graphics units,
// angle 0, 90 (reading upwards) or -90 (reading downwards), aligned along
// its own direction; stacked: one character under the other, upright.
struct TextPlace {
  float x = 0.0f, y = 0.0f;
  float angle = 0.0f;
  TextAlign align = TextAlign::centre;
  bool stacked = false;
};
// A plot title by its code ("L", "C", "R"; anything else "C") above the
// plotting region.
TextPlace title_place(const Frame& f, std::string_view code);
// The x-axis title by its code ("L", "C", "R") under the scale numbers.
TextPlace x_title_place(const Frame& f, std::string_view code, float text_h);
// The y-axis title by its two-character code: T, C or B the top, the
// middle or the bottom of the left edge; V stacked upright characters, R
// turned by -90 degrees, 9 turned by +90 degrees.
TextPlace y_title_place(const Frame& f, std::string_view code, float text_w);

// The scale of one axis along the lower (x) or the left (y) edge of the
// plotting region: the edge, then per tick its mark inwards and its number
// outside (the first of axis_marks' halves).
std::vector<AxisMark> scale_marks_x(const Frame& f, float text_h);
std::vector<AxisMark> scale_marks_y(const Frame& f);

// A legend key at (gx, gy) graphics units: a line sample from gx to gx +
// length (graphics units) in the pen's line type and width, a marker in its
// middle, and the place of the text after it.
struct LegendKey {
  float x1, y, x2;
  float text_x;
};
LegendKey legend_key(const Frame& f, float gx, float gy);
void draw_legend_key(Surface& s, const Pen& pen, const LegendKey& k);

}  // namespace gui::raster
