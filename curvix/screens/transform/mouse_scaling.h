// crv_mousebehavior, three mouse modes of the 2-D graph that change the
// data of the profiles chosen beforehand: scaling in x (MoveMode 5) or in
// y (MoveMode 4) by the factor that takes a pivot value to the value the
// pointer is dragged to, and the shift of x and y by a dragged arrow
// (offset/align, MoveMode 3). The change is confirmed in a box, applied to
// the selected profiles (points, limits, and in x their excluded
// regions), and the mode returns to the standard mode; the right button
// leaves it unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gui/gui.h"

namespace crv {

// The profiles the modes work on, one value per loaded profile (1 =
// selected), filled by the selection dialogs before a mode starts.
inline std::vector<int32_t> profile_selection;

void mousemovement_scalingx(const gui::Message& m, std::span<const int32_t> sel);
void mousemovement_scalingy(const gui::Message& m, std::span<const int32_t> sel);
void mousemovement_offsetalign(const gui::Message& m, std::span<const int32_t> sel);

}  // namespace crv
