// The Thompson-Cox-Hastings split of a pseudo-Voigt width into Gaussian and
// Lorentzian widths, the integral breadth of a Voigt profile, and the
// width, mixing and shape of a peak of the constant-wavelength fit.
//
//   H^5 = HG^5 + 2.69269 HG^4 HL + 2.42843 HG^3 HL^2 + 4.47163 HG^2 HL^3
//         + 0.07842 HG HL^4 + HL^5
//   eta = 1.36603 q - 0.47719 q^2 + 0.11116 q^3,  q = HL / H
#pragma once

#include <functional>

namespace curvane {

// Brent's root of f in [x1, x2] to tol (at most 100 iterations). When
// f(x1) and f(x2) have the same sign: the box " Wrong values to apply
// T.C.H. formulae !!" and Lecture_ok false; the search still runs and its
// last estimate is returned. Lecture_ok true otherwise.
float zbrent(const std::function<float(float)>& f, float x1, float x2, float tol);

// The residuals of the split, from the scratch values h, hl, eta of the
// fit state (cw_diffraction_pv).
float feta(float q);
float fgau(float hg);

// The split of H (degrees) at mixing eta: Lecture_ok false (after
// zbrent's box) when a root is not bracketed; eta 1 (to 1e-6) is all
// Lorentzian, q = 1.
void tch_split(float h, float eta, float& hg, float& hl);

// Integral breadth of a Voigt profile from its Gaussian and Lorentzian
// breadths (De Keijser): k = bL / (bG sqrt(pi)),
// b = bG / (sqrt(pi k^2 + 4) / 2 - k sqrt(pi) / 2 - 0.234 k exp(-2.176 k)).
void calcul_beta(float beta_g, float beta_l, float& beta);

// The width of the fit's peak whose position is vs.value(k) (1-based), at
// 2theta: sqrt((U t + V) t + W) + Z / cos(theta) + its FWHM shift. A
// negative radicand: the box "! Square of FWHM negative: check U,V,W
// parameters !", Lecture_ok false and a width of 0.
float calcul_fwhm(float two_theta, int k);
// eta0 + X 2theta + the peak's mixing shift.
float calcul_eta(float two_theta, int k);
// The area-normalised pseudo-Voigt of width h and mixing eta of the peak
// at vs.value(k), at 2theta.
float calcul_pv_function(float two_theta, int k, float h, float eta);

}  // namespace curvane
