/*
 * Numerical helpers on tables indexed from 1. The spline takes two steps: derivee_seconde builds
 * the table y2 for a set of knots, and splint evaluates the curve at a point from x, y and that
 * table. derivee_premiere needs the same y2 and differences two splint values, while
 * interpolation_cubic_spline does both steps in one call. The smoothing filter and the sort stand
 * apart and work in place.
 */
#include "curvane/model/shell/curvane_math.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace curvane {

bool derivee_seconde(rt::View1<const float> x, rt::View1<const float> y, int n, rt::View1<float> y2) {
  if (n < 2) return false;
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(x(i)) || !std::isfinite(y(i)) || (i > 1 && !(x(i) > x(i - 1)))) {
      for (int k = 1; k <= n; ++k) y2(k) = 0.0f;
      return false;
    }
  std::vector<float> u(static_cast<std::size_t>(n) + 1, 0.0f);
  // The end slopes are the end secants, so the first and last right-hand
  // sides are 0.
  y2(1) = -0.5f;
  u[1] = 0.0f;
  // Forward elimination of the tridiagonal system, with y2 holding the elimination factors until
  // the back substitution overwrites them. For x = 0, 1, 2 and y = 0, 1, 0 it gives y2(2) = -0.286
  // and u[2] = -3.43; the lines after it turn these into the second derivatives 2, -4, 2.
  for (int i = 2; i <= n - 1; ++i) {
    const float sig = (x(i) - x(i - 1)) / (x(i + 1) - x(i - 1));
    const float p = sig * y2(i - 1) + 2.0f;
    y2(i) = (sig - 1.0f) / p;
    u[static_cast<std::size_t>(i)] =
        (6.0f * ((y(i + 1) - y(i)) / (x(i + 1) - x(i)) - (y(i) - y(i - 1)) / (x(i) - x(i - 1))) /
             (x(i + 1) - x(i - 1)) -
         sig * u[static_cast<std::size_t>(i - 1)]) /
        p;
  }
  const float qn = 0.5f, un = 0.0f;
  y2(n) = (un - qn * u[static_cast<std::size_t>(n - 1)]) / (qn * y2(n - 1) + 1.0f);
  for (int k = n - 1; k >= 1; --k) y2(k) = y2(k) * y2(k + 1) + u[static_cast<std::size_t>(k)];
  return true;
}

std::optional<float> splint(rt::View1<const float> x, rt::View1<const float> y, int n, rt::View1<const float> y2,
                            float u) {
  if (n < 2) return std::nullopt;
  int klo = 1, khi = n;
  // A u equal to an inner knot takes the interval on its right; a u outside the table ends in the
  // first or last interval.
  while (khi - klo > 1) {
    const int k = (khi + klo) / 2;
    if (u < x(k))
      khi = k;
    else
      klo = k;
  }
  const float h = x(khi) - x(klo);
  if (!(std::fabs(h) > 1.0e-6f)) return std::nullopt;
  const float a = (x(khi) - u) / h, b = (u - x(klo)) / h;
  return a * y(klo) + b * y(khi) + ((a * a * a - a) * y2(klo) + (b * b * b - b) * y2(khi)) * (h * h) / 6.0f;
}

std::optional<float> interpolation_cubic_spline(rt::View1<const float> x, rt::View1<const float> y, int n, float u) {
  if (n < 2) return std::nullopt;
  // The table is rebuilt on each call, so for many points on the same knots call derivee_seconde
  // once and then splint.
  rt::Array1<float> y2(n);
  derivee_seconde(x, y, n, y2);
  return splint(x, y, n, y2, u);
}

bool derivee_premiere(rt::View1<const float> x, rt::View1<const float> y, int n, rt::View1<const float> y2,
                      rt::View1<float> dy) {
  if (n < 2) return false;
  for (int i = 1; i <= n; ++i) {
    const float w = i < n ? x(i + 1) - x(i) : x(n) - x(n - 1);
    const auto hi = splint(x, y, n, y2, x(i) + w / 2.0f);
    const auto lo = splint(x, y, n, y2, x(i) - w / 2.0f);
    if (hi && lo) dy(i) = (*hi - *lo) / w;
  }
  return true;
}

bool smoothing_proc(rt::View1<float> y, int n, int passes) {
  if (n < 6) return false;
  std::vector<float> s(static_cast<std::size_t>(n) + 1);
  for (int pass = 0; pass < passes; ++pass) {
    auto v = [&](int i) { return y(i); };
    for (int i = 4; i <= n - 3; ++i)
      s[static_cast<std::size_t>(i)] =
          (v(i - 3) + 5.0f * v(i - 2) + 10.0f * v(i - 1) + 10.0f * v(i + 1) + 5.0f * v(i + 2) + v(i + 3)) / 32.0f;
    // The point itself has weight 0, and near an end the divisor is the sum of the weights still
    // in range (32 - 1 = 31, then 26 and 16), so a constant table stays constant. s[3] reads y(6),
    // hence the minimum of six points.
    s[3] = (5.0f * v(1) + 10.0f * v(2) + 10.0f * v(4) + 5.0f * v(5) + v(6)) / 31.0f;
    s[static_cast<std::size_t>(n - 2)] =
        (5.0f * v(n) + 10.0f * v(n - 1) + 10.0f * v(n - 3) + 5.0f * v(n - 4) + v(n - 5)) / 31.0f;
    s[2] = (10.0f * v(1) + 10.0f * v(3) + 5.0f * v(4) + v(5)) / 26.0f;
    s[static_cast<std::size_t>(n - 1)] = (10.0f * v(n) + 10.0f * v(n - 2) + 5.0f * v(n - 3) + v(n - 4)) / 26.0f;
    s[1] = (10.0f * v(2) + 5.0f * v(3) + v(4)) / 16.0f;
    s[static_cast<std::size_t>(n)] = (10.0f * v(n - 1) + 5.0f * v(n - 2) + v(n - 3)) / 16.0f;
    // Copied back only after the whole pass, as each s value needs its neighbours unsmoothed.
    for (int i = 1; i <= n; ++i) y(i) = s[static_cast<std::size_t>(i)];
  }
  return true;
}

void classement_par_ordre_croissant(rt::View1<float> a, rt::View1<float> b, int n,
                                    std::optional<rt::View1<std::string>> text, std::optional<rt::View1<int>> c,
                                    std::optional<rt::View1<int>> d) {
  if (n < 2) return;
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  // The order is fixed before anything moves: a = 3, 1, 2 gives 2, 3, 1, and each array is then
  // rebuilt from that list.
  std::stable_sort(order.begin(), order.end(), [&](int i, int j) { return a(i) < a(j); });
  auto permute = [&](auto view) {
    using T = std::decay_t<decltype(view(1))>;
    std::vector<T> copy;
    copy.reserve(order.size());
    for (int i : order) copy.push_back(view(i));
    for (int k = 1; k <= n; ++k) view(k) = std::move(copy[static_cast<std::size_t>(k - 1)]);
  };
  permute(a);
  permute(b);
  if (text) permute(*text);
  if (c) permute(*c);
  if (d) permute(*d);
}

}  // namespace curvane
