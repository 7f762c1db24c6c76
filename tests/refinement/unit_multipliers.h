// Fixtures that number refined quantities without coding them: every
// numbered quantity whose multiplier is still 0 gets the multiplier 1, so
// that its derivative (the multiplier times the derivative by the quantity)
// is the derivative by the quantity.
#pragma once

#include <cstddef>

#include "refinement/state/global_state.h"

namespace klvr_test {

template <class A>
void unit_multipliers_where_numbered(A& a) {
  for (std::size_t i = 0; i < a.numbers.size(); ++i)
    if (a.numbers[i] != 0 && a.codes[i] == 0.0f) a.codes[i] = 1.0f;
}

inline void unit_multipliers_where_numbered() {
  unit_multipliers_where_numbered(tessaro::phase_pattern_parameters);
  unit_multipliers_where_numbered(tessaro::pattern_parameters);
  unit_multipliers_where_numbered(tessaro::atom_parameters);
  unit_multipliers_where_numbered(tessaro::propagation_vectors);
}

}  // namespace klvr_test
