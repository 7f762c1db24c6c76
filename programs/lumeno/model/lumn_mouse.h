// The mouse in lumeno's two views, without a window: in the
// three-dimensional view a drag turns the points and the cells about the
// screen's axes, shifts or zooms them by the mouse mode; in the plane view
// the node under the pointer is found (±5 units, the first in list order),
// picked or shown, and a drag in the profile window turns its surface.
// Positions: pixels x to the right, y downwards; user units of the view.
#pragma once

#include <cstdint>

#include "programs/lumeno/model/lumn_param.h"

namespace lumn_mouse {

// Key and button state of a move: the sum of Ctrl 1, Shift 2, left button
// 4, middle button 8, right button 16.
inline constexpr int ctrl_held = 1, shift_held = 2, left_held = 4, middle_held = 8, right_held = 16;

// Turns by degrees about the screen's x (1), y (2) or z (3) axis what the
// state moves: 4 the points and the moving cells' reference and drawn
// axes; 5 the moving cells' drawn axes only; 6 the points and the moving
// cells' reference axes; any other state nothing.
void rotate_view(int axis, float degrees, int state);
// Multiplies components 1-4 of every point, every drawn cell axis and
// zoom_factor by f.
void zoom_view(float f);
// A press that starts a drag at pixel (x, y), user units (gx, gy).
void start_drag(int x, int y, float gx, float gy);
// A move of a drag in the three-dimensional view in a window of width x
// height pixels (nothing while no drag is going on); the caller redraws.
void drag_3d(int x, int y, int width, int height, float gx, float gy, int state);
// The first node of the plane within 5 units of (gx, gy) both ways, 0 when
// none.
int32_t node_under(float gx, float gy);
// The layer indices of node q.
lumn_param::Vec3i node_layer_indices(int32_t q);
// A left click in the plane view: picked_hkl the node under the pointer,
// (0, 0, 0) when none.
void pick_node(float gx, float gy);
// The pointer moving over the plane view: hovered_hkl the node under it;
// false (hovered_hkl kept) when there is none.
bool hover_node(float gx, float gy);
// A move of a drag in the profile window: azimuth and elevation by 2
// degrees each, the elevation kept in 0..45.
void turn_surface(float gx, float gy);

}  // namespace lumn_mouse
