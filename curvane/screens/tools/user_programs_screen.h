// The Tools and Help menus' commands of the outside programs: the user
// programs and file kinds with the dialogs and readers the runs use, the
// settings file and the help file, which need the main window.
#pragma once

namespace curvane {

// User program i (1 to 12), and user file kind i (1 to 4) in the editor.
void user_program_command(int i);
void edit_user_file_command(int i);

// The settings file in the editor, then the main window's close asked
// for (its quit question ends the program on Yes).
void edit_curvane_set_command();
// The help file's pages handed to the desktop's viewer; nothing when none
// stands for it.
void curvane_hlp();

}  // namespace curvane
