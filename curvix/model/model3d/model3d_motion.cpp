// crv_3dmodel, the model window's messages on the observer and the model.
#include "curvix/model/model3d/model3d_motion.h"

#include <algorithm>
#include <cmath>

#include "curvix/model/model3d/model3d.h"

namespace crv {

// Dragging left increases the rotation: over a window 100 units wide, a move of 50 to the left
// adds 90 degrees. The units' width and height are divisors and must not be 0.
void model3d_drag(float x0, float y0, float x, float y, const Model_Units& units) {
  float r = observer_rotation + (x0 - x) * 180.0f / (units[2] - units[0]);
  while (r > 180.0f) r -= 360.0f;
  while (r < -180.0f) r += 360.0f;
  observer_rotation = r;
  float e = observer_elevation + (y0 - y) * 180.0f / (units[3] - units[1]);
  if (e >= 90.0f) e = 89.9f;
  if (e <= -90.0f) e = -89.9f;
  observer_elevation = e;
  Observer_Position();
}

void model3d_wheel(int code) {
  if (code == 4) observer_distance = std::min(observer_distance + 1.0f, 30.0f);
  if (code == 5) observer_distance = std::max(observer_distance - 1.0f, 2.0f);
  Observer_Position();
}

// With spin_step -4, a rotation of -178 reaches -182 and restarts at 176.
void model3d_spin_tick() {
  float r = observer_rotation + spin_step;
  if (r > 180.0f) r = spin_step - 180.0f;
  if (r < -180.0f) r = spin_step + 180.0f;
  observer_rotation = r;
  Observer_Position();
}

// Choosing a speed also discards a negative direction, since the sign of spin_step is the
// direction.
void model3d_play(float step) { spin_step = std::fabs(step); }
void model3d_direction(bool clockwise) { spin_step = clockwise ? std::fabs(spin_step) : -std::fabs(spin_step); }

bool model3d_scale(float sx, float sy, float sz) {
  // The negated test also refuses NaN, and nothing is stored until all three factors have passed.
  for (float s : {sx, sy, sz})
    if (!(s >= 0.2f && s <= 5.0f)) return false;
  model_scale = {sx, sy, sz};
  return true;
}

}  // namespace crv
