// The grid cells of refinable values: a value coloured by the state of its
// codeword, followed by its refine box.
#include <cmath>

#include "dossel/screens/codeword_cells.h"
#include "platform/gui/dialogs.h"

namespace dossel {

// Keeps a value cell and the refine box to its right in step. Values with a box are written
// through put_parameter_cell, which colours by state and sets the tick; a click travels the other
// way, from box to code to state, and ends in the same function. The scratch variables cell_code,
// cell_value and cell_state are shared by all grids, so they describe the latest use alone.
// state_rgb packs a colour as red, green, blue from the high byte down: 255, 128, 0 gives
// 0xFF8000, and -1 means the state has no colour.
int state_rgb(std::string_view state) {
  const Rgb c = state_colour(state);
  if (c.red < 0) return -1;
  return (c.red << 16) | (c.green << 8) | c.blue;
}

void put_coloured_cell(int grid, int column, int row, float value, std::string_view state, std::string_view format) {
  const int rgb = state_rgb(state);
  // A state without a colour leaves the cell's present colour standing.
  if (rgb >= 0) gui::grid_colour_cell(grid, column, row, rgb, -1);
  gui::grid_put_cell_real(grid, column, row, value, format);
}

void put_parameter_cell(int grid, int column, int row, float value, std::string_view state, std::string_view format) {
  put_coloured_cell(grid, column, row, value, state, format);
  gui::grid_put_cell_check(grid, column + 1, row, state == "fixed" ? 0 : 1);
}

void put_parameter_cell_simple(int grid, int column, int row, float value, float code, std::string_view format) {
  // Codes within 0.001 of zero count as fixed, whatever their sign: 0.0005 is fixed, 21.0 and -0.5
  // are refined.
  cell_state = std::fabs(code) < 0.001f ? "fixed" : "refin";
  put_parameter_cell(grid, column, row, value, cell_state, format);
}

std::string grid_cell_name(int grid, int column, int row) {
  std::string name;
  // Drops leading spaces and reduces each run to one: "  Atom   # 3" becomes "Atom # 3".
  for (const char ch : gui::grid_row_header(grid, row))
    if (ch != ' ' || (!name.empty() && name.back() != ' ')) name += ch;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  std::string title(gui::grid_column_header(grid, column));
  while (!title.empty() && title.back() == ' ') title.pop_back();
  while (!title.empty() && title.front() == ' ') title.erase(title.begin());
  // A header that is only the row's number says no more than "row n".
  const bool numbered = name.find_first_not_of("0123456789") == std::string::npos;
  // An empty header also counts as numbered, because the search for a non-digit finds nothing in
  // it.
  return (numbered ? "row " + std::to_string(row) : name) + ", column " +
         (title.empty() ? std::to_string(column) : title);
}

void read_refine_checkbox(int grid, int column, int row, float& code) {
  code = refine_box_code(gui::grid_get_cell_check(grid, column, row) == 1, code);
}

void refine_checkbox_changed(const gui::Message& m, int step, std::string_view format) {
  // The check on step also keeps the remainder below from dividing by zero.
  if (m.type != gui::msg_field_changed || m.row < 1 || m.column < 1 || step < 1) return;
  if (m.column % step != 0) return;
  const int grid = m.value1;
  cell_code = refine_box_code(gui::grid_get_cell_check(grid, m.column, m.row) == 1, cell_code);
  // Clears an older mark, so the test after the reading speaks for this cell alone.
  gui::take_no_value();
  cell_value = static_cast<float>(gui::grid_get_cell_real(grid, m.column - 1, m.row));
  if (gui::take_no_value()) return;
  cell_state = codeword_state(cell_code);
  put_parameter_cell(grid, m.column - 1, m.row, cell_value, cell_state, format);
}

void set_all_refine_boxes(int grid, const std::vector<int>& value_columns, bool refine, std::string_view format) {
  const int rows = gui::grid_row_count(grid);
  for (int row = 1; row <= rows; ++row)
    for (int column : value_columns) {
      // Taken anew for each cell, or one empty cell could make the next one be skipped.
      gui::take_no_value();
      const double v = gui::grid_get_cell_real(grid, column, row);
      if (gui::take_no_value()) continue;
      put_parameter_cell(grid, column, row, static_cast<float>(v), refine ? "refin" : "fixed", format);
    }
}

}  // namespace dossel
