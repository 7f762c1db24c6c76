// Real spherical and cubic harmonics, spherical Bessel functions and the
// Slater-Bessel radial integral of klvr_harmonics.
#include "library/math/harmonics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "library/math/constants.h"
#include "library/math/generated/harmonics_rows.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_harmonics {

namespace {

using klvr_constants::four_pi;
using klvr_constants::two_pi;
constexpr double deg_to_rad = klvr_constants::to_rad;

// (2l+1)/(4 pi) for m = 0, (2l+1)/(2 pi) (l-m)!/(l+m)! for m > 0, the
// factorial quotient formed by successive divisions.
double norm_squared(int l, int m) {
  // Dividing by each i from l - m + 1 to l + m avoids forming large factorials: l = 2, m = 1
  // divides 5 by 2, 3 and 2 pi, about 0.133. The callers ensure 0 <= m <= l.
  double g = 2.0 * l + 1.0;
  if (m > 0) {
    for (int i = l - m + 1; i <= l + m; ++i) g /= static_cast<double>(i);
    g /= two_pi;
  } else {
    g /= four_pi;
  }
  return g;
}

// Azimuthal factor times P, then times the normalisation (in double).
float harmonic(int l, int m, float azim, float x) {
  const float pl = assoc_legendre(l, m, x);
  return static_cast<float>(static_cast<double>(azim * pl) * std::sqrt(norm_squared(l, m)));
}

// x**n for an integer n >= 0 by binary powers (square and multiply), the
// way the language raises a real to an integer power.
float powi(float x, int32_t n) {
  // For n = 5 the bits 101 pick x and x^4. The squaring after the last bit is skipped, since its
  // unused result could overflow.
  float r = 1.0f;
  while (n > 0) {
    if (n & 1) r *= x;
    n >>= 1;
    if (n > 0) x *= x;
  }
  return r;
}

// Truncation toward zero that stays defined for values no int holds.
int32_t trunc_int(double v) {
  // Casting NaN or an out-of-range value to an integer is undefined, and a secant step can produce
  // either when its two function values coincide.
  constexpr double lim = 2.0e9;
  if (!(v == v)) return 0;
  if (v > lim) return static_cast<int32_t>(lim);
  if (v < -lim) return static_cast<int32_t>(-lim);
  return static_cast<int32_t>(v);
}

// Secant search for the order nn with bessel_envelope(nn, a) = target,
// starting from m0 and m0 + 5; at most 20 steps.
int32_t secant_order(double a, int32_t m0, double target) {
  double f0 = bessel_envelope(m0, a) - target;
  int32_t m1 = m0 + 5;
  double f1 = bessel_envelope(m1, a) - target;
  int32_t nn = m1;
  for (int it = 0; it < 20; ++it) {
    // The secant step with f1 divided out, truncated to an integer order: orders 10 and 15 with f
    // of -4 and -2 give 15 - 5 / (1 - 2) = 20. An unchanged order ends the search.
    nn = trunc_int(static_cast<double>(m1) - static_cast<double>(m1 - m0) / (1.0 - f0 / f1));
    if (nn == m1) break;
    const double f = bessel_envelope(nn, a) - target;
    m0 = m1;
    f0 = f1;
    m1 = nn;
    f1 = f;
  }
  return nn;
}

const detail::CubicHarmonic* find_cubic(int l, int j) {
  for (const detail::CubicHarmonic& h : generated::cubic_harmonics) {
    if (h.l != l) continue;
    // A row with j_sel 0 fits any j, one with 1 only j = 1, and one with another value every j but
    // 1.
    if (h.j_sel == 0 || (h.j_sel == 1) == (j == 1)) return &h;
  }
  return nullptr;
}

}  // namespace

void init_err_harmonics() { rt::clear_error(err_harmonics, err_harmonics_mess); }

float assoc_legendre(int32_t l, int32_t m, float x) {
  if (m < 0 || m > l || std::abs(x) > 1.0f) return 0.0f;
  // P(m, m) comes first, as (-1)^m (2m - 1)!! s^m: for m = 2 and x = 0 it goes 1, -1, 3.
  float pmm = 1.0f;
  if (m > 0) {
    const float s = std::sqrt((1.0f - x) * (1.0f + x));
    float f = 1.0f;
    for (int i = 1; i <= m; ++i) {
      pmm = -pmm * s * f;
      f += 2.0f;
    }
  }
  if (l == m) return pmm;
  float pmmp1 = x * static_cast<float>(2 * m + 1) * pmm;
  if (l == m + 1) return pmmp1;
  float pll = 0.0f;
  // Raises the degree at fixed m from the two degrees below. For l = 2, m = 0, x = 0.5 it takes 1
  // and 0.5 to (0.75 - 1) / 2 = -0.125.
  for (int ll = m + 2; ll <= l; ++ll) {
    pll = (x * pmmp1 * static_cast<float>(2 * ll - 1) - static_cast<float>(ll + m - 1) * pmm) /
          static_cast<float>(ll - m);
    pmm = pmmp1;
    pmmp1 = pll;
  }
  return pll;
}

float real_harmonic_angles(int32_t l, int32_t m, int32_t p, float theta, float phi) {
  if (m < 0 || m > l) return 0.0f;
  const float x = static_cast<float>(std::cos(static_cast<double>(theta) * deg_to_rad));
  const float a = static_cast<float>(m) * phi;
  const float azim = p > 0 ? static_cast<float>(std::cos(static_cast<double>(a) * deg_to_rad))
                           : static_cast<float>(std::sin(static_cast<double>(a) * deg_to_rad));
  return harmonic(l, m, azim, x);
}

float real_harmonic_unitvec(int32_t l, int32_t m, int32_t p, const rt::Vec3<float>& u) {
  float x = u(1), y = u(2), z = u(3);
  const float q = x * x + y * y + z * z;
  // A vector already near unit length keeps its components unchanged; the test for a near-zero
  // length must precede the division by r.
  if (std::abs(q - 1.0f) > 2.0e-5f) {
    if (q <= 1.0e-5f) return 0.0f;
    const float r = std::sqrt(q);
    x /= r;
    y /= r;
    z /= r;
  }
  if (m < 0 || m > l) return 0.0f;
  // A vector taken as unit without normalisation may have |z| slightly
  // above 1; it is a direction on the sphere, so z is clamped.
  if (z > 1.0f) z = 1.0f;
  if (z < -1.0f) z = -1.0f;
  // At the poles x and y no longer fix an azimuth, so it is set to 0.
  const float phi = (std::abs(1.0f - z) < 1.0e-5f || std::abs(1.0f + z) < 1.0e-5f) ? 0.0f : std::atan2(y, x);
  const float a = static_cast<float>(m) * phi;
  const float azim = p > 0 ? std::cos(a) : std::sin(a);
  return harmonic(l, m, azim, z);
}

float density_harmonic_unitvec(int32_t l, int32_t m, int32_t p, const rt::Vec3<float>& u) {
  if (!(m >= 0 && m <= l && l <= 10)) return 0.0f;
  // Selector 1 (and any positive one, which real_harmonic_unitvec also
  // reads as the cosine part) takes the cosine factor; 0 or below the sine.
  const int part = p > 0 ? 1 : 2;
  // The table factor multiplies a harmonic that already carries the norm_squared normalisation; it
  // does not replace it.
  const double factor = generated::density_norm_table[static_cast<std::size_t>(l)][static_cast<std::size_t>(m)]
                                                     [static_cast<std::size_t>(part - 1)];
  return static_cast<float>(static_cast<double>(real_harmonic_unitvec(l, m, p, u)) * factor);
}

float cubic_harmonic_angles(int32_t l, int32_t j, float theta, float phi) {
  if (l > 10) return 0.0f;
  const detail::CubicHarmonic* h = find_cubic(l, j);
  if (h == nullptr) return 0.0f;
  float sum = 0.0f;
  for (int i = h->first; i < h->first + h->count; ++i) {
    const detail::CubicTerm& t = generated::cubic_terms[static_cast<std::size_t>(i)];
    sum += t.coef * real_harmonic_angles(l, t.m, t.p, theta, phi);
  }
  return sum;
}

float cubic_harmonic_unitvec(int32_t l, int32_t j, const rt::Vec3<float>& u) {
  const detail::CubicHarmonic* h = find_cubic(l, j);
  if (h == nullptr) return 0.0f;
  float sum = 0.0f;
  for (int i = h->first; i < h->first + h->count; ++i) {
    const detail::CubicTerm& t = generated::cubic_terms[static_cast<std::size_t>(i)];
    sum += t.coef * real_harmonic_unitvec(l, t.m, t.p, u);
  }
  return sum;
}

void pikout_lj_cubic(std::string_view point_group, rt::View2<int32_t> lj, int32_t& ncoef, std::optional<int32_t> lun) {
  init_err_harmonics();
  for (const detail::CubicGroup& grp : generated::cubic_groups) {
    if (!rt::eq_padded(point_group, grp.name)) continue;
    ncoef = grp.ncoef;
    for (int i = 1; i <= grp.ncoef; ++i) {
      lj(1, i) = grp.pairs[i - 1][0];
      lj(2, i) = grp.pairs[i - 1][1];
    }
    if (lun.has_value() && *lun > 0) {
      rt::OutList items;
      for (int i = 0; i < grp.ncoef; ++i) {
        items.add(static_cast<int32_t>(grp.pairs[i][0]));
        items.add(static_cast<int32_t>(grp.pairs[i][1]));
      }
      // The number of pairs is the repeat count, so the format uses up the items exactly; the pair
      // 4, 1 prints as "  (  4  1)".
      const std::string fmt = "(" + std::to_string(grp.ncoef) + "(\"  (\",2I3,\")\"))";
      rt::write_record(*lun, grp.line1);
      rt::write_record(*lun, grp.line2);
      rt::write_formatted(*lun, fmt, items);
    }
    return;
  }
  rt::set_error(err_harmonics, err_harmonics_mess, " Wrong cubic point group passed to subroutine: pikout_lj_cubic ");
}

float slater_bessel_integral(int32_t n, int32_t l, float alpha, float k) {
  if (n < -1 || l < 0 || l > n + 1) return 0.0f;
  // l! formed exactly in double (a 32-bit integer would overflow past 12).
  double fact = 1.0;
  for (int i = 2; i <= l; ++i) fact *= static_cast<double>(i);
  const float f = static_cast<float>(fact);
  const float g = k * k + alpha * alpha;
  const float t = powi(2.0f * k / g, l);
  // Closed form for the lowest n, l! (2k)^l / g^(l + 1); with il, the case n = l, it also starts
  // the recurrence below.
  if (n == l - 1) return f * t / g;
  const float il = static_cast<float>(2 * l + 2) * f * t * alpha / g / g;
  if (n == l) return il;
  float a = f * t / g;
  float b = il;
  float d = static_cast<float>(2 * l + 2);
  float e = 1.0f;
  // Raises n by one per turn, with a and b the two previous integrals. For l = 0, k = 0, alpha = 1
  // they start at 1 and 2, and i = 2 gives 8 - 2 = 6, the integral of r^3 exp(-r).
  for (int i = l + 2; i <= n + 1; ++i) {
    const float c = (b * alpha * 2.0f * static_cast<float>(i) - d * e * a) / g;
    d += 1.0f;
    e += 1.0f;
    a = b;
    b = c;
  }
  return b;
}

// Estimates -log10 |j_n(x)|, so a larger value means a smaller function. n must be at least 1,
// since x is divided by it.
double bessel_envelope(int32_t n, double x) {
  const double dn = static_cast<double>(n);
  return 0.5 * std::log10(6.28 * dn) - dn * std::log10(1.36 * x / dn);
}

int32_t bessel_start_order(double x, int32_t mp) {
  const double a = std::abs(x);
  // Starts a little beyond |x|, where the function begins to fall off with the order, and never
  // below 1: x = 10 gives 12, and secant_order takes 17 as its second point.
  const int32_t m0 = trunc_int(1.1 * a) + 1;
  return secant_order(a, m0, static_cast<double>(mp));
}

int32_t bessel_start_order_digits(double x, int32_t n, int32_t mp) {
  const double a = std::abs(x);
  const double h = 0.5 * static_cast<double>(mp);
  const double e = bessel_envelope(n, a);
  double target;
  int32_t m0;
  // If j_n is still large, mp digits serve as the target; otherwise the start must lie half of mp
  // digits beyond its size at n, so mp = 15 and e = 20 give 27.5. The ten orders added at the end
  // are a margin.
  if (e <= h) {
    target = static_cast<double>(mp);
    m0 = trunc_int(1.1 * a) + 1;
  } else {
    target = h + e;
    m0 = n;
  }
  return secant_order(a, m0, target) + 10;
}

void spherical_bessel_series(int32_t n, double x, int32_t& nm, std::span<double> sj, std::span<double> dj) {
  assert(sj.size() >= static_cast<std::size_t>(std::max(n, 1)) + 1 &&
         dj.size() >= static_cast<std::size_t>(std::max(n, 1)) + 1);
  // Takes the limits at x = 0, j_0 = 1 and j_1' = 1/3, set after the loop that clears the orders.
  // dj[1] is written even for n = 0.
  if (std::abs(x) <= 1.0e-30) {
    nm = n;
    if (n >= 0) {
      for (int k = 0; k <= n; ++k) {
        sj[k] = 0.0;
        dj[k] = 0.0;
      }
    }
    sj[0] = 1.0;
    dj[1] = 0.3333333333333333;
    return;
  }
  const double sa = std::sin(x) / x;
  const double sb = (sa - std::cos(x)) / x;
  sj[0] = sa;
  sj[1] = sb;
  if (n < 2) {
    nm = n;
  } else {
    int32_t m = bessel_start_order(x, 200);
    if (m < n) {
      nm = m;
    } else {
      nm = n;
      m = bessel_start_order_digits(x, n, 15);
      if (m < nm) m = nm;  // every written order comes from the recurrence
    }
    double f0 = 0.0, f1 = 1.0e-100;
    // Recurs downward from an arbitrary tiny start, since going upward loses accuracy once the
    // order passes x. The values are right only up to a common factor.
    for (int k = m; k >= 0; --k) {
      const double f = static_cast<double>(2 * k + 3) * f1 / x - f0;
      if (k <= nm) sj[k] = f;
      f0 = f1;
      f1 = f;
    }
    // f1 and f0 now hold the unscaled orders 0 and 1. The larger true value gives the factor,
    // because near x = pi, where j_0 almost vanishes, scaling by it would lose accuracy.
    const double cs = std::abs(sa) > std::abs(sb) ? sa / f1 : sb / f0;
    for (int k = 0; k <= nm; ++k) sj[k] = cs * sj[k];
  }
  dj[0] = (std::cos(x) - std::sin(x) / x) / x;
  // Uses the scaled sj, so it must follow the scaling.
  for (int k = 1; k <= nm; ++k) dj[k] = sj[k - 1] - static_cast<double>(k + 1) * sj[k] / x;
}

}  // namespace klvr_harmonics
