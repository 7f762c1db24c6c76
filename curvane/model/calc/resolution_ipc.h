// The intrinsic profile components of a constant-wavelength fit: each
// peak's observed Gaussian and Lorentzian widths (T.C.H. split of its FWHM
// and mixing) less the instrument's at its position (the resolution of
// IRESO -2, -1, 1, 4 or 8), their integral breadths in reciprocal units
// (1/angstrom x 1000), the apparent size (Scherrer) and the maximum
// strain, with the means over the peaks that gave a result. The lines go
// to the result window and to <stem>_PF.IPC (its head only when new).
#pragma once

#include <string>
#include <vector>

namespace curvane {

// A fitted peak: 2theta, FWHM and mixing, and whether it is Voigtian.
struct Ipc_Peak {
  float position = 0.0f, fwhm = 0.0f, eta = 0.0f;
  bool non_voigt = false;
};

struct Ipc_Lines {
  std::vector<std::string> window, file;
  int contributed = 0;      // peaks in the means
  bool tch_failed = false;  // a split had no root: the listing stops there
};

// The lines for the peaks (the head in the file only when it is new).
// An IRESO without instrumental widths gives no lines after a box.
Ipc_Lines intrinsic_profile_lines(const std::vector<Ipc_Peak>& peaks, bool file_is_new);

// From the result listing of the constant-wavelength fit: the lines of
// the fitted peaks shown and appended to <stem>_PF.IPC, then announced.
void intrinsic_profile_components();

}  // namespace curvane
