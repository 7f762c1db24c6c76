// The reset of what one run leaves behind: the agreement values, the
// R-factor sums, volumes and weight fractions, the shift records and the
// search counts of the cycles and of the end-of-run output, the pattern
// suffix of the file names and the file-error flag, so that a job run after
// another in the same process starts as in a fresh one. The control-file
// reader resets the model blocks itself, and the set-up its own; the hooks
// the program wired stay.
#include "refinement/run/run_state.h"

#include "platform/runtime/ftext.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/agreement.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/cycles/laue_refinement.h"
#include "refinement/end_of_run/analysis_and_plot.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/run_result_files.h"
#include "refinement/global_search/global_search.h"
#include "refinement/run_files.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"

namespace tessaro {

void reset_run_state() {
  reset_cycle_state();
  pattern_agreement = {};
  conventional_rexp = {};
  fit_points_all = {};
  fit_points_bragg = {};
  normal_matrix_condition = 0.0f;
  sum_yobs = 0.0f;
  mean_sigma2 = 0.0f;
  intensity_agreement_state = Intensity_Agreement_State{};
  laue_agreement = Laue_Agreement_State{};
  shift_call = Shift_Call_State{};
  profile_shift_state = Profile_Shift_State{};
  phase_volumes = {};
  r_factor_sums.clear();
  end_of_run_state = End_Of_Run_State{};
  scott_count = {};
  scott_sum = {};
  microstructure_sums = Microstructure_Sums{};
  search_counts = Search_Counts{};
  // The pattern suffix of the file names is set by a run of several
  // patterns only.
  suffix_mode = false;
  // A file the run before could not open (a run of a series stopped on it)
  // is no error of this run.
  io_error = false;
  io_error_message = rt::ftext(512);
}

}  // namespace tessaro
