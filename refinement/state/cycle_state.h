// State of the least-squares cycles that the state blocks of the engine do
// not hold: the values carried from cycle to cycle, the sweep counters of
// the profile patterns, the agreement values of the cycle and the summaries
// of the restraints.
//
// Fields of other blocks read by the cycles as they are:
//   n_refined is run_control.nref_par; Chi2 of the control file is
//   control_file_head.initial_chi2; a control file without an NPATT line
//   has control_file_head.single_pattern_layout; W_PAT is
//   control_file_head.w_pat; the pattern flag of the NPATT line is
//   run_dimensions.w_pat; Int is control_file_head.int_flag; the calculation
//   mode is phase_setup_state.calculation_mode; Bragg R-factors per phase and
//   pattern are phase_pattern_state.r_bragg; the calculated value of a
//   linear restraint is tail_state.restraints[i - 1].current; the sweep
//   counters are sweep_state and the background flags background_flags
//   (profile_state.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

struct Cycle_State {
  // Shifts of the last cycle that were applied whole, 1 .. n_refined
  // (0 = no history yet).
  rt::Array1<float> previous_shift;
  float condition_number = 0.0f;       // estimate of the last inversion
  float chi2_bragg = 0.0f;             // Chi2 of the cycle (Bragg contribution)
  float chi2_initial = 0.0f;           // Chi2 of the first cycle, unless the control file gave one
  float weighted_residual_sum = 0.0f;  // sum of W_PAT(p) R(p)
  // Convergence by shifts against standard deviations; the set-up clears
  // it when a phase is profile-matched with a fixed scale.
  bool shift_convergence = true;
  // Some pattern and phase have Irf = +-4, or Cry = 4.
  bool intensity_run = false;
  std::int32_t current_cycle = 0;
  // Header lines of the cycle listing: [0] the control file, [p] pattern p.
  std::array<std::string, limits::npatt + 1> header_lines{};
  // A profile pattern met a negative width in the last cycle that swept
  // profiles.
  bool negative_width_notice = false;
  // The last cycle held the Gaussian widths of some phase and pattern at
  // their values: its shifts pointed out of physics.
  bool widths_held = false;
  // By parameter number, from the results of the last cycle: 1 when every
  // quantity of the number put its shift back (the value kept as it was),
  // so that the shift moved nothing; the convergence test leaves those
  // out. Empty before the first cycle's results.
  std::vector<std::uint8_t> shift_put_back;
  // Chi2 of the first cycle and of the previous one (convergence tests).
  float chi2_first = 1.0e38f, chi2_previous = 1.0e38f;

  // Summaries of the soft restraints per phase (phase at [p - 1]).
  Per_Phase<std::int32_t> dis_count{}, ang_count{}, mom_count{};
  Per_Phase<float> dis_mean_wdev{}, dis_rms_dev{};
  Per_Phase<float> ang_mean_wdev{}, ang_rms_dev{};
  Per_Phase<float> mom_mean_wdev{}, mom_rms_dev{};
  // Calculated distance and angle of each soft constraint, [p - 1][k - 1].
  std::vector<std::vector<float>> dis_calculated = std::vector<std::vector<float>>(limits::npht);
  std::vector<std::vector<float>> ang_calculated = std::vector<std::vector<float>>(limits::npht);
  float linear_restraint_chi2 = 0.0f;
};

inline Cycle_State cycle_state;

inline void reset_cycle_state() { cycle_state = Cycle_State{}; }

}  // namespace tessaro
