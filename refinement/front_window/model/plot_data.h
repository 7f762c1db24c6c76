// What the live plot of the windowed refinement program shows, computed
// without a window: the zoom box fitted to the shown pattern within its
// plot limits, the caption of a cycle, and the curves, reflection marks and
// excluded regions in data units. The window front draws these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  // Set when a run has ended: its end-of-run output has added the
  // background to the calculated profiles (during a run the drawing adds
  // it).
  bool background_in_calculated = false;
  std::string caption = rt::ftext(120);
};
inline Live_Plot_State live_plot;

// Fits the zoom box to the shown pattern within its plot limits.
void live_plot_ranges();
// The Chi2 of a pattern in the last cycle, as the result lines of a series
// give it (pattern_chi2 of the end of the run).
float live_plot_chi2(int p);
// The pattern the plot shows (the plot pattern of the control file, 1 when
// it names none).
int live_plot_pattern();
// The caption of pattern p after cycle (function evaluation) number cycle,
// 120 characters.
std::string live_plot_caption(int p, std::int32_t cycle);

// The curves of pattern p in data units, one value per point. Integrated
// intensities are shown as three marker sets: observed, calculated and the
// difference (offset below the box, with its zero line at offset); a
// profile as observed markers and the calculated (background added, unless
// the calculated profile holds it already) and difference polylines.
struct Plot_Curves {
  bool integrated = false;
  float offset = 0.0f;  // the zero of the difference curve
  std::vector<float> x, observed, calculated, difference;
};
Plot_Curves live_plot_curves(int p);

// The axis titles of pattern p: "sin(Theta)/Lambda" for integrated
// intensities, else by the pattern's abscissa; `shown` is false for an
// abscissa that has none.
struct Plot_Titles {
  bool shown = false;
  std::string x, y;
};
Plot_Titles live_plot_titles(int p);

// A line from (x, y_top) down to (x, y_bottom).
struct Plot_Mark {
  float x = 0.0f, y_top = 0.0f, y_bottom = 0.0f;
};
// The reflection marks of pattern p inside the zoom box, one row per phase
// below y_min (none for integrated intensities or when the marks are not
// drawn).
std::vector<Plot_Mark> live_plot_marks(int p);

struct Plot_Region {
  float x_low = 0.0f, y_low = 0.0f, x_high = 0.0f, y_high = 0.0f;
};
// The excluded regions of pattern p cut to the zoom box, over the whole
// height of the plot (none when the marks are not drawn).
std::vector<Plot_Region> live_plot_regions(int p);

}  // namespace tessaro
