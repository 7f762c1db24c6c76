// The reciprocal-to-Cartesian frame of two reciprocal vectors and the
// Cartesian reciprocal axes of the unit cells.
#include <array>
#include <cmath>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "platform/runtime/units.h"
#include "programs/lumeno/model/lumn_proc.h"

namespace lumn_proc {

namespace {

namespace mg = klvr_math_general;
namespace m3 = klvr_math_3d;
using namespace lumn_param;

// The third axes tried, in this order.
constexpr std::array<std::array<float, 3>, 16> third_axis_candidates = {{{1, 0, 0},
                                                                         {0, 1, 0},
                                                                         {0, 0, 1},
                                                                         {1, 1, 0},
                                                                         {1, 0, 1},
                                                                         {0, 1, 1},
                                                                         {-1, 1, 0},
                                                                         {-1, 0, 1},
                                                                         {0, -1, 1},
                                                                         {1, 1, 1},
                                                                         {-1, 1, 1},
                                                                         {1, -1, 1},
                                                                         {1, 1, -1},
                                                                         {-1, -1, 1},
                                                                         {-1, 1, -1},
                                                                         {1, -1, -1}}};

// Takes reciprocal-lattice coordinates; the reciprocal metric tensor of the cell turns them into a
// true length.
float length(const Vec3f& u, const Cell_Type& cell) { return mg::norm_r(u, cell.GR); }

}  // namespace

// The message goes either to the hook or to the console, never to both, but the error flag is set
// in each case.
void show_error(std::string_view text) {
  if (error_box_hook != nullptr) {
    error_box_hook(text);
  } else {
    rt::write_record(6, text);
  }
  error_flag = -1;
}

// The lengths are tested before they are used as divisors, and the negated form also refuses
// undefined ones. A cosine within 1e-6 of 1 or -1 means that the vectors are parallel and span no
// plane.
bool valid_plane_basis(const Vec3f& u1, const Vec3f& u2, const Cell_Type& cell) {
  const float l1 = length(u1, cell), l2 = length(u2, cell);
  if (!(l1 > 0.0f) || !(l2 > 0.0f)) return false;
  const float c12 = mg::scalar_r(u1, u2, cell.GR) / (l1 * l2);
  return std::fabs(c12) < 1.0f - 1.0e-6f;
}

Mat3f get_recip_to_cart(const Vec3f& u1, const Vec3f& u2, const Cell_Type& cell) {
  const auto& g = cell.GR;
  const float l1 = length(u1, cell), l2 = length(u2, cell);
  // A side effect on shared state that happens before the basis is checked, so even a refused pair
  // changes the spacing. After several calls the value of the last one remains.
  node_spacing = 0.7f * l1;
  Mat3f m;
  if (!valid_plane_basis(u1, u2, cell)) return m;
  const float c12 = mg::scalar_r(u1, u2, g) / (l1 * l2);
  float q = c12 * c12;
  if (q > 1.0f) q = 1.0f;
  const float s12 = std::sqrt(1.0f - q);
  const Vec3f r1(l1, 0.0f, 0.0f);
  const Vec3f r2(l2 * c12, l2 * s12, 0.0f);
  // This last candidate is kept only if no axis in the table gives a determinant above 0.1 in
  // size.
  Vec3f t(third_axis_candidates[15][0], third_axis_candidates[15][1], third_axis_candidates[15][2]);
  float d = m3::determ_v_r(u1, u2, t);
  for (const auto& c : third_axis_candidates) {
    const Vec3f cand(c[0], c[1], c[2]);
    const float dc = m3::determ_v_r(u1, u2, cand);
    if (dc > 0.1f) {
      t = cand;
      d = dc;
      break;
    }
    // Reversing the axis keeps the triple right-handed. With u1 = (0,1,0) and u2 = (1,0,0), the
    // axis (0,0,1) gives -1, so t becomes (0,0,-1) and d becomes 1.
    if (-dc > 0.1f) {
      t = Vec3f(-c[0], -c[1], -c[2]);
      d = -dc;
      break;
    }
  }
  const float l3 = length(t, cell);
  const float c13 = mg::scalar_r(u1, t, g) / (l1 * l3);
  const float c23 = mg::scalar_r(u2, t, g) / (l2 * l3);
  const float vstar = std::sqrt(m3::determ_a_r(g));
  // The determinant times the reciprocal cell volume is the volume of the block on u1, u2 and t.
  // Divided by the base area l1 * l2 * s12 it gives the height of t above the plane, and divided
  // by l3 the direction cosine.
  const float cz = std::fabs(d) * vstar / (l1 * l2 * l3 * s12);
  // The component of t along the in-plane direction perpendicular to u1,
  // with its sign: t may lie on the far side of the u1 axis.
  const float cy = (c23 - c12 * c13) / s12;
  const Vec3f r3(l3 * c13, l3 * cy, l3 * cz);
  Mat3f h;
  for (int j = 1; j <= 3; ++j) {
    // The index triples are stored as rows, so the wanted matrix satisfies M * transpose(H) = R.
    // That is why the inverse is read as hi(j, k) in the sum below, with its indices exchanged.
    h(1, j) = u1(j);
    h(2, j) = u2(j);
    h(3, j) = t(j);
  }
  const Mat3f hi = m3::invert_sp(h);
  const Vec3f* r[3] = {&r1, &r2, &r3};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      float s = 0.0f;
      for (int k = 1; k <= 3; ++k) s += (*r[k - 1])(i) * hi(j, k);
      m(i, j) = s;
    }
  return m;
}

// Each cell gets a frame with its first reciprocal axis along x and the second in the xy plane.
void recip_cell_3d() {
  Mat3f m1;
  for (int p = 1; p <= n_cells && p <= 3; ++p) {
    const Mat3f mp = get_recip_to_cart(Vec3f(1, 0, 0), Vec3f(0, 1, 0), cells[static_cast<std::size_t>(p - 1)]);
    auto& axes = cell_axes_ref[static_cast<std::size_t>(p - 1)];
    // The product of the frame matrix and a unit index vector is a matrix column, so columns 2 to
    // 4 receive the three reciprocal axes. Column 1 gets nothing but the zero fill.
    axes.resize(3, 4, 0.0f);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) axes(i, j + 1) = mp(i, j);
    if (p == 1) m1 = mp;
  }
  cell1_inverse_basis = klvr_math_3d::invert_sp(m1);
  // All three entries are copied, so those beyond the number of cells carry over whatever the
  // reference table holds.
  for (std::size_t p = 0; p < 3; ++p) cell_axes_3d[p] = cell_axes_ref[p];
}

}  // namespace lumn_proc
