#include "curvane/model/calc/placement.h"

#include <cmath>
#include <numbers>

#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"

namespace curvane {

tof_d_t calcul_tof(float tof) {
  if (tof < 0.1f) return {};
  const float A = GLB9 / (GLB8 * GLB8);
  const float C = GLB1 - tof;
  float t;
  if (std::fabs(A) <= 1.0e-4f) {
    t = tof - GLB1;
  } else {
    const float disc = 1.0f - 4.0f * A * C;
    if (!(disc >= 0.0f)) return {};  // below the calibration's minimum: no real d
    const float S = std::sqrt(disc);
    float rp = (S - 1.0f) / (2.0f * A), rm = (-1.0f - S) / (2.0f * A);
    // The smaller root from the product C/A, against cancellation.
    if (std::fabs(rp) > std::fabs(rm))
      rm = (C / A) / rp;
    else
      rp = (C / A) / rm;
    t = rp > 0.0f ? rp : rm;
  }
  return {t, t / GLB8};
}

void position_y3y4() {
  float ymin = 1.0e9f, ymax = -1.0e9f;
  for (int c = 1; c <= 2; ++c)
    for (int j = 1; j <= nombre_de_points(1); ++j) {
      if (nombre_de_regions_exclues > 0 && test_zone_exclue(j, c)) continue;
      const float x = X(j, c);
      if (!(zoom_Xmin < x && x < zoom_Xmax)) continue;
      ymin = std::fmin(ymin, Y(j, c));
      ymax = std::fmax(ymax, Y(j, c));
    }
  if (ymax < ymin) return;  // nothing visible: the previous placement stays
  const float range = ymax - ymin;
  const float y3 = ymin - (prf_diff_shift * static_cast<float>(NPHASE) + 1.0f) * range * 0.2f;
  decalage_difference = y3;
  for (int j = 1; j <= nombre_de_points(1); ++j) Y(j, 3) = Y(j, 1) - Y(j, 2) + y3;
  // An XND result without its reflection file has its fourth profile
  // column in curve 4, as a Debvin result has: no marks to place there.
  if (prof_fit_type.XND ? XND_hkl_exist : !TSX_Xtal && !prof_fit_type.Debvin)
    for (int k = 1; k <= nombre_de_points(4); ++k) {
      const int p = H_ref(k).i_phase;
      Y(k, 4) = p == 1 ? ymin - range / tics_space[0]
                       : ymin - tics_space[1] * static_cast<float>(p) * range / tics_space[0];
    }
}

}  // namespace curvane
