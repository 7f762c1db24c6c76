// crv_peak_fitting, the dialogs of the single-peak fits: the starting
// values and refine flags of a constant-wavelength fit (dialog 170) and of
// a time-of-flight fit (dialog 178), optionally taken from a resolution
// file, put into the fit's parameter list in the layout of its model
// (peak_fit_models.h) and named. The settings, the background line and
// the peaks outlive the dialog (peak_fit_settings.h); the run writes its
// results back into them.
#pragma once

namespace crv {

// status 0 when accepted and the parameter list filled; -1 when refused,
// cancelled or a field was invalid (the message shown).
void CWLFit_Config(int& status);
void TOFFit_Config(int& status);

// The fitting command: the dialog and the run of the first profile's
// kind ("2theta" or "tof"); the run draws its result.
void peak_fit_command();

}  // namespace crv
