/*
 * Turns mouse messages over the main pane into zooming of the contour plot and turning of the 3-D
 * graphs. On the contour a left press starts a rubber band, moves stretch it, and the release
 * converts it to an x range and a profile range, rebuilds the surface grid and draws again; a
 * right press asks for the full data range. The band lives in contour_mouse_state between messages
 * and the ranges in main_window, from which the drawing reads them. On the 3-D graphs a held
 * button changes view_rotation and view_elevation step by step.
 */
#include "curvix/screens/mouse/mouse_contour.h"

#include <algorithm>
#include <cmath>

#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/mouse/mouse_standard.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/plot/plot_graph3d.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/plot/surface_grid.h"
#include "curvix/screens/state/win_root.h"
#include "library/math/math_general.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

Contour_Mouse_State& state() { return contour_mouse_state; }

// Draws from the ranges in main_window, so callers set plotxmin, plotxmax and the two profile
// limits first.
void draw_contour() {
  Main_Window& w = main_window;
  plot_graph2dcontour(nperfiles, w.plotxmin, w.plotxmax, w.first_profile, w.last_profile);
}

// The outline style is set at every call, since a solid fill left selected would cover the plot.
void band_rectangle(float x1, float y1, float x2, float y2) {
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_rectangle(x1, y1, x2, y2);
}

void left_down(const gui::Message& m) {
  Contour_Mouse_State& s = state();
  gui::gr_select(main_window.pane);
  set_plot_frame();
  set_mouse_messages(true, true, true);
  s.band = 1;
  gui::gr_line_width(2);
  gui::gr_colour("Yellow");
  s.start_x = s.end_x = m.gx;
  s.start_y = s.end_y = m.gy;
  // Drawing the same rectangle twice in this mode restores the pixels beneath. This first band,
  // still a single point, is there for the first move to erase.
  gui::gr_plot_mode(gui::PlotMode::exclusive_or);
  band_rectangle(s.start_x, s.start_y, s.end_x, s.end_y);
}

void right_down() {
  Main_Window& w = main_window;
  if (rt::trim(graphmode) != "graph2dcontour") internal_fault("Fault : /crv_graphics/MouseMovement_graph2dcontour/013");
  // Runs before the limits dataxmin and dataxmax are passed on to the grid.
  profiles_range();
  int32_t status;
  std::string message;
  build_surfacegrid(w.dataxmin, w.dataxmax, 1, nperfiles, status, message);
  w.first_profile = 1;
  w.last_profile = nperfiles;
  if (status == 0) {
    w.plotxmin = w.dataxmin;
    w.plotxmax = w.dataxmax;
  } else {
    klvr_message_windows::error_box("ERROR: " + std::string(rt::trim(message)));
  }
  draw_contour();
}

void pointer_move(const gui::Message& m) {
  Contour_Mouse_State& s = state();
  const Main_Window& w = main_window;
  float px, py;
  pointer_to_plot(m.gx, m.gy, px, py);
  // On the contour y counts profiles, so the valid range is 1 to nperfiles. Outside the plot the
  // two status fields are blanked, not left at the last position.
  if (px < w.drawnxmin || px > w.drawnxmax || py < 1.0f || py > static_cast<float>(nperfiles)) {
    s.inside = false;
    gui::status_put(3, " ");
    gui::status_put(4, " ");
  } else {
    s.xtext = rt::ftext(100, rt::fmt("(f12.4)", px));
    // Adding 0.5 before the cast picks the nearest profile: 3.4 gives 3 and 3.6 gives 4.
    s.patterntext = rt::ftext(100, rt::fmt("(i3)", static_cast<int>(py + 0.5f)));
    s.inside = true;
    gui::status_put(3, " X= " + std::string(rt::trim(s.xtext)));
    gui::status_put(4, " Pattern: " + std::string(rt::trim(s.patterntext)));
  }
  if (s.band == 1) {
    gui::gr_line_width(2);
    gui::gr_colour("Yellow");
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    // The first call erases the band at its old corner, the second draws it at the new one. This
    // works only if end_x and end_y are exactly what was last drawn, with the same width and
    // colour, so they are updated right after.
    band_rectangle(s.start_x, s.start_y, s.end_x, s.end_y);
    band_rectangle(s.start_x, s.start_y, m.gx, m.gy);
    s.end_x = m.gx;
    s.end_y = m.gy;
  }
}

// The profile of the temperature t: the interval of the temperatures of
// profiles 1..nperfiles holding it.
int32_t profile_at_temperature(float t) {
  // Collected anew at each call, numbered from 1 like the profiles, so the index found is a
  // profile number.
  rt::Array1<float> temps(nperfiles);
  for (int k = 1; k <= nperfiles; ++k) temps(k) = profiles(k).tsample;
  return klvr_math_general::locate_r(temps.view(), nperfiles, t);
}

void left_up(const gui::Message& m) {
  Contour_Mouse_State& s = state();
  Main_Window& w = main_window;
  // A release without a press that began in this pane has no band to finish.
  if (s.band != 1) return;
  s.band = 0;
  // The middle flag is on only while a button is held: left_down sets it and this call clears it.
  set_mouse_messages(true, false, true);
  gui::gr_select(w.pane);
  set_plot_frame();
  gui::gr_colour("Yellow");
  gui::gr_plot_mode(gui::PlotMode::exclusive_or);
  // The band is erased once more in exclusive-or mode, then drawn in normal mode at the release
  // point, so the final rectangle has its true colour.
  band_rectangle(s.start_x, s.start_y, s.end_x, s.end_y);
  gui::gr_plot_mode(gui::PlotMode::normal);
  band_rectangle(s.start_x, s.start_y, m.gx, m.gy);
  s.end_x = m.gx;
  s.end_y = m.gy;
  float sx, sy, ex, ey;
  // The pointer positions become data coordinates here, which relies on the plot frame set above.
  gui::gr_to_data(s.start_x, s.start_y, sx, sy);
  gui::gr_to_data(s.end_x, s.end_y, ex, ey);
  gui::gr_line_width(1);
  // The drag may run in any direction, so the smaller value is taken as the lower limit.
  w.plotxmin = std::min(sx, ex);
  w.plotxmax = std::max(sx, ex);
  int32_t first, last;
  // The axis title tells what y means. With "Patt" in it y is a profile number and is rounded: a
  // band from 2.6 to 5.3 gives profiles 3 to 5. Otherwise y is a temperature and is looked up
  // among the profiles.
  if (surface_grid.ytitle.view().find("Patt") != std::string_view::npos) {
    first = static_cast<int32_t>(std::min(sy, ey) + 0.5f);
    last = static_cast<int32_t>(std::max(sy, ey) + 0.5f);
  } else {
    first = profile_at_temperature(std::min(sy, ey));
    if (first <= 1) first = 1;
    last = profile_at_temperature(std::max(sy, ey));
    if (last <= 0) last = nperfiles;
  }
  // A band no wider than 0.02 in x counts as a click, whatever its height. The limits just written
  // are put back to those of the drawn plot, and the grid is not rebuilt.
  if (std::fabs(sx - ex) <= 0.02f) {
    w.plotxmin = w.drawnxmin;
    w.plotxmax = w.drawnxmax;
    w.first_profile = contour_drawn_first;
    w.last_profile = contour_drawn_last;
    draw_contour();
    return;
  }
  // The band can reach past the frame, so the profiles are cut to 1..nperfiles and x to the drawn
  // range. From 2 to 12 with nine profiles becomes 2 to 9.
  w.first_profile = std::max(first, 1);
  w.last_profile = std::min(last, nperfiles);
  w.plotxmin = std::max(w.plotxmin, w.drawnxmin);
  w.plotxmax = std::min(w.plotxmax, w.drawnxmax);
  int32_t status;
  std::string message;
  build_surfacegrid(w.plotxmin, w.plotxmax, w.first_profile, w.last_profile, status, message);
  if (status != 0) {
    s.message = rt::ftext(100, message);
    klvr_message_windows::error_box("ERROR: " + std::string(rt::trim(s.message)));
    // The grid for the new range could not be built, so the limits return to those of the plot on
    // screen before it is drawn again.
    w.plotxmin = w.drawnxmin;
    w.plotxmax = w.drawnxmax;
    w.first_profile = contour_drawn_first;
    w.last_profile = contour_drawn_last;
  }
  draw_contour();
}

}  // namespace

void mousemovement_graph2dcontour(const gui::Message& m) {
  // Without profiles there is nothing to point at, and messages of other windows are not for the
  // contour.
  if (nperfiles < 1 || m.window != main_window.pane) return;
  switch (m.type) {
    case gui::msg_mouse_down:
      if (m.value1 == 1) left_down(m);
      else if (m.value1 == 3) right_down();
      break;
    case gui::msg_mouse_move: pointer_move(m); break;
    case gui::msg_mouse_up:
      if (m.value1 == 1) left_up(m);
      break;
    default: break;
  }
}

void mousemovement_graph3d(const gui::Message& m) {
  Graph3D_Mouse_State& s = graph3d_mouse_state;
  const Main_Window& w = main_window;
  if (m.window != w.pane) return;
  switch (m.type) {
    case gui::msg_mouse_down:
      set_mouse_messages(true, true, true);
      // Any button starts the turning; the position is kept so that the next move can be compared
      // with it.
      s.rotating = true;
      s.last_x = m.gx;
      s.last_y = m.gy;
      return;
    case gui::msg_mouse_up:
      set_mouse_messages(true, false, true);
      s.rotating = false;
      return;
    case gui::msg_mouse_move: break;
    default: return;
  }
  if (!s.rotating) return;
  // References to the shared view angles, so a change outlasts this message and the next drag goes
  // on from it.
  float& r = view_rotation;
  float& e = view_elevation;
  // Only the direction of the move counts, not its length: each message changes an angle by one
  // degree. Rotation stops growing at 180 and shrinking at -180, elevation at 45 and 0.
  if (m.gx > s.last_x && r < 180.0f) r += 1.0f;
  if (m.gx <= s.last_x && r > -180.0f) r -= 1.0f;
  if (m.gy > s.last_y && e < 45.0f) e += 1.0f;
  if (m.gy <= s.last_y && e > 0.0f) e -= 1.0f;
  s.angletext = rt::ftext(12, rt::fmt("(f8.2)", r));
  gui::status_put(3, " Rotation : " + std::string(rt::trim(s.angletext)));
  s.angletext = rt::ftext(12, rt::fmt("(f8.2)", e));
  gui::status_put(4, " Elevation : " + std::string(rt::trim(s.angletext)));
  s.last_x = m.gx;
  s.last_y = m.gy;
  // The same drag serves both 3-D graphs, and the mode word picks the one to redraw; in another
  // mode only the angles and the status fields change.
  if (rt::trim(graphmode) == "graph3d")
    plot_graph3d(nperfiles, w.dataxmin, w.dataxmax, w.dataymin, w.dataymax, r, e);
  else if (rt::trim(graphmode) == "graph3dsurf")
    plot_graph3dsurf(r, e);
}

}  // namespace crv
