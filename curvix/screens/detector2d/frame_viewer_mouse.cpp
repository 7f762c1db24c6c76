// crv_2d_detector: the mouse in the viewer's drawing pane (the readout of
// position, intensity and h, k, l in the status bar, the exclusive-or
// rubber band, the zoom and the line of a cross section) and the right
// button that restores the whole map or closes an auxiliary window.
#include <algorithm>
#include <cmath>

#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/plot_limits.h"
#include "library/math/math_general.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/format.h"

namespace crv {

namespace {

namespace mg = klvr_math_general;

// The axis pairs must match those the image is drawn with: a k section has h across and l up.
const rt::Array1<float>& view_x(const Frame_Viewer& v) { return v.view_l || v.view_k ? v.grid_h : v.grid_k; }
const rt::Array1<float>& view_y(const Frame_Viewer& v) { return v.view_l ? v.grid_k : v.grid_l; }

// The pane's graphics and plot units as the image (or the omega scan) was
// last drawn.
void select_pane_units() {
  const Frame_Viewer& v = frame_viewer;
  // The omega scan has its layout in slot 1 and the image in slot 0; taking the wrong slot would
  // convert pointer positions with the scale of the other graph.
  const Plot_Layout_Slot& s = v.plot_layout[v.view_mode == 1 ? 1 : 0];
  gui::gr_select(v.pane_draw);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  // A slot stores its limits as left, right, bottom, top, whereas the calls take two corners,
  // hence the index order 0, 2, 1, 3.
  gui::pg_area(s.area[0] * unit_width, s.area[2] * unit_height, s.area[1] * unit_width, s.area[3] * unit_height);
  gui::pg_units(s.plot[0], s.plot[2], s.plot[1], s.plot[3]);
}

// The units are selected anew on each conversion, because drawing into a bitmap or another window
// in between leaves other units current.
void to_plot(float gx, float gy, float& x, float& y) {
  select_pane_units();
  gui::gr_to_data(gx, gy, x, y);
}

// Compares with the limits of the last picture drawn in the main pane, edges included, so the
// answer follows each zoom.
bool inside_plot(float x, float y) {
  const Main_Window& w = main_window;
  return w.drawnxmin <= x && x <= w.drawnxmax && w.drawnymin <= y && y <= w.drawnymax;
}

// The band from band_start to (gx, gy), drawn exclusive-or.
void draw_band(float gx, float gy) {
  const Frame_Viewer& v = frame_viewer;
  gui::gr_select(v.pane_draw);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::gr_colour("Yellow");
  // Drawing the same band twice in this mode restores the pixels beneath it, which is how the
  // callers erase it. The mode is still exclusive-or on return, so each caller must switch back to
  // normal before anything else is drawn.
  gui::gr_plot_mode(gui::PlotMode::exclusive_or);
  gui::gr_fill_style(gui::FillStyle::outline);
  if (v.select_tool == 0) gui::gr_rectangle(v.band_start[0], v.band_start[1], gx, gy);
  else gui::gr_line(v.band_start[0], v.band_start[1], gx, gy);
}

void status(int part, std::string_view text) { gui::window_status_put(frame_viewer.win_2d, part, text); }

// Fills the status bar for a position in plot coordinates. In the omega scan the intensity shown
// is the height of the pointer, not the value of the curve; over the image it is the value of the
// pixel or grid cell beneath.
void readout(float x, float y) {
  Frame_Viewer& v = frame_viewer;
  if (v.view_mode == 1) {
    status(1, " Numor= " + rt::fmt("(i8)", v.shown_numor));
    status(2, " Frame= " + rt::fmt("(i4)", static_cast<int32_t>(std::lround(x))));
    status(3, " Int= " + rt::fmt("(f10.2)", y));
    return;
  }
  if (v.view_mode != 0) return;
  status(3, " X= " + rt::fmt("(f10.4)", x));
  status(4, " Y= " + rt::fmt("(f10.4)", y));
  int i, j;
  if (!v.rlu_axes) {
    i = static_cast<int>(std::lround(x));
    j = static_cast<int>(std::lround(y));
  } else {
    i = view_x(v).size() > 0 ? mg::locate_rb(view_x(v).view(), x) : 1;
    j = view_y(v).size() > 0 ? mg::locate_rb(view_y(v).view(), y) : 1;
  }
  // Keeps the indices inside the map even at its rim, where rounding can lead past the last pixel.
  // The inner maximum keeps the bounds in order for an empty map, whose intensity is then skipped
  // below.
  i = std::clamp(i, 1, std::max(v.frame_image.rows(), 1));
  j = std::clamp(j, 1, std::max(v.frame_image.cols(), 1));
  if (v.frame_image.rows() >= 1 && v.frame_image.cols() >= 1)
    status(2, " Int= " + rt::fmt("(f10.2)", v.frame_image(i, j)));
  // Without a chosen instrument there is no h, k, l readout, in pixel mode or on the grid;
  // position and intensity are already written by then.
  if (!v.instrument_chosen) return;
  if (!v.rlu_axes) {
    const nd::Numor_Sxtal_Type* r = shown_record();
    if (r == nullptr) return;
    const auto h = pixel_hkl(*r, i, j, v.current_frame);
    v.last_hkl = {static_cast<float>(h[0]), static_cast<float>(h[1]), static_cast<float>(h[2])};
  } else {
    // Gives the index along the slicing axis at the current section, or 0 when that section is
    // outside the axis. The other two indices come straight from the pointer: in an l section x is
    // h and y is k.
    const auto at = [](const rt::Array1<float>& a, int k) { return k >= 1 && k <= a.size() ? a(k) : 0.0f; };
    if (v.view_l) v.last_hkl = {x, y, at(v.grid_l, v.current_frame)};
    else if (v.view_k) v.last_hkl = {x, at(v.grid_k, v.current_frame), y};
    else v.last_hkl = {at(v.grid_h, v.current_frame), x, y};
  }
  status(1, " Last (h,k,l)-real :" + rt::fmt("(3f10.3)", v.last_hkl[0], v.last_hkl[1], v.last_hkl[2]));
}

// The zoom window of a drag from (x0, y0) to (x, y), clamped.
void zoom_of_drag(float x0, float y0, float x, float y) {
  Frame_Viewer& v = frame_viewer;
  const Main_Window& w = main_window;
  // A drag this short across counts as a click and keeps the window as drawn, whatever its height:
  // from x = 100.00 to 100.01 nothing is zoomed.
  if (std::fabs(x - x0) <= 0.02f) {
    v.zoom_window = {w.drawnxmin, w.drawnxmax, w.drawnymin, w.drawnymax};
    return;
  }
  float ylo = 1.0f, yhi = static_cast<float>(v.npy);
  if (v.rlu_axes) {
    const rt::Array1<float>& a = v.view_l ? v.grid_k : v.grid_l;
    if (a.size() > 0) {
      ylo = a(1);
      yhi = a(a.size());
    }
  }
  // Minimum and maximum put the corners in order, so the drag may run in any direction. A drag
  // from x = 80 back to 30 gives 30 to 80. Horizontally the window is held to the drawn limits,
  // vertically to the edges of the whole map.
  v.zoom_window = {std::max(w.drawnxmin, std::min(x, x0)), std::min(w.drawnxmax, std::max(x, x0)),
                   std::max(ylo, std::min(y, y0)), std::min(yhi, std::max(y, y0))};
}

void release(float gx, float gy) {
  Frame_Viewer& v = frame_viewer;
  // Drawing the band once more at its last place erases it. This, the normal plot mode and the
  // cleared flag come before the test of the position, so a drag released outside the plot leaves
  // neither a band on the pane nor a drag in progress.
  draw_band(v.band_last[0], v.band_last[1]);
  gui::gr_plot_mode(gui::PlotMode::normal);
  v.band_active = 0;
  float x, y, x0, y0;
  to_plot(gx, gy, x, y);
  if (!inside_plot(x, y)) return;
  // The start was kept in graphics units and is converted only now, with the same plot units as
  // the end point. The picture must not be redrawn between the two conversions.
  to_plot(v.band_start[0], v.band_start[1], x0, y0);
  if (v.view_mode == 1) {
    Detector2D_DrawCut();
    return;
  }
  if (v.view_mode != 0) return;
  if (v.aux_view == 0) {
    zoom_of_drag(x0, y0, x, y);
    Detector2D_DrawImage(v.zoom_window[0], v.zoom_window[1], v.zoom_window[2], v.zoom_window[3]);
  } else if (v.aux_view == 2) {
    zoom_of_drag(x0, y0, x, y);
    // A window that is already open is reused; handles of zero or less stand for a closed one.
    if (v.win_gl <= 0) v.win_gl = gui::child_open("3D Plot", 280, 220);
    redraw_views();
  } else if (v.aux_view == 1) {
    const float a[2] = {x0, y0}, b[2] = {x, y};
    // Each column is one point of the cut, x in row 1 and y in row 2. The number of points is the
    // present size of cut_path, which is overwritten in place and keeps its length.
    rt::Array2<float> p(2, static_cast<int>(v.cut_path.size()));
    mg::points_in_line2d(rt::View1<const float>(a, 2), rt::View1<const float>(b, 2),
                         static_cast<int32_t>(v.cut_path.size()), p.view());
    for (std::size_t k = 0; k < v.cut_path.size(); ++k)
      v.cut_path[k] = {p(1, static_cast<int>(k) + 1), p(2, static_cast<int>(k) + 1)};
    if (v.win_cut <= 0) v.win_cut = gui::child_open("Cross Section", 280, 220);
    redraw_views();
  }
}

}  // namespace

// Without usable grid axes the extent of the image is returned, so the caller still gets a window
// to draw.
std::array<float, 4> whole_map_window() {
  const Frame_Viewer& v = frame_viewer;
  if (!v.rlu_axes) return {1.0f, static_cast<float>(v.npx), 1.0f, static_cast<float>(v.npy)};
  const rt::Array1<float>& ax = view_x(v);
  const rt::Array1<float>& ay = view_y(v);
  if (ax.size() < 1 || ay.size() < 1) return v.image_extent;
  return {ax(1), ax(ax.size()), ay(1), ay(ay.size())};
}

// Serves presses, moves and releases. A left press inside the plot starts the band, moves drag it
// and fill the status bar, and the release hands over to release(). The right button is dealt with
// first, because it also applies to the auxiliary windows, which the pane test would turn away.
void handle_pane_mouse(int kind, int button, int window, float px, float py) {
  Frame_Viewer& v = frame_viewer;
  const bool in_pane = window == v.win_2d || window == v.pane_draw;
  if (kind == gui::msg_mouse_down && button == 3) {
    if (window == v.win_cut && v.win_cut > 0) {
      gui::child_close(v.win_cut);
      // The handle is reset to -1 at once, so that later tests for an open window fail and the
      // next cut opens a new one.
      v.win_cut = -1;
    } else if (window == v.win_gl && v.win_gl > 0) {
      gui::child_close(v.win_gl);
      v.win_gl = -1;
    } else if (in_pane && v.view_mode == 0 && v.frame_shown) {
      v.zoom_window = whole_map_window();
      Detector2D_DrawImage(v.zoom_window[0], v.zoom_window[1], v.zoom_window[2], v.zoom_window[3]);
    }
    return;
  }
  if (!in_pane) return;
  // The drawing area tells whole pixels from its top-left corner.
  float gx, gy;
  select_pane_units();
  gui::gr_from_pixel(static_cast<int>(px), static_cast<int>(py), gx, gy);
  // Until a map has been drawn there are no valid limits or layout to convert with, so the left
  // button and movement do nothing.
  if (!v.frame_shown) return;
  float x, y;
  to_plot(gx, gy, x, y);
  if (kind == gui::msg_mouse_down && button == 1) {
    if (!inside_plot(x, y)) return;
    v.band_active = 1;
    // The band begins with no extent and is drawn at once, so that the first move, which redraws
    // band_last to erase it, finds something to cancel.
    v.band_start = v.band_last = {gx, gy};
    draw_band(gx, gy);
    gui::gr_plot_mode(gui::PlotMode::normal);
    return;
  }
  if (kind == gui::msg_mouse_move) {
    if (v.band_active == 1) {
      // The old band is erased before the new one is drawn, and band_last is updated afterwards.
      // If one of these were left out, traces of the band would remain in the image.
      draw_band(v.band_last[0], v.band_last[1]);
      draw_band(gx, gy);
      gui::gr_plot_mode(gui::PlotMode::normal);
      v.band_last = {gx, gy};
    }
    if (!inside_plot(x, y)) {
      for (int part = 1; part <= 4; ++part) status(part, "");
      return;
    }
    readout(x, y);
    return;
  }
  // A release counts only when the press began inside the plot; otherwise there is no band to
  // erase and no start point.
  if (kind == gui::msg_mouse_up && button == 1 && v.band_active == 1) release(gx, gy);
}

}  // namespace crv
