// gnormode's screens: the main window ("Normode Gui Interface", on the
// front-end shell), the handler of one message, the commands,
// and dialog 101 read into the input record and filled from it.
#pragma once

#include "platform/gui/gui.h"

namespace gnormode {

bool gnormode_start();
bool gnormode_handle(const gui::Message& m);
bool gnormode_handle_next();
void gnormode_end();
int gnormode_main();

void execute_menu_command(int id);

void fill_dialog();
// False (after the boxes) when a check failed.
bool read_dialog();
void on_count_changed(int field);

}  // namespace gnormode
