// crv_mousebehavior, two mouse modes of the 2-D graph: dragging the window
// over the data with the left button (MoveMode 1, until a right click),
// and marking an excluded region by a band dragged with the left button
// (MoveMode 2, one drag: the release ends it). The region goes to the one
// loaded profile, or to the excluded-region dialog when there are several.
#pragma once

#include <string>

#include "platform/gui/gui.h"

namespace crv {

void mousemovement_dragplot(const gui::Message& m);
void mousemovement_selexclreg(const gui::Message& m);

// The excluded-region dialog of several profiles, its limits filled in:
// failed and a message back ("Cancelled" when the user cancelled). Set by
// the dialog's module; while none is set, a region over several profiles
// is dropped as if cancelled.
using Excl_Region_Dialog = void (*)(float xmin, float xmax, bool& failed, std::string& message);
inline Excl_Region_Dialog addexclreg_config = nullptr;

}  // namespace crv
