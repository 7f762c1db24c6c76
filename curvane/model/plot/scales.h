// The intensity scales: the intensity table of every curve turned in place
// into signed square roots, natural logarithms or Y·Q², and back. Points a
// scale cannot give back (Y at or below 1e-5 under the logarithm, Y at
// Q = 0 under Q**2) keep their linear value aside and get it back when the
// scale is undone. A mode starting "plot" ends with the redraw.
#pragma once

#include <string_view>

namespace curvane {

inline constexpr char log_refused_text[] =
    " >> At least one point has a negative Y value: LOG(Y) can not be calculated !";
inline constexpr char log_refused_caption[] = "Curvane message: From linear to LOG scale:";

void linear_y_scale(std::string_view mode);
void sqrt_y_scale(std::string_view mode);
// Refused with a box when Ymini < 0, unless a refinement profile is loaded.
void log_y_scale(std::string_view mode);
void y_q2_scale(std::string_view mode);

// The Y window inside the X window, Ymini/Ymaxi over the whole intensity
// table and the return window's Y range.
void get_ymin_ymax();

}  // namespace curvane
