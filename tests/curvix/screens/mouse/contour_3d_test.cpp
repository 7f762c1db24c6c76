// The mouse modes of the contour graph and of the 3-D graphs: the zoom box
// of abscissa and profile range (patterns counted or temperatures picked
// by their intervals), a click that redraws the view unchanged, a zoom
// whose grid fails and falls back, the right button's whole view; and the
// drag that turns the 3-D views one degree per pointer message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/screens/mouse/mouse_contour.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/plot/plot_graph3d.h"
#include "curvix/model/plot/surface_grid.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/mouse/mouse_session.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;

class ContourMouse : public curvix_mouse_test::MouseSession {
 protected:
  // Ten profiles of 30 points at 10.0 .. 12.9, with the temperatures given
  // (all 0: the y axis counts patterns).
  void load(const std::vector<float>& temps) {
    rt::assign(crv::xspace, "2theta");
    for (int k = 1; k <= 10; ++k) {
      std::vector<float> y;
      for (int i = 0; i < 30; ++i) y.push_back(static_cast<float>(k * 10 + i));
      add_profile(points(10.0f, 0.1f, y));
      crv::profiles(k).tsample = temps.empty() ? 0.0f : temps[static_cast<std::size_t>(k - 1)];
    }
    crv::Main_Window& w = crv::main_window;
    crv::profiles_range();
    w.dataymin = 10.0f;
    w.dataymax = 129.0f;
    w.first_profile = 1;
    w.last_profile = 10;
    int status;
    std::string message;
    crv::build_surfacegrid(w.plotxmin, w.plotxmax, 1, 10, status, message);
    ASSERT_EQ(status, 0) << message;
    crv::set_graphmode_graph2dcontour();
    crv::plot_graph2dcontour(10, w.plotxmin, w.plotxmax, w.first_profile, w.last_profile);
    handle();
  }
  static int first() { return crv::contour_drawn_first; }
  static int last() { return crv::contour_drawn_last; }
};

TEST_F(ContourMouse, ZoomBoxCountsPatterns) {
  load({});
  ASSERT_EQ(rt::trim(crv::surface_grid.ytitle.view()), "Pattern");
  at(gui::msg_mouse_move, 11.0f, 5.0f);
  EXPECT_EQ(gui::status_text(4), " Pattern:   5");  // I3, trailing blanks cut
  EXPECT_EQ(gui::status_text(3).substr(0, 11), " X=      11");
  drag(10.5f, 2.4f, 12.0f, 7.6f);
  EXPECT_EQ(first(), 2);
  EXPECT_EQ(last(), 8);
  EXPECT_NEAR(crv::main_window.drawnxmin, 10.5f, 0.01f);
  EXPECT_NEAR(crv::main_window.drawnxmax, 12.0f, 0.01f);
  EXPECT_EQ(crv::surface_grid.ny, 7);
  // The right button: every profile over the whole abscissa again.
  at_units(gui::msg_mouse_down, 0.0f, 0.0f, 3);
  EXPECT_EQ(first(), 1);
  EXPECT_EQ(last(), 10);
  EXPECT_NEAR(crv::main_window.drawnxmax, 12.9f, 1e-4f);
  // Past the patterns at both ends: 1 and the last.
  drag(10.5f, 4.0f, 12.0f, 0.2f);
  EXPECT_EQ(first(), 1);
  EXPECT_EQ(last(), 4);
  at_units(gui::msg_mouse_down, 0.0f, 0.0f, 3);
  drag(10.5f, 6.0f, 12.0f, 10.8f);
  EXPECT_EQ(first(), 6);
  EXPECT_EQ(last(), 10);
}

TEST_F(ContourMouse, TemperatureAxisPicksProfilesByInterval) {
  load({100, 110, 120, 130, 140, 150, 160, 170, 180, 190});
  ASSERT_EQ(rt::trim(crv::surface_grid.ytitle.view()), "Temperature");
  drag(10.5f, 125.0f, 12.0f, 163.0f);
  // locate_r: 120 < 125 <= 130 gives 3, 160 < 163 <= 170 gives 7.
  EXPECT_EQ(first(), 3);
  EXPECT_EQ(last(), 7);
  at_units(gui::msg_mouse_down, 0.0f, 0.0f, 3);
  drag(10.5f, 150.0f, 12.0f, 185.0f);
  EXPECT_EQ(first(), 5);
  EXPECT_EQ(last(), 9);
}

TEST_F(ContourMouse, NarrowDragAndFailingZoomKeepTheView) {
  load({});
  drag(10.3f, 2.4f, 12.5f, 9.6f);
  ASSERT_EQ(first(), 2);
  const float xlo = crv::main_window.drawnxmin, xhi = crv::main_window.drawnxmax;
  const int nx = crv::surface_grid.nx;
  const gui::Image before = gui::grab(crv::main_window.pane);
  // Narrower than 0.02 in abscissa: the same view again.
  drag(11.0f, 3.0f, 11.01f, 8.0f);
  EXPECT_EQ(first(), 2);
  EXPECT_EQ(last(), 10);
  EXPECT_EQ(crv::main_window.drawnxmin, xlo);
  EXPECT_EQ(crv::main_window.drawnxmax, xhi);
  EXPECT_EQ(gui::grab(crv::main_window.pane).pixels, before.pixels);
  // Points 11.1 .. 11.9 inside the box: the grid's refusal, then the view
  // before.
  std::string seen;
  answer_next(seen, "OK");
  drag(11.02f, 3.0f, 11.93f, 8.0f);
  EXPECT_NE(seen.find("ERROR: Data points along X < 10"), std::string::npos) << seen;
  EXPECT_EQ(first(), 2);
  EXPECT_EQ(last(), 10);
  EXPECT_EQ(crv::main_window.drawnxmin, xlo);
  EXPECT_EQ(crv::main_window.drawnxmax, xhi);
  EXPECT_EQ(crv::surface_grid.nx, nx);
}

TEST_F(ContourMouse, DragTurnsThe3DView) {
  load({});
  crv::set_graphmode_graph3d();
  crv::view_rotation = 0.0f;
  crv::view_elevation = 22.0f;
  at_units(gui::msg_mouse_down, 600.0f, 400.0f);
  for (int k = 1; k <= 5; ++k) at_units(gui::msg_mouse_move, 600.0f + 10.0f * k, 400.0f);
  at_units(gui::msg_mouse_up, 650.0f, 400.0f);
  EXPECT_EQ(crv::view_rotation, 5.0f);
  EXPECT_EQ(crv::view_elevation, 17.0f);
  EXPECT_EQ(gui::status_text(3), " Rotation :     5.00");
  EXPECT_EQ(gui::status_text(4), " Elevation :    17.00");
  // Moves without a button do nothing.
  at_units(gui::msg_mouse_move, 700.0f, 400.0f);
  EXPECT_EQ(crv::view_rotation, 5.0f);
  // A long horizontal drag: the elevation down to 0 and no further; the
  // rotation stops at 180.
  crv::view_rotation = 170.0f;
  at_units(gui::msg_mouse_down, 300.0f, 400.0f);
  for (int k = 1; k <= 25; ++k) at_units(gui::msg_mouse_move, 300.0f + 10.0f * k, 400.0f);
  at_units(gui::msg_mouse_up, 550.0f, 400.0f);
  EXPECT_EQ(crv::view_elevation, 0.0f);
  EXPECT_EQ(crv::view_rotation, 180.0f);
  // Upwards and to the left: both angles turn back.
  crv::set_graphmode_graph3dsurf();
  at_units(gui::msg_mouse_down, 600.0f, 400.0f);
  at_units(gui::msg_mouse_move, 590.0f, 420.0f);
  at_units(gui::msg_mouse_up, 590.0f, 420.0f);
  EXPECT_EQ(crv::view_rotation, 179.0f);
  EXPECT_EQ(crv::view_elevation, 1.0f);
}

// The graph commands of the root window: the contour and surface graphs
// after their grid (a refused grid shown, the graph left as it was), the
// 3-D line graph with the view reset; each then redrawn by the dispatch.
TEST_F(ContourMouse, GraphCommandsOfTheRootWindow) {
  load({});
  crv::set_graphmode_multi();
  const auto command = [](int id) {
    gui::Message m;
    m.type = gui::msg_menu;
    m.value1 = id;
    crv::ihand_winroot(m);
    handle();
  };
  crv::view_rotation = 40.0f;
  command(40028);
  EXPECT_EQ(rt::trim(crv::graphmode), "graph3d");
  EXPECT_EQ(crv::view_rotation, 0.0f);
  EXPECT_EQ(crv::view_elevation, 22.0f);
  EXPECT_EQ(crv::graph3d_points, 30);
  command(40031);
  EXPECT_EQ(rt::trim(crv::graphmode), "graph2dcontour");
  const gui::Image contour = gui::grab(crv::main_window.pane);
  crv::plot_redraw();
  EXPECT_EQ(gui::grab(crv::main_window.pane).pixels, contour.pixels);
  crv::view_elevation = 5.0f;
  command(40125);
  EXPECT_EQ(rt::trim(crv::graphmode), "graph3dsurf");
  EXPECT_EQ(crv::view_elevation, 22.0f);
  // A space the grid refuses: the message, and the surface stays.
  rt::assign(crv::xspace, "d-space");
  std::string seen;
  answer_next(seen, "OK");
  command(40031);
  EXPECT_NE(seen.find("ERROR: Graphic type not permitted in present xspace"), std::string::npos) << seen;
  EXPECT_EQ(rt::trim(crv::graphmode), "graph3dsurf");
}

}  // namespace
