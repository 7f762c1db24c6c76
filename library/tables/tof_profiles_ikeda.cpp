// Ikeda-Carpenter time-of-flight shape: four exponential decays (rates
// 0.95 alpha, alpha, 1.05 alpha and beta) convoluted in closed form with
// the Gaussian and the Lorentzian of a pseudo-Voigt function.
#include <cmath>
#include <complex>

#include "library/math/constants.h"
#include "library/tables/tof_profiles.h"

namespace klvr_tof_profiles {

namespace {
constexpr double fwhm2_to_sigma2 = 0.18033688011112042;
constexpr double dsigma2_dfwhm_per_h = 0.36067376022224085;
constexpr double minus_two_over_pi = -klvr_constants::two_over_pi;
using klvr_constants::one_over_pi;
constexpr double sqrt_pi = 1.7724538509055159;
constexpr double two_over_sqrt_pi = 1.128379167096;
constexpr double energy_const = 81.799;  // meV * A^2
}  // namespace

void tof_ikeda_carpenter(float dt, float d, float alpha, float beta, float h, float eta, float kappa, float s,
                         float& omega, Tof_Derivatives_Type* deriv) {
  const float lambda_f = d * s;
  const double lambda = lambda_f;
  const double del = dt, a = alpha, b = beta, hh = h, et = eta, ka = kappa;
  const double sigma2 = fwhm2_to_sigma2 * (hh * hh);
  const double l = std::sqrt(2.0 * sigma2);
  const double m = 1.0 / l;
  const double r = std::exp(-energy_const / (ka * (lambda * lambda)));

  // Rates, in the order: 0.95 alpha, 1.05 alpha, alpha, beta.
  const double x[4] = {0.95 * a, 1.05 * a, a, b};
  const double xm = x[0], xp = x[1];
  const double nrm = 0.249375 * a / 0.05 / 0.05;

  const double dmb = xm - b, dpb = xp - b, dab = a - b;
  double c[4];
  c[0] = 1.0 - r * xm / dmb;
  c[1] = 1.0 - r * xp / dpb;
  c[2] = -2.0 * (1.0 - r * a / dab);
  c[3] = 2.0 * 0.0025 * r * (a * a) * b / (dmb * dab * dpb);

  double u[4], y[4], t[4];
  for (int i = 0; i < 4; ++i) {
    u[i] = (x[i] / 2.0) * (x[i] * sigma2 - 2.0 * del);
    y[i] = (x[i] * sigma2 - del) * m;
    if (y[i] < 27.0) {
      t[i] = detail::exp_times(u[i], derfcc(y[i]));
    } else {
      const double w = 2.0 * y[i] * y[i];
      t[i] = std::exp(u[i] - y[i] * y[i]) / (sqrt_pi * y[i]) * (1.0 - 1.0 / w + 3.0 / (w * w) - 15.0 / (w * w * w));
    }
  }
  // in the order beta, alpha, 1.05 alpha, 0.95 alpha
  const double g = c[3] * t[3] + c[2] * t[2] + c[1] * t[1] + c[0] * t[0];

  const bool lor = tof_lorentzian_on;
  std::complex<double> f[4];
  double lx[4] = {0, 0, 0, 0};
  double lam = 0.0;
  if (lor) {
    for (int i = 0; i < 4; ++i) {
      f[i] = expi_e1(std::complex<double>(-x[i] * del, x[i] * hh / 2.0));
      lx[i] = minus_two_over_pi * f[i].imag();
    }
    // in the order beta, 1.05 alpha, 0.95 alpha, alpha
    lam = c[3] * lx[3] + c[1] * lx[1] + c[0] * lx[0] + c[2] * lx[2];
    omega = static_cast<float>(nrm * ((1.0 - et) * g + et * lam));
  } else {
    omega = static_cast<float>(nrm * g);
  }
  if (deriv == nullptr) return;

  double dcda[4] = {0, 0, 0, 0}, dcdb[4] = {0, 0, 0, 0};
  double g_a = 0, g_b = 0, g_d = 0, g_h = 0, g_k = 0;
  const double dr_dk = energy_const / ((ka * ka) * (lambda * lambda)) * r;
  // K(V) = d(sum of c_x V_x)/dR, its terms in the order beta, alpha,
  // 0.95 alpha, 1.05 alpha
  const double kw_b = 2.0 * 0.0025 * (a * a) * b / (dmb * dab * dpb), kw_a = 2.0 * a / dab;
  const double kw_m = xm / dmb, kw_p = xp / dpb;
  const auto k_of = [&](const double* v) { return kw_b * v[3] + kw_a * v[2] - kw_m * v[0] - kw_p * v[1]; };
  // The coefficient derivatives serve the Lorentzian terms as well: they are
  // kept when the Gaussian convolution has underflowed, so that the
  // Lorentzian tail keeps its alpha and beta derivatives.
  if (g > 1.0e-35 || lor) {
    dcda[0] = 0.95 * r * b / (dmb * dmb);
    dcdb[0] = -r * xm / (dmb * dmb);
    dcda[1] = 1.05 * r * b / (dpb * dpb);
    dcdb[1] = -r * xp / (dpb * dpb);
    dcda[2] = -2.0 * r * b / (dab * dab);
    dcdb[2] = 2.0 * r * a / (dab * dab);
    dcda[3] = -2.0 * 0.0025 * r * a * b * (a * a * a - 3.0 * a * (b * b) - 0.0025 * (a * a * a) + 2.0 * (b * b * b)) /
              ((dmb * dmb) * (dab * dab) * (dpb * dpb));
    dcdb[3] = -(a / b) * dcda[3];
  }
  if (g > 1.0e-35) {
    // exp(u) erfc'(y); where the value takes the asymptotic form, erfc'(y)
    // alone has underflowed and the exponent is combined first.
    double dx[4];
    for (int i = 0; i < 4; ++i) {
      dx[i] = y[i] < 27.0 ? detail::exp_times(u[i], derfccp(y[i])) : -two_over_sqrt_pi * std::exp(u[i] - y[i] * y[i]);
    }
    g_a = l * (c[2] * (y[2] * t[2] + dx[2] / 2.0) + 1.05 * c[1] * (y[1] * t[1] + dx[1] / 2.0) +
               0.95 * c[0] * (y[0] * t[0] + dx[0] / 2.0));
    g_b = l * c[3] * (y[3] * t[3] + dx[3] / 2.0);
    double sum_xct = 0, sum_cd = 0, sum_h1 = 0, sum_h2 = 0;
    for (int i = 0; i < 4; ++i) {
      g_a += t[i] * dcda[i];
      g_b += t[i] * dcdb[i];
      sum_xct += x[i] * c[i] * t[i];
      sum_cd += c[i] * dx[i];
      sum_h1 += c[i] * (x[i] * sigma2 + del) * dx[i];
      sum_h2 += c[i] * (x[i] * x[i]) * t[i];
    }
    g_d = -sum_xct - m * sum_cd;
    g_h = hh * (dsigma2_dfwhm_per_h * (m * m * m) * sum_h1 + fwhm2_to_sigma2 * sum_h2);
    g_k = k_of(t) * dr_dk;
  }

  const double om = omega;
  double d_alpha, d_beta, d_dt, d_fwhm, d_eta, d_kappa;
  if (!lor) {
    d_alpha = nrm * g_a + om / a;
    d_beta = nrm * g_b;
    d_dt = nrm * g_d;
    d_fwhm = nrm * g_h;
    d_eta = 0.0;
    d_kappa = nrm * g_k;
  } else {
    const double xf[4] = {0.95, 1.05, 1.0, 0.0};
    double l_a = 0, l_b = 0, l_d = 0, sum_xcf = 0;
    for (int i = 0; i < 3; ++i) l_a += xf[i] * c[i] * (-del * lx[i] - (hh * one_over_pi) * f[i].real());
    l_b = c[3] * (-del * lx[3] - (hh * one_over_pi) * f[3].real());
    for (int i = 0; i < 4; ++i) {
      l_a += lx[i] * dcda[i];
      l_b += lx[i] * dcdb[i];
      l_d -= x[i] * c[i] * lx[i];
      sum_xcf += x[i] * c[i] * f[i].real();
    }
    const double l_h = -one_over_pi * sum_xcf;
    const double l_k = k_of(lx) * dr_dk;
    d_alpha = om / a + nrm * (et * l_a + (1.0 - et) * g_a);
    d_beta = nrm * (et * l_b + (1.0 - et) * g_b);
    d_dt = nrm * (et * l_d + (1.0 - et) * g_d);
    d_fwhm = nrm * (et * l_h + (1.0 - et) * g_h);
    d_eta = nrm * (lam - g);
    d_kappa = nrm * (et * l_k + (1.0 - et) * g_k);
  }
  deriv->d_alpha = static_cast<float>(d_alpha);
  deriv->d_beta = static_cast<float>(d_beta);
  deriv->d_dt = static_cast<float>(d_dt);
  deriv->d_fwhm = static_cast<float>(d_fwhm);
  deriv->d_eta = static_cast<float>(d_eta);
  deriv->d_kappa = static_cast<float>(d_kappa);
  // from the field as stored
  deriv->d_sigma2 = static_cast<float>(double(deriv->d_fwhm) / (dsigma2_dfwhm_per_h * hh));
}

}  // namespace klvr_tof_profiles
