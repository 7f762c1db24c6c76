// Sorting (index quicksort, counting sort, text quicksort), cubic splines
// and the weighted moving-average smoothing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "library/math/math_general.h"

namespace klvr_math_general {

namespace {

// ---------------------------------------------------------------------------
// Index sort: quicksort on the median of three, straight insertion below
// 8 entries, explicit stack of 50 integers.
// ---------------------------------------------------------------------------

template <class T>
void sort_t(rt::View1<const T> arr, int32_t n, rt::View1<int32_t> indx) {
  // A range l..ir with ir - l < 7 holds at most seven entries and is finished by insertion.
  constexpr int kM = 7;
  // Each postponed range takes two integers, so 25 ranges can wait at once. The larger part is the
  // one postponed, which keeps the number waiting near log2(n).
  constexpr int kNstack = 50;
  init_err_mathgen();
  // The keys in arr stay where they are and this permutation is sorted instead. For arr = 3, 1, 2
  // the result is indx = 2, 3, 1. Equal keys may come out in either order.
  for (int j = 1; j <= n; ++j) indx(j) = j;
  std::array<int32_t, kNstack> stack{};
  int jstack = 0;
  int l = 1, ir = n;
  auto key = [&](int pos) { return arr(indx(pos)); };
  auto swp = [&](int p, int q) {
    const int32_t t = indx(p);
    indx(p) = indx(q);
    indx(q) = t;
  };
  for (;;) {
    if (ir - l < kM) {
      for (int j = l + 1; j <= ir; ++j) {
        const int32_t t = indx(j);
        const T a = arr(t);
        int i = j - 1;
        for (; i >= l; --i) {
          if (!(arr(indx(i)) > a)) break;
          indx(i + 1) = indx(i);
        }
        indx(i + 1) = t;
      }
      if (jstack == 0) return;
      // Popped in the reverse of the push order: ir lies on top of l.
      ir = stack[--jstack];
      l = stack[--jstack];
    } else {
      const int k = (l + ir) / 2;
      // The next four steps leave key(l + 1) <= key(l) <= key(ir). The pivot then sits at l and
      // the other two act as sentinels: the upward scan stops at ir at the latest and the downward
      // scan at l + 1, with no index checks.
      swp(k, l + 1);
      if (key(l + 1) > key(ir)) swp(l + 1, ir);
      if (key(l) > key(ir)) swp(l, ir);
      if (key(l + 1) > key(l)) swp(l + 1, l);
      int i = l + 1, j = ir;
      const int32_t t = indx(l);
      const T a = arr(t);
      for (;;) {
        // Both scans stop on a key equal to the pivot, so long runs of equal keys are split near
        // the middle.
        do ++i;
        while (key(i) < a);
        do --j;
        while (key(j) > a);
        if (j < i) break;
        swp(i, j);
      }
      // Entry j is not greater than the pivot, so it may move to the front. The pivot takes its
      // final place j, which both remaining parts leave out.
      indx(l) = indx(j);
      indx(j) = t;
      if (jstack + 2 > kNstack) {
        // On this exit indx is still a permutation of 1..n, but not a sorted one.
        detail::set_err_mathgen(" NSTACK too small in SORT");
        return;
      }
      if (ir - i + 1 >= j - l) {
        stack[jstack++] = i;
        stack[jstack++] = ir;
        ir = j - 1;
      } else {
        stack[jstack++] = l;
        stack[jstack++] = j - 1;
        l = i;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Cubic spline: the tridiagonal sweep shared by spline and
// second_derivative.
// ---------------------------------------------------------------------------

void spline_sweep(rt::View1<const float> x, rt::View1<const float> y, int32_t n, float y2_1, float u_1, float q,
                  float v, rt::View1<float> y2) {
  // Indexed from 1 like the views; u[0] is unused.
  std::vector<float> u(static_cast<std::size_t>(n) + 1, 0.0f);
  y2(1) = y2_1;
  u[1] = u_1;
  for (int i = 2; i <= n - 1; ++i) {
    // For strictly ascending x, w lies between 0 and 1. With the starting values 0 or -0.5, y2(i -
    // 1) stays above -1, so d stays above 1 and the division holds.
    const float w = (x(i) - x(i - 1)) / (x(i + 1) - x(i - 1));
    const float d = w * y2(i - 1) + 2.0f;
    // Until the back substitution y2 holds elimination factors, not second derivatives.
    y2(i) = (w - 1.0f) / d;
    u[i] = (6.0f * ((y(i + 1) - y(i)) / (x(i + 1) - x(i)) - (y(i) - y(i - 1)) / (x(i) - x(i - 1))) /
                (x(i + 1) - x(i - 1)) -
            w * u[i - 1]) /
           d;
  }
  // The last row closes the system and reads y2(n - 1), so n must be at least 2. With q = v = 0 it
  // gives y2(n) = 0. For x = 1, 2, 3 and y = 0, 1, 0 with both ends free, u[2] = -3 and the result
  // is 0, -3, 0.
  y2(n) = (v - q * u[n - 1]) / (q * y2(n - 1) + 1.0f);
  for (int k = n - 1; k >= 1; --k) y2(k) = y2(k) * y2(k + 1) + u[k];
}

float splint_value(rt::View1<const float> xa, rt::View1<const float> ya, rt::View1<const float> y2a, int32_t n,
                   float x) {
  if (n < 1) return 0.0f;
  if (n == 1) return ya(1);
  int lo = 1, hi = n;
  // Bisection keeps lo and hi inside 1..n, so an x outside the table is evaluated with the cubic
  // of the first or last interval. Abscissae must be strictly ascending, or h could be zero.
  while (hi - lo > 1) {
    const int k = (hi + lo) / 2;
    if (x < xa(k)) hi = k;
    else
      lo = k;
  }
  const float h = xa(hi) - xa(lo);
  const float a = (xa(hi) - x) / h;
  const float b = (x - xa(lo)) / h;
  // Linear interpolation plus a cubic term that vanishes at both nodes. With y = 0, 1 at x = 1, 2
  // and second derivatives 0, -3, x = 1.5 gives 0.5 + 1.125 / 6 = 0.6875.
  return a * ya(lo) + b * ya(hi) + ((a * a * a - a) * y2a(lo) + (b * b * b - b) * y2a(hi)) * (h * h) / 6.0f;
}

// One smoothing pass from src into dst (distinct storage).
void smooth_pass(const std::vector<float>& y, std::vector<float>& r) {
  const int n = static_cast<int>(y.size()) - 1;  // y[1..n]
  if (n >= 6) {
    // The weights are 10, 5 and 1 at distances 1, 2 and 3; the point itself has none. Each divisor
    // is the sum of the weights in use (16, 26, 31, 32), so a constant vector keeps its value.
    r[1] = (10.0f * y[2] + 5.0f * y[3] + y[4]) / 16.0f;
    r[2] = (10.0f * (y[1] + y[3]) + 5.0f * y[4] + y[5]) / 26.0f;
    r[3] = (10.0f * (y[2] + y[4]) + 5.0f * (y[1] + y[5]) + y[6]) / 31.0f;
    for (int i = 4; i <= n - 3; ++i)
      r[i] = (y[i - 3] + y[i + 3] + 5.0f * (y[i - 2] + y[i + 2]) + 10.0f * (y[i - 1] + y[i + 1])) / 32.0f;
    r[n - 2] = (10.0f * (y[n - 1] + y[n - 3]) + 5.0f * (y[n] + y[n - 4]) + y[n - 5]) / 31.0f;
    r[n - 1] = (10.0f * (y[n] + y[n - 2]) + 5.0f * y[n - 3] + y[n - 4]) / 26.0f;
    r[n] = (10.0f * y[n - 1] + 5.0f * y[n - 2] + y[n - 3]) / 16.0f;
    return;
  }
  // Short vectors: the same weights over the neighbours that exist; a
  // point without neighbours keeps its value.
  const float wt[4] = {0.0f, 10.0f, 5.0f, 1.0f};
  // For n = 2 each point has one neighbour, so 1, 3 becomes 3, 1.
  for (int i = 1; i <= n; ++i) {
    float s = 0.0f, ws = 0.0f;
    for (int d = 1; d <= 3; ++d) {
      if (i - d >= 1) {
        s += wt[d] * y[i - d];
        ws += wt[d];
      }
      if (i + d <= n) {
        s += wt[d] * y[i + d];
        ws += wt[d];
      }
    }
    r[i] = ws > 0.0f ? s / ws : y[i];
  }
}

// Hoare partition of a(lo..hi) around a(lo); returns the split position.
int32_t partition_range(rt::View1<std::string> a, int lo, int hi) {
  // A copy, since the first swap may move this text away from a(lo).
  const std::string x = a(lo);
  int i = lo - 1, j = hi + 1;
  for (;;) {
    do --j;
    while (a(j) > x);
    do ++i;
    while (a(i) < x);
    if (i < j) {
      a(i).swap(a(j));
      continue;
    }
    // Texts before the returned index are <= x and those from it on are >= x. Where the scans meet
    // on one text, it goes to the left part. For b, a, c the array becomes a, b, c and 2 is
    // returned.
    return i == j ? i + 1 : i;
  }
}

}  // namespace

void sort_i(rt::View1<const int32_t> arr, int32_t n, rt::View1<int32_t> indx) { sort_t(arr, n, indx); }
void sort_r(rt::View1<const float> arr, int32_t n, rt::View1<int32_t> indx) { sort_t(arr, n, indx); }

// Writes to q the n indices listed in p, ordered by their key in id. Equal keys keep their order
// from p, so passes over several keys can be chained, least significant first.
void in_sort(rt::View1<const int32_t> id, int32_t n, rt::View1<const int32_t> p, rt::View1<int32_t> q) {
  if (n <= 0 || id.size() == 0) return;
  int32_t kmin = id(1), kmax = id(1);
  for (int i = 2; i <= id.size(); ++i) {
    kmin = std::min(kmin, id(i));
    kmax = std::max(kmax, id(i));
  }
  // Taken in 64 bits because the difference of two 32-bit keys can overflow.
  const int64_t span = static_cast<int64_t>(kmax) - kmin + 1;
  // A count table when the keys span a modest range; otherwise a stable
  // comparison sort, which gives the same order without the table.
  if (span <= std::max<int64_t>(4 * static_cast<int64_t>(n), 1 << 20)) {
    std::vector<int32_t> c(static_cast<std::size_t>(span), 0);
    for (int i = 1; i <= n; ++i) ++c[static_cast<std::size_t>(id(p(i)) - kmin)];
    // Turns each count into the number of entries with smaller keys. Keys 5, 3, 5 give counts 1,
    // 0, 2, then offsets 0, 1, 1; with p = 1, 2, 3 the loop below yields q = 2, 1, 3.
    int32_t s = 0;
    for (auto& ck : c) {
      const int32_t t = ck;
      ck = s;
      s += t;
    }
    // p is read while q is being written, so the two must not share storage.
    for (int i = 1; i <= n; ++i) {
      int32_t& ck = c[static_cast<std::size_t>(id(p(i)) - kmin)];
      ++ck;
      q(ck) = p(i);
    }
  } else {
    std::vector<int32_t> order(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) order[static_cast<std::size_t>(i - 1)] = p(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t u, int32_t v) { return id(u) < id(v); });
    for (int i = 1; i <= n; ++i) q(i) = order[static_cast<std::size_t>(i - 1)];
  }
}

void partition(rt::View1<std::string> a, int32_t& split) {
  if (a.size() < 1) {
    split = 1;
    return;
  }
  split = partition_range(a, 1, a.size());
}

void sort_strings(rt::View1<std::string> a) {
  // Texts that compare equal are identical, so every correct sort leaves
  // the same array; a comparison sort avoids the quadratic time and deep
  // recursion that partitioning around the first text has on ordered data.
  std::vector<std::string> t(static_cast<std::size_t>(a.size()));
  // Swapping moves the texts out and back without copying their characters.
  for (int i = 1; i <= a.size(); ++i) t[static_cast<std::size_t>(i - 1)].swap(a(i));
  std::sort(t.begin(), t.end());
  for (int i = 1; i <= a.size(); ++i) a(i).swap(t[static_cast<std::size_t>(i - 1)]);
}

void spline(rt::View1<const float> x, rt::View1<const float> y, int32_t n, float yp1, float ypn, rt::View1<float> y2) {
  if (n < 2) {
    for (int i = 1; i <= n; ++i) y2(i) = 0.0f;
    return;
  }
  float y2_1, u_1, q, v;
  // An end slope above 1e30 is a flag for a free end, where the second derivative is zero;
  // otherwise the given slope enters the first or last row.
  if (yp1 > 1.0e30f) {
    y2_1 = 0.0f;
    u_1 = 0.0f;
  } else {
    y2_1 = -0.5f;
    u_1 = (3.0f / (x(2) - x(1))) * ((y(2) - y(1)) / (x(2) - x(1)) - yp1);
  }
  if (ypn > 1.0e30f) {
    q = 0.0f;
    v = 0.0f;
  } else {
    q = 0.5f;
    v = (3.0f / (x(n) - x(n - 1))) * (ypn - (y(n) - y(n - 1)) / (x(n) - x(n - 1)));
  }
  spline_sweep(x, y, n, y2_1, u_1, q, v, y2);
}

void second_derivative(rt::View1<const float> x, rt::View1<const float> y, int32_t n, rt::View1<float> y2) {
  if (n < 2) {
    for (int i = 1; i <= n; ++i) y2(i) = 0.0f;
    return;
  }
  // These constants equal a call of spline with the slopes of the first and last chords as end
  // slopes, for which u_1 and v become zero.
  spline_sweep(x, y, n, -0.5f, 0.0f, 0.5f, 0.0f, y2);
}

void splint(rt::View1<const float> xa, rt::View1<const float> ya, rt::View1<const float> y2a, int32_t n, float x,
            float& y) {
  y = splint_value(xa, ya, y2a, n, x);
}

void first_derivative(rt::View1<const float> x, rt::View1<const float> y, int32_t n, rt::View1<const float> y2,
                      rt::View1<float> d1y) {
  if (n < 2) {
    for (int i = 1; i <= n; ++i) d1y(i) = 0.0f;
    return;
  }
  float h = 0.0f;
  for (int i = 1; i <= n; ++i) {
    // The last point has no following interval and reuses the width of the one before it. The half
    // steps outside the table rely on the extrapolation in splint_value.
    if (i < n) h = x(i + 1) - x(i);
    const float hh = h / 2.0f;
    const float yp = splint_value(x, y, y2, n, x(i) + hh);
    const float ym = splint_value(x, y, y2, n, x(i) - hh);
    d1y(i) = (yp - ym) / h;
  }
}

void smoothingvec(rt::View1<float> y, int32_t n, int32_t niter, std::optional<rt::View1<float>> ys) {
  if (niter < 1 || n < 1) return;
  std::vector<float> cur(static_cast<std::size_t>(n) + 1, 0.0f), next(static_cast<std::size_t>(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) cur[static_cast<std::size_t>(i)] = y(i);
  for (int it = 0; it < niter; ++it) {
    smooth_pass(cur, next);
    // After the swap the newest values are in cur, whatever the number of passes.
    cur.swap(next);
  }
  rt::View1<float> out = ys.has_value() ? *ys : y;
  for (int i = 1; i <= n; ++i) out(i) = cur[static_cast<std::size_t>(i)];
}

}  // namespace klvr_math_general
