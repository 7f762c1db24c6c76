// The centroid of the peak in the plot window (the points of the pattern
// on screen between first_X and last_X): a straight background through
// the means of the first and the last three points, the maximum, the
// centroid of the net intensities, the net intensity at the centroid, the
// integrated intensity (the raw intensities above the background) and the
// width 2 sqrt(2 ln 2) sigma of the net intensities. The drawing and the
// results window are the screens'; the model gives the values, the marks
// and the twelve lines, or the reason why the zone has no centroid.
#pragma once

#include <array>
#include <string>

namespace curvane {

struct Centroid_Result {
  bool ok = false;
  std::string failure;  // why there is no centroid (ok false)
  float xmax = 0, ymax = 0, xL = 0, yL = 0, xR = 0, yR = 0, a = 0, b = 0, bgmax = 0;
  float xc = 0, Ic = 0, integrated = 0, W = 0;
  float background(float x) const { return b + a * x; }
};

Centroid_Result centroid_values();
// The twelve lines of the results window (80 characters at most).
std::array<std::string, 12> centroid_lines(const Centroid_Result& r);
// The values, and with them the lines appended to the log; the failure
// appended to the log instead.
Centroid_Result calcul_centroide();

}  // namespace curvane
