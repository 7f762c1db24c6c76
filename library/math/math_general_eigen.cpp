// Symmetric and Hermitian eigenproblems: Householder tridiagonalisation,
// QL with implicit shifts, descending sort, and the two drivers.
#include <cmath>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/math_general_real_form.h"

namespace klvr_math_general {

namespace {

// Absolute threshold, not scaled to the size of the matrix. It decides when a row, an off-diagonal
// element or a rotation length counts as zero.
constexpr float kZero = 1.0e-12f;
constexpr int kMaxIter = 40;

// Reduces symmetric a to tridiagonal form from row n upwards. The reduction reads only the lower
// triangle; the diagonal ends in d, the subdiagonal in e(2..n). With WithQ, a is replaced by the
// accumulated orthogonal matrix; without it, a is left as scratch.
template <bool WithQ>
void tred_t(rt::View2<float> a, int32_t n, rt::View1<float> d, rt::View1<float> e) {
  if (n < 1) return;
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    float h = 0.0f;
    if (l > 1) {
      float scale = 0.0f;
      for (int k = 1; k <= l; ++k) scale += std::fabs(a(i, k));
      if (std::fabs(scale) <= kZero) {
        // The row is already zero left of the diagonal, so no reflection is built; h stays 0 and
        // later marks this step as skipped.
        e(i) = a(i, l);
      } else {
        for (int k = 1; k <= l; ++k) a(i, k) /= scale;
        for (int k = 1; k <= l; ++k) h += a(i, k) * a(i, k);
        float f = a(i, l);
        // g takes the sign opposite to f so that h - f * g adds magnitudes and cannot cancel. For
        // a row (3, 4): scale 7, h = 25/49, f = 4/7, g = -5/7, hence e(i) = -5 and h becomes
        // 45/49.
        float g = !(f < 0.0f) ? -std::sqrt(h) : std::sqrt(h);
        e(i) = scale * g;
        h -= f * g;
        a(i, l) = f - g;
        f = 0.0f;
        for (int j = 1; j <= l; ++j) {
          // Column i above the diagonal is not read by the reduction, so it can keep the
          // reflection vector divided by h for the accumulation below.
          if constexpr (WithQ) a(j, i) = a(i, j) / h;
          g = 0.0f;
          // Product of the symmetric block with row i; the second loop reads a(k, j) in place of
          // a(j, k) to stay in the lower triangle.
          for (int k = 1; k <= j; ++k) g += a(j, k) * a(i, k);
          for (int k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
          e(j) = g / h;
          f += e(j) * a(i, j);
        }
        const float q = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = a(i, j);
          g = e(j) - q * f;
          // e(j) must be stored before the inner loop, which needs the corrected e(k) for every k
          // up to and including j.
          e(j) = g;
          for (int k = 1; k <= j; ++k) a(j, k) = a(j, k) - f * e(k) - g * a(i, k);
        }
      }
    } else {
      e(i) = a(i, l);
    }
    d(i) = h;
  }
  e(1) = 0.0f;
  if constexpr (WithQ) {
    d(1) = 0.0f;
    for (int i = 1; i <= n; ++i) {
      const int l = i - 1;
      // d(i) still holds h here; zero means step i had no reflection to apply.
      if (std::fabs(d(i)) > kZero) {
        for (int j = 1; j <= l; ++j) {
          float g = 0.0f;
          for (int k = 1; k <= l; ++k) g += a(i, k) * a(k, j);
          for (int k = 1; k <= l; ++k) a(k, j) -= g * a(k, i);
        }
      }
      // Accumulation for smaller i touched only rows and columns below i, so a(i, i) is still the
      // tridiagonal diagonal. It has to be saved before row and column i become those of the
      // identity.
      d(i) = a(i, i);
      a(i, i) = 1.0f;
      for (int j = 1; j <= l; ++j) {
        a(i, j) = 0.0f;
        a(j, i) = 0.0f;
      }
    }
  } else {
    for (int i = 1; i <= n; ++i) d(i) = a(i, i);
  }
}

// Turns d into the eigenvalues, unsorted, and destroys e. With WithZ the rotations are applied to
// the columns of z, which must hold the matrix left by tred2 if eigenvectors of the original
// matrix are wanted.
template <bool WithZ>
void tqli_t(rt::View1<float> d, rt::View1<float> e, int32_t n, rt::View2<float> z) {
  init_err_mathgen();
  if (n < 1) return;
  // Shifts e down so that e(i) couples d(i) with d(i + 1); e(n) = 0 closes the last block.
  for (int i = 1; i <= n - 1; ++i) e(i) = e(i + 1);
  e(n) = 0.0f;
  for (int l = 1; l <= n; ++l) {
    int iter = 0;
    for (;;) {
      int m = l;
      for (; m <= n - 1; ++m) {
        const float u = std::fabs(d(m)) + std::fabs(d(m + 1));
        // Adding and subtracting u drops an e(m) too small to matter beside its diagonal
        // neighbours: with u = 4 and e(m) = 1e-8, single precision gives t = 0.
        const float t = (std::fabs(e(m)) + u) - u;
        if (std::fabs(t) <= kZero) break;
      }
      if (m == l) break;
      if (iter == kMaxIter) {
        detail::set_err_mathgen(WithZ ? " Too many iterations in TQLI2" : " Too many iterations in TQLI1");
        // Leaves only the sweeps for this l; the remaining eigenvalues are still worked on, so the
        // error state is the only sign that d(l) has not converged.
        break;
      }
      ++iter;
      // Shift from the leading 2 x 2 block; e(l) is non-zero because the split test failed at l.
      // For d = (2, 2), e(1) = 1: g = 0, r = 1, the shift is 1, and one sweep yields d = (1, 3)
      // with e(1) = 0.
      float g = (d(l + 1) - d(l)) / (2.0f * e(l));
      float r = std::sqrt(g * g + 1.0f);
      g = d(m) - d(l) + e(l) / (g + (g < 0.0f ? -r : r));
      float s = 1.0f, c = 1.0f, p = 0.0f;
      bool restart = false;
      for (int i = m - 1; i >= l; --i) {
        float f = s * e(i);
        const float b = c * e(i);
        r = std::sqrt(f * f + g * g);
        e(i + 1) = r;
        if (std::fabs(r) <= kZero) {
          // The rotation has vanished: take back the pending p, cut the block at m and search for
          // a split again. The closing updates after the loop must be skipped, since p is already
          // accounted for.
          d(i + 1) -= p;
          e(m) = 0.0f;
          restart = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d(i + 1) - p;
        r = (d(i) - g) * s + 2.0f * c * b;
        p = s * r;
        d(i + 1) = g + p;
        g = c * r - b;
        if constexpr (WithZ) {
          for (int k = 1; k <= n; ++k) {
            f = z(k, i + 1);
            z(k, i + 1) = s * z(k, i) + c * f;
            z(k, i) = c * z(k, i) - s * f;
          }
        }
      }
      if (restart) continue;
      d(l) -= p;
      e(l) = g;
      e(m) = 0.0f;
    }
  }
}

// Straight selection into descending order; the last of equal values wins.
void eigsrt_impl(rt::View1<float> d, rt::View2<float>* v, int32_t n) {
  for (int i = 1; i <= n - 1; ++i) {
    int k = i;
    float p = d(i);
    for (int j = i + 1; j <= n; ++j)
      if (d(j) >= p) {
        k = j;
        p = d(j);
      }
    if (k != i) {
      d(k) = d(i);
      d(i) = p;
      if (v)
        for (int r = 1; r <= n; ++r) std::swap((*v)(r, i), (*v)(r, k));
    }
  }
}

// Complex eigenvectors of A from the sorted real form M of order 2n: the
// vector of eigenvalue j is column 2j - 1 of M read as x + i y. Each
// eigenvalue of A appears twice in M; when an eigenvalue of A is itself
// repeated k times, its 2k columns of M span only k complex directions and
// columns 2j - 1 may repeat one of them. Within such a cluster the vectors
// are therefore made orthonormal (complex Gram-Schmidt), keeping column
// 2j - 1 where it is independent and otherwise the cluster's column that
// adds the most.
void hermitian_vectors(const rt::Array2<float>& m, const rt::Array1<float>& lam, int n, rt::View2<cmplx> vec) {
  const int n2 = 2 * n;
  auto col = [&](int c, std::vector<std::complex<double>>& x) {
    x.resize(static_cast<std::size_t>(n));
    for (int r = 1; r <= n; ++r) x[static_cast<std::size_t>(r - 1)] = {m(r, c), m(n + r, c)};
  };
  float big = 0.0f;
  for (int i = 1; i <= n2; ++i) big = std::max(big, std::fabs(lam(i)));
  // Relative to the largest magnitude. Neighbours are compared pairwise, so a long cluster may
  // spread over more than tol in total.
  const float tol = 1.0e-5f * big;
  int start = 1;
  while (start <= n2) {
    int end = start;
    while (end < n2 && lam(end) - lam(end + 1) <= tol) ++end;
    const int size = end - start + 1;
    // Clusters start at odd positions when the pairs are intact.
    // The eigenvalues j of A whose column 2j - 1 lies in the cluster.
    const int j1 = (start + 2) / 2, j2 = (end + 1) / 2;
    // A plain pair needs no orthogonalisation, and a cluster that breaks the pairing is copied as
    // it stands. A lone even position, start = end = 4, gives j1 = 3 and j2 = 2, so nothing is
    // written.
    if (size < 4 || (start % 2) == 0 || (size % 2) != 0) {
      for (int j = j1; j <= j2; ++j)
        for (int r = 1; r <= n; ++r) vec(r, j) = cmplx(m(r, 2 * j - 1), m(n + r, 2 * j - 1));
      start = end + 1;
      continue;
    }
    std::vector<std::vector<std::complex<double>>> basis;
    std::vector<std::complex<double>> x;
    // Removes from column c its components along the basis, one vector at a time, and returns the
    // length left. The basis vectors must have unit length, which the division before push_back
    // ensures.
    auto residual = [&](int c, std::vector<std::complex<double>>& out) {
      col(c, out);
      for (const auto& b : basis) {
        std::complex<double> p(0.0, 0.0);
        for (int r = 0; r < n; ++r) p += std::conj(b[static_cast<std::size_t>(r)]) * out[static_cast<std::size_t>(r)];
        for (int r = 0; r < n; ++r) out[static_cast<std::size_t>(r)] -= p * b[static_cast<std::size_t>(r)];
      }
      double s = 0.0;
      for (const auto& v : out) s += std::norm(v);
      return std::sqrt(s);
    };
    for (int j = j1; j <= j2; ++j) {
      double len = residual(2 * j - 1, x);
      // The columns have about unit length, so a short remainder means the direction is mostly in
      // the basis already; the whole cluster is then searched for the longest remainder.
      if (len < 0.5) {
        double best = -1.0;
        std::vector<std::complex<double>> y;
        for (int c = start; c <= end; ++c) {
          const double l = residual(c, y);
          if (l > best) {
            best = l;
            x = y;
          }
        }
        len = best;
      }
      for (auto& v : x) v /= len;
      basis.push_back(x);
      for (int r = 1; r <= n; ++r) vec(r, j) = cmplx(x[static_cast<std::size_t>(r - 1)]);
    }
    start = end + 1;
  }
}

}  // namespace

// The pairs belong together: tqli2 needs the matrix tred2 leaves in a, while tred1 leaves none,
// and tqli1 passes an empty view that is not touched.
void tred2(rt::View2<float> a, int32_t n, rt::View1<float> d, rt::View1<float> e) { tred_t<true>(a, n, d, e); }
void tred1(rt::View2<float> a, int32_t n, rt::View1<float> d, rt::View1<float> e) { tred_t<false>(a, n, d, e); }
void tqli2(rt::View1<float> d, rt::View1<float> e, int32_t n, rt::View2<float> z) { tqli_t<true>(d, e, n, z); }
void tqli1(rt::View1<float> d, rt::View1<float> e, int32_t n) { tqli_t<false>(d, e, n, rt::View2<float>()); }

// Only mode 1 moves the columns of v along with the values; any other mode sorts d alone.
void eigsrt(rt::View1<float> d, rt::View2<float> v, int32_t n, int32_t mode) {
  eigsrt_impl(d, mode == 1 ? &v : nullptr, n);
}

// Works on a copy, so a is unchanged. Eigenvalues come out in descending order with matching
// columns in vec; on a dimension error val is all zeros.
void diagonalize_symm(rt::View2<const float> a, int32_t n, rt::View1<float> val, std::optional<rt::View2<float>> vec) {
  for (int i = 1; i <= val.size(); ++i) val(i) = 0.0f;
  init_err_mathgen();
  if (n > a.rows || n > a.cols) {
    detail::set_err_mathgen(" Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n ");
    return;
  }
  if (n < 1) return;
  rt::Array2<float> w(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) w(i, j) = a(i, j);
  rt::Array1<float> e(n);
  if (vec) {
    tred2(w, n, val, e);
    tqli2(val, e, n, w);
    rt::View2<float> wv = w.view();
    eigsrt_impl(val, &wv, n);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) (*vec)(i, j) = w(i, j);
  } else {
    tred1(w, n, val, e);
    tqli1(val, e, n);
    eigsrt_impl(val, nullptr, n);
  }
}

void diagonalize_herm(rt::View2<const cmplx> a, int32_t n, rt::View1<float> val, std::optional<rt::View2<cmplx>> vec) {
  for (int i = 1; i <= val.size(); ++i) val(i) = 0.0f;
  init_err_mathgen();
  if (n > a.rows || n > a.cols) {
    detail::set_err_mathgen(" Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n ");
    return;
  }
  if (n < 1) return;
  const int n2 = 2 * n;
  rt::Array2<float> m = detail::real_form(a, n);
  rt::Array1<float> lam(n2), e(n2);
  if (vec) {
    tred2(m, n2, lam, e);
    tqli2(lam, e, n2, m);
    rt::View2<float> mv = m.view();
    eigsrt_impl(lam, &mv, n2);
    // Sorting has to come first, as it brings the equal pairs together: lam = (5, 5, 1, 1) gives
    // val = (5, 1).
    for (int j = 1; j <= n; ++j) val(j) = lam(2 * j - 1);
    hermitian_vectors(m, lam, n, *vec);
  } else {
    tred1(m, n2, lam, e);
    tqli1(lam, e, n2);
    eigsrt_impl(lam, nullptr, n2);
    for (int j = 1; j <= n; ++j) val(j) = lam(2 * j - 1);
  }
}

}  // namespace klvr_math_general
