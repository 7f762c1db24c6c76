// Vector and matrix helpers: equality, collinearity, limits, extremes,
// bisection, norms, outer products, traces, points on a segment, swaps.
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "library/math/math_general.h"

namespace klvr_math_general {

namespace {

using detail::modulus;

// ---------------------------------------------------------------------------
// Equality
// ---------------------------------------------------------------------------

template <class T>
bool same(T a, T b) {
  // Integers must match exactly and reals within epsg. The negated comparison also accepts a NaN
  // difference, such as that of two equal infinities.
  if constexpr (std::is_integral_v<T>) return a == b;
  else
    return !(std::fabs(a - b) > epsg);
}

// The first n elements of a vector, the leading n x n block of a matrix.
template <class T>
rt::View1<T> leading(const rt::View1<T>& a, int32_t n) {
  // The new view shares the storage and stride of a; nothing is copied.
  return rt::View1<T>(a.p, n, a.stride);
}
template <class T>
rt::View2<T> leading(const rt::View2<T>& a, int32_t n) {
  return rt::View2<T>(a.p, n, n, a.rs, a.cs);
}

// The index pack is (i) for vectors and (i, j) for matrices, so one body serves both. The
// traversal runs to its end, and once eq is false the remaining elements are no longer compared.
// With n <= 0 there is nothing to differ and the result is true.
template <class V>
bool equal_t(V a, V b, int32_t n) {
  if (n <= 0) return true;
  bool eq = true;
  detail::each_index(leading(a, n), [&](auto... ij) {
    if (eq && !same(a(ij...), b(ij...))) eq = false;
  });
  return eq;
}

// ---------------------------------------------------------------------------
// Collinearity
// ---------------------------------------------------------------------------

template <class T>
bool significant(T v) {
  // Exact for integers; reals and complex numbers need a modulus above epsg.
  if constexpr (std::is_integral_v<T>) return v != 0;
  else
    return modulus(v) > epsg;
}

// Takes the ratio at the first significant element of each vector and checks that it holds for all
// n. For a = (0, 2, 4) and b = (0, 1, 2) both start at 2, r = 2, and the differences are zero, so
// the result is true.
template <class T>
bool co_linear_t(rt::View1<const T> a, rt::View1<const T> b, int32_t n) {
  if (n <= 0) return true;
  int ia = 0, ib = 0;
  for (int i = 1; i <= n; ++i)
    if (significant(a(i))) {
      ia = i;
      break;
    }
  for (int i = 1; i <= n; ++i)
    if (significant(b(i))) {
      ib = i;
      break;
    }
  // Multiples of each other must start at the same position. This also rejects a negligible vector
  // paired with a significant one, and it ensures that b(ib) below is not zero.
  if (ia != ib) return false;
  if (ia == 0) return true;  // both negligible throughout
  if constexpr (std::is_integral_v<T>) {
    // The ratio is taken in float because integer division would truncate: 3 and 2 must give 1.5,
    // not 1.
    const float r = static_cast<float>(a(ia)) / static_cast<float>(b(ib));
    for (int i = 1; i <= n; ++i)
      if (std::fabs(static_cast<float>(a(i)) - r * static_cast<float>(b(i))) > epsg) return false;
  } else {
    const T r = a(ia) / b(ib);
    for (int i = 1; i <= n; ++i)
      if (modulus(a(i) - r * b(i)) > epsg) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Limits, extremes, bisection
// ---------------------------------------------------------------------------

template <class T>
bool in_limits_t(int32_t n, rt::View2<const T> limits, rt::View1<const T> x) {
  // Both bounds are inclusive, row 1 the lower and row 2 the upper. Written as a negation so that
  // a NaN in x or in a bound fails. With n < 1 the result is true.
  for (int i = 1; i <= n; ++i)
    if (!(limits(1, i) <= x(i) && x(i) <= limits(2, i))) return false;
  return true;
}

// Starts from the worst possible value and replaces it on a strict improvement, so the first of
// equal extremes wins: the maximum of 4, 9, 9 is at 2. A NaN never wins a comparison. An empty
// vector gives 1, which is then not a valid index.
template <class T, bool Max>
int32_t extreme_loc_t(rt::View1<const T> a) {
  T best;
  if constexpr (std::is_integral_v<T>) best = Max ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  else
    best = Max ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  int32_t k = 1;
  for (int i = 1; i <= a.size(); ++i) {
    const bool better = Max ? (a(i) > best) : (a(i) < best);
    if (better) {
      best = a(i);
      k = i;
    }
  }
  return k;
}

// For ascending xx and x strictly between the end values, returns j with xx(j) < x <= xx(j + 1). A
// match inside the table therefore yields the index before it: in 1, 3, 5 both x = 2 and x = 3
// give 1, while x = 4 gives 2. Values at or beyond the ends give 1 or n, and an empty table gives
// 0.
template <class T>
int32_t locate_t(rt::View1<const T> xx, int32_t n, T x) {
  if (n < 1) return 0;
  if (x <= xx(1)) return 1;
  if (x >= xx(n)) return n;
  // Both limits start outside the table but are never read, since mid stays within 1..n.
  int32_t lo = 0, hi = n + 1;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (xx(mid) < x) lo = mid;
    else
      hi = mid;
  }
  return lo;
}

// ---------------------------------------------------------------------------
// Metric norms and products
// ---------------------------------------------------------------------------

constexpr float kMismatch = 1.1754944e-38f;

// G must be n x n to be applied to a vector of n elements.
inline bool metric_fits(int n, rt::View2<const float> g) { return g.rows == n && g.cols == n; }

// Computes x . (G y). With G = diag(4, 9) and x = y = (1, 1), w = (4, 9) and the result is 13.
// Sizes that do not fit return kMismatch, a tiny positive number that a caller cannot tell apart
// by its sign.
template <class T>
float scalar_t(rt::View1<const T> x, rt::View1<const T> y, rt::View2<const float> g) {
  const int n = x.size();
  if (!metric_fits(n, g) || y.size() != n) return kMismatch;
  float s = 0.0f;
  // w = G y, accumulated column by column; s = x . w.
  float wbuf[64];
  // Declared outside the branch so that the storage w points to lasts until the final loop. Up to
  // 64 elements need no heap allocation.
  rt::Array1<float> wheap;
  float* w = wbuf;
  if (n > 64) {
    wheap.resize(n);
    w = wheap.data();
  }
  for (int i = 0; i < n; ++i) w[i] = 0.0f;
  for (int j = 1; j <= n; ++j) {
    const float yj = static_cast<float>(y(j));
    for (int i = 1; i <= n; ++i) w[i - 1] += g(i, j) * yj;
  }
  for (int i = 1; i <= n; ++i) s += static_cast<float>(x(i)) * w[i - 1];
  return s;
}

template <class T>
float norm_t(rt::View1<const T> x, rt::View2<const float> g) {
  // Checked here as well as in scalar_t; otherwise the square root of kMismatch would be returned.
  // G has to make x . G x non-negative for the root to be real.
  if (!metric_fits(x.size(), g)) return kMismatch;
  return std::sqrt(scalar_t(x, x, g));
}

template <class T>
rt::Array2<T> outerprod_t(rt::View1<const T> a, rt::View1<const T> b) {
  rt::Array2<T> r(a.size(), b.size());
  for (int j = 1; j <= b.size(); ++j)
    for (int i = 1; i <= a.size(); ++i) r(i, j) = a(i) * b(j);
  return r;
}

template <class T>
T trace_t(rt::View2<const T> a) {
  T s = T(0);
  // A matrix that is not square is summed along its shorter dimension.
  const int k = std::min(a.rows, a.cols);
  for (int i = 1; i <= k; ++i) s += a(i, i);
  return s;
}

// ---------------------------------------------------------------------------
// Swaps
// ---------------------------------------------------------------------------

template <class T>
void swap_t(T& a, T& b) {
  const T t = a;
  a = b;
  b = t;
}

// Whole vectors or matrices of one shape (nothing happens otherwise),
// through a copy, so that overlapping views exchange their old contents.
template <class V>
void swap_array_t(V a, V b) {
  if (!detail::same_shape(a, b)) return;
  // The element type is taken from the view's pointer, stripped of reference and const, so one
  // body serves vectors and matrices.
  std::vector<std::remove_cv_t<std::remove_reference_t<decltype(*a.p)>>> t;
  t.reserve(static_cast<std::size_t>(detail::element_count(a)));
  detail::each_index(a, [&](auto... ij) { t.push_back(a(ij...)); });
  detail::each_index(a, [&](auto... ij) { a(ij...) = b(ij...); });
  // The traversal order is the same as when t was filled, so k meets each saved element at its own
  // position.
  std::size_t k = 0;
  detail::each_index(a, [&](auto... ij) { b(ij...) = t[k++]; });
}

// Only the elements where the mask is true; shapes must agree.
template <class V, class M>
void masked_swap_array_t(V a, V b, M mask) {
  if (!detail::same_shape(a, b) || !detail::same_shape(a, mask)) return;
  // Exchanges element by element without the copy made in swap_array_t, so a and b must not
  // overlap.
  detail::each_index(a, [&](auto... ij) {
    if (mask(ij...)) swap_t(a(ij...), b(ij...));
  });
}

}  // namespace

bool equal_vector_i(rt::View1<const int32_t> a, rt::View1<const int32_t> b, int32_t n) { return equal_t(a, b, n); }
bool equal_vector_r(rt::View1<const float> a, rt::View1<const float> b, int32_t n) { return equal_t(a, b, n); }
bool equal_matrix_i(rt::View2<const int32_t> a, rt::View2<const int32_t> b, int32_t n) { return equal_t(a, b, n); }
bool equal_matrix_r(rt::View2<const float> a, rt::View2<const float> b, int32_t n) { return equal_t(a, b, n); }

bool co_linear_i(rt::View1<const int32_t> a, rt::View1<const int32_t> b, int32_t n) { return co_linear_t(a, b, n); }
bool co_linear_r(rt::View1<const float> a, rt::View1<const float> b, int32_t n) { return co_linear_t(a, b, n); }
bool co_linear_c(rt::View1<const cmplx> a, rt::View1<const cmplx> b, int32_t n) { return co_linear_t(a, b, n); }

bool in_limits_int(int32_t n, rt::View2<const int32_t> limits, rt::View1<const int32_t> x) {
  return in_limits_t(n, limits, x);
}
bool in_limits_sp(int32_t n, rt::View2<const float> limits, rt::View1<const float> x) {
  return in_limits_t(n, limits, x);
}
bool in_limits_dp(int32_t n, rt::View2<const double> limits, rt::View1<const double> x) {
  return in_limits_t(n, limits, x);
}

int32_t imaxloc_i(rt::View1<const int32_t> a) { return extreme_loc_t<int32_t, true>(a); }
int32_t imaxloc_r(rt::View1<const float> a) { return extreme_loc_t<float, true>(a); }
int32_t iminloc_i(rt::View1<const int32_t> a) { return extreme_loc_t<int32_t, false>(a); }
int32_t iminloc_r(rt::View1<const float> a) { return extreme_loc_t<float, false>(a); }

int32_t locate_i(rt::View1<const int32_t> xx, int32_t n, int32_t x) { return locate_t(xx, n, x); }
// The forms ending in b search the whole vector instead of its first n elements.
int32_t locate_ib(rt::View1<const int32_t> xx, int32_t x) { return locate_t(xx, xx.size(), x); }
int32_t locate_r(rt::View1<const float> xx, int32_t n, float x) { return locate_t(xx, n, x); }
int32_t locate_rb(rt::View1<const float> xx, float x) { return locate_t(xx, xx.size(), x); }

// Sorts magnitudes into three sums so that no square overflows or underflows: sm holds plain
// squares, while sl and ss hold squares relative to the largest magnitude met in their class, ml
// and ms.
float euclidean_norm(int32_t n, rt::View1<const float> x) {
  if (n <= 0) return 0.0f;
  const float rdwarf = 3.834e-20f;
  const float rgiant = 1.304e19f;
  // Dividing by n keeps the sum of up to n mid-range squares within range.
  const float g = rgiant / static_cast<float>(n);
  float sl = 0.0f, sm = 0.0f, ss = 0.0f, ml = 0.0f, ms = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float e = std::fabs(x(i));
    if (e > rdwarf && e < g) {
      sm += e * e;
    } else if (e > rdwarf) {
      // A new maximum rescales the sum gathered so far. For 3e19 and 4e19, ml = 3e19 and sl = 1
      // come first; then q = 0.75, sl = 1.5625 and ml = 4e19, giving 4e19 * 1.25 = 5e19, although
      // the squares alone would overflow a float.
      if (e > ml) {
        const float q = ml / e;
        sl = 1.0f + sl * (q * q);
        ml = e;
      } else {
        const float q = e / ml;
        sl += q * q;
      }
    } else {
      if (e > ms) {
        const float q = ms / e;
        ss = 1.0f + ss * (q * q);
        ms = e;
      } else if (e != 0.0f) {
        // Zeros are skipped, as ms may still be zero and the division would be 0 / 0.
        const float q = e / ms;
        ss += q * q;
      }
    }
  }
  // Once a large element exists the small ones are too tiny to matter. sm is divided by ml twice
  // because ml * ml could overflow.
  if (sl != 0.0f) return ml * std::sqrt(sl + (sm / ml) / ml);
  if (sm != 0.0f) {
    // The larger of the two terms is factored out, which keeps the ratios at or below one.
    if (sm >= ms) return std::sqrt(sm * (1.0f + (ms / sm) * (ms * ss)));
    return std::sqrt(ms * ((sm / ms) + (ms * ss)));
  }
  return ms * std::sqrt(ss);
}

float norm_i(rt::View1<const int32_t> x, rt::View2<const float> g) { return norm_t(x, g); }
float norm_r(rt::View1<const float> x, rt::View2<const float> g) { return norm_t(x, g); }
float scalar_i(rt::View1<const int32_t> x, rt::View1<const int32_t> y, rt::View2<const float> g) {
  return scalar_t(x, y, g);
}
float scalar_r(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> g) {
  return scalar_t(x, y, g);
}

rt::Array2<float> outerprod_sp(rt::View1<const float> a, rt::View1<const float> b) { return outerprod_t(a, b); }
rt::Array2<double> outerprod_dp(rt::View1<const double> a, rt::View1<const double> b) { return outerprod_t(a, b); }

int32_t trace_i(rt::View2<const int32_t> a) { return trace_t(a); }
float trace_r(rt::View2<const float> a) { return trace_t(a); }
cmplx trace_c(rt::View2<const cmplx> a) { return trace_t(a); }

// Fills columns 1..n of xp with equally spaced points from x1 to xn, coordinates in rows 1 and 2.
void points_in_line2d(rt::View1<const float> x1, rt::View1<const float> xn, int32_t n, rt::View2<float> xp) {
  // Cleared first, so each early return below leaves xp entirely zero.
  for (int j = 1; j <= xp.cols; ++j)
    for (int i = 1; i <= xp.rows; ++i) xp(i, j) = 0.0f;
  if (n < 2) return;
  if (xp.rows < 2 || xp.cols < n) return;  // no room for the points
  const float p1 = x1(1), q1 = x1(2), pn = xn(1), qn = xn(2);
  const float dx = pn - p1, dy = qn - q1;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Ends closer than 1e-4 count as one point, and no line is drawn through them.
  if (len <= 1.0e-4f) return;
  xp(1, 1) = p1;
  xp(2, 1) = q1;
  if (n > 2) {
    const float nm1 = static_cast<float>(n - 1);
    if (std::fabs(dy) <= 1.0e-4f) {
      // n points bound n - 1 intervals: from (0, 0) to (4, 0) with n = 5 the step is 1. Each point
      // builds on the previous column, so column 1 must be set before this.
      const float step = std::fabs(dx) / nm1;
      for (int k = 2; k <= n - 1; ++k) {
        xp(1, k) = pn <= p1 ? xp(1, k - 1) - step : xp(1, k - 1) + step;
        xp(2, k) = q1;
      }
    } else if (std::fabs(dx) <= 1.0e-4f) {
      const float step = std::fabs(dy) / nm1;
      for (int k = 2; k <= n - 1; ++k) {
        xp(1, k) = p1;
        xp(2, k) = qn <= q1 ? xp(2, k - 1) - step : xp(2, k - 1) + step;
      }
    } else {
      // The point at distance d from the start is where the line y = m x + b meets the circle of
      // radius d about (p1, q1); a, bb and c are the coefficients of that quadratic in x.
      // Near-vertical lines were handled above, so dx is not close to zero here.
      const float m = dy / dx;
      const float b = q1 - m * p1;
      const float a = m * m + 1.0f;
      const float bb = 2.0f * ((b - q1) * m - p1);
      for (int k = 2; k <= n - 1; ++k) {
        const float d = len * static_cast<float>(k - 1) / nm1;
        const float c = p1 * p1 + (q1 - b) * (q1 - b) - d * d;
        const float s = std::sqrt(bb * bb - 4.0f * a * c);
        const float r1 = (s - bb) / (2.0f * a);
        const float r2 = -(s + bb) / (2.0f * a);
        // The circle meets the line on both sides of the start. The larger root r1 is right when x
        // increases towards xn; when x decreases its test fails and r2 is used. From (0, 0) to (3,
        // 4) with n = 3, d = 2.5 gives r1 = 1.5 and the point (1.5, 2).
        const float xa = (p1 <= r1 && r1 <= pn) ? r1 : r2;
        xp(1, k) = xa;
        xp(2, k) = m * xa + b;
      }
    }
  }
  // The end point is stored as given, free of the rounding gathered in the steps.
  xp(1, n) = pn;
  xp(2, n) = qn;
}

void swap_i(int32_t& a, int32_t& b) { swap_t(a, b); }
void swap_r(float& a, float& b) { swap_t(a, b); }
void swap_c(cmplx& a, cmplx& b) { swap_t(a, b); }
// The views are passed by value, but they point at the caller's storage, so the exchange is seen
// there.
void swap_iv(rt::View1<int32_t> a, rt::View1<int32_t> b) { swap_array_t(a, b); }
void swap_rv(rt::View1<float> a, rt::View1<float> b) { swap_array_t(a, b); }
void swap_cv(rt::View1<cmplx> a, rt::View1<cmplx> b) { swap_array_t(a, b); }
void swap_im(rt::View2<int32_t> a, rt::View2<int32_t> b) { swap_array_t(a, b); }
void swap_rm(rt::View2<float> a, rt::View2<float> b) { swap_array_t(a, b); }
void swap_cm(rt::View2<cmplx> a, rt::View2<cmplx> b) { swap_array_t(a, b); }

void masked_swap_r(float& a, float& b, bool mask) {
  if (mask) swap_t(a, b);
}
void masked_swap_rv(rt::View1<float> a, rt::View1<float> b, rt::View1<const bool> mask) {
  masked_swap_array_t(a, b, mask);
}
void masked_swap_rm(rt::View2<float> a, rt::View2<float> b, rt::View2<const bool> mask) {
  masked_swap_array_t(a, b, mask);
}

}  // namespace klvr_math_general
