// The main program of Curvix: configuration and preferences, the root
// window "Curvix", the file named on the command line read into profile 1
// and drawn into the window's bitmap, the rubber-band zoom of the left
// button and the whole pattern again on the right button. Its three
// routines let tests drive it between messages.
#pragma once

#include "platform/gui/gui.h"

namespace crv {

// What the main program keeps between events.
struct Main_Window {
  int pane = -1;     // the drawing pane filling the root window
  int bitmap = 0;    // the picture of the window, copied back on expose
  // The plot window in data units.
  float plotxmin = 0.0f, plotxmax = 1.0f, plotymin = 0.0f, plotymax = 1.0f;
  // The rubber band of a zoom: start, last and dragging.
  bool dragging = false;
  float start_x = 0.0f, start_y = 0.0f, last_x = 0.0f, last_y = 0.0f;
};
inline Main_Window main_window;

// Start-up and the file of the command line. False when no display opens.
bool curvix_start();
// One message of the loop; false when the program is to end.
bool curvix_handle(const gui::Message& m);
// The end: the windows are closed.
void curvix_end();
// Start-up, the loop and the end; the program's exit status.
int curvix_main();

}  // namespace crv
