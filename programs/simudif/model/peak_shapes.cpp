// The peak shapes of klvr_peak_shapes and their exact partial derivatives.
#include "programs/simudif/model/peak_shapes.h"

#include <cmath>

namespace klvr_peak_shapes {

namespace {

// Evaluates peak profiles at an offset x from the peak position, with analytic partial
// derivatives. In every _der function slot 0 of the derivative span is by x and slot i + 1 is by
// par[i]. Slots beyond the span's size are dropped here, so a caller may pass a shorter or empty
// span; several value-only functions rely on this and call their _der partner without one. Others
// repeat the formula to avoid derivative work, and both copies must then change together. Widths
// are divided by without a test, so they must be nonzero.
inline void put(std::span<float> d, std::size_t i, float v) {
  if (i < d.size()) d[i] = v;
}

// Unit-area Gaussian and Lorentzian of FWHM h with their derivatives by x
// and by h.
struct Part {
  float v, dx, dh;
};
Part gauss(float x, float h) {
  // At x = h/2 the exponent is -ln 2, which gives half of the top value gauss_norm / h.
  const float g = (gauss_norm / h) * std::exp(-four_ln2 * x * x / (h * h));
  return {g, g * (-2.0f * four_ln2 * x / (h * h)), g * (-1.0f / h + 2.0f * four_ln2 * x * x / (h * h * h))};
}
Part lorentz(float x, float h) {
  // At x = h/2 den is 2, so the curve is at half its height there, the same width convention as
  // the Gaussian.
  const float den = 1.0f + 4.0f * x * x / (h * h);
  const float l = (two_over_pi / h) / den;
  return {l, -(two_over_pi / h) * (8.0f * x / (h * h)) / (den * den),
          -two_over_pi / (h * h) / den + (two_over_pi / h) * (8.0f * x * x / (h * h * h)) / (den * den)};
}

// Total width h and mixing eta made from a Gaussian and a Lorentzian width. The slope of eta is
// kept by q = hl / h, not by the widths, so the caller must still apply the chain rule through q.
struct Tch_Parts {
  float h, eta, dh_dg, dh_dl, deta_dq;
};
Tch_Parts tch_parts(float hg, float hl) {
  const float g2 = hg * hg, g3 = g2 * hg, g4 = g3 * hg, g5 = g4 * hg;
  const float l2 = hl * hl, l3 = l2 * hl, l4 = l3 * hl, l5 = l4 * hl;
  // With hl = 0 this is hg^5 and h comes back as hg; with hg = 0 it is hl^5, so q = 1 and eta =
  // 1.36603 - 0.47719 + 0.11116 = 1. The absolute value keeps the fractional power below from
  // giving NaN on a negative sum.
  const float p =
      std::fabs(g5 + 2.69269f * g4 * hl + 2.42843f * g3 * l2 + 4.47163f * g2 * l3 + 0.07842f * hg * l4 + l5);
  const float h = std::pow(p, 0.2f);
  const float q = hl / h;
  float eta = 1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q;
  float deta = 1.36603f - 0.95438f * q + 0.33348f * q * q;
  // A pure Gaussian (hl = 0) gives eta = 0 and is raised to this floor. Since eta is constant
  // there, its slope has to be zero as well.
  if (eta < 1.0e-6f) {
    eta = 1.0e-6f;
    deta = 0.0f;
  }
  const float dp_dg =
      5.0f * g4 + 4.0f * 2.69269f * g3 * hl + 3.0f * 2.42843f * g2 * l2 + 2.0f * 4.47163f * hg * l3 + 0.07842f * l4;
  const float dp_dl =
      2.69269f * g4 + 2.0f * 2.42843f * g3 * hl + 3.0f * 4.47163f * g2 * l2 + 4.0f * 0.07842f * hg * l3 + 5.0f * l4;
  // From h = p^(1/5) follows dh/dp = 0.2 p^(-4/5) = 0.2 / h^4, the factor common to both width
  // derivatives.
  const float f = 0.2f / (h * h * h * h);
  return {h, eta, f * dp_dg, f * dp_dl, deta};
}

}  // namespace

Tch_Width tch_width(float hg, float hl) {
  const Tch_Parts t = tch_parts(hg, hl);
  return {t.h, t.eta};
}

// ---- back-to-back exponential

void peak_back_to_back_exp_der(float x, std::span<const float> par, float& value, std::span<float> deriv) {
  const float a = par[0], b = par[1];
  const float s = a + b;
  const float k = a * b / (2.0f * s);
  // The quotient rule on k leaves b^2 for a and, by symmetry, a^2 for b. With a = b = 1, k is 0.25
  // and both slopes are 0.125.
  const float dk_da = b * b / (2.0f * s * s), dk_db = a * a / (2.0f * s * s);
  // The rise before the peak decays with a, the fall after it with b. Both branches give k at x =
  // 0, so the value is continuous while the slope jumps from a k to -b k. Each side feels the
  // other side's constant only through k.
  if (x < 0.0f) {
    const float e = std::exp(a * x);
    value = k * e;
    put(deriv, 0, a * value);
    put(deriv, 1, dk_da * e + k * x * e);
    put(deriv, 2, dk_db * e);
  } else {
    const float e = std::exp(-b * x);
    value = k * e;
    put(deriv, 0, -b * value);
    put(deriv, 1, dk_da * e);
    put(deriv, 2, dk_db * e - k * x * e);
  }
}
float peak_back_to_back_exp(float x, std::span<const float> par) {
  float v;
  peak_back_to_back_exp_der(x, par, v);
  return v;
}

// ---- exponential

void peak_exponential_der(float x, std::span<const float> par, float& value, std::span<float> deriv) {
  const float a = par[0];
  // One-sided pulse: zero before the origin, and a jump to a at x = 0, which belongs to the
  // decaying branch.
  if (x < 0.0f) {
    value = 0.0f;
    put(deriv, 0, 0.0f);
    put(deriv, 1, 0.0f);
    return;
  }
  const float e = std::exp(-a * x);
  value = a * e;
  put(deriv, 0, -a * value);
  put(deriv, 1, e * (1.0f - a * x));
}
float peak_exponential(float x, std::span<const float> par) {
  float v;
  peak_exponential_der(x, par, v);
  return v;
}

// ---- Gaussian, Lorentzian, hat

void peak_gaussian_der(float x, std::span<const float> par, float& value, std::span<float> deriv) {
  const Part g = gauss(x, par[0]);
  value = g.v;
  put(deriv, 0, g.dx);
  put(deriv, 1, g.dh);
}
float peak_gaussian(float x, std::span<const float> par) {
  const float h = par[0];
  return (gauss_norm / h) * std::exp(-four_ln2 * x * x / (h * h));
}

void peak_lorentzian_der(float x, std::span<const float> par, float& value, std::span<float> deriv) {
  const Part l = lorentz(x, par[0]);
  value = l.v;
  put(deriv, 0, l.dx);
  put(deriv, 1, l.dh);
}
float peak_lorentzian(float x, std::span<const float> par) {
  const float h = par[0];
  return (two_over_pi / h) / (1.0f + 4.0f * x * x / (h * h));
}

void peak_hat_der(float x, std::span<const float> par, float& value, std::span<float> deriv) {
  const float h = par[0];
  // Both edges count as inside. For h = 2 the value is 0.5 from -1 to 1 and the slope by h is
  // -0.25; the jumps at the edges add nothing to the derivatives.
  const bool inside = x >= -0.5f * h && x <= 0.5f * h;
  value = inside ? 1.0f / h : 0.0f;
  put(deriv, 0, 0.0f);
  put(deriv, 1, inside ? -1.0f / (h * h) : 0.0f);
}
float peak_hat(float x, std::span<const float> par) {
  float v;
  peak_hat_der(x, par, v);
  return v;
}

// ---- Ikeda-Carpenter

namespace {

// The slow part of the pulse over 2 R beta, E = (exp(-b x) - exp(-a x)
// (1 + z + z^2/2))/d^3 with d = a - b, z = d x, and its derivatives by x,
// a and b. Where |z| < 0.5 the bracket is a difference of nearly equal
// terms (of order z^3; at a = b a division of 0 by 0): there E is
// x^3 exp(-a x) phi(z), phi(z) = sum z^k/(k + 3)!, and the derivatives
// take phi'(z), the same series' slope.
struct Slow_Part {
  double e, e_x, e_a, e_b;
};
Slow_Part slow_part(double x, double a, double b) {
  const double d = a - b, z = d * x, ea = std::exp(-a * x);
  if (std::fabs(z) >= 0.5) {
    const double eb = std::exp(-b * x), poly = 1.0 + z + 0.5 * z * z, d3 = d * d * d;
    const double e = (eb - ea * poly) / d3;
    // The derivatives use dz/dx = d, dz/da = x and dz/db = -x, and the bracket polynomial has
    // slope 1 + z. The divisor d^3 adds -3 E/d for a and +3 E/d for b.
    return {e, (-b * eb + a * ea * poly - ea * d * (1.0 + z)) / d3,
            (x * ea * poly - ea * x * (1.0 + z)) / d3 - 3.0 * e / d, (-x * eb + ea * x * (1.0 + z)) / d3 + 3.0 * e / d};
  }
  // The slope series is shifted by one index, (k + 1) z^k / (k + 4)!, so it never divides by z. At
  // z = 0 the sums are phi = 1/6 and dphi = 1/24. For |z| < 0.5 the first term left out is below
  // 1e-21, so 16 terms suffice in double precision.
  double phi = 0.0, dphi = 0.0, zk = 1.0, fact = 6.0;  // z^k, (k + 3)!
  for (int k = 0; k < 16; ++k) {
    phi += zk / fact;
    dphi += (k + 1) * zk / (fact * (k + 4));
    zk *= z;
    fact *= k + 4;
  }
  const double x3e = x * x * x * ea;
  // Needs x > 0 because of 3 / x; the caller returns early for x <= 0.
  return {x3e * phi, (3.0 / x - a) * x3e * phi + x3e * dphi * d, x3e * x * (dphi - phi), -x3e * x * dphi};
}

}  // namespace

void peak_ikeda_carpenter_der(float x, std::span<const float> par, float& value, std::span<float> deriv) {
  const double a = par[0], b = par[1], r = par[2];
  if (x <= 0.0f) {
    value = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) put(deriv, i, 0.0f);
    return;
  }
  const double t = x, ea = std::exp(-a * t);
  const Slow_Part w = slow_part(t, a, b);
  const double p = (1.0 - r) * t * t * ea;
  // With c = a^3/2 the fast term integrates to 1 - r and the slow term to r, so r only shares out
  // a total area of 1.
  const double c = 0.5 * a * a * a;
  value = static_cast<float>(c * (p + 2.0 * r * b * w.e));
  const double p_x = (1.0 - r) * (2.0 * t - a * t * t) * ea;
  put(deriv, 0, static_cast<float>(c * (p_x + 2.0 * r * b * w.e_x)));
  // The first term is the slope of a^3/2, the second that of the two exponential parts; p depends
  // on a only through exp(-a t), which brings the factor -t.
  put(deriv, 1, static_cast<float>(1.5 * a * a * (p + 2.0 * r * b * w.e) + c * (-t * p + 2.0 * r * b * w.e_a)));
  put(deriv, 2, static_cast<float>(c * (2.0 * r * w.e + 2.0 * r * b * w.e_b)));
  put(deriv, 3, static_cast<float>(c * (-t * t * ea + 2.0 * b * w.e)));
}
float peak_ikeda_carpenter(float x, std::span<const float> par) {
  float v;
  peak_ikeda_carpenter_der(x, par, v);
  return v;
}

// ---- pseudo-Voigt

void peak_pseudo_voigt_der(float x, std::span<const float> par, float& value, std::span<float> deriv) {
  const float h = par[0], eta = par[1];
  const Part g = gauss(x, h), l = lorentz(x, h);
  value = (1.0f - eta) * g.v + eta * l.v;
  put(deriv, 0, (1.0f - eta) * g.dx + eta * l.dx);
  put(deriv, 1, (1.0f - eta) * g.dh + eta * l.dh);
  // The mixture is linear in eta, so its slope is simply Lorentzian minus Gaussian.
  put(deriv, 2, l.v - g.v);
}
float peak_pseudo_voigt(float x, std::span<const float> par) {
  const float h = par[0], eta = par[1];
  const float x2 = x * x / (h * h);
  return (1.0f - eta) * (gauss_norm / h) * std::exp(-four_ln2 * x2) + eta * (two_over_pi / h) / (1.0f + 4.0f * x2);
}

// ---- split pseudo-Voigt

void peak_split_pseudo_voigt_der(float x, std::span<const float> par, float& value, std::span<float> deriv) {
  const float h1 = par[0], h2 = par[1], e1 = par[2], e2 = par[3];
  constexpr float ca = 1.0126586f, cb = 2.128934f;
  // Sum of the areas of the two halves, each of unit height at x = 0. A half of width h has 0.25 *
  // 2.128934 h = 0.532 h when Gaussian (eta = 0) and 0.25 * 3.141593 h = 0.785 h when Lorentzian
  // (eta = 1). Both halves share n, so the curve meets at 1/n in the middle.
  const float n = 0.25f * (h1 * (ca * e1 + cb) + h2 * (ca * e2 + cb));
  const bool left = x < 0.0f;
  const float h = left ? h1 : h2, eta = left ? e1 : e2;
  const float g = std::exp(-four_ln2 * x * x / (h * h));
  const float l = 1.0f / (1.0f + 4.0f * x * x / (h * h));
  value = ((1.0f - eta) * g + eta * l) / n;
  if (deriv.empty()) return;
  put(deriv, 0, ((1.0f - eta) * g * (-2.0f * four_ln2 * x / (h * h)) + eta * l * l * (-8.0f * x / (h * h))) / n);
  const float dv_dh =
      ((1.0f - eta) * g * (2.0f * four_ln2 * x * x / (h * h * h)) + eta * l * l * (8.0f * x * x / (h * h * h))) / n;
  const float dv_deta = (l - g) / n;
  const float dn_dh1 = 0.25f * (ca * e1 + cb), dn_dh2 = 0.25f * (ca * e2 + cb);
  const float dn_de1 = 0.25f * ca * h1, dn_de2 = 0.25f * ca * h2;
  // All four parameters change n, so even those of the side away from x get the term -value * dn /
  // n; only the side holding x adds its own shape slope.
  put(deriv, 1, (left ? dv_dh : 0.0f) - value * dn_dh1 / n);
  put(deriv, 2, (left ? 0.0f : dv_dh) - value * dn_dh2 / n);
  put(deriv, 3, (left ? dv_deta : 0.0f) - value * dn_de1 / n);
  put(deriv, 4, (left ? 0.0f : dv_deta) - value * dn_de2 / n);
}
float peak_split_pseudo_voigt(float x, std::span<const float> par) {
  float v;
  peak_split_pseudo_voigt_der(x, par, v);
  return v;
}

// ---- Thompson-Cox-Hastings pseudo-Voigt

void peak_tch_pseudo_voigt_der(float x, std::span<const float> par, float& value, std::span<float> deriv) {
  const Tch_Parts t = tch_parts(par[0], par[1]);
  const float pv[2] = {t.h, t.eta};
  // The inner derivatives go to a full local array because the chain rule needs those by h and
  // eta, however short the caller's span is.
  float d[3] = {};
  peak_pseudo_voigt_der(x, pv, value, d);
  if (deriv.empty()) return;
  // q = hl / h depends on hg only through h, but on hl both directly and through h, hence the
  // extra 1 / h in the second line.
  const float dq_dg = -par[1] / (t.h * t.h) * t.dh_dg;
  const float dq_dl = 1.0f / t.h - par[1] / (t.h * t.h) * t.dh_dl;
  put(deriv, 0, d[0]);
  put(deriv, 1, d[1] * t.dh_dg + d[2] * t.deta_dq * dq_dg);
  put(deriv, 2, d[1] * t.dh_dl + d[2] * t.deta_dq * dq_dl);
}
float peak_tch_pseudo_voigt(float x, std::span<const float> par) {
  // Takes the width and mixing from the same tch_parts as the derivative version, so the floor on
  // eta applies here too.
  const Tch_Width t = tch_width(par[0], par[1]);
  const float pv[2] = {t.h, t.eta};
  return peak_pseudo_voigt(x, pv);
}

}  // namespace klvr_peak_shapes
