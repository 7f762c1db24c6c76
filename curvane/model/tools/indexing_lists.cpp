// The lists the front ends read from the picking modes' state: the points
// selected with the mouse and the automatic search's peaks.
#include "curvane/model/exports/exports.h"
#include "curvane/model/tools/indexing_frontends.h"

namespace curvane {

std::vector<std::vector<float>> indexing_automatic_peaks(int n) {
  std::vector<std::vector<float>> rows;
  const auto held = [](const rt::Array1<float>& a, int k) { return k <= a.size() ? a(k) : 0.0f; };
  for (int k = 1; k <= n && k <= position_pic.size(); ++k)
    rows.push_back({position_pic(k), held(intensite_pic, k), held(background_pic, k)});
  return rows;
}

}  // namespace curvane
