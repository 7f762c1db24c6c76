// Grid plots of the presentation graphics in plain C++: a colour ramp
// between two colours, the filled bands between contour levels and the
// shaded fill of a grid (every pixel of the plotting region coloured from
// the grid value at its centre), contour lines from the point pairs that a
// tracer gives, one line style per level, and the boxes of a colour key.
// The grid is z(ix, iy) over x(1..nx) and y(1..ny), each monotonic, in the
// data units of the plotting region.
#pragma once

#include <cstdint>
#include <span>

#include "platform/gui/raster.h"
#include "platform/runtime/array.h"

namespace gui::raster {

// The colour at t (0 at from, 1 at to, clamped) of the straight ramp
// between two 0xRRGGBB colours, each channel rounded.
std::uint32_t colour_ramp(std::uint32_t from, std::uint32_t to, float t);

// The grid value at (dx, dy) in data units, bilinear in its cell; false
// outside the grid. With granularity g > 0 every cell is split into g x g
// blocks and the value is the one at the centre of the block holding the
// point (a granulated fill); g <= 0 interpolates at the point itself.
bool grid_value(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z, float dx, float dy,
                int granularity, float& value);

// The band of a value among increasing levels(1..n): 1 at or below
// levels(1), k where levels(k-1) < value <= levels(k), n above levels(n).
int level_band(rt::View1<const float> levels, float value);

// Every pixel of the plotting region inside the grid in the colour of its
// band (colours[k - 1] for band k).
void contour_fill(Surface& s, rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z,
                  rt::View1<const float> levels, std::span<const std::uint32_t> colours, int granularity);
// Every pixel of the plotting region inside the grid in the ramp colour of
// its value between zlo (colour from) and zhi (colour to).
void shade_fill(Surface& s, rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z, float zlo,
                float zhi, std::uint32_t from, std::uint32_t to, int granularity);

// Contour lines: point pairs (x, y, level number) in the columns 1..npoints
// of segments (3 rows), in data units; the line of level k with
// styles[k - 1] (its line type, width and colour; a level without a style
// is left out). Clipped to the plotting region with the pen's clip_region.
void contour_lines(Surface& s, const Pen& pen, rt::View2<const float> segments, int npoints,
                   std::span<const DataSetStyle> styles);

// The boxes of a colour key: n boxes of w x h graphics units, stacked
// upwards from (x, y) (the lower left corner), box k solid in colours[k-1]
// with a black outline. The label of box k goes at key_label_place.
void colour_key_boxes(Surface& s, float x, float y, float w, float h, std::span<const std::uint32_t> colours);
void key_label_place(float x, float y, float w, float h, int k, float& tx, float& ty);

}  // namespace gui::raster
