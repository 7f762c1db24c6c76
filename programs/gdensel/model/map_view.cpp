// Sections of the map and the view commands that change them.
#include "programs/gdensel/model/map_view.h"

#include <algorithm>
#include <cmath>

#include "library/atoms/atom_lists.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "programs/gdensel/model/map_file.h"
#include "programs/gdensel/model/gdensel_text.h"
#include "programs/gdensel/model/map_plane.h"

namespace gdensel {

namespace {

// Builds the two-dimensional density section and answers questions about it. build_section fixes
// the frame with section_frame, zeroes view.section and fills it in one of three ways: from the
// region's grid values, by resampling on a Cartesian rectangle when the axes are oblique, or
// through sample_plane. section_grid recovers where the stored points lie, which the cursor
// reading and the row and column positions depend on. Commands such as step_layer, next_direction
// and set_added_layers change settings only, so build_section must run again before the section
// reflects them.
constexpr float tol = 1e-4f;

float cell_length(const Fourier_Map_Type& map, int axis) { return map.cell.lengths(axis + 1); }

// Zero counts as positive. sum_all overrides the other two flags, and with all three off nothing
// is summed.
bool passes(const Map_View_Type& v, float value) {
  return v.sum_all || (v.sum_positive && value >= 0.0f) || (v.sum_negative && value < 0.0f);
}

// The map's value of the section point (i, j) of layer k, by direction.
float region_value(const Fourier_Map_Type& map, int direction, int i, int j, int k) {
  // The argument order must agree with view_axes: in direction 3, i runs along z, j along x and
  // the layer k along y, hence region_at(j, k, i).
  switch (direction) {
    case 2: return region_at(map, k, i, j);
    case 3: return region_at(map, j, k, i);
    default: return region_at(map, i, j, k);
  }
}

// Nearest integer, halves away from zero.
int nint(float x) { return static_cast<int>(std::lround(x)); }

const char axis_letter[] = {'X', 'Y', 'Z'};

}  // namespace

// Gives the zero-based crystal axes of the section's horizontal u, vertical v and stacking
// direction w. The triples are cyclic permutations, which keeps u, v, w in the same handedness as
// x, y, z. Values other than 2 and 3 are treated as direction 1.
View_Axes view_axes(int32_t direction) {
  switch (direction) {
    case 2: return {1, 2, 0};
    case 3: return {2, 0, 1};
    default: return {0, 1, 2};
  }
}

// Each stacking axis has its own entry in layer, so turning the view to another direction and back
// finds the earlier layer number again. The result is a reference into the view, which step_layer
// uses to change it.
int32_t& current_layer(Map_View_Type& view) {
  return view.layer[static_cast<std::size_t>(view_axes(view.view_direction).w)];
}
int32_t current_layer(const Map_View_Type& view) {
  return view.layer[static_cast<std::size_t>(view_axes(view.view_direction).w)];
}

// These are intervals, not points: a section has one more grid point than intervals along each
// axis, and layers likewise run from 1 to the third number plus 1.
std::array<int32_t, 3> view_intervals(const Fourier_Map_Type& map, int32_t direction) {
  const View_Axes a = view_axes(direction);
  return {map.ngrid[static_cast<std::size_t>(a.u)], map.ngrid[static_cast<std::size_t>(a.v)],
          map.ngrid[static_cast<std::size_t>(a.w)]};
}

namespace {

// m x, each component of magnitude at most 1e-4 made exactly 0.
std::array<float, 3> product(const rt::Mat3<float>& m, const std::array<float, 3>& x) {
  std::array<float, 3> c{};
  for (int i = 1; i <= 3; ++i) {
    float s = 0.0f;
    for (int j = 1; j <= 3; ++j) s += m(i, j) * x[static_cast<std::size_t>(j - 1)];
    c[static_cast<std::size_t>(i - 1)] = std::fabs(s) <= tol ? 0.0f : s;
  }
  return c;
}

}  // namespace

std::array<float, 3> map_frac_to_cart(const Fourier_Map_Type& map, const std::array<float, 3>& x) {
  return product(map.cell.Cr_Orth_cel, x);
}

// The snap to zero in product acts here on fractions, so a coordinate within 1e-4 of the origin
// becomes exactly 0 before any folding.
std::array<float, 3> map_cart_to_frac(const Fourier_Map_Type& map, const std::array<float, 3>& c) {
  return product(map.cell.Orth_Cr_cel, c);
}

// Maps a coordinate to the range from 0 up to but not including 1: -0.25 gives 9.75 - 9 = 0.75 and
// 1.25 gives 0.25. The shift by 10 also absorbs tiny negatives: -1e-8 becomes 10 and folds to 0,
// whereas flooring it directly would round to 1.
float fold_into_cell(float t) {
  const float s = t + 10.0f;
  return s - std::floor(s);
}

// view_direction must be 1, 2 or 3 here, since it indexes oblique without a check.
bool true_shape(const Fourier_Map_Type& map, const Map_View_Type& view) {
  return !view.plane_mode && map.oblique[static_cast<std::size_t>(view.view_direction - 1)];
}

// Copies the map's limits into the view and derives the steps from them. It has to run again after
// a change of direction, limits or layer; plane mode leaves the frame untouched because the window
// of the plane replaces it.
void section_frame(const Fourier_Map_Type& map, Map_View_Type& v) {
  if (v.plane_mode) return;
  const View_Axes a = view_axes(v.view_direction);
  const auto n = view_intervals(map, v.view_direction);
  const auto& lim = map.limits;
  v.u_min = lim[static_cast<std::size_t>(a.u)][0];
  v.u_max = lim[static_cast<std::size_t>(a.u)][1];
  v.v_min = lim[static_cast<std::size_t>(a.v)][0];
  v.v_max = lim[static_cast<std::size_t>(a.v)][1];
  v.w_min = lim[static_cast<std::size_t>(a.w)][0];
  v.w_max = lim[static_cast<std::size_t>(a.w)][1];
  v.du = std::fabs(v.u_max - v.u_min) / static_cast<float>(n[0]);
  v.dv = std::fabs(v.v_max - v.v_min) / static_cast<float>(n[1]);
  v.dw = std::fabs(v.w_max - v.w_min) / static_cast<float>(n[2]);
  if (!true_shape(map, v)) return;
  // With oblique axes the Cartesian place of the corners moves with the height, so the outline
  // belongs to the current layer alone.
  const float w = v.w_min + static_cast<float>(current_layer(v) - 1) * v.dw;
  // The corners go round the outline: 0 to 1 and 3 to 2 run along v, 1 to 2 and 0 to 3 along u.
  // corners_orientation and outside_triangles depend on this order.
  const std::array<std::array<float, 2>, 4> uv{
      {{v.u_min, v.v_min}, {v.u_min, v.v_max}, {v.u_max, v.v_max}, {v.u_max, v.v_min}}};
  for (std::size_t c = 0; c < 4; ++c) {
    std::array<float, 3> f{};
    f[static_cast<std::size_t>(a.u)] = uv[c][0];
    f[static_cast<std::size_t>(a.v)] = uv[c][1];
    f[static_cast<std::size_t>(a.w)] = w;
    const auto x = map_frac_to_cart(map, f);
    // Only the Cartesian components numbered like u and v are kept, which projects the outline
    // along the remaining Cartesian axis.
    v.corners[c] = {x[static_cast<std::size_t>(a.u)], x[static_cast<std::size_t>(a.v)]};
  }
  v.x_min = v.x_max = v.corners[0][0];
  v.y_min = v.y_max = v.corners[0][1];
  for (const auto& c : v.corners) {
    v.x_min = std::min(v.x_min, c[0]);
    v.x_max = std::max(v.x_max, c[0]);
    v.y_min = std::min(v.y_min, c[1]);
    v.y_max = std::max(v.y_max, c[1]);
  }
  // The rectangle is sampled with twice the map's intervals, so the array needs 2n + 1 points a
  // side; build_section and resample_layer use the same count.
  v.dx = std::fabs(v.x_max - v.x_min) / static_cast<float>(2 * n[0]);
  v.dy = std::fabs(v.y_max - v.y_min) / static_cast<float>(2 * n[1]);
}

// Adds layer k to a Cartesian rectangle that encloses the oblique outline. Each rectangle point is
// taken back to fractions, folded into the cell and interpolated between four grid values. Because
// of the fold, points beyond the outline receive values too; outside_triangles describes those
// areas.
void resample_layer(const Fourier_Map_Type& map, Map_View_Type& v, int32_t k) {
  const View_Axes a = view_axes(v.view_direction);
  const auto n = view_intervals(map, v.view_direction);
  const float w = v.w_min + static_cast<float>(k - 1) * v.dw;
  std::array<float, 3> f{};
  f[static_cast<std::size_t>(a.u)] = v.u_min;
  f[static_cast<std::size_t>(a.v)] = v.v_min;
  f[static_cast<std::size_t>(a.w)] = w;
  // One Cartesian height, taken at the corner u_min, v_min, serves all the points of the layer.
  const float fixed = map_frac_to_cart(map, f)[static_cast<std::size_t>(a.w)];
  // The grid repeats after n intervals, so the closing layer reads the first: with 32 intervals,
  // 33 % 33 is 0 and becomes 1.
  int kk = k % (n[2] + 1);
  if (kk == 0) kk = 1;
  const int nu = map.ngrid[static_cast<std::size_t>(a.u)], nv = map.ngrid[static_cast<std::size_t>(a.v)];
  for (int j = 1; j <= 2 * n[1] + 1; ++j)
    for (int i = 1; i <= 2 * n[0] + 1; ++i) {
      std::array<float, 3> c{};
      c[static_cast<std::size_t>(a.u)] = v.x_min + static_cast<float>(i - 1) * v.dx;
      c[static_cast<std::size_t>(a.v)] = v.y_min + static_cast<float>(j - 1) * v.dy;
      c[static_cast<std::size_t>(a.w)] = fixed;
      const auto x = map_cart_to_frac(map, c);
      int i0 = 1, i1 = 1, j0 = 1, j1 = 1;
      float t = 0, s = 0;
      grid_bracket(fold_into_cell(x[static_cast<std::size_t>(a.u)]), nu, i0, i1, t);
      grid_bracket(fold_into_cell(x[static_cast<std::size_t>(a.v)]), nv, j0, j1, s);
      auto r = [&](int iu, int jv) {
        std::array<int, 3> g{};
        g[static_cast<std::size_t>(a.u)] = iu;
        g[static_cast<std::size_t>(a.v)] = jv;
        g[static_cast<std::size_t>(a.w)] = kk;
        return rho_at(map, g[0], g[1], g[2]);
      };
      // Bilinear weights: t is the fraction along u and s along v. With t = 0.25 and s = 0 the
      // value is three quarters of r(i0, j0) plus one quarter of r(i1, j0).
      const float value =
          (1 - t) * (1 - s) * r(i0, j0) + t * (1 - s) * r(i1, j0) + (1 - t) * s * r(i0, j1) + t * s * r(i1, j1);
      // The sign filter judges the interpolated value of this layer, not the grid values behind it
      // or the running sum.
      if (passes(v, value)) v.section(i, j) += value;
    }
}

// section_frame must come first, since the array size, the layer step and the resampling rectangle
// all follow from it.
std::array<int32_t, 2> build_section(const Fourier_Map_Type& map, Map_View_Type& v, const Plane_Section_Type& plane) {
  section_frame(map, v);
  const auto n = view_intervals(map, v.view_direction);
  std::array<int32_t, 2> size{n[0] + 1, n[1] + 1};
  if (v.plane_mode)
    size = {plane_points_per_side, plane_points_per_side};
  else if (true_shape(map, v))
    size = {2 * n[0] + 1, 2 * n[1] + 1};
  v.section.release();
  // The filling code below only adds, so without this zeroing a rebuilt section would keep the
  // previous density.
  v.section.resize(size[0], size[1], 0.0f);
  // Records how the array was filled: 0 for grid points, 1 for the Cartesian rectangle, 2 for a
  // plane. section_grid later relies on 1 to choose the matching origin and steps.
  v.section_kind = v.plane_mode ? 2 : (true_shape(map, v) ? 1 : 0);
  // A range count left from an earlier sum would otherwise add the current layer twice.
  if (!v.add_layers) v.n_layer_ranges = 1;
  // A plane deals with its own slab inside sample_plane, so the layer ranges and the sign filter
  // are not applied to it.
  if (v.plane_mode) {
    sample_plane(map, v, plane);
    return {plane_points_per_side, plane_points_per_side};
  }
  for (int r = 0; r < v.n_layer_ranges; ++r) {
    int first = current_layer(v), last = first;
    if (v.add_layers) {
      // A zero step would divide by zero in the two conversions below.
      const float dw = v.dw > 0.0f ? v.dw : 1.0f;
      // layer k lies at (k - 1) dw: the nearest layers to From and To
      first = std::clamp(nint(v.range_from[static_cast<std::size_t>(r)] / dw) + 1, 1, std::max(n[2], 1));
      // The upper bound is n, not n + 1, so the closing layer is left out of sums. With 10
      // intervals of 0.1, a range of 0 to 1 takes layers 1 to 10, and 0.2 to 0.5 takes layers 3 to
      // 6.
      last = std::clamp(nint(v.range_to[static_cast<std::size_t>(r)] / dw) + 1, 1, std::max(n[2], 1));
    }
    for (int k = first; k <= last; ++k) {
      if (true_shape(map, v)) {
        resample_layer(map, v, k);
        continue;
      }
      for (int j = 1; j <= n[1] + 1; ++j)
        for (int i = 1; i <= n[0] + 1; ++i) {
          const float value = region_value(map, v.view_direction, i, j, k);
          if (passes(v, value)) v.section(i, j) += value;
        }
    }
  }
  return {n[0] + 1, n[1] + 1};
}

namespace {

// The interval along one axis of a grid of points origin + (i - 1) step,
// i = 1..points, holding c; the fraction within it.
int section_interval(float c, float origin, float step, int points, float& t) {
  // The last interval is the fallback when none holds c, and t then extrapolates, so callers
  // should test that the point is inside first, as cursor_text does.
  int i = points - 1;
  for (int m = 1; m < points; ++m) {
    const float lo = origin + static_cast<float>(m - 1) * step, hi = lo + step;
    // Intervals are open below and closed above; the tolerance test lets the very first point
    // belong to interval 1. With origin 0 and step 0.1, c = 0.25 falls in interval 3 with t = 0.5.
    if (std::fabs(lo - c) <= tol || (lo < c && c <= hi)) {
      i = m;
      break;
    }
  }
  t = step > 0.0f ? (c - (origin + static_cast<float>(i - 1) * step)) / step : 0.0f;
  return std::max(i, 1);
}

// Position of the first stored point and the spacing along both directions, in the plot units of
// the section.
struct Section_Grid {
  float u0, du, v0, dv;
};

Section_Grid section_grid(const Map_View_Type& v, const Plane_Section_Type& plane) {
  if (v.plane_mode) {
    const auto& w = plane.plane_window;
    const float n = static_cast<float>(plane_points_per_side - 1);
    return {w[0], std::fabs(w[1] - w[0]) / n, w[2], std::fabs(w[3] - w[2]) / n};
  }
  // The recorded kind is used instead of true_shape, so the answer describes the array as it was
  // built.
  if (v.section_kind == 1)
    return {v.x_min, v.dx, v.y_min, v.dy};
  return {v.u_min, v.du, v.v_min, v.dv};
}

}  // namespace

// Bilinear reading of the stored section at plot position (p, q). The interval found is at most
// the number of points less one, so i + 1 and j + 1 stay inside the array.
float section_value(const Map_View_Type& v, const Plane_Section_Type& plane, float p, float q) {
  const int nu = v.section.rows(), nv = v.section.cols();
  // Interpolation needs two points each way; a thinner section answers with its first value, an
  // empty one with 0.
  if (nu < 2 || nv < 2) return nu > 0 && nv > 0 ? v.section(1, 1) : 0.0f;
  const Section_Grid g = section_grid(v, plane);
  float t = 0, s = 0;
  const int i = section_interval(p, g.u0, g.du, nu, t), j = section_interval(q, g.v0, g.dv, nv, s);
  return (1 - t) * (1 - s) * v.section(i, j) + t * (1 - s) * v.section(i + 1, j) + (1 - t) * s * v.section(i, j + 1) +
         t * s * v.section(i + 1, j + 1);
}

// The order is lowest u, highest u, lowest v, highest v. The units differ by case: Cartesian
// lengths for a plane or an oblique section, cell fractions otherwise. Positions passed to
// section_value and cursor_text must use the same units.
std::array<float, 4> section_units(const Fourier_Map_Type& map, const Map_View_Type& v,
                                   const Plane_Section_Type& plane) {
  if (v.plane_mode) return plane.plane_window;
  if (true_shape(map, v)) return {v.x_min, v.x_max, v.y_min, v.y_max};
  return {v.u_min, v.u_max, v.v_min, v.v_max};
}

std::vector<float> section_columns(const Map_View_Type& v, const Plane_Section_Type& plane) {
  const Section_Grid g = section_grid(v, plane);
  std::vector<float> x(static_cast<std::size_t>(std::max(v.section.rows(), 0)));
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = g.u0 + static_cast<float>(i) * g.du;
  return x;
}

std::vector<float> section_rows(const Map_View_Type& v, const Plane_Section_Type& plane) {
  const Section_Grid g = section_grid(v, plane);
  std::vector<float> y(static_cast<std::size_t>(std::max(v.section.cols(), 0)));
  for (std::size_t j = 0; j < y.size(); ++j) y[j] = g.v0 + static_cast<float>(j) * g.dv;
  return y;
}

// Returns left, bottom, right and top as fractions of the window, with a single scale for both
// directions so that shapes are not distorted. A 10 by 5 plane in an 800 by 600 window without
// legends has 600 by 408 pixels available; the scale is min(60, 81.6) = 60, giving 0.125, 0.25,
// 0.875, 0.75.
std::array<float, 4> drawing_area(const Fourier_Map_Type& map, const Map_View_Type& v,
                                  const Plane_Section_Type& plane, int width, int height) {
  const float W = static_cast<float>(std::max(width, 1)), H = static_cast<float>(std::max(height, 1));
  const float uw = (v.show_legends ? 0.68f : 0.75f) * W, uh = 0.68f * H;
  // Legends narrow the drawing and move it left, which leaves more room on the right.
  const float centre = v.show_legends ? 0.45f : 0.5f;
  float hw = 0.0f, hh = 0.0f;
  if (v.plane_mode || true_shape(map, v)) {
    const auto u = section_units(map, v, plane);
    // The floor of 1e-6 avoids dividing by a zero extent.
    const float ex = std::max(std::fabs(u[1] - u[0]), 1e-6f), ey = std::max(std::fabs(u[3] - u[2]), 1e-6f);
    const float s = 0.5f * std::min(uw / ex, uh / ey);
    hw = ex * s / W;
    hh = ey * s / H;
  } else {
    const View_Axes a = view_axes(v.view_direction);
    // Fractions are multiplied by the cell edge, so the drawn proportions are those of real
    // lengths.
    const float lu = std::max(cell_length(map, a.u) * std::fabs(v.u_max - v.u_min), 1e-6f);
    const float lv = std::max(cell_length(map, a.v) * std::fabs(v.v_max - v.v_min), 1e-6f);
    const float s = std::min(uw / lu, uh / lv);
    hw = 0.5f * lu * s / W;
    hh = 0.5f * lv * s / H;
  }
  return {centre - hw, 0.5f - hh, centre + hw, 0.5f + hh};
}

// Stepping ends any sum of layers. A plane moves 0.1 along its normal without limit, while a layer
// number stops at 1 and n + 1 instead of wrapping. A sign of 0 counts as a step back.
void step_layer(const Fourier_Map_Type& map, Map_View_Type& v, Plane_Section_Type& plane, int sign) {
  v.add_layers = false;
  v.n_layer_ranges = 1;
  if (v.plane_mode) {
    plane.plane_height += sign > 0 ? 0.1f : -0.1f;
    return;
  }
  const int n = view_intervals(map, v.view_direction)[2];
  int32_t& l = current_layer(v);
  l = sign > 0 ? std::min(l + 1, n + 1) : std::max(l - 1, 1);
}

// Cycles 1, 2, 3, 1. The filter and the sum are cleared because their ranges were meant for the
// old stacking axis; the layer numbers are kept.
void next_direction(Map_View_Type& v) {
  v.view_direction = v.view_direction % 3 + 1;
  v.add_layers = false;
  v.plane_mode = false;
  v.n_layer_ranges = 1;
  v.sum_all = true;
  v.sum_positive = v.sum_negative = false;
}

// Turns the two typed bounds into one or two ranges within a single cell, which build_section
// converts to layer numbers. An empty result means the interval was accepted, otherwise it is the
// message to show. The bounds may come in either order.
std::string set_added_layers(Map_View_Type& v, float a, float b, int filter) {
  v.range_from = {0, 0};
  v.range_to = {0, 0};
  v.add_from = a;
  v.add_to = b;
  v.sum_all = filter != 2 && filter != 3;
  v.sum_positive = filter == 2;
  v.sum_negative = filter == 3;
  v.add_layers = true;
  auto frac_part = [](float x) { return x - std::trunc(x); };
  if (a >= 0.0f && b >= 0.0f) {
    // Both bounds lie beyond the first cell, so whole cells are dropped: 1.2 and 1.5 become 0.2
    // and 0.5.
    if (a > 1.0f && b > 1.0f) {
      a = frac_part(a);
      b = frac_part(b);
    }
    v.add_from = std::min(a, b);
    v.add_to = std::max(a, b);
    // An interval crossing the upper cell face is split and its end wrapped: 0.8 to 1.2 becomes
    // 0.8 to 1 and 0 to 0.2.
    if (v.add_to > 1.0f) {
      v.n_layer_ranges = 2;
      v.range_from = {v.add_from, 0.0f};
      v.range_to = {1.0f, frac_part(v.add_to)};
    } else {
      v.n_layer_ranges = 1;
      v.range_from[0] = v.add_from;
      v.range_to[0] = v.add_to;
    }
  } else if (a < 0.0f && b < 0.0f) {
    // Both bounds move up one cell: -0.3 and -0.1 become 0.7 and 0.9.
    v.add_from = a + 1.0f;
    v.add_to = b + 1.0f;
    v.n_layer_ranges = 1;
    v.range_from[0] = std::min(v.add_from, v.add_to);
    v.range_to[0] = std::max(v.add_from, v.add_to);
  } else {
    // The bounds lie on either side of the origin, so the negative part is taken from the top of
    // the cell: -0.2 to 0.3 becomes 0 to 0.3 and 0.8 to 1. add_from and add_to keep the typed
    // values, which status_line shows.
    const float hi = std::max(a, b), lo = std::min(a, b);
    if (hi - lo > 2.0f) return "Interval exceedes 2 units";
    if (hi > 1.0f) return "Upper conditions exceedes the unit";
    v.n_layer_ranges = 2;
    v.range_from = {0.0f, lo + 1.0f};
    v.range_to = {hi, 1.0f};
  }
  return {};
}

// The direction and the section array are left as they are.
void reset_view_flags(Map_View_Type& v) {
  v.add_layers = v.show_atoms = v.show_legends = v.plane_mode = false;
  v.n_layer_ranges = 1;
  v.layer = {1, 1, 1};
  v.sum_all = true;
  v.sum_positive = v.sum_negative = false;
  v.surface_azimuth = -90.0f;
  v.surface_elevation = 22.5f;
}

// The limits come as lower and upper pairs for x, y and z. The view holds its own copies of them,
// so section_frame, normally through build_section, has to run afterwards.
void set_map_limits(Fourier_Map_Type& map, const std::array<float, 6>& l) {
  for (std::size_t a = 0; a < 3; ++a) {
    map.limits[a] = {l[2 * a], l[2 * a + 1]};
    const float s = std::fabs(l[2 * a + 1] - l[2 * a]) / static_cast<float>(std::max(map.ngrid[a], 1));
    map.step[a] = s <= tol ? 1.0f : s;
  }
  build_region_map(map);
}

// True tells the caller that the region was rebuilt; limits already within 1e-4 of one whole cell
// cause no work.
bool reset_map_limits(Fourier_Map_Type& map) {
  const bool off = std::any_of(map.limits.begin(), map.limits.end(), [](const std::array<float, 2>& l) {
    return std::fabs(l[0]) > tol || std::fabs(l[1] - 1.0f) > tol;
  });
  if (off) set_map_limits(map, {0, 1, 0, 1, 0, 1});
  return off;
}

namespace {

// A number of the plane equation after the first: the value when it is
// negative, else "+" and a blank before it.
std::string signed_piece(float x) {
  const std::string s = left_adjusted(rt::fmt("(F10.3)", x));
  return x < 0.0f ? s : "+ " + s;
}

}  // namespace

// Besides the text, the plane case stores plane_constant, which is why the plane is not const.
std::string status_line(const Fourier_Map_Type& map, Map_View_Type& v, Plane_Section_Type& plane) {
  const View_Axes a = view_axes(v.view_direction);
  const char letter = axis_letter[a.w];
  if (!v.plane_mode) {
    if (v.add_layers)
      return std::string(" Add Layers ") + letter + " " + std::string(10, ' ') + rt::fmt("(F7.4)", v.add_from) +
             " <->" + rt::fmt("(F7.4)", v.add_to);
    const int n = view_intervals(map, v.view_direction)[2];
    const int l = current_layer(v);
    // Layer 1 sits on the lower limit: with limit 0 and step 0.05, layer 5 is at 0.2.
    const float w = map.limits[static_cast<std::size_t>(a.w)][0] +
                    static_cast<float>(l - 1) * map.step[static_cast<std::size_t>(a.w)];
    return std::string(" Layer ") + letter + ": " + rt::fmt("(I3)", l) + "/" + rt::fmt("(I3)", n + 1) +
           std::string(10, ' ') + " " + letter + ": " + rt::fmt("(F7.4)", w);
  }
  if (v.add_layers) return " ";
  // n.X + c = 0 through the first point: c = -n.P1 (Cartesian)
  const auto& n = plane.plane_normal;
  const auto p1 = map_frac_to_cart(map, plane.point[0]);
  plane.plane_constant = -(n[0] * p1[0] + n[1] * p1[1] + n[2] * p1[2]);
  std::string s = "Plane " + rt::fmt("(F10.3)", n[0]) + "X";
  s += " " + signed_piece(n[1]) + "Y";
  s += " " + signed_piece(n[2]) + "Z";
  s += " " + signed_piece(plane.plane_constant);
  s += " = 0";
  return s;
}

// Describes the point under the cursor, given in the units of section_units, and falls back to the
// status line when it is outside the section.
std::string cursor_text(const Fourier_Map_Type& map, Map_View_Type& v, Plane_Section_Type& plane, float p, float q) {
  std::array<float, 3> x{};
  bool inside = false;
  if (v.plane_mode) {
    const auto& w = plane.plane_window;
    if (p >= w[0] && p <= w[1] && q >= w[2] && q <= w[3]) {
      inside = true;
      x = map_cart_to_frac(map, from_plane_frame(plane, {p, q, plane.plane_height}));
    }
  } else {
    const View_Axes a = view_axes(v.view_direction);
    const float w = v.w_min + static_cast<float>(current_layer(v) - 1) * map.step[static_cast<std::size_t>(a.w)];
    if (true_shape(map, v)) {
      std::array<float, 3> f{};
      // The height of the layer is found from a point with u = v = 0; combined with p and q it
      // gives a full Cartesian point to convert back.
      f[static_cast<std::size_t>(a.w)] = w;
      std::array<float, 3> c{};
      c[static_cast<std::size_t>(a.u)] = p;
      c[static_cast<std::size_t>(a.v)] = q;
      c[static_cast<std::size_t>(a.w)] = map_frac_to_cart(map, f)[static_cast<std::size_t>(a.w)];
      x = map_cart_to_frac(map, c);
    } else {
      x[static_cast<std::size_t>(a.u)] = p;
      x[static_cast<std::size_t>(a.v)] = q;
      x[static_cast<std::size_t>(a.w)] = w;
    }
    const float fu = x[static_cast<std::size_t>(a.u)], fv = x[static_cast<std::size_t>(a.v)];
    // Testing fractions rather than plot units rejects positions that are in the enclosing
    // rectangle but outside the oblique outline.
    inside = fu >= v.u_min - tol && fu <= v.u_max + tol && fv >= v.v_min - tol && fv <= v.v_max + tol;
  }
  if (!inside) return status_line(map, v, plane);
  const float value = section_value(v, plane, p, q);
  return "X:" + rt::fmt("(F7.3)", x[0]) + "   Y:" + rt::fmt("(F7.3)", x[1]) + "   Z:" + rt::fmt("(F7.3)", x[2]) +
         "   Density:" + rt::fmt("(F9.3)", value);
}

std::vector<Section_Atom> atoms_on_section(const Fourier_Map_Type& map, const Map_View_Type& v,
                                           const Plane_Section_Type& plane,
                                           klvr_atom_lists::Atom_Site_List_Type& expanded, bool& built) {
  // The symmetry expansion is done once and kept by the caller, who must clear built when the
  // atoms change or the old list is used again.
  if (!built) {
    klvr_atom_lists::expand_atom_site_list(map.spg, map.map_atoms, expanded, true);
    built = true;
  }
  std::vector<Section_Atom> out;
  const View_Axes a = view_axes(v.view_direction);
  std::array<float, 2> wu{}, wv{}, ww{};
  std::array<std::array<int, 2>, 3> tr{};
  float w_layer = 0.0f;
  if (v.plane_mode) {
    wu = {plane.plane_window[0], plane.plane_window[1]};
    wv = {plane.plane_window[2], plane.plane_window[3]};
    ww = {plane.plane_height - 0.1f, plane.plane_height + 0.1f};
    tr = {{{-1, 1}, {-1, 1}, {-1, 1}}};
  } else {
    wu = {v.u_min, v.u_max};
    wv = {v.v_min, v.v_max};
    w_layer = v.w_min + static_cast<float>(current_layer(v) - 1) * v.dw;
    // Without a sum, atoms up to one layer step on either side of the current layer are taken.
    ww = v.add_layers ? std::array<float, 2>{v.add_from, v.add_to} : std::array<float, 2>{w_layer - v.dw, w_layer + v.dw};
    // Neighbouring cells are searched so that atoms at the edges are found: limits 0 to 1 give
    // translations -1, 0 and 1.
    for (std::size_t x = 0; x < 3; ++x)
      tr[x] = {nint(map.limits[x][0]) - 1, nint(map.limits[x][1])};
  }
  // Only the upper end has a tolerance, so an atom on the far face is not lost to rounding.
  auto within = [](float t, const std::array<float, 2>& r) { return t >= r[0] && t <= r[1] + tol; };
  for (int n = 1; n <= expanded.n_atoms; ++n) {
    const auto& at = expanded.atoms(n);
    const std::string label = left_adjusted(at.label.view());
    // Labels starting with PK in either case are treated as peaks.
    if (!v.show_peaks && label.size() >= 2 && (label[0] == 'p' || label[0] == 'P') &&
        (label[1] == 'k' || label[1] == 'K'))
      continue;
    for (int tx = tr[0][0]; tx <= tr[0][1]; ++tx)
      for (int ty = tr[1][0]; ty <= tr[1][1]; ++ty)
        for (int tz = tr[2][0]; tz <= tr[2][1]; ++tz) {
          const std::array<float, 3> f{at.coords(1) + static_cast<float>(tx), at.coords(2) + static_cast<float>(ty),
                                       at.coords(3) + static_cast<float>(tz)};
          Section_Atom s;
          float m = 0.0f;
          if (v.plane_mode) {
            const auto p = to_plane_frame(plane, map_frac_to_cart(map, f));
            if (!within(p[0], wu) || !within(p[1], wv) || !within(p[2], ww)) continue;
            s.u = p[0];
            s.v = p[1];
            m = p[2] - plane.plane_height;
          } else {
            const float fu = f[static_cast<std::size_t>(a.u)], fv = f[static_cast<std::size_t>(a.v)],
                        fw = f[static_cast<std::size_t>(a.w)];
            if (!within(fu, wu) || !within(fv, wv) || !within(fw, ww)) continue;
            s.u = fu;
            s.v = fv;
            // The tests above need fractions; the plot position of an oblique section is
            // Cartesian, so it is replaced only now.
            if (true_shape(map, v)) {
              const auto c = map_frac_to_cart(map, f);
              s.u = c[static_cast<std::size_t>(a.u)];
              s.v = c[static_cast<std::size_t>(a.v)];
            }
            m = fw - w_layer;
          }
          // m is the signed distance from the plane or current layer: on it, below or above. The
          // numbers equal palette_atom_in, palette_atom_below and palette_atom_above and must
          // change with them.
          s.colour = std::fabs(m) <= tol ? 16 : (m < 0.0f ? 128 : 192);
          s.label = label.substr(0, 20);
          out.push_back(s);
        }
  }
  return out;
}

// Returns 2 when the edges along u are level, 1 when those along v are upright, and 0 for neither.
// Level is tested first, so a rectangle gives 2.
int corners_orientation(const std::array<std::array<float, 2>, 4>& c) {
  if (std::fabs(c[0][1] - c[3][1]) <= tol) return 2;
  if (std::fabs(c[0][0] - c[1][0]) <= tol) return 1;
  return 0;
}

// Gives the two right triangles between the oblique outline and its enclosing rectangle, each
// built on a slanted edge with the rectangle's corner as third point. section_frame must have set
// the corners and bounds. Any orientation but 1 is handled as level.
std::array<std::array<std::array<float, 2>, 3>, 2> outside_triangles(const Map_View_Type& v) {
  const auto& c = v.corners;
  if (corners_orientation(c) == 1) {
    // c1-c2 and c4-c3 upright: the slanted edges c1-c4 below and c2-c3 above.
    const std::array<float, 2> low = c[0][1] < c[3][1] ? std::array<float, 2>{c[3][0], v.y_min}
                                                       : std::array<float, 2>{c[0][0], v.y_min};
    const std::array<float, 2> high = c[1][1] > c[2][1] ? std::array<float, 2>{c[2][0], v.y_max}
                                                        : std::array<float, 2>{c[1][0], v.y_max};
    return {{{c[0], c[3], low}, {c[1], c[2], high}}};
  }
  // c1-c4 and c2-c3 level: the slanted edges c1-c2 on the left, c4-c3 on the right.
  const std::array<float, 2> left = c[0][0] < c[1][0] ? std::array<float, 2>{v.x_min, c[1][1]}
                                                      : std::array<float, 2>{v.x_min, c[0][1]};
  const std::array<float, 2> right = c[3][0] > c[2][0] ? std::array<float, 2>{v.x_max, c[2][1]}
                                                       : std::array<float, 2>{v.x_max, c[3][1]};
  // With corners (0,0), (2,4), (7,4), (5,0), the third points are (0,4) on the left and (7,0) on
  // the right.
  return {{{c[0], c[1], left}, {c[3], c[2], right}}};
}

}  // namespace gdensel
