// The small run the cycle-result tests start from: stops thrown, units
// closed, the refinement arrays sized for npatt patterns and maxparam
// parameters, the global, pattern-input and cycle state reset, no hook of
// the cycle results set, pattern 1 in the refinement.
#pragma once

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace cycle_results_test {

inline void start_small_run(int npatt, int maxparam) {
  namespace t = tessaro;
  rt::throw_on_stop();
  rt::close_all_units();
  t::deallocate_refinement_arrays();
  t::run_dimensions.npatt = npatt;
  t::run_dimensions.maxpoint = 20;
  t::run_dimensions.maxreflx = 50;
  t::run_dimensions.maxparam = maxparam;
  t::run_dimensions.maxoverl = 10;
  t::allocate_refinement_arrays();
  t::init_global_state();
  t::reset_pattern_input_state();
  t::reset_cycle_state();
  t::cycle_results_hooks = {};
  t::run_dimensions.w_pat(1) = 1;
}

}  // namespace cycle_results_test
