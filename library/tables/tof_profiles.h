// Time-of-flight peak shapes: back-to-back exponentials convoluted with a
// Gaussian (tof_jorgensen) or a pseudo-Voigt function
// (tof_jorgensen_vondreele), the Ikeda-Carpenter moderator shape
// (tof_ikeda_carpenter), and the special functions they use (erfc and its
// derivative, exp(z)*E1(z)).
//
// Delta = t - t_hkl and the widths share one time unit, alpha and beta are
// rates in its inverse. Every shape has unit area over Delta. Arguments and
// results of the shapes are single precision; their arithmetic is double.
// Without a derivative record only the value is computed.
#pragma once

#include <complex>
#include <cstdint>

namespace klvr_tof_profiles {

// Partial derivatives of a shape's value; a routine writes only the fields
// it documents and leaves the others as they were.
struct Tof_Derivatives_Type {
  float d_alpha = 0.0f;
  float d_beta = 0.0f;
  float d_dt = 0.0f;
  float d_sigma2 = 0.0f;
  float d_fwhm = 0.0f;
  float d_eta = 0.0f;
  float d_kappa = 0.0f;
};

// When false, the pseudo-Voigt shapes skip their Lorentzian part and return
// the Gaussian convolution alone. Set by the caller before each call; each
// thread has its own (the profile sweep calls the shapes from several).
inline thread_local bool tof_lorentzian_on = false;

// Whether a reflection of Lorentzian FWHM hl takes the Lorentzian part (its
// mixing and total FWHM, and tof_lorentzian_on): every positive width. The
// mixing goes to 0 with hl, so the profile passes smoothly into the
// Gaussian one at hl = 0; the Lorentzian convolution itself is taken at the
// total FWHM, never at hl alone.
inline bool tof_takes_lorentzian(float hl) { return hl > 0.0f; }

double derfcc(double x);
float erfcc(float x);
double derfccp(double x);
float erfccp(float x);
// exp(z)*E1(z), principal branch; 1e300 at z = 0.
std::complex<double> expi_e1(std::complex<double> z);

// Gaussian of variance sigma2: writes d_alpha, d_beta, d_dt, d_sigma2, d_fwhm.
void tof_jorgensen(float dt, float alpha, float beta, float sigma2, float& omega,
                   Tof_Derivatives_Type* deriv = nullptr);
// Pseudo-Voigt of FWHM h and Lorentzian fraction eta: writes the first six fields.
void tof_jorgensen_vondreele(float dt, float alpha, float beta, float h, float eta, float& omega,
                             Tof_Derivatives_Type* deriv = nullptr);
// Ikeda-Carpenter pulse (d-spacing d, moderator parameter kappa in meV,
// s = 2 sin(theta) of the pattern) convoluted with the pseudo-Voigt of FWHM
// h: writes all seven fields.
void tof_ikeda_carpenter(float dt, float d, float alpha, float beta, float h, float eta, float kappa, float s,
                         float& omega, Tof_Derivatives_Type* deriv = nullptr);

namespace detail {
// The form expi_e1 takes at z: a Taylor polynomial of the band along the
// real axis, the power series, the continued fraction, the asymptotic
// series, or the fixed value at 0.
enum class Expi_E1_Form { band, series, fraction, asymptotic, zero };
Expi_E1_Form expi_e1_form(std::complex<double> z);
// exp(u)*g formed as g*q^n with q = exp(u/n), n = max(1, nint(0.003 u)).
double exp_times(double u, double g);
// Number of factors of the product, at most max_exp_split (exp_times takes
// exp(u + log|g|) past u = 1500, where the product is 0 or beyond double).
inline constexpr int max_exp_split = 1000000;
int exp_split_count(double u);
// exp(u)*erfc(y) and exp(u)*erfc'(y) of a Gaussian convolution of an
// exponential decay, where u - y^2 = -(dt/l)^2 whatever the rate: from
// y = 25 on as exp(-(dt/l)^2) times the scaled function exp(y^2)*erfc(y),
// where erfc(y) alone would lose its digits to subnormals; below it as
// exp(u) times erfc(y), the exponential split. The two forms are the same
// approximation of erfc, so that the product is smooth across the switch.
double exp_erfc(double u, double y, double dt_over_l);
double exp_erfc_deriv(double u, double y, double dt_over_l);
// exp(u)*erfc(y) as exp_erfc, with erfc to the rounding of double, for sums
// of such terms that cancel (their sum far below each term), where the
// relative 1e-7 of derfcc would be multiplied by the cancellation.
double exp_erfc_full(double u, double y, double dt_over_l);
// exp(u)*erfc'(y) with the slope of that erfc (2/sqrt(pi) to the rounding
// of double, where derfccp holds 13 digits): the derivatives of such sums
// cancel further still.
double exp_erfc_deriv_full(double u, double y, double dt_over_l);
}  // namespace detail

}  // namespace klvr_tof_profiles
