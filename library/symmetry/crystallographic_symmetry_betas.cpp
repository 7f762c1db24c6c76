// Relations among the anisotropic displacement coefficients of a site left
// invariant by a rotation, and the product of two operators written as
// x,y,z texts.
//
// Coefficient order everywhere: 1 b11, 2 b22, 3 b33, 4 b12, 5 b13, 6 b23.
#include <array>
#include <cassert>
#include <cmath>
#include <string>
#include <string_view>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"
#include "platform/runtime/error_state.h"

namespace klvr_crystallographic_symmetry {

namespace {

using Relation = std::array<std::array<int32_t, 6>, 6>;

constexpr std::string_view beta_error = "Symmetry relations in B Factors are wrong! ";

// Row and column indices (1-based) of the tensor element of coefficient k.
constexpr int elem_i[6] = {1, 2, 3, 1, 1, 2};
constexpr int elem_j[6] = {1, 2, 3, 2, 3, 3};

// A = T - I, where T carries the coefficients of a symmetric tensor b to
// those of R b R^T (the tensor of the image of the site). A site whose
// tensor is invariant satisfies A b = 0.
Relation relation_matrix(const Mat3i& r) {
  Relation a{};
  for (int row = 0; row < 6; ++row) {
    const int i = elem_i[row], j = elem_j[row];
    for (int col = 0; col < 6; ++col) {
      const int k = elem_i[col], l = elem_j[col];
      // b'_ij = sum over k, l of R_ik R_jl b_kl; an off-diagonal
      // coefficient stands for b_kl and b_lk.
      int32_t v = r(i, k) * r(j, l);
      if (k != l) v += r(i, l) * r(j, k);
      a[row][col] = v - (row == col ? 1 : 0);
    }
  }
  return a;
}

// The relations read row by row from A: rows that leave a coefficient free,
// that fix one at zero, or that tie two together.
void relations_by_rows(const Relation& a, std::array<int32_t, 6>& code, std::array<float, 6>& factor) {
  code.fill(-1);
  factor.fill(0.0f);
  int n = 0;
  for (int k = 0; k < 6; ++k) {
    bool zero = true;
    for (int c = 0; c < 6; ++c) zero = zero && a[k][c] == 0;
    if (zero) {
      code[k] = k + 1;
      factor[k] = 1.0f;
      ++n;
    }
  }
  for (int k = 0; k < 6; ++k) {
    bool zero = true;
    for (int r = 0; r < 6; ++r) zero = zero && a[r][k] == 0;
    if (zero && code[k] == -1) {
      code[k] = k + 1;
      factor[k] = 1.0f;
      ++n;
    }
  }
  if (n < 6) {
    for (int r = 0; r < 6; ++r) {
      int count = 0, c1 = -1;
      for (int c = 0; c < 6; ++c)
        if (a[r][c] != 0) {
          ++count;
          c1 = c;
        }
      if (count == 1 && code[c1] == -1) {
        code[c1] = c1 + 1;
        factor[c1] = 0.0f;
        ++n;
      }
    }
  }
  if (n < 6) {
    for (int r = 0; r < 6; ++r) {
      int count = 0, k = -1, m = -1;
      for (int c = 0; c < 6; ++c)
        if (a[r][c] != 0) {
          ++count;
          if (k < 0) k = c;
          else
            m = c;
        }
      if (count != 2) continue;
      const float av = static_cast<float>(a[r][k]);
      const float bv = static_cast<float>(a[r][m]);
      if (code[k] != -1) {
        code[m] = k + 1;
        factor[m] = -av / bv;
      } else if (code[m] == -1) {
        code[k] = k + 1;
        factor[k] = 1.0f;
        code[m] = k + 1;
        factor[m] = -av / bv;
      } else {
        code[k] = m + 1;
        factor[k] = -bv / av;
      }
    }
  }
}

// The tensor the relations give when free coefficient f is 1 and the other
// free ones 0; false when a tie leads into a loop or to an undetermined
// coefficient.
bool relation_vector(const std::array<int32_t, 6>& code, const std::array<float, 6>& factor, int f,
                     std::array<double, 6>& v) {
  for (int k = 0; k < 6; ++k) {
    double value = 1.0;
    int c = k;
    int steps = 0;
    for (;;) {
      if (code[c] < 1 || code[c] > 6) return false;
      if (code[c] == c + 1) {
        if (factor[c] == 0.0f) value = 0.0;
        else
          value *= (c == f) ? 1.0 : 0.0;
        break;
      }
      value *= static_cast<double>(factor[c]);
      c = code[c] - 1;
      if (++steps > 6) return false;
    }
    v[k] = value;
  }
  return true;
}

// Rank of A (exact small integers, elimination in double).
int relation_rank(const Relation& a) {
  double m[6][6];
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) m[r][c] = a[r][c];
  int rank = 0;
  for (int c = 0; c < 6 && rank < 6; ++c) {
    int p = -1;
    for (int r = rank; r < 6; ++r)
      if (std::abs(m[r][c]) > 1e-9 && (p < 0 || std::abs(m[r][c]) > std::abs(m[p][c]))) p = r;
    if (p < 0) continue;
    for (int cc = 0; cc < 6; ++cc) std::swap(m[p][cc], m[rank][cc]);
    for (int r = 0; r < 6; ++r) {
      if (r == rank) continue;
      const double f = m[r][c] / m[rank][c];
      for (int cc = 0; cc < 6; ++cc) m[r][cc] -= f * m[rank][cc];
    }
    ++rank;
  }
  return rank;
}

// True when the free coefficients and ties describe exactly the tensors
// that A leaves invariant.
bool relations_complete(const Relation& a, const std::array<int32_t, 6>& code, const std::array<float, 6>& factor) {
  int free = 0;
  for (int f = 0; f < 6; ++f) {
    if (code[f] != f + 1 || factor[f] == 0.0f) {
      if (code[f] < 1 || code[f] > 6) return false;
      continue;
    }
    ++free;
    std::array<double, 6> v{};
    if (!relation_vector(code, factor, f, v)) return false;
    for (int r = 0; r < 6; ++r) {
      double s = 0.0;
      for (int c = 0; c < 6; ++c) s += a[r][c] * v[c];
      if (std::abs(s) > 1e-5) return false;
    }
  }
  for (int k = 0; k < 6; ++k) {
    // Every tie must end at a free or a zero coefficient.
    std::array<double, 6> v{};
    if (code[k] < 1 || code[k] > 6) return false;
    if (!relation_vector(code, factor, k, v)) return false;
  }
  return free == 6 - relation_rank(a);
}

// The invariant tensors from the reduced row-echelon form of A, eliminating
// the last coefficients first so that the free ones are the lowest.
// Each dependent coefficient must come out as a multiple of one free
// coefficient (always the case for crystallographic rotations); otherwise
// it is left undetermined.
void relations_by_elimination(const Relation& a, std::array<int32_t, 6>& code, std::array<float, 6>& factor) {
  double m[6][6];
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) m[r][c] = a[r][c];
  int pivot_col[6];
  int rank = 0;
  for (int c = 5; c >= 0 && rank < 6; --c) {
    int p = -1;
    for (int r = rank; r < 6; ++r)
      if (std::abs(m[r][c]) > 1e-9 && (p < 0 || std::abs(m[r][c]) > std::abs(m[p][c]))) p = r;
    if (p < 0) continue;
    for (int cc = 0; cc < 6; ++cc) std::swap(m[p][cc], m[rank][cc]);
    const double d = m[rank][c];
    for (int cc = 0; cc < 6; ++cc) m[rank][cc] /= d;
    for (int r = 0; r < 6; ++r) {
      if (r == rank) continue;
      const double f = m[r][c];
      if (f == 0.0) continue;
      for (int cc = 0; cc < 6; ++cc) m[r][cc] -= f * m[rank][cc];
    }
    pivot_col[rank] = c;
    ++rank;
  }
  bool pivot[6] = {false, false, false, false, false, false};
  for (int r = 0; r < rank; ++r) pivot[pivot_col[r]] = true;
  code.fill(-1);
  factor.fill(0.0f);
  for (int c = 0; c < 6; ++c)
    if (!pivot[c]) {
      code[c] = c + 1;
      factor[c] = 1.0f;
    }
  for (int r = 0; r < rank; ++r) {
    const int p = pivot_col[r];
    int terms = 0, f = -1;
    for (int c = 0; c < 6; ++c)
      if (c != p && std::abs(m[r][c]) > 1e-9) {
        ++terms;
        f = c;
      }
    if (terms == 0) {
      code[p] = p + 1;
      factor[p] = 0.0f;
    } else if (terms == 1) {
      code[p] = f + 1;
      factor[p] = static_cast<float>(-m[r][f]);
    }
  }
}

}  // namespace

void sym_b_relations_op(const Mat3i& rotation, rt::View1<int32_t> codes, rt::View1<float> factors) {
  assert(codes.size() >= 6 && factors.size() >= 6);
  rt::clear_error(symm_error, symm_error_message);
  const Relation a = relation_matrix(rotation);
  std::array<int32_t, 6> code{};
  std::array<float, 6> factor{};
  relations_by_rows(a, code, factor);
  // Rows read one at a time can tie coefficients that other rows fix at
  // zero (a fourfold axis): then the relations come from the whole system.
  if (!relations_complete(a, code, factor)) relations_by_elimination(a, code, factor);
  bool undetermined = false;
  for (int k = 0; k < 6; ++k) {
    codes(k + 1) = code[k];
    factors(k + 1) = factor[k];
    undetermined = undetermined || code[k] == -1;
  }
  if (undetermined) rt::set_error(symm_error, symm_error_message, beta_error);
}

void sym_b_relations_st(std::string_view text, rt::View1<int32_t> codes, rt::View1<float> factors) {
  Mat3i r;
  read_xsym(text, 1, r);
  sym_b_relations_op(r, codes, factors);
}

void sym_prod_st(std::string_view first, std::string_view second, std::string& product, std::optional<bool> reduce) {
  Mat3i r1, r2;
  Vec3f t1(0.0f, 0.0f, 0.0f), t2(0.0f, 0.0f, 0.0f);
  read_xsym(first, 1, r1, t1.view());
  read_xsym(second, 1, r2, t2.view());
  Vec3f t;
  for (int i = 1; i <= 3; ++i) {
    float s = 0.0f;
    for (int k = 1; k <= 3; ++k) s += static_cast<float>(r1(i, k)) * t2(k);
    t(i) = s + t1(i);
  }
  if (!reduce.has_value() || *reduce) {
    t = detail::modulo_lat(t);
  }
  get_symsymbi(detail::product(r1, r2), t, product);
}

}  // namespace klvr_crystallographic_symmetry
