// The places of the further-parameter dialog (dialog 172) and of the
// hkl-shift dialog (dialog 199) of a phase in a pattern.
#include <cstdlib>
#include <string>
#include <vector>

#include "dossel/model/parameter_grids.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace dossel {

using namespace tessaro;

namespace {
// Both helpers return references into the shared parameter arrays, so the addresses put into a
// Grid_Place point at the live model and not at a copy.
float& value(int phase, int slot, int pattern) { return phase_pattern_parameters.value(phase, slot, pattern); }
float& code(int phase, int slot, int pattern) { return phase_pattern_parameters.code(phase, slot, pattern); }
constexpr int first_further_slot = 98;
constexpr int first_shift_slot = 38;
constexpr int first_shift_coefficient_slot = 64;  // shift coefficient 1, also the shift of rule 1
}  // namespace

std::vector<Grid_Place> further_parameter_places(int phase, int pattern, int count) {
  std::vector<Grid_Place> v;
  // Parameter i sits in slot 97 + i, so the third is slot 100. The second test ends the list at
  // limits::mpar; a larger count gives fewer places than asked.
  for (int i = 1; i <= count && first_further_slot - 1 + i <= limits::mpar; ++i) {
    const int s = first_further_slot - 1 + i;
    v.push_back({1350, 2, i, &value(phase, s, pattern), &code(phase, s, pattern), "(f10.4)"});
  }
  return v;
}

std::vector<Grid_Place> shift_parameter_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  for (int j = 1; j <= 3; ++j) {
    // Slots 38, 39 and 40 go to columns 1, 3 and 5 of the single row.
    const int s = first_shift_slot - 1 + j;
    v.push_back({1259, 2 * j - 1, 1, &value(phase, s, pattern), &code(phase, s, pattern), "(f10.5)"});
  }
  return v;
}

// The sign and size of mods choose the grid: 1 or -1 an axis, a negative count a table of rules,
// anything else the general terms of a class.
std::vector<Grid_Place> shift_model_places(int phase, int pattern, int mods) {
  std::vector<Grid_Place> v;
  if (mods == 1 || mods == -1) {
    // The axis is kept per phase, not per pattern, and has no refinement codes, hence the null
    // code pointer.
    auto& axis = phase_pattern_state.shift_axis(phase);
    for (int c = 1; c <= 3; ++c) v.push_back({1260, c, 1, &axis[static_cast<std::size_t>(c - 1)], nullptr, "(f8.4)"});
  } else if (mods <= -2 && mods >= -model_limits::shift_conditions) {
    // -mods is the number of rules: -3 gives rows 1 to 3 from slots 64 to 66.
    for (int r = 1; r <= -mods; ++r) {
      const int s = first_shift_coefficient_slot - 1 + r;
      v.push_back({1277, 6, r, &value(phase, s, pattern), &code(phase, s, pattern), "(f12.5)"});
    }
  } else {
    const Shift_Terms t = shift_general_terms(mods);
    for (std::size_t k = 0; k < t.labels.size(); ++k) {
      // The slot follows the term's coefficient number, not its position: a second term with
      // coefficient 4 stands in column 3 but uses slot 67.
      const int s = first_shift_coefficient_slot - 1 + t.coefficients[k];
      v.push_back(
          {1412, 2 * static_cast<int>(k) + 1, 1, &value(phase, s, pattern), &code(phase, s, pattern), "(f12.5)"});
    }
  }
  return v;
}

std::vector<Grid_Layout> shift_general_layout(int mods) {
  const Shift_Terms t = shift_general_terms(mods);
  // A model without general terms has no columns and gives no layout at all.
  if (t.columns == 0) return {};
  return {class_terms_layout(1412, {t.labels, t.columns})};
}

std::vector<std::string> further_parameter_names(int phase) {
  std::vector<std::string> names;
  for (int i = 1; i <= phase_control.furth(phase); ++i)
    names.emplace_back(rt::trim(atom_state.amplitude_name_at(phase, i).view()));
  return names;
}

std::string further_names_refusal(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name(rt::trim(names[i]));
    // Outer blanks are trimmed first, so only a blank inside the name is refused. The first bad
    // name ends the check, and an empty result means that all are accepted.
    if (name.empty() || name.size() > 9 || name.find(' ') != std::string::npos)
      return "Parameter #" + std::to_string(i + 1) + ": a name of 1 to 9 characters without blanks is needed";
  }
  return {};
}

std::string further_count_refusal(int phase, int count) {
  const int kind = std::abs(phase_control.jbt(phase));
  // A count of zero passes for every phase. The sign of Jbt does not matter here, but the message
  // shows it as stored.
  if (count == 0 || kind == 4 || kind == 6) return {};
  return "Number of Parameters: the file keeps further parameters of a rigid-body phase (Jbt 4) only; Phase " +
         std::to_string(phase) + " has Jbt " + std::to_string(phase_control.jbt(phase));
}

void store_further_parameters(int phase, const std::vector<std::string>& names) {
  const int n = static_cast<int>(names.size());
  phase_control.furth(phase) = n;
  // This keeps the last slot in use: two names give 99, no names give 97.
  phase_control.isp_ref0(phase) = first_further_slot - 1 + n;
  for (int i = 1; i <= n; ++i)
    atom_state.amplitude_name_at(phase, i) =
        rt::FixedText<14>(std::string_view(names[static_cast<std::size_t>(i - 1)]));
}

Shift_Switches shift_switches(int phase) {
  Shift_Switches s;
  s.mods = phase_model_state.mods(phase);
  s.in_use = phase_control.sol(phase) == 1;
  // With the shift off only mods is filled in; the page, rules and class keep their defaults.
  if (!s.in_use) return s;
  if (s.mods <= -2 && s.mods >= -model_limits::shift_conditions) {
    s.page = Shift_Page::rules;
    for (int r = 1; r <= -s.mods; ++r)
      s.rules.push_back(phase_model_state.shift_cond_n(phase)[static_cast<std::size_t>(r - 1)]);
  } else if (shift_class_entry(s.mods) != 0) {
    s.page = Shift_Page::general;
    s.class_entry = shift_class_entry(s.mods);
  } else {
    // Reached when mods is neither a rule count nor a class; only 1 and -1 are then models the
    // dialog knows.
    s.known_model = s.mods == 1 || s.mods == -1;
  }
  return s;
}

void store_shift_use(int phase, bool in_use) {
  phase_control.sol(phase) = in_use ? 1 : 0;
  // Sol travels on the phase's More line: without it the run reads no
  // shift block.
  if (in_use) phase_control.more(phase) = 1;
}

// Rules count from 1. The number of rules in force changes only through store_shift_rule_count.
void store_shift_rule(int phase, int rule, const std::array<int, 5>& n) {
  phase_model_state.shift_cond_n(phase)[static_cast<std::size_t>(rule - 1)] = n;
}

std::string store_shift_rule_count(int phase, int complete) {
  // A single rule would be stored as -1, which is the code of an axis model, so fewer than two are
  // refused before mods is touched.
  if (complete < 2) return "Insufficient number of relations";
  phase_model_state.mods(phase) = -complete;
  return {};
}

void store_shift_model(int phase, int mods) { phase_model_state.mods(phase) = mods; }

// Any code but 1 becomes -1, so the result is always one of the two axis models.
int shift_axis_model(int mods) { return mods == 1 ? 1 : -1; }

}  // namespace dossel
