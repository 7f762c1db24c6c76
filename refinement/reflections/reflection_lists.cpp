// The state of the reflection-list builders.
#include "refinement/reflections/reflection_lists.h"

namespace tessaro {

void reset_reflection_state() {
  reflection_patterns = Reflection_Pattern_State{};
  reflection_phases = Reflection_Phase_State{};
  cylinder_coefficients.fill(0.0f);
}

}  // namespace tessaro
