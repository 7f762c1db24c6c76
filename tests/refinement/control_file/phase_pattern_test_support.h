// Helpers of the phase-per-pattern block tests: a one-phase, one-pattern
// state, a fragment read on the control unit and the blocks written back.
#pragma once

#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/global_state.h"
#include "refinement/phase_pattern_state.h"
#include "refinement/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace phase_pattern_test {

// One constant-wavelength pattern, one triclinic phase contributing to it,
// Npr 5, no resolution file.
inline void fresh_state(int npatt = 1) {
  using namespace tessaro;
  init_global_state();
  run_dimensions.npatt = npatt;
  run_control.nph = 1;
  run_control.cry = 0;
  for (int n = 0; n < npatt; ++n) {
    phase_control.ph_contr[0][static_cast<std::size_t>(n)] = 1;
    pattern_control.npr[static_cast<std::size_t>(n)] = 5;
    pattern_control.uni[static_cast<std::size_t>(n)] = 0;
    pattern_control.res[static_cast<std::size_t>(n)] = 0;
  }
  phase_control.laue[0] = 1;
  phase_control.jbt[0] = 0;
  phase_control.str[0] = 0;
}

// Reads the fragment (the lines of the blocks of phase p) from a file in
// the scratch directory; returns findfmt_status.
inline int read_fragment(const std::string& text, int p = 1, int first_line = 0) {
  namespace su = klvr_string_utilities;
  klvr_test::write_file("phase_pattern_block.pcr", text);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  if (rt::open_unit(tessaro::control_unit, "phase_pattern_block.pcr", o) != 0) return -999;
  su::findfmt_status = 0;
  su::init_findfmt(first_line);
  int pp = p;
  tessaro::read_phase_pattern_blocks(pp);
  rt::close_unit(tessaro::control_unit);
  return su::findfmt_status;
}

// The blocks of phase p as the writer writes them.
inline std::string write_blocks(int p = 1) {
  constexpr int unit = 41;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  if (rt::open_unit(unit, "phase_pattern_written.pcr", o) != 0) return "<open failed>";
  tessaro::write_phase_pattern_blocks(unit, p);
  rt::close_unit(unit);
  return klvr_test::read_file("phase_pattern_written.pcr");
}

}  // namespace phase_pattern_test
