// The pseudo-3-D view of the presentation graphics in plain C++: a box of
// data units (x, y across, z upwards) turned about the vertical by the
// rotation and tilted towards the viewer by the elevation, projected
// parallel onto the plotting region; lines through it, and surfaces of
// quadrilateral patches filled back to front (painter's order), each
// patch solid in its colour with its lattice edges.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/raster.h"
#include "platform/runtime/array.h"

namespace gui::raster {

// The rotation folded into 0 .. 360 as the charting layer takes it: 360 or
// more and -360 or less count as 0, a negative value has 360 added; the
// elevation held to 0 .. 45.
float fold_rotation(float degrees);
float clamp_elevation(float degrees);

// The view: the data box (xmin, xmax, ymin, ymax, zmin, zmax) and the two
// angles in degrees (taken folded and clamped).
struct View3 {
  std::array<float, 6> box{0, 1, 0, 1, 0, 1};
  float rotation = 0.0f;
  float elevation = 22.0f;
};

// The point (x, y, z) of data units in graphics units of the plotting
// region of f, and its depth (larger is farther from the viewer). The box
// centred, scaled to the unit cube, turned by rotation about the vertical,
// tilted by elevation, fills 0.9 of the region's smaller half-extent at its
// widest (half the cube's space diagonal).
void project(const Frame& f, const View3& v, float x, float y, float z, float& gx, float& gy, float& depth);

// The edge of the box that carries an axis's numbers and title (axis 0 x,
// 1 y, 2 z): of the four edges along the axis, for x and y the lowest on
// the screen among those on the floor, for z the leftmost; its middle
// point in data units.
std::array<float, 3> axis_edge(const Frame& f, const View3& v, int axis);

// A number of an axis of the box: its point on the axis's edge in graphics
// units and its text.
struct AxisNumber {
  float gx, gy;
  std::string text;
};
// The numbers of one axis along its edge: the ticks of axis_ticks (5
// intervals), each written with the decimals the tick step needs.
std::vector<AxisNumber> axis_numbers(const Frame& f, const View3& v, int axis);

// A polyline through the points in data units, in the pen's colour and
// line style.
void line3(Surface& s, const Pen& pen, const View3& v, rt::View1<const float> x, rt::View1<const float> y,
           rt::View1<const float> z);
// The twelve edges of the box.
void box3(Surface& s, const Pen& pen, const View3& v);

// A surface z(ix, iy) over x(1..nx), y(1..ny): its (nx-1)(ny-1) patches
// filled back to front, patch (i, j) solid in colours[(j - 1)(nx - 1) + i
// - 1], its edges in the lattice colour when lattice is true.
void surface3(Surface& s, const View3& v, rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> z,
              std::span<const std::uint32_t> colours, bool lattice, std::uint32_t lattice_colour);

// A convex polygon in pixel coordinates filled solid (the pixels whose
// centres lie inside it or on its edges).
void fill_convex(Surface& s, std::uint32_t colour, std::span<const double> px, std::span<const double> py);

}  // namespace gui::raster
