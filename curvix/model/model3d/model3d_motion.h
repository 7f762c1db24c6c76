// crv_3dmodel, what the model window's messages do to the observer and the
// model: the drag that turns and raises the observer, the wheel codes that
// move it nearer or farther, the animation step, the play speeds and
// directions, and the scale factors' check.
#pragma once

#include <array>

namespace crv {

// The main plot's graphics units: x1, y1, x2, y2.
using Model_Units = std::array<float, 4>;

// A drag from (x0, y0) to (x, y) in graphics units: rotation by 180
// degrees per unit width, brought into -180 .. 180; elevation by 180 per
// unit height, held within -89.9 .. 89.9; the observer's point follows.
void model3d_drag(float x0, float y0, float x, float y, const Model_Units& units);
// Button codes 4 (farther, at most 30) and 5 (nearer, at least 2); the
// point follows. Other codes change nothing.
void model3d_wheel(int code);
// One animation tick: the rotation advanced by spin_step with the wrap that
// does not keep the overshoot (178 + 5 gives -175); the point follows.
void model3d_spin_tick();
// The play commands set a positive step (5, 2, 1); the directions turn its
// sign without starting or stopping anything.
void model3d_play(float step);
void model3d_direction(bool clockwise);
// The three scale factors when each lies within 0.2 .. 5.0 (ends
// included): stored, true. Otherwise nothing changes, false.
bool model3d_scale(float sx, float sy, float sz);

}  // namespace crv
