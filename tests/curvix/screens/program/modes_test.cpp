// The graph and calculation modes on the real menu and toolbars: every
// item's enabled state after start-up, one and two profiles, the other
// graph types, each calculation and a reset, against the mode table; the
// calculation check marks, the toolbars at their positions, status part 5,
// the mouse messages and the recent-files items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/gui.h"
#include "tests/support/gui_driver.h"

namespace {

// A menu state in each step of the session below: 1 enabled, 0 greyed.
struct Expected {
  int id;
  const char* states;
};
// Steps: start, single, multi, contour, graph3d, surf, calc1, calc2,
// calc2 with a .prf, calc3, calc4, reset.
constexpr Expected expected[] = {
    {40014, "111000000001"},  // open pattern file
    {40016, "111000000001"},  // open refinement profile file
    {40015, "111000000001"},  // open buffer file
    {40157, "111000000001"},  // open raw data file
    {40009, "011111111110"},  // save buffer file
    {40122, "011111111110"},  // print
    {40044, "011111111110"},  // save graphic
    {40021, "011000111110"},  // focus
    {40027, "000111000000"},  // graph 2D
    {40028, "001101000000"},  // graph 3D
    {40031, "001011000000"},  // graph 2D contour
    {40125, "001110000000"},  // graph 3D surface
    {40022, "001111000000"},  // OpenGL 3D model
    {40141, "001000000000"},  // shift
    {40149, "011000000000"},  // offset/align
    {40124, "011000000000"},  // scaling X
    {40115, "011000000000"},  // scaling Y
    {40105, "011000000000"},  // toolbar button: shift all profiles graphically
    {40113, "000000000000"},  // back to the standard mouse mode (leaves the drag mode)
    {40026, "001000000000"},  // normalize (monitor)
    {40102, "011000000000"},  // copy profile
    {40023, "011000000000"},  // show
    {40025, "011000000000"},  // sorting
    {40037, "011000000000"},  // delete
    {40110, "011000000000"},  // select excluded regions
    {40151, "011000000000"},  // insert excluded regions
    {40034, "011000000000"},  // administer excluded regions
    {40158, "001000000000"},  // playing
    {40006, "111000000001"},  // X space menu
    {40042, "000000000000"},  // 2theta
    {40043, "000000000000"},  // time (TOF)
    {40017, "000000000000"},  // d-space
    {40089, "000000000000"},  // Q-space
    {40081, "000000000000"},  // s-space
    {40087, "000000000000"},  // change wavelength
    {40088, "000000000000"},  // change dtt1/dtt2
    {40100, "001000000000"},  // summation
    {40101, "001000000000"},  // difference
    {40162, "011000000000"},  // multiply Y / shift X / normalize
    {40123, "001000000000"},  // average
    {40163, "011000000000"},  // apply efficiency correction
    {40035, "011000000000"},  // smoothing submenu
    {40020, "011000000000"},  // Fourier filtering
    {40024, "010000111110"},  // profile fitting submenu
    {40095, "110000000001"},  // profile fitting: enable
    {40099, "000000100000"},  // profile fitting: disable
    {40194, "000000100000"},  // profile fitting: auto detection
    {40146, "000000100000"},  // profile fitting: clear all
    {40150, "000000100000"},  // profile fitting: start refinement
    {40091, "010000111110"},  // peak detection submenu
    {40096, "111111000001"},  // peak detection: enable
    {40097, "000000011000"},  // peak detection: disable
    {40092, "000000011000"},  // peak detection: auto detection
    {40180, "000000001000"},  // peak detection: satellites detection
    {40147, "000000011000"},  // peak detection: clear all
    {40093, "000000011000"},  // peak detection: insert peak
    {40094, "000000011000"},  // peak detection: delete peak
    {40008, "000000011000"},  // save peaks submenu
    {40120, "010000111110"},  // background submenu
    {40138, "111111000001"},  // background: enable
    {40139, "000000000100"},  // background: disable
    {40159, "000000000100"},  // background: auto detection
    {40148, "000000000100"},  // background: clear all
    {40144, "000000000100"},  // background: insert point
    {40145, "000000000100"},  // background: delete point
    {40002, "000000000100"},  // save background
    {40154, "011000000000"},  // HKL Gen
};
// The check marks of the calculation submenus in the same steps.
constexpr Expected expected_checks[] = {
    {40024, "000000100000"},
    {40091, "000000011000"},
    {40120, "000000000100"},
};

class CurvixModes : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Curvix", 800, 500);
    gui::menu_install(crv::main_menu);
    constexpr int widths[] = {4500, 1500, 1500, 1500, 1000};
    gui::status_bar_parts(widths);
    crv::toolbar_at = {};
    crv::graphmode = rt::ftext(20, "none");
    crv::nperfiles = 0;
    crv::profileprfloaded = false;
  }
  void TearDown() override { gui::finish(); }

  // Compares every item with the step's column.
  static void check_step(int step, const char* name) {
    for (const Expected& e : expected) {
      // The two buttons of the navigation bar that no menu holds have no
      // state while that bar is not shown.
      const bool toolbar_only = e.id == crv::menu_ids::shift_all || e.id == crv::menu_ids::standard_mouse;
      if (toolbar_only && crv::toolbar_at[3] == 0) continue;
      EXPECT_EQ(gui::command_enabled(e.id), e.states[step] == '1') << name << ": item " << e.id;
    }
    for (const Expected& e : expected_checks) {
      EXPECT_EQ(gui::menu_checked(e.id), e.states[step] == '1') << name << ": check mark of " << e.id;
    }
    EXPECT_EQ(gui::status_text(5), std::string(rt::trim(crv::graphmode))) << name;
  }
  // What loading profiles does: the calculation reset, then the mode.
  static void load_one() {
    crv::set_calcmode(0);
    crv::set_graphmode_single();
  }
};

TEST_F(CurvixModes, EveryMenuItemFollowsTheModeTable) {
  crv::reset_profiles();
  crv::set_graphmode_none();
  check_step(0, "start-up");
  EXPECT_EQ(gui::status_text(5), "none");
  load_one();
  check_step(1, "one profile");
  for (int n = 1; n <= 4; ++n) {
    load_one();
    crv::set_calcmode(n);
    check_step(n <= 2 ? 5 + n : 6 + n, ("calculation " + std::to_string(n)).c_str());
    EXPECT_EQ(crv::calcmode, n);
    EXPECT_EQ(gui::status_text(5), "calculation");
  }
  crv::profileprfloaded = true;
  load_one();
  crv::set_calcmode(2);
  check_step(8, "peak detection with a .prf");
  crv::reset_profiles();
  crv::set_graphmode_none();
  check_step(11, "reset");
  EXPECT_FALSE(crv::profileprfloaded);
  crv::set_calcmode(0);
  crv::set_graphmode_multi();
  check_step(2, "two profiles");
  crv::set_graphmode_graph2dcontour();
  check_step(3, "graph 2D contour");
  crv::set_graphmode_graph3d();
  check_step(4, "graph 3D");
  crv::set_graphmode_graph3dsurf();
  check_step(5, "graph 3D surface");
}

TEST_F(CurvixModes, ToolbarsAndMouseMessagesOfEachMode) {
  struct Case {
    void (*setter)();
    const char* word;
    int at1, at4;
    bool mouse_on;
  };
  const Case cases[] = {
      {crv::set_graphmode_none, "none", crv::toolbar_start, 0, false},
      {crv::set_graphmode_single, "single", crv::toolbar_calc, crv::toolbar_nav, true},
      {crv::set_graphmode_multi, "multi", crv::toolbar_graphs, crv::toolbar_nav, true},
      {crv::set_graphmode_graph2dcontour, "graph2dcontour", crv::toolbar_graphs, 0, true},
      {crv::set_graphmode_graph3d, "graph3d", crv::toolbar_graphs, 0, true},
      {crv::set_graphmode_graph3dsurf, "graph3dsurf", crv::toolbar_graphs, 0, true},
  };
  for (const Case& c : cases) {
    crv::movemode = 3;
    c.setter();
    EXPECT_EQ(rt::trim(crv::graphmode), c.word);
    EXPECT_EQ(crv::toolbar_at[0], c.at1) << c.word;
    EXPECT_EQ(crv::toolbar_at[3], c.at4) << c.word;
    EXPECT_EQ(crv::movemode, 0) << c.word;
    EXPECT_EQ(crv::mouse_message_on(gui::msg_mouse_down), c.mouse_on) << c.word;
    EXPECT_FALSE(crv::mouse_message_on(gui::msg_mouse_up)) << c.word;
    EXPECT_EQ(crv::mouse_message_on(gui::msg_mouse_move), c.mouse_on) << c.word;
    EXPECT_EQ(gui::status_text(5), c.word);
  }
  crv::set_calcmode(4);
  EXPECT_EQ(rt::trim(crv::graphmode), "calculation");
  EXPECT_TRUE(crv::mouse_message_on(gui::msg_mouse_down));
  EXPECT_TRUE(crv::mouse_message_on(gui::msg_mouse_move));
}

// From "single" to "multi" the calculation bar gives way to the graph
// types and the navigation stays; "multi" again reloads nothing (a button
// greyed by hand stays greyed).
TEST_F(CurvixModes, TheToolbarsChangeOnlyWithTheMode) {
  crv::set_graphmode_none();
  crv::set_graphmode_single();
  crv::set_graphmode_multi();
  EXPECT_EQ(crv::toolbar_at[0], crv::toolbar_graphs);
  EXPECT_EQ(crv::toolbar_at[3], crv::toolbar_nav);
  gui::command_enable(crv::menu_ids::all_left, false);
  crv::set_graphmode_multi();
  EXPECT_FALSE(gui::command_enabled(crv::menu_ids::all_left));
  crv::set_graphmode_single();
  EXPECT_EQ(crv::toolbar_at[0], crv::toolbar_calc);
  EXPECT_TRUE(gui::command_enabled(crv::menu_ids::all_left));
}

TEST_F(CurvixModes, RecentFilesItems) {
  crv::recentfiles = rt::Array1<std::string>(crv::n_recent_files, rt::ftext(200, "-"));
  crv::update_recent_files_menu();
  for (int i = 1; i <= 5; ++i) {
    const int id = crv::menu_ids::recent[i - 1];
    EXPECT_EQ(gui::menu_text(id), std::to_string(i) + ". <Empty>");
    EXPECT_FALSE(gui::command_enabled(id));
  }
  rt::assign(crv::recentfiles(2), "/data/nacl.prf");
  crv::update_recent_files_menu();
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[1]), "2. /data/nacl.prf");
  EXPECT_TRUE(gui::command_enabled(crv::menu_ids::recent[1]));
  // A reset keeps the items' texts.
  crv::reset_profiles();
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[1]), "2. /data/nacl.prf");
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[0]), "1. <Empty>");
  crv::recentfiles = rt::Array1<std::string>(crv::n_recent_files, rt::ftext(200, "-"));
}

}  // namespace
