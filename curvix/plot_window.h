// The main plot of Curvix: its limits and geometry (plot_limits.h), the
// dispatch of its drawing (plot_dispatch.h), the 2-D graph
// (plot_graph2d.h), the start screen and window marks (plot_marks.h); and
// the standard mouse mode as it stands until its own routines come: the
// zoom by a rubber band of the left button, the whole data again on the
// right button.
#pragma once

#include "curvix/plot_dispatch.h"
#include "curvix/plot_graph2d.h"
#include "curvix/plot_limits.h"
#include "curvix/plot_marks.h"
#include "platform/gui/gui.h"

namespace crv {

// The standard mouse mode on the current mouse message.
void mousemovement_standard(const gui::Message& m);

}  // namespace crv
