// The calculations on the loaded profiles: the point-by-point sum, average
// and difference of profiles on one grid, the efficiency correction read
// from a file, and the x shifts and y factors of chosen profiles, whose
// corrections can be saved as an efficiency file. The results of sum,
// average and difference are appended as copies of a source profile with
// new values, title, name and type; none is appended into a full profile
// table. The dialogs that choose the profiles are the screens'
// (screens/calc/).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "curvix/model/state/profile_records.h"
#include "platform/runtime/array.h"

namespace crv {

// Per slot, while the program runs: the sum of the x shifts and the
// product of the y factors applied by the Multiply Y / Shift X dialog.
inline rt::Array1<float> shiftsum(max_profiles, 0.0f);
inline rt::Array1<float> multprod(max_profiles, 1.0f);

inline constexpr const char* full_table_message = "The maximum number of profiles has been attained!";

// What a calculation did: failed with its message; without failing the
// message may tell of what was passed over.
struct Calc_Outcome {
  bool failed = true;
  std::string message;
};

// A copy of profile base as the new last profile; its slot, or 0 (nothing
// changed) when the table is full.
int append_profile_copy(int base);
// The y limits of a profile: the extremes of its y values, or 3.4028235e38
// and -3.4028235e38 without points.
void set_y_limits(Diffraction_Pattern& p);

// A refinement profile (PRF or MONO) takes part in no sum or difference.
bool refinement_profile(int k);

// The sum (mode 0) or average (mode 1) of the profiles chosen (slots in
// order) as a new profile "<summation>" of type SUMM or "<Average>" of
// type AVER, on the grid of the first.
Calc_Outcome sum_profiles(int mode, const std::vector<int>& chosen);
// Profile a less profile b as a new profile "<difference>" of type DIFF.
Calc_Outcome difference_profiles(int a, int b);

// The number of points the efficiency file corrects: the most of any
// profile; failed while profiles are loaded and none has a point.
Calc_Outcome efficiency_points(int& n);
// The efficiency file read and applied to n points of every profile
// (point k: x + shift, y / efficiency, an efficiency under 1e-4 taken as
// 1); records after the first unreadable or non-finite one are not read,
// those with a point number outside 1 .. n are passed over and counted in
// the message.
Calc_Outcome apply_efficiency_file(std::string_view name, int n);
// Writes curvix.eff in the working directory (k, shift, efficiency per
// line, i5 and two f14.5); false when it cannot be written.
bool write_efficiency_file(int count, const rt::Array1<float>& shift, const rt::Array1<float>& eff);

// The factor that brings the maximum of profile i to target; false (factor
// 1) when the maximum is 0 or the factor not finite.
bool normalising_factor(int i, float target, float& factor);
// Profile i shifted by h in x and multiplied by f in y (its y limits with
// it), the shift and factor added to shiftsum and multprod.
void multiply_shift_profile(int i, float h, float f);
// The shifts and factors applied so far to the first rows profiles as
// curvix.eff (the efficiencies the inverse factors).
bool save_multiply_shifts(int rows);

}  // namespace crv
