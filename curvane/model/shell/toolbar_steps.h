// What the toolbar's own buttons compute: the shown window moved or
// scaled by one step (a tenth of its width or height at the last redraw,
// not bounded by the data), and the name of a member of a numbered family
// of refinement-result files.
#pragma once

#include <string>
#include <string_view>

namespace curvane {

// The step of a view button 2001 to 2009, 2011 or 2012 on the zoom limits,
// with the end graduations of its axis to recompute; false for any other
// id (2010 takes the Y extrema of the plot).
bool view_step(int id);

// The file of number index of the family of a first file: its name up to
// and including the last "_", the number (one digit below 10, else as many
// as it has), then its part from the last ".".
std::string family_member_name(std::string_view first, int index);

}  // namespace curvane
