// Curvane's start and its main window on Panelo: the start-up sequence
// (MAIN), the main window with its status bar and toolbar (rw_main), its
// two callbacks (the start screen and the close), the log window, the
// clearing of the plot and the full reset. The work of each step is the
// model's (curvane/model/); these routines only put it on the screen.
#pragma once

#include <string_view>
#include <vector>

#include "panelo/paint.h"
#include "panelo/statusbar.h"

namespace curvane {

inline int fenetre_principale = 0;
inline int curseur = 0;
inline int introduction_brush = 0;
// The records of the status-bar layout in use, as the layer takes them.
inline std::vector<panelo::status_item_t> panelo_status_bar(6);

// A window destroyed when it is open; its handle cleared either way.
void close_open_window(int& window);

// The model's hooks set to the window layer: boxes owned by the main
// window (the desktop before it exists) and the log window.
void install_screen_hooks();
// Every hook record of the model set to its screens, at start-up (the
// commands set theirs again before they run).
void install_program_hooks();

// The program's main routine: the window layer, the dimensions and paths,
// the arrays, the initial state, the settings, the colours, then the main
// window and its loop; ends with a stop.
[[noreturn]] void MAIN();
// Builds and shows the main window and runs the loop (unless the command
// line has run the session); 0.
int rw_main();

// The start screen: three centred lines in the background text colour.
int introduction_proc(panelo::userpaint& ups);
// The close of a window: 0 keeps it (the user said No); 1 lets it close,
// which ends the loop for the main window, and the program with it.
int shutdown_check(int& window);
// The status-bar layout of the model put on the main window.
void install_status_bar();
// Clears the plot of the main window and makes the toolbars whole again.
int effacer_ecran(panelo::userpaint& ups);
// The full reset: secondary windows closed (the log stays), curvane.dir,
// the plot cleared, the arrays rebuilt at the settings' dimensions, the
// start-up state, the status bar, the start screen and the powder toolbar.
// Before the main window exists, the model's part alone (curvane.dir and
// the start-up state): nothing of the window layer is touched.
int reinitialisation();

// One line of the log window, made at its place when it does not exist.
void write_log_window_line(std::string_view line);

}  // namespace curvane
