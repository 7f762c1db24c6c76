// The state of the phase-section tests: one phase of a single-pattern file.
#pragma once

#include "library/tables/symmetry_tables.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"

namespace phase_test {

// Fresh state for one phase of a single-pattern file (Job 0, Npr 5).
inline void fresh_state() {
  tessaro::init_global_state();
  klvr_symmetry_tables::set_spgr_info();
  tessaro::run_dimensions.npatt = 1;
  tessaro::run_control.nph = 1;
  tessaro::run_control.cry = 0;
  tessaro::control_file_head.single_pattern_layout = true;
  tessaro::control_file_head.pattern_use_flag.fill(1);
  tessaro::control_file_head.int_flag.fill(false);
  tessaro::pattern_control.job.fill(0);
  tessaro::pattern_control.npr.fill(5);
  for (auto& m : tessaro::magdom) m = tessaro::Magdom_Type{};
  tessaro::phase_control.magdom_index.fill(0);
  tessaro::integrated_intensities_used = 0;
  tessaro::soft_constraints_present = false;
}

}  // namespace phase_test
