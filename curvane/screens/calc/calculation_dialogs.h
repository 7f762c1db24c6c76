// The entries of Curvane's calculations for the commands: each installs
// the dialogs the calculations ask through (the wavelength, the
// coefficient, one whole number, the order of a difference, the
// coefficients of a pattern, the normalisation rate) and runs the model's
// routine; the caller redraws as the command says.
#pragma once

#include <string_view>

namespace curvane {

// The calculation hooks set to these dialogs (done by every entry).
void install_calculation_hooks();

// X-space change of all patterns (codes "2theta", "q", "d", "stl", "1sd").
void x_space_change(std::string_view from, std::string_view to);
void summation_command();
void difference_command();  // the dialog "- Difference curve -"
void average_command();
void multiply_command();  // the coefficients dialog of each shown pattern
void smoothing_command();
void fourier_filtering_command();
void derivative_command();
void wavelength_change_command();
void normalization_command();

}  // namespace curvane
