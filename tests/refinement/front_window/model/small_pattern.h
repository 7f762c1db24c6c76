// A small pattern set up by hand for the live plot's tests: 101 flat points
// from 10 to 60 degrees, one reflection per phase.
#pragma once

#include <cstdint>

#include "platform/runtime/array.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"

namespace live_plot_test {

constexpr int points = 101;

// The packed word of a reflection of a phase: phases 1 to 8 with a
// positive word, 9 to 16 with a negative one.
inline std::int32_t packed(int phase, int h, int k, int l) {
  const std::int32_t hkl = (h + 128) * 65536 + (k + 128) * 256 + (l + 128);
  return phase <= 8 ? phase * 134217728 + hkl : -((phase - 8) * 134217728 + hkl);
}

// A flat pattern from 10 to 60 degrees with one reflection per phase, at
// 12, 16, 20 ... degrees.
inline void set_pattern(int nph) {
  using namespace tessaro;
  for (auto* a : {&txv, &y, &yc, &bk}) *a = rt::Array2<float>(points, limits::npatt);
  refs = rt::Array2<float>(32, 6 * limits::npatt);
  irefs = rt::Array2<std::int32_t>(32, limits::npatt);
  for (int i = 1; i <= points; ++i) {
    txv(i, 1) = 10.0f + 0.5f * static_cast<float>(i - 1);
    y(i, 1) = 100.0f + static_cast<float>(i % 7);
    yc(i, 1) = 40.0f;
    bk(i, 1) = 60.0f;
  }
  pattern_input.npts(1) = points;
  run_control.nph = nph;
  run_control.cry = 0;
  pattern_control.ipr(1) = 0;
  pattern_control.uni(1) = 0;
  pattern_control.nex(1) = 0;
  tail_state.plot_pattern = 1;
  tail_state.th1_tof1(1) = 10.0f;
  tail_state.th2_tof2(1) = 60.0f;
  for (int k = 1; k <= limits::npht; ++k) reflection_phases.nrefl(k)(1) = k <= nph ? 1 : 0;
  for (int j = 1; j <= nph; ++j) {
    refs_at(j, 2, 1) = 8.0f + 4.0f * static_cast<float>(j);
    irefs(j, 1) = packed(j, 1, 1, 1);
  }
}

}  // namespace live_plot_test
