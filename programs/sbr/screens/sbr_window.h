// The launcher's window: the menu, the toolbar of programs, the status
// bar, the dialogs and the loop that routes each command.
#pragma once

#include "platform/gui/gui.h"
#include "programs/sbr/model/sbr_state.h"

namespace sbr_window {

// The launcher's state for the run.
struct Launcher {
  sbr::Toolbar_Settings settings;
  sbr::Current_Selection selection;
  int editor_window = -1;  // the kit's editor window, -1 while none is open
  bool exit = false;
};
Launcher& launcher();

// The whole run: start, loop, end (settings written).
int sbr_main();
// Settings, command line and window; the loop's start.
bool sbr_start();
// One message of the loop: false when the run ends.
bool sbr_handle(const gui::Message& m);
// Writes the settings and closes the kit.
void sbr_end();
// Carries out one menu or toolbar command.
void run_toolbar_command(int id);

}  // namespace sbr_window
