// The searches and the value kernels in the run's hooks.
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/global_search/global_search.h"
#include "refinement/state/run_hooks.h"

namespace tessaro {

// Fills the run's hooks with the two searches and the intensity hooks with three value kernels, so
// a caller that goes through the hooks reaches them once this has run.
void install_global_search() {
  run_hooks.simulated_annealing = [](int p, int nre) { simulated_annealing(p, nre); };
  run_hooks.monte_carlo_search = [](int p) { monte_carlo_search(p); };
  intensity_kernel_hooks.structure_factor_nuclear_value = &structure_factor_nuclear_value;
  intensity_kernel_hooks.structure_factor_modes_value = &structure_factor_modes_value;
  intensity_kernel_hooks.precompute_atom_reflection_terms = &precompute_atom_reflection_terms;
}

}  // namespace tessaro
