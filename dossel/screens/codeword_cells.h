// The grid cells that show a refinable value with its refine box, on the
// current dialog's grids (codeword_cells.cpp); the codewords themselves
// are in dossel/model/codewords.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dossel/model/codewords.h"
#include "platform/gui/gui.h"

namespace dossel {

// ---- grid cells (the current dialog's grids)

// Scratch shared by the grid dialogs: the code of the box last clicked,
// the value read and its state.
inline float cell_code = 0.0f;
inline float cell_value = 0.0f;
inline std::string cell_state = "fixed";

// Colours the value cell (column, row) by state, writes value with format
// ("(f10.5)", "(g12.5)") and ticks the box at column + 1 unless fixed.
void put_parameter_cell(int grid, int column, int row, float value, std::string_view state, std::string_view format);
// As put_parameter_cell with the state from the code alone ("fixed" or
// "refin"), left in cell_state.
void put_parameter_cell_simple(int grid, int column, int row, float value, float code, std::string_view format);
// Colours and writes the value cell only.
void put_coloured_cell(int grid, int column, int row, float value, std::string_view state, std::string_view format);
// The box at (column, row) read into code (refine_box_code).
void read_refine_checkbox(int grid, int column, int row, float& code);
// The name of a grid cell for a refusal to give: the row by its header as
// shown ("Atom # 3"; "row 3" for a header of none or of its number only),
// the column by its title ("row 1, column a").
std::string grid_cell_name(int grid, int column, int row);
// A grid's message of a changed cell (value1 the grid, its column and
// row): acts only on a box whose column is a multiple of step (2 in grids
// of value-and-box pairs): cell_code from the box, then the value cell at
// column - 1 recoloured and rewritten by its state; a value cell holding
// no number is left alone. The model is not touched.
void refine_checkbox_changed(const gui::Message& m, int step, std::string_view format);
// Refine All and Fix All: every value cell of the grid's rows at the
// given columns that holds a number is rewritten "refin" (box ticked) or
// "fixed" (box unticked).
void set_all_refine_boxes(int grid, const std::vector<int>& value_columns, bool refine, std::string_view format);

}  // namespace dossel
