// Menus, toolbars and status bars of secondary windows offscreen: a
// secondary window's menu and toolbar commands reach the handler with that
// window, its toolbars stand at positions 1 to 4, its states are its own
// (the main window's entry of the same id keeps its state), its status bar
// shows its texts, and a status part holds a secondary window (style 20).
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "panelo/menus.h"
#include "panelo/startup.h"
#include "panelo/statusbar.h"
#include "panelo/toolbars.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/qt/state.h"
#include "platform/gui/window_bars.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

using namespace panelo;

// Commands with the window they came for.
std::vector<std::pair<int, int>> commands;
// The handler for both menus and toolbars. It stores the window beside the command, because the
// tests give the same ids to two windows and the id alone would not show where a command came
// from.
bool record_command(int& command, int& window, int&, int&) {
  commands.emplace_back(command, window);
  return true;
}

// Window numbers start at 1 in panelo and at 0 in the gui layer, so the main window is 0 there.
// Mixing the two addresses the neighbouring window.
int gui_window(int window) { return window - 1; }

class PaneloChildBars : public PaneloWindowTest {
 protected:
  // The startup state is reset before it is initialized again, so that each test begins anew, and
  // the command list, which outlasts a test, is emptied.
  void SetUp() override {
    PaneloWindowTest::SetUp();
    reset_startup();
    initialize_panelo();
    commands.clear();
    set_pn_control(record_command);
  }
  // A File menu of two entries with the given ids.
  static void file_menu(std::vector<menu_item_t>& bar, std::vector<menu_item_t>& file, int first) {
    // Both vectors get their final size before any entry is filled, and the bar's entry is given
    // the address of file. The caller therefore owns both and keeps them alive, unmoved, while the
    // menu is in use. With first = 101 the entries are 101 and 102.
    file.assign(2, {});
    bar.assign(1, {});
    set_menu_item(file[0], {.text = "&Open...", .accelerator = "Ctrl+O", .id = first});
    set_menu_item(file[1], {.text = "&Close", .id = first + 1});
    set_menu_item(bar[0], {.text = "&File", .submenu = &file});
  }
};

TEST_F(PaneloChildBars, MenuCommandsReachTheirOwnWindow) {
  std::vector<menu_item_t> main_bar, main_file, child_bar, child_file;
  file_menu(main_bar, main_file, 101);
  file_menu(child_bar, child_file, 101);  // the same ids in both windows
  const int main = create_main_window("Main", {.pixel_width = 400, .pixel_height = 300, .menu = &main_bar});
  const int child =
      create_window("Plot", {.pixel_width = 300, .pixel_height = 200, .menu = &child_bar});
  ASSERT_NE(child, 0);
  // The accelerator is joined to the entry's text after a tab.
  EXPECT_EQ(gui::window_menu_text(gui_window(child), 101), "&Open...\tCtrl+O");
  // The menu bar stands over the content: the drawing area is the size asked for, under it.
  EXPECT_EQ(gui::content_height(gui_window(child)), 200);
  // The menu bar makes the window taller instead of taking its height from the 200 asked for.
  EXPECT_GT(gui::window_height(gui_window(child)), 200);

  // Both windows have entries 101 and 102, so the pairs recorded below are right only if each
  // click carries its own window.
  klvr_gui_test::click_menu(102, gui_window(child));
  klvr_gui_test::click_menu(101, 0);
  run_for(50);
  EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{102, child}, {101, main}}));

  // States are the window's own.
  EXPECT_TRUE(update_menu_item(child_file[0], MF_CHECKED | MF_GRAYED));
  EXPECT_TRUE(gui::window_menu_checked(gui_window(child), 101));
  // MF_GRAYED shows up as a disabled command. The two checks that follow ask the main window for
  // the same id and must find it unchanged.
  EXPECT_FALSE(gui::window_command_enabled(gui_window(child), 101));
  EXPECT_FALSE(gui::menu_checked(101));
  EXPECT_TRUE(gui::command_enabled(101));

  // Rebuilt from the same records, then destroyed: the entry is gone.
  EXPECT_NE(create_window_menu(child_bar, child), 0);
  EXPECT_FALSE(gui::window_command_enabled(gui_window(child), 101)) << "the record keeps the state it was given";
  destroy_menu(child_bar);
  EXPECT_EQ(gui::window_menu_text(gui_window(child), 101), "");
  int stat = 0;
  // The record still exists in the vector after destroy_menu, but it no longer leads to an entry,
  // so the update fails and sets stat.
  EXPECT_FALSE(update_menu_item(child_file[0], 0, &stat));
  EXPECT_NE(stat, 0) << "Cannot find menu item";
  EXPECT_EQ(gui::menu_text(101), "&Open...\tCtrl+O") << "the main window's menu stays";
}

TEST_F(PaneloChildBars, ToolbarsAtPositionsOneToFour) {
  create_main_window("Main", {.pixel_width = 400, .pixel_height = 300});
  const int child = create_window("Tools", {.pixel_width = 400, .pixel_height = 200});
  const int g = gui_window(child);
  // Five elements let a position from 1 to 4 serve directly as the index; element 0 stays empty.
  // The vectors live to the end of the test because the records are updated further down.
  std::vector<std::vector<toolbar_t>> bars(5);
  // Placed out of order: 3, 1, 4, 2.
  for (int position : {3, 1, 4, 2}) {
    std::vector<toolbar_t>& items = bars[static_cast<std::size_t>(position)];
    items.resize(2);
    // The ids carry the position: the toolbar at position 3 has the buttons 603 and 703, so a
    // command or a tooltip shows which toolbar it belongs to.
    set_toolbar_item(items[0], {.bitmaps = &std_small_bitmaps, .image = position, .id = 600 + position,
                                .tooltip = "Tool " + std::to_string(position)});
    set_toolbar_item(items[1], {.bitmaps = &std_small_bitmaps, .image = 1, .id = 700 + position});
    ASSERT_TRUE(set_toolbar(items, {.window = child, .position = position}));
  }
  // The widget behind the window is fetched because the order on screen can only be read from the
  // toolbars' real places.
  QWidget* frame = gui::qt::window(g)->widget;
  // Starts below 0 so that a first toolbar standing at x = 0 passes the strict comparison.
  int last_x = -1;
  for (int position = 1; position <= 4; ++position) {
    SCOPED_TRACE(position);
    EXPECT_TRUE(gui::window_toolbar_present(g, position));
    EXPECT_FALSE(gui::toolbar_present(position)) << "not on the main window";
    // Toolbars are found by object name, "toolbar1" to "toolbar4"; renaming them in the gui layer
    // would break this lookup.
    auto* tb = frame->findChild<QToolBar*>(QString("toolbar") + QString::number(position));
    ASSERT_NE(tb, nullptr);
    // The place is converted to the frame's coordinates, since a widget's own x counts from its
    // parent. Each toolbar must start further right than the one before, although they were
    // created in the order 3, 1, 4, 2.
    EXPECT_GT(tb->mapTo(frame, QPoint(0, 0)).x(), last_x) << "left to right by position";
    last_x = tb->mapTo(frame, QPoint(0, 0)).x();
    EXPECT_EQ(toolbar_tooltip_of(600 + position, position, child), "Tool " + std::to_string(position));
  }
  EXPECT_GT(gui::window_toolbar_height(g), 0);
  // A menu given at creation leaves the drawing area whole, but these toolbars were added to a
  // finished window and take their height out of its 200 pixels.
  EXPECT_EQ(gui::content_height(g), 200 - gui::window_toolbar_height(g)) << "the drawing area under the toolbars";

  klvr_gui_test::click_toolbar(603, g);
  run_for(50);
  EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{603, child}}));

  // A state of 0 lacks tbstate_enabled and so greys the button; the tooltip is replaced in the
  // same call.
  update_toolbar_item(bars[2][0], {.window = child, .state = 0, .tooltip = "Greyed"});
  EXPECT_FALSE(gui::window_command_enabled(g, 602));
  EXPECT_EQ(gui::window_toolbar_tip(g, 602), "Greyed");
  // Hidden is a bit of its own: the button is enabled and still not shown.
  update_toolbar_item(bars[4][0], {.window = child, .state = tbstate_enabled | tbstate_hidden});
  EXPECT_TRUE(gui::window_toolbar_button_hidden(g, 604));

  // Position 0 removes the first toolbar.
  std::vector<toolbar_t> none;
  // An empty list of items is what removes a toolbar. Position 1 goes, and the one at position 2
  // must stay.
  ASSERT_TRUE(set_toolbar(none, {.window = child, .position = 0}));
  EXPECT_FALSE(gui::window_toolbar_present(g, 1));
  EXPECT_TRUE(gui::window_toolbar_present(g, 2));

  // A secondary window that scrolls takes none.
  const int text = create_window("Log", {.pixel_width = 300, .pixel_height = 200, .paint_mode = paint_scroll_text});
  int stat = 0;
  // The answer is prepared before the call, because set_toolbar gets no stat below and reports
  // through a message box.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_NE(m.text().find("Toolbar not allowed on a secondary window with scrolling"), std::string::npos);
    m.press("Yes");
  });
  EXPECT_FALSE(set_toolbar(bars[1], {.window = text}, nullptr));
  EXPECT_FALSE(gui::window_toolbar_present(gui_window(text), 1));
  (void)stat;
}

TEST_F(PaneloChildBars, StatusBarOfASecondaryWindow) {
  create_main_window("Main", {.pixel_width = 400, .pixel_height = 300});
  const int child = create_window("Model", {.pixel_width = 400, .pixel_height = 200});
  const int g = gui_window(child);
  std::vector<status_item_t> items(3);
  set_status_item(items[0], 12, 0.5f, "Model 3D");
  set_status_item(items[1], 12, 0.0f);
  set_status_item(items[2], 14, 0.0f);
  // The items are counted from 0 but the parts of the bar from 1, so items[0] is read back as part
  // 1.
  ASSERT_TRUE(set_status_bar(items, {.window = child}));
  EXPECT_EQ(gui::window_status_text(g, 1), "Model 3D");
  EXPECT_EQ(gui::status_text(1), "") << "not on the main window";
  int x = -1, width = -1;
  ASSERT_TRUE(gui::window_status_part_geometry(g, 1, x, width));
  EXPECT_EQ(x, 10);
  // The fraction 0.5 applies to what remains after 36 pixels: (400 - 36) / 2 = 182.
  EXPECT_EQ(width, (400 - 36) / 2) << "half the free width of the window's own width";
  // Only the line is given. The text appears in the third part, padded with blanks, and it reaches
  // the secondary window's bar although the call names no window.
  set_status_position(42, std::nullopt);
  EXPECT_EQ(gui::window_status_text(g, 3), "ln 42    ");
}

TEST_F(PaneloChildBars, AStatusPartHoldsASecondaryWindow) {
  const int main = create_main_window("Main", {.pixel_width = 400, .pixel_height = 300});
  const int gauge = create_window("Gauge", {.pixel_width = 60, .pixel_height = 12});
  // Measured while the window still stands alone, as the value to compare with once it has been
  // moved into the bar.
  const int gauge_width = gui::window_width(gui_window(gauge));
  std::vector<status_item_t> items(3);
  set_status_item(items[0], 12, 0.0f, "Fit");
  // For style 20 the last argument names the window to hold, and the text stays empty.
  set_status_item(items[1], 20, 0.0f, {}, gauge);
  set_status_item(items[2], 12, 0.3f, "Cycle 1");
  ASSERT_TRUE(set_status_bar(items, {.window = main}));
  // The first argument is the main window's number in the gui layer, and part 2 is items[1].
  EXPECT_EQ(gui::status_part_held(0, 2), gui_window(gauge));
  int x = -1, width = -1;
  ASSERT_TRUE(gui::status_part_geometry(2, x, width));
  EXPECT_EQ(width, gauge_width) << "the part takes the window's width";
  // The pointer is kept to the end of the test, where the same widget must have become a top-level
  // window again.
  QWidget* w = gui::qt::window(gui_window(gauge))->widget;
  EXPECT_FALSE(w->isWindow()) << "moved into the bar";
  EXPECT_EQ(w->x(), x + 3) << "two borders in from the part's inside";
  EXPECT_EQ(w->width(), gauge_width) << "its size kept";
  EXPECT_EQ(gui::status_text(3), "Cycle 1");

  // The part given another style: the window is its own again.
  set_status_item(items[1], 12, 0.0f, "Done");
  ASSERT_TRUE(set_status_bar(items, {.window = main}));
  EXPECT_EQ(gui::status_text(2), "Done");
  EXPECT_EQ(gui::status_part_held(0, 2), 0);
  EXPECT_TRUE(w->isWindow());
  // Releasing the window must not destroy it.
  EXPECT_TRUE(window_exists(gauge));
}

}  // namespace
