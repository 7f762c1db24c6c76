// The frame of the atom dialogs.
#include "dossel/screens/atom_dialog_frame.h"
#include "dossel/screens/resources_refinement.h"

#include <cstdio>
#include <optional>

#include "dossel/model/atom_rows.h"
#include "dossel/model/job_dialogs.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "platform/gui/dialogs.h"

namespace dossel::atom_dialog {

namespace {

// The widths pad with blanks: "%4d" with 7 gives three blanks and the 7.
std::string number_text(const char* format, int n) {
  char text[32];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

}  // namespace

std::string caption(std::string_view head, int number, std::string_view what) {
  return std::string(head) + std::string(what) + number_text("%4d", number);
}

std::string atom_label(int row) { return "Atom #" + number_text("%3d", row); }
std::string atom_label_left(int row) { return "Atom #" + std::to_string(row); }

void load(const gui::DialogDecl& decl, const std::string& caption) {
  // Works on a copy, so the declaration keeps its own caption for the next load.
  gui::DialogDecl captioned = decl;
  captioned.caption = caption;
  gui::dialog_load(captioned);
}

void put_value(int grid, int column, int row, const Grid_Value& v, std::string_view format) {
  put_parameter_cell(grid, column, row, v.value, codeword_state(v.code), format);
}

Grid_Value get_value(int grid, int column, int row, float code) {
  Grid_Value v;
  // Clears any earlier note of an empty cell, so that the test after the read speaks for this cell
  // alone.
  gui::take_no_value();
  const double value = gui::grid_get_cell_real(grid, column, row);
  const std::optional<float> single = single_real(value);
  // Defined needs both a number in the cell and a float from single_real. Otherwise the cell's
  // name is kept for the message.
  v.defined = !gui::take_no_value() && single;
  if (single) v.value = *single;
  if (!v.defined) v.cell = grid_cell_name(grid, column, row);
  // Set before the box is read, since the box acts on this code.
  v.code = code;
  read_refine_checkbox(grid, column + 1, row, v.code);
  return v;
}

int get_integer(int grid, int column, int row, std::string& bad_cell) {
  gui::take_no_value();
  const int value = gui::grid_get_cell_integer(grid, column, row);
  // Only the first bad cell is kept, so a caller can pass the same string through several reads.
  if (gui::take_no_value() && bad_cell.empty()) bad_cell = grid_cell_name(grid, column, row);
  return value;
}

void mark_value(int grid, int column, int row, bool refine, std::string_view format) {
  gui::take_no_value();
  const double value = gui::grid_get_cell_real(grid, column, row);
  // Without a number there is nothing to rewrite; going on would put a value into an empty cell.
  if (gui::take_no_value()) return;
  put_parameter_cell(grid, column, row, static_cast<float>(value), refine ? "refin" : "fixed", format);
}

void set_cell_state(int grid, int column, int row, bool editable) {
  gui::grid_state_cell(grid, column, row, editable ? gui::CellState::enabled : gui::CellState::read_only);
}

void label_rows(int grid, int rows, const std::function<std::string(int)>& label) {
  gui::grid_rows(grid, rows);
  for (int r = 1; r <= rows; ++r) gui::grid_put_row_header(grid, r, label(r));
}

// Expects the dialog to be loaded. Cancel and a program-wide close request leave without calling
// h.ok, so nothing is stored.
void run(int number, const Handlers& h) {
  gui::dialog_select(number);
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_close_request && m.dialog == 0 && m.window == 0) break;
    if (m.dialog != number) continue;
    if (m.type == gui::msg_push_button) {
      if (m.value1 == gui::dialog_cancel) break;
      if (m.value1 == gui::dialog_ok) {
        // The handler both checks and stores; an empty string means it stored, and only then is
        // the file marked modified.
        const std::string refusal = h.ok();
        if (refusal.empty()) {
          mark_modified();
          // What went with the atoms deleted is said.
          if (const std::string removed = take_deletion_notice(); !removed.empty()) info_box(removed);
          break;
        }
        error_box(refusal);
        // Makes the dialog current again after the message, so that the handlers' next cell calls
        // reach it.
        gui::dialog_select(number);
        continue;
      }
      if (m.value1 == gui::dialog_help) {
        if (help_topic_viewer && !h.help_topic.empty()) help_topic_viewer(h.help_topic);
      } else if (h.button) {
        h.button(m.value1);
      }
    } else if (m.type == gui::msg_field_changed && h.changed) {
      h.changed(m);
    }
  }
  // Every way out of the loop ends here, so the dialog is unloaded after OK, Cancel and close
  // alike.
  gui::dialog_unload(number);
  if (gui::dialog_loaded(refinement_resources::refinement_information))
    gui::dialog_select(refinement_resources::refinement_information);
}

}  // namespace dossel::atom_dialog
