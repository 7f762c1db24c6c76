// The current peak list of the front ends: the points selected with the
// mouse, the automatic search's list, or the list whose display was
// cancelled (kept after the last pattern shown).
#include <algorithm>

#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/tools/indexing_frontends.h"

namespace curvane {

std::vector<std::vector<float>> indexing_selected_points(int n) {
  std::vector<std::vector<float>> rows;
  for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(n, 0)) && k < select_point_X.size(); ++k)
    rows.push_back({select_point_X[k], k < select_point_Y.size() ? select_point_Y[k] : 0.0f});
  return rows;
}

Indexing_Peaks indexing_current_peaks() {
  Indexing_Peaks p;
  const auto points_of = [](int pattern) {
    return pattern >= 1 && pattern <= nombre_de_points.size() ? std::min(nombre_de_points(pattern), X.rows()) : 0;
  };
  if (!peak_search) {
    p.kind = 1;
    const int pattern = Npat + 1;
    if (pattern <= X.cols())
      for (int k = 1; k <= points_of(pattern); ++k) p.rows.push_back({X(k, pattern)});
  } else if (auto_peak_search) {
    p.kind = 2;
    p.rows = indexing_automatic_peaks(points_of(Npat));
  } else {
    p.kind = 3;
    p.rows = indexing_selected_points(points_of(Npat));
  }
  return p;
}

}  // namespace curvane
