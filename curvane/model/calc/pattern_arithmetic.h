// The curves computed from the loaded patterns point by point (the sum,
// the difference and the average of the displayed patterns, stored as the
// supplementary curve Npat + 1 with its title and sup_comment), the
// multiplying coefficients of a pattern and the multiplication of the
// displayed patterns' X values by one factor.
#pragma once

#include <string>
#include <string_view>

namespace curvane {

// The supplementary curve: n points, shown, without standard deviations,
// its title and comment (cut to 128 characters); sup = 1.
void store_supplementary_curve(int n, const std::string& title, const std::string& comment);

// The summed curve of the displayed patterns of the reference's length.
void addition();
// The difference of the two displayed patterns: "CMD" without a dialog
// (a - b), any other mode asks the order (Cancel drops the supplementary
// curve).
void soustraction(std::string_view mode);
// The averaged curve of the displayed patterns of the reference's length.
void moyenne();
// The X and Y coefficients of the pattern asked and recorded (an empty
// field 1.0, a coefficient below eps 1.0), the totals multiplied;
// click_on_ok on OK.
void enter_coef(int pattern);
// The command "Multiply X and/or Y": the coefficients of each displayed
// pattern asked in turn; when every dialog was accepted the patterns are
// multiplied (sigY with Y), else nothing is and the totals stay as before.
void multiply_patterns();
// X of the displayed patterns, the excluded regions and the X window
// multiplied by the factor.
void multiplication_x(float factor);

}  // namespace curvane
