// The plot limits of Curvix's main window: one data profile, a refinement
// profile and its tick rows, the trim of excluded regions at the sides,
// the x-space menu by the scattering variables, Focus (beyond the data,
// with and without the difference curve, without phases), more phases
// than tick rows, the pointer positions in the unit box, and the dispatch
// of the redraw and of the Graph 2D and Focus commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curvix/screens/state/win_root.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/plot/plot_session.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;
using curvix_plot_test::Profile_Spec;
namespace ids = crv::menu_ids;

class CurvixLimits : public curvix_plot_test::PlotSession {};

// A refinement profile of intensities 10 .. 54 (dy = 44) and n phases.
Profile_Spec refinement(int nphases, std::string type = "PRF") {
  Profile_Spec s = points(10.0f, 0.5f, {10.0f, 30.0f, 54.0f, 20.0f, 12.0f}, std::move(type));
  s.ycalc = {11.0f, 29.0f, 50.0f, 21.0f, 12.0f};
  s.nphases = nphases;
  for (int p = 1; p <= nphases; ++p) {
    s.iphase.push_back(p);
    s.refl_pos.push_back(10.5f + 0.3f * static_cast<float>(p));
  }
  return s;
}

TEST_F(CurvixLimits, OneDataProfile) {
  add_profile(points(20.0f, 1.0f, {5.0f, 105.0f, 25.0f}));
  crv::plot_remake();
  const crv::Main_Window& w = crv::main_window;
  EXPECT_EQ(rt::trim(crv::graphmode), "single");
  EXPECT_FALSE(crv::profileprfloaded);
  EXPECT_FLOAT_EQ(w.plotxmin, 20.0f);
  EXPECT_FLOAT_EQ(w.plotxmax, 22.0f);
  EXPECT_FLOAT_EQ(w.plotymin, 5.0f - 0.05f * 100.0f);
  EXPECT_FLOAT_EQ(w.plotymax, 105.0f + 0.05f * 100.0f);
  // The drawn limits are those of the graph just drawn.
  EXPECT_FLOAT_EQ(w.drawnymin, w.plotymin);
  EXPECT_FLOAT_EQ(w.drawnxmax, w.plotxmax);
  EXPECT_EQ(w.first_profile, 1);
  EXPECT_EQ(w.last_profile, 1);
  // A second profile: mode multi, the x range over both.
  add_profile(points(10.0f, 1.0f, {0.0f, 1.0f}));
  crv::plot_remake();
  EXPECT_EQ(rt::trim(crv::graphmode), "multi");
  EXPECT_FLOAT_EQ(w.plotxmin, 10.0f);
  EXPECT_FLOAT_EQ(w.plotxmax, 22.0f);
  EXPECT_EQ(w.last_profile, 2);
}

TEST_F(CurvixLimits, RefinementProfileOfThreePhases) {
  add_profile(refinement(3));
  crv::plot_remake();
  const crv::Main_Window& w = crv::main_window;
  const crv::PRF_Band& b = crv::prf_band;
  ASSERT_TRUE(crv::profileprfloaded);
  EXPECT_EQ(crv::profileprfactive, 1);
  const float ymin = 10.0f, dy = 44.0f, step = 0.14f;
  EXPECT_FLOAT_EQ(w.plotymin, ymin - 0.2f * dy);
  EXPECT_FLOAT_EQ(w.plotymax, 54.0f + 0.05f * dy);
  EXPECT_FLOAT_EQ(b.band_height, 0.14f * dy);
  EXPECT_FLOAT_EQ(b.diff_base, ymin - 0.14f * dy);
  EXPECT_NEAR(b.tick_step, step, 1e-6f);
  EXPECT_EQ(b.nphases, 3);
  // Row p spans ymin - (8p + 2) step down to ymin - (8p + 9) step.
  for (int p = 1; p <= 3; ++p) {
    EXPECT_NEAR(b.diff_base + b.top[p - 1], ymin - (8.0f * p + 2.0f) * step, 1e-4f) << p;
    EXPECT_NEAR(b.diff_base + b.bottom[p - 1], ymin - (8.0f * p + 9.0f) * step, 1e-4f) << p;
  }
  EXPECT_NEAR(b.diff_base + b.top[2], ymin - 26.0f * step, 1e-4f);
  EXPECT_NEAR(b.diff_base + b.bottom[2], ymin - 33.0f * step, 1e-4f);
}

TEST_F(CurvixLimits, ExcludedRegionsAtTheSidesTrimmed) {
  crv::pref_prf.excltrimsides = true;
  Profile_Spec s = points(2.0f, 1.0f, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f});  // 2 .. 10
  s.excluded = {{-1.0f, 5.0f}, {8.5f, 20.0f}};
  add_profile(s);
  crv::plot_remake();
  EXPECT_FLOAT_EQ(crv::main_window.plotxmin, 5.0f);
  EXPECT_FLOAT_EQ(crv::main_window.plotxmax, 8.5f);
  // Without the switch the whole profile.
  crv::pref_prf.excltrimsides = false;
  crv::plot_remake();
  EXPECT_FLOAT_EQ(crv::main_window.plotxmin, 2.0f);
  EXPECT_FLOAT_EQ(crv::main_window.plotxmax, 10.0f);
  // A trim that leaves nothing keeps the untrimmed range.
  crv::pref_prf.excltrimsides = true;
  crv::profiles_info(1).excl_min[0] = 0.0f;
  crv::profiles_info(1).excl_max[0] = 9.0f;
  crv::plot_remake();
  EXPECT_FLOAT_EQ(crv::main_window.plotxmin, 2.0f);
  EXPECT_FLOAT_EQ(crv::main_window.plotxmax, 10.0f);
  // The x range alone again after the window moved.
  crv::main_window.plotxmin = 4.0f;
  crv::main_window.plotymin = -77.0f;
  crv::profiles_range();
  EXPECT_FLOAT_EQ(crv::main_window.plotxmin, 2.0f);
  EXPECT_FLOAT_EQ(crv::main_window.plotymin, -77.0f);
}

TEST_F(CurvixLimits, XSpaceMenuByTheScatteringVariables) {
  struct Case {
    const char* first;
    const char* second;
    bool tof_before;
    bool want_2theta, want_tof, mixed;
  };
  const Case cases[] = {
      {"2theta", "TOF", true, false, false, true},
      {"2theta", "2theta", false, true, false, false},  // 40043 left as it was
      {"2theta", "2theta", true, true, true, false},
      {"TOF", "TOF", false, false, true, false},        // 40042 left greyed
      {"d-space", "d-space", true, false, false, false},
  };
  for (const Case& c : cases) {
    crv::reset_profiles();
    crv::set_graphmode_none();
    gui::command_enable(ids::to_2theta, false);
    gui::command_enable(ids::to_tof, c.tof_before);
    Profile_Spec a = points(1.0f, 1.0f, {1.0f, 2.0f});
    a.scat_var = c.first;
    Profile_Spec b = a;
    b.scat_var = c.second;
    add_profile(a);
    add_profile(b);
    crv::plot_remake();
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    EXPECT_EQ(gui::command_enabled(ids::to_2theta), c.want_2theta);
    EXPECT_EQ(gui::command_enabled(ids::to_tof), c.want_tof);
    EXPECT_EQ(crv::mixedscatvar, c.mixed);
  }
}

TEST_F(CurvixLimits, FocusFitsTheShownPoints) {
  add_profile(points(0.0f, 1.0f, {0.0f, 100.0f, 40.0f, 60.0f, 20.0f, 500.0f}));
  crv::plot_remake();
  crv::Main_Window& w = crv::main_window;
  // Beyond the data: nothing changes.
  w.plotxmin = 10.0f;
  w.plotxmax = 20.0f;
  const float lo = w.plotymin, hi = w.plotymax;
  crv::plot_focus();
  EXPECT_FLOAT_EQ(w.plotymin, lo);
  EXPECT_FLOAT_EQ(w.plotymax, hi);
  // One point strictly inside is no range either.
  w.plotxmin = 0.5f;
  w.plotxmax = 2.0f;
  crv::plot_focus();
  EXPECT_FLOAT_EQ(w.plotymin, lo);
  // Points 1 .. 4 strictly inside (0.5 < x < 4.5): 100, 40, 60, 20.
  w.plotxmax = 4.5f;
  crv::plot_focus();
  EXPECT_FLOAT_EQ(w.plotymax, 100.0f + 0.05f * 80.0f);
  EXPECT_FLOAT_EQ(w.plotymin, 20.0f - 0.05f * 80.0f);
}

TEST_F(CurvixLimits, FocusOnARefinementProfile) {
  struct Case {
    int nphases;
    bool diff, ticks;
    float want_lo;
  };
  // Points x 10.5 .. 11.5 strictly inside: 30, 54, 20 -> pad 1.7, lo 18.3,
  // yhi 55.7, range 37.4; tick step 0.14 range / (8 n + 20).
  const float lo = 18.3f, range = 37.4f, step = 0.14f * range / 44.0f;
  const Case cases[] = {
      {3, true, true, lo - 0.2f * range},
      {3, false, true, lo - 33.0f * step},  // the lower edge of row 3
      {3, false, false, lo},
      {0, false, true, lo},  // no tick row: as with the ticks hidden
      {0, true, true, lo - 0.2f * range},
  };
  for (const Case& c : cases) {
    crv::reset_profiles();
    crv::set_graphmode_none();
    add_profile(refinement(c.nphases));
    crv::plot_remake();
    crv::prfshowdiff = c.diff;
    crv::prfshowticks = c.ticks;
    crv::main_window.plotxmin = 10.2f;
    crv::main_window.plotxmax = 11.8f;
    crv::plot_focus();
    SCOPED_TRACE(c.nphases * 100 + c.diff * 10 + c.ticks);
    EXPECT_NEAR(crv::main_window.plotymax, 55.7f, 1e-4f);
    EXPECT_NEAR(crv::main_window.plotymin, c.want_lo, 1e-4f);
  }
}

TEST_F(CurvixLimits, MorePhasesThanTickRowsIsAnInternalFault) {
  add_profile(refinement(17));
  std::string box;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    box = m.text();
    m.press("OK");
  });
  try {
    crv::plot_remake();
    ADD_FAILURE() << "no stop";
  } catch (const rt::ProgramStopped& e) {
    EXPECT_EQ(std::string(e.what()), "Fault /crv_graphics/Plot_ReMake/03 more than 16 phases in the profile");
  }
  EXPECT_NE(box.find("Plot_ReMake/03"), std::string::npos) << box;
  // Sixteen are drawn, the last row 10 + 8 * 16 - 8 + ... steps below.
  crv::reset_profiles();
  crv::set_graphmode_none();
  add_profile(refinement(16));
  crv::plot_remake();
  EXPECT_EQ(crv::prf_band.nphases, 16);
  EXPECT_NEAR(crv::prf_band.diff_base + crv::prf_band.bottom[15], 10.0f - 137.0f * crv::prf_band.tick_step, 1e-4f);
}

// A rebuild reached in a mode it does not draw leaves that mode: the 2-D
// graph of the profiles, or the empty screen without any; the calculation
// ends.
TEST_F(CurvixLimits, RemakeInAnotherGraphModeLeavesIt) {
  struct Case {
    const char* name;
    void (*state)();
  };
  const Case cases[] = {
      {"3-D graph", crv::set_graphmode_graph3d},
      {"3-D surface", crv::set_graphmode_graph3dsurf},
      {"contour map", crv::set_graphmode_graph2dcontour},
      {"peak detection", [] { crv::set_calcmode(2); }},
  };
  for (const bool loaded : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (loaded ? ", one profile" : ", none"));
      crv::reset_profiles();
      if (loaded) add_profile(points(0.0f, 1.0f, {1.0f, 2.0f}));
      c.state();
      EXPECT_NO_THROW(crv::plot_remake());
      EXPECT_EQ(rt::trim(crv::graphmode), loaded ? "single" : "none");
      EXPECT_EQ(crv::calcmode, 0);
      EXPECT_EQ(crv::nperfiles, loaded ? 1 : 0);
    }
  }
}

TEST_F(CurvixLimits, PointerPositionsInTheUnitBoxAtAnySize) {
  for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1100, 500}}) {
    TearDown();
    open(w, h);
    const int pane = crv::main_window.pane;
    const int pw = gui::window_width(pane), ph = gui::window_height(pane);
    gui::enable_message(gui::msg_mouse_move, true);
    klvr_gui_test::mouse(pane, gui::msg_mouse_down, 0, ph - 1);
    klvr_gui_test::mouse(pane, gui::msg_mouse_down, pw - 1, 0);
    gui::Message m[2];
    for (gui::Message& k : m) {
      do {
        k = gui::poll_message();
      } while (k.type != gui::msg_mouse_down && gui::pending_messages() > 0);
    }
    SCOPED_TRACE(pw);
    // The centres of the corner pixels, within a pixel of the corners.
    EXPECT_NEAR(m[0].gx, 0.0f, crv::unit_width / pw);
    EXPECT_NEAR(m[0].gy, 0.0f, crv::unit_height / ph);
    EXPECT_NEAR(m[1].gx, crv::unit_width, crv::unit_width / pw);
    EXPECT_NEAR(m[1].gy, crv::unit_height, crv::unit_height / ph);
  }
}

TEST_F(CurvixLimits, RedrawAndCommandsByGraphMode) {
  add_profile(points(0.0f, 1.0f, {0.0f, 100.0f, 40.0f, 60.0f, 20.0f, 500.0f}));
  crv::plot_remake();
  const crv::Main_Window& w = crv::main_window;
  int px, py;
  pixel_of_units(600.0f, 20.0f, px, py);  // below the frame
  EXPECT_EQ(gui::grab(w.pane).at(px, py), layer(crv::pref_graph2d.backcolour));
  // Mode none (the word alone, the profile kept): the start screen.
  crv::graphmode = rt::ftext(20, "none");
  crv::plot_redraw();
  EXPECT_EQ(gui::grab(w.pane).at(px, py), layer(crv::startbackcolour));
  // Graph 2D: the 2-D graph again.
  crv::set_graphmode_graph3d();
  klvr_gui_test::click_menu(ids::graph2d);
  while (gui::pending_messages() > 0) crv::ihand_winroot(gui::poll_message());
  EXPECT_EQ(gui::grab(w.pane).at(px, py), layer(crv::pref_graph2d.backcolour));
  // Focus on points 1 .. 4, drawn at once.
  crv::set_graphmode_single();
  crv::main_window.plotxmin = 0.5f;
  crv::main_window.plotxmax = 4.5f;
  klvr_gui_test::click_menu(ids::focus);
  while (gui::pending_messages() > 0) crv::ihand_winroot(gui::poll_message());
  EXPECT_FLOAT_EQ(w.plotymax, 104.0f);
  EXPECT_FLOAT_EQ(w.drawnymax, 104.0f);
  EXPECT_FLOAT_EQ(w.drawnxmin, 0.5f);
  // Graph 3D: the 3-D line graph on its own background.
  crv::set_graphmode_graph3d();
  crv::plot_redraw();
  EXPECT_EQ(gui::grab(w.pane).at(px, py), layer(crv::pref_graph3d.backcolour));
}

// Every command of the root window whose row redraws makes a new drawing
// (a new window bitmap), in the mode the command before left.
TEST_F(CurvixLimits, RedrawRowsOfTheRootWindow) {
  add_profile(points(0.0f, 1.0f, {0.0f, 100.0f, 40.0f, 60.0f, 20.0f, 500.0f}));
  crv::plot_remake();
  const int rows[] = {ids::peaks_clear, ids::bgr_clear,   ids::peaks_enable, ids::focus,
                      ids::peaks_disable, ids::bgr_enable, ids::bgr_disable, ids::fit_disable,
                      ids::view_target_centre, ids::left, ids::expand, ids::focus};
  for (int id : rows) {
    const int before = crv::main_window.bitmap;
    gui::post_message(gui::Message{.type = gui::msg_menu, .window = 0, .value1 = id});
    while (gui::pending_messages() > 0) ASSERT_TRUE(crv::ihand_winroot(gui::poll_message()));
    EXPECT_NE(crv::main_window.bitmap, before) << id;
  }
  EXPECT_TRUE(crv::viewtargetcentre);
}

}  // namespace
