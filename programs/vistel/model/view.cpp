// The arithmetic of the view: the virtual trackball that turns a drag into
// a rotation, the shift of the view, the square viewport, and the settings
// of the shared shapes with their setters (the scene compiles the shapes
// again when their revision moves).
#include <algorithm>
#include <cmath>

#include "library/math/math_3d.h"
#include "programs/vistel/model/vistel_model.h"

namespace vistel {

// Pixels map to -1..1 on each axis, with v flipped because y runs down; positions outside the area
// clamp to its edge. In a 400 x 400 area the point (300, 200) gives u = 0.5, v = 0 and z =
// sqrt(0.75), about 0.866.
std::array<float, 3> project_to_trackball(int x, int y, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float u = x < 0 ? -1.0f : x > width ? 1.0f : (2.0f * static_cast<float>(x) - w) / w;
  const float v = y < 0 ? 1.0f : y > height ? -1.0f : (h - 2.0f * static_cast<float>(y)) / h;
  const float r = std::sqrt(u * u + v * v);
  // Outside the unit circle the point is pulled back to the rim, which also keeps the root below
  // from a negative argument. The corner u = v = 1 becomes (0.707, 0.707, 0).
  if (r > 1.0f) return {u / r, v / r, 0.0f};
  return {u, v, std::sqrt(1.0f - r * r)};
}

Quaternion trackball_rotation(const std::array<float, 3>& p1, const std::array<float, 3>& p2) {
  const Vec3f a1(p1[0], p1[1], p1[2]), a2(p2[0], p2[1], p2[2]);
  const float d = vector_norm(Vec3f(p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]));
  if (d <= 1e-8f) return identity_quaternion;
  const Vec3f cross = klvr_math_3d::cross_product_sp(a1, a2);
  // Opposite points have no axis: no turn.
  if (vector_norm(cross) == 0.0f) return identity_quaternion;
  const Vec3f a = unit_vector(cross);
  // The factor is pi / 360: it halves the angle and turns degrees into radians, as a quaternion
  // needs. A chord of 1 is a turn of 112.5 degrees, so half is about 0.982.
  const float half = d * 112.5f * 0.008726646f;
  const float s = std::sin(half);
  return {std::cos(half), a(1) * s, a(2) * s, a(3) * s};
}

void translate_view(int last_x, int last_y, int x, int y) {
  Viewer_Model& m = model();
  m.view_offset[0] += x - last_x;
  // Window y grows downward but the viewport offset grows upward, hence the swapped difference: a
  // drag from y = 100 to y = 90 adds 10.
  m.view_offset[1] += last_y - y;
}

std::array<int32_t, 3> square_viewport() {
  const Viewer_Model& m = model();
  const int32_t big = std::max(m.viewport_width, m.viewport_height);
  const int32_t small = std::min(m.viewport_width, m.viewport_height);
  // A 600 x 400 window with no offset gives {0, -100, 600}: the square overhangs by 100 pixels
  // below and above, so its middle is the window's.
  return {m.view_offset[0], (small - big) / 2 + m.view_offset[1], big};
}

// ---- shapes ----

void set_quadric_quality(int n) {
  if (n < 6 || n > 60) return;
  Quadric_Settings_Type& q = model().quadric;
  q.sphere_slices = q.cylinder_slices = q.arrow_slices = n;
  // The saved copies follow, so that restore_quadric_quality returns to this quality after a
  // draft.
  q.saved_sphere_slices = q.saved_cylinder_slices = q.saved_arrow_slices = n;
  q.cylinder_stacks = q.saved_cylinder_stacks;
  q.arrow_stacks = q.saved_arrow_stacks;
  ++q.revision;
}

// The saved counts are left alone here; they are what restore_quadric_quality copies back.
void set_draft_quadric_quality() {
  Quadric_Settings_Type& q = model().quadric;
  q.sphere_slices = 6;
  q.arrow_slices = 6;
  q.arrow_stacks = 1;
  q.cylinder_slices = 2;
  q.cylinder_stacks = 1;
  ++q.revision;
}

void restore_quadric_quality() {
  Quadric_Settings_Type& q = model().quadric;
  q.sphere_slices = q.saved_sphere_slices;
  q.cylinder_slices = q.saved_cylinder_slices;
  q.cylinder_stacks = q.saved_cylinder_stacks;
  q.arrow_slices = q.saved_arrow_slices;
  q.arrow_stacks = q.saved_arrow_stacks;
  ++q.revision;
}

void set_arrow_shaft_radius(int percent) {
  if (percent < 5) return;
  model().quadric.shaft_radius = static_cast<float>(percent) / 100.0f;
  ++model().quadric.revision;
}

void set_arrow_head_radius(int percent) {
  Quadric_Settings_Type& q = model().quadric;
  const float r = static_cast<float>(percent) / 100.0f;
  // The head may be as wide as the shaft but not narrower: with a shaft of 20 percent, 20 is
  // accepted and 19 ignored.
  if (percent < 5 || r < static_cast<float>(q.shaft_radius)) return;
  q.head_radius = r;
  ++q.revision;
}

void set_arrow_head_length(int percent) {
  if (percent < 5 || percent > 95) return;
  // The arrow has unit length, so the shaft takes what the head leaves: 30 percent stores 0.7, and
  // make_moment_arrow_list draws a head of 1 - 0.7.
  model().quadric.shaft_length = static_cast<float>(100 - percent) / 100.0f;
  ++model().quadric.revision;
}

}  // namespace vistel
