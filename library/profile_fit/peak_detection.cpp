/*
 * Locates background points and peaks on a profile through the slopes of its spline grid. A search
 * calls recherche_du_bruit_de_fond first, which leaves its points in auto_bx and auto_by and their
 * number in count. new_recherche_de_pics takes that number as nbg and measures the slope's noise
 * at those points, which sets how deep a shoulder must be. It writes into auto_px and auto_py,
 * which must have been given their size before, and orders them with sort_points. These arrays are
 * shared globals, so a new search overwrites the last.
 */
#include "library/profile_fit/peak_detection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace klvr_profile_fit {

namespace {

constexpr float huge_negative = -1.0e30f;

}  // namespace

void sort_points(std::span<float> x, std::span<float> y, int n, std::span<float> z) {
  for (int j = 0; j + 1 < n; ++j)
    for (int k = j + 1; k < n; ++k) {
      if (!(x[j] > x[k])) continue;
      std::swap(x[j], x[k]);
      std::swap(y[j], y[k]);
      if (!z.empty()) std::swap(z[j], z[k]);
    }
}


void recherche_du_bruit_de_fond(rt::View1<const float> x, rt::View1<const float> y, int m,
                                rt::View1<const float> d1, int n, int& count) {
  const int nb = count;
  float dmax = huge_negative;
  for (int k = 1; k <= n - 2; ++k) dmax = std::max(dmax, std::fabs(d1(k) - d1(k + 2)));
  const float t = dmax * bkg_threshold;
  auto_bx = rt::Array1<float>(nb);
  auto_by = rt::Array1<float>(nb);
  // Starting at 2 and stopping at m - 1 keeps both neighbours of c inside the profile. Point c is
  // grid point 2c - 1, so c = 2 reads slopes 2, 3 and 4.
  int nbg = 0, j = 2, c = 2;
  for (int i = 1; i <= nb; ++i) {
    // Right edge of interval i: for x from 10 to 20 and nb = 5 the edges are 12, 14, 16, 18 and
    // 20.
    const float xt = x(1) + static_cast<float>(i) * (x(m) - x(1)) / static_cast<float>(nb);
    if (j <= m - 1 && x(j) < xt) {
      int s = j;
      c = s;
      for (; s <= m - 1 && x(s) < xt; ++s)
        if (y(s) < y(c)) c = s;
      if (s <= m - 1) j = s;
    }
    const float a = d1(2 * c - 2), b = d1(2 * c - 1), e = d1(2 * c);
    const float spread = std::max({a, b, e}) - std::min({a, b, e});
    if (t > spread) {
      ++nbg;
      auto_bx(nbg) = x(c);
      // The mean with both neighbours damps the scatter of a single point.
      auto_by(nbg) = (y(c) + y(c - 1) + y(c + 1)) / 3.0f;
    }
  }
  count = nbg;
}

bool new_recherche_de_pics(rt::View1<const float> gx, rt::View1<const float> gy, rt::View1<const float> d,
                           rt::View1<const float> e, int n, int& count, int nbg) {
  count = 0;
  if (n < 8) return false;
  const int room = auto_px.size();
  bool full = false;
  // Once the room is used up, further candidates are dropped while the scans run on. Maxima are
  // added before shoulders, so they get the room first.
  const auto add = [&](float x, float y) {
    if (count >= room) {
      full = true;
      return;
    }
    ++count;
    auto_px(count) = x;
    auto_py(count) = y;
  };
  // Fall of the slope across a maximum: from k it climbs to the highest slope on the left and
  // descends to the lowest on the right. Slopes 1, 4, 2, -3, -1 with the crossing after the 2 give
  // 4 - (-3) = 7.
  const auto swing = [&](int k) {
    int j = k;
    while (j > 2 && d(j - 1) > d(j)) --j;
    int l = k + 1;
    while (l + 1 < n && d(l + 1) < d(l)) ++l;
    return d(j) - d(l);
  };
  // The strict signs also keep d(k + 1) - d(k), the divisor of the interpolation below, away from
  // zero.
  const auto crossing = [&](int k) { return d(k) > 0.0f && d(k + 1) < 0.0f; };
  float s = huge_negative;
  for (int k = 2; k <= n - 2; ++k)
    if (crossing(k)) s = std::max(s, swing(k));
  for (int k = 2; k <= n - 2; ++k) {
    // The threshold is relative to the largest swing: at 0.02 and a largest swing of 50, a maximum
    // needs more than 1.
    if (!crossing(k) || !(swing(k) > s * peak_threshold)) continue;
    // Zero of the slope by linear interpolation: slopes 3 and -1 on a grid step of 0.1 put it
    // 0.075 behind gx(k).
    const float x0 = gx(k) - d(k) * (gx(k + 1) - gx(k)) / (d(k + 1) - d(k));
    const float y0 = gy(k) + (x0 - gx(k)) * (gy(k + 1) - gy(k)) / (gx(k + 1) - gx(k));
    add(x0, y0);
  }
  // The slope's spread at the background points.
  float noise = huge_negative;
  for (int b = 1; b <= nbg; ++b) {
    // q stays within 4 to n - 3, so the window of seven slopes around it never leaves the grid.
    int q = n - 3;
    for (int i = 4; i <= n - 3; ++i)
      if (gx(i) > auto_bx(b)) {
        q = i;
        break;
      }
    float lo = d(q - 3), hi = d(q - 3);
    for (int i = q - 2; i <= q + 3; ++i) {
      lo = std::min(lo, d(i));
      hi = std::max(hi, d(i));
    }
    noise = std::max(noise, hi - lo);
  }
  const float depth_needed = noise * shoulder_threshold;
  // Shoulders on a falling flank: a peak of the slope below zero.
  for (int k = 4; k <= n - 3; ++k) {
    if (!(d(k) < 0.0f && d(k - 3) < d(k - 2) && d(k - 2) < d(k - 1) && d(k - 1) < d(k) && d(k) > d(k + 1) &&
          d(k + 1) > d(k + 2) && d(k + 2) > d(k + 3)))
      continue;
    // l is where the slope stops falling behind its peak; the fall from k to l is compared with
    // the noise.
    int l = n - 2;
    for (int i = k; i <= n - 3; ++i)
      if (d(i + 1) > d(i)) {
        l = i;
        break;
      }
    if (!(std::fabs(d(l) - d(k)) > depth_needed)) continue;
    // The candidate goes where the second derivative first turns upward again, the point of
    // strongest downward curvature, not to the slope's peak itself.
    int p = n - 2;
    for (int i = k; i <= n - 3; ++i)
      if (e(i + 1) > e(i)) {
        p = i;
        break;
      }
    add(gx(p), gy(p));
  }
  // Shoulders on a rising flank: a dip of the slope above zero.
  for (int k = 4; k <= n - 3; ++k) {
    if (!(d(k) > 0.0f && d(k - 3) > d(k - 2) && d(k - 2) > d(k - 1) && d(k - 1) > d(k) && d(k) < d(k + 1) &&
          d(k + 1) < d(k + 2) && d(k + 2) < d(k + 3)))
      continue;
    // The mirror image of the scan above: both searches run to the left, towards the steeper part
    // of the flank.
    int l = 3;
    for (int i = k; i >= 4; --i)
      if (d(i) > d(i - 1)) {
        l = i;
        break;
      }
    if (!(std::fabs(d(l) - d(k)) > depth_needed)) continue;
    int p = 3;
    for (int i = k; i >= 4; --i)
      if (e(i - 1) > e(i)) {
        p = i;
        break;
      }
    add(gx(p), gy(p));
  }
  if (count >= 2)
    sort_points(std::span<float>(auto_px.data(), count), std::span<float>(auto_py.data(), count), count);
  return full;
}

}  // namespace klvr_profile_fit
