// The limits of the shown data and the layout a redraw computes before it
// draws: the excluded-region test, the per-curve and overall limits, the
// shown and return windows with their margins, the frame and the
// graduations (graduations.h).
#pragma once

#include "curvane/model/plot/plot_state.h"

namespace curvane {

// Point j of curve i lies in an excluded region (bounds included); never
// on a curve of a fit's final plot, and a range a fit excluded only on the
// curves it fitted.
bool test_zone_exclue(int j, int i);

// Xmin..Ymax per curve and Xmini..Ymaxi, with the defaults below.
void curve_extrema();
// Xmin..Ymax per curve, Xmini..Ymaxi, the shown window (unless restored
// from a plot-state file) and max_sigY. Nothing shown: X -10 to 130 and,
// with no Y either, Y 0 to 1.
void calcul_extrema();
// The Y window over the points of the shown curves strictly inside the X
// window (excluded regions not tested).
void calcul_yextrema_range();

// The model's part of a redraw: the drawing order, the limits and margins
// (zoomed or focused: the curves' limits only, the window kept; a window
// that holds nothing ends the zoom), the frame, the graduations and transform,
// the window sizes. False when no data are loaded: nothing is drawn.
bool prepare_redraw();

// The curves first_file, first_file + step_file, ... last_file.
template <class F>
void for_each_in_drawing_order(F f) {
  for (int i = first_file; step_file > 0 ? i <= last_file : i >= last_file; i += step_file) f(i);
}

}  // namespace curvane
