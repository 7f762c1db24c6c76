/*
 * Converts between a peak's total width and mixing and its Gaussian and Lorentzian widths, and
 * evaluates the fit's width, mixing and profile functions. The root functions take one argument
 * and read the rest from the shared cw values, so tch_split must store those before each solve.
 */
#include "curvane/model/calc/tch_widths.h"

#include <cmath>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "library/profile_fit/peak_width_roots.h"

namespace curvane {

namespace cw = cw_diffraction_pv;

float zbrent(const std::function<float(float)>& f, float x1, float x2, float tol) {
  bool bracketed = false;
  const float root = klvr_profile_fit::zbrent(f, x1, x2, tol, bracketed);
  if (!bracketed) message_box(" Wrong values to apply T.C.H. formulae !!", "Curvane message: ");
  // Callers learn of a missing sign change only from this flag; the returned root is then not to
  // be used.
  Lecture_ok = bracketed;
  return root;
}

// The coefficients sum to 1, so mixings between 0 and 1 are bracketed by q = 0 and q = 1.
float feta(float q) { return cw::eta - (1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q); }

float fgau(float hg) {
  const float l = cw::hl, g2 = hg * hg, l2 = l * l;
  return cw::h - std::pow(g2 * g2 * hg + 2.69269f * g2 * g2 * l + 2.42843f * g2 * hg * l2 + 4.47163f * g2 * l2 * l +
                              0.07842f * hg * l2 * l2 + l2 * l2 * l,
                          0.2f);
}

void tch_split(float h, float eta, float& hg, float& hl) {
  cw::h = h;
  cw::eta = eta;
  // The cubic is 1 at q = 1 only in exact arithmetic: in single precision
  // feta(1) of eta = 1 comes out a rounding above 0, of the sign of
  // feta(0), and a pure Lorentzian would be refused as unbracketed.
  float q = 1.0f;
  Lecture_ok = true;
  if (eta < 1.0f - 1.0e-6f || eta > 1.0f) q = zbrent(feta, 0.0f, 1.0f, 1.0e-6f);
  if (!Lecture_ok) return;
  // fgau reads cw::hl, so it must be stored before the second solve.
  hl = cw::hl = q * h;
  hg = cw::hg = zbrent(fgau, 0.0f, h, 1.0e-6f);
}

void calcul_beta(float beta_g, float beta_l, float& beta) {
  const float sqpi = std::sqrt(3.14159265f);
  const float k = beta_l / (beta_g * sqpi);
  // With beta_l = 0, k is 0 and beta equals beta_g.
  beta = beta_g / (0.5f * std::sqrt(3.14159265f * k * k + 4.0f) - 0.5f * k * sqpi - 0.234f * k * std::exp(-2.176f * k));
}

float calcul_fwhm(float two_theta, int k) {
  const float th = 0.5f * two_theta * 0.017453292519943295f;
  const float t = std::tan(th);
  // U.tan**2 + V.tan + W; k indexes the peak's position, and k + 2 its own width term.
  const float r = (cw::pv(4) * t + cw::pv(5)) * t + cw::pv(6);
  if (r < 0.0f) {
    message_box("! Square of FWHM negative: check U,V,W parameters !", "Curvane message: ");
    Lecture_ok = false;
    return 0.0f;
  }
  Lecture_ok = true;
  return std::sqrt(r) + cw::pv(7) / std::cos(th) + cw::pv(k + 2);
}

float calcul_eta(float two_theta, int k) { return cw::pv(8) + cw::pv(9) * two_theta + cw::pv(k + 3); }

float calcul_pv_function(float two_theta, int k, float h, float eta) {
  constexpr float pi = 3.14159265f, ln2 = 0.69314718f;
  const float d = two_theta - cw::pv(k);
  // Both shapes have unit area, so their mix does too.
  const float g = (2.0f / h) * std::sqrt(ln2 / pi) * std::exp(-4.0f * ln2 * d * d / (h * h));
  const float l = (2.0f / (pi * h)) / (1.0f + 4.0f * d * d / (h * h));
  return eta * l + (1.0f - eta) * g;
}

}  // namespace curvane
