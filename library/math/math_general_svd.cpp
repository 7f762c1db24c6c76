// Singular value decomposition (Householder bidiagonalisation and
// implicit-shift QR sweeps) and the numerical rank, in single and double
// precision.
#include <cmath>
#include <limits>
#include <vector>

#include "library/math/math_general.h"

namespace klvr_math_general {

namespace {

// Supplies what differs between the two precisions, so that svdcmp_t is written once. A magnitude
// up to tiny, the smallest normal number, counts as zero there.
template <class T>
struct SvdTraits;
template <>
struct SvdTraits<float> {
  static constexpr float tiny = std::numeric_limits<float>::min();
  static float pythag(float a, float b) { return pythag_sp(a, b); }
  static constexpr const char* dim_mess = " => Physical dimensions of arguments in SVDcmp_sp are not compatible ";
  static constexpr const char* conv_mess = " => SVDcmp_sp: convergence not reached ! ";
};
template <>
struct SvdTraits<double> {
  static constexpr double tiny = std::numeric_limits<double>::min();
  static double pythag(double a, double b) { return pythag_dp(a, b); }
  static constexpr const char* dim_mess = " => Physical dimensions of arguments in SVDcmp_dp are not compatible ";
  static constexpr const char* conv_mess = " => SVDcmp_dp: convergence not reached ! ";
};

// The result has the sign opposite to f, so f - g and f * g - s add magnitudes and do not cancel.
// For the column (3, 4), s = 25 and f = 3 give g = -5, f - g = 8 and h = -40; the reflection turns
// the column into (-5, 0).
template <class T>
inline T sign_rule(T s, T f) {
  // -sqrt(s) when f >= 0 (a negative zero included), +sqrt(s) otherwise.
  return f < T(0) ? std::sqrt(s) : -std::sqrt(s);
}

// Rotates the columns p and q of a: p' = c p + s q, q' = -s p + c q.
template <class T>
inline void rotate_cols(rt::View2<T> a, int p, int q, T c, T s) {
  for (int r = 1; r <= a.rows; ++r) {
    // Both old values are read first because each new one needs the pair.
    const T y = a(r, p), z = a(r, q);
    a(r, p) = y * c + z * s;
    a(r, q) = -(y * s) + z * c;
  }
}

// Factors a = U diag(w) V^T: a is overwritten with U, and v receives V, not its transpose. The
// values in w are made non-negative but are not sorted. A shape mismatch returns before a, w or v
// is written; failed convergence leaves them partly transformed.
template <class T>
void svdcmp_t(rt::View2<T> a, rt::View1<T> w, rt::View2<T> v) {
  using Tr = SvdTraits<T>;
  const T tiny = Tr::tiny;
  init_err_mathgen();
  const int m = a.rows, n = a.cols;
  if (v.rows != n || v.cols != n || w.size() != n) {
    detail::set_err_mathgen(Tr::dim_mess);
    return;
  }
  if (n == 0) return;
  std::vector<T> ev(static_cast<std::size_t>(n) + 1, T(0));
  // Serves loops over columns and loops over rows, hence the larger of the two dimensions.
  std::vector<T> tv(static_cast<std::size_t>(std::max(m, n)) + 1, T(0));
  auto e = [&](int i) -> T& { return ev[static_cast<std::size_t>(i)]; };
  auto t = [&](int i) -> T& { return tv[static_cast<std::size_t>(i)]; };

  // Phase 1: Householder reduction to bidiagonal form.
  T g = T(0), scale = T(0), beta = T(0);
  int l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    // Stores the superdiagonal entry found in the previous turn. Both factors start at zero, so
    // e(1) = 0, which the search in phase 4 relies on.
    e(i) = scale * g;
    g = T(0);
    scale = T(0);
    if (i <= m) {
      // Dividing by the sum of magnitudes keeps the squares below from overflowing or
      // underflowing.
      for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (std::fabs(scale) > tiny) {
        for (int k = i; k <= m; ++k) a(k, i) /= scale;
        T s = T(0);
        for (int k = i; k <= m; ++k) s += a(k, i) * a(k, i);
        const T f = a(i, i);
        g = sign_rule(s, f);
        const T h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          T sum = T(0);
          for (int k = i; k <= m; ++k) sum += a(k, i) * a(k, j);
          t(j) = sum / h;
        }
        for (int j = l; j <= n; ++j)
          for (int k = i; k <= m; ++k) a(k, j) += a(k, i) * t(j);
        // The reflector stays in a at its original scale for phase 3. Since g * g = s, h equals g
        // * (f - g) and can be rebuilt from w(i) and a(i, i) without being stored.
        for (int k = i; k <= m; ++k) a(k, i) *= scale;
      }
    }
    w(i) = scale * g;
    g = T(0);
    scale = T(0);
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (std::fabs(scale) > tiny) {
        for (int k = l; k <= n; ++k) a(i, k) /= scale;
        T s = T(0);
        for (int k = l; k <= n; ++k) s += a(i, k) * a(i, k);
        const T f = a(i, l);
        g = sign_rule(s, f);
        const T h = f * g - s;
        a(i, l) = f - g;
        // The part of e not yet filled serves as workspace; later turns overwrite it.
        for (int k = l; k <= n; ++k) e(k) = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          T sum = T(0);
          for (int k = l; k <= n; ++k) sum += a(j, k) * a(i, k);
          t(j) = sum;
        }
        for (int k = l; k <= n; ++k)
          for (int j = l; j <= m; ++j) a(j, k) += t(j) * e(k);
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
  }
  // The yardstick for phase 4: an entry is negligible when adding it to beta leaves beta
  // unchanged. In single precision with beta = 1, 3e-8 passes this test.
  for (int i = 1; i <= n; ++i) beta = std::max(beta, std::fabs(w(i)) + std::fabs(e(i)));

  // Phase 2: accumulation of the right-hand transformations.
  for (int i = n; i >= 1; --i) {
    // Here g still holds e(i + 1) and l is i + 1, both set at the end of the previous turn.
    if (i < n) {
      if (std::fabs(g) > tiny) {
        // Two divisions, because the product a(i, l) * g could underflow.
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          T sum = T(0);
          for (int k = l; k <= n; ++k) sum += a(i, k) * v(k, j);
          t(j) = sum;
        }
        for (int j = l; j <= n; ++j)
          for (int k = l; k <= n; ++k) v(k, j) += v(k, i) * t(j);
      }
      for (int j = l; j <= n; ++j) {
        v(i, j) = T(0);
        v(j, i) = T(0);
      }
    }
    v(i, i) = T(1);
    g = e(i);
    l = i;
  }

  // Phase 3: accumulation of the left-hand transformations into a.
  for (int i = std::min(m, n); i >= 1; --i) {
    l = i + 1;
    g = w(i);
    // Must precede the sums below, which start at row l and so take a(i, j) as zero.
    for (int j = l; j <= n; ++j) a(i, j) = T(0);
    if (std::fabs(g) > tiny) {
      g = T(1) / g;
      for (int j = l; j <= n; ++j) {
        T sum = T(0);
        for (int k = l; k <= m; ++k) sum += a(k, i) * a(k, j);
        t(j) = (sum / a(i, i)) * g;
      }
      for (int j = l; j <= n; ++j)
        for (int k = i; k <= m; ++k) a(k, j) += a(k, i) * t(j);
      for (int k = i; k <= m; ++k) a(k, i) *= g;
    } else {
      // A zero pivot means no reflection was made, so the column becomes a unit vector.
      for (int k = i; k <= m; ++k) a(k, i) = T(0);
    }
    a(i, i) += T(1);
  }

  // Phase 4: diagonalisation of the bidiagonal form.
  for (int k = n; k >= 1; --k) {
    for (int pass = 1;; ++pass) {
      bool cancel = false;
      // Looks upwards for the start l of the block ending at k that can be treated alone.
      for (l = k; l >= 1; --l) {
        if (T(std::fabs(e(l)) + beta) == beta) break;
        // e(1) is zero: the search never goes below the first row.
        if (l == 1) break;
        if (T(std::fabs(w(l - 1)) + beta) == beta) {
          cancel = true;
          break;
        }
      }
      // w(l - 1) is negligible, so rotations of the left vectors remove e(l) and split the block
      // there.
      if (cancel) {
        const int nm = l - 1;
        T c = T(0), s = T(1);
        for (int i = l; i <= k; ++i) {
          const T f = s * e(i);
          e(i) = c * e(i);
          if (T(std::fabs(f) + beta) == beta) break;
          g = w(i);
          T h = Tr::pythag(f, g);
          w(i) = h;
          h = T(1) / h;
          c = g * h;
          s = -f * h;
          rotate_cols(a, nm, i, c, s);
        }
      }
      T z = w(k);
      if (l == k) {
        // Flipping the sign of w(k) together with column k of v leaves the product unchanged.
        if (z < T(0)) {
          w(k) = -z;
          for (int r = 1; r <= n; ++r) v(r, k) = -v(r, k);
        }
        break;
      }
      // At most 499 sweeps are made for one singular value.
      if (pass == 500) {
        detail::set_err_mathgen(Tr::conv_mess);
        return;
      }
      T x = w(l);
      T y = w(k - 1);
      g = e(k - 1);
      T h = e(k);
      // The shift comes from the trailing 2 x 2 part of the block. In the next step g takes the
      // sign of f so that the sum in the divisor cannot cancel.
      T f = ((y - z) * (y + z) + (g - h) * (g + h)) / (T(2) * h * y);
      g = Tr::pythag(f, T(1));
      f = ((x - z) * (x + z) + h * ((y / (f + (f >= T(0) ? g : -g))) - h)) / x;
      T c = T(1), s = T(1);
      for (int j = l; j <= k - 1; ++j) {
        const int i = j + 1;
        g = e(i);
        y = w(i);
        h = s * g;
        g = c * g;
        z = Tr::pythag(f, h);
        e(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = -(x * s) + g * c;
        h = y * s;
        y = y * c;
        rotate_cols(v, j, i, c, s);
        z = Tr::pythag(f, h);
        w(j) = z;
        // If z vanishes, c and s keep their previous values, since any rotation will do.
        if (std::fabs(z) > tiny) {
          z = T(1) / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = -(s * g) + c * y;
        rotate_cols(a, j, i, c, s);
      }
      // Leaves the bidiagonal form consistent for the next pass, which tests e(k) again.
      e(l) = T(0);
      e(k) = f;
      w(k) = x;
    }
  }
}

// Works on a copy because svdcmp_t overwrites its input. The tolerance is absolute and the
// comparison strict: values 5, 0.1 and 1e-7 with tol = 1e-6 give rank 2. After an error the rank
// is 0.
template <class T>
void rank_t(rt::View2<const T> a, T tol, int32_t& rank) {
  const int m = a.rows, n = a.cols;
  rt::Array2<T> u(m, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= m; ++i) u(i, j) = a(i, j);
  rt::Array1<T> w(n);
  rt::Array2<T> v(n, n);
  svdcmp_t<T>(u.view(), w.view(), v.view());
  rank = 0;
  if (err_mathgen || n == 0) return;
  for (int i = 1; i <= n; ++i)
    if (static_cast<double>(w(i)) > static_cast<double>(tol)) ++rank;
}

}  // namespace

void svdcmp_sp(rt::View2<float> a, rt::View1<float> w, rt::View2<float> v) { svdcmp_t(a, w, v); }
void svdcmp_dp(rt::View2<double> a, rt::View1<double> w, rt::View2<double> v) { svdcmp_t(a, w, v); }
void rank_sp(rt::View2<const float> a, float tol, int32_t& rank) { rank_t(a, tol, rank); }
void rank_dp(rt::View2<const double> a, double tol, int32_t& rank) { rank_t(a, tol, rank); }

}  // namespace klvr_math_general
