// The starting values of the single-peak fits that the peak detection
// sets: the two wavelengths (angstroms) and the intensity ratio of the
// second to the first. Only these fields so far; the fit dialogs add the
// rest of their settings here.
#pragma once

namespace crv {

struct Peak_Fit_Settings {
  float lambda1 = 1.540599f, lambda2 = 1.54439f, ratio = 0.5f;
};
inline Peak_Fit_Settings peakfitsettings;

}  // namespace crv
