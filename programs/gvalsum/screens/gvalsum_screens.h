// gvalsum's screens: the main window (menu 30001, toolbar 30101, a
// three-part status bar and dialog 101 shown modeless in its body), the
// handler of one message, the commands, and the dialog read into the input
// record and filled from it.
#pragma once

#include "platform/gui/gui.h"

namespace gvalsum {

// Start-up: the command line's file, the window, the file loaded. False
// when no display can be opened.
bool gvalsum_start();
// One message; false when the program is to end.
bool gvalsum_handle(const gui::Message& m);
bool gvalsum_handle_next();
void gvalsum_end();
int gvalsum_main();

void execute_menu_command(int id);

// Dialog 101 (gvalsum_dialog.cpp).
void fill_dialog();
// False (after the boxes) when a check failed.
bool read_dialog();
void on_count_changed(int field);
// The file of the shell's code loaded into the record and the dialog,
// with the boxes of what went wrong.
void load_qzf_file_shown();

}  // namespace gvalsum
