// Lumeno as its user runs it: the README's line, `lumeno srtio3.qzf` in a
// copy of examples/lumeno/, through the program's start, then driven by
// the driver's hands only: Open through the menu and its file dialog, the
// SrTiO3 layer along c* (the whole window probed from the units and
// checked against a golden), Up, the three-dimensional view turned by a
// drag, the dynamic cell dialog, the planes file's view and the cell
// search that finds the cubic 3.905 A cell, Exit. Then the built
// executable started by that line as a child, offscreen: it stays up two
// seconds with nothing of its own on standard error.
// ctest-labels: golden

#include "tests/programs/lumeno/screens/lumeno_window_fixture.h"
#include "tests/support/processes.h"

namespace {

using namespace lumeno_window_test;

// Where the pane's picture stands inside the whole window's.
bool find_pane(const gui::Image& win, const gui::Image& pane, int& ox, int& oy) {
  for (oy = 0; oy + pane.height <= win.height; ++oy)
    for (ox = 0; ox + pane.width <= win.width; ++ox) {
      bool same = true;
      for (int y = 0; y < pane.height && same; y += 7)
        for (int x = 0; x < pane.width && same; x += 7) same = win.at(ox + x, oy + y) == pane.at(x, y);
      if (same) return true;
    }
  return false;
}

TEST_F(LumenoWindow, SrTiO3SessionAsAUserWould) {
  const fs::path copy = home_ / "lumeno";
  fs::copy(klvr_test::source_path("examples/lumeno"), copy, fs::copy_options::recursive);
  fs::current_path(copy);
  ASSERT_TRUE(start({"srtio3.qzf"}));
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(fs::current_path(), copy);
  EXPECT_FALSE(lp::plane_mode);  // the argument only moves to its folder

  open("srtio3.qzf");
  ASSERT_TRUE(lp::plane_mode);
  EXPECT_EQ(gui::status_text(2), "      3.9050      3.9050      3.9050   90.00   90.00   90.00");
  EXPECT_EQ(gui::status_text(4), "P m -3 m");
  EXPECT_TRUE(gui::menu_checked(c::view_c));
  // The whole window: the pane inside it, every node (h, k, 0) with
  // d >= 0.7 A at (h, k) a* view_scale from the centre lit, the middle of
  // four nodes dark.
  gui::pump_display(true);  // the toolbars laid out as the screen shows them
  const gui::Image win = gui::grab_window(0);
  int ox = 0, oy = 0;
  ASSERT_TRUE(find_pane(win, gui::grab(lg::pane()), ox, oy));
  auto win_at = [&](float x, float y) {
    int px = 0, py = 0;
    gui::gr_select(lg::pane());
    gui::gr_to_pixel(x - lumn_plot::view_units.left, y - lumn_plot::view_units.bottom, px, py);
    return win.at(ox + px, oy + py);
  };
  const float k = lp::view_scale / 3.905f;
  int lit = 0, nodes = 0;
  for (int h = -5; h <= 5; ++h)
    for (int l = -5; l <= 5; ++l) {
      if ((h == 0 && l == 0) || (h * h + l * l) / (3.905f * 3.905f) > 1.0f / (0.7f * 0.7f)) continue;
      ++nodes;
      if (win_at(h * k, l * k) != 0x000000u) ++lit;
    }
  EXPECT_EQ(lit, nodes);
  EXPECT_EQ(win_at(2.5f * k, 1.5f * k), 0x000000u);
  EXPECT_EQ(drv::compare_with_golden(win, "tests/programs/lumeno/screens/golden/srtio3_window.png", false), "");

  // Up: the next layer within the list's range (along c*: index 3).
  const int layer = lp::layer[2];
  command(c::up);
  EXPECT_EQ(lp::layer[2], std::min(layer + 1, lp::hkl_range(2, 3)));

  // The three-dimensional view, turned by a drag across a sixth of it.
  command(c::view_3d);
  ASSERT_TRUE(lp::space_mode);
  const float before = lp::points(1, 1);
  const gui::Image still = gui::grab(lg::pane());
  ASSERT_TRUE(drag(200, 150, 300, 150));
  EXPECT_NE(lp::points(1, 1), before);
  EXPECT_NE(gui::grab(lg::pane()).pixels, still.pixels);

  // The dynamic cell: cubic, so a's trackbar moves b and c with it.
  command(c::dynamic_cell);
  ASSERT_TRUE(gui::dialog_loaded(115));
  drv::Modal d = drv::loaded_dialog(115);
  EXPECT_EQ(d.field_text(1051), "3.9050");
  EXPECT_FALSE(d.enabled(1058));
  d.move_track_bar(1057, 10);
  ASSERT_TRUE(handle_pending());
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(lp::cells[0].lengths(j), 3.905f * 1.1f, 1e-4f) << j;
  d.press_button(2);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::dialog_loaded(115));

  // The planes file: its three zones in the three-dimensional view; the
  // cell search finds the cubic cell of 3.905 A and indexes every plane.
  open("srtio3_ed.qzf");
  ASSERT_TRUE(lp::space_mode);
  EXPECT_EQ(lp::n_ed_planes, 3);
  command(c::determine_cell);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_NEAR(lp::cells[0].lengths(j), 3.905f, 0.005f) << j;
    EXPECT_NEAR(lp::cells[0].angles(j), 90.0f, 0.1f) << j;
  }
  for (int p = 0; p < 3; ++p) EXPECT_NE(lp::ed_zone_axes[static_cast<std::size_t>(p)], lp::Vec3i()) << p;

  drv::click_menu(c::exit);
  bool going = true;
  while (gui::pending_messages() > 0 && going) going = lg::lumeno_handle(gui::poll_message());
  EXPECT_FALSE(going);
  lg::lumeno_end();
  EXPECT_NE(klvr_test::read_file(home_ / ".tsxs" / "lumn.set").find(copy.string()), std::string::npos);
}

// The built program started by the README's line as a child: up for two
// seconds, quiet, then ended by its own pid.
TEST(LumenoProgram, StaysUpTwoSecondsWithNothingOnStandardError) {
  const fs::path dir = fs::path(KLVR_TEST_WORK_DIR) / "child";
  fs::remove_all(dir);
  fs::copy(klvr_test::source_path("examples/lumeno"), dir, fs::copy_options::recursive);
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(LUMENO_EXE, dir, {"srtio3.qzf"});
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.up) << "lumeno ended early";
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
