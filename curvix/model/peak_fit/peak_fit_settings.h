// The settings of the single-peak fits that outlive their dialogs: the two
// wavelengths (angstroms) and the intensity ratio of the second to the
// first, which the peak detection sets; the rest of the dialogs' starting
// values and refine flags; and, per peak to fit, what the shared peak
// record (calc_overlays.h) has no room for.
//
// The wavelengths stay a record of their own: the detection assigns them
// as a whole, which must leave the other settings as they are.
#pragma once

#include <array>

#include "curvix/model/state/calc_overlays.h"

namespace crv {

struct Peak_Fit_Settings {
  float lambda1 = 1.540599f, lambda2 = 1.54439f, ratio = 0.5f;
};
inline Peak_Fit_Settings peakfitsettings;

// Starting values and refine flags of both fit dialogs (reset by the
// profile reset: 30 cycles, everything else 0). The six profile values
// are U, V, W, Z, Eta0, X for constant wavelength and Alpha, Beta, Sig-2,
// Sig-1, Sig-0, Eta for time of flight.
struct Peak_Fit_Profile {
  int ncycles = 30;
  int ratio_flag = 0;
  std::array<int, 2> asym_flags{};
  std::array<int, 6> profile_flags{};
  float sl = 0.0f, dl = 0.0f;
  std::array<float, 6> profile{};
  float dtt1 = 0.0f;
  bool irf_file = false, ipc_file = false;  // the output choice of the dialog
};
inline Peak_Fit_Profile peakfitprofile;

// The background line's refine flags (its points are fitrange.a and .b).
inline std::array<int, 2> fitrange_flags{};

// Per peak to fit: the eta shift, whether it takes part and its refine
// flags (position, intensity, first, second, third, fourth shift). The
// slots of the peak record hold the other shifts: constant wavelength the
// FWHM shift in fwhm; time of flight the sigma^2 shift in half.x, the
// alpha shift in half.y and the beta shift in fwhm.
struct Fit_Peak_Flags {
  float made_for = 0.0f;  // the position these flags belong to
  bool made = false;
  float eta_shift = 0.0f;
  int use = 1;
  std::array<int, 6> refine{1, 1, 1, 0, 0, 0};
};
inline std::array<Fit_Peak_Flags, max_fit_peaks> fitpeak_flags{};

// The flags of peak k (from 1): a peak placed anew (another position than
// the flags were kept for) starts from the defaults.
inline Fit_Peak_Flags& fit_peak_flags(int k) {
  Fit_Peak_Flags& f = fitpeak_flags[k - 1];
  if (!f.made || f.made_for != fitpeaks[k - 1].x) {
    f = Fit_Peak_Flags{};
    f.made = true;
    f.made_for = fitpeaks[k - 1].x;
  }
  return f;
}

// Clears the single-peak fitting: no peaks to fit (their records and
// flags back to the defaults), the background line's points and flags
// cleared, the dialogs' starting values back to 30 cycles and zeros. The
// wavelengths stay: the peak detection sets them, and the fit dialog
// proposes them.
inline void reset_fit_state() {
  numfitpeaks = 0;
  fitpeaks = {};
  fitpeak_flags = {};
  fitrange = {};
  fitrange_flags = {};
  peakfitprofile = {};
}

// Calls f(peak, flags, m) for every peak to fit that takes part, m from 0
// in order: the walk that lays the peaks out in the parameter list and
// takes their fitted values back.
template <class F>
void for_used_fit_peaks(F&& f) {
  int m = 0;
  for (int k = 1; k <= numfitpeaks; ++k) {
    Fit_Peak_Flags& flags = fit_peak_flags(k);
    if (flags.use != 0) f(fitpeaks[k - 1], flags, m++);
  }
}

}  // namespace crv
