// What the parameter dialog of the constant-wavelength fit shows and what
// its close does to the fit state, without the dialog itself: the screens
// build the items from these values and hand back the typed texts and the
// box states with the button that closed it.
#pragma once

#include <string>
#include <vector>

namespace curvane {

struct Cwl_Dialog_Values {
  // Edit texts in creation order: Xmin, Xmax, lambda1, lambda2, ratio, left
  // and right background, S_L, D_L, U, V, W, Z, Eta0, X, then position,
  // intensity, FWHM shift and mixing shift of each peak, the cycles.
  std::vector<std::string> edits;
  // Refinement boxes: ratio, left and right background, S_L, D_L, U, V, W,
  // Z, Eta0, X, then the four of each peak.
  std::vector<bool> flags;
  std::vector<bool> keep;  // one per peak
  int output = 0;          // 0 no .IRF/.IPC, 1 .IRF, 2 .IPC
};

// The dialog's buttons (any other identifier is "Add peak(s)").
inline constexpr int cwl_button_ok = 1, cwl_button_cancel = 2, cwl_button_load_irf = 3;

// The next dialog text in free format ("0.0" when empty) into target;
// false (target kept) when it does not read. next counts the texts taken.
bool read_dialog_number(const std::vector<std::string>& edits, std::size_t& next, float& target);

// The peaks of a fit's record (klvr_profile_fit::fitparams) whose keep box is ticked
// (all when none is) and whose position lies strictly inside (lo, hi),
// moved to the front with their `width` values and codes; first(j) is
// peak j's first index (1-based). The number kept.
int keep_peaks_inside(const std::vector<bool>& keep, int npeaks, int width, int (*first)(int), float lo, float hi);

// The defaults applied to the fit state and the values shown.
Cwl_Dialog_Values cwl_dialog_values();

// The close by button with the dialog's values.
void cwl_dialog_closed(int button, const Cwl_Dialog_Values& v);

}  // namespace curvane
