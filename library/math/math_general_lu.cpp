// LU decomposition with partial pivoting and implicit row scaling,
// substitution, determinants, inversion (through LU and by Gauss-Jordan)
// and the tests of linear dependence.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/math_general_real_form.h"

namespace klvr_math_general {

namespace {

// Absolute limit below which a row's largest element or a pivot counts as zero.
constexpr float kTiny = 1.0e-20f;

// Signed product of the diagonal of the factors: (parity * signs) *
// exp(sum of logarithms), in single precision.
float lu_determinant(rt::View2<const float> lu, int n, float parity) {
  // Summing logarithms keeps intermediate products in range: 1e30, 1e30, 1e-30, 1e-30 would
  // overflow after two factors, yet the sum is about 0 and the result about 1. Only the final
  // exponential can overflow.
  float sign = parity;
  float logsum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float u = lu(i, i);
    if (u < 0.0f) sign = -sign;
    logsum += std::log(std::fabs(u));
  }
  return sign * std::exp(logsum);
}

// Substitution with the factors and exchanges: b becomes the solution.
void backsub(rt::View2<const float> a, int n, rt::View1<const int32_t> piv, rt::View1<float> b) {
  // Index of the first non-zero element of b, 0 while none has been seen. Leading zeros contribute
  // nothing to the sums, which saves work for the unit vectors used in inversion.
  int first = 0;
  for (int i = 1; i <= n; ++i) {
    // Exchanges are applied as the loop advances, in the order the decomposition made them. No
    // division follows, because the lower factor has a unit diagonal.
    const int p = piv(i);
    float s = b(p);
    b(p) = b(i);
    if (first != 0) {
      float t = 0.0f;
      for (int k = first; k <= i - 1; ++k) t += a(i, k) * b(k);
      s -= t;
    } else if (s != 0.0f) {  // a NaN counts as non-zero
      first = i;
    }
    b(i) = s;
  }
  // Back substitution divides by the diagonal of the upper factor, so the factors must come from a
  // decomposition that did not report singular.
  for (int i = n; i >= 1; --i) {
    float t = 0.0f;
    for (int k = i + 1; k <= n; ++k) t += a(i, k) * b(k);
    b(i) = (b(i) - t) / a(i, i);
  }
}

// ---------------------------------------------------------------------------
// Linear dependence: the three element types share one routine.
// ---------------------------------------------------------------------------

template <class T>
struct DepTraits;
// The complex flag doubles the work matrix and the rank expected of it; name only feeds the error
// text.
template <>
struct DepTraits<cmplx> {
  static constexpr const char* name = "Linear_DependentC";
  static constexpr bool complex = true;
};
template <>
struct DepTraits<int32_t> {
  static constexpr const char* name = "Linear_DependentI";
  static constexpr bool complex = false;
};
template <>
struct DepTraits<float> {
  static constexpr const char* name = "Linear_DependentR";
  static constexpr bool complex = false;
};

// Integers pass through single precision first, so values beyond 2^24 are rounded: 16777217
// becomes 16777216.
inline double to_d(int32_t v) { return static_cast<double>(static_cast<float>(v)); }
inline double to_d(float v) { return static_cast<double>(v); }

// Appends x to the rows or columns of b and compares the rank with the number of vectors. True
// means dependent, but is also returned for unusable dimensions, so the error state must be
// checked to tell these apart.
template <class T>
bool linear_dependent_t(rt::View1<const T> x, int32_t nx, rt::View2<const T> b, int32_t nr, int32_t nc) {
  using Tr = DepTraits<T>;
  init_err_mathgen();
  if (nr > b.rows || nc > b.cols || nx > x.size() || nr < 0 || nc < 0 || nx < 0) {
    detail::set_err_mathgen(std::string(" ") + Tr::name + ": Error in dimension of input matrix or vector");
    return true;
  }
  bool row_test;
  if (nx == nc) {
    // With x there are nr + 1 vectors of length nc, which must be dependent once nr >= nc: four
    // vectors in three dimensions, for example. A square b always ends here.
    if (nr >= nc) return true;
    row_test = true;
  } else if (nx == nr) {
    if (nc >= nr) return true;
    row_test = false;
  } else {
    detail::set_err_mathgen(std::string(" ") + Tr::name + ": input dimension of vector incompatible with matrix");
    return true;
  }
  // The square work matrix has room for the appended vector; the unused part stays zero and adds
  // nothing to the rank.
  const int k1 = std::max(nr, nc) + 1;
  const int kk = Tr::complex ? 2 * k1 : k1;
  rt::Array2<double> w(kk, kk, 0.0);
  if constexpr (Tr::complex) {
    if (row_test) {
      // Each complex row becomes two real ones, (re, im) and (-im, re), the second being the first
      // times i. The real rank is therefore twice the complex rank.
      for (int i = 1; i <= nr; ++i)
        for (int j = 1; j <= nc; ++j) {
          const double re = b(i, j).real(), im = b(i, j).imag();
          w(i, j) = re;
          w(i, nc + j) = im;
          w(nr + i, j) = -im;
          w(nr + i, nc + j) = re;
        }
      for (int j = 1; j <= nc; ++j) {
        const double re = x(j).real(), im = x(j).imag();
        w(2 * nr + 1, j) = re;
        w(2 * nr + 1, nc + j) = im;
        w(2 * nr + 2, j) = -im;
        w(2 * nr + 2, nc + j) = re;
      }
    } else {
      // Same doubling for columns: (re, im) read downwards, and its product with i placed nc
      // columns further on.
      for (int j = 1; j <= nc; ++j)
        for (int i = 1; i <= nr; ++i) {
          const double re = b(i, j).real(), im = b(i, j).imag();
          w(i, j) = re;
          w(nr + i, j) = im;
          w(i, nc + j) = -im;
          w(nr + i, nc + j) = re;
        }
      for (int i = 1; i <= nr; ++i) {
        const double re = x(i).real(), im = x(i).imag();
        w(i, 2 * nc + 1) = re;
        w(nr + i, 2 * nc + 1) = im;
        w(i, 2 * nc + 2) = -im;
        w(nr + i, 2 * nc + 2) = re;
      }
    }
  } else {
    for (int j = 1; j <= nc; ++j)
      for (int i = 1; i <= nr; ++i) w(i, j) = to_d(b(i, j));
    if (row_test)
      for (int j = 1; j <= nc; ++j) w(nr + 1, j) = to_d(x(j));
    else
      for (int i = 1; i <= nr; ++i) w(i, nc + 1) = to_d(x(i));
  }
  // The 1e-6 threshold on the singular values is taken relative to the
  // largest element when that exceeds 1: a multiple of a row whose values
  // were rounded to single precision leaves a singular value of some 1e-7
  // of the row's size, above any fixed threshold once the row is large.
  double largest = 0.0;
  for (int j = 1; j <= kk; ++j)
    for (int i = 1; i <= kk; ++i) largest = std::max(largest, std::fabs(w(i, j)));
  // Smaller inputs are not scaled up, so for them the threshold remains absolute.
  if (largest > 1.0)
    for (int j = 1; j <= kk; ++j)
      for (int i = 1; i <= kk; ++i) w(i, j) /= largest;
  int32_t r = 0;
  rank_dp(w, 1.0e-6, r);
  // The vectors are independent only at full rank: two complex rows plus x make three vectors, so
  // r must be 6.
  const int full = row_test ? nr + 1 : nc + 1;
  return r != (Tr::complex ? 2 * full : full);
}

}  // namespace

// Factors a in place as a row-permuted product: multipliers below the diagonal, upper factor on
// and above it. The order is a.rows, and a needs at least that many columns. When singular is set
// the work stops early, leaving the factors incomplete and later piv entries unwritten.
void lu_decomp(rt::View2<float> a, float& parity, bool& singular, std::optional<rt::View1<int32_t>> piv) {
  const int n = a.rows;
  const int ncol = a.cols;
  singular = false;
  parity = 1.0f;
  if (n <= 0) return;
  std::vector<float> v(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    float big = 0.0f;
    for (int c = 1; c <= ncol; ++c) big = std::max(big, std::fabs(a(i, c)));
    v[static_cast<std::size_t>(i)] = big;
  }
  for (int i = 1; i <= n; ++i)
    if (std::fabs(v[static_cast<std::size_t>(i)]) <= kTiny) {
      singular = true;
      return;
    }
  for (int i = 1; i <= n; ++i) v[static_cast<std::size_t>(i)] = 1.0f / v[static_cast<std::size_t>(i)];
  for (int j = 1; j <= n; ++j) {
    int p = j;
    float best = -std::numeric_limits<float>::infinity();
    for (int i = j; i <= n; ++i) {
      // Pivots are compared relative to the largest element of their row. Between (2, 1000) and
      // (1, 1) the weights are 0.002 and 1, so the second row is chosen although 2 is larger than
      // 1.
      const float t = v[static_cast<std::size_t>(i)] * std::fabs(a(i, j));
      if (t > best) {
        best = t;
        p = i;
      }
    }
    if (p != j) {
      for (int c = 1; c <= ncol; ++c) std::swap(a(p, c), a(j, c));
      parity = -parity;
      // Row p now holds the old row j and needs its scale; v at j is not read again, so a one-way
      // copy is enough.
      v[static_cast<std::size_t>(p)] = v[static_cast<std::size_t>(j)];
    }
    if (piv) (*piv)(j) = p;
    const float d = a(j, j);
    if (std::fabs(d) <= kTiny) {
      // The stored pivot is made non-zero, but the remaining columns have not been eliminated.
      a(j, j) = kTiny;
      singular = true;
      return;
    }
    for (int r = j + 1; r <= n; ++r) a(r, j) /= d;
    // There is no trailing block after the last column, and the pointers below would point past
    // the matrix.
    if (j == n) break;
    // Rank-one update of the trailing block, column by column.
    const std::ptrdiff_t rs = a.rs;
    const int len = n - j;
    const float* lj = &a(j + 1, j);
    for (int c = j + 1; c <= n; ++c) {
      const float ajc = a(j, c);
      float* col = &a(j + 1, c);
      if (rs == 1)
        for (int r = 0; r < len; ++r) col[r] = col[r] - lj[r] * ajc;
      else
        for (int r = 0; r < len; ++r) col[r * rs] = col[r * rs] - lj[r * rs] * ajc;
    }
  }
}

// piv must be the exchanges recorded with these very factors; b is overwritten by the solution.
void lu_backsub(rt::View2<const float> a, rt::View1<const int32_t> piv, rt::View1<float> b) {
  backsub(a, a.rows, piv, b);
}

void determinant_r(rt::View2<const float> a, int32_t n, float& result) {
  if (n <= 0) {
    result = 1.0f;
    return;
  }
  rt::Array2<float> w(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) w(i, j) = a(i, j);
  float parity;
  bool singular;
  lu_decomp(w, parity, singular);
  // A singular result means the factorisation may have stopped halfway, so its diagonal must not
  // be multiplied out.
  result = singular ? 0.0f : lu_determinant(w, n, parity);
}

// The result is the real determinant of the real form of order 2n, so no phase is returned. With
// the usual blocks of real and imaginary parts it equals the squared modulus: 3 + 4i gives 25.
void determinant_c(rt::View2<const cmplx> a, int32_t n, float& result) {
  if (n <= 0) {
    result = 1.0f;
    return;
  }
  const int n2 = 2 * n;
  rt::Array2<float> m = detail::real_form(a, n);
  float parity;
  bool singular;
  lu_decomp(m, parity, singular);
  result = singular ? 0.0f : lu_determinant(m, n2, parity);
}

// The order is a.rows. When singular is set, b receives the factors reached so far instead of an
// inverse.
void invert_matrix(rt::View2<const float> a, rt::View2<float> b, bool& singular,
                   std::optional<rt::View1<int32_t>> piv) {
  const int n = a.rows;
  rt::Array2<float> w(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) w(i, j) = a(i, j);
  // Steps the decomposition never reaches keep the entry "no exchange".
  rt::Array1<int32_t> ex(n);
  for (int i = 1; i <= n; ++i) ex(i) = i;
  float parity;
  lu_decomp(w, parity, singular, ex.view());
  if (piv)
    for (int i = 1; i <= n; ++i) (*piv)(i) = ex(i);
  auto copy_work = [&]() {
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) b(i, j) = w(i, j);
  };
  if (singular) {
    copy_work();
    return;
  }
  const float det = lu_determinant(w, n, parity);
  // This limit is absolute and separate from the pivot test: a diagonal matrix with three entries
  // of 1e-11 passes the pivots, but its determinant of 1e-33 marks it singular.
  if (std::fabs(det) <= 1.0e-30f) {  // a NaN determinant goes on
    singular = true;
    copy_work();
    return;
  }
  // Clears all of b, including any part beyond order n, before solving for one unit vector per
  // column.
  for (int j = 1; j <= b.cols; ++j)
    for (int i = 1; i <= b.rows; ++i) b(i, j) = 0.0f;
  for (int i = 1; i <= n; ++i) {
    b(i, i) = 1.0f;
    backsub(w, n, ex, b.col(i));
  }
}

// Replaces a by its inverse through Gauss-Jordan elimination with full pivoting. Nothing is
// reported for a singular matrix, so the caller has to rule that out.
void matinv(rt::View2<float> a, int32_t n) {
  if (n <= 0) return;
  std::vector<int32_t> p(static_cast<std::size_t>(n) + 1), q(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= n; ++k) {
    float pivot = 0.0f;
    int pk = k, qk = k;
    for (int i = k; i <= n; ++i)
      for (int j = k; j <= n; ++j)
        if (!(std::fabs(pivot) - std::fabs(a(i, j)) > 0.0f)) {
          // The negated comparison lets the last of equally large elements win and also accepts a
          // NaN.
          pivot = a(i, j);
          pk = i;
          qk = j;
        }
    p[static_cast<std::size_t>(k)] = pk;
    q[static_cast<std::size_t>(k)] = qk;
    if (pk > k)
      for (int c = 1; c <= n; ++c) {
        const float t = a(k, c);
        a(k, c) = a(pk, c);
        // The sign change goes with the exchange and is matched by the one in the final loop;
        // altering only one of them would give wrong signs in the inverse.
        a(pk, c) = -t;
      }
    if (qk > k)
      for (int r = 1; r <= n; ++r) {
        const float t = a(r, k);
        a(r, k) = a(r, qk);
        a(r, qk) = -t;
      }
    // The order matters: the block update needs column k already divided by -pivot but row k still
    // undivided. For rows (4, 2) and (1, 1), step 1 gives (0.25, 0.5) and (-0.25, 0.5); step 2
    // gives the inverse (0.5, -1) and (-0.5, 2).
    for (int i = 1; i <= n; ++i)
      if (i != k) a(i, k) = a(i, k) / (-pivot);
    {
      const std::ptrdiff_t rs = a.rs;
      const float* ck = &a(1, k);
      for (int j = 1; j <= n; ++j) {
        if (j == k) continue;
        const float akj = a(k, j);
        float* cj = &a(1, j);
        for (int i = 0; i < n; ++i)
          if (i != k - 1) cj[i * rs] = ck[i * rs] * akj + cj[i * rs];
      }
    }
    for (int j = 1; j <= n; ++j)
      if (j != k) a(k, j) = a(k, j) / pivot;
    a(k, k) = 1.0f / pivot;
  }
  // Exchanges are undone last to first, with the roles swapped: a row exchange of the matrix is a
  // column exchange of its inverse, and the reverse.
  for (int k = n; k >= 1; --k) {
    const int pk = p[static_cast<std::size_t>(k)];
    const int qk = q[static_cast<std::size_t>(k)];
    if (pk > k)
      for (int r = 1; r <= n; ++r) {
        const float t = a(r, k);
        a(r, k) = -a(r, pk);
        a(r, pk) = t;
      }
    if (qk > k)
      for (int c = 1; c <= n; ++c) {
        const float t = a(k, c);
        a(k, c) = -a(qk, c);
        a(qk, c) = t;
      }
  }
}

void linear_dependentc(rt::View1<const cmplx> x, int32_t nx, rt::View2<const cmplx> b, int32_t nr, int32_t nc,
                       bool& result) {
  result = linear_dependent_t(x, nx, b, nr, nc);
}
void linear_dependenti(rt::View1<const int32_t> x, int32_t nx, rt::View2<const int32_t> b, int32_t nr, int32_t nc,
                       bool& result) {
  result = linear_dependent_t(x, nx, b, nr, nc);
}
void linear_dependentr(rt::View1<const float> x, int32_t nx, rt::View2<const float> b, int32_t nr, int32_t nc,
                       bool& result) {
  result = linear_dependent_t(x, nx, b, nr, nc);
}

}  // namespace klvr_math_general
