// Ikeda-Carpenter time-of-flight shape: four exponential decays (rates
// 0.95 alpha, alpha, 1.05 alpha and beta) convoluted in closed form with
// the Gaussian and the Lorentzian of a pseudo-Voigt function.
#include <algorithm>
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
constexpr double energy_const = 81.799;  // meV * A^2

// The value and the derivatives of the shape at one set of rates, in
// double precision; d_alpha without the term Omega/alpha of the
// normalisation, which the caller adds from the value as returned.
struct Ikeda_Parts {
  double omega = 0, d_alpha = 0, d_beta = 0, d_dt = 0, d_fwhm = 0, d_eta = 0, d_kappa = 0;
};

Ikeda_Parts ikeda_parts(double del, double a, double b, double hh, double et, double r, double dr_dk, bool want) {
  const double sigma2 = fwhm2_to_sigma2 * (hh * hh);
  const double l = std::sqrt(2.0 * sigma2);
  const double m = 1.0 / l;
  Ikeda_Parts out;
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

  // The four terms cancel to the sum by up to some 1e4 on the rising edge
  // (their rates 5 % apart): erfc is taken to the rounding of double, so
  // that the sum is smooth in every parameter and its derivatives, formed
  // with the exact erfc', belong to it; far up the edge, where erfc(y)
  // alone would underflow, the terms take the scaled function.
  double u[4], y[4], t[4];
  for (int i = 0; i < 4; ++i) {
    u[i] = (x[i] / 2.0) * (x[i] * sigma2 - 2.0 * del);
    y[i] = (x[i] * sigma2 - del) * m;
    t[i] = detail::exp_erfc_full(u[i], y[i], del * m);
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
    out.omega = nrm * ((1.0 - et) * g + et * lam);
  } else {
    out.omega = nrm * g;
  }
  if (!want) return out;

  double dcda[4] = {0, 0, 0, 0}, dcdb[4] = {0, 0, 0, 0};
  double g_a = 0, g_b = 0, g_d = 0, g_h = 0, g_k = 0;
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
    // exp(u) erfc'(y), in the scaled form where erfc'(y) alone underflows
    double dx[4];
    for (int i = 0; i < 4; ++i) dx[i] = detail::exp_erfc_deriv_full(u[i], y[i], del * m);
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

  if (!lor) {
    out.d_alpha = nrm * g_a;
    out.d_beta = nrm * g_b;
    out.d_dt = nrm * g_d;
    out.d_fwhm = nrm * g_h;
    out.d_eta = 0.0;
    out.d_kappa = nrm * g_k;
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
    out.d_alpha = nrm * (et * l_a + (1.0 - et) * g_a);
    out.d_beta = nrm * (et * l_b + (1.0 - et) * g_b);
    out.d_dt = nrm * (et * l_d + (1.0 - et) * g_d);
    out.d_fwhm = nrm * (et * l_h + (1.0 - et) * g_h);
    out.d_eta = nrm * (lam - g);
    out.d_kappa = nrm * (et * l_k + (1.0 - et) * g_k);
  }
  return out;
}

// beta near a fast rate p = k alpha (k = 0.95, 1, 1.05): the coefficients
// have a pole there (of third order in their derivatives) and their terms
// cancel to the sum, which has none. Within a fraction near of p the shape
// and its derivatives are the cubic through their values at
// p (1 + j near), j = -2, -1, 1, 2. A term of rate x changes over the
// relative step near by at most some near kappa of itself, kappa = 1 +
// x sigma (1 + sqrt(2) max(0, -y)); the cancelling terms lose some
// 1e-13/near^3 of the derivatives (the scaled erfc and split exponentials
// hold 1e-13 or so): near kappa = 0.2, near at most 0.005, which keeps the
// nodes clear of the next rate (5 % away) and, measured against 60-digit
// references, the derivatives to 1e-4 of their largest, the values to 2e-6.
double near_fraction(double p, double sigma2, double del) {
  const double sigma = std::sqrt(sigma2);
  const double y = (p * sigma2 - del) / std::sqrt(2.0 * sigma2);
  const double kappa = 1.0 + p * sigma * (1.0 + 1.4142135623730951 * std::max(0.0, -y));
  return std::min(0.005, 0.2 / kappa);
}

}  // namespace

void tof_ikeda_carpenter(float dt, float d, float alpha, float beta, float h, float eta, float kappa, float s,
                         float& omega, Tof_Derivatives_Type* deriv) {
  const float lambda_f = d * s;
  const double lambda = lambda_f;
  const double del = dt, a = alpha, b = beta, hh = h, et = eta, ka = kappa;
  const double r = std::exp(-energy_const / (ka * (lambda * lambda)));
  const double dr_dk = energy_const / ((ka * ka) * (lambda * lambda)) * r;
  const bool want = deriv != nullptr;

  Ikeda_Parts v;
  const double sigma2 = fwhm2_to_sigma2 * (hh * hh);
  double pole = 0.0, near = 0.0;
  for (const double k : {0.95, 1.0, 1.05}) {
    const double p = k * a, f = near_fraction(p, sigma2, del);
    if (std::fabs(b - p) < f * p) pole = p, near = f;
  }
  if (pole == 0.0) {
    v = ikeda_parts(del, a, b, hh, et, r, dr_dk, want);
  } else {
    // Lagrange weights of the nodes at t = (beta/pole - 1)/near
    const double t = (b / pole - 1.0) / near;
    const double node[4] = {-2.0, -1.0, 1.0, 2.0};
    for (int j = 0; j < 4; ++j) {
      double w = 1.0;
      for (int i = 0; i < 4; ++i)
        if (i != j) w *= (t - node[i]) / (node[j] - node[i]);
      const Ikeda_Parts q = ikeda_parts(del, a, pole * (1.0 + node[j] * near), hh, et, r, dr_dk, want);
      v.omega += w * q.omega;
      v.d_alpha += w * q.d_alpha;
      v.d_beta += w * q.d_beta;
      v.d_dt += w * q.d_dt;
      v.d_fwhm += w * q.d_fwhm;
      v.d_eta += w * q.d_eta;
      v.d_kappa += w * q.d_kappa;
    }
  }
  omega = static_cast<float>(v.omega);
  if (deriv == nullptr) return;
  // the normalisation's term from the value as returned
  const double om = omega;
  deriv->d_alpha = static_cast<float>(om / a + v.d_alpha);
  deriv->d_beta = static_cast<float>(v.d_beta);
  deriv->d_dt = static_cast<float>(v.d_dt);
  deriv->d_fwhm = static_cast<float>(v.d_fwhm);
  deriv->d_eta = static_cast<float>(v.d_eta);
  deriv->d_kappa = static_cast<float>(v.d_kappa);
  // from the field as stored
  deriv->d_sigma2 = static_cast<float>(double(deriv->d_fwhm) / (dsigma2_dfwhm_per_h * hh));
}

}  // namespace klvr_tof_profiles
