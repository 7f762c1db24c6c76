// The three-dimensional view as a drawing record: the points as discs in
// the palette's colours, seen in order of their depth, the axes of cell 1
// and the lattice lines of the plotted cells, every position a view-space
// x, y shifted by view_shift and scaled by view_scale.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "library/math/math_general.h"
#include "programs/lumeno/model/lumn_plot.h"

namespace lumn_plot {

namespace {

using namespace lumn_param;
namespace mg = klvr_math_general;

// The screen place of a view-space point.
float screen_x(float x) { return (view_shift[0] + x) * view_scale; }
float screen_y(float y) { return (view_shift[1] + y) * view_scale; }

// Axis j (1 a*, 2 b*, 3 c*) of cell p in view space.
Vec3f view_axis(int32_t p, int32_t j) {
  const auto& a = cell_axes_3d[static_cast<std::size_t>(p - 1)];
  return Vec3f(a(1, j + 1), a(2, j + 1), a(3, j + 1));
}

void space_segment(const Vec3f& a, const Vec3f& b) { segment(screen_x(a(1)), screen_y(a(2)), screen_x(b(1)), screen_y(b(2))); }

Vec3f combine(float h, const Vec3f& a1, float k, const Vec3f& a2, float l, const Vec3f& a3) {
  return Vec3f(h * a1(1) + k * a2(1) + l * a3(1), h * a1(2) + k * a2(2) + l * a3(2), h * a1(3) + k * a2(3) + l * a3(3));
}

void plot_points() {
  const int32_t n = std::min(n_points, points.rows());
  if (n < 1) return;
  float vmin = std::numeric_limits<float>::max(), vmax = -vmin;
  for (int32_t i = 1; i <= n; ++i) {
    vmin = std::min(vmin, points(i, 4));
    vmax = std::max(vmax, points(i, 4));
  }
  // Ascending z: the points further in front are drawn last.
  std::vector<int32_t> order(static_cast<std::size_t>(n));
  mg::sort_r(rt::View1<const float>(&points(1, 3), n), n, rt::View1<int32_t>(order.data(), n));
  for (int32_t i : order) {
    if (points(i, 5) < d_min) continue;
    if (i <= point_inside.size() && point_inside(i) == 0) continue;
    colour(intensity_palette[static_cast<std::size_t>(palette_entry(points(i, 4), vmin, vmax) - 1)]);
    circle(screen_x(points(i, 1)), screen_y(points(i, 2)), 0.004f * view_scale, true);
  }
}

}  // namespace

int32_t palette_entry(float value, float vmin, float vmax) {
  const float step = std::fabs(vmax - vmin) / 20.0f;
  if (!(step > 0.0f)) return 1;
  const long k = std::lround((value - vmin) / step);
  return static_cast<int32_t>(std::clamp(k, 1L, 20L));
}

void draw_plot_3d() {
  set_units(view_units.left, view_units.bottom, view_units.right, view_units.top);
  clear_page(0);
  if (show_reflections) plot_points();
  for (int32_t p = 1; p <= std::min(n_cells, 3); ++p) {
    if (p == 1) plot_system_3d(1);
    if (cell_plotted[static_cast<std::size_t>(p - 1)]) plot_reccell_3d(p);
  }
}

void plot_system_3d(int32_t p) {
  const Vec3f origin(0.0f, 0.0f, 0.0f);
  for (int32_t j = 1; j <= 3; ++j) {
    colour(cell_colours[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(j - 1)]);
    space_segment(origin, view_axis(p, j));
  }
  get_rotcell();
}

void plot_reccell_3d(int32_t p) {
  const Vec3f a1 = view_axis(p, 1), a2 = view_axis(p, 2), a3 = view_axis(p, 3);
  const auto& r = cell_ranges[static_cast<std::size_t>(p - 1)];
  const auto& c = cell_colours[static_cast<std::size_t>(p - 1)];
  const int32_t h1 = r[0], h2 = r[1], k1 = r[2], k2 = r[3], l1 = r[4], l2 = r[5];
  auto f = [](int32_t i) { return static_cast<float>(i); };
  colour(c[0]);
  for (int32_t l = l1; l <= l2; ++l)
    for (int32_t k = k1; k <= k2; ++k)
      space_segment(combine(f(h1), a1, f(k), a2, f(l), a3), combine(f(h2), a1, f(k), a2, f(l), a3));
  colour(c[1]);
  for (int32_t l = l1; l <= l2; ++l)
    for (int32_t h = h1; h <= h2; ++h)
      space_segment(combine(f(h), a1, f(k1), a2, f(l), a3), combine(f(h), a1, f(k2), a2, f(l), a3));
  colour(c[2]);
  for (int32_t h = h1; h <= h2; ++h)
    for (int32_t k = k1; k <= k2; ++k)
      space_segment(combine(f(h), a1, f(k), a2, f(l1), a3), combine(f(h), a1, f(k), a2, f(l2), a3));
}

namespace {

// out = (columns 2 to 4 of a cell's axes) x cell1_inverse_basis.
void axes_times_inverse_basis(const rt::Array2<float>& t, Mat3f& out) {
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) {
      float s = 0.0f;
      for (int j = 1; j <= 3; ++j) s += t(i, j + 1) * cell1_inverse_basis(j, k);
      out(i, k) = s;
    }
}

}  // namespace

void get_rotcell() { axes_times_inverse_basis(cell_axes_3d[0], view_rotation); }

void get_rotmat() { axes_times_inverse_basis(cell_axes_ref[0], points_rotation); }

}  // namespace lumn_plot
