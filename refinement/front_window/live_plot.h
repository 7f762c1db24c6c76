// The live plot of the windowed refinement program: one pattern of the
// running job drawn in the plot pane after every cycle (observed,
// calculated and difference curves, reflection marks, excluded regions,
// axes, titles and a caption), and the stop-request file polled by the
// cycles.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/ftext.h"

namespace tessaro {

// The part of the pattern the plot shows, in data units.
struct Zoom_Box {
  float x_min = 0.0f, x_max = 0.0f, y_min = 0.0f, y_max = 0.0f, y_margin = 0.0f;
};

struct Live_Plot_State {
  int plot_window = -1;  // the plot pane (set by the main program)
  int plot_bitmap = 0;   // the last drawing (0: none yet)
  Zoom_Box zoom_box;
  bool plot_ready = false;  // the first refresh of the process has fitted the box
  bool new_run = false;     // set after every run: the next refresh fits the box again
  std::string caption = rt::ftext(120);
};
inline Live_Plot_State live_plot;

// The engine's live-plot hook: draws the shown pattern when count > 0,
// fitting the zoom box first at the first refresh and after each run.
void refresh_live_plot_window(std::int32_t count);
// Fits the zoom box to the shown pattern within its plot limits.
void live_plot_ranges();
// Clears the plot pane and sets its plotting region and data units.
void clear_live_plot();
// Draws into a new bitmap of the pane's size and copies it onto the pane
// (the refreshes of a run and the window events alike: zoom, full view,
// resize).
void draw_live_plot();
// The engine's stop-request hook: reads the first line of tessaro.tmp (in
// the folder named by TESSARO, else the current one); a finish request
// raises the cycle number above NCY, a stop request shows the stop box and
// ends the program. The file is only read.
void check_stop_request_window(std::int32_t& cycle);
// Installs both hooks behind the engine's sinks.
void install_live_plot_hooks();

// The Chi2 of a pattern in the last cycle (all points not excluded).
float live_plot_chi2(int p);
// The pattern the plot shows (the plot pattern of the control file, 1 when
// it names none).
int live_plot_pattern();

}  // namespace tessaro
