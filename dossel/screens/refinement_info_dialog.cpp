// Dialog 104 "Refinement Information" on the screen: its own fields, the
// pattern and phase pages, and the buttons that open the grid dialogs.
// Every page is filled from the model when the dialog opens, so what the
// user types on a page stays when another page is brought up, and OK
// stores the model's own values for pages never looked at.
#include <optional>

#include "dossel/model/atom_grids.h"
#include "dossel/model/job_dialogs.h"
#include "dossel/model/refinement_info.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/real_fields.h"
#include "dossel/screens/resources.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "refinement/state/global_state.h"

namespace dossel {

namespace dialog104 = refinement_resources::dialog104;
using refinement_resources::refinement_information;

namespace {

// A Fortran edit descriptor: five characters wide with two decimals, so 0.5 appears as 0.50. The
// reals of put_fields share it.
constexpr std::string_view relaxation_format = "(f5.2)";

// Nuclear and symmetry-mode atoms get the same opener but stay two entries, because
// fill_phase_page and phase_button choose between them by atom_grid.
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

// The pattern and phase whose pages are in front, counted from 1. Below 1 there is none, and the
// button handlers then return without opening a grid.
struct Hub {
  int pattern = 0, phase = 0;
};
Hub hub;

int patterns() { return model_patterns(); }
int phases() { return model_phases(); }

// Works on the page's own dialog and then selects the main one again, since the gui calls act on
// the selected dialog. A page number of 0 in the model's answer means there is no dialog to fill.
void fill_pattern_page(int p) {
  const Pattern_Page g = pattern_page(p);
  if (g.dialog == 0) return;
  const Grid_Entries& e = grid_entries();
  gui::dialog_select(g.dialog);
  gui::dialog_range_integer(dialog104::ste, 0, 1000);
  gui::dialog_put_integer(dialog104::ste, g.ste);
  gui::dialog_put_radio(dialog104::weighting, g.weighting);
  for (int id : {dialog104::ste, dialog104::weighting, 1210, 1211}) gui::dialog_enable(id, g.controls);
  // One button serves two editors, so the entry tested must be the one pattern_button will call
  // for this kind of background.
  const Background_Grid b = background_grid(p);
  const bool background_built =
      b == Background_Grid::points ? e.background_points != nullptr : e.background_coefficients != nullptr;
  gui::dialog_enable(dialog104::background, g.background && background_built);
  gui::dialog_enable(dialog104::instrumental, g.instrumental && e.instrumental);
  gui::dialog_enable(dialog104::micro_absorption, g.micro_absorption && e.micro_absorption);
  gui::dialog_select(refinement_information);
}

// The counterpart of fill_pattern_page for a phase: each button needs both the model's permission
// and an entry in grid_entries.
void fill_phase_page(int f) {
  const Phase_Page g = phase_page(f);
  if (g.dialog == 0) return;
  const Grid_Entries& e = grid_entries();
  gui::dialog_select(g.dialog);
  for (int k = 0; k < info_pattern_pages; ++k)
    gui::dialog_enable(dialog104::pattern + k, g.pattern_radios[static_cast<std::size_t>(k)]);
  // A chosen pattern beyond the last radio button puts 0, so no wrong button is marked;
  // phase_button opens the grids of a pattern only for a radio value of 1 or more.
  gui::dialog_put_radio(dialog104::pattern, g.chosen_pattern <= info_pattern_pages ? g.chosen_pattern : 0);
  gui::dialog_put_string(dialog104::profile, g.profile_text);
  // The caption decides which entry enables the button, while phase_button asks
  // profile_is_intensities. The two agree only as long as the model's text is spelled exactly like
  // this.
  const bool intensities = g.profile_text == "Intensities";
  const Atom_Grid a = atom_grid(f);
  gui::dialog_enable(dialog104::atoms, g.atoms && (a == Atom_Grid::symmetry_modes ? e.symmetry_mode_atoms : e.atoms));
  gui::dialog_enable(dialog104::prop_vectors, g.prop_vectors && e.propagation_vectors);
  gui::dialog_enable(dialog104::profile, g.profile && (intensities ? e.intensities : e.profile));
  gui::dialog_enable(dialog104::micro_structure, g.micro_structure && e.size_strain);
  gui::dialog_enable(dialog104::hkl_shifts, g.hkl_shifts && e.hkl_shifts);
  gui::dialog_enable(dialog104::further, g.further && e.further_parameters);
  gui::dialog_select(refinement_information);
}

// Position counted from 1, so the second dialog of the list gives 2. A dialog that is not in the
// list gives 0, which the callers use as false.
int page_index(const auto& dialogs, int number) {
  for (std::size_t k = 0; k < dialogs.size(); ++k)
    if (dialogs[k] == number) return static_cast<int>(k) + 1;
  return 0;
}

// Takes the pattern from hub, which the message loop sets just before the call. The kind of
// background is asked from the model at each push, not remembered from the filling of the page.
void pattern_button(int id) {
  const int p = hub.pattern;
  const Grid_Entries& e = grid_entries();
  if (p < 1) return;
  switch (id) {
    case dialog104::background:
      if (background_grid(p) == Background_Grid::points && e.background_points) e.background_points(p);
      if (background_grid(p) == Background_Grid::coefficients && e.background_coefficients)
        e.background_coefficients(p);
      break;
    case dialog104::instrumental:
      if (e.instrumental) e.instrumental(p);
      break;
    case dialog104::micro_absorption:
      if (e.micro_absorption) e.micro_absorption(p);
      break;
    default: break;
  }
}

// The pattern radio lives on the phase page, so that page is selected for the reading and the main
// dialog selected again before a grid opens.
void phase_button(int page, int id) {
  const int f = hub.phase;
  const Grid_Entries& e = grid_entries();
  if (f < 1) return;
  gui::dialog_select(page);
  const int pattern = gui::dialog_get_radio(dialog104::pattern);
  gui::dialog_select(refinement_information);
  // For the grids that belong to a phase and a pattern together, opened in that argument order. An
  // empty entry or no chosen pattern opens nothing.
  auto with_pattern = [&](void (*open)(int, int)) {
    if (open && pattern >= 1) open(f, pattern);
  };
  switch (id) {
    case dialog104::atoms:
      if (atom_grid(f) == Atom_Grid::nuclear && e.atoms) e.atoms(f);
      if (atom_grid(f) == Atom_Grid::symmetry_modes && e.symmetry_mode_atoms) e.symmetry_mode_atoms(f);
      break;
    case dialog104::prop_vectors:
      if (e.propagation_vectors) e.propagation_vectors(f);
      break;
    // The argument is worked out before with_pattern tests the pattern, so profile_is_intensities
    // is asked even when the radio gave less than 1.
    case dialog104::profile: with_pattern(profile_is_intensities(f, pattern) ? e.intensities : e.profile); break;
    case dialog104::micro_structure: with_pattern(e.size_strain); break;
    case dialog104::hkl_shifts: with_pattern(e.hkl_shifts); break;
    case dialog104::further: with_pattern(e.further_parameters); break;
    default: break;
  }
}

// Selects no dialog itself: the main one must be current, so it runs before the pages are filled.
void put_fields(const Refinement_Info_Fields& f) {
  gui::dialog_put_integer(dialog104::ncy, f.ncy);
  gui::dialog_put_real(dialog104::eps, f.eps, relaxation_format);
  gui::dialog_put_real(dialog104::r_at, f.r_at, relaxation_format);
  gui::dialog_put_real(dialog104::r_an, f.r_an, relaxation_format);
  gui::dialog_put_real(dialog104::r_pr, f.r_pr, relaxation_format);
  gui::dialog_put_real(dialog104::r_gl, f.r_gl, relaxation_format);
  gui::dialog_put_option(dialog104::others, f.others);
  gui::dialog_enable(dialog104::others, f.others_enabled);
  gui::dialog_put_check(dialog104::bragg_box, f.bragg_box ? 1 : 0);
  gui::dialog_put_radio(dialog104::reordering, f.reordering);
}

// The fields read for OK; false (message shown) when a real holds no
// number.
bool read_fields(Refinement_Info_Fields& f) {
  gui::take_no_value();
  f.ncy = gui::dialog_get_integer(dialog104::ncy);
  // The list's order is the order of checking, so the first bad field from the top is the one
  // named. Fields before it are already written to f by then; the caller drops f on false.
  if (!get_real_fields({{dialog104::eps, "Stop Criterium of Covergence", &f.eps},
                        {dialog104::r_at, "Atomic", &f.r_at},
                        {dialog104::r_an, "Anisotropic", &f.r_an},
                        {dialog104::r_pr, "Profile", &f.r_pr},
                        {dialog104::r_gl, "Global", &f.r_gl}}))
    return false;
  f.others = gui::dialog_get_option(dialog104::others);
  f.bragg_box = gui::dialog_get_check(dialog104::bragg_box) == 1;
  f.reordering = gui::dialog_get_radio(dialog104::reordering);
  return true;
}

}  // namespace

// Built at the first call and shared from then on. The reference is writable, so a changed entry
// holds for later openings; button states follow it only when the pages are filled again.
Grid_Entries& grid_entries() {
  static Grid_Entries e = make_grid_entries();
  return e;
}

// Everything is filled before the dialog is shown, then one loop answers the messages until Cancel
// or an accepted OK. The hub is set from the model's current pattern and phase at each opening.
void refinement_info_dialog() {
  namespace res = refinement_resources;
  const Refinement_Info_Opening o = open_refinement_info();
  hub = {o.current_pattern, o.current_phase};
  gui::dialog_load(res::dialog_104);
  for (int k = 0; k < info_pattern_pages; ++k)
    gui::dialog_tab_enable(dialog104::pattern_tabs, pattern_page_dialogs[static_cast<std::size_t>(k)],
                           o.pattern_pages[static_cast<std::size_t>(k)]);
  for (int k = 0; k < info_phase_pages; ++k)
    gui::dialog_tab_enable(dialog104::phase_tabs, phase_page_dialogs[static_cast<std::size_t>(k)],
                           o.phase_pages[static_cast<std::size_t>(k)]);
  put_fields(o.fields);
  // Without patterns the loop below has no turn, so page 0 is filled to put the model's answer for
  // that case on the screen. Phases are treated alike.
  if (patterns() == 0) fill_pattern_page(0);
  for (int p = 1; p <= std::min(patterns(), info_pattern_pages); ++p) fill_pattern_page(p);
  if (phases() == 0) fill_phase_page(0);
  for (int f = 1; f <= std::min(phases(), info_phase_pages); ++f) fill_phase_page(f);
  gui::dialog_select(refinement_information);
  gui::dialog_show_own_loop();
  for (bool open = true; open;) {
    const gui::Message m = gui::wait_message();
    if (m.dialog == 0) continue;
    if (m.type == gui::msg_tab_changed) {
      // value1 is the tab control and value2 the page brought to the front. An unknown page gives
      // index 0 and leaves the hub as it was.
      if (m.value1 == dialog104::pattern_tabs && page_index(pattern_page_dialogs, m.value2))
        hub.pattern = page_index(pattern_page_dialogs, m.value2);
      if (m.value1 == dialog104::phase_tabs && page_index(phase_page_dialogs, m.value2))
        hub.phase = page_index(phase_page_dialogs, m.value2);
    } else if (m.type == gui::msg_field_changed && m.dialog == refinement_information &&
               m.value1 == dialog104::bragg_box) {
      // Follows the box as the user clicks; at opening the state came from others_enabled.
      gui::dialog_enable(dialog104::others, gui::dialog_get_check(dialog104::bragg_box) != 1);
    } else if (m.type == gui::msg_push_button && m.dialog == refinement_information) {
      if (m.value1 == gui::dialog_cancel) open = false;
      if (m.value1 == gui::dialog_help) show_help_topic("refinement");
      Refinement_Info_Fields f;
      // The fields are read only for OK. A refused real makes this false, so nothing is stored and
      // the dialog stays open with the user's input.
      if (m.value1 == gui::dialog_ok && read_fields(f)) {
        // Page p goes to place p - 1, and places without a pattern stay zero: with two patterns
        // only the first two are filled.
        std::array<Pattern_Values, info_pattern_pages> values{};
        for (int p = 1; p <= std::min(patterns(), info_pattern_pages); ++p) {
          gui::dialog_select(pattern_page_dialogs[static_cast<std::size_t>(p - 1)]);
          values[static_cast<std::size_t>(p - 1)] = {gui::dialog_get_integer(dialog104::ste),
                                                     gui::dialog_get_radio(dialog104::weighting)};
        }
        store_refinement_info(f, values);
        mark_modified();
        open = false;
      }
    } else if (m.type == gui::msg_push_button && page_index(pattern_page_dialogs, m.dialog)) {
      // The page that sent the push settles the pattern, whatever tab message came before it.
      hub.pattern = page_index(pattern_page_dialogs, m.dialog);
      pattern_button(m.value1);
    } else if (m.type == gui::msg_push_button && page_index(phase_page_dialogs, m.dialog)) {
      hub.phase = page_index(phase_page_dialogs, m.dialog);
      phase_button(m.dialog, m.value1);
    }
    // Reading the pattern pages leaves the last one selected, and an opened grid may select its
    // own dialog; the next turn and the unloading count on the main one.
    gui::dialog_select(refinement_information);
  }
  gui::dialog_unload(refinement_information);
}

}  // namespace dossel
