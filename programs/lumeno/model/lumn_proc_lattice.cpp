// The reciprocal-lattice node lists of the plane view and of the
// three-dimensional view, and the points of the reflection list.
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "programs/lumeno/model/lumn_proc.h"

namespace lumn_proc {

namespace {

namespace mg = klvr_math_general;
using namespace lumn_param;
using klvr_reflections_utilities::init_reflist;

constexpr std::string_view no_estimate = "Number of estimated reflections was zero!";

// The index range -m .. m along u: m = nint((1 / dmin) / |u|) + 1; 0 when
// the range is not a finite number.
int64_t index_range(const Vec3f& u, float dmin, const Cell_Type& cell) {
  const float q = (1.0f / dmin) / mg::norm_r(u, cell.GR);
  // Callers test for the negative result before they form any product. The cap at 1e6 limits an
  // axis to 2000003 nodes, and even the cube of that, about 8.0e18, fits int64_t, so the sizes
  // given to reserve_lattice do not overflow.
  if (!std::isfinite(q) || q > 1.0e6f) return -1;
  // With dmin 0.5 and a length of 0.3, q is 6.67, rounds to 7 and gives m = 8. The surplus nodes
  // cost only memory, since the callers drop them by their d.
  return std::lround(q) + 1;
}

// Rows of lattice_xyz and items of lattice_reflections for n nodes; false
// when the memory cannot be obtained (the lists are left as they were).
bool reserve_lattice(int64_t n) {
  // Both lists are sized with int32_t, so a larger count is refused before the casts below could
  // wrap.
  if (n < 1 || n > std::numeric_limits<int32_t>::max()) return false;
  try {
    // Built as a local first: lattice_xyz is replaced only once this array and the reflection list
    // have both been obtained.
    rt::Array2<float> xyz(static_cast<int32_t>(n), 3, 0.0f);
    init_reflist(lattice_reflections, static_cast<int32_t>(n));
    lattice_xyz = std::move(xyz);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Appends one node. count is raised first because items and rows are numbered from 1, and the same
// number addresses both lists, which keeps them parallel.
void add_node(int32_t& count, const Vec3f& x, float d, const Mat3f& m) {
  ++count;
  auto& item = lattice_reflections.items(count);
  item.indices = rt::Vec3<int32_t>(static_cast<int32_t>(std::lround(x(1))), static_cast<int32_t>(std::lround(x(2))),
                                   static_cast<int32_t>(std::lround(x(3))));
  // stl receives the spacing d itself here, unlike the items of reflections, whose stl
  // list_reflec_3d converts with 1 / (2 stl).
  item.stl = d;
  const Vec3f p = klvr_math_3d::mat3_vec(m, x);
  for (int c = 1; c <= 3; ++c) lattice_xyz(count, c) = p(c);
}

}  // namespace

void list_reflec_plane(const Vec3f& u1, const Vec3f& u2, float dmin) {
  const Cell_Type& cell = cells[0];
  // Written as a negation so that a dmin that is not a number is refused too. On this path the
  // lists keep their former contents.
  if (!(dmin > 0.0f) || !valid_plane_basis(u1, u2, cell)) {
    show_error(no_estimate);
    return;
  }
  const Mat3f m = get_recip_to_cart(u1, u2, cell);
  const int64_t m1 = index_range(u1, dmin, cell), m2 = index_range(u2, dmin, cell);
  if (m1 < 0 || m2 < 0 || !reserve_lattice((2 * m2 + 1) * (2 * m1 + 1))) {
    show_error(no_estimate);
    return;
  }
  int32_t count = 0;
  for (int64_t i = -m1; i <= m1; ++i)
    for (int64_t j = -m2; j <= m2; ++j) {
      // The origin has length 0, so its d would be infinite and would pass the test against dmin.
      if (i == 0 && j == 0) continue;
      const float fi = static_cast<float>(i), fj = static_cast<float>(j);
      const Vec3f x(fi * u1(1) + fj * u2(1), fi * u1(2) + fj * u2(2), fi * u1(3) + fj * u2(3));
      const float d = 1.0f / mg::norm_r(x, cell.GR);
      if (!(d < dmin)) add_node(count, x, d, m);
    }
  // The lists were sized for the full index box; rows past count are still zero and do not belong
  // to the result.
  lattice_reflections.n_items = count;
}

void list_reflec_3d() {
  const Cell_Type& cell = cells[0];
  const Vec3f a(1, 0, 0), b(0, 1, 0), c(0, 0, 1);
  if (!(d_min > 0.0f)) {
    show_error(no_estimate);
    return;
  }
  const Mat3f m = get_recip_to_cart(a, b, cell);
  const int64_t m1 = index_range(a, d_min, cell), m2 = index_range(b, d_min, cell), m3 = index_range(c, d_min, cell);
  if (m1 < 0 || m2 < 0 || m3 < 0 || !reserve_lattice((2 * m1 + 1) * (2 * m2 + 1) * (2 * m3 + 1))) {
    show_error(no_estimate);
    return;
  }
  int32_t count = 0;
  for (int64_t h = -m1; h <= m1; ++h)
    for (int64_t k = -m2; k <= m2; ++k)
      for (int64_t l = -m3; l <= m3; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const Vec3f x(static_cast<float>(h), static_cast<float>(k), static_cast<float>(l));
        const float d = 1.0f / mg::norm_r(x, cell.GR);
        if (!(d < d_min)) add_node(count, x, d, m);
      }
  lattice_reflections.n_items = count;

  // The lattice is complete at this point. Without reflections the point arrays and n_points stay
  // as they were.
  const int32_t r = reflections.n_items;
  if (r <= 0) return;
  points.release();
  point_inside.release();
  point_hkl.release();
  points.resize(r, 5, 0.0f);
  point_inside.resize(r, 0);
  point_hkl.resize(r, rt::Vec3<int32_t>());
  for (int32_t i = 1; i <= r; ++i) {
    const auto& item = reflections.items(i);
    const Vec3f hi(static_cast<float>(item.indices(1)), static_cast<float>(item.indices(2)),
                   static_cast<float>(item.indices(3)));
    const Vec3f p = klvr_math_3d::mat3_vec(m, hi);
    for (int col = 1; col <= 3; ++col) points(i, col) = p(col);
    // Converts sin(theta)/lambda to a spacing: stl 0.25 gives d = 2.
    points(i, 5) = 1.0f / (2.0f * item.stl);
    point_inside(i) = 1;
    point_hkl(i) = item.indices;
    // Column 4 holds the value chosen by intensity_kind; any kind other than 0 or 1 gives the
    // difference, which can be negative.
    points(i, 4) = intensity_kind == 0   ? item.f_obs
                   : intensity_kind == 1 ? item.f_calc
                                         : item.f_obs - item.f_calc;
  }
  n_points = r;
}

}  // namespace lumn_proc
