// The screens of the indexing front ends and of Cellmult: their parameter
// dialogs (Panelo item tables at the places the dialogs have always had),
// the Open and Save-as dialogs they ask through, and the menu commands'
// entries (each installs the hooks first).
#pragma once

namespace curvane {

void install_indexing_hooks();

void save_points_for_dicvol06_command();
void save_points_for_treor_command();
void save_points_for_ito_command();
void save_points_for_mcmaille_command();
void save_points_for_cellmult_command();
void run_dicvol_command();
void run_treor_command();
void run_ito_command();
void run_cellmult_command();

}  // namespace curvane
