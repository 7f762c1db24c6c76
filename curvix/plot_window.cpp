/*
 * Turns mouse messages on the main plot into new plot limits. A left press starts a rubber band,
 * moves drag it and the release zooms to it, while a right press works the limits out from the
 * data again. The drag is kept in main_window between messages, as its start and last corners and
 * the dragging flag, without which moves and releases are ignored. Messages from other windows, or
 * with no profile loaded, do nothing.
 */
#include "curvix/plot_window.h"

#include <algorithm>
#include <cmath>

#include "curvix/modes.h"
#include "curvix/profile_records.h"
#include "platform/gui/graphics.h"

namespace crv {

namespace {

void rubber_band(float x1, float y1, float x2, float y2) { gui::gr_rectangle(x1, y1, x2, y2); }

void redraw_2d() {
  Main_Window& w = main_window;
  plot_graph2d(nperfiles, w.plotxmin, w.plotxmax, w.plotymin, w.plotymax);
}

void mouse_down(const gui::Message& m) {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  set_plot_frame();
  if (m.value1 == 1) {
    set_mouse_messages(true, true, true);
    w.start_x = w.last_x = m.gx;
    w.start_y = w.last_y = m.gy;
    gui::gr_colour("Black");
    gui::gr_line_type(0);
    gui::gr_line_width(1);
    gui::gr_fill_style(gui::FillStyle::outline);
    // In exclusive-or mode a second drawing of the same rectangle restores the pixels beneath, so
    // mouse_move and mouse_up erase the band by repeating it at its last corners.
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    rubber_band(w.start_x, w.start_y, w.last_x, w.last_y);
    w.dragging = true;
  } else if (m.value1 == 3) {
    profiles_range();
    const float dy = w.dataymax - w.dataymin;
    // Data from 0 to 1000 give limits of -50 and 1050; with profileprfloaded set, the lower one
    // comes from prf_band instead.
    w.plotymax = w.dataymax + 0.05f * dy;
    w.plotymin = profileprfloaded ? prf_band.lowered_low : w.dataymin - 0.05f * dy;
    redraw_2d();
  }
}

void mouse_move(const gui::Message& m) {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  rubber_band(w.start_x, w.start_y, w.last_x, w.last_y);
  rubber_band(w.start_x, w.start_y, m.gx, m.gy);
  w.last_x = m.gx;
  w.last_y = m.gy;
}

void mouse_up(const gui::Message& m) {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  set_mouse_messages(true, false, true);
  // The band has to be erased before normal mode returns, since a normal drawing would not undo
  // it.
  rubber_band(w.start_x, w.start_y, w.last_x, w.last_y);
  gui::gr_plot_mode(gui::PlotMode::normal);
  w.dragging = false;
  // A click without a drag zooms nothing.
  if (std::fabs(m.gx - w.start_x) < 1.0f || std::fabs(m.gy - w.start_y) < 1.0f) return;
  float x1, y1, x2, y2;
  set_plot_frame();
  // Both corners are converted before the limits change, as they were drawn in the old frame.
  gui::gr_to_data(w.start_x, w.start_y, x1, y1);
  gui::gr_to_data(m.gx, m.gy, x2, y2);
  w.plotxmin = std::min(x1, x2);
  w.plotxmax = std::max(x1, x2);
  w.plotymin = std::min(y1, y2);
  w.plotymax = std::max(y1, y2);
  redraw_2d();
}

}  // namespace

void mousemovement_standard(const gui::Message& m) {
  if (nperfiles < 1 || m.window != main_window.pane) return;
  switch (m.type) {
    case gui::msg_mouse_down: mouse_down(m); break;
    case gui::msg_mouse_move:
      if (main_window.dragging) mouse_move(m);
      break;
    case gui::msg_mouse_up:
      if (main_window.dragging) mouse_up(m);
      break;
    default: break;
  }
}

}  // namespace crv
