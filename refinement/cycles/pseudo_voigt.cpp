// Pseudo-Voigt width and mixing functions.
#include "refinement/cycles/pseudo_voigt.h"
#include "platform/runtime/quotient.h"

#include <cmath>

namespace tessaro::pseudo_voigt {

namespace {

// 4 ln 2, the factor that brings the Gaussian to half height half a width from its centre.
constexpr float four_ln2 = 2.7725887f;
constexpr float two_over_pi = 0.63661975f;
constexpr float gauss_norm = 0.93943727f;  // 2 sqrt(ln 2 / pi)
constexpr float eight_over_pi = 2.546479f;
constexpr float gauss_norm_dx = 2.6046731f;  // 4 ln 2 * 2 sqrt(ln 2 / pi)
constexpr float sqrt_pi_over_ln2 = 2.1289341f;
constexpr float pi = 3.1415927f;

// The sum has degree five in the two widths, so its fifth root scales with them: doubling both
// doubles H, and with hl = 0 it returns hg^5 and H is hg itself.
float fifth_power_sum(float hg, float hl) {
  const float g2 = hg * hg, g3 = g2 * hg, g4 = g3 * hg, g5 = g4 * hg;
  const float l2 = hl * hl, l3 = l2 * hl, l4 = l3 * hl, l5 = l4 * hl;
  return g5 + 2.69269f * g4 * hl + 2.42843f * g3 * l2 + 4.47163f * g2 * l3 + 0.07842f * hg * l4 + l5;
}

// The coefficients add to 1, so q = 1 (H all Lorentzian) gives eta = 1, while q = 0 gives 0 and is
// raised to the floor.
float mixing(float q) {
  const float eta = ((0.11116f * q - 0.47719f) * q + 1.36603f) * q;
  return eta < 1.0e-6f ? 1.0e-6f : eta;
}

// H is S^(1/5), so each derivative is dS/dwidth times 0.2 / H^4. The coefficients are those of
// fifth_power_sum times their exponents (4 x 2.69269 = 10.77076), so the two functions must change
// together. h has to be the H of these same hg and hl.
void width_derivatives(float hg, float hl, float h, float& dh_dhg, float& dh_dhl) {
  const float h2 = h * h;
  const float r = 0.2f / (h2 * h2);
  const float g2 = hg * hg, g3 = g2 * hg, g4 = g3 * hg;
  const float l2 = hl * hl, l3 = l2 * hl, l4 = l3 * hl;
  dh_dhg = r * (5.0f * g4 + 10.77076f * g3 * hl + 7.28529f * g2 * l2 + 8.94326f * hg * l3 + 0.07842f * l4);
  dh_dhl = r * (2.69269f * g4 + 4.85686f * g3 * hl + 13.41489f * g2 * l2 + 0.31368f * hg * l3 + 5.0f * l4);
}

// Derivative of the cubic in mixing, without its floor; the coefficients follow from it (2 x
// 0.47719 = 0.95438).
float mixing_slope(float q) { return 1.36603f - 0.95438f * q + 0.33348f * q * q; }

// Both shapes are 1 at the centre and 0.5 at x = 0.25, half a FWHM away: 1 / (1 + 1) and exp(-ln
// 2).
float lorentz(float x) { return 1.0f / (1.0f + 4.0f * x); }
float gauss(float x) { return std::exp(-four_ln2 * x); }

}  // namespace

void tch_fwhm_eta(float hg, float hl, float& h, float& eta) {
  h = std::pow(fifth_power_sum(hg, hl), 0.2f);
  eta = mixing(rt::quotient(hl, h));
}

void tch_fwhm_eta_by_mode(int mode, float hg, float hl, float& h, float& q, float* eta, float* dh_dhg, float* dh_dhl,
                          float* deta_dq) {
  // h and q carry the state between steps: mode 1 needs the h and mode 2 the q that mode 0 left
  // for the same widths.
  switch (mode) {
    case 0:
      // A negative width can make the sum negative, and a fractional power of that would be NaN.
      h = std::pow(std::fabs(fifth_power_sum(hg, hl)), 0.2f);
      q = hl / h;
      if (eta != nullptr) *eta = mixing(q);
      break;
    case 1:
      if (dh_dhg != nullptr && dh_dhl != nullptr) width_derivatives(hg, hl, h, *dh_dhg, *dh_dhl);
      break;
    case 2:
      if (deta_dq != nullptr) *deta_dq = mixing_slope(q);
      break;
    default: break;
  }
}

void tch_fwhm_eta_derivatives(float hg, float hl, float h, float& dh_dhg, float& dh_dhl, float& deta_dhg,
                              float& deta_dhl) {
  width_derivatives(hg, hl, h, dh_dhg, dh_dhl);
  const float q = hl / h;
  const float s = mixing_slope(q);
  // Chain rule through q = hl / h: hg acts on q only through h, whereas hl also acts directly,
  // which gives the 1 in the next line.
  deta_dhg = -s * q * dh_dhg / h;
  deta_dhl = s * (1.0f - q * dh_dhl) / h;
}

float pv_normalised(float eta, float x) {
  return eta * two_over_pi * lorentz(x) + (1.0f - eta) * gauss_norm * gauss(x);
}

float pv_normalised_dx(float eta, float x) {
  const float l = lorentz(x);
  return eta * eight_over_pi * l * l + (1.0f - eta) * gauss_norm_dx * gauss(x);
}

float pv_normalised_deta(float x) { return two_over_pi * lorentz(x) - gauss_norm * gauss(x); }

float pv_unit_height(float eta, float x) { return eta * lorentz(x) + (1.0f - eta) * gauss(x); }

float pv_unit_height_deta(float x) { return lorentz(x) - gauss(x); }

void breadth_to_gauss_lorentz(float h, float eta, float& hg, float& hl) {
  // phi is the FWHM over the integral breadth: 0.6366 for eta = 1, 0.9394 for eta = 0.
  const float phi = 2.0f * (eta / pi + (1.0f - eta) / sqrt_pi_over_ln2);
  const float beta = h / phi;
  const float excess = phi - two_over_pi;
  if (excess < 0.0f) {
    hg = 2.0f * beta / sqrt_pi_over_ln2;
    hl = 0.0f;
    return;
  }
  // g and c are the Gaussian and Lorentzian breadths as fractions of beta. For eta = 0, phi =
  // 0.9394 gives g about 1.003 and c about 0.002, so hg comes out near h and hl near zero.
  const float g = 0.642f + 1.4187f * std::sqrt(excess) - 2.2043f * phi + 1.8706f * phi * phi;
  const float c = 2.0207f - 0.4803f * phi - 1.7756f * phi * phi;
  hg = 2.0f * g * beta / sqrt_pi_over_ln2;
  hl = two_over_pi * c * beta;
  // Near the pure shapes the fitted breadth formulas dip slightly below
  // zero (g is about -0.003 at eta = 1); a width is never negative.
  if (hg < 0.0f) hg = 0.0f;
  if (hl < 0.0f) hl = 0.0f;
}

}  // namespace tessaro::pseudo_voigt
