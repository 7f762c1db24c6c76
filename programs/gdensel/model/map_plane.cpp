// The plane through three points and its sampling.
#include "programs/gdensel/model/map_plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "programs/gdensel/model/gdensel_text.h"
#include "programs/gdensel/model/map_file.h"

namespace gdensel {

namespace {

// Turns three fractional points into a plane and samples the density on it. set_plane converts the
// points to Cartesian coordinates, derives the normal, angles, window and height, and switches the
// view to plane mode; plane_heights and sample_plane later read those values. The two frame
// conversions rebuild the same rotation from the stored angles, so the angles must be set before
// either is called.
constexpr float tol = 1e-4f;
constexpr float deg = std::numbers::pi_v<float> / 180.0f;

// Adding 360 first keeps the result of fmod non-negative for angles down to -360: -90 from atan2
// becomes 270.
float angle_in_circle(float degrees) { return std::fmod(degrees + 360.0f, 360.0f); }

}  // namespace

// Turning by -phi about z and then by -theta about y brings the normal onto the third axis, so
// points of one parallel plane share the same h.
std::array<float, 3> to_plane_frame(const Plane_Section_Type& p, const std::array<float, 3>& c) {
  const float cp = std::cos(p.plane_phi * deg), sp = std::sin(p.plane_phi * deg);
  const float ct = std::cos(p.plane_theta * deg), st = std::sin(p.plane_theta * deg);
  const float x1 = cp * c[0] + sp * c[1], y1 = -sp * c[0] + cp * c[1], z1 = c[2];
  return {ct * x1 - st * z1, y1, st * x1 + ct * z1};
}

// Applies the transpose of the rotation in to_plane_frame, which is its inverse; a change of sign
// or order in one must be matched in the other.
std::array<float, 3> from_plane_frame(const Plane_Section_Type& p, const std::array<float, 3>& f) {
  const float cp = std::cos(p.plane_phi * deg), sp = std::sin(p.plane_phi * deg);
  const float ct = std::cos(p.plane_theta * deg), st = std::sin(p.plane_theta * deg);
  const float x1 = ct * f[0] + st * f[2], z1 = -st * f[0] + ct * f[2];
  return {cp * x1 - sp * f[1], sp * x1 + cp * f[1], z1};
}

std::array<float, 3> plane_point_of(const std::string& field) {
  const Numbers n = numbers_of(field.substr(0, 80));
  if (n.n != 3) return {0, 0, 0};
  return {n.r[0], n.r[1], n.r[2]};
}

std::string plane_point_text(const std::array<float, 3>& p) {
  std::string s;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) s += "   ";
    s += left_adjusted(rt::fmt("(F12.4)", p[i]));
  }
  return s.substr(0, 40);
}

Plane_Outcome set_plane(const Fourier_Map_Type& map, Map_View_Type& view, Plane_Section_Type& plane,
                        const std::array<std::array<float, 3>, 3>& points, float radius) {
  plane.point = points;
  const auto p1 = map_frac_to_cart(map, points[0]), p2 = map_frac_to_cart(map, points[1]),
             p3 = map_frac_to_cart(map, points[2]);
  const std::array<float, 3> a{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const std::array<float, 3> b{p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
  const std::array<float, 3> n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // The length of the cross product is twice the area of the triangle, so coincident or collinear
  // points stop here, before len is used as a divisor.
  if (len <= tol) return {false, "The points aren\xEF\xBF\xBDt defining a plane"};
  // The normal is along Cartesian Z, where phi has no meaning.
  if (std::fabs(n[0]) <= tol && std::fabs(n[1]) <= tol)
    return {false, "For these points you don\xEF\xBF\xBDt need define a plane"};
  plane.plane_normal = n;
  plane.plane_phi = angle_in_circle(std::atan2(n[1], n[0]) / deg);
  // Rounding can push the ratio just past 1, for which acos gives NaN.
  plane.plane_theta = angle_in_circle(std::acos(std::clamp(n[2] / len, -1.0f, 1.0f)) / deg);
  const auto q1 = to_plane_frame(plane, p1), q2 = to_plane_frame(plane, p2), q3 = to_plane_frame(plane, p3);
  // The window is centred on the bounding box of the points, not on their mean: u values 0, 2 and
  // 5 with radius 3 give -0.5 to 5.5.
  const float cu = 0.5f * (std::min({q1[0], q2[0], q3[0]}) + std::max({q1[0], q2[0], q3[0]}));
  const float cv = 0.5f * (std::min({q1[1], q2[1], q3[1]}) + std::max({q1[1], q2[1], q3[1]}));
  plane.plane_window = {cu - radius, cu + radius, cv - radius, cv + radius};
  plane.plane_height = q3[2];
  view.plane_mode = true;
  for (std::size_t i = 0; i < 3; ++i) plane.plane_points[i] = plane_point_text(points[i]);
  return {true, {}};
}

std::vector<float> plane_heights(const Map_View_Type& view, const Plane_Section_Type& plane) {
  if (!view.add_layers) return {plane.plane_height};
  // The signs typed for the slab are ignored: height 2 with -0.5 and 0.5 gives 1.5 to 2.5, hence
  // eleven heights 0.1 apart.
  const float lo = plane.plane_height - std::fabs(view.add_from), hi = plane.plane_height + std::fabs(view.add_to);
  float step = (hi - lo) / 10.0f;
  // A slab of almost no thickness gets a step that overshoots hi at once, leaving the single
  // height lo.
  if (step <= tol) step = 1.0f;
  std::vector<float> h;
  for (int k = 0; k < 11; ++k) {
    const float z = lo + static_cast<float>(k) * step;
    if (z > hi + tol) break;
    h.push_back(z);
  }
  return h;
}

// Values are added to view.section, so it must already be 50 x 50 and zero, as build_section
// leaves it. Several heights give a sum, not a mean.
void sample_plane(const Fourier_Map_Type& map, Map_View_Type& view, const Plane_Section_Type& plane) {
  const auto& w = plane.plane_window;
  constexpr int np = plane_points_per_side;
  float du = std::fabs(w[1] - w[0]) / static_cast<float>(np - 1), dv = std::fabs(w[3] - w[2]) / static_cast<float>(np - 1);
  if (du <= tol) du = 1.0f;
  if (dv <= tol) dv = 1.0f;
  const int nx = map.rho_extent[0], ny = map.rho_extent[1], nz = map.rho_extent[2];
  if (nx <= 0 || ny <= 0 || nz <= 0) return;
  for (const float h : plane_heights(view, plane))
    for (int k = 1; k <= np; ++k)
      for (int j = 1; j <= np; ++j) {
        const auto c = from_plane_frame(plane, {w[0] + static_cast<float>(j - 1) * du,
                                                w[2] + static_cast<float>(k - 1) * dv, h});
        const auto f = map_cart_to_frac(map, c);
        int i0, i1, j0, j1, k0, k1;
        float r, s, t;
        grid_bracket(fold_into_cell(f[0]), nx, i0, i1, r);
        grid_bracket(fold_into_cell(f[1]), ny, j0, j1, s);
        grid_bracket(fold_into_cell(f[2]), nz, k0, k1, t);
        // Interpolates along the third axis; the next line combines four such values along the
        // second and first.
        auto z = [&](int i, int jj) { return rho_at(map, i, jj, k0) * (1 - t) + rho_at(map, i, jj, k1) * t; };
        view.section(j, k) += (z(i0, j0) * (1 - s) + z(i0, j1) * s) * (1 - r) + (z(i1, j0) * (1 - s) + z(i1, j1) * s) * r;
      }
}

}  // namespace gdensel
