// The Chi2 of one pattern, whatever its data: the one figure the live plot
// and the result lines of a series show for it.
#include <algorithm>

#include "refinement/cycles/agreement.h"
#include "refinement/cycles/laue_refinement.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

float pattern_chi2(int p) {
  if (run_control.cry == 0 && !run_identity.integrated_data(p)) return pattern_agreement(p).all.chi2;
  const bool laue = pattern_control.uni(p) == 10;
  float sum = 0.0f, dof_sum = 0.0f;
  for (int phi = 1; phi <= run_control.nph; ++phi) {
    if (phase_control.ph_contr(phi)(p) == 0) continue;
    const float chi2 = laue ? laue_agreement.chi2(phi)(p) : reflection_phases.correction_factor(phi)(p);
    const float dof = static_cast<float>(
        std::max(reflection_phases.nobs(phi)(p) - phase_setup_state.refined_phase_parameters(phi)(p), 1));
    sum += chi2 * dof;
    dof_sum += dof;
  }
  return dof_sum > 0.0f ? sum / dof_sum : 0.0f;
}

}  // namespace tessaro
