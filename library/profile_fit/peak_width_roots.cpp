/*
 * Solves for a root by Brent's method and uses it to invert two polynomial relations of the
 * pseudo-Voigt widths; both callers ignore the bracketing flag.
 */
#include "library/profile_fit/peak_width_roots.h"

#include <algorithm>
#include <cmath>

namespace klvr_profile_fit {

float zbrent(const std::function<float(float)>& func, float x1, float x2, float tol, bool& bracketed) {
  constexpr int itmax = 100;
  constexpr float eps = 3.0e-8f;
  float a = x1, b = x2, c = x2, d = 0.0f, e = 0.0f;
  float fa = func(a), fb = func(b);
  bracketed = !((fa > 0.0f && fb > 0.0f) || (fa < 0.0f && fb < 0.0f));
  float fc = fb;
  for (int iter = 1; iter <= itmax; ++iter) {
    // The root is kept between b, the best estimate, and c. When fb and fc agree in sign, c goes
    // back to the previous point a; fc starts as fb, so the first pass sets c, d and e here.
    if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f)) {
      c = a;
      fc = fa;
      d = b - a;
      e = d;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const float tol1 = 2.0f * eps * std::fabs(b) + 0.5f * tol;
    const float xm = 0.5f * (c - b);
    if (tol1 > std::fabs(xm) || std::fabs(fb) < eps) return b;
    if (tol1 <= std::fabs(e) && std::fabs(fb) < std::fabs(fa)) {
      const float s = fb / fa;
      float p, q;
      if (std::fabs(a - c) < eps) {
        p = 2.0f * xm * s;
        q = 1.0f - s;
      } else {
        const float qq = fa / fc, r = fb / fc;
        p = s * (2.0f * xm * qq * (qq - r) - (b - a) * (r - 1.0f));
        q = (qq - 1.0f) * (r - 1.0f) * (s - 1.0f);
      }
      if (p > 0.0f) q = -q;
      p = std::fabs(p);
      // An interpolated step is taken only if it stays within three quarters of the way to c and
      // below half of e; otherwise the interval is bisected.
      if (2.0f * p < std::min(3.0f * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
    fb = func(b);
  }
  return b;
}

// The coefficients add up to 1, so the function is eta at q = 0 and eta - 1 at q = 1: any eta from
// 0 to 1 is bracketed.
float feta_root(float eta) {
  bool br = false;
  return zbrent([eta](float q) { return eta - (1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q); }, 0.0f, 1.0f,
                1.0e-6f, br);
}

// At g = 0 the function is h - hl, and at g = h it is not above 0, so hl must lie between 0 and h
// for a bracketed root.
float fgau_root(float h, float hl) {
  bool br = false;
  const auto f = [h, hl](float g) {
    const float g2 = g * g, l2 = hl * hl;
    return h - std::pow(g2 * g2 * g + 2.69269f * g2 * g2 * hl + 2.42843f * g2 * g * l2 + 4.47163f * g2 * l2 * hl +
                            0.07842f * g * l2 * l2 + l2 * l2 * hl,
                        0.2f);
  };
  return zbrent(f, 0.0f, h, 1.0e-6f, br);
}

}  // namespace klvr_profile_fit
