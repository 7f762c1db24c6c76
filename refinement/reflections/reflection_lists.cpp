// The state of the reflection-list builders.
#include "refinement/reflections/reflection_lists.h"

#include <algorithm>

namespace tessaro {

int special_reflection_count(int p, int n) {
  const auto& st = phase_model_state;
  // p and n count from 1; a pair out of range returns 0 before the stored count is looked up.
  if (p < 1 || n < 1 || p > st.special_phases || n > st.special_patterns) return 0;
  // With special_rows 10, a stored 12 gives 10 and a stored -1 gives 0.
  return std::clamp(phase_state.nsp_ref(p)(n), 0, st.special_rows);
}

void reset_reflection_state() {
  reflection_patterns = Reflection_Pattern_State{};
  reflection_phases = Reflection_Phase_State{};
  cylinder_coefficients.fill(0.0f);
  // Only the inner lists are emptied; lorentz_bases keeps its number of entries.
  for (std::vector<Lorentz_Basis>& b : lorentz_bases) b.clear();
}

}  // namespace tessaro
