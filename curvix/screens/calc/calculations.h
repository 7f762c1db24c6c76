// crv_calculations, the commands of the Calculations menu on the loaded
// profiles: smoothing (the first profile in place or into a new profile,
// or every eligible profile), the dialogs of the sum, average and
// difference of profiles, the efficiency correction and the interactive
// multiplication and shift of chosen profiles; what they compute is the
// model's (model/calc/profile_calculations.h).
#pragma once

#include <string>

#include "curvix/model/calc/profile_calculations.h"

namespace crv {

// Each returns failed and a message; "Cancelled" when the user cancelled.
void SumAverage_Profiles(int mode, bool& failed, std::string& message);  // 0 sum, 1 average
void Difference_Profiles(bool& failed, std::string& message);
// Also without failing, message may tell of records passed over.
void Apply_Efficiency_File(bool& failed, std::string& message);
void MultiplyShift_Profiles(bool& failed, std::string& message);
// The smoothing commands report in error boxes themselves.
void Smoothing_Polynomial();
void Smoothing_Fourier();

// The rows of the root window's command table: the routine, its report
// unless cancelled, then the rebuild or redraw of the plot.
void calc_summation();
void calc_average();
void calc_difference();
void calc_multiply_shift();
void calc_efficiency();
void calc_fourier();
void calc_polynomial();

}  // namespace crv
