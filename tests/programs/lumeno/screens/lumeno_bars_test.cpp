// Lumeno's toolbars and menu help driven offscreen: toolbar 30101 at
// position 1 from the start, the view's own toolbar at position 2 (30102
// for the plane view, 30103 for the three-dimensional one, none on the
// title screen), tooltips, check marks shared by menu items and buttons,
// and the help texts of five menu items in the status bar.
#include "platform/gui/toolbars.h"
#include "tests/programs/lumeno/screens/lumeno_window_fixture.h"

namespace {

using namespace lumeno_window_test;

TEST_F(LumenoWindow, ToolbarsAtTheirPositionsWithChecksAndTips) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(gui::toolbar_present(1));
  EXPECT_FALSE(gui::toolbar_present(2));
  EXPECT_EQ(gui::toolbar_tip(c::exit), "Exit of the Lumeno Program");
  EXPECT_EQ(gui::toolbar_tip(c::open), "Open Data File");
  EXPECT_FALSE(gui::command_enabled(c::close));

  open("cubic.qzf");
  ASSERT_TRUE(lp::plane_mode);
  EXPECT_TRUE(gui::toolbar_present(2));
  EXPECT_EQ(lg::toolbar_slot2(), 30102);
  EXPECT_EQ(gui::toolbar_tip(c::view_user), "View on User choice");
  EXPECT_TRUE(gui::command_enabled(c::close));
  // c* checked in the menu and on its button; a* takes both marks over.
  EXPECT_TRUE(gui::toolbar_button_checked(c::view_c));
  drv::click_toolbar(c::view_a);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(gui::toolbar_button_checked(c::view_a));
  EXPECT_TRUE(gui::menu_checked(c::view_a));
  EXPECT_FALSE(gui::toolbar_button_checked(c::view_c));
  // A button without a menu item: its mark is the program's state.
  for (bool on : {true, false}) {
    drv::click_toolbar(c::absences);
    ASSERT_TRUE(handle_pending());
    EXPECT_EQ(lumn_commands::checked(c::absences), on);
    EXPECT_EQ(gui::toolbar_button_checked(c::absences), on);
  }

  // The three-dimensional view's toolbar replaces the plane view's.
  command(c::view_3d);
  ASSERT_TRUE(lp::space_mode);
  EXPECT_EQ(lg::toolbar_slot2(), 30103);
  EXPECT_TRUE(gui::toolbar_present(2));
  EXPECT_TRUE(gui::toolbar_button_checked(c::rotate_xy));
  drv::click_toolbar(c::rotate_z);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(gui::toolbar_button_checked(c::rotate_z));
  EXPECT_FALSE(gui::toolbar_button_checked(c::rotate_xy));
  EXPECT_TRUE(gui::toolbar_button_checked(c::view_3d));

  command(c::close);
  EXPECT_TRUE(gui::toolbar_present(1));
  EXPECT_FALSE(gui::toolbar_present(2));
  EXPECT_FALSE(gui::command_enabled(c::close));
}

TEST_F(LumenoWindow, MenuHelpInTheStatusBar) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  const std::pair<int, const char*> cases[] = {
      {c::exit, "Exit of the Lumeno Program"},
      {c::export_ps, "Export current plot to PostScript File"},
      {c::export_emf, "Export current Plot to EMF file"},
      {c::print, "Print current plot"},
      {c::resolution_circles, "Set resolution circles"},
      {c::open, ""},  // an item without help clears the part
      {c::exit, "Exit of the Lumeno Program"},
      {c::about, ""},
  };
  for (const auto& [id, text] : cases) {
    drv::hover_menu(id);
    ASSERT_TRUE(handle_pending());
    EXPECT_EQ(gui::status_text(7), text) << id;
    EXPECT_EQ(gui::status_text(1), "Cell Parameters:");
  }
  // Closing the menus clears it too.
  lg::show_menu_help(c::exit);
  lg::show_menu_help(0);
  EXPECT_EQ(gui::status_text(7), "");
}

// The separators of menu 30001 stand where the menu's table puts them; the
// accelerator keys give their commands as the menu items do: Ctrl+O the
// file dialog of Open, F1 the help command (which does nothing).
TEST_F(LumenoWindow, MenuSeparatorsAndAcceleratorKeys) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(drv::popup_entries("&File"), (std::vector<std::string>{"Open\tCtrl+O", "Edit input QZF file",
                                                                   "Open a file in editor", "Close", "-", "Print",
                                                                   "Export Plot", "-", "Exit"}));
  EXPECT_EQ(drv::popup_entries("&View"), (std::vector<std::string>{"Direction", "-", "Intensities", "-",
                                                                   "List Reflections"}));

  const std::string path = (fs::current_path() / "cubic.qzf").string();
  drv::on_next_modal([path](drv::Modal& m) {
    EXPECT_TRUE(m.is_file_dialog());
    EXPECT_EQ(m.title(), "Lumeno Files");
    m.choose_file(path);
  });
  drv::press_keys("Ctrl+O");
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(lp::plane_mode) << "Ctrl+O opened the file";
  drv::expect_all_handled();

  // F1 is Help: the suite's page, which the tests' folder has not beside
  // it (the box that says so answered).
  drv::on_next_modal([](drv::Modal& m) { m.cancel(); });
  drv::press_keys("F1");
  std::vector<int> commands;
  while (gui::pending_messages() > 0) {
    const gui::Message m = gui::poll_message();
    if (m.type == gui::msg_menu) commands.push_back(m.value1);
    ASSERT_TRUE(lg::lumeno_handle(m));
  }
  EXPECT_EQ(commands, std::vector<int>{c::help});
  EXPECT_TRUE(lp::plane_mode);
}

}  // namespace
