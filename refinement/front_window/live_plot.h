// The live plot of the windowed refinement program: one pattern of the
// running job drawn in the plot pane after every cycle (observed,
// calculated and difference curves, reflection marks, excluded regions,
// axes, titles and a caption), and the stop-request file polled by the
// cycles. What it shows is computed in model/plot_data.h.
#pragma once

#include <cstdint>

#include "refinement/front_window/model/plot_data.h"

namespace tessaro {

// The engine's live-plot hook: draws the shown pattern when count > 0,
// fitting the zoom box first at the first refresh and after each run.
void refresh_live_plot_window(std::int32_t count);
// Clears the plot pane and sets its plotting region and data units.
void clear_live_plot();
// Draws into a new bitmap of the pane's size and copies it onto the pane
// (the refreshes of a run and the window events alike: zoom, full view,
// resize).
void draw_live_plot();
// Each run of the window (a single run or one file of a series): at its
// start the next refresh fits the zoom box again and the caption counts
// this run's cycles from 0; when it has ended normally the plot it drew is
// fitted and drawn again from the run's end state (the calculated profiles
// holding the background, a calculated pattern as its data).
void live_plot_run_starts();
void live_plot_run_ended();
// The engine's stop-request hook: reads the first line of tessaro.tmp (in
// the folder named by TESSARO, else the current one); a finish request
// raises the cycle number above NCY, a stop request shows the stop box and
// ends the program. A request acted on is taken out of the file (its line,
// the file when nothing else is in it); any other text is left as it is.
void check_stop_request_window(std::int32_t& cycle);
// Installs both hooks behind the engine's sinks.
void install_live_plot_hooks();

}  // namespace tessaro
