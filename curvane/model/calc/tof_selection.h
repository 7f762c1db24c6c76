// The interactive start of a time-of-flight fit without the windows: the
// clicks on the plot (two for the range and the background at its ends,
// then one per peak top, at most 15 peaks; the right click hands over to
// the fit's driver), and what the parameter dialog "Starting parameters
// for TOF data profile fitting procedure" shows and what its close does.
// The screens convert the pointer, draw the marks and build the items.
#pragma once

#include <string>
#include <vector>

namespace curvane {

// What a left click did, for the marks the plot draws.
enum class Tof_Click { ignored, refused, range_start, range_end, peak };

// A left click at data values (x, y); clicks outside the plotted frame
// (first_X .. last_X, first_y .. last_y) are ignored and not counted.
Tof_Click tof_pekra_left_click(float x, float y);
// The right click: without a peak the selection is cancelled; else the
// driver runs (while the selection is on).
void tof_pekra_right_click();

struct Tof_Dialog_Values {
  // Edit texts in creation order: Xmin, Xmax, the d-to-TOF coefficient,
  // left and right background, Global-Alpha, Global-Beta, Sig_2, Sig_1,
  // Sig_0, Global_eta, then per peak TOF-Bragg, intensity and the four
  // shifts, then the cycles.
  std::vector<std::string> edits;
  // Refinement boxes: left and right background, the six globals in
  // order, then the six of each peak.
  std::vector<bool> flags;
  std::vector<bool> keep;  // one per peak
};

// The dialog's buttons (any other identifier is "Add peak(s)").
inline constexpr int tof_button_ok = 1, tof_button_cancel = 2, tof_button_load_irf = 3;

// The starting values of the dialog (the globals recomputed at the mean d
// of the range from a resolution file's coefficients) and what it shows.
Tof_Dialog_Values tof_dialog_values();
// The close by button with the dialog's values; Lecture_ok false when the
// dialog must be shown again (no d-to-TOF coefficient).
void tof_dialog_closed(int button, const Tof_Dialog_Values& v);

}  // namespace curvane
