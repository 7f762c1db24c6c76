// What every grid dialog does with its places: shaping the grids, putting
// the values with their states, reading them back, Refine All and Fix All,
// and the dialog's own loop.
#include <cmath>
#include <optional>
#include <string>

#include "dossel/model/job_dialogs.h"

#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources_refinement.h"
#include "platform/gui/dialogs.h"

namespace dossel {

namespace {

// The grid calls work on the selected dialog, so the page that holds the grid is selected first.
// Without a page_of, or when it gives 0, the grid lies on dialog number itself. Functions that use
// this select number again before they return.
void select_for(int grid, int number, Grid_Page page_of) {
  const int page = page_of ? page_of(grid) : 0;
  gui::dialog_select(page != 0 ? page : number);
}

}  // namespace

// Brings each grid to its layout in a fixed order: size, the state of all cells, headers, then the
// read-only cells. The general states must come first, since they would otherwise overwrite the
// read-only ones.
void apply_grid_layouts(const std::vector<Grid_Layout>& layouts, int number, Grid_Page page_of) {
  for (const Grid_Layout& l : layouts) {
    select_for(l.grid, number, page_of);
    if (l.rows != gui::grid_row_count(l.grid)) gui::grid_rows(l.grid, l.rows);
    // Columns beyond the layout's count are locked out of sight.
    gui::grid_columns_shown(l.grid, l.columns);
    const int declared = gui::grid_column_count(l.grid);
    for (int c = 1; c <= declared; ++c) {
      // With 5 declared columns and a layout of 3, columns 4 and 5 are disabled in each row and
      // get a blank header.
      const auto state = c > l.columns ? gui::CellState::disabled : gui::CellState::enabled;
      for (int r = 1; r <= l.rows; ++r) gui::grid_state_cell(l.grid, c, r, state);
      if (c > l.columns) gui::grid_put_column_header(l.grid, c, " ");
    }
    for (const auto& [column, label] : l.labels) gui::grid_put_column_header(l.grid, column, label);
    for (const auto& [column, row] : l.read_only) {
      // Row 0 stands for the whole column: in a grid of 4 rows, column 2 with row 0 locks rows 1
      // to 4, and with row 3 only that row.
      const int first = row == 0 ? 1 : row, last = row == 0 ? l.rows : row;
      for (int r = first; r <= last; ++r) gui::grid_state_cell(l.grid, column, r, gui::CellState::read_only);
    }
    gui::dialog_enable(l.grid, l.enabled);
  }
  gui::dialog_select(number);
}

void put_grid_places(const std::vector<Grid_Place>& places, int number, Grid_Page page_of) {
  const Codewords_Counted counted;
  for (const Grid_Place& p : places) {
    select_for(p.grid, number, page_of);
    // A place with a code uses two columns, the value and the refine checkbox to its right, which
    // is where read_grid_places looks for it. A place without a code is a plain number.
    if (p.code) put_parameter_cell(p.grid, p.column, p.row, *p.value, codeword_state(*p.code), p.format);
    else
      gui::grid_put_cell_real(p.grid, p.column, p.row, *p.value, p.format);
  }
  gui::dialog_select(number);
}

// Finds the first cell of the group that cannot be read and changes nothing in the model. A
// negative group means all places.
std::optional<Unread_Cell> unread_grid_place(const std::vector<Grid_Place>& places, int group, int number,
                                             Grid_Page page_of) {
  std::optional<Unread_Cell> unread;
  for (const Grid_Place& p : places) {
    if (group >= 0 && p.group != group) continue;
    select_for(p.grid, number, page_of);
    // Clears a mark left by an earlier read, so that the test below speaks of this cell only.
    gui::take_no_value();
    const double v = gui::grid_get_cell_real(p.grid, p.column, p.row);
    if (gui::take_no_value() || !single_real(v)) {
      unread = Unread_Cell{p.group, grid_cell_name(p.grid, p.column, p.row)};
      // Leaves the loop instead of returning, so that the selection is still put back below.
      break;
    }
  }
  gui::dialog_select(number);
  return unread;
}

// Works in two passes: every wanted cell is checked before the first value is stored, so a refused
// cell leaves the model as it was. The unread pointer may be null when the caller does not need
// the cell's name.
bool read_grid_places(const std::vector<Grid_Place>& places, int group, int number, Grid_Page page_of,
                      std::string* unread) {
  if (const auto cell = unread_grid_place(places, group, number, page_of)) {
    if (unread) *unread = cell->cell;
    return false;
  }
  for (const Grid_Place& p : places) {
    if (group >= 0 && p.group != group) continue;
    select_for(p.grid, number, page_of);
    *p.value = static_cast<float>(gui::grid_get_cell_real(p.grid, p.column, p.row));
    if (p.code) read_refine_checkbox(p.grid, p.column + 1, p.row, *p.code);
  }
  gui::dialog_select(number);
  return true;
}

// Changes the cells only; the model follows when read_grid_places is called. Grid 0 means all
// grids, and an empty format keeps each place's own.
void refine_grid_places(const std::vector<Grid_Place>& places, bool refine, std::string_view format, int number,
                        Grid_Page page_of, int grid) {
  for (const Grid_Place& p : places) {
    if (!p.code || (grid != 0 && p.grid != grid)) continue;
    select_for(p.grid, number, page_of);
    if (!gui::dialog_enabled(p.grid)) continue;
    gui::take_no_value();
    // Takes the number standing in the cell, not the model's, so values typed but not yet read
    // back survive. A cell without a readable number is left untouched.
    const double v = gui::grid_get_cell_real(p.grid, p.column, p.row);
    if (gui::take_no_value()) continue;
    put_parameter_cell(p.grid, p.column, p.row, static_cast<float>(v), refine ? "refin" : "fixed",
                       format.empty() ? p.format : format);
  }
  gui::dialog_select(number);
}

// Columns 1 to 5 hold integers, 6 the value and 7 the refine checkbox. All rows are read before
// anything is stored, so -1, with the cell's name in unread, means the model is unchanged. Each
// place needs a code, as it is used without a test.
int read_rule_rows(int grid, const std::vector<Grid_Place>& places,
                   const std::function<void(int rule, const std::array<int, 5>& n)>& store, std::string& unread) {
  struct Rule {
    std::array<int, 5> n{};
    double value = 0.0;
    // Kept because a rule's number and its row differ once an empty row has been passed over.
    int row = 0;
  };
  std::vector<Rule> rules;
  for (int r = 1; r <= static_cast<int>(places.size()); ++r) {
    // Column 7 is not looked at, so a row with nothing but its checkbox set still counts as empty.
    bool empty = true;
    for (int c = 1; c <= 6 && empty; ++c)
      empty = gui::grid_get_cell_string(grid, c, r).find_first_not_of(' ') == std::string::npos;
    // An empty row between rules is passed over: the rules below it count.
    if (empty) continue;
    Rule rule;
    rule.row = r;
    for (int c = 1; c <= 6; ++c) {
      gui::take_no_value();
      bool read = true;
      if (c <= 5) {
        rule.n[static_cast<std::size_t>(c - 1)] = gui::grid_get_cell_integer(grid, c, r);
        read = !gui::take_no_value();
      } else {
        rule.value = gui::grid_get_cell_real(grid, c, r);
        read = !gui::take_no_value() && single_real(rule.value);
      }
      if (!read) {
        unread = grid_cell_name(grid, c, r);
        return -1;
      }
    }
    rules.push_back(rule);
  }
  // Rules are stored without gaps: with rows 1 and 3 filled and row 2 empty, row 3 becomes rule 2
  // and goes to places[1], while its checkbox is still read from row 3. The result is then 2.
  for (int r = 1; r <= static_cast<int>(rules.size()); ++r) {
    const Rule& rule = rules[static_cast<std::size_t>(r - 1)];
    const Grid_Place& place = places[static_cast<std::size_t>(r - 1)];
    // Called before the value is written through the place, so store must not move the storage
    // that places point to.
    store(r, rule.n);
    *place.value = static_cast<float>(rule.value);
    read_refine_checkbox(grid, 7, rule.row, *place.code);
  }
  return static_cast<int>(rules.size());
}

// The declaration is shared and constant, so the caption goes into a temporary copy with the same
// number and controls.
void load_grid_dialog(const gui::DialogDecl& decl, const std::string& caption) {
  gui::dialog_load(gui::DialogDecl{decl.number, caption, decl.controls});
}

// Runs until on_message returns true, a Cancel comes from any dialog, or the main window is asked
// to close. The last two end the loop without calling on_message, so nothing is taken over through
// it.
void run_grid_dialog(int number, std::string_view help_topic,
                     const std::function<bool(const gui::Message&)>& on_message) {
  gui::dialog_select(number);
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_close_request && m.dialog == 0) break;
    // Dialog 0 is the main window; its menu and other messages are dropped while this dialog runs.
    if (m.dialog == 0) continue;
    gui::dialog_select(m.dialog);
    if (m.type == gui::msg_push_button && m.value1 == gui::dialog_cancel) break;
    if (m.type == gui::msg_push_button && m.value1 == gui::dialog_help && m.dialog == number) {
      show_help_topic(help_topic);
      continue;
    }
    const bool done = on_message(m);
    // The handler may have unloaded the dialog that sent the message, so the selection returns to
    // the one that is still there.
    if (gui::dialog_loaded(number) && !gui::dialog_loaded(m.dialog)) gui::dialog_select(number);
    if (done) break;
  }
  // The handler may also have unloaded this dialog itself, hence the test.
  if (gui::dialog_loaded(number)) gui::dialog_unload(number);
  // Hands the selection back to the refinement information dialog when that one is still open
  // underneath.
  if (gui::dialog_loaded(refinement_resources::refinement_information))
    gui::dialog_select(refinement_resources::refinement_information);
}

}  // namespace dossel
