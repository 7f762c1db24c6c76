#include "curvix/model/state/calc_overlays.h"

#include <utility>

namespace crv {

void sort_points(std::span<float> x, std::span<float> y, int n, std::span<float> z) {
  for (int j = 0; j + 1 < n; ++j)
    for (int k = j + 1; k < n; ++k) {
      if (!(x[j] > x[k])) continue;
      std::swap(x[j], x[k]);
      std::swap(y[j], y[k]);
      if (!z.empty()) std::swap(z[j], z[k]);
    }
}

}  // namespace crv
