// The simple-calculation template: the model side (OK's changes to the
// state blocks) and dialog 213.
#include <array>
#include <string>

#include "dossel/editor.h"
#include "dossel/importers.h"
#include "dossel/irf_file.h"
#include "dossel/resources.h"
#include "dossel/templates.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// The instrumental slots of phase 1 in pattern 1 that a resolution file
// replaces: U V W, Asy1 X Y, LorStr GauSiz Asy2-4, U2 V2 W2 Ur Vr Wr
// Etar0, and the time-of-flight alpha and beta.
constexpr std::array<std::array<int, 2>, 5> resolution_slots = {{{3, 5}, {14, 16}, {33, 37}, {43, 49}, {60, 63}}};

// Arrays are allocated only when nothing has been allocated yet, and the dimensions are read
// before that. The counts are set after init_global_state, so that its initialisation cannot undo
// them.
void reset_to_one_pattern() {
  if (run_dimensions.allocated_bytes == 0) {
    read_dimensions_file();
    allocate_refinement_arrays();
  }
  init_global_state();
  blank_data_file_names();
  run_control.nph = 1;
  run_dimensions.npatt = 1;
  phase_control.ph_contr(1)(1) = 1;
  control_file_head.single_pattern_layout = true;
  run_control.pcr = 1;
  // Only a blank title is replaced; a title that survives to this point is kept.
  if (rt::len_trim(control_file_head.title) == 0) control_file_head.title = rt::ftext(150, "COMM ");
}

std::string trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }

}  // namespace

// Without an import the state is first reduced to one phase and one pattern; with one, the
// imported structure is left in place and only the pattern settings change. An outcome with done
// false keeps dialog 213 open, while a message can also accompany done true.
Template_Outcome apply_simple_template(const Template_Choices& choices, bool imported) {
  if (!imported) reset_to_one_pattern();
  session.new_model = true;
  pattern_control.ls2(1) = 4;
  // The pattern-calculation codes of X-rays, constant-wavelength neutrons
  // and time-of-flight neutrons.
  if (choices.radiation == 3) {
    pattern_control.job(1) = -3;
    pattern_control.uni(1) = 1;
  } else {
    // Choice 2 gives job 3 and choice 1 gives job 2; choice 3 was handled above with job -3.
    pattern_control.job(1) = choices.radiation == 2 ? 3 : 2;
  }
  Template_Outcome outcome;
  if (choices.use_irf) {
    const std::string name = trimmed(choices.irf_file);
    // This return comes before has_model and mark_modified, so the user can enter a name and press
    // OK again.
    if (name.empty()) return {false, "Instrumental Resolution File is neccesary..."};
    run_identity.resolution_file_name(1) = rt::ftext(512, name);
    // A file that cannot be read announces no kind: Res 0, nothing read,
    // and the user is told.
    const int kind = irf_resolution_kind(name, &outcome.message);
    // Kind 0 is stored too: the block below is then skipped, the template still completes, and the
    // message set by irf_resolution_kind reaches the user.
    pattern_control.res(1) = kind;
    if (kind != 0) {
      // Cleared first, so that an error seen after the read belongs to this file and not to an
      // earlier one.
      resolution_file_error = false;
      resolution_file_message.clear();
      // The reader takes Job from the file's JOBT word; the template's
      // choice is a pattern calculation and stays so.
      const int job = pattern_control.job(1);
      read_resolution_file_editor(1);
      pattern_control.job(1) = job;
      if (resolution_file_error) outcome.message = name + ":\r\n" + resolution_file_message;
      // Both ends of a range are included: {3, 5} clears slots 3, 4 and 5, and the five ranges
      // clear 22 slots together. This happens even when the reader reported an error.
      for (const auto& [first, last] : resolution_slots)
        for (int s = first; s <= last; ++s) phase_pattern_parameters.value(1, s, 1) = 0.0f;
      // Kinds 5 and 6 also set the npr of phase 1; other kinds leave it as it was.
      if (kind == 5) phase_state.npr(1)(1) = 9;
      if (kind == 6) phase_state.npr(1)(1) = 10;
    }
  }
  pattern_control.prf(1) = 3;
  outcome.done = true;
  session.has_model = true;
  mark_modified();
  return outcome;
}

namespace {

namespace tr = template_resources;

// Page controls of dialog 213.
enum : int {
  grid_cell = 1372,
  field_group = 1373,
  box_magnetic = 1375,
  spin_operators = 1390,
  grid_operators = 1376,
  grid_atoms = 1374,
  grid_moments = 1395,
  radio_xray = 1377,
  radio_defaults = 1245,
  field_irf = 1370,
  button_browse = 1105,
};

// The count field keeps its yellow whatever the toolkit did to it.
void colour_operators() { gui::dialog_put_background(spin_operators, gui::colour_yellow); }

// The operator grid is usable only when the magnetic box is ticked and the count is above zero.
// With a count of 4 it gets four rows; unticking the box disables both controls but leaves the
// rows in place. Dialog 252 stays selected on return.
void show_operators(bool magnetic) {
  gui::dialog_select(252);
  const int n = gui::dialog_get_integer(spin_operators);
  gui::dialog_enable(spin_operators, magnetic);
  const bool rows = magnetic && n > 0;
  if (rows) gui::grid_rows(grid_operators, n);
  gui::dialog_enable(grid_operators, rows);
}

void browse_resolution_file() {
  gui::dialog_select(213);
  // The field is emptied before the file selector opens, and stays empty if the user cancels.
  gui::dialog_put_string(field_irf, "");
  const auto path =
      gui::select_open_file("IRF Files", session.last_directory, "Name of Intrumental Resolution File|*.irf|");
  std::string name = path ? *path : std::string();
  // The extension is added only when the returned text has no dot, so "bank1" becomes "bank1.irf".
  if (path && name.find('.') == std::string::npos) name += ".irf";
  gui::dialog_put_string(field_irf, name);
}

}  // namespace

// Writes page 252, then page 259, selecting each before touching its controls, and ends with 213
// selected again for the caller. It only reads the model.
void fill_template_pages() {
  gui::dialog_select(252);
  // The six cell values sit in consecutive slots from cell_a; the first three are shown with six
  // decimals and the last three with three.
  for (int c = 1; c <= 6; ++c)
    gui::grid_put_cell_real(grid_cell, c, 1, phase_pattern_parameters.value(1, slots::cell_a + c - 1, 1),
                            c <= 3 ? "(f11.6)" : "(f11.3)");
  gui::dialog_put_string(field_group, std::string(phase_state.sg_symbol(1).view()).substr(0, 20));
  gui::dialog_enable(spin_operators, false);
  gui::dialog_enable(grid_operators, false);
  gui::dialog_select(259);
  const int nat = phase_control.nat(1);
  gui::grid_rows(grid_atoms, nat);
  for (int j = 1; j <= nat; ++j) {
    // The atom texts are indexed from 0, while the grid rows and atom_parameters count atoms from
    // 1.
    const auto k = static_cast<std::size_t>(j - 1);
    gui::grid_put_row_header(grid_atoms, j, "Atom #" + std::to_string(j));
    gui::grid_put_cell_string(grid_atoms, 1, j, trimmed(std::string(atom_texts.label[k]).substr(0, 6)));
    gui::grid_put_cell_string(grid_atoms, 2, j, trimmed(std::string(atom_texts.typ[k]).substr(0, 4)));
    // Five consecutive slots starting at atom_x fill columns 3 to 7.
    for (int c = 0; c < 5; ++c)
      gui::grid_put_cell_real(grid_atoms, 3 + c, j, atom_parameters.value(j, slots::atom_x + c), "(f10.5)");
  }
  gui::dialog_enable(grid_moments, false);
  gui::dialog_select(213);
}

// Only the presence of source matters here, not its text: it fills the pages and marks the
// structure as imported before the first message is handled. The import buttons lead to the same
// state from inside the loop.
void run_simple_calculation_template(std::optional<std::string_view> source) {
  gui::dialog_load(tr::dialog_213);
  gui::dialog_select(252);
  colour_operators();
  gui::dialog_enable(spin_operators, false);
  gui::dialog_enable(grid_operators, false);
  gui::dialog_select(213);
  gui::dialog_enable(field_irf, false);
  gui::dialog_enable(button_browse, false);
  bool imported = false, magnetic = false;
  if (source) {
    fill_template_pages();
    imported = true;
  }
  gui::dialog_select(213);
  gui::dialog_show_own_loop();
  for (bool open = true; open;) {
    const gui::Message m = gui::wait_message();
    // A message that carries no dialog number is dropped.
    if (m.dialog == 0) continue;
    if (m.type == gui::msg_push_button) {
      gui::dialog_select(213);
      switch (m.value1) {
        case 1451:
        case 1452:
        case 1456:
          if (m.value1 == 1451) select_shelx_file();
          else if (m.value1 == 1452)
            select_cif_file();
          else
            select_keyword_file();
          fill_template_pages();
          // From now on OK passes imported as true, which keeps apply_simple_template from
          // resetting the state and losing the structure.
          imported = true;
          break;
        case button_browse: browse_resolution_file(); break;
        case gui::dialog_help: show_help_page("dialog_template.htm"); break;
        case gui::dialog_ok: {
          Template_Choices c;
          c.radiation = gui::dialog_get_radio(radio_xray);
          c.use_irf = gui::dialog_get_radio(radio_defaults) == 2;
          c.irf_file = gui::dialog_get_string(field_irf);
          const Template_Outcome out = apply_simple_template(c, imported);
          if (!out.message.empty()) error_box(out.message);
          // The loop ends only on a done outcome. An empty file name shows its message and stays
          // open; an unreadable file shows its message and closes, since the template was still
          // applied.
          open = !out.done;
          break;
        }
        case gui::dialog_cancel: open = false; break;
        default: break;
      }
    } else if (m.type == gui::msg_field_changed) {
      if (m.dialog == 213) {
        // The file name and its browse button are usable only while the second choice of the group
        // is selected, the same test OK uses for use_irf.
        const bool irf = gui::dialog_get_radio(radio_defaults) == 2;
        gui::dialog_enable(field_irf, irf);
        gui::dialog_enable(button_browse, irf);
      } else if (m.dialog == 252) {
        colour_operators();
        // The flag is kept across messages because a change of the operator count, and the moments
        // grid on page 259, need it later.
        if (m.value1 == box_magnetic) magnetic = gui::dialog_get_check(box_magnetic) == 1;
        if (m.value1 == box_magnetic || m.value1 == spin_operators) show_operators(magnetic);
      } else if (m.dialog == 259) {
        gui::dialog_enable(grid_moments, magnetic);
      }
    }
  }
  // OK and Cancel both leave through here, so the dialog is unloaded once, after the last read of
  // its fields.
  gui::dialog_unload(213);
}

}  // namespace dossel
