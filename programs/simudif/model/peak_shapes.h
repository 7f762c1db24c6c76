// klvr_peak_shapes: unit-area peak shapes of the distance x from the peak
// position (in the units of the pattern's abscissa) and a short parameter
// array read by position. Every shape has a value routine and a
// derivative routine that also returns the partial derivatives: deriv[0]
// by x, then one slot per parameter in the parameter order. An empty
// deriv span asks for the value alone. Pure functions, single precision.
//
//   shape                  parameters        value
//   back-to-back exp.      alpha, beta       K exp(alpha x) (x < 0), K exp(-beta x) (x >= 0),
//                                            K = alpha beta / (2 (alpha + beta)): area 1/2
//   exponential            alpha             0 (x < 0), alpha exp(-alpha x)
//   Gaussian               H                 G(x; H), H the full width at half maximum
//   hat                    H                 1/H for -H/2 <= x <= H/2, else 0
//   Ikeda-Carpenter        alpha, beta, R    moderator pulse shape, 0 for x < 0
//   Lorentzian             H                 L(x; H)
//   pseudo-Voigt           H, eta            (1 - eta) G + eta L
//   split pseudo-Voigt     H1, H2, eta1, eta2  left (x < 0) and right halves, one normalisation
//   TCH pseudo-Voigt       H_G, H_L          pseudo-Voigt with H and eta of Thompson, Cox and
//                                            Hastings from the Gaussian and Lorentzian widths
#pragma once

#include <span>

namespace klvr_peak_shapes {

// 2 sqrt(ln 2 / pi), 4 ln 2, 2 / pi.
inline constexpr float gauss_norm = 0.93943727f;
inline constexpr float four_ln2 = 2.7725887f;
inline constexpr float two_over_pi = 0.63661975f;

float peak_back_to_back_exp(float x, std::span<const float> par);
void peak_back_to_back_exp_der(float x, std::span<const float> par, float& value, std::span<float> deriv = {});
float peak_exponential(float x, std::span<const float> par);
void peak_exponential_der(float x, std::span<const float> par, float& value, std::span<float> deriv = {});
float peak_gaussian(float x, std::span<const float> par);
void peak_gaussian_der(float x, std::span<const float> par, float& value, std::span<float> deriv = {});
float peak_hat(float x, std::span<const float> par);
void peak_hat_der(float x, std::span<const float> par, float& value, std::span<float> deriv = {});
float peak_ikeda_carpenter(float x, std::span<const float> par);
void peak_ikeda_carpenter_der(float x, std::span<const float> par, float& value, std::span<float> deriv = {});
float peak_lorentzian(float x, std::span<const float> par);
void peak_lorentzian_der(float x, std::span<const float> par, float& value, std::span<float> deriv = {});
float peak_pseudo_voigt(float x, std::span<const float> par);
void peak_pseudo_voigt_der(float x, std::span<const float> par, float& value, std::span<float> deriv = {});
float peak_split_pseudo_voigt(float x, std::span<const float> par);
void peak_split_pseudo_voigt_der(float x, std::span<const float> par, float& value, std::span<float> deriv = {});
float peak_tch_pseudo_voigt(float x, std::span<const float> par);
void peak_tch_pseudo_voigt_der(float x, std::span<const float> par, float& value, std::span<float> deriv = {});

// The Thompson-Cox-Hastings total width H and mixing eta of the Gaussian
// and Lorentzian widths (eta raised to 1e-6 when smaller).
struct Tch_Width {
  float h;
  float eta;
};
Tch_Width tch_width(float hg, float hl);

}  // namespace klvr_peak_shapes
