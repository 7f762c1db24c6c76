// crv_peak_fitting, the runs of the single-peak fits: after a fit dialog
// was accepted (peak_fit_dialogs.h), the observations strictly inside the
// background line are fitted by the library's Marquardt fit with the model
// of the pattern's kind (peak_fit_models.h), until convergence or until the
// user stops; a listing <base>_pf.out is written (and, for constant
// wavelength on request, a resolution list <base>_pf.IRF appended to), the
// fitted curve is stored in the pattern and drawn as a refinement profile,
// and the fitted values go back into the fit settings and the peaks.
#pragma once

#include <functional>
#include <string>

#include "curvix/model/state/profile_records.h"

namespace crv {

// The base of the output names: the file name without the text from its
// last "." on, or the whole trimmed name when it holds no "." after its
// first character (the directory is kept, never cut).
std::string fit_base_name(const std::string& name);

// status 0 on success; 1 when nothing can be fitted (no observation
// strictly inside the background line: a message gives the range).
void CWLFit_Run(const std::string& filename, Diffraction_Pattern& pat, int& status);
void TOFFit_Run(const std::string& filename, Diffraction_Pattern& pat, int& status);

// Brent's root of f between x1 and x2 to tol; bracketed false when f(x1)
// and f(x2) have the same sign (the search runs anyway).
float zbrent(const std::function<float(float)>& f, float x1, float x2, float tol, bool& bracketed);
// The Lorentzian fraction q of a pseudo-Voigt function of mixing eta, and
// its Gaussian width g of total width h and Lorentzian width hl (the
// resolution list's splitting of a fitted width).
float feta_root(float eta);
float fgau_root(float h, float hl);

}  // namespace crv
