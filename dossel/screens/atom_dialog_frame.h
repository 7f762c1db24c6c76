// What the atom dialogs share: the caption, the row labels, a refinable
// value in its cell and read back, the Refine and Fix buttons on one cell,
// and the dialog's loop under the program's own loop, from show to OK or
// Cancel. A refused OK (a cell without a number, a count the model cannot
// hold) shows its message and keeps the dialog open.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dossel/model/atom_grids.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace dossel::atom_dialog {

inline constexpr std::string_view value_format = "(f10.5)";
// The range of the number-of-atoms spins: the whole atom list (the
// atom-list service refuses more atoms in all phases together).
inline constexpr int atom_count_limit = 830;

// head followed by "Phase " (or what) and the number in four characters.
std::string caption(std::string_view head, int number, std::string_view what = "Phase ");
// "Atom #" and the row number in three characters ("(i3)").
std::string atom_label(int row);
// The same, the number left-aligned.
std::string atom_label_left(int row);

// Loads the dialog of decl under another caption.
void load(const gui::DialogDecl& decl, const std::string& caption);

void put_value(int grid, int column, int row, const Grid_Value& v, std::string_view format = value_format);
// The value cell and its box (column + 1); code is the model's codeword
// the box acts on.
Grid_Value get_value(int grid, int column, int row, float code);
// An integer cell; one that holds no whole number reads 0 and names
// itself in bad_cell when that is still empty.
int get_integer(int grid, int column, int row, std::string& bad_cell);
// A value cell holding a number is rewritten "refin" (box ticked) or
// "fixed" (box cleared); an empty one is left alone.
void mark_value(int grid, int column, int row, bool refine, std::string_view format = value_format);
void set_cell_state(int grid, int column, int row, bool editable);
// Every row of a grid, its count.
void label_rows(int grid, int rows, const std::function<std::string(int)>& label);

// Shows the help page dialog_<topic>.htm of a dialog (its push button 9).
// Filled where the editor starts its help viewer; while it is empty the
// help button does nothing.
inline void (*help_topic_viewer)(std::string_view topic) = nullptr;

struct Handlers {
  std::string help_topic;                            // "refphaatm1" for dialog_refphaatm1.htm
  std::function<std::string()> ok;                   // "" when stored
  std::function<void(const gui::Message&)> changed;  // a field changed
  std::function<void(int)> button;                   // another push button
};
// Shows the loaded dialog and runs it to its end; unloads it and makes
// dialog 104 current again when it is loaded.
void run(int number, const Handlers& h);

}  // namespace dossel::atom_dialog
