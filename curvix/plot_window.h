// The main plot of Curvix: its limits and geometry (plot_limits.h), the
// dispatch of its drawing (plot_dispatch.h), the 2-D graph
// (plot_graph2d.h), the start screen and window marks (plot_marks.h), and
// the mouse modes of the 2-D graph (mouse_standard.h, mouse_edit_lists.h,
// mouse_drag.h, mouse_scaling.h), the contour and 3-D graphs
// (plot_contour.h, plot_graph3d.h) and their mouse modes (mouse_contour.h).
#pragma once

#include "curvix/mouse_contour.h"
#include "curvix/mouse_drag.h"
#include "curvix/mouse_edit_lists.h"
#include "curvix/mouse_scaling.h"
#include "curvix/mouse_standard.h"
#include "curvix/plot_contour.h"
#include "curvix/plot_dispatch.h"
#include "curvix/plot_graph2d.h"
#include "curvix/plot_graph3d.h"
#include "curvix/plot_limits.h"
#include "curvix/plot_marks.h"
