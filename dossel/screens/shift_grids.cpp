// The further parameters of a phase in a pattern (dialog 172) and its
// hkl-dependent shifts of the Bragg positions (dialog 199).
#include <array>
#include <string>
#include <vector>

#include "dossel/model/atom_grids.h"
#include "dossel/model/kept_blocks.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources_grids.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// Fills two grid dialogs for one phase in one pattern and writes what is typed straight into the
// refinement state. Each takes its cells from lists of places supplied by the model, then hands a
// message callback to run_grid_dialog; the callback returns true only after OK has stored
// everything. Kept_Blocks holds the state from before the first store, so a refused cell can undo
// the whole OK. Controls on a sub-page are reached by selecting that page first and the main
// dialog again afterwards.
constexpr int further_dialog = 172, further_spin = 1274, further_grid = 1350;

// Used at opening and at each change of the count. A count of 0 disables the grid and leaves its
// rows as they are; otherwise the rows are set and numbered from 1, so row i stands for names[i -
// 1].
void shape_further(int n) {
  gui::dialog_enable(further_grid, n > 0);
  if (n == 0) return;
  gui::grid_rows(further_grid, n);
  for (int i = 1; i <= n; ++i) gui::grid_put_row_header(further_grid, i, "Parameter #" + std::to_string(i));
}

std::string phase_pattern_title(std::string_view head, int phase, int pattern) {
  return std::string(head) + "Phase " + std::to_string(phase) + " Pattern " + std::to_string(pattern);
}

}  // namespace

void edit_further_parameters(int phase, int pattern) {
  namespace res = grid_resources;
  load_grid_dialog(res::further_dialog, phase_pattern_title("Futher Parameters: ", phase, pattern));
  gui::dialog_range_integer(further_spin, 0, 100);
  gui::dialog_put_background(further_spin, gui::colour_yellow);
  const std::vector<std::string> names = further_parameter_names(phase);
  const int furth = static_cast<int>(names.size());
  gui::dialog_put_integer(further_spin, furth);
  shape_further(furth);
  for (int i = 1; i <= furth; ++i)
    gui::grid_put_cell_string(further_grid, 1, i, names[static_cast<std::size_t>(i - 1)]);
  put_grid_places(further_parameter_places(phase, pattern, furth), further_dialog);
  run_grid_dialog(further_dialog, "refphapatfurther", [&](const gui::Message& m) {
    // Read afresh for each message, so the buttons and OK work on the rows the spinner now gives
    // and not on furth, the count at opening.
    const int n = gui::dialog_get_integer(further_spin);
    if (m.type == gui::msg_field_changed) {
      if (m.value1 == further_spin) shape_further(n);
      else if (m.value1 == further_grid)
        refine_checkbox_changed(m, 3, "(f10.4)");
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    if (m.value1 == 1342 || m.value1 == 1343) {
      refine_grid_places(further_parameter_places(phase, pattern, n), m.value1 == 1342, "(f10.4)", further_dialog);
    } else if (m.value1 == gui::dialog_ok) {
      // One entry per row, blank cells included, so typed has n entries and index i - 1 matches
      // row i.
      std::vector<std::string> typed;
      for (int i = 1; i <= n; ++i) typed.emplace_back(gui::grid_get_cell_string(further_grid, 1, i));
      // The count is checked first and the names only if it passes. Nothing is stored yet, so a
      // refusal here needs no restore.
      std::string refused = further_count_refusal(phase, n);
      if (refused.empty()) refused = further_names_refusal(typed);
      if (!refused.empty()) {
        error_box(refused);
        return false;
      }
      // The names and count are stored before the places they open are
      // read; a refused cell puts them back.
      Kept_Blocks kept(phase_control, atom_state);
      store_further_parameters(phase, typed);
      std::string unread;
      if (read_grid_places(further_parameter_places(phase, pattern, n), -1, further_dialog, nullptr, &unread)) {
        mark_modified();
        return true;
      }
      // The state goes back, but the typed cells stay on the screen, since the callback then
      // returns false.
      kept.restore();
      error_box(naming_cell("Some fields are undefined", unread));
    }
    return false;
  });
}

namespace {

constexpr int shift_dialog = 199, in_use_box = 1386, shift_grid = 1259, shift_tabs = 1204;
constexpr int axis_page = 130, rules_page = 207, general_page = 261, axis_grid = 1260, rules_grid = 1277;
constexpr int class_box = 1284, general_grid = 1412;

// Tells the grid helpers which page to select for a grid, for example 207 for grid 1277. 0 means
// that the grid is on none of the three pages, as with shift_grid.
int shift_page(int grid) {
  switch (grid) {
    case axis_grid: return axis_page;
    case rules_grid: return rules_page;
    case general_grid: return general_page;
    default: return 0;
  }
}

// Switches the grids, tabs and class box, but not the in-use box, which has to stay usable to turn
// them on again. Each control is reached with its own page selected, and the dialog is selected
// last because callers go on with its controls.
void enable_shift_fields(bool on) {
  gui::dialog_select(shift_dialog);
  gui::dialog_enable(shift_grid, on);
  gui::dialog_enable(shift_tabs, on);
  for (int page : {axis_page, rules_page, general_page}) gui::dialog_tab_enable(shift_tabs, page, on);
  gui::dialog_select(axis_page);
  gui::dialog_enable(axis_grid, on);
  gui::dialog_select(rules_page);
  gui::dialog_enable(rules_grid, on);
  gui::dialog_select(general_page);
  gui::dialog_enable(class_box, on);
  gui::dialog_enable(general_grid, on);
  gui::dialog_select(shift_dialog);
}

// The rule rows read from row 1 up to the first empty one; -1, the cell
// named in unread, for a row that does not read.
int read_shift_rules(int phase, int pattern, std::string& unread) {
  gui::dialog_select(rules_page);
  // Rows are stored while they are read, so the caller must hold a copy of the state to restore.
  // The model code is the negated rule limit and not the stored code, as the number of rules is
  // known only after the read.
  const int read = read_rule_rows(
      rules_grid, shift_model_places(phase, pattern, -model_limits::shift_conditions),
      [phase](int r, const std::array<int, 5>& n) { store_shift_rule(phase, r, n); }, unread);
  gui::dialog_select(shift_dialog);
  return read;
}

}  // namespace

void set_shift_term_columns(int code) {
  if (shift_general_terms(code).columns == 0) return;
  apply_grid_layouts(shift_general_layout(code), shift_dialog, shift_page);
}

void edit_hkl_shifts(int phase, int pattern) {
  namespace res = grid_resources;
  load_grid_dialog(res::shift_dialog, phase_pattern_title("HKL Shifts: ", phase, pattern));
  const Shift_Switches s = shift_switches(phase);
  gui::dialog_put_check(in_use_box, s.in_use ? 1 : 0);
  const int page = s.page == Shift_Page::rules ? rules_page : s.page == Shift_Page::general ? general_page : axis_page;
  if (s.in_use) {
    put_grid_places(shift_parameter_places(phase, pattern), shift_dialog);
    if (s.page == Shift_Page::rules) {
      gui::dialog_select(rules_page);
      // Rule r fills row r, and its five integers columns 1 to 5: s.rules[1][2] goes to column 3
      // of row 2.
      for (int r = 1; r <= static_cast<int>(s.rules.size()); ++r)
        for (int k = 0; k < 5; ++k)
          gui::grid_put_cell_integer(rules_grid, k + 1, r,
                                     s.rules[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(k)]);
    } else if (s.page == Shift_Page::general) {
      gui::dialog_select(general_page);
      gui::dialog_put_option(class_box, s.class_entry);
      // The columns are laid out for the class before put_grid_places writes values into them.
      set_shift_term_columns(s.mods);
    }
    put_grid_places(shift_model_places(phase, pattern, s.mods), shift_dialog, shift_page);
  }
  // This comes before the check for an unknown model, as it would otherwise enable the tabs and
  // axis grid which that check disables.
  enable_shift_fields(s.in_use);
  if (!s.known_model) {
    // A model the dialog does not know: its pages are out of use.
    gui::dialog_enable(shift_tabs, false);
    gui::dialog_select(axis_page);
    gui::dialog_enable(axis_grid, false);
  }
  gui::dialog_select(shift_dialog);
  gui::dialog_put_tab(shift_tabs, page);
  // Reads the class box at each call, so the places follow the class now selected and not the one
  // at opening.
  auto general_places = [&] {
    gui::dialog_select(general_page);
    const int entry = gui::dialog_get_option(class_box);
    gui::dialog_select(shift_dialog);
    return shift_model_places(phase, pattern, shift_class_code(entry));
  };
  run_grid_dialog(shift_dialog, "refphapatshifts", [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      if (m.value1 == in_use_box) {
        enable_shift_fields(gui::dialog_get_check(in_use_box) == 1);
      } else if (m.value1 == class_box) {
        set_shift_term_columns(shift_class_representative(gui::dialog_get_option(class_box)));
      } else if (m.value1 == shift_grid || m.value1 == general_grid) {
        refine_checkbox_changed(m, 2, "(f12.5)");
      } else if (m.value1 == rules_grid) {
        refine_checkbox_changed(m, 7, "(f12.5)");
      }
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    gui::dialog_select(shift_dialog);
    // The tab on show decides which model the buttons change and which one OK stores.
    const int shown = gui::dialog_get_tab(shift_tabs);
    if (m.value1 == 1342 || m.value1 == 1343) {
      const bool refine = m.value1 == 1342;
      refine_grid_places(shift_parameter_places(phase, pattern), refine, "(f12.5)", shift_dialog);
      // The main grid is changed whatever the box says; the page grids only when shifts are in
      // use, and the axis page has no branch.
      if (gui::dialog_get_check(in_use_box) == 1) {
        if (shown == rules_page)
          refine_grid_places(shift_model_places(phase, pattern, -model_limits::shift_conditions), refine, "(f12.5)",
                             shift_dialog, shift_page);
        else if (shown == general_page)
          refine_grid_places(general_places(), refine, "(f12.5)", shift_dialog, shift_page);
      }
      return false;
    }
    if (m.value1 != gui::dialog_ok) return false;
    // Each part is stored as it reads; a refused one puts every part back.
    Kept_Blocks kept(phase_control, phase_model_state, phase_pattern_state, phase_pattern_parameters);
    // Returning the result of refuse undoes the stores and keeps the dialog open in one step. cell
    // stays empty for a refusal that concerns no single cell.
    const auto refuse = [&](std::string_view text, const std::string& cell = {}) {
      kept.restore();
      error_box(naming_cell(text, cell));
      return false;
    };
    const bool in_use = gui::dialog_get_check(in_use_box) == 1;
    // With the box unchecked this is all that OK stores; the cells are not read.
    store_shift_use(phase, in_use);
    if (in_use) {
      std::string unread;
      if (!read_grid_places(shift_parameter_places(phase, pattern), -1, shift_dialog, nullptr, &unread))
        return refuse("Some cells are undefined", unread);
      if (shown == rules_page) {
        const int read = read_shift_rules(phase, pattern, unread);
        if (read < 0) return refuse("Some cells are undefined", unread);
        // The count can be set only now, since it is the number of rows read. An empty text means
        // it was accepted.
        if (const std::string refused = store_shift_rule_count(phase, read); !refused.empty()) return refuse(refused);
      } else if (shown == general_page) {
        const auto places = general_places();
        // general_places leaves the main dialog selected, so the page is selected again to read
        // the class box.
        gui::dialog_select(general_page);
        store_shift_model(phase, shift_class_code(gui::dialog_get_option(class_box)));
        if (!read_grid_places(places, -1, shift_dialog, shift_page, &unread))
          return refuse("Some Cells are undefined", unread);
      } else {
        // The axis model code is derived from the code at opening and stored before its vector is
        // read.
        store_shift_model(phase, shift_axis_model(s.mods));
        if (!read_grid_places(shift_model_places(phase, pattern, -1), -1, shift_dialog, shift_page, &unread))
          return refuse("Some cells are undefined in axis vector", unread);
      }
    }
    mark_modified();
    return true;
  });
}

}  // namespace dossel
