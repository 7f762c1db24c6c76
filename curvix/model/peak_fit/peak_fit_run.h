// crv_peak_fitting, the runs of the single-peak fits: after a fit dialog
// was accepted (peak_fit_dialogs.h), the observations strictly inside the
// background line are fitted by the library's Marquardt fit with the model
// of the pattern's kind (peak_fit_models.h), until convergence or until the
// user stops; a listing <base>_pf.out is written (and, for constant
// wavelength on request, a resolution list <base>_pf.IRF appended to), the
// fitted curve is stored in the pattern and drawn as a refinement profile,
// and the fitted values go back into the fit settings and the peaks.
#pragma once

#include <string>

#include "curvix/model/peak_fit/peak_fit_library.h"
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

}  // namespace crv
