// crv_graphics, the plot limits and the window geometry shared by the
// drawing and the mouse modes of Curvix's main window: the unit box of the
// window and the plot frame in it, the data limits of the loaded profiles,
// the window limits the next drawing shows, the limits the last 2-D graph
// was drawn with, the profile range of the contour and surface graphs, the
// band under the data that holds the difference curve and the reflection
// ticks of a refinement profile, and the window's bitmap (the last graph
// without overlays, copied back at every repaint).
//
// Names of the window limits as the rest of the program has them:
// plotxmin .. plotymax are xlo, xhi, ylo, yhi; dataxmin .. dataymax are
// xmin, xmax, ymin, ymax.
#pragma once

#include <array>
#include <cstdint>

namespace crv {

// The unit box of the whole main window (every pointer position of the
// mouse messages is given in it) and the plot frame at the fractions 0.15
// and 0.85 of it.
inline constexpr float unit_width = 1200.0f, unit_height = 800.0f;
inline constexpr float frame_lo_fraction = 0.15f, frame_hi_fraction = 0.85f;
inline constexpr float frame_left = frame_lo_fraction * unit_width, frame_right = frame_hi_fraction * unit_width;
inline constexpr float frame_bottom = frame_lo_fraction * unit_height, frame_top = frame_hi_fraction * unit_height;

struct Main_Window {
  int pane = -1;   // the drawing pane filling the root window
  int bitmap = 0;  // the window bitmap: the last graph without overlays
  // Window limits (xlo, xhi, ylo, yhi) and data limits (xmin .. ymax).
  float plotxmin = 0.0f, plotxmax = 1.0f, plotymin = 0.0f, plotymax = 1.0f;
  float dataxmin = 0.0f, dataxmax = 1.0f, dataymin = 0.0f, dataymax = 1.0f;
  // The window limits the last 2-D graph was drawn with.
  float drawnxmin = 0.0f, drawnxmax = 1.0f, drawnymin = 0.0f, drawnymax = 1.0f;
  // Profiles of the contour graph and the surface grid.
  int32_t first_profile = 1, last_profile = 1;
  // The rubber band of a zoom: start, last and dragging.
  bool dragging = false;
  float start_x = 0.0f, start_y = 0.0f, last_x = 0.0f, last_y = 0.0f;
};
inline Main_Window main_window;

// The tick rows of the refinement profile: the most phases a profile file
// holds.
inline constexpr int max_tick_rows = 16;

// The band of the difference curve and the ticks; top and bottom of row p
// (from 1) are top[p - 1] and bottom[p - 1], relative to the difference
// base.
struct PRF_Band {
  float band_height = 0.0f;
  float diff_base = 0.0f;
  float lowered_low = 0.0f;
  float tick_step = 0.0f;
  std::array<float, max_tick_rows> top{};
  std::array<float, max_tick_rows> bottom{};
  int32_t nphases = 0;
};
inline PRF_Band prf_band;

// The band of a data range from lo with height 0.14 of range, and its tick
// rows for nphases phases (at most max_tick_rows; none for 0).
void set_prf_band(float lo, float range, int32_t nphases);

// The Quick View window: its pane and bitmap while it is open.
inline int quickview_pane = 0;
inline int quickview_bitmap = 0;

// The whole-window area and the unit box on the selected target, the plot
// frame as the charting area with the drawn limits as its data units (the
// units of the pointer positions and of the read-outs).
void set_plot_frame();

}  // namespace crv
