// greduxa's screens: the main window ("GUI Reduxa Program": menu 30001,
// toolbar 30101, a six-part status bar and dialog 102 shown modeless in
// its body), the handler of one message and the commands; the dialog
// filled from the record and read back through the model's texts.
#pragma once

#include "platform/gui/gui.h"

namespace greduxa {

bool greduxa_start();
bool greduxa_handle(const gui::Message& m);
bool greduxa_handle_next();
void greduxa_end();
int greduxa_main();

void execute_menu_command(int id);

// Dialog 102 (greduxa_dialog.cpp).
void fill_dialog();
// False (after the box) when a check failed.
bool read_dialog();
void on_field_changed(int field);

}  // namespace greduxa
