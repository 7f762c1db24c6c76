// The places and layouts of the size-strain dialog (dialog 198) of a phase
// in a pattern: which terms the formulation Str and the strain and size
// models show.
#include <array>
#include <cstdlib>

#include "dossel/model/parameter_grids.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

namespace {

constexpr int str1_slot = 18, general_strain_slot = 21, lorstr_slot = 33, lorsiz_slot = 51;

void add_pairs(std::vector<Grid_Place>& v, int grid, int phase, int pattern, int first_slot, int count,
               std::string_view format) {
  for (int j = 1; j <= count; ++j) {
    const int s = first_slot - 1 + j;
    v.push_back({grid, 2 * j - 1, 1, &phase_pattern_parameters.value(phase, s, pattern),
                 &phase_pattern_parameters.code(phase, s, pattern), format});
  }
}

void add_vector(std::vector<Grid_Place>& v, int grid, std::array<float, 4>& a, std::string_view format) {
  for (int c = 1; c <= 3; ++c) v.push_back({grid, c, 1, &a[static_cast<std::size_t>(c - 1)], nullptr, format});
}

bool isotropic_strain(int str, int strain) { return str == 0 || str == 3 || (str == 1 && strain == 0); }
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
      if (strain == 7) add_vector(v, 1247, phase_pattern_state.strain_axis(phase), "(f8.4)");
      else if (strain >= 9)
        add_pairs(v, 1398, phase, pattern, general_strain_slot, 5, "(f14.5)");
      break;
    case 1:
      if (strain != 0) {
        add_pairs(v, 1402, phase, pattern, str1_slot, static_cast<int>(strain_quartic_terms(strain).labels.size()),
                  "(f14.5)");
        break;
      }
      [[fallthrough]];
    case 3: add_pairs(v, 1398, phase, pattern, general_strain_slot, 12, "(f14.5)"); break;
    default: break;
  }
  if (generalised_size(str)) add_pairs(v, 1394, phase, pattern, lorsiz_slot, 6, "(f14.5)");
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
    v.push_back({1398, 10});
  } else if ((std::abs(str) == 1 && strain == 0) || std::abs(str) == 3) {
    Grid_Layout general{1398, 24};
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

}  // namespace dossel
