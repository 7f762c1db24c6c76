// The main plot as it stands until the full drawing routines come: the
// plot window and data limits, the graph of the loaded profiles drawn into
// the window's bitmap and copied back on expose, the empty start screen,
// and the standard mouse mode's zoom (a rubber band of the left button,
// the whole data again on the right button).
#pragma once

#include "platform/gui/gui.h"

namespace crv {

struct Main_Window {
  int pane = -1;   // the drawing pane filling the root window
  int bitmap = 0;  // the picture of the window, copied back on expose
  // The plot window and the limits of all loaded profiles, data units.
  float plotxmin = 0.0f, plotxmax = 1.0f, plotymin = 0.0f, plotymax = 1.0f;
  float dataxmin = 0.0f, dataxmax = 1.0f, dataymin = 0.0f, dataymax = 1.0f;
  // The rubber band of a zoom: start, last and dragging.
  bool dragging = false;
  float start_x = 0.0f, start_y = 0.0f, last_x = 0.0f, last_y = 0.0f;
};
inline Main_Window main_window;

// Limits, mode and graph again from the loaded profiles.
void plot_remake();
// The graph again with the present plot window.
void plot_redraw();
// The window from its bitmap.
void plot_repaint();
// The empty start screen.
void plot_emptyscreen();
// The plot window of the whole data.
void plot_focus();
// The standard mouse mode on the current mouse message.
void mousemovement_standard(const gui::Message& m);

}  // namespace crv
