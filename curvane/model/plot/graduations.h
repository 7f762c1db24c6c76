// The graduations of both axes and the data-to-frame transform, and the
// positions and texts of the frame's ticks and labels.
#pragma once

#include <string>
#include <vector>

namespace curvane {

// The automatic rule on xmin < xmax: a tenth of the range raised to a whole
// multiple of its decade unit, the first graduation on that unit, as many
// intervals as reach xmax. A range that is not positive is widened first
// (by 1 around 0, else by 5 % of each end).
struct auto_graduations_t {
  float step = 1.0f;
  int intervals = 1;
  float first = 0.0f, last = 1.0f;
};
auto_graduations_t graduations_automatiques(float xmin, float xmax);

// Both axes' graduations (div_x, borne_inf_x, borne_sup_x, grad_X.nb and
// Y alike) and the transform first_X, last_X, coef_gr_X, first_y, last_y,
// coef_gr_Y. An automatic axis with a fixed end takes the fixed ends as
// the not-automatic rule does, with the automatic step.
void new_graduations();

// Data to portion coordinates of the main window.
float x_portion(float x);
float y_portion(float y);

// One axis' graduation: its value, the tick's offset from the frame's
// left (X) or bottom (Y) edge and its label.
struct graduation_t {
  float value = 0.0f, offset = 0.0f;
  std::string label;
};
// The graduations of X (axis 1) or Y (axis 2) with the labels sharing the
// decimals of the one that needs most (at most 4).
std::vector<graduation_t> axis_graduations(int axis);
// A label: the value truncated to an integer with 0 decimals, else in
// fixed point, without leading blanks.
std::string graduation_label(float value, int decimals);

}  // namespace curvane
