// GDensel's root window: the menu, the toolbar, the three-part status bar
// and the loop that routes each command: opening a source, saving the
// input, running fourier and showing its listing, help, the closing
// questions.
#pragma once

#include "platform/gui/gui.h"
#include "programs/gdensel/model/gdensel_state.h"

namespace gdensel_window {

// The program's records for the run.
struct Front_End {
  gdensel::Front_End_State state;
  gdensel::Fourier_Map_Type map;
  gdensel::Contour_Levels_Type levels;
  bool exit = false;
};
Front_End& front_end();

// The whole run: start, loop, end.
int gdensel_main();
// Window, settings and the file of the command line; the loop's start.
bool gdensel_start();
// One message of the loop: false when the run ends.
bool gdensel_handle(const gui::Message& m);
// The closing questions, the last directory, the kit closed.
void gdensel_end();
// Carries out one menu or toolbar command.
void run_command(int id);

}  // namespace gdensel_window
