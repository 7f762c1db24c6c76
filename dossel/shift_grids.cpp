// The further parameters of a phase in a pattern (dialog 172) and its
// hkl-dependent shifts of the Bragg positions (dialog 199).
#include "dossel/parameter_grids.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace dossel {

using namespace tessaro;

namespace {
// Both helpers return references, so the addresses taken below point at the stored numbers
// themselves and not at copies.
float& value(int phase, int slot, int pattern) { return phase_pattern_parameters.value(phase, slot, pattern); }
float& code(int phase, int slot, int pattern) { return phase_pattern_parameters.code(phase, slot, pattern); }
constexpr int first_further_slot = 98;
constexpr int first_shift_slot = 38;
constexpr int first_shift_coefficient_slot = 64;  // shift coefficient 1, also the shift of rule 1
}  // namespace

// Parameter i lives in slot 97 + i, so parameter 1 is slot 98. The loop also stops once the slot
// would pass limits::mpar, so the result can be shorter than count.
std::vector<Grid_Place> further_parameter_places(int phase, int pattern, int count) {
  std::vector<Grid_Place> v;
  for (int i = 1; i <= count && first_further_slot - 1 + i <= limits::mpar; ++i) {
    const int s = first_further_slot - 1 + i;
    v.push_back({1350, 2, i, &value(phase, s, pattern), &code(phase, s, pattern), "(f10.4)"});
  }
  return v;
}

// Slots 38, 39 and 40 go to positions 1, 3 and 5, leaving the even positions out.
std::vector<Grid_Place> shift_parameter_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  for (int j = 1; j <= 3; ++j) {
    const int s = first_shift_slot - 1 + j;
    v.push_back({1259, 2 * j - 1, 1, &value(phase, s, pattern), &code(phase, s, pattern), "(f10.5)"});
  }
  return v;
}

// The sign and size of mods pick the branch: 1 or -1 gives the axis, -2 down to -shift_conditions
// gives one place per rule, and anything else, 0 included, takes the general terms. With mods = -3
// the rules use slots 64, 65 and 66.
std::vector<Grid_Place> shift_model_places(int phase, int pattern, int mods) {
  std::vector<Grid_Place> v;
  if (mods == 1 || mods == -1) {
    auto& axis = phase_pattern_state.shift_axis(phase);
    // The axis components have no code to go with them, hence the null pointer.
    for (int c = 1; c <= 3; ++c) v.push_back({1260, c, 1, &axis[static_cast<std::size_t>(c - 1)], nullptr, "(f8.4)"});
  } else if (mods <= -2 && mods >= -model_limits::shift_conditions) {
    for (int r = 1; r <= -mods; ++r) {
      const int s = first_shift_coefficient_slot - 1 + r;
      v.push_back({1277, 6, r, &value(phase, s, pattern), &code(phase, s, pattern), "(f12.5)"});
    }
  } else {
    const Shift_Terms t = shift_general_terms(mods);
    for (std::size_t k = 0; k < t.labels.size(); ++k) {
      // Coefficient numbers count from 1, so coefficient 3 is slot 66, whatever its position k in
      // the list.
      const int s = first_shift_coefficient_slot - 1 + t.coefficients[k];
      v.push_back(
          {1412, 2 * static_cast<int>(k) + 1, 1, &value(phase, s, pattern), &code(phase, s, pattern), "(f12.5)"});
    }
  }
  return v;
}

// Takes its labels from the same shift_general_terms call as shift_model_places, so headings and
// places agree in order. No columns means no layout at all.
std::vector<Grid_Layout> shift_general_layout(int mods) {
  const Shift_Terms t = shift_general_terms(mods);
  if (t.columns == 0) return {};
  return {class_terms_layout(1412, {t.labels, t.columns})};
}

}  // namespace dossel
