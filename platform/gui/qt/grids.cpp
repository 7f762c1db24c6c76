// Grids of typed cells in dialogs.
#include "platform/gui/dialogs.h"
#include "platform/gui/qt/state.h"

namespace gui {

void grid_rows(int, int) {}
int grid_row_count(int) { return 0; }
int grid_column_count(int) { return 0; }
void grid_put_column_header(int, int, std::string_view) {}
void grid_put_row_header(int, int, std::string_view) {}
std::string grid_column_header(int, int) { return {}; }
std::string grid_row_header(int, int) { return {}; }
void grid_put_cell_string(int, int, int, std::string_view) {}
std::string grid_get_cell_string(int, int, int) { return {}; }
void grid_put_cell_integer(int, int, int, int) {}
int grid_get_cell_integer(int, int, int) { return 0; }
void grid_put_cell_real(int, int, int, double, std::string_view) {}
double grid_get_cell_real(int, int, int) { return 0.0; }
void grid_put_cell_check(int, int, int, int) {}
int grid_get_cell_check(int, int, int) { return 0; }
void grid_put_column_options(int, int, std::span<const std::string>) {}
void grid_put_cell_option(int, int, int, int) {}
int grid_get_cell_option(int, int, int) { return 0; }
void grid_colour_cell(int, int, int, int, int) {}
int grid_cell_text_colour(int, int, int) { return -1; }
int grid_cell_background(int, int, int) { return -1; }
void grid_state_cell(int, int, int, CellState) {}
CellState grid_cell_state(int, int, int) { return CellState::enabled; }

}  // namespace gui
