// The instrumental parameters of a pattern (dialog 131: zero, the
// displacement and transparency or time-of-flight or energy constants, the
// wavelength or the bank angle, the crossover form of time of flight) and
// the integrated intensities of a phase in a pattern (dialog 194: cell,
// six scale factors, seven extinction parameters).
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources_grids.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// The group box of dialog 131 titled by the pattern's variable.
constexpr int instrument_group = 1345;

constexpr int zero_slot = 1, second_slot = 2, third_slot = 3, crossover_slot = 4, lambda_slot = 9;

Grid_Place global_place(int grid, int column, int slot, int pattern, std::string_view format) {
  return {grid, column, 1, &pattern_parameters.value(slot, pattern), &pattern_parameters.code(slot, pattern), format};
}

}  // namespace

bool instrument_crossover(int pattern) {
  return pattern_control.uni(pattern) == 1 && pattern_control.npr(pattern) == 10;
}

std::string_view instrument_format(int pattern) { return pattern_control.uni(pattern) == 0 ? "(f11.6)" : "(f10.4)"; }

std::string instrument_group_title(int pattern) {
  switch (pattern_control.uni(pattern)) {
    case 0: return "2_Theta";
    case 1:
      return instrument_crossover(pattern) ? "T.O.F. (TOF vs D_Spacing -> epithermal-thermal crossover)"
                                           : "T.O.F. (TOF vs D_Spacing -> quadratic)";
    case 2: return "Energy";
    default: return "2Theta/T.O.F. / Energy";
  }
}

std::vector<Grid_Place> instrument_places(int pattern) {
  std::vector<Grid_Place> v;
  const int uni = pattern_control.uni(pattern);
  if (uni < 0 || uni > 2) return v;
  const std::string_view f = instrument_format(pattern);
  for (int k = 0; k < 3; ++k) v.push_back(global_place(1415, 2 * k + 1, zero_slot + k, pattern, f));
  if (uni == 0) {
    v.push_back(global_place(1415, 7, lambda_slot, pattern, f));
  } else {
    // The bank angle has no code: its box stays clear and locked.
    v.push_back({1415, 7, 1, &pattern_blocks.bank_two_theta(pattern), nullptr, f});
  }
  if (instrument_crossover(pattern))
    for (int k = 0; k < 5; ++k) v.push_back(global_place(1416, 2 * k + 1, crossover_slot + k, pattern, "(f14.6)"));
  return v;
}

std::vector<Grid_Layout> instrument_layouts(int pattern) {
  const int uni = pattern_control.uni(pattern);
  Grid_Layout main{1415, 8}, crossover{1416, 10};
  crossover.enabled = instrument_crossover(pattern);
  // The window layer's texts are UTF-8: the ordinal indicator.
  const std::string bank = "2Theta(\u00BA)";
  switch (uni) {
    case 1:
      if (instrument_crossover(pattern))
        main.labels = {{1, "Zero-epithermal"}, {3, "Dtt1-epithermal"}, {5, "Dtt2 (not used)"}, {7, bank}};
      else
        main.labels = {{1, "Zero"}, {3, "Dtt1"}, {5, "Dtt2"}, {7, bank}};
      break;
    case 2: main.labels = {{3, "Energy Pos.1"}, {5, "Energy Pos.2"}, {7, bank}}; break;
    default: break;
  }
  if (uni == 1 || uni == 2) main.read_only = {{8, 1}};
  return {main, crossover};
}

std::vector<Grid_Place> intensity_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  auto& cell = phase_pattern_state.cell_parameters(phase)(pattern);
  for (int k = 0; k < 6; ++k)
    v.push_back({1267, k + 1, 1, &cell[static_cast<std::size_t>(k)], nullptr, k < 3 ? "(f10.5)" : "(f10.2)",
                 cell_values_group});
  static constexpr int scale_slots[6] = {1, 2, 3, 4, 5, 12};
  for (int k = 0; k < 6; ++k)
    v.push_back({1359, 2 * k + 1, 1, &phase_pattern_parameters.value(phase, scale_slots[k], pattern),
                 &phase_pattern_parameters.code(phase, scale_slots[k], pattern), "(g10.5)", scale_factors_group});
  for (int k = 0; k < 7; ++k)
    v.push_back({1369, 2 * k + 1, 1, &phase_pattern_parameters.value(phase, 13 + k, pattern),
                 &phase_pattern_parameters.code(phase, 13 + k, pattern), "(g10.5)", extinction_group});
  return v;
}

// ---------------------------------------------------------------- the dialogs

void edit_instrument_parameters(int pattern) {
  namespace res = grid_resources;
  constexpr int dialog = 131;
  load_grid_dialog(res::instrument_dialog, "Instrumental Parameters Refinement: " + pattern_caption(pattern));
  const int uni = pattern_control.uni(pattern);
  if (uni >= 0 && uni <= 2) gui::dialog_put_string(instrument_group, instrument_group_title(pattern));
  apply_grid_layouts(instrument_layouts(pattern), dialog);
  const auto places = instrument_places(pattern);
  put_grid_places(places, dialog);
  run_grid_dialog(dialog, uni == 0 ? "refpatinstrum" : "refpatinstrum2", [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      if (m.value1 == 1416) refine_checkbox_changed(m, 2, "(f14.6)");
      else if (m.value1 == 1415)
        refine_checkbox_changed(m, 2, instrument_format(pattern));
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    if (m.value1 == 1342 || m.value1 == 1343) {
      refine_grid_places(places, m.value1 == 1342, "", dialog);
    } else if (m.value1 == gui::dialog_ok) {
      mark_modified();
      if (read_grid_places(places, -1, dialog)) return true;
      error_box("Some fields are undefined");
    }
    return false;
  });
}

void edit_integrated_intensities(int phase, int pattern) {
  namespace res = grid_resources;
  constexpr int dialog = 194;
  load_grid_dialog(res::intensity_dialog,
                   "Integrate Intensities: " + phase_caption(phase) + "    " + pattern_caption(pattern));
  const auto places = intensity_places(phase, pattern);
  put_grid_places(places, dialog);
  run_grid_dialog(dialog, "refphapatintensities", [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      if (m.value1 != 1267) refine_checkbox_changed(m, 2, "(g10.5)");
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    if (m.value1 == 1342 || m.value1 == 1343) {
      refine_grid_places(places, m.value1 == 1342, "(g10.5)", dialog);
    } else if (m.value1 == gui::dialog_ok) {
      mark_modified();
      for (int group = cell_values_group; group <= extinction_group; ++group)
        if (!read_grid_places(places, group, dialog)) {
          error_box("Some fields are undefined");
          return false;
        }
      return true;
    }
    return false;
  });
}

}  // namespace dossel
