// The main plot of Curvix: its limits and geometry (plot_limits.h), the
// dispatch of its drawing (plot_dispatch.h), the 2-D graph
// (plot_graph2d.h), the start screen and window marks (plot_marks.h), and
// the mouse modes of the 2-D graph (mouse_standard.h, mouse_edit_lists.h,
// mouse_drag.h, mouse_scaling.h), the contour and 3-D graphs
// (plot_contour.h, plot_graph3d.h) and their mouse modes (mouse_contour.h).
#pragma once

#include "curvix/screens/mouse/mouse_contour.h"
#include "curvix/screens/mouse/mouse_drag.h"
#include "curvix/screens/mouse/mouse_edit_lists.h"
#include "curvix/screens/transform/mouse_scaling.h"
#include "curvix/screens/mouse/mouse_standard.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/plot/plot_graph2d.h"
#include "curvix/screens/plot/plot_graph3d.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_marks.h"
