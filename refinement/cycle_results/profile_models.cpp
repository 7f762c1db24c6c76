// Listings of the phase's selectable models in one pattern: additional
// peak shifts, strain models by Laue class, the Lorentzian mixing of
// anisotropic strain and the size models.
#include <cstdint>

#include "refinement/cycle_results/cycle_results.h"
#include "refinement/phase_pattern_state.h"
#include "refinement/phase_state.h"

namespace tessaro {

namespace {

bool size_model_listed(int size_model) {
  return (size_model >= -9 && size_model <= -2) || size_model == 30 || size_model > 14;
}

}  // namespace

void list_profile_models(int pattern, int phase, bool list_out, bool list_sum) {
  (void)list_out;
  (void)list_sum;
  const auto p = static_cast<std::size_t>(phase - 1);
  const int str = phase_control.str[p];
  const int strain_model = phase_pattern_state.strain_model[p];
  int npr = phase_state.npr[p][static_cast<std::size_t>(pattern - 1)];
  if (npr == 0) npr = pattern_control.npr[static_cast<std::size_t>(pattern - 1)];
  const bool any = phase_control.sol[p] != 0 || (strain_model > 8 && str == 0) ||
                   size_model_listed(phase_pattern_state.size_model[p]) || str != 0 || (strain_model != 0 && npr > 6);
  // Without a shift, strain or size model nothing is listed.
  if (!any) return;
  routine_not_available("profile_model_listings");
}

}  // namespace tessaro
