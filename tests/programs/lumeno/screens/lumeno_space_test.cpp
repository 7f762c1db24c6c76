// Lumeno's three-dimensional view, mouse, profile window and dialogs
// driven offscreen: a drag turning the points, nodes hovered and picked,
// the profile window of a picked node (closed by its close button and
// opened again), the dynamic cell, the modal
// settings dialogs, the resolution circles and the plane angles.
#include "platform/gui/dialogs.h"
#include "tests/programs/lumeno/screens/lumeno_window_fixture.h"

namespace {

using namespace lumeno_window_test;

// The pixel (y downwards) of a point in the view's user units.
void user_pixel(float x, float y, int& px, int& py) {
  gui::gr_select(lg::pane());
  gui::gr_to_pixel(x - lumn_plot::view_units.left, y - lumn_plot::view_units.bottom, px, py);
}

TEST_F(LumenoWindow, MouseTurnsTheSpaceViewAndFindsPlaneNodes) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("planes.qzf");
  ASSERT_TRUE(lp::space_mode);
  ASSERT_TRUE(lp::rotate_xy_mode);
  ASSERT_TRUE(lp::show_reflections);
  const int w = gui::window_width(lg::pane());
  std::vector<std::array<float, 3>> before;
  for (int i = 1; i <= lp::n_points; ++i) before.push_back({lp::points(i, 1), lp::points(i, 2), lp::points(i, 3)});
  const gui::Image shown = gui::grab(lg::pane());
  // A drag of 100 pixels to the right with the left button: 180 * 100 / w
  // degrees about y (x' = x cos + z sin, z' = z cos - x sin).
  ASSERT_TRUE(drag(200, 150, 300, 150));
  EXPECT_FALSE(lp::dragging);
  const double a = 3.14159265358979 * 100.0 / w;
  for (int i = 1; i <= lp::n_points; ++i) {
    const auto& v = before[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(lp::points(i, 1), v[0] * std::cos(a) + v[2] * std::sin(a), 1e-4) << "point " << i;
    EXPECT_NEAR(lp::points(i, 2), v[1], 1e-6) << "point " << i;
    EXPECT_NEAR(lp::points(i, 3), v[2] * std::cos(a) - v[0] * std::sin(a), 1e-4) << "point " << i;
  }
  EXPECT_NE(gui::grab(lg::pane()).pixels, shown.pixels) << "the view is drawn again";
  // A move after the release turns nothing.
  const float x1 = lp::points(2, 1);
  drv::mouse(lg::pane(), gui::msg_mouse_move, 400, 150);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(lp::points(2, 1), x1);
  // The plane view: hover shows the node's indices, a click 5 pixels off
  // picks it, 6 pixels off picks none.
  open("cubic.qzf");
  ASSERT_TRUE(lp::plane_mode);
  int px = 0, py = 0;
  user_pixel(0.25f * lp::view_scale, 0.25f * lp::view_scale, px, py);
  drv::mouse(lg::pane(), gui::msg_mouse_move, px + 3, py - 2);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(gui::status_text(6), "1  1  0");
  drv::mouse(lg::pane(), gui::msg_mouse_move, px + 20, py + 20);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(gui::status_text(6), "1  1  0") << "no node: the text stays";
  user_pixel(0.25f * lp::view_scale, 0.0f, px, py);
  drv::mouse(lg::pane(), gui::msg_mouse_down, px + 5, py);
  ASSERT_TRUE(handle_pending());
  drv::mouse(lg::pane(), gui::msg_mouse_up, px + 5, py);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(lp::picked_hkl, lp::Vec3i(1, 0, 0));
  drv::mouse(lg::pane(), gui::msg_mouse_down, px + 6, py);
  ASSERT_TRUE(handle_pending());
  drv::mouse(lg::pane(), gui::msg_mouse_up, px + 6, py);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(lp::picked_hkl, lp::Vec3i(0, 0, 0));
}

TEST_F(LumenoWindow, ProfileWindowOfAPickedNode) {
  // Observed points around 1 0 0 in the layer l = 0: a peak on a net.
  std::string obs;
  for (int j = -5; j <= 5; ++j)
    for (int i = -5; i <= 5; ++i) {
      const double h = 1.0 + 0.1 * i, k = 0.1 * j;
      obs += std::to_string(h) + " " + std::to_string(k) + " 0.0 " +
             std::to_string(1000.0 * std::exp(-((h - 1.0) * (h - 1.0) + k * k) / 0.05)) + "\n";
    }
  klvr_test::write_file("peak.obs", obs);
  klvr_test::write_file("peak.qzf", "TITLE peak\nCELL 4 4 4 90 90 90\nSPGR P 1\nD_MIN 1.0\nREFFIL peak.obs\n");
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("peak.qzf");
  ASSERT_TRUE(lp::plane_mode);
  ASSERT_EQ(lp::n_obs, 121);
  int px = 0, py = 0;
  user_pixel(0.25f * lp::view_scale, 0.0f, px, py);
  drv::mouse(lg::pane(), gui::msg_mouse_move, px, py);
  ASSERT_TRUE(handle_pending());
  drv::mouse(lg::pane(), gui::msg_mouse_down, px, py);
  ASSERT_TRUE(handle_pending());
  drv::mouse(lg::pane(), gui::msg_mouse_up, px, py);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(lp::picked_hkl, lp::Vec3i(1, 0, 0));
  // A right click: the profile window with the contour map.
  drv::mouse(lg::pane(), gui::msg_mouse_down, px, py, 3);
  ASSERT_TRUE(handle_pending());
  ASSERT_GT(lp::profile_window, 0);
  const int area = gui::window_drawing_area(lp::profile_window);
  const gui::Image map = gui::grab(area);
  ASSERT_EQ(map.width, 400);
  int blue = 0, green = 0;
  for (uint32_t c : map.pixels) {
    blue += c == 0x0000FFu;
    green += c == 0x00FF00u;
  }
  EXPECT_GT(blue, 20) << "level 1";
  EXPECT_GT(green, 20) << "level 2";
  // A drag in the profile window turns the surface by 2 degrees a move.
  const float azimuth = lp::surface_azimuth, elevation = lp::surface_elevation;
  drv::mouse(area, gui::msg_mouse_down, 100, 100);
  ASSERT_TRUE(handle_pending());
  drv::mouse(area, gui::msg_mouse_move, 120, 110);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(lp::surface_azimuth, azimuth + 2.0f);
  EXPECT_FLOAT_EQ(lp::surface_elevation, elevation + 2.0f);
  const gui::Image surface = gui::grab(area);
  drv::mouse(area, gui::msg_mouse_move, 140, 120);
  ASSERT_TRUE(handle_pending());
  EXPECT_NE(gui::grab(area).pixels, surface.pixels) << "the surface turned";
  EXPECT_NE(surface.pixels, map.pixels);
  drv::mouse(area, gui::msg_mouse_up, 140, 120);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(lp::dragging);
  // The plane view still draws into the main window.
  const gui::Image profile = gui::grab(area), main = gui::grab(lg::pane());
  command(c::cell_grid);
  EXPECT_NE(gui::grab(lg::pane()).pixels, main.pixels) << "the grid drawn in the main window";
  EXPECT_EQ(gui::grab(area).pixels, profile.pixels) << "not in the profile window";
  // Closing it by its close button: the next right click opens a new one,
  // on the screen, again and again.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(gui::window_title(lp::profile_window), "Reflection profile");
    drv::request_close(lp::profile_window);
    ASSERT_TRUE(handle_pending());
    EXPECT_EQ(lp::profile_window, -1);
    drv::mouse(lg::pane(), gui::msg_mouse_down, px, py, 3);
    ASSERT_TRUE(handle_pending());
    drv::mouse(lg::pane(), gui::msg_mouse_up, px, py, 3);
    ASSERT_TRUE(handle_pending());
    ASSERT_GT(lp::profile_window, 0);
    EXPECT_TRUE(gui::window_visible(lp::profile_window));
  }
}

// A right click in the plane view (its release comes to the same pane)
// leaves no button held: the next left drag in the space view turns it.
TEST_F(LumenoWindow, ADragTurnsTheSpaceViewAfterARightClickInThePlaneView) {
  klvr_test::write_file("srtio3.qzf", klvr_test::read_file(klvr_test::source_path("examples/lumeno/srtio3.qzf")));
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("srtio3.qzf");
  command(c::view_2d);
  ASSERT_TRUE(lp::plane_mode);
  int px = 0, py = 0;
  user_pixel(lp::view_scale / 3.905f, 0.0f, px, py);
  drv::mouse(lg::pane(), gui::msg_mouse_move, px, py);
  ASSERT_TRUE(handle_pending());
  drv::mouse(lg::pane(), gui::msg_mouse_down, px, py, 3);
  ASSERT_TRUE(handle_pending());
  drv::mouse(lg::pane(), gui::msg_mouse_up, px, py, 3);
  ASSERT_TRUE(handle_pending());
  ASSERT_GT(lp::profile_window, 0);
  EXPECT_TRUE(lg::lumeno_handle(gui::Message{gui::msg_close_request, lp::profile_window}));
  ASSERT_TRUE(handle_pending());
  command(c::view_3d);
  ASSERT_TRUE(lp::space_mode);
  ASSERT_GE(lp::n_points, 2);
  const gui::Image shown = gui::grab(lg::pane());
  const float x2 = lp::points(2, 1), z2 = lp::points(2, 3);
  ASSERT_TRUE(drag(200, 150, 300, 150));
  EXPECT_TRUE(lp::points(2, 1) != x2 || lp::points(2, 3) != z2) << "the points turned";
  EXPECT_NE(gui::grab(lg::pane()).pixels, shown.pixels) << "the view is drawn again";
}

TEST_F(LumenoWindow, DynamicCellDialogMovesCellOne) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("planes.qzf");
  ASSERT_TRUE(lp::space_mode);
  lp::cell_plotted[0] = true;
  command(c::dynamic_cell);
  ASSERT_TRUE(gui::dialog_loaded(115));
  drv::Modal d = drv::loaded_dialog(115);
  EXPECT_EQ(d.field_text(1051), "4.0000");
  EXPECT_EQ(d.field_text(1054), "90.000");
  EXPECT_EQ(d.field_text(1513), "-100%");
  EXPECT_EQ(d.field_text(1524), "+100%");
  // P 1 is triclinic: every trackbar and Fine box is free.
  for (int id : {1057, 1058, 1059, 1060, 1061, 1062, 1507, 1512}) EXPECT_TRUE(d.enabled(id)) << id;
  std::vector<float> points;
  for (int i = 1; i <= lp::n_points; ++i) points.push_back(lp::points(i, 1));
  const gui::Image before = gui::grab(lg::pane());
  // a's trackbar to +50: a = 6 A at once, the view redrawn over the same
  // points; the menu still served meanwhile.
  d.move_track_bar(1057, 50);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 6.0f);
  EXPECT_EQ(d.field_text(1051), "6.0000");
  EXPECT_NE(gui::grab(lg::pane()).pixels, before.pixels);
  for (int i = 1; i <= lp::n_points; ++i) EXPECT_EQ(lp::points(i, 1), points[static_cast<std::size_t>(i - 1)]);
  EXPECT_NEAR(lp::cell_axes_3d[0](1, 2), 1.0f / 6.0f, 1e-5f) << "a* of the new cell";
  command(c::observed);
  EXPECT_FALSE(lp::show_reflections);
  // Fine on a: the trackbar back to 0, the labels 10%, then +50 gives 6.3.
  d.set_check(1507, true);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(d.track_position(1057), 0);
  EXPECT_EQ(d.field_text(1513), "-10%");
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 6.0f);
  d.move_track_bar(1057, 50);
  ASSERT_TRUE(handle_pending());
  EXPECT_NEAR(lp::cells[0].lengths(1), 6.3f, 1e-5f);
  // A cubic group typed into the symbol field takes effect at once: only
  // a is free, b and c follow it.
  d.set_field_text(1050, "P m -3 m");
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(std::string(rt::trim(lp::spg.crystal_system.view())), "Cubic");
  EXPECT_FALSE(d.enabled(1058));
  EXPECT_FALSE(d.enabled(1060));
  EXPECT_TRUE(d.enabled(1057));
  EXPECT_NEAR(lp::cells[0].lengths(3), 6.3f, 1e-5f);
  // A symbol the library refuses: its box, the group kept.
  d.set_field_text(1050, "Q 9 9");
  drv::on_next_modal([](drv::Modal& m) { m.press("OK"); });
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(std::string(rt::trim(lp::spg.crystal_system.view())), "Cubic");
  // Close unloads it.
  d.press_button(2);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::dialog_loaded(115));
}

TEST_F(LumenoWindow, SettingsDialogsAcceptCancelAndRefuse) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("cubic.qzf");
  ASSERT_TRUE(lp::plane_mode);
  auto ok_box = [](const std::string& text) {
    drv::on_next_modal([text](drv::Modal& m) {
      EXPECT_EQ(m.text(), text);
      m.press("OK");
    });
  };
  // A five-number cell: the message, cell 1 kept.
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Unit Cell Parameters");
    EXPECT_EQ(m.field_text(1042), "    4.00000    4.00000    4.00000    90.000    90.000    90.000");
    m.set_field_text(1042, "5 5 5 90 90");
    m.press("OK");
  });
  ok_box("6 real numbers should be given for the cell parameters");
  command(c::change_cells);
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 4.0f);
  // Six numbers: the new cell, the layer rebuilt.
  drv::on_next_modal([](drv::Modal& m) {
    m.set_field_text(1042, "5 5 5 90 90 90");
    m.press("OK");
  });
  command(c::change_cells);
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 5.0f);
  // A group the library refuses: its message, the group kept; Cancel
  // changes nothing.
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.field_text(1039), "P 1");
    m.set_field_text(1039, "Q 9 9");
    m.press("OK");
  });
  drv::on_next_modal([](drv::Modal& m) { m.press("OK"); });
  command(c::change_group);
  EXPECT_EQ(std::string(rt::trim(lp::spg.hm_symbol.view())), "P 1");
  drv::on_next_modal([](drv::Modal& m) {
    m.set_field_text(1039, "F m -3 m");
    m.cancel();
  });
  command(c::change_group);
  EXPECT_EQ(std::string(rt::trim(lp::spg.hm_symbol.view())), "P 1");
  // Lowering d_min to 0.5: the XYZ limits become -2 and 2.
  drv::on_next_modal([](drv::Modal& m) {
    m.set_field_text(1040, "0.5");
    m.press("OK");
  });
  command(c::change_dmin);
  EXPECT_FLOAT_EQ(lp::d_min, 0.5f);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_FLOAT_EQ(lp::xyz_limits(r, 1), -2.0f);
    EXPECT_FLOAT_EQ(lp::xyz_limits(r, 2), 2.0f);
  }
  // The zone axis: "1 1" gives nothing, "1 1 0" the view along [1 1 0].
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Zone Axis Direction");
    m.set_field_text(1034, "1 1");
    m.press("OK");
  });
  command(c::view_user);
  EXPECT_NE(lp::view_direction, 4);
  command(c::view_c);
  drv::on_next_modal([](drv::Modal& m) {
    m.set_field_text(1034, "1 1 0");
    m.press("OK");
  });
  command(c::view_user);
  EXPECT_EQ(lp::view_direction, 4);
  EXPECT_EQ(lp::zone_axis, lp::Vec3i(1, 1, 0));
}

TEST_F(LumenoWindow, ReciprocalCellsDialogShowsMovesAndRanges) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("planes.qzf");
  ASSERT_TRUE(lp::space_mode);
  // 40109 in the three-dimensional view: cell 1 plotted and dialog 106.
  command(c::cell_grid);
  EXPECT_TRUE(lp::cell_plotted[0]);
  ASSERT_TRUE(gui::dialog_loaded(106));
  drv::Modal d = drv::loaded_dialog(106);
  EXPECT_TRUE(d.cell_checked(1035, 1, 1));
  EXPECT_TRUE(d.cell_checked(1036, 1, 1));
  EXPECT_EQ(d.cell_text(1046, 1, 1), "-3");
  // Cell 1's largest h to 1: read at once, the view drawn again.
  const gui::Image before = gui::grab(lg::pane());
  d.set_cell(1046, 1, 2, "1");
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(lp::cell_ranges[0][1], 1);
  EXPECT_NE(gui::grab(lg::pane()).pixels, before.pixels);
  // With one cell the rows of cell 2 are not read; a cell without a whole
  // number keeps its bound.
  d.set_cell(1046, 1, 3, "2");
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(lp::cell_ranges[1][0], -3);
  d.set_cell(1046, 2, 1, "x");
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(lp::cell_ranges[0][2], -3);
  // The movement and plot boxes.
  d.tick_cell(1036, 1, 1, false);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(lp::cell_moves[0]);
  d.tick_cell(1035, 1, 1, false);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(lp::cell_plotted[0]);
  // Exit closes it and leaves the display and the check mark as they are.
  d.press_button(1037);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::dialog_loaded(106));
  EXPECT_TRUE(lumn_commands::checked(c::cell_grid));
}

// Dialog 103 under its own loop: rows 2 and 4 of the left half and row 2 of
// the right half ticked (row 3 with a d that is no number) give circles 1,
// 2 and 3 with the working colours of slots 2, 4 and 7; a colour chosen for
// an unticked row paints its cell but makes no circle; unticking a row
// shows the default colour and keeps the row's colour. Cancel keeps all.
TEST_F(LumenoWindow, ResolutionCirclesDialogRebuildsTheCircles) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("cubic.qzf");
  ASSERT_TRUE(lp::plane_mode);
  const auto slots = lp::resolution_circles;
  const auto shown = [](int32_t c) { return static_cast<int>(lg::layer_colour(c)); };
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Resolution Circles Plot");
    EXPECT_EQ(m.field_text(1005), "1.00");
    EXPECT_EQ(m.cell_text(1009, 1, 2), " 2");
    EXPECT_EQ(m.cell_text(1009, 6, 5), "10");
    m.set_cell(1009, 3, 2, "2.0");
    m.set_cell(1009, 3, 3, "x");
    m.set_cell(1009, 3, 4, "1.5");
    m.set_cell(1009, 8, 2, "1.2");
    for (auto [column, row] : {std::pair{2, 2}, {2, 3}, {2, 4}, {7, 2}}) m.tick_cell(1009, column, row, true);
    m.tick_cell(1009, 5, 1, true);  // the colour chooser of row 1
  });
  drv::on_next_modal([](drv::Modal& m) {
    ASSERT_TRUE(m.is_colour_dialog());
    m.set_colour(0x123456);
    m.press("OK");
  });
  drv::on_next_modal([&](drv::Modal& m) {
    EXPECT_FALSE(m.cell_checked(1009, 5, 1)) << "the chooser's box springs back";
    EXPECT_EQ(gui::grid_cell_background(1009, 4, 1), 0x123456);
    EXPECT_EQ(gui::grid_cell_background(1009, 4, 2), shown(slots[1].colour));
    EXPECT_EQ(gui::grid_cell_background(1009, 9, 2), shown(slots[6].colour));
    EXPECT_EQ(gui::grid_cell_background(1009, 4, 5), -1);
    m.tick_cell(1009, 2, 2, false);
  });
  drv::on_next_modal([&](drv::Modal& m) {
    EXPECT_EQ(gui::grid_cell_background(1009, 4, 2), -1);
    m.tick_cell(1009, 2, 2, true);
  });
  drv::on_next_modal([&](drv::Modal& m) {
    EXPECT_EQ(gui::grid_cell_background(1009, 4, 2), shown(slots[1].colour)) << "the row kept its colour";
    m.press("OK");
  });
  command(c::resolution_circles);
  EXPECT_FALSE(gui::dialog_loaded(103));
  ASSERT_EQ(lp::n_resolution_circles, 3);
  const std::pair<float, int32_t> want[] = {{2.0f, slots[1].colour}, {1.5f, slots[3].colour}, {1.2f, slots[6].colour}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(lp::resolution_circles[static_cast<std::size_t>(k)].d, want[k].first) << k;
    EXPECT_EQ(lp::resolution_circles[static_cast<std::size_t>(k)].colour, want[k].second) << k;
  }

  // Cancel: circles and colours as they were, whatever was changed.
  const auto kept = lp::resolution_circles;
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_TRUE(m.cell_checked(1009, 2, 1));
    EXPECT_EQ(m.cell_text(1009, 3, 3), "1.20");
    m.tick_cell(1009, 2, 1, false);
    m.set_cell(1009, 3, 5, "0.9");
    m.tick_cell(1009, 2, 5, true);
  });
  drv::on_next_modal([](drv::Modal& m) { m.press("Cancel"); });
  command(c::resolution_circles);
  EXPECT_EQ(lp::n_resolution_circles, 3);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(lp::resolution_circles[static_cast<std::size_t>(k)].colour, kept[static_cast<std::size_t>(k)].colour);
    EXPECT_FLOAT_EQ(lp::resolution_circles[static_cast<std::size_t>(k)].d, kept[static_cast<std::size_t>(k)].d);
  }
}

// Dialog 112 beside the three-dimensional view: the planes' rows, a box
// unticked hides its plane's spots, Check All and "UnCheck all except
// plane #", an angle typed in, Exit.
TEST_F(LumenoWindow, PlaneAnglesDialogSelectsAndTurnsThePlanes) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("planes.qzf");
  ASSERT_TRUE(lp::space_mode);
  ASSERT_EQ(lp::n_ed_planes, 2);
  command(c::ed_angles);
  ASSERT_TRUE(gui::dialog_loaded(112));
  drv::Modal d = drv::loaded_dialog(112);
  EXPECT_EQ(d.cell_text(1043, 2, 1), "  0.2500  0.2500   90.00");
  EXPECT_EQ(d.cell_text(1043, 2, 2), "  0.2500  0.3536   90.00");
  const auto selected = [] { return std::pair{lp::ed_planes[0].selected, lp::ed_planes[1].selected}; };
  EXPECT_EQ(selected(), std::pair(true, true));
  const int32_t all_points = lp::n_points;

  d.tick_cell(1043, 3, 2, false);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(selected(), std::pair(true, false));
  EXPECT_LT(lp::n_points, all_points) << "the unticked plane's spots are gone";
  // No rotation yet: get_rotmat gives the identity.
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(lp::points_rotation(i, k), i == k ? 1.0f : 0.0f, 1e-5f) << i << k;

  d.set_check(1047, true);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(selected(), std::pair(true, true));
  EXPECT_EQ(lp::n_points, all_points);
  d.set_spin(1049, 2);
  d.set_check(1048, true);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(d.checked(1047));
  EXPECT_EQ(selected(), std::pair(false, true));
  d.set_check(1047, true);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(d.checked(1048));
  EXPECT_EQ(selected(), std::pair(true, true));

  // An angle typed in; one that is no number keeps the plane's angle.
  d.set_cell(1043, 4, 2, "30");
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(lp::ed_planes[1].reference_angle, 30.0f);
  d.set_cell(1043, 4, 2, "abc");
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(lp::ed_planes[1].reference_angle, 30.0f);

  // Calculate Cell: the cell search, and the indices and zone axes of the
  // planes it indexed.
  d.press_button(1066);
  ASSERT_TRUE(handle_pending());
  // (as the search lists them on the console)
  EXPECT_EQ(d.cell_text(1043, 5, 1), "(   1   0   0)  (   0  -1  -1)");
  EXPECT_EQ(d.cell_text(1043, 6, 1), "[   0   1  -1]");
  EXPECT_EQ(d.cell_text(1043, 5, 2), "(   1   0   0)  (   0  -1  -3)");
  EXPECT_EQ(d.cell_text(1043, 6, 2), "[   0   3  -1]");

  d.press_button(1037);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::dialog_loaded(112));
}

}  // namespace
