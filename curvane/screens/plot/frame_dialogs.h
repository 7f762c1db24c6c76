// The frame-width, graduation, grid, write-graduations, legend and tick
// dialogs of the plot menus: each entry builds its items from its table
// and the settings in force, shows the dialog and hands what was typed
// to the model (curvane/model/plot/frame_dialogs.h).
#pragma once

namespace curvane {

void dialog_box_frame_width();
void dialog_box_graduations();
void dialog_box_grille();
void dialog_box_write_grad();
void dialog_box_legende();
void dialog_box_tics_positions();

}  // namespace curvane
