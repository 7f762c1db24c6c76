// The windows of the constant-wavelength fit: the open-file dialogs of the
// fit-input and data files, the refinement window "L.S. refinement of CWL
// data:" and the result window "Constant wavelength data profile
// refinement:"; the menu commands that start a file-driven fit and the
// automatic single-peak fits.
#pragma once

#include <string_view>

namespace curvane {

void install_cwl_fit_hooks();

// A line of a fit's scroll-text window, the window made (in the fits'
// fixed font, at the fractions of the screen given) when it is missing.
void fit_scroll_line(int& window, std::string_view title, float x, float y, float width, float height,
                 std::string_view line);

// The fit's refinement and result windows closed (the full reset).
void close_cwl_fit_windows();

// "&Fit with CWL .PIK/.NEW": a fit-input file and its data file chosen,
// one fit per block, the last result shown.
void cwl_pik_fit_command();
// "&Profile fitting": the dialog and the fit again after a fit or a peak
// search, else the picking of the range, background and peaks on the plot.
void profile_fitting_command();
// "Fit &single peak" (anode blank) and "K_alpha Cu/Mo/Co/Fe".
void single_peak_command(std::string_view anode);

}  // namespace curvane
