// Helpers of the phase-per-pattern block tests: a one-phase state for a
// few patterns, the states of the fixture blocks, the blocks of a fragment
// read on the control unit, and the parameters of phase 1.
#pragma once

#include <string>

#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"

namespace phase_pattern_test {

// Constant-wavelength patterns, one triclinic phase contributing to each,
// Npr 5, no resolution file.
inline void fresh_state(int npatt = 1) {
  using namespace tessaro;
  init_global_state();
  run_dimensions.npatt = npatt;
  run_control.nph = 1;
  run_control.cry = 0;
  for (int n = 1; n <= npatt; ++n) {
    phase_control.ph_contr(1)(n) = 1;
    pattern_control.npr(n) = 5;
    pattern_control.uni(n) = 0;
    pattern_control.res(n) = 0;
  }
  phase_control.laue(1) = 1;
  phase_control.jbt(1) = 0;
  phase_control.str(1) = 0;
}

// The state of the integrated-intensity fixture block: one pattern of
// Npr 4 with an orthorhombic phase.
inline void integrated_block_state() {
  using namespace tessaro;
  fresh_state(1);
  phase_control.irf(1)(1) = 4;
  pattern_control.npr(1) = 4;
  phase_control.laue(1) = 3;
}

// Reads the fragment (the lines of the blocks of phase p, the first of them
// counted as first_line); returns findfmt_status.
inline int read_blocks(const std::string& text, int p = 1, int first_line = 1) {
  return control_file_test::read_fragment(
      text,
      [p] {
        int q = p;
        tessaro::read_phase_pattern_blocks(q);
      },
      first_line);
}

// Value and code of slot s of phase 1 for pattern n.
inline float& v(int s, int n = 1) { return tessaro::phase_pattern_parameters.value(1, s, n); }
inline float& c(int s, int n = 1) { return tessaro::phase_pattern_parameters.code(1, s, n); }

}  // namespace phase_pattern_test
