// The main window of Curvix for the mouse tests: the drawing session of
// the plot tests with the five-part status bar, and the mouse driven at
// the pixels of points in plot units (or in the window's unit box), each
// message handed to the root window's handler as the program does. The
// window limits can be laid on the pixel grid, so that the pixel centres
// under the pointer carry round plot values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curvix/screens/state/win_root.h"
#include "platform/runtime/format.h"
#include "tests/curvix/screens/plot/plot_session.h"

namespace curvix_mouse_test {

class MouseSession : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    const int parts[] = {300, 150, 150, 150, 100};
    gui::status_bar_parts(parts);
    // The bar at its height with texts in it before anything is drawn, so
    // that the pane keeps its size under the tests' read-outs.
    for (int k = 1; k <= 5; ++k) gui::status_put(k, "-");
    gui::pump_display(true);
    handle();
    crv::standard_mouse_state = crv::Standard_Mouse_State{};
    crv::movemode = 0;
    crv::pref_prf.livereflections = false;
    crv::pref_prf.excltrimsides = false;
    crv::insertpeak = crv::deletepeak = crv::insertbgrpoint = crv::deletebgrpoint = false;
    crv::numhklgenrefl = 0;
    crv::hklgen_shown = false;
    crv::profile_selection.clear();
    crv::addexclreg_config = nullptr;
  }
  void TearDown() override {
    crv::addexclreg_config = nullptr;
    PlotSession::TearDown();
  }
  // Every message waiting, the toolkit's own events first (a change of
  // the toolbars lays the window out again, and the pane is resized).
  static void handle() {
    for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message())
      crv::ihand_winroot(m);
  }
  // A mouse message at the pixel of (x, y) in plot units.
  static void at(int type, float x, float y, int button = 1) {
    handle();  // what the drawing before left queued (resizes of the pane)
    int px, py;
    pixel_of(x, y, px, py);
    klvr_gui_test::mouse(crv::main_window.pane, type, px, py, button);
    handle();
  }
  // A mouse message at the pixel of (gx, gy) in the unit box.
  static void at_units(int type, float gx, float gy, int button = 1) {
    handle();
    int px, py;
    pixel_of_units(gx, gy, px, py);
    klvr_gui_test::mouse(crv::main_window.pane, type, px, py, button);
    handle();
  }
  // Left button down at a, moved to b, released there.
  static void drag(float ax, float ay, float bx, float by) {
    at(gui::msg_mouse_down, ax, ay);
    at(gui::msg_mouse_move, bx, by);
    at(gui::msg_mouse_up, bx, by);
  }
  static void click(float x, float y) {
    at(gui::msg_mouse_move, x, y);
    at(gui::msg_mouse_down, x, y);
    at(gui::msg_mouse_up, x, y);
  }
  // Plot units of the centre of the pixel under (x, y): where the pointer
  // lands.
  static void snapped(float x, float y, float& sx, float& sy) {
    handle();
    int px, py;
    pixel_of(x, y, px, py);
    float gx, gy;
    gui::gr_from_pixel(px, py, gx, gy);
    gui::gr_to_data(gx, gy, sx, sy);
  }
  static float snapped_x(float x, float y) {
    float sx, sy;
    snapped(x, y, sx, sy);
    return sx;
  }
  static float snapped_y(float x, float y) {
    float sx, sy;
    snapped(x, y, sx, sy);
    return sy;
  }
  // The window limits set so that one pixel is xstep by ystep plot units
  // and the pixel centres lie on multiples of the steps (ax, ay land on a
  // centre), then the graph drawn.
  static void grid_window(float xstep, float ystep, float ax, float ay) {
    crv::Main_Window& w = crv::main_window;
    const int pw = gui::window_width(w.pane), ph = gui::window_height(w.pane);
    const float xr = xstep * 0.7f * static_cast<float>(pw), yr = ystep * 0.7f * static_cast<float>(ph);
    w.plotxmin = ax - 0.5f * xr;
    w.plotxmax = w.plotxmin + xr;
    w.plotymin = ay - 0.5f * yr;
    w.plotymax = w.plotymin + yr;
    crv::plot_redraw();
    for (int pass = 0; pass < 2; ++pass) {
      float sx, sy;
      snapped(ax, ay, sx, sy);
      w.plotxmin += ax - sx;
      w.plotxmax += ax - sx;
      w.plotymin += ay - sy;
      w.plotymax += ay - sy;
      crv::plot_redraw();
    }
  }
  static gui::Image pane() { return gui::grab(crv::main_window.pane); }
  static gui::Image bitmap() { return gui::grab(crv::main_window.bitmap); }
  // What the next box shows ("title: text"), answered with the button.
  static void answer_next(std::string& seen, const char* button) {
    klvr_gui_test::on_next_modal([&seen, button](klvr_gui_test::Modal& m) {
      seen = m.title() + ": " + m.text();
      m.press(button);
    });
  }
};

}  // namespace curvix_mouse_test
