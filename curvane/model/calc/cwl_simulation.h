// The profile simulation of the constant-wavelength fit (the background
// plus pseudo-Voigt peaks of the current fit state, one wavelength,
// written to "profile.som" and, with more than one peak, "profile_<k>.sim"
// per peak: two F15.5 reals a line) and the automatic fit of the single
// peak (or K-alpha doublet) shown in the plot window.
#pragma once

#include <string>

namespace curvane {

// 20 x floor((afin - ain) / the smallest width of the peaks at their
// positions); 0 when a width is not positive.
int determination_nombre_de_points();

// The simulation files, in the current folder; each closed when written.
void cwl_profile_simulation();

// The automatic single-peak fit: text blank or "CMD" for one peak, else
// its last two characters name the anode of a doublet ("CU", "MO", "CO",
// "FE"). The start: the highest point, and the width at half height of
// the net peak above the line through the window's ends. No point inside
// the window, no ordinate above 1e-9 or nothing above that line: a message
// and no fit. The pattern gets back all its points whatever the fit did.
void fit_single_peak_procedure(const std::string& text);

}  // namespace curvane
