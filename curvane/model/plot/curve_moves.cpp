/*
 * Adds a constant to the shared X or Y arrays in place, so repeated calls accumulate; neither the
 * earlier values are kept nor a redraw made here.
 */
#include "curvane/model/plot/curve_moves.h"

#include <cmath>
#include <numbers>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

namespace {

// The axis is compared as a fixed text: trailing blanks do not count.
void add_to(std::string_view axis, int k, float v) {
  while (!axis.empty() && axis.back() == ' ') axis.remove_suffix(1);
  if (axis != "X" && axis != "Y") return;
  rt::Array2<float>& values = axis == "X" ? X : Y;
  for (int i = 1; i <= nombre_de_points(k); ++i) values(i, k) += v;
}

}  // namespace

void shift_calc(std::string_view axis, float s) {
  float multiplier = 0.0f;
  for (int k = 2; k <= Npat + sup; ++k) {
    // Raised before the drawn test, so a hidden curve still takes its step: with s = 10 and curve
    // 3 hidden, curve 2 moves by 10 and curve 4 by 30.
    multiplier += 1.0f;
    if (trace_pattern(k)) add_to(axis, k, multiplier * s);
  }
}

void offset_calc(std::string_view axis, float v, int k) { add_to(axis, k, v); }

float decalage_angulaire(float two_theta) {
  const float pi = std::numbers::pi_v<float>;
  // pi / 360 halves the angle while converting it to radians: at 60, the cosine is taken of 30
  // degrees and the sine of 60.
  return GLB1 + GLB8 * std::cos(two_theta * pi / 360.0f) + GLB9 * std::sin(two_theta * pi / 180.0f);
}

}  // namespace curvane
