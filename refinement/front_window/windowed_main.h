// The main program of the windowed refinement program: start-up (message
// unit, system conventions, suite folder, last-directory file, window
// size), the root window "Tessaro Program" with menu 30001 and its text and
// plot panes, the job of the command line, and the event loop. Every run
// executes synchronously inside its handler; the loop resumes when it
// returns.
#pragma once

#include "platform/gui/gui.h"
#include "refinement/front_window/job_selection.h"

namespace tessaro {

// What the main program keeps between events.
struct Window_Front {
  Job_Choice job;
  int text_pane = -1;
  int plot_pane = -1;
  // The rubber box of a zoom: start, last and dragging.
  bool dragging = false;
  float start_x = 0.0f, start_y = 0.0f, last_x = 0.0f, last_y = 0.0f;
};
inline Window_Front window_front;

// Start-up and the job of the command line. False when no display opens.
bool windowed_start();
// One message of the loop; false when the program is to end (Exit or a
// close request).
bool windowed_handle(const gui::Message& m);
// The end: the last-directory file gets the folder and the code of the
// job, and the windows are closed.
void windowed_end();

// Start-up, the loop and the end; returns the program's exit status.
int windowed_main();

}  // namespace tessaro
