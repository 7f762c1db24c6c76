// Change of setting of a cell, the integer matrix between two settings, the
// primitive cell of a centred cell and the basis of a zone.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystal_metrics_internal.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystal_metrics {

namespace mg = klvr_math_general;
namespace m3 = klvr_math_3d;

namespace {

// Squared length of the vector with direct components r: element (i, i) of
// T*GD*T^T for a matrix T whose row i is r, summed in the same order as the
// full product of change_setting_cell.
float row_norm2(const float r[3], const Mat3f& gd) {
  float x[3];
  for (int k = 1; k <= 3; ++k) x[k - 1] = r[0] * gd(1, k) + r[1] * gd(2, k) + r[2] * gd(3, k);
  return x[0] * r[0] + x[1] * r[1] + x[2] * r[2];
}

// The int8_t entries are promoted to int, so the result is exact and can be compared with 1. With
// entries of -2..2 its size cannot exceed 48.
int32_t det_rows(const int8_t* r1, const int8_t* r2, const int8_t* r3) {
  return r1[0] * (r2[1] * r3[2] - r2[2] * r3[1]) - r1[1] * (r2[0] * r3[2] - r2[2] * r3[0]) +
         r1[2] * (r2[0] * r3[1] - r2[1] * r3[0]);
}

// Position of a matrix in the enumeration order (M11 most significant).
int32_t order_key(const int8_t* r1, const int8_t* r2, const int8_t* r3) {
  // Each entry is shifted from -2..2 to 0..4 and becomes one base-5 digit, column after column:
  // M11, M21, M31, M12 and so on. Different matrices therefore get different keys, from 0 to 5^9 -
  // 1 = 1953124.
  const int8_t* rows[3] = {r1, r2, r3};
  int32_t key = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) key = key * 5 + (rows[i][j] + 2);
  return key;
}

Mat3f matrix_of_rows(const int8_t* r1, const int8_t* r2, const int8_t* r3) {
  return Mat3f::rows(r1[0], r1[1], r1[2], r2[0], r2[1], r2[2], r3[0], r3[1], r3[2]);
}

// Rows with components -2..2; row (i, j, k) sits at index 25*(i+2) + 5*(j+2) + (k+2), so (0, 0, 1)
// is entry 63.
struct RowTable {
  int8_t v[125][3];
  RowTable() {
    int n = 0;
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j)
        for (int k = -2; k <= 2; ++k, ++n) {
          v[n][0] = static_cast<int8_t>(i);
          v[n][1] = static_cast<int8_t>(j);
          v[n][2] = static_cast<int8_t>(k);
        }
  }
};
const RowTable& row_table() {
  static const RowTable t;
  return t;
}

}  // namespace

namespace detail {

// Lengths and angles in degrees are added without weights, so 0.1 in one length and 0.15 degrees
// in one angle give 0.25.
float cell_mismatch(const Cell_Type& x, const Cell_Type& y) {
  const float dl = std::fabs(x.lengths(1) - y.lengths(1)) + std::fabs(x.lengths(2) - y.lengths(2)) +
                   std::fabs(x.lengths(3) - y.lengths(3));
  const float da = std::fabs(x.angles(1) - y.angles(1)) + std::fabs(x.angles(2) - y.angles(2)) +
                   std::fabs(x.angles(3) - y.angles(3));
  return dl + da;
}

// Returns the first match in key order, not the closest one. m is written only on success, and an
// empty accept lets the first matching matrix through.
bool search_setting_matrix(const Cell_Type& from, const Cell_Type& to, float tol, Mat3f& m,
                           const std::function<bool(const Mat3f&)>& accept) {
  // Every term of the mismatch is at most the sum, so a row can only serve
  // as row i when its length is within tol of the target length i. The
  // small margin keeps the filter on the safe side of rounding; the full
  // test below decides.
  const float margin = tol * 1.0e-3f + 1.0e-5f;
  const RowTable& rows = row_table();
  std::vector<int> cand[3];
  for (int n = 0; n < 125; ++n) {
    const float r[3] = {float(rows.v[n][0]), float(rows.v[n][1]), float(rows.v[n][2])};
    const float len = std::sqrt(row_norm2(r, from.GD));
    for (int i = 0; i < 3; ++i)
      if (std::fabs(len - to.lengths.v[i]) < tol + margin) cand[i].push_back(n);
  }
  struct Candidate {
    int32_t key;
    int a, b, c;
  };
  // Determinant 1 keeps the volume and the handedness of the cell. The loops run row by row while
  // the key runs column by column, so the list has to be sorted before the first match means the
  // lowest key. Keys are distinct, so an unstable sort still gives one fixed order.
  std::vector<Candidate> list;
  for (int a : cand[0])
    for (int b : cand[1])
      for (int c : cand[2])
        if (det_rows(rows.v[a], rows.v[b], rows.v[c]) == 1)
          list.push_back({order_key(rows.v[a], rows.v[b], rows.v[c]), a, b, c});
  std::sort(list.begin(), list.end(), [](const Candidate& x, const Candidate& y) { return x.key < y.key; });
  Cell_Type trial;
  for (const Candidate& k : list) {
    const Mat3f t = matrix_of_rows(rows.v[k.a], rows.v[k.b], rows.v[k.c]);
    change_setting_cell(from, t, trial);
    if (cell_mismatch(trial, to) < tol && (!accept || accept(t))) {
      m = t;
      return true;
    }
  }
  return false;
}

// Finds the matrix of determinant 1 with the highest key, once, and keeps it for later calls. The
// identity has determinant 1, so the loop returns before its end.
Mat3f last_setting_candidate() {
  static const Mat3f last = [] {
    // Walk the order backwards from its last matrix.
    for (int32_t key = 1953124; key >= 0; --key) {
      int8_t r[3][3];
      int32_t k = key;
      // Undoes order_key: the last digit is M33, so rows and columns are read downwards.
      for (int j = 2; j >= 0; --j)
        for (int i = 2; i >= 0; --i) {
          r[i][j] = static_cast<int8_t>(k % 5 - 2);
          k /= 5;
        }
      if (det_rows(r[0], r[1], r[2]) == 1) return matrix_of_rows(r[0], r[1], r[2]);
    }
    return Mat3f::identity();
  }();
  return last;
}

}  // namespace detail

// By default the rows of matrix are the new axes in terms of the old ones; a code starting with
// "it" or "IT" says that the columns are, and the matrix is transposed first. Mixed case or a
// single character leaves the default.
void change_setting_cell(const Cell_Type& cell, const Mat3f& matrix, Cell_Type& new_cell,
                         std::optional<std::string_view> code) {
  bool columns = false;
  if (code.has_value() && code->size() >= 2) {
    const std::string_view c = code->substr(0, 2);
    columns = (c == "it" || c == "IT");
  }
  const Mat3f t = columns ? m3::mat3_transpose(matrix) : matrix;
  // The new metric holds the squared lengths on its diagonal and the dot products off it: rows
  // (2,0,0), (0,1,0), (0,0,1) give g(1,1) = 4a^2 and so a length of 2a. cell is not read after
  // this line, so new_cell may be the same object.
  const Mat3f g = m3::mat3_mul(m3::mat3_mul(t, cell.GD), m3::mat3_transpose(t));
  Vec3f len(std::sqrt(g(1, 1)), std::sqrt(g(2, 2)), std::sqrt(g(3, 3)));
  Vec3f ang(mg::acosd_sp(g(2, 3) / (len(2) * len(3))), mg::acosd_sp(g(1, 3) / (len(1) * len(3))),
            mg::acosd_sp(g(1, 2) / (len(1) * len(2))));
  set_crystal_cell(len, ang, new_cell);
}

// Without a tolerance the summed mismatch must stay below 0.3. Test ok before using matrix, which
// is filled on failure too.
void get_transfm_matrix(const Cell_Type& cell1, const Cell_Type& cell2, Mat3f& matrix, bool& ok,
                        std::optional<float> tolerance) {
  ok = false;
  const float tol = tolerance.value_or(0.3f);
  if (detail::search_setting_matrix(cell1, cell2, tol, matrix)) {
    ok = true;
    return;
  }
  // As after trying every candidate: the last one stays in the argument.
  matrix = detail::last_setting_candidate();
  Cell_Type trial;
  change_setting_cell(cell1, matrix, trial);
}

void get_primitive_cell(std::string_view lattice_type, const Cell_Type& centred_cell, Cell_Type& primitive_cell,
                        Mat3f& matrix) {
  // The first non-blank character decides, in either case. A blank string or a letter without a
  // case below gives a copy of the cell and the identity.
  char letter = ' ';
  for (char ch : lattice_type)
    if (ch != ' ') {
      letter = ch;
      break;
    }
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  constexpr float h = 0.5f, t2 = 0.6666667f, t1 = 0.33333334f;
  // Each row is a primitive axis in fractions of the centred axes. The determinant is the volume
  // ratio: 1/2 for A, B, C and I, 1/3 for R and 1/4 for F.
  Mat3f rows;
  switch (letter) {
    case 'A': rows = Mat3f::rows(1, 0, 0, 0, h, h, 0, -h, h); break;
    case 'B': rows = Mat3f::rows(h, 0, h, 0, 1, 0, -h, 0, h); break;
    case 'C': rows = Mat3f::rows(h, h, 0, -h, h, 0, 0, 0, 1); break;
    case 'I': rows = Mat3f::rows(1, 0, 0, 0, 1, 0, h, h, h); break;
    case 'R': rows = Mat3f::rows(t2, t1, t1, -t1, t1, t1, -t1, -t2, t1); break;
    case 'F': rows = Mat3f::rows(h, 0, h, h, h, 0, 0, h, h); break;
    default:
      primitive_cell = centred_cell;
      matrix = Mat3f::identity();
      return;
  }
  Vec3f v[3];
  for (int i = 1; i <= 3; ++i)
    v[i - 1] = m3::mat3_vec(centred_cell.Cr_Orth_cel, Vec3f(rows(i, 1), rows(i, 2), rows(i, 3)));
  const Vec3f len(m3::vec3_norm(v[0]), m3::vec3_norm(v[1]), m3::vec3_norm(v[2]));
  // Takes zero-based indices, so alpha, between the second and third axes, is angle(1, 2).
  auto angle = [&](int i, int j) { return mg::acosd_sp(m3::vec3_dot(v[i], v[j]) / (len.v[i] * len.v[j])); };
  const Vec3f ang(angle(1, 2), angle(0, 2), angle(0, 1));
  set_crystal_cell(len, ang, primitive_cell);
  matrix = rows;
}

// Looks for the two shortest non-collinear integer vectors x with x.uvw = 0. Without mode they are
// reciprocal vectors no longer than 1/dmin; with mode, whatever its value, direct vectors no
// longer than dmin.
void get_basis_from_uvw(float dmin, const Vec3i& uvw, const Cell_Type& cell, Zone_Basis_Type& zone, bool& ok,
                        std::optional<int32_t> mode) {
  zone.layer = 0;
  zone.uvw = uvw;
  ok = false;
  Vec3i b1(71, 121, 113), b2(117, 91, -111);
  // Pivot: the largest component (the earlier one on ties).
  int ip = 1;
  for (int i = 2; i <= 3; ++i)
    if (std::abs(uvw(i)) > std::abs(uvw(ip))) ip = i;
  if (uvw(ip) == 0) {  // a null direction has no zone
    zone.basis_1 = b1;
    zone.basis_2 = b2;
    return;
  }
  const int i1 = ip == 1 ? 2 : 1;
  const int i2 = ip == 3 ? 2 : 3;
  // Reversing uvw leaves the plane unchanged and gives the divisions below a positive divisor.
  Vec3i d = uvw;
  if (d(ip) < 0)
    for (int32_t& x : d.v) x = -x;
  const int32_t n_max = 3 * std::abs(uvw(ip));
  auto nint = [](float x) { return static_cast<int32_t>(std::lround(x)); };
  float q_max;
  const Mat3f* metric;
  int32_t l1, l2;
  if (mode.has_value()) {
    q_max = dmin * dmin;
    metric = &cell.GD;
    l1 = std::min(nint(dmin / cell.lengths(i1) + 1.0f), n_max);
    l2 = std::min(nint(dmin / cell.lengths(i2) + 1.0f), n_max);
  } else {
    q_max = 1.0f / (dmin * dmin);
    metric = &cell.GR;
    // For a length of 10 and dmin 2 the limit would be 6, but with uvw = (0, 0, 1) n_max cuts it
    // to 3.
    l1 = std::min(nint(cell.lengths(i1) / dmin + 1.0f), n_max);
    l2 = std::min(nint(cell.lengths(i2) / dmin + 1.0f), n_max);
  }
  float m1 = 100000.0f, m2 = 100000.0f;
  int cnt1 = 0, cnt2 = 0;
  for (int32_t x1 = l1; x1 >= -l1; --x1)
    for (int32_t x2 = l2; x2 >= -l2; --x2) {
      if (x1 == 0 && x2 == 0) continue;
      // The pivot component follows from x.d = 0 and must be an integer. For d = (1, 1, 2), x1 =
      // x2 = 1 gives k = -2 and x = (1, 1, -1), while x1 = 1, x2 = 0 gives k = -1 and is skipped.
      const int32_t k = -(x1 * d(i1) + x2 * d(i2));
      if (k % d(ip) != 0) continue;
      Vec3i x;
      x(i1) = x1;
      x(i2) = x2;
      x(ip) = k / d(ip);
      const Vec3f xf(float(x(1)), float(x(2)), float(x(3)));
      const float q = m3::vec3_dot(xf, m3::mat3_vec(*metric, xf));
      if (q < 1.0e-20f || q > q_max) continue;
      if (q < m1) {
        // A new shortest vector moves the old one to second place unless both lie on one line. On
        // the first hit b1 still holds its start value, so cnt2 must not count that move.
        if (!mg::co_linear_i(x, b1, 3)) {
          b2 = b1;
          m2 = m1;
          if (cnt1 > 0) ++cnt2;
        }
        b1 = x;
        m1 = q;
        ++cnt1;
      } else if (q < m2 && !mg::co_linear_i(x, b1, 3)) {
        b2 = x;
        m2 = q;
        ++cnt2;
      }
    }
  ok = cnt1 > 0 && cnt2 > 0;
  // Reverses a vector with two or more negative components, or whose only non-zero one is
  // negative: (-1, -1, 0) becomes (1, 1, 0), while (1, -1, 0) stays.
  auto normalise_sign = [](Vec3i& b) {
    int neg = 0, zero = 0;
    for (int32_t x : b.v) {
      if (x < 0) ++neg;
      if (x == 0) ++zero;
    }
    if (neg >= 2 || (neg == 1 && zero == 2))
      for (int32_t& x : b.v) x = -x;
  };
  normalise_sign(b1);
  normalise_sign(b2);
  zone.basis_1 = b1;
  zone.basis_2 = b2;
}

}  // namespace klvr_crystal_metrics
