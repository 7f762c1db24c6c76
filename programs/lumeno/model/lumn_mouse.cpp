// The gestures of the mouse on lumeno's point table, cell axes, view
// shift and zoom, the node hit test of the plane view and the turn of the
// profile window's surface.
#include "programs/lumeno/model/lumn_mouse.h"

#include <algorithm>
#include <cmath>

#include "library/math/math_3d.h"

namespace lumn_mouse {

namespace {

using namespace lumn_param;
namespace m3 = klvr_math_3d;

// Applies pointer movement to the globals of lumn_param: rotations and zooms rewrite the stored
// coordinates themselves, so successive moves add up. A 3D drag needs start_drag first, since
// drag_3d works on differences from the last position and then stores the new one. The plane-view
// functions share node_under for the search and node_layer_indices for the result. Nothing here
// draws.
Vec3f turned(const Vec3f& v, int axis, float degrees) {
  if (axis == 1) return m3::rotate_ox(v, degrees);
  if (axis == 2) return m3::rotate_oy(v, degrees);
  return m3::rotate_oz(v, degrees);
}

void turn_points(int axis, float degrees) {
  // The smaller of count and rows keeps the loop inside the table even when it has been released.
  // Columns after the third are not coordinates and stay untouched.
  for (int32_t i = 1; i <= std::min(n_points, points.rows()); ++i) {
    const Vec3f v = turned(Vec3f(points(i, 1), points(i, 2), points(i, 3)), axis, degrees);
    for (int j = 1; j <= 3; ++j) points(i, j) = v(j);
  }
}

// The four vectors (origin, a*, b*, c*) of a cell's 3 x 4 array.
void turn_columns(rt::Array2<float>& a, int axis, float degrees) {
  for (int j = 1; j <= std::min(4, a.cols()); ++j) {
    const Vec3f v = turned(Vec3f(a(1, j), a(2, j), a(3, j)), axis, degrees);
    for (int i = 1; i <= 3; ++i) a(i, j) = v(i);
  }
}

}  // namespace

void rotate_view(int axis, float degrees, int state) {
  // The states are compared whole, not bit by bit: left button with Ctrl and Shift (7), or with
  // the middle button (12), turns nothing.
  const bool points_turn = state == left_held || state == left_held + shift_held;
  const bool ref_turns = state == left_held || state == left_held + shift_held;
  const bool drawn_turn = state == left_held || state == left_held + ctrl_held;
  if (points_turn) turn_points(axis, degrees);
  for (int32_t p = 1; p <= std::min(n_cells, 3); ++p) {
    const std::size_t k = static_cast<std::size_t>(p - 1);
    if (!cell_moves[k]) continue;
    if (ref_turns) turn_columns(cell_axes_ref[k], axis, degrees);
    if (drawn_turn) turn_columns(cell_axes_3d[k], axis, degrees);
  }
}

void zoom_view(float f) {
  // Column 5, the d-spacing, is left out, and so are the reference axes below. Factors multiply:
  // two steps of 1.1 give 1.21, and 1.1 followed by 0.9 gives 0.99, not quite the old size.
  for (int32_t i = 1; i <= std::min(n_points, points.rows()); ++i)
    for (int j = 1; j <= 4; ++j) points(i, j) *= f;
  for (auto& a : cell_axes_3d)
    for (int i = 1; i <= a.rows(); ++i)
      for (int j = 1; j <= a.cols(); ++j) a(i, j) *= f;
  zoom_factor *= f;
}

void start_drag(int x, int y, float gx, float gy) {
  dragging = true;
  last_pointer = {gx, gy};
  last_pixel = {x, y};
}

void drag_3d(int x, int y, int width, int height, float gx, float gy, int state) {
  if (!dragging) return;
  const int dx = x - last_pixel[0], dy = y - last_pixel[1];
  // A drag across the whole window is half a turn: 100 pixels in a width of 800 make 22.5 degrees.
  // The lower bound of 1 avoids a division by zero.
  const float ah = 180.0f * static_cast<float>(dx) / static_cast<float>(std::max(1, width));
  const float av = 180.0f * static_cast<float>(dy) / static_cast<float>(std::max(1, height));
  if (rotate_xy_mode) {
    // Sideways movement turns about the vertical axis and vertical movement about the horizontal
    // one.
    if (dx != 0 && show_reflections) rotate_view(2, ah, state);
    if (dy != 0 && show_reflections) rotate_view(1, av, state);
  }
  if (rotate_z_mode && dx != 0 && show_reflections) rotate_view(3, ah, state);
  if (translate_mode && view_scale != 0.0f) {
    // The shift is kept in unscaled units: 30 user units at a scale of 100 add 0.3. The test above
    // guards this division.
    view_shift[0] += (gx - last_pointer[0]) / view_scale;
    view_shift[1] += (gy - last_pointer[1]) / view_scale;
  }
  // Pixel y grows downwards, so moving down shrinks and moving up enlarges. The step depends on
  // the direction alone, not on the distance.
  if (zoom_mode && show_reflections) zoom_view(dy > 0 ? 0.9f : dy < 0 ? 1.1f : 1.0f);
  // Stored whichever mode is on, so the next move measures from here and does not count this
  // distance again.
  last_pixel = {x, y};
  last_pointer = {gx, gy};
}

int32_t node_under(float gx, float gy) {
  for (int32_t q = 1; q <= std::min(lattice_reflections.n_items, lattice_xyz.rows()); ++q)
    if (std::fabs(gx - lattice_xyz(q, 1) * view_scale) <= 5.0f && std::fabs(gy - lattice_xyz(q, 2) * view_scale) <= 5.0f)
      return q;
  return 0;
}

Vec3i node_layer_indices(int32_t q) {
  Vec3i r = lattice_reflections.items(q).indices;
  // With direction 3 and layer 2 for it, a listed node (1, 1, 0) becomes (1, 1, 2). For a zone
  // axis (4) the listed indices stand.
  if (view_direction >= 1 && view_direction <= 3) r(view_direction) = layer[static_cast<std::size_t>(view_direction - 1)];
  return r;
}

void pick_node(float gx, float gy) {
  // Cleared first so that a click beside the nodes drops the earlier pick.
  picked_hkl = Vec3i(0, 0, 0);
  if (const int32_t q = node_under(gx, gy); q > 0) picked_hkl = node_layer_indices(q);
}

bool hover_node(float gx, float gy) {
  const int32_t q = node_under(gx, gy);
  if (q == 0) return false;
  hovered_hkl = node_layer_indices(q);
  return true;
}

void turn_surface(float gx, float gy) {
  const float dgx = gx - last_pointer[0], dgy = gy - last_pointer[1];
  // fmod keeps the sign, so the azimuth stays between -360 and 360: 358 + 2 gives 0, and 0 - 2
  // gives -2.
  surface_azimuth = std::fmod(surface_azimuth + (dgx > 0.0f ? 2.0f : -2.0f), 360.0f);
  surface_elevation = std::clamp(surface_elevation + (dgy > 0.0f ? 2.0f : -2.0f), 0.0f, 45.0f);
  last_pointer = {gx, gy};
}

}  // namespace lumn_mouse
