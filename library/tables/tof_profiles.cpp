// Time-of-flight shapes of Jorgensen and Jorgensen-Von Dreele, with erfc
// and exp(z)*E1(z).
#include "library/tables/tof_profiles.h"

#include <cmath>

#include "library/math/constants.h"

namespace klvr_tof_profiles {

namespace {

template <class T>
T erfc_approx(T x) {
  const T t = T(1) / (T(1) + std::fabs(x) / T(2));
  const T r =
      t * std::exp(-x * x - T(1.26551223) +
                   t * (T(1.00002368) +
                        t * (T(0.37409196) +
                             t * (T(0.09678418) +
                                  t * (T(-0.18628806) +
                                       t * (T(0.27886807) +
                                            t * (T(-1.13520398) +
                                                 t * (T(1.48851587) + t * (T(-0.82215223) + t * T(0.17087277))))))))));
  return x >= T(0) ? r : T(2) - r;
}

constexpr double two_over_sqrt_pi = 1.128379167096;

// d erfc(x)/dx; in single precision the constant rounds to 1.1283792.
template <class T>
T erfc_deriv(T x) {
  return T(-two_over_sqrt_pi) * std::exp(-x * x);
}
constexpr double minus_two_over_pi = -klvr_constants::two_over_pi;
constexpr double fwhm2_to_sigma2 = 0.18033688011112042;      // 1/(8 ln 2)
constexpr double dsigma2_dfwhm_per_h = 0.36067376022224085;  // 2/(8 ln 2)

}  // namespace

double derfcc(double x) { return erfc_approx<double>(x); }
float erfcc(float x) { return erfc_approx<float>(x); }
double derfccp(double x) { return erfc_deriv<double>(x); }
float erfccp(float x) { return erfc_deriv<float>(x); }

std::complex<double> expi_e1(std::complex<double> z) {
  const double x = z.real(), y = z.imag();
  const double a = std::abs(z);
  if (a == 0.0) return {1.0e300, 0.0};
  if (a <= 10.0 || (x <= 0.0 && a < 20.0)) {
    std::complex<double> s = 1.0, r = 1.0;
    for (int k = 1; k <= 150; ++k) {
      const double kk = static_cast<double>(k);
      r = -r * kk * z / ((kk + 1.0) * (kk + 1.0));
      s += r;
      if (std::abs(r) <= 1.0e-15 * std::abs(s)) break;
    }
    return std::exp(z) * (-0.5772156649015328 - std::log(z) + z * s);
  }
  std::complex<double> c = 0.0;
  for (int k = 120; k >= 1; --k) {
    const double kk = static_cast<double>(k);
    c = kk / (1.0 + kk / (z + c));
  }
  std::complex<double> t = 1.0 / (z + c);
  if (x <= 0.0 && std::fabs(y) <= 1.0e-9) t -= std::complex<double>(0.0, klvr_constants::pi) * std::exp(z);
  return t;
}

namespace detail {

int exp_split_count(double u) {
  const double r = std::round(0.003 * u);  // halves away from zero
  if (!(r >= 1.0)) return 1;               // NaN as well: exp(NaN) stays NaN
  return r < max_exp_split ? static_cast<int>(r) : max_exp_split;
}

constexpr double exp_through_log = 1500.0;

double exp_times(double u, double g) {
  // Past u = 1500 the product is beyond double for every g but 0 (the
  // smallest, 4.9e-324, is exp(-744.4)): formed through the logarithm, the
  // same value, instead of a loop of up to a million factors for each point
  // of a profile (a width of 2e9 held the refinement for minutes).
  if (u > exp_through_log) return g == 0.0 ? 0.0 : std::copysign(std::exp(u + std::log(std::abs(g))), g);
  const int n = exp_split_count(u);
  const double q = std::exp(u / n);
  double p = g * q;
  for (int i = 1; i < n; ++i) p *= q;
  return p;
}

}  // namespace detail

namespace {

// The Gaussian convolution and what its derivatives need.
struct GaussPart {
  double n, l, m, y, z, e, mm, omega;
};

GaussPart gauss_part(double dt, double alpha, double beta, double sigma2) {
  GaussPart g;
  g.n = alpha * beta / (2.0 * (alpha + beta));
  g.l = std::sqrt(2.0 * sigma2);
  g.m = 1.0 / g.l;
  const double u = (alpha / 2.0) * (alpha * sigma2 + 2.0 * dt);
  const double v = (beta / 2.0) * (beta * sigma2 - 2.0 * dt);
  g.y = (alpha * sigma2 + dt) * g.m;
  g.z = (beta * sigma2 - dt) * g.m;
  g.e = detail::exp_times(u, derfcc(g.y));
  g.mm = detail::exp_times(v, derfcc(g.z));
  g.omega = g.n * (g.e + g.mm);
  return g;
}

struct GaussDeriv {
  double d_alpha = 0, d_beta = 0, d_dt = 0, d_sigma2 = 0;
};

// omega: the value the threshold and the normalisation terms use.
GaussDeriv gauss_deriv(const GaussPart& g, double omega, double dt, double alpha, double beta, double sigma2) {
  GaussDeriv r;
  if (omega <= 1.0e-30) return r;
  const double u = (alpha / 2.0) * (alpha * sigma2 + 2.0 * dt);
  const double v = (beta / 2.0) * (beta * sigma2 - 2.0 * dt);
  const double rr = detail::exp_times(u, derfccp(g.y));
  const double ss = detail::exp_times(v, derfccp(g.z));
  r.d_alpha = g.n * ((g.y * g.e + rr / 2.0) * g.l + 2.0 * omega / (alpha * alpha));
  r.d_beta = g.n * ((g.z * g.mm + ss / 2.0) * g.l + 2.0 * omega / (beta * beta));
  r.d_dt = g.n * (alpha * g.e - beta * g.mm + (rr - ss) * g.m);
  r.d_sigma2 = (g.n / 2.0) * ((alpha * alpha) * g.e + (beta * beta) * g.mm +
                              2.0 * (g.m * g.m * g.m) * ((alpha * sigma2 - dt) * rr + (beta * sigma2 + dt) * ss));
  return r;
}

}  // namespace

void tof_jorgensen(float dt, float alpha, float beta, float sigma2, float& omega, Tof_Derivatives_Type* deriv) {
  const double d = dt, a = alpha, b = beta, s2 = sigma2;
  const GaussPart g = gauss_part(d, a, b, s2);
  omega = static_cast<float>(g.omega);
  if (deriv == nullptr) return;
  // the derivatives use the value as returned
  const GaussDeriv gd = gauss_deriv(g, omega, d, a, b, s2);
  deriv->d_alpha = static_cast<float>(gd.d_alpha);
  deriv->d_beta = static_cast<float>(gd.d_beta);
  deriv->d_dt = static_cast<float>(gd.d_dt);
  deriv->d_sigma2 = static_cast<float>(gd.d_sigma2);
  deriv->d_fwhm = static_cast<float>(2.0 * std::sqrt(fwhm2_to_sigma2 * s2) * double(deriv->d_sigma2));
}

void tof_jorgensen_vondreele(float dt, float alpha, float beta, float h, float eta, float& omega,
                             Tof_Derivatives_Type* deriv) {
  const double d = dt, a = alpha, b = beta, hh = h, et = eta;
  const double s2 = fwhm2_to_sigma2 * (hh * hh);
  const GaussPart g = gauss_part(d, a, b, s2);
  const bool lor = tof_lorentzian_on;

  double omega_l = 0.0, lp = 0.0, lq = 0.0;
  std::complex<double> fp, fq;
  if (lor) {
    const std::complex<double> p(a * d, a * hh / 2.0);
    const std::complex<double> q(-b * d, b * hh / 2.0);
    fp = expi_e1(p);
    fq = expi_e1(q);
    lp = minus_two_over_pi * fp.imag();
    lq = minus_two_over_pi * fq.imag();
    omega_l = g.n * (lp + lq);
    omega = static_cast<float>((1.0 - et) * g.omega + et * omega_l);
  } else {
    omega = static_cast<float>(g.omega);
  }
  if (deriv == nullptr) return;

  const GaussDeriv gd = gauss_deriv(g, g.omega, d, a, b, s2);
  const double g_fwhm = 2.0 * fwhm2_to_sigma2 * hh * gd.d_sigma2;
  double d_fwhm;
  if (!lor) {
    deriv->d_alpha = static_cast<float>(gd.d_alpha);
    deriv->d_beta = static_cast<float>(gd.d_beta);
    deriv->d_dt = static_cast<float>(gd.d_dt);
    d_fwhm = g_fwhm;
    deriv->d_eta = 0.0f;
  } else {
    const double la = g.n * (minus_two_over_pi * fp.real() * hh / 2.0 + 2.0 * omega_l / (a * a) + lp * d);
    const double lb = g.n * (minus_two_over_pi * fq.real() * hh / 2.0 + 2.0 * omega_l / (b * b) - lq * d);
    const double ld = g.n * (a * lp - b * lq);
    const double lh = (g.n / 2.0) * minus_two_over_pi * (a * fp.real() + b * fq.real());
    deriv->d_alpha = static_cast<float>(et * la + (1.0 - et) * gd.d_alpha);
    deriv->d_beta = static_cast<float>(et * lb + (1.0 - et) * gd.d_beta);
    deriv->d_dt = static_cast<float>(et * ld + (1.0 - et) * gd.d_dt);
    d_fwhm = et * lh + (1.0 - et) * g_fwhm;
    deriv->d_eta = static_cast<float>(omega_l - g.omega);
  }
  deriv->d_fwhm = static_cast<float>(d_fwhm);
  deriv->d_sigma2 = static_cast<float>(double(deriv->d_fwhm) / (dsigma2_dfwhm_per_h * hh));
}

}  // namespace klvr_tof_profiles
