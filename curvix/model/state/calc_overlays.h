// The inputs of the calculation overlays of the main plot: the peak list
// and the background points (placed by the mouse), the range and peaks of
// the single-peak fitting, and the marks of the generated reflections.
// Each list holds its count beside its values; the overlay reads the first
// count entries.
#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <string>
#include <vector>

#include "library/profile_fit/peak_detection.h"

namespace crv {

inline constexpr int max_peaks = 200;
inline constexpr int max_bgr_points = 300;
inline constexpr int max_fit_peaks = 100;

// Lengths of the peak list and of the background-point list.
inline int numpeaks = 0, numbackground = 0;
inline std::array<float, max_peaks> peak_x{}, peak_intensity{}, peak_background{};
inline std::array<float, max_bgr_points> bgr_x{}, bgr_y{};
// The kind of peaks the peak detection looks for (its dialog sets it): 1
// single peaks, 2 copper, 3 molybdenum, 4 cobalt K-alpha doublets; it
// chooses the wavelengths the peak exports propose.
inline int peaktype = 1;

// A point of the fitting overlay and whether it is set.
struct Fit_Point {
  float x = 0.0f, y = 0.0f;
  bool set = false;
};
// The background points A (lower) and B (upper) of the fitting range.
struct Fit_Range {
  Fit_Point a, b;
};
// A peak to fit: its position and height, its width at half height and
// the half-width point (set when the width was measured).
struct Fit_Peak {
  float x = 0.0f, height = 0.0f;
  bool set = false;
  Fit_Point half;
  float fwhm = 0.0f;
};
inline Fit_Range fitrange;
// The peaks to fit are records 1 .. numfitpeaks (fitpeaks[0 .. count - 1]);
// the records past the count are cleared.
inline int numfitpeaks = 0;
inline std::array<Fit_Peak, max_fit_peaks> fitpeaks{};

// The generated-reflection marks: position, top and label of each,
// numhklgenrefl of them (modes.h), and whether they are shown.
inline std::vector<float> hklgen_x, hklgen_top;
inline std::vector<std::string> hklgen_label;
inline bool hklgen_shown = false;

// Sorts the first n points ascending by x (library/profile_fit).
using klvr_profile_fit::sort_points;

}  // namespace crv
