// The pattern-selection dialogs (the dispatcher's two-item layout and the
// shell's one-item layout, a new column every 20 patterns), the section
// and counter dialogs of multi-counter data and the column dialogs of the
// multicolumn exports.
#pragma once

#include <vector>

namespace curvane {

void dialog_box_select_files();
void new_dialog_box_select_files();
void dialog_box_select_sections();
void dialog_box_select_detecteurs();
// The columns chosen, one element per listed pattern; unchanged after
// Cancel.
void save_colonnes_dialog_box(std::vector<bool>& x_selected, std::vector<bool>& y_selected);
void save_colonnes_yy_dialog_box(std::vector<bool>& y_selected);

}  // namespace curvane
