// The pseudo-3-D stacking, the step of its joining lines, the page
// orientation of the exports and the X limits of the plot: what the
// dialogs open with and what they store.
#pragma once

#include <array>
#include <string>

namespace curvane {

// Stacks the loaded patterns, "-" downwards with the hidden parts filled,
// "+" upwards; the caller redraws.
void plot_3d_options(std::string_view direction);

// The step dialog for a last pattern of n points: its title and, after
// it, what it stores (an empty field reads as 0).
std::string lines3d_step_title(int n);
void lines3d_step_closed(bool ok, const std::string& text, int n);

// OK: landscape when the first button is selected.
void orientation_closed(bool ok, bool landscape);

// The labels of the two limits ("Xmin (" the data minimum ") :").
std::array<std::string, 2> focus_labels();
std::array<std::string, 2> focus_texts();
// focus = ok; the limits read in order (empty: 0.0), corrected to the data
// and widened when equal; the marks placed anew for a refinement result,
// the Y limits recomputed, logged and redrawn.
void focus_closed(bool ok, const std::array<std::string, 2>& texts);

}  // namespace curvane
