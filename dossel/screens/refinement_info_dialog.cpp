// Dialog 104 "Refinement Information" on the screen: its own fields, the
// pattern and phase pages, and the buttons that open the grid dialogs.
// Every page is filled from the model when the dialog opens, so what the
// user types on a page stays when another page is brought up, and OK
// stores the model's own values for pages never looked at.
#include "dossel/model/atom_grids.h"
#include "dossel/model/refinement_info.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "refinement/state/global_state.h"

namespace dossel {

namespace {

constexpr std::string_view relaxation_format = "(f5.2)";

Grid_Entries make_grid_entries() {
  Grid_Entries e;
  // One line a family; a family left out keeps its button disabled.
  e.background_points = edit_background_points;
  e.background_coefficients = edit_background_coefficients;
  e.instrumental = edit_instrument_parameters;
  e.micro_absorption = edit_microabsorption;
  e.atoms = open_atom_grid;
  e.symmetry_mode_atoms = open_atom_grid;
  e.propagation_vectors = edit_propagation_vectors;
  e.profile = edit_profile_parameters;
  e.intensities = edit_integrated_intensities;
  e.size_strain = edit_size_strain_parameters;
  e.hkl_shifts = edit_hkl_shifts;
  e.further_parameters = edit_further_parameters;
  return e;
}

struct Hub {
  int pattern = 0, phase = 0;
};
Hub hub;

int patterns() { return std::max(tessaro::run_dimensions.npatt, 0); }
int phases() { return std::max(tessaro::run_control.nph, 0); }

void fill_pattern_page(int p) {
  const Pattern_Page g = pattern_page(p);
  if (g.dialog == 0) return;
  const Grid_Entries& e = grid_entries();
  gui::dialog_select(g.dialog);
  gui::dialog_range_integer(1094, 0, 1000);
  gui::dialog_put_integer(1094, g.ste);
  gui::dialog_put_radio(1209, g.weighting);
  for (int id : {1094, 1209, 1210, 1211}) gui::dialog_enable(id, g.controls);
  const Background_Grid b = background_grid(p);
  const bool background_built =
      b == Background_Grid::points ? e.background_points != nullptr : e.background_coefficients != nullptr;
  gui::dialog_enable(1125, g.background && background_built);
  gui::dialog_enable(1127, g.instrumental && e.instrumental);
  gui::dialog_enable(1126, g.micro_absorption && e.micro_absorption);
  gui::dialog_select(104);
}

void fill_phase_page(int f) {
  const Phase_Page g = phase_page(f);
  if (g.dialog == 0) return;
  const Grid_Entries& e = grid_entries();
  gui::dialog_select(g.dialog);
  for (int k = 0; k < info_pattern_pages; ++k)
    gui::dialog_enable(1190 + k, g.pattern_radios[static_cast<std::size_t>(k)]);
  gui::dialog_put_radio(1190, g.chosen_pattern <= info_pattern_pages ? g.chosen_pattern : 0);
  gui::dialog_put_string(1271, g.profile_text);
  const bool intensities = g.profile_text == "Intensities";
  const Atom_Grid a = atom_grid(f);
  gui::dialog_enable(1034, g.atoms && (a == Atom_Grid::symmetry_modes ? e.symmetry_mode_atoms : e.atoms));
  gui::dialog_enable(1273, g.prop_vectors && e.propagation_vectors);
  gui::dialog_enable(1271, g.profile && (intensities ? e.intensities : e.profile));
  gui::dialog_enable(1346, g.micro_structure && e.size_strain);
  gui::dialog_enable(1383, g.hkl_shifts && e.hkl_shifts);
  gui::dialog_enable(1396, g.further && e.further_parameters);
  gui::dialog_select(104);
}

int page_index(const auto& dialogs, int number) {
  for (std::size_t k = 0; k < dialogs.size(); ++k)
    if (dialogs[k] == number) return static_cast<int>(k) + 1;
  return 0;
}

void pattern_button(int id) {
  const int p = hub.pattern;
  const Grid_Entries& e = grid_entries();
  if (p < 1) return;
  switch (id) {
    case 1125:
      if (background_grid(p) == Background_Grid::points && e.background_points) e.background_points(p);
      if (background_grid(p) == Background_Grid::coefficients && e.background_coefficients)
        e.background_coefficients(p);
      break;
    case 1127:
      if (e.instrumental) e.instrumental(p);
      break;
    case 1126:
      if (e.micro_absorption) e.micro_absorption(p);
      break;
    default: break;
  }
}

void phase_button(int page, int id) {
  const int f = hub.phase;
  const Grid_Entries& e = grid_entries();
  if (f < 1) return;
  gui::dialog_select(page);
  const int pattern = gui::dialog_get_radio(1190);
  gui::dialog_select(104);
  auto with_pattern = [&](void (*open)(int, int)) {
    if (open && pattern >= 1) open(f, pattern);
  };
  switch (id) {
    case 1034:
      if (atom_grid(f) == Atom_Grid::nuclear && e.atoms) e.atoms(f);
      if (atom_grid(f) == Atom_Grid::symmetry_modes && e.symmetry_mode_atoms) e.symmetry_mode_atoms(f);
      break;
    case 1273:
      if (e.propagation_vectors) e.propagation_vectors(f);
      break;
    case 1271: with_pattern(profile_is_intensities(f, pattern) ? e.intensities : e.profile); break;
    case 1346: with_pattern(e.size_strain); break;
    case 1383: with_pattern(e.hkl_shifts); break;
    case 1396: with_pattern(e.further_parameters); break;
    default: break;
  }
}

void put_fields(const Refinement_Info_Fields& f) {
  gui::dialog_put_integer(1045, f.ncy);
  gui::dialog_put_real(1049, f.eps, relaxation_format);
  gui::dialog_put_real(1052, f.r_at, relaxation_format);
  gui::dialog_put_real(1054, f.r_an, relaxation_format);
  gui::dialog_put_real(1053, f.r_pr, relaxation_format);
  gui::dialog_put_real(1055, f.r_gl, relaxation_format);
  gui::dialog_put_option(1041, f.others);
  gui::dialog_enable(1041, f.others_enabled);
  gui::dialog_put_check(1059, f.bragg_box ? 1 : 0);
  gui::dialog_put_radio(1212, f.reordering);
}

// The fields read for OK; false (message shown) when a real holds no
// number.
bool read_fields(Refinement_Info_Fields& f) {
  gui::take_no_value();
  f.ncy = gui::dialog_get_integer(1045);
  const struct {
    int id;
    float* to;
    const char* label;
  } reals[] = {{1049, &f.eps, "Stop Criterium of Covergence"},
               {1052, &f.r_at, "Atomic"},
               {1054, &f.r_an, "Anisotropic"},
               {1053, &f.r_pr, "Profile"},
               {1055, &f.r_gl, "Global"}};
  for (const auto& r : reals) {
    *r.to = static_cast<float>(gui::dialog_get_real(r.id));
    if (gui::take_no_value()) {
      error_box(std::string(r.label) + ": a number is expected");
      return false;
    }
  }
  f.others = gui::dialog_get_option(1041);
  f.bragg_box = gui::dialog_get_check(1059) == 1;
  f.reordering = gui::dialog_get_radio(1212);
  return true;
}

}  // namespace

Grid_Entries& grid_entries() {
  static Grid_Entries e = make_grid_entries();
  return e;
}

void refinement_info_dialog() {
  namespace res = refinement_resources;
  const Refinement_Info_Opening o = open_refinement_info();
  hub = {o.current_pattern, o.current_phase};
  gui::dialog_load(res::dialog_104);
  for (int k = 0; k < info_pattern_pages; ++k)
    gui::dialog_tab_enable(1051, pattern_page_dialogs[static_cast<std::size_t>(k)],
                           o.pattern_pages[static_cast<std::size_t>(k)]);
  for (int k = 0; k < info_phase_pages; ++k)
    gui::dialog_tab_enable(1093, phase_page_dialogs[static_cast<std::size_t>(k)],
                           o.phase_pages[static_cast<std::size_t>(k)]);
  put_fields(o.fields);
  if (patterns() == 0) fill_pattern_page(0);
  for (int p = 1; p <= std::min(patterns(), info_pattern_pages); ++p) fill_pattern_page(p);
  if (phases() == 0) fill_phase_page(0);
  for (int f = 1; f <= std::min(phases(), info_phase_pages); ++f) fill_phase_page(f);
  gui::dialog_select(104);
  gui::dialog_show_own_loop();
  for (bool open = true; open;) {
    const gui::Message m = gui::wait_message();
    if (m.dialog == 0) continue;
    if (m.type == gui::msg_tab_changed) {
      if (m.value1 == 1051 && page_index(pattern_page_dialogs, m.value2))
        hub.pattern = page_index(pattern_page_dialogs, m.value2);
      if (m.value1 == 1093 && page_index(phase_page_dialogs, m.value2))
        hub.phase = page_index(phase_page_dialogs, m.value2);
    } else if (m.type == gui::msg_field_changed && m.dialog == 104 && m.value1 == 1059) {
      gui::dialog_enable(1041, gui::dialog_get_check(1059) != 1);
    } else if (m.type == gui::msg_push_button && m.dialog == 104) {
      if (m.value1 == gui::dialog_cancel) open = false;
      if (m.value1 == gui::dialog_help) show_help_topic("refinement");
      Refinement_Info_Fields f;
      if (m.value1 == gui::dialog_ok && read_fields(f)) {
        std::array<Pattern_Values, info_pattern_pages> values{};
        for (int p = 1; p <= std::min(patterns(), info_pattern_pages); ++p) {
          gui::dialog_select(pattern_page_dialogs[static_cast<std::size_t>(p - 1)]);
          values[static_cast<std::size_t>(p - 1)] = {gui::dialog_get_integer(1094), gui::dialog_get_radio(1209)};
        }
        store_refinement_info(f, values);
        mark_modified();
        open = false;
      }
    } else if (m.type == gui::msg_push_button && page_index(pattern_page_dialogs, m.dialog)) {
      hub.pattern = page_index(pattern_page_dialogs, m.dialog);
      pattern_button(m.value1);
    } else if (m.type == gui::msg_push_button && page_index(phase_page_dialogs, m.dialog)) {
      hub.phase = page_index(phase_page_dialogs, m.dialog);
      phase_button(m.dialog, m.value1);
    }
    gui::dialog_select(104);
  }
  gui::dialog_unload(104);
}

}  // namespace dossel
