/*
 * Places the difference curve and the tick rows below the data, as fractions of the data range.
 */
#include "curvix/model/state/plot_limits.h"

namespace crv {

void set_prf_band(float lo, float range, int32_t nphases) {
  PRF_Band& b = prf_band;
  b.band_height = 0.14f * range;
  b.diff_base = lo - 0.14f * range;
  b.lowered_low = lo - 0.2f * range;
  b.nphases = nphases;
  b.top.fill(0.0f);
  b.bottom.fill(0.0f);
  b.tick_step = 0.0f;
  if (nphases <= 0 || nphases > max_tick_rows) return;
  b.tick_step = b.band_height / static_cast<float>(8 * nphases + 20);
  for (int p = 1; p <= nphases; ++p) {
    // With 2 phases the band is 36 steps high: row 1 runs from 26 down to 19, row 2 from 18 to 11.
    b.top[p - 1] = b.band_height - static_cast<float>(8 * p + 2) * b.tick_step;
    b.bottom[p - 1] = b.band_height - static_cast<float>(8 * p + 9) * b.tick_step;
  }
}

}  // namespace crv
