// Pieces shared by the phase files of a finished run.
#include <cstdlib>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro::phase_files {

// A title shorter than four characters is kept whole, since the comparison then simply fails.
std::string run_title() {
  const std::string_view t = control_file_head.title;
  const std::string_view used = t.substr(0, 4) == "COMM" ? t.substr(4) : t;
  return std::string(rt::trim(used));
}

std::string code() { return std::string(rt::trim(run_identity.file_code)); }

bool open_or_stop(int nopf, int pattern, int phase) {
  // Cleared first, so that a failure left by an earlier open is not taken for one of this file.
  io_error = false;
  open_run_file(nopf, pattern, phase);
  if (!io_error) return true;
  stop_warning_box(rt::trim(io_error_message), 1);
  return false;
}

std::string cell_6f10(int p, int u) {
  const auto& c = phase_pattern_state.cell_parameters(p)(u);
  return rt::fmt("(6f10.4)", c[0], c[1], c[2], c[3], c[4], c[5]);
}

float data_wavelength(int p, int u) {
  // The sign of irf does not matter here. With cry 4 the single wavelength of tail_state is used
  // for all phases; irf 4 or -4 without it takes the wavelength stored for the phase and pattern.
  const bool intensities = std::abs(phase_control.irf(p)(u)) == 4 || run_control.cry == 4;
  if (!intensities) return pattern_control.lambda1(u);
  return run_control.cry == 4 ? tail_state.lambda : reflection_phases.lambda(p)(u);
}

}  // namespace tessaro::phase_files
