// crv_calculations, the commands of the Calculations menu on the loaded
// profiles: smoothing (the first profile in place or into a new profile,
// or every eligible profile), the point-by-point sum, average and
// difference of profiles on one grid, the efficiency correction read from
// a file, and the interactive multiplication and shift of chosen profiles,
// whose corrections can be saved as an efficiency file. The results of
// sum, average, difference and smoothing into a new profile are appended
// as copies of a source profile with new values, title, name and type;
// none is appended into a full profile table.
#pragma once

#include <string>

#include "curvix/model/state/profile_records.h"
#include "platform/runtime/array.h"

namespace crv {

// Per slot, while the program runs: the sum of the x shifts and the
// product of the y factors applied by the Multiply Y / Shift X dialog.
inline rt::Array1<float> shiftsum(max_profiles, 0.0f);
inline rt::Array1<float> multprod(max_profiles, 1.0f);

inline constexpr const char* full_table_message = "The maximum number of profiles has been attained!";

// A copy of profile base as the new last profile; its slot, or 0 (nothing
// changed) when the table is full.
int append_profile_copy(int base);
// The y limits of a profile: the extremes of its y values, or 3.4028235e38
// and -3.4028235e38 without points.
void set_y_limits(Diffraction_Pattern& p);

// Each returns failed and a message; "Cancelled" when the user cancelled.
void SumAverage_Profiles(int mode, bool& failed, std::string& message);  // 0 sum, 1 average
void Difference_Profiles(bool& failed, std::string& message);
// Also without failing, message may tell of records passed over.
void Apply_Efficiency_File(bool& failed, std::string& message);
void MultiplyShift_Profiles(bool& failed, std::string& message);
// The smoothing commands report in error boxes themselves.
void Smoothing_Polynomial();
void Smoothing_Fourier();

// Writes curvix.eff in the working directory (k, shift, efficiency per
// line, i5 and two f14.5); false when it cannot be written.
bool write_efficiency_file(int count, const rt::Array1<float>& shift, const rt::Array1<float>& eff);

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
