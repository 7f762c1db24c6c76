// The X-space change of all patterns: the chain of conversions from one
// space to another ("2theta", "tof" and "energy" name the measured space
// alike; "q", "d", "stl", "1sd"), run on the displayed patterns, the
// excluded regions and the plot window, and the X-axis title of the new
// space copied into legend_X.text. The caller records the new space.
#pragma once

#include <string_view>

namespace curvane {

void transf_x_space(std::string_view from, std::string_view to);

}  // namespace curvane
