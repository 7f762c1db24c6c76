// The marks the mouse draws straight onto the main window between two
// redraws (the locked cursor's point and texts, the reflection marks under
// the cursor), outside the recorded drawing. What lies under them is put
// back from the picture as it was last painted, so that a mark taken
// away leaves the curves, the frame and the texts under it as they were.
#pragma once

#include "curvane/model/mouse/screen_marks.h"

namespace curvane {

enum class mark_layer { hover, locked_cursor };

// The layer's marks drawn in place of those it showed before (the picture
// under those put back first); the other layer stays on the screen. The
// marks drawn before the window's last paint are gone with that paint.
void show_screen_marks(mark_layer layer, const screen_marks_t& marks);
// The picture is new (a redraw): nothing is on the screen any more.
void forget_screen_marks();

}  // namespace curvane
