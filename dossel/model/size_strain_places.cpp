// The places and layouts of the size-strain dialog (dialog 198) of a phase
// in a pattern: which terms the formulation Str and the strain and size
// models show.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "dossel/model/parameter_grids.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// These ranges are shared between models. Quartic terms start at slot 18, over the isotropic ones,
// and the twelve general terms fill 21 to 32, just below slot 33. Generalised size, size rules and
// size harmonics all start at 51, so Str and the model codes decide what a slot means.
constexpr int str1_slot = 18, general_strain_slot = 21, lorstr_slot = 33, lorsiz_slot = 51;

// Slots go up by one while columns go up by two: first slot 21 with count 5 gives slots 21 to 25
// in columns 1, 3, 5, 7 and 9 of row 1.
void add_pairs(std::vector<Grid_Place>& v, int grid, int phase, int pattern, int first_slot, int count,
               std::string_view format) {
  for (int j = 1; j <= count; ++j) {
    const int s = first_slot - 1 + j;
    v.push_back({grid, 2 * j - 1, 1, &phase_pattern_parameters.value(phase, s, pattern),
                 &phase_pattern_parameters.code(phase, s, pattern), format});
  }
}

// Only the first three of the four numbers are shown. The array must be the state's own, because
// the places keep the addresses of its elements.
void add_vector(std::vector<Grid_Place>& v, int grid, std::array<float, 4>& a, std::string_view format) {
  for (int c = 1; c <= 3; ++c) v.push_back({grid, c, 1, &a[static_cast<std::size_t>(c - 1)], nullptr, format});
}

// Tells whether slots 18 to 20 hold the isotropic terms. With Str 1 and a nonzero strain code they
// hold quartic terms instead, and store_isotropic_strain relies on this test to leave those alone.
bool isotropic_strain(int str, int strain) { return str == 0 || str == 3 || (str == 1 && strain == 0); }
// The profile number must be at least 7 whatever the strain model; after that a nonzero strain
// model, or Str 1 or 3, is enough.
bool lorentzian_strain(int phase, int pattern) {
  const int str = phase_control.str(phase);
  return phase_npr(phase, pattern) >= 7 && (phase_pattern_state.strain_model(phase) != 0 || str == 1 || str == 3);
}
bool generalised_size(int str) { return str == -1 || str == 2 || str == 3; }

}  // namespace

std::vector<Grid_Place> size_strain_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  const int str = phase_control.str(phase);
  const int strain = phase_pattern_state.strain_model(phase);
  const int size = phase_pattern_state.size_model(phase);
  if (isotropic_strain(str, strain)) add_pairs(v, 1385, phase, pattern, str1_slot, 3, "(f10.5)");
  if (lorentzian_strain(phase, pattern)) add_pairs(v, 1414, phase, pattern, lorstr_slot, 1, "(f14.5)");
  switch (std::abs(str)) {
    case 0:
      // With Str 0, code 7 shows the axis and codes from 9 up the five additional parameters;
      // other codes add nothing here.
      if (strain == 7) add_vector(v, 1247, phase_pattern_state.strain_axis(phase), "(f8.4)");
      else if (strain >= 9)
        add_pairs(v, 1398, phase, pattern, general_strain_slot, 5, "(f14.5)");
      break;
    case 1:
      if (strain != 0) {
        // The class decides how many quartic terms there are, so the count comes from its labels.
        add_pairs(v, 1402, phase, pattern, str1_slot, static_cast<int>(strain_quartic_terms(strain).labels.size()),
                  "(f14.5)");
        break;
      }
      // Str 1 or -1 with strain code 0 uses the same twelve general terms as Str 3.
      [[fallthrough]];
    case 3: add_pairs(v, 1398, phase, pattern, general_strain_slot, 12, "(f14.5)"); break;
    default: break;
  }
  if (generalised_size(str)) add_pairs(v, 1394, phase, pattern, lorsiz_slot, 6, "(f14.5)");
  // A negative size code is the number of rules: -4 gives rows 1 to 4 from slots 51 to 54.
  if (size >= -9 && size <= -2) {
    for (int r = 1; r <= -size; ++r) {
      const int s = lorsiz_slot - 1 + r;
      v.push_back({1387, 6, r, &phase_pattern_parameters.value(phase, s, pattern),
                   &phase_pattern_parameters.code(phase, s, pattern), "(f14.5)"});
    }
  } else if (size == 1 || size == -1) {
    add_vector(v, 1294, phase_pattern_state.size_axis(phase), "(f14.5)");
  } else if (size >= 15 && size <= 22) {
    add_pairs(v, 1391, phase, pattern, lorsiz_slot, static_cast<int>(size_harmonic_terms(size).labels.size()),
              "(f14.5)");
  }
  return v;
}

// Must choose grids by the same conditions as size_strain_places. The fixed grids are listed every
// time, some with enabled off, while the grids whose columns depend on the model are added only
// when they apply.
std::vector<Grid_Layout> size_strain_layouts(int phase, int pattern) {
  const int str = phase_control.str(phase);
  const int strain = phase_pattern_state.strain_model(phase);
  const int size = phase_pattern_state.size_model(phase);
  std::vector<Grid_Layout> v;
  v.push_back({1385, 6});
  Grid_Layout lor{1414, 2};
  lor.enabled = lorentzian_strain(phase, pattern);
  v.push_back(lor);
  Grid_Layout axial{1247, 3};
  axial.enabled = std::abs(str) == 0 && strain == 7;
  v.push_back(axial);
  if (std::abs(str) == 0 && strain >= 9) {
    // Grid 1398 serves two cases: ten columns for five value and code pairs here, twenty-four for
    // twelve pairs below.
    v.push_back({1398, 10});
  } else if ((std::abs(str) == 1 && strain == 0) || std::abs(str) == 3) {
    Grid_Layout general{1398, 24};
    // Labels stand on the value columns only: Str1 on column 1, Str12 on column 23.
    for (int k = 1; k <= 12; ++k) general.labels.push_back({2 * k - 1, "Str" + std::to_string(k)});
    v.push_back(general);
  }
  if (std::abs(str) == 1 && strain != 0) {
    const Class_Terms t = strain_quartic_terms(strain);
    if (t.columns > 0) v.push_back(class_terms_layout(1402, t));
  }
  Grid_Layout platelet{1294, 3};
  platelet.enabled = size == 1 || size == -1;
  v.push_back(platelet);
  if (size >= 15 && size <= 22) v.push_back(class_terms_layout(1391, size_harmonic_terms(size)));
  return v;
}

Grid_Layout strain_class_layout(int code) { return class_terms_layout(1402, strain_quartic_terms(code)); }
Grid_Layout size_class_layout(int code) { return class_terms_layout(1391, size_harmonic_terms(code)); }

namespace {
// The order is that of the dialog's options, counted from 1, so Str -1 is option 4 and Str 3 is
// option 5.
constexpr std::array<int, 5> formulations = {0, 1, 2, -1, 3};
constexpr int first_size_rule_slot = 51, size_rules = 9;
}  // namespace

int formulation_option(int str) {
  for (std::size_t i = 0; i < formulations.size(); ++i)
    if (formulations[i] == str) return static_cast<int>(i) + 1;
  // An unlisted Str is shown as the first option, Str 0.
  return 1;
}

// The inverse of formulation_option. Options outside 1 to 5 are clamped, so 0 gives Str 0 and 9
// gives Str 3.
int formulation_str(int option) { return formulations[static_cast<std::size_t>(std::clamp(option, 1, 5) - 1)]; }

// The refinement reads the strain lines by Str and Strain-Model together:
// with Str 0 a code above 8 is the five additional parameters (so no
// quartic class), with Str +-1 a code is a quartic class (7 among them, so
// no axial vector) and 0 the twelve general parameters (so no "None"),
// with Str 2 no strain line at all, with Str 3 the twelve general ones.
std::vector<int> formulations_reading_strain(int choice) {
  // The lists hold option numbers, not Str values: {2, 4} means Str 1 and -1.
  switch (choice) {
    case 1: return {1, 3, 5};
    case 2: return {1};
    case 3: return {1, 2, 4, 5};
    case 4: return {2, 4};
    default: return {1, 2, 3, 4, 5};
  }
}

// The size lines of Size-Model are read with Str 0 and +-1 only.
std::vector<int> formulations_reading_size(int choice) {
  if (choice >= 2 && choice <= 4) return {1, 2, 4};
  return {1, 2, 3, 4, 5};
}

Size_Strain_Switches size_strain_switches(int phase) {
  Size_Strain_Switches s;
  const int str = phase_control.str(phase);
  const int strain = phase_pattern_state.strain_model(phase);
  const int size = phase_pattern_state.size_model(phase);
  s.formulation = formulation_option(str);
  s.strain = strain_model_option(str, strain);
  s.strain_class = strain_class_option(strain);
  s.general_strain_shown = s.strain != 4 && std::abs(str) == 3;
  s.size = size_model_option(size);
  s.size_model = size;
  s.size_class = size_class_option(size);
  if (size <= -2 && size >= -size_rules)
    for (int r = 1; r <= -size; ++r)
      s.size_rules.push_back(phase_model_state.size_cond_n(phase)[static_cast<std::size_t>(r - 1)]);
  s.general_size = generalised_size_formulation(str);
  // Option 1 counts as known only for size code 0; a nonzero code that falls back to it is
  // reported as unknown.
  s.size_known = size == 0 || s.size != 1;
  return s;
}

int strain_model_of_choice(int choice, int str, int class_code) {
  switch (choice) {
    case 2: return 7;
    // The general terms are coded by formulation: with Str 0 they need 9, since 0 would mean no
    // strain model, while with any other Str they are code 0.
    case 3: return str != 0 ? 0 : 9;
    case 4: return class_code;
    default: return 0;
  }
}

void store_formulation(int phase, int str) { phase_control.str(phase) = str; }
void store_strain_model(int phase, int strain) { phase_pattern_state.strain_model(phase) = strain; }

// Pairs are laid out value first, then code. Only the codes are filled in, at indexes 1, 3 and 5;
// the values stay 0.
std::array<float, 6> isotropic_strain_held(int phase, int pattern) {
  std::array<float, 6> held{};
  for (int k = 0; k < 3; ++k)
    held[static_cast<std::size_t>(2 * k + 1)] = phase_pattern_parameters.code(phase, str1_slot + k, pattern);
  return held;
}

void store_isotropic_strain(int phase, int pattern, const std::array<float, 6>& held) {
  // The test reads Str and the strain model from the state, so a new choice of either must be
  // stored before this call. If the slots belong to other terms, nothing is written.
  if (!isotropic_strain(phase_control.str(phase), phase_pattern_state.strain_model(phase))) return;
  for (int k = 0; k < 3; ++k) {
    phase_pattern_parameters.value(phase, str1_slot + k, pattern) = held[static_cast<std::size_t>(2 * k)];
    phase_pattern_parameters.code(phase, str1_slot + k, pattern) = held[static_cast<std::size_t>(2 * k + 1)];
  }
}

std::vector<Grid_Place> lorentzian_strain_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  add_pairs(v, 1414, phase, pattern, lorstr_slot, 1, "(f14.5)");
  return v;
}

// Gives all nine rows, slots 51 to 59, whatever size model is stored, whereas size_strain_places
// gives only the rows in force.
std::vector<Grid_Place> size_rule_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  for (int r = 1; r <= size_rules; ++r) {
    const int s = first_size_rule_slot - 1 + r;
    v.push_back({1387, 6, r, &phase_pattern_parameters.value(phase, s, pattern),
                 &phase_pattern_parameters.code(phase, s, pattern), "(f12.5)"});
  }
  return v;
}

void store_size_model(int phase, int size) { phase_pattern_state.size_model(phase) = size; }

// Any code but -1 becomes 1, the opposite default to shift_axis_model.
int size_vector_model(int size) { return size == -1 ? -1 : 1; }

// Rules count from 1, and the stored size model is not changed here.
void store_size_rule(int phase, int rule, const std::array<int, 5>& n) {
  phase_model_state.size_cond_n(phase)[static_cast<std::size_t>(rule - 1)] = n;
}

std::string store_size_rule_count(int phase, int complete) {
  phase_pattern_state.size_model(phase) = -complete;
  return complete < 2 ? "Incorrect number of rules" : "";
}

}  // namespace dossel
