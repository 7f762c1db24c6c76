// Menus from records offscreen: accelerator texts into the shared table
// (with their messages), duplicates, the text shown with its accelerator,
// a key posting its command, the help text of the entry under the
// highlight in the status bar, states, and destroying.
#include "panelo/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panelo/startup.h"
#include "panelo/statusbar.h"
#include "panelo/utilities.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

using namespace panelo;

std::vector<int> commands;
bool record_command(int& command, int&, int&, int&) {
  commands.push_back(command);
  return true;
}

class PaneloMenus : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    reset_startup();
    initialize_panelo();
    commands.clear();
    set_pn_control(record_command);
  }
  // The text of the next error box (answered Yes: go on).
  static void expect_error(std::string* text) {
    klvr_gui_test::on_next_modal([text](klvr_gui_test::Modal& m) {
      *text = m.text();
      m.press("Yes");
    });
  }
};

TEST_F(PaneloMenus, AcceleratorTexts) {
  struct Case {
    const char* text;
    int flags, key;
  };
  const std::vector<Case> good = {
      {"Ctrl+Shift+S", 0x0D, 0x53}, {"shift+ctrl+s", 0x0D, 0x53}, {"Alt+F4", 0x11, 0x73}, {"F10", 1, 0x79},
      {"F1", 1, 0x70},              {"cntrl+9", 0x09, '9'},       {"Ctrl+Ctrl+A", 0x09, 'A'}, {"F24", 1, 0x87},
  };
  menu_item_t item;
  set_menu_item(item, {.text = "Save"});
  for (const Case& c : good) {
    SCOPED_TRACE(c.text);
    Accel e;
    ASSERT_TRUE(finish_accelerator(c.text, e, 77, item, 3));
    EXPECT_EQ(e.flags, c.flags);
    EXPECT_EQ(e.key, c.key);
    EXPECT_EQ(e.cmd, 77);
  }
  struct Bad {
    const char* text;
    const char* message;
  };
  const std::vector<Bad> bad = {
      {"Ctrl+Del", "Invalid accelerator key for:Save:'Ctrl+Del' in menu item:  3 of menu item:  2"},
      {"Strg+X", "Invalid accelerator for:Save:'Strg+X' in menu item:  3 of menu item:  2"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    std::string shown;
    expect_error(&shown);
    Accel e;
    EXPECT_FALSE(finish_accelerator(b.text, e, 77, item, 2 * 64 + 3));
    EXPECT_EQ(shown.substr(0, shown.find('#')), std::string(b.message).substr(0, 108));
  }
}

TEST_F(PaneloMenus, BuildingShowsAcceleratorsAndFillsTheTable) {
  create_main_window("Menus", {.pixel_width = 400, .pixel_height = 300});
  std::vector<menu_item_t> file(4);
  set_menu_item(file[0], {.text = "&Open...", .help_text = "Opens a pattern file", .accelerator = "Ctrl+O", .id = 101});
  set_menu_item(file[1], {.text = "Open &again", .accelerator = "Ctrl+O", .id = 101});  // the same entry
  set_menu_item(file[2], {.text = "&Save", .help_text = "   ", .accelerator = "Ctrl+O", .id = 102});
  set_menu_item(file[3], {.text = "E&xit", .help_text = "Ends the program", .accelerator = "Alt+F4", .id = 103});
  std::vector<menu_item_t> bar(1);
  set_menu_item(bar[0], {.text = "&File", .help_text = "File commands", .submenu = &file});
  const int before = accelerator_count;
  EXPECT_NE(create_menu(bar), 0);
  EXPECT_EQ(gui::menu_text(101), "Open &again\tCtrl+O");
  EXPECT_EQ(gui::menu_text(103), "E&xit\tAlt+F4");
  EXPECT_EQ(accelerator_count, before + 3) << "one entry for the duplicate, two for Ctrl+O with two ids";
  EXPECT_EQ(accelerator_command('O', 2), 101) << "the first one added wins";

  // A key of the table posts its command.
  gui::post_message(gui::Message{gui::msg_key_down, 0, 'O', 2});
  gui::post_message(gui::Message{gui::msg_key_down, 0, 0x73, 4});
  run_for(50);
  EXPECT_EQ(commands, (std::vector<int>{101, 103}));

  // Destroying takes its entries out of the table.
  destroy_menu(bar);
  EXPECT_EQ(accelerator_count, before);
  EXPECT_EQ(accelerator_command('O', 2), 0);
  EXPECT_EQ(menu_desc_count(), 0);
}

TEST_F(PaneloMenus, SeparatorsStandBetweenTheEntries) {
  create_main_window("Menus", {.pixel_width = 400, .pixel_height = 300});
  std::vector<menu_item_t> file(4);
  set_menu_item(file[0], {.text = "&Open...", .id = 101});
  set_menu_item(file[1], {.text = "", .flags = MF_SEPARATOR});
  set_menu_item(file[2], {.text = "&Save", .id = 102});
  set_menu_item(file[3], {.text = "E&xit", .id = 103});
  std::vector<menu_item_t> bar(1);
  set_menu_item(bar[0], {.text = "&File", .submenu = &file});
  EXPECT_NE(create_menu(bar), 0);
  EXPECT_EQ(klvr_gui_test::popup_entries("&File"), (std::vector<std::string>{"&Open...", "-", "&Save", "E&xit"}));
  destroy_menu(bar);
}

// A sub-menu inside a sub-menu inside a pull-down menu: each entry at its
// own level, its command reaching the handler.
TEST_F(PaneloMenus, SubMenusNestThreeLevelsDown) {
  create_main_window("Menus", {.pixel_width = 400, .pixel_height = 300});
  std::vector<menu_item_t> guide(2), guides(2), help(2), bar(2), tools(1);
  set_menu_item(guide[0], {.text = "Guide (text)", .id = 1101});
  set_menu_item(guide[1], {.text = "Guide (PDF)", .id = 1102});
  set_menu_item(guides[0], {.text = "Program guide", .submenu = &guide});
  set_menu_item(guides[1], {.text = "Other guide", .id = 1108});
  set_menu_item(help[0], {.text = "&User's guides", .submenu = &guides});
  set_menu_item(help[1], {.text = "&About", .id = 1138});
  set_menu_item(tools[0], {.text = "Volume", .id = 1007});
  set_menu_item(bar[0], {.text = "&Help", .submenu = &help});
  set_menu_item(bar[1], {.text = "&Tools", .submenu = &tools});
  EXPECT_NE(create_menu(bar), 0);
  EXPECT_EQ(klvr_gui_test::popup_entries("&Help"), (std::vector<std::string>{"&User's guides", "&About"}));
  EXPECT_EQ(klvr_gui_test::popup_entries("&User's guides"), (std::vector<std::string>{"Program guide", "Other guide"}));
  EXPECT_EQ(klvr_gui_test::popup_entries("Program guide"), (std::vector<std::string>{"Guide (text)", "Guide (PDF)"}));
  EXPECT_EQ(klvr_gui_test::popup_entries("&Tools"), (std::vector<std::string>{"Volume"}));
  klvr_gui_test::click_menu(1102);
  klvr_gui_test::click_menu(1108);
  run_for(50);
  EXPECT_EQ(commands, (std::vector<int>{1102, 1108}));
  destroy_menu(bar);
}

TEST_F(PaneloMenus, TheShownTextOfAnEntryWithAnAccelerator) {
  create_main_window("Menus", {.pixel_width = 400, .pixel_height = 300});
  std::vector<menu_item_t> file(1), bar(1);
  set_menu_item(file[0], {.text = "&Open...", .accelerator = "Ctrl+O", .id = 101});
  set_menu_item(bar[0], {.text = "&File", .submenu = &file});
  create_menu(bar);
  EXPECT_EQ(gui::menu_text(101), "&Open...\tCtrl+O");
  klvr_gui_test::click_menu(101);
  run_for(50);
  EXPECT_EQ(commands, (std::vector<int>{101}));
}

TEST_F(PaneloMenus, HelpTextsInTheStatusBar) {
  const int main = create_main_window("Menus", {.pixel_width = 400, .pixel_height = 300});
  std::vector<menu_item_t> file(2), bar(1);
  set_menu_item(file[0], {.text = "&Open...", .help_text = "Opens a pattern file", .id = 101});
  set_menu_item(file[1], {.text = "&Quiet", .help_text = "    ", .id = 102});
  set_menu_item(bar[0], {.text = "&File", .help_text = "File commands", .submenu = &file});
  create_menu(bar);
  std::vector<status_item_t> parts(2);
  set_status_item(parts[0], 12, 0.5f, "Ready");
  set_status_item(parts[1], 13, 0.5f);
  set_status_bar(parts, {.window = main});
  EXPECT_EQ(gui::status_text(1), "Ready");
  klvr_gui_test::hover_menu(101);
  run_for(50);
  EXPECT_EQ(gui::status_text(2), "Opens a pattern file");
  EXPECT_EQ(gui::status_text(1), "Ready") << "with a help part only that part changes";
  klvr_gui_test::hover_menu(bar[0].id);
  run_for(50);
  EXPECT_EQ(gui::status_text(2), "File commands") << "a pop-up's help by its position";
  klvr_gui_test::hover_menu(102);
  run_for(50);
  EXPECT_EQ(gui::status_text(2), "") << "a help text of blanks registers none";

  // Without a help part the help text stands over the bar.
  std::vector<status_item_t> plain(2);
  set_status_item(plain[0], 12, 0.5f, "Ready");
  set_status_item(plain[1], 12, 0.5f, "x: 1.5");
  reset_status_bar();
  set_status_bar(plain, {.window = main});
  klvr_gui_test::hover_menu(101);
  run_for(50);
  EXPECT_EQ(gui::status_text(1), "Opens a pattern file");
  EXPECT_EQ(gui::status_text(2), "");
  EXPECT_TRUE(OnMenuSelect(0, 0, false, true)) << "the menu closed";
  PaintStatusBarOnly(main);
  EXPECT_EQ(gui::status_text(1), "Ready");
}

TEST_F(PaneloMenus, StatesAndAnEntryOfADestroyedMenu) {
  create_main_window("Menus", {.pixel_width = 400, .pixel_height = 300});
  std::vector<menu_item_t> file(1), bar(1);
  set_menu_item(file[0], {.text = "&Grid", .id = 201});
  set_menu_item(bar[0], {.text = "&View", .submenu = &file});
  create_menu(bar);
  EXPECT_TRUE(update_menu_item(file[0], 8));
  EXPECT_TRUE(gui::menu_checked(201));
  EXPECT_TRUE(update_menu_item(file[0], 1));
  EXPECT_FALSE(gui::menu_checked(201));
  EXPECT_FALSE(gui::command_enabled(201));
  EXPECT_EQ(file[0].flags, 1);
  destroy_menu(bar);
  std::string shown;
  expect_error(&shown);
  update_menu_item(file[0], 0);
  EXPECT_EQ(shown.substr(0, shown.find('#')), "Cannot find menu item&Grid");
  int stat = 0;
  EXPECT_FALSE(update_menu_item(file[0], 0, &stat));
  EXPECT_EQ(stat, 0x10000);
  // A record never set is refused by name, and building goes on past it.
  std::vector<menu_item_t> holes(2);
  set_menu_item(holes[1], {.text = "Kept", .id = 301});
  expect_error(&shown);
  EXPECT_NE(create_menu(holes), 0);
  EXPECT_EQ(shown.substr(0, shown.find('#')), "Menu item ( 1) in Menu Bar has not been initialized");
  EXPECT_EQ(gui::menu_text(301), "Kept");
}

}  // namespace

namespace {

using namespace panelo;

TEST_F(PaneloMenus, APopUpMenuAtTheCursor) {
  create_main_window("Menus", {.pixel_width = 400, .pixel_height = 300});
  std::vector<menu_item_t> more(1), items(3);
  set_menu_item(more[0], {.text = "&Deeper", .id = 703});
  set_menu_item(items[0], {.text = "&Copy", .help_text = "Copies the marked lines", .id = 701});
  set_menu_item(items[1], {.text = "&Paste", .id = 702});
  set_menu_item(items[2], {.text = "&More", .submenu = &more});
  klvr_gui_test::choose_in_next_popup(702);
  EXPECT_EQ(pop_up_menu(items, {.x_fraction = 0.5f, .y_fraction = 0.25f}), 702);
  klvr_gui_test::choose_in_next_popup(703);
  EXPECT_EQ(pop_up_menu(items, {.x = 10, .y = 10}), 703) << "an item of a submenu";
  klvr_gui_test::choose_in_next_popup(0);
  EXPECT_EQ(pop_up_menu(items), 0) << "nothing chosen";
  // Without TPM_RETURNCMD the command goes to the program's handler.
  klvr_gui_test::choose_in_next_popup(701);
  EXPECT_EQ(pop_up_menu(items, {.flags = TPM_RIGHTBUTTON}), 1);
  EXPECT_EQ(commands, (std::vector<int>{701}));
  // The help texts stay registered while the program runs.
  EXPECT_TRUE(OnMenuSelect(701, 0, false, false));
  EXPECT_EQ(MenuHelpText.value_or(""), "Copies the marked lines");
}

}  // namespace
