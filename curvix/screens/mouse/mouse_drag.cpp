/*
 * Handles the mouse messages of two modes of the 2-D graph, each with a small state that lives
 * from one message to the next. Panning turns the pointer's travel in plot units into a shift of
 * the plot limits and redraws. Marking a region keeps an exclusive-or band on the screen from the
 * press to the release, then converts its two edges to plot x and stores them. Pointer positions
 * go through pointer_to_plot, which also selects the pane and its frame, so it runs before the
 * band is drawn.
 */
#include "curvix/screens/mouse/mouse_drag.h"

#include <algorithm>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/mouse/mouse_standard.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace ids = menu_ids;

// A point exactly on a border counts as outside. The limits tested are the requested ones
// (plotxmin and so on), not the drawn ones that the read-out uses.
bool in_window(float px, float py) {
  const Main_Window& w = main_window;
  return w.plotxmin < px && px < w.plotxmax && w.plotymin < py && py < w.plotymax;
}

// Drag mode: the last pointer position in plot units while dragging.
struct Drag_State {
  bool dragging = false;
  float lx = 0.0f, ly = 0.0f;
};
Drag_State drag;

// Excluded-region mode: the band's two x in graphics units while it is on.
struct Band_State {
  int selection = 0;
  float start = 0.0f, end = 0.0f;
};
Band_State excl;

// The graphics x where a band edge at the pointer goes: never below plot
// x 0, never outside the frame.
float band_edge(float gx, float gy) {
  // With drawn limits 10 to 120, a pointer at x 50 keeps its own gx, one at 5 gives frame_left and
  // one at 130 gives frame_right.
  const Main_Window& w = main_window;
  float px, py;
  pointer_to_plot(gx, gy, px, py);
  float edge = gx;
  if (px < 0.0f) {
    float g0, gy0;
    gui::data_to_gr(0.0f, py, g0, gy0);
    edge = g0;
  } else if (px < w.drawnxmin) {
    edge = frame_left;
  }
  if (px > w.drawnxmax) edge = frame_right;
  return edge;
}

// Drawn in exclusive-or, so a second call with the same edges removes the band. The plot mode
// stays exclusive-or afterwards; end_excl_mode sets it back to normal.
void excl_band() {
  gui::gr_colour("Yellow");
  gui::gr_plot_mode(gui::PlotMode::exclusive_or);
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_rectangle(excl.start, frame_bottom, excl.end, frame_top);
  gui::gr_fill_style(gui::FillStyle::outline);
}

// Leaves excl.start and excl.end as they are, because the release handler still reads them after
// this call.
void end_excl_mode() {
  excl.selection = 0;
  gui::command_enable(ids::select_excl, true);
  set_mouse_messages(true, false, true);
  movemode = 0;
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_plot_mode(gui::PlotMode::normal);
}

// With one profile the edges are put in order, so a drag from 40 back to 30 is stored as 30 to 40.
// With several, the dialog gets them in drag order.
void add_region(float x1, float x2) {
  if (nperfiles == 1) {
    Profile_Info& info = profiles_info(1);
    if (info.nexcl >= max_excl_regions) {
      klvr_message_windows::error_box("Profile No " + std::string(info.filename.trimmed()) +
                                      "has too much number of Excluded Regions");
      return;
    }
    info.excl_min[info.nexcl] = std::min(x1, x2);
    info.excl_max[info.nexcl] = std::max(x1, x2);
    ++info.nexcl;
    return;
  }
  bool failed = true;
  std::string message = "Cancelled";
  if (addexclreg_config != nullptr) addexclreg_config(x1, x2, failed, message);
  if (failed && rt::trim(message) != "Cancelled") klvr_message_windows::error_box(rt::trim(message));
}

}  // namespace

void mousemovement_dragplot(const gui::Message& m) {
  Main_Window& w = main_window;
  if (m.type == gui::msg_mouse_down && m.value1 == 1) {
    float px, py;
    pointer_to_plot(m.gx, m.gy, px, py);
    if (!in_window(px, py)) return;
    set_mouse_messages(true, true, true);
    drag = Drag_State{true, px, py};
  } else if (m.type == gui::msg_mouse_down && m.value1 == 3) {
    movemode = 0;
    set_cursor_shape(0);
    gui::command_enable(ids::standard_mouse, false);
    gui::command_enable(ids::shift_all, true);
  } else if (m.type == gui::msg_mouse_up) {
    set_mouse_messages(true, false, true);
    drag.dragging = false;
  } else if (m.type == gui::msg_mouse_move) {
    float px, py;
    pointer_to_plot(m.gx, m.gy, px, py);
    const bool moves = drag.dragging && in_window(px, py);
    // Half the pointer's travel: from x 50 to 46 gives dx = 2, so limits of 10 to 110 become 12 to
    // 112 and the data follow the pointer to the left.
    const float dx = 0.5f * (drag.lx - px), dy = 0.5f * (drag.ly - py);
    // Updated even when nothing is shifted, so a drag that leaves the window and comes back does
    // not add up the travel made outside.
    drag.lx = px;
    drag.ly = py;
    if (!moves) return;
    w.plotxmin += dx;
    w.plotxmax += dx;
    w.plotymin += dy;
    w.plotymax += dy;
    if (!graph2d_mode()) internal_fault("Fault /crv_win_root/MouseMovement_DragPlot/026 operation not permited");
    plot_redraw();
  }
}

void mousemovement_selexclreg(const gui::Message& m) {
  if (m.type == gui::msg_mouse_down && m.value1 == 1) {
    set_mouse_messages(true, true, true);
    excl.selection = 1;
    excl.start = excl.end = band_edge(m.gx, m.gy);
    excl_band();
  } else if (m.type == gui::msg_mouse_down && m.value1 == 3) {
    end_excl_mode();
  } else if (m.type == gui::msg_mouse_move) {
    float px, py;
    pointer_readout(m.gx, m.gy, px, py);
    if (excl.selection != 1) return;
    // The first call removes the band at its old edge, the second draws it at the new one;
    // excl.end must change only between the two.
    excl_band();
    excl.end = band_edge(m.gx, m.gy);
    excl_band();
  } else if (m.type == gui::msg_mouse_up && m.value1 == 1) {
    if (excl.selection != 1) return;
    end_excl_mode();
    float x1, x2, py;
    // Only x is wanted here, so frame_bottom serves as y for both edges.
    pointer_to_plot(excl.start, frame_bottom, x1, py);
    pointer_to_plot(excl.end, frame_bottom, x2, py);
    add_region(x1, x2);
    if (!graph2d_mode()) internal_fault("Fault /crv_win_root/MouseMovement_SelExclReg/028 mode invalid for this subroutine");
    if (pref_prf.excltrimsides) {
      plot_remake();
    } else {
      plot_redraw();
    }
  }
}

}  // namespace crv
