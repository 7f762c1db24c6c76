// The peak list the exports read: up to max_peaks peaks of position,
// intensity and background under the peak, the first numpeaks in use (in
// ascending order of position), and the kind of peaks the search looked
// for, which chooses the wavelengths the exports propose.
#pragma once

#include <array>

#include "curvix/calc_overlays.h"

namespace crv {

struct Peak_Point {
  float x = 0.0f;
  float intensity = 0.0f;
  float background = 0.0f;
};
inline std::array<Peak_Point, max_peaks> peaklist{};

// 1 single peaks, 2 copper, 3 molybdenum, 4 cobalt K-alpha doublets.
inline int peaktype = 1;

}  // namespace crv
