// The crystallinity rate of a polymer: one minus the ratio of the sum of
// the background, interpolated linearly between points clicked on the
// amorphous background, to the sum of the intensities of pattern 1 over
// the clicked range.
#pragma once

#include <optional>
#include <string>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// calcul_crystallinity_rate (the background selection ends in
// crystallinity_rate) is the shared state's (curvane_params.h).

// Arms the mouse's background-point mode for the rate.
void crystallinity_procedure();

// The rate of pattern 1 under the background points of pattern Npat
// (taken in abscissa order); none with fewer than two points or no pattern
// point between the first and the last.
std::optional<float> crystallinity_value();
inline constexpr char crystallinity_refusal[] =
    " ! The crystallinity rate needs at least two background points enclosing pattern points !";
// The rate shown, and appended to the background points' window; the
// mode disarmed.
void crystallinity_rate();

}  // namespace curvane
