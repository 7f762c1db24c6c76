// The roots the fits' resolution lists and readouts solve for: Brent's
// root of a function, and with it the splitting of a pseudo-Voigt width
// into its Lorentzian fraction and its Gaussian part.
#pragma once

#include <functional>

namespace klvr_profile_fit {

// Brent's root of f between x1 and x2 to tol; bracketed false when f(x1)
// and f(x2) have the same sign (the search runs anyway).
float zbrent(const std::function<float(float)>& f, float x1, float x2, float tol, bool& bracketed);
// The Lorentzian fraction q of a pseudo-Voigt function of mixing eta, and
// its Gaussian width g of total width h and Lorentzian width hl (the
// resolution list's splitting of a fitted width).
float feta_root(float eta);
float fgau_root(float h, float hl);

}  // namespace klvr_profile_fit
