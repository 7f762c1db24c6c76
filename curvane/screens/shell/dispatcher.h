// Curvane's one command handler: every menu item, toolbar button and
// accelerator of the main window reaches rw_control with its id. The ids
// stand in blocks of one hundred per menu (and the toolbar's own block);
// an id no action takes, or an action whose routine is not yet part of
// the program, answers "Command not yet implemented", and the window
// layer's own ids (bit 0x4000, "E&xit") go back to the layer.
#pragma once

namespace curvane {

// The last file-viewing window ("&View file").
inline int scroll_win = 0;

bool rw_control(int& command, int& window, int& wparam, int& lparam);

// The block of an id, 1 ("&File", 101-134) to 12 (the toolbar's own
// 2001-2033), 0 outside every block.
int command_block(int id);
// True when the id has an action in this build (its routines are there).
bool command_wired(int id);
// How many commands are running now: more than one while a command's dialog
// or waited-for program lets the window loop run another.
int commands_running();

// The command hooks of the model set to the window layer and the screens'
// routines; the handler given to the layer.
void install_command_hooks();

}  // namespace curvane
