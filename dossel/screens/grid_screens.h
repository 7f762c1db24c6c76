// The grid dialogs of the pattern and phase pages of the refinement-
// information dialog on the screen: the dialog side they share and their
// entry routines. The cells and layouts each grid holds are in
// dossel/model/parameter_grids.h.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dossel/model/parameter_grids.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace dossel {

// ---- the dialog side shared by the grid dialogs

// The dialog that holds a grid: a tab page of the dialog or the dialog
// itself (0).
using Grid_Page = int (*)(int grid);
// Shapes the grids (columns, labels, locked cells, enabled) of the dialog
// number, its pages through page_of (null: no pages).
void apply_grid_layouts(const std::vector<Grid_Layout>& layouts, int number, Grid_Page page_of = nullptr);
// Puts every place: a refinable value with the state of its code, a plain
// value as it is.
void put_grid_places(const std::vector<Grid_Place>& places, int number, Grid_Page page_of = nullptr);
// The first place of group (every place for group -1) whose cell holds no
// number of single precision: its group and the cell's name.
struct Unread_Cell {
  int group = 0;
  std::string cell;
};
std::optional<Unread_Cell> unread_grid_place(const std::vector<Grid_Place>& places, int group, int number,
                                             Grid_Page page_of = nullptr);
// Reads back the places of group (every place for group -1) into the
// model, values and refine boxes, once every cell of them reads; false,
// with nothing stored and the cell named in unread, when one does not.
bool read_grid_places(const std::vector<Grid_Place>& places, int group, int number, Grid_Page page_of = nullptr,
                      std::string* unread = nullptr);
// Refine All (refine true) and Fix All over the places of grid (0: all)
// that hold a number, with format (blank: the place's own).
void refine_grid_places(const std::vector<Grid_Place>& places, bool refine, std::string_view format, int number,
                        Grid_Page page_of = nullptr, int grid = 0);
// The rows of a grid of rules on hkl (the integers n1 to n5 in columns 1
// to 5, the rule's value in column 6 and its refine box in column 7, on
// the current dialog), every filled row from row 1 to the last place, the
// empty rows between them passed over: the r-th rule filled goes to
// store(r, n) and to places[r - 1]. A row with any cell filled is read
// whole: when a cell of it does not read, nothing is stored, the cell is
// named in unread and -1 returned. Else the number of rules read.
int read_rule_rows(int grid, const std::vector<Grid_Place>& places,
                   const std::function<void(int rule, const std::array<int, 5>& n)>& store, std::string& unread);
// Loads a dialog under a caption made at run time.
void load_grid_dialog(const gui::DialogDecl& decl, const std::string& caption);
// Runs the loaded dialog number under the program's own loop: every
// message of it (or of its pages) goes to on_message, which returns true
// when the dialog is done; Cancel ends it too, and Help (push button 9)
// shows the page dialog_<help_topic>.htm. The dialog is unloaded and
// dialog 104 made current again when it is loaded.
void run_grid_dialog(int number, std::string_view help_topic,
                     const std::function<bool(const gui::Message&)>& on_message);

// ---- entry routines, opened from the refinement-information dialog; each
// runs its dialog to the end and makes dialog 104 current again.

void edit_background(int pattern);
void edit_background_points(int pattern);
void edit_background_coefficients(int pattern);
void edit_further_parameters(int phase, int pattern);
void edit_hkl_shifts(int phase, int pattern);
void edit_size_strain_parameters(int phase, int pattern);
// The profile dialog, or the integrated-intensity dialog for a phase whose
// |Irf| in the pattern is 4.
void open_profile_grid(int pattern, int phase);
void edit_profile_parameters(int phase, int pattern);
void edit_instrument_parameters(int pattern);
void edit_integrated_intensities(int phase, int pattern);

}  // namespace dossel
