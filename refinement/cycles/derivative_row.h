// The derivative row of one phase in one pattern: a routine adds the
// partial derivative of its value with respect to a slot to the entry of
// the slot's refined parameter (slots not refined, or numbered beyond the
// run's count, are skipped).
#pragma once

#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"

namespace tessaro::cycle_rows {

struct Row {
  int phase, p, n_refined;
  float& value(int slot) const { return phase_pattern_parameters.value(phase, slot, p); }
  void slot(int s, float v) const { number(phase_pattern_parameters.number(phase, s, p), v); }
  void global(int s, float v) const { number(pattern_parameters.number(s, p), v); }
  void number(int k, float v) const {
    if (k > 0 && k <= n_refined) deriv(k) += v;
  }
};

}  // namespace tessaro::cycle_rows
