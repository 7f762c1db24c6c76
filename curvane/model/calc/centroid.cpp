/*
 * Measures the peak of the on-screen pattern inside the plot window. centroid_values() selects the
 * points, lays a straight background under them and derives the position, height and width from
 * the net intensities, returning early with a failure text at the first step that has no meaning.
 * calcul_centroide() calls it and logs either that text or the lines made by centroid_lines(), so
 * callers must test ok before using the numbers.
 */
#include "curvane/model/calc/centroid.h"

#include <cmath>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

Centroid_Result centroid_values() {
  Centroid_Result r;
  const int c = num_file_on_screen;
  int i1 = 0, i2 = 0;
  for (int i = 1; i <= nombre_de_points(c); ++i) {
    const float x = X(i, c);
    if (x < first_X || x > last_X) continue;
    if (i1 == 0) i1 = i;
    i2 = i;
  }
  // i1 stays 0 when the window is empty, points being numbered from 1. With the minimum of five
  // points the left and right three-point means share just the middle one.
  if (i1 == 0 || i2 - i1 + 1 < 5) {
    r.failure = " ! Fewer than 5 points in the window: no centroid !";
    return r;
  }
  auto y = [c](int i) { return Y(i, c); };
  auto x = [c](int i) { return X(i, c); };
  bool peak = false;
  for (int i = i1; i <= i2; ++i)
    if (y(i) > 1.0e-9f && (!peak || y(i) > r.ymax)) {
      r.ymax = y(i);
      r.xmax = x(i);
      peak = true;
    }
  if (!peak) {
    r.failure = " ! No intensity above 1e-9 in the window: no centroid !";
    return r;
  }
  r.xL = x(i1);
  r.yL = (y(i1) + y(i1 + 1) + y(i1 + 2)) / 3.0f;
  r.xR = x(i2);
  r.yR = (y(i2 - 2) + y(i2 - 1) + y(i2)) / 3.0f;
  if (r.xL == r.xR) {
    r.failure = " ! The window's first and last abscissae are equal: no centroid !";
    return r;
  }
  // Through (20, 10) and (22, 14) the slope a is 2 and b is -30, so the background at 21 is 12.
  r.a = (r.yL - r.yR) / (r.xL - r.xR);
  r.b = r.yL - r.a * r.xL;
  r.bgmax = r.background(r.xmax);
  auto w = [&](int i) { return y(i) - r.background(x(i)); };
  float sw = 0, swx = 0;
  for (int i = i1; i <= i2; ++i) {
    sw += w(i);
    swx += w(i) * x(i);
  }
  // Net intensities can be negative and cancel out; sw divides here and again in the width.
  if (sw == 0.0f) {
    r.failure = " ! The net intensities of the window sum to zero: no centroid !";
    return r;
  }
  r.xc = swx / sw;
  const bool falling = X_space == 3;
  int found = 0;
  for (int i = i1; i <= i2; ++i)
    if (falling ? x(i) <= r.xc : x(i) >= r.xc) {
      found = i;
      break;
    }
  // The interpolation below needs the point before the centroid, which i1 does not have inside the
  // window.
  if (found == 0 || found == i1) {
    r.failure = " ! The centroid lies outside the window's points: no centroid !";
    return r;
  }
  r.Ic = w(found - 1) + (w(found) - w(found - 1)) * (r.xc - x(found - 1)) / (x(found) - x(found - 1));
  float sum2 = 0;
  for (int i = i1; i <= i2; ++i) {
    if (y(i) > r.background(x(i))) r.integrated += y(i);
    sum2 += w(i) * (x(i) - r.xc) * (x(i) - r.xc);
  }
  // Negative net intensities can make the variance negative, hence fabs. The factor is about
  // 2.355: a variance of 0.01 gives a width of 0.235.
  r.W = 2.0f * std::sqrt(2.0f * std::log(2.0f)) * std::sqrt(std::fabs(sum2 / sw));
  r.ok = true;
  return r;
}

std::array<std::string, 12> centroid_lines(const Centroid_Result& r) {
  auto f4 = [](float v) { return rt::fmt("(F10.4)", v); };
  auto f0 = [](float v) { return rt::fmt("(F10.0)", v); };
  return {"",
          "=> CENTROID:",
          "   . position             = " + f4(r.xc),
          "   . intensity            = " + f0(r.Ic),
          "   . integrated intensity = " + f0(r.integrated),
          "   . estimated FWHM       = " + f4(r.W),
          "",
          "=> MAX. INTENSITY:",
          "   . position   = " + f4(r.xmax),
          "   . intensity  = " + f0(r.ymax),
          "   . background = " + f0(r.bgmax),
          "   . Int. - BG  = " + f0(r.ymax - r.bgmax)};
}

Centroid_Result calcul_centroide() {
  Centroid_Result r = centroid_values();
  if (!r.ok) {
    log_line(" => WARNING:" + r.failure);
    log_line(" ");
    return r;
  }
  for (const std::string& line : centroid_lines(r)) log_line(rt::trim(line));
  return r;
}

}  // namespace curvane
