// Curvane's own icon, registered as the program's icon image
// "curvane_icon": a 32 x 32 picture of a small powder pattern drawn here
// (the two axes, a profile of three peaks of falling height over a flat
// background with the area under it shaded, a tick under each peak).
#pragma once

#include "platform/gui/graphics.h"

namespace curvane {

inline constexpr char curvane_icon_name[] = "curvane_icon";

gui::Image curvane_icon_picture();
// Registers the picture under its name (again: the same picture).
void add_curvane_icon();

}  // namespace curvane
