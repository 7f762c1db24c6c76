// The second half of the control file: the number of refined parameters,
// the pattern blocks, then every phase and the tail through the phase
// sections' readers.
#include "library/math/string_utilities.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

bool failed() { return su::findfmt_status != 0; }

}  // namespace

void read_patterns_and_phases() {
  read_refined_count();
  if (failed()) return;

  // Pattern blocks are read only when cry is 0. A pattern marked in int_flag has no instrument or
  // background lines, so the next pattern's lines follow at once.
  if (run_control.cry == 0) {
    for (int d = 1; d <= run_dimensions.npatt; ++d) {
      if (control_file_head.int_flag(d)) continue;
      read_pattern_instrument_lines(d);
      if (failed()) return;
      read_pattern_background_lines(d);
      if (failed()) return;
    }
  }

  // This flag and integrated_intensities_used are cleared before the loop because the control-line
  // reader sets them for a phase but does not clear them; values from an earlier read would
  // otherwise persist.
  soft_constraints_present = false;
  for (auto& r : phase_pattern_counts) r.fill(0);
  integrated_intensities_used = 0;

  const auto& r = phase_section_readers;
  if (r.phase_header == nullptr) return;
  for (int p = 1; p <= run_control.nph; ++p) {
    phase_species_count(p) = 0;
    r.phase_header(p);
    if (failed()) return;
    const int jbt = phase_control.jbt(p);
    const int nat = phase_control.nat(p);
    // write_phases_and_tail uses the same test: |jbt| 3 has no atom list, and |jbt| 2 has one only
    // when nat is not 0. Changing one side alone would put reader and writer out of step.
    const bool no_atoms = jbt == 3 || jbt == -3 || ((jbt == 2 || jbt == -2) && nat == 0);
    if (!no_atoms && r.atoms != nullptr) {
      r.atoms(p);
      if (failed()) return;
    }
    if (r.phase_pattern != nullptr) {
      r.phase_pattern(p);
      if (failed()) return;
    }
    if (r.soft_constraints != nullptr) {
      r.soft_constraints(p);
      if (failed()) return;
    }
  }
  if (r.tail != nullptr) r.tail();
}

}  // namespace tessaro
