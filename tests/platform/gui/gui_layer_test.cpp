// The window layer driven through its real widgets, offscreen.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <sys/stat.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/open_files.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/menu_help.h"
#include "platform/gui/panes.h"
#include "platform/gui/plain/bmp.h"
#include "platform/gui/qt/state.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace {

using klvr_gui_test::Modal;

// The fixture gives its tests a root window of 600 by 400 split into panes, with window 0 being
// the root. Handlers for modal boxes are queued by a test before the call that opens the box,
// because that call returns only once the box is closed.
class GuiLayer : public ::testing::Test {
 protected:
  // The display is pumped between the split and the two size calls so that the layout of the
  // widgets has been carried out before the pane is measured. Measuring earlier could give sizes
  // from before the layout, and the pixel positions worked out from w and h would then be off.
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Layer", 600, 400);
    panes = gui::root_split();
    gui::pump_display(true);
    w = gui::window_width(panes.draw);
    h = gui::window_height(panes.draw);
  }
  // The check on the queued modal handlers runs while the layer is still up, then gui::finish
  // closes it, so the next test starts from its own root_open.
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    gui::finish();
  }
  gui::PaneHandles panes;
  // Size of the drawing pane in pixels, read once in SetUp. A test that opens another root window
  // or resizes this one cannot go on using these values.
  int w = 0, h = 0;
};

// The next message of a type (expose and resize messages of the start
// come first).
gui::Message next_of(int type) {
  // Messages of other types are taken and dropped, so a test that needs them has to look for them
  // first. The wanted message must be queued already or certain to come: without windows
  // wait_message returns a close request at once, and this loop would then go round without end
  // for another type.
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == type) return m;
  }
}

// Pixels are 0xRRGGBB and the comparison adds 0 or 1 for each. The count measures how much is
// drawn without depending on fonts or smoothing, so the tests compare it with a threshold or with
// an earlier count, not with an exact number.
long count_not_white(const gui::Image& img) {
  long n = 0;
  for (std::uint32_t p : img.pixels) n += p != 0xffffffu;
  return n;
}

TEST_F(GuiLayer, ScreenIsTheOffscreenSize) {
  // 800 by 800 is the screen that Qt's offscreen platform offers, so these numbers hold for that
  // platform and not for a real display.
  EXPECT_EQ(gui::screen_width(), 800);
  EXPECT_EQ(gui::screen_height(), 800);
  EXPECT_EQ(gui::window_title(0), "Layer");
}

// One drawing pane in place of the split: it fills the root window's
// client area, draws and takes the mouse as a pane of the split does.
TEST_F(GuiLayer, RootPaneFillsTheWindow) {
  // This second root window takes the place of the one SetUp made, so panes, w and h are not used
  // below.
  gui::root_open("Single", 600, 400);
  const int pane = gui::root_pane();
  gui::pump_display(true);
  EXPECT_GT(pane, 0);
  EXPECT_EQ(gui::window_width(pane), 600);
  // The width must match exactly, but the height is only bounded: other parts of the window may
  // take up to 99 of the 400 rows.
  EXPECT_GT(gui::window_height(pane), 300);
  gui::gr_select(pane);
  gui::gr_colour("Red");
  gui::gr_line(0.0f, 0.5f, 1.0f, 0.5f);
  // The line crosses the full width of 600 pixels, so about 600 pixels change. Asking for more
  // than 500 leaves room for the ends but fails if the line stops short or lands in another
  // window.
  EXPECT_GT(count_not_white(gui::grab(pane)), 500);
  while (gui::pending_messages() > 0) gui::poll_message();
  // The messages queued by opening and drawing were emptied just above, so the press found next is
  // this one. Its last argument, button 3, has to come back as value1.
  klvr_gui_test::mouse(pane, gui::msg_mouse_down, 300, 100, 3);
  const gui::Message m = next_of(gui::msg_mouse_down);
  EXPECT_EQ(m.window, pane);
  EXPECT_EQ(m.value1, 3);
}

TEST_F(GuiLayer, BoxButtonSetsAndAnswers) {
  // Button set, button pressed, answer recorded.
  struct Case {
    int set;
    std::vector<std::string> buttons;
    const char* press;
    // The value gui::last_answer must give after the press.
    int answer;
  };
  // The answers follow the meaning of the button and not its position: OK, Yes and Retry give 1,
  // No and Abort give 2, Cancel and Ignore give 0. In set 5, for instance, Abort comes first in
  // the list but answers 2.
  const Case cases[] = {
      {0, {"OK"}, "OK", 1},
      {1, {"OK", "Cancel"}, "OK", 1},
      {1, {"OK", "Cancel"}, "Cancel", 0},
      {2, {"Retry", "Cancel"}, "Retry", 1},
      {2, {"Retry", "Cancel"}, "Cancel", 0},
      {3, {"Yes", "No"}, "Yes", 1},
      {3, {"Yes", "No"}, "No", 2},
      {4, {"Yes", "No", "Cancel"}, "Yes", 1},
      {4, {"Yes", "No", "Cancel"}, "No", 2},
      {4, {"Yes", "No", "Cancel"}, "Cancel", 0},
      {5, {"Abort", "Retry", "Ignore"}, "Abort", 2},
      {5, {"Abort", "Retry", "Ignore"}, "Retry", 1},
      {5, {"Abort", "Retry", "Ignore"}, "Ignore", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    // The handler has to be queued before message_box, which blocks until a button is pressed. It
    // may hold references to seen and c because it runs inside that call, while both are still
    // alive.
    klvr_gui_test::on_next_modal([&](Modal& m) {
      seen = m.buttons();
      m.press(c.press);
    });
    gui::message_box(c.set, 4, 1, "text", "title");
    // Both lists are sorted since the toolkit arranges the buttons of a message box by the
    // platform's style. The test therefore fixes which buttons appear, not their order.
    std::vector<std::string> sorted_seen = seen, sorted_want = c.buttons;
    std::sort(sorted_seen.begin(), sorted_seen.end());
    std::sort(sorted_want.begin(), sorted_want.end());
    EXPECT_EQ(sorted_seen, sorted_want) << "set " << c.set;
    EXPECT_EQ(gui::last_answer(), c.answer) << "set " << c.set << " pressed " << c.press;
  }
}

TEST_F(GuiLayer, BoxShowsTitleTextIconAndDefault) {
  // Indexed by the icon number given to message_box, which runs from 1 to 4 here; slot 0 only
  // fills the place.
  const std::array<const char*, 5> icons{"", "stop", "question", "exclamation", "information"};
  // The count of handled boxes is compared as a difference, because boxes answered by earlier
  // tests in the same process may already be in it.
  const int handled = klvr_gui_test::modals_handled();
  for (int icon = 1; icon <= 4; ++icon) {
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_TRUE(m.is_message_box());
      EXPECT_EQ(m.title(), "The title");
      EXPECT_EQ(m.text(), "The text");
      EXPECT_EQ(m.icon(), icons[icon]);
      // Set 3 has the buttons Yes and No, and the third argument's default counts from 1. Icon 2
      // is opened with default 2 and expects "No"; the other icons use default 1 and expect "Yes".
      // The handler presses Yes each time, so the default is seen apart from the button pressed.
      EXPECT_EQ(m.default_button(), icon == 2 ? "No" : "Yes");
      m.press("Yes");
    });
    gui::message_box(3, icon, icon == 2 ? 2 : 1, "The text", "The title");
  }
  EXPECT_EQ(klvr_gui_test::modals_handled() - handled, 4);
}

// A short text does not make the box narrower than its title with room for
// the window manager's buttons (the title was cut to "Stop/W... ing Box").
TEST_F(GuiLayer, ABoxIsAsWideAsItsTitle) {
  int width = 0, title = 0;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    // The widget exists only while message_box runs, so its width and the title's width are copied
    // out here and compared afterwards.
    QWidget* box = QApplication::activeModalWidget();
    width = box->width();
    title = box->fontMetrics().horizontalAdvance(QString::fromStdString(m.title()));
    m.press("OK");
  });
  // A text of one letter makes sure that the title, and not the text, decides how wide the box
  // must be. The 100 pixels in the check below are the room kept beside the title.
  gui::message_box(0, 1, 1, "x", "Stop/Warning Box");
  EXPECT_GE(width, title + 100);
}

// A box of the caller's buttons gives the one pressed from 1; Escape
// presses the last.
TEST_F(GuiLayer, AChoiceBoxGivesTheButtonPressed) {
  const std::vector<std::string> buttons{"Save As...", "Re-load", "Keep"};
  // An empty string in the press column stands for Escape: the handler sees the terminating zero,
  // calls cancel, and expects 3, the number of the last of the three buttons.
  for (const auto& [press, answer] : {std::pair{"Save As...", 1}, std::pair{"Keep", 3}, std::pair{"", 3}}) {
    std::vector<std::string> seen;
    std::string text, default_button;
    klvr_gui_test::on_next_modal([&](Modal& m) {
      seen = m.buttons();
      text = m.text();
      default_button = m.default_button();
      if (*press) m.press(press);
      else
        m.cancel();
    });
    // The last argument is the default button counted from 1, so 2 is "Re-load".
    EXPECT_EQ(gui::choice_box("Which?", "", buttons, 2), answer) << press;
    // Unlike the sets of message_box, the caller's buttons are compared unsorted: they must appear
    // in the order given.
    EXPECT_EQ(seen, buttons);
    EXPECT_EQ(text, "Which?");
    EXPECT_EQ(default_button, "Re-load");
  }
}

TEST_F(GuiLayer, UnhandledBoxFailsInsteadOfHanging) {
  // No handler is queued, so the driver itself has to end the box. The macro passes only if
  // exactly one nonfatal failure is raised and its text contains "waited 10 s"; a silent return or
  // a second failure would fail this test.
  EXPECT_NONFATAL_FAILURE(gui::message_box(3, 2, 1, "Nobody answers", "Unhandled"), "waited 10 s");
  // A box closed without a button counts as answer 0, the same value Cancel gives in the sets that
  // have it.
  EXPECT_EQ(gui::last_answer(), 0);
}

// This is a plain TEST because the fixture would open a root window, and the case is about having
// none. With no window no user event can arrive, so the wait must return a close request, which
// lets a program's message loop end.
TEST(GuiLayerQueue, WaitWithoutWindowsEndsAtOnce) {
  klvr_gui_test::start();
  gui::finish();
  EXPECT_EQ(gui::wait_message().type, gui::msg_close_request);
}

TEST_F(GuiLayer, TextLengthCountsLineEndsAsCrLf) {
  EXPECT_EQ(gui::text_length(panes.text), 0);
  gui::text_append(panes.text, "abc\r\n");
  gui::text_append(panes.text, "\r\n");
  gui::text_append(panes.text, "de\r\n");
  EXPECT_EQ(gui::text_length(panes.text), 5 + 2 + 4);
  EXPECT_EQ(gui::text_contents(panes.text), "abc\n\nde\n");
}

TEST_F(GuiLayer, MenuCommandDuringJobArrivesAfterIt) {
  static constexpr std::array<gui::MenuItem, 4> items{{
      {gui::MenuKind::command, 101, "Go"},
      {gui::MenuKind::popup, 0, "Mode"},
      {gui::MenuKind::popup_item, 102, "One", true},
      {gui::MenuKind::popup_item, 103, "Two"},
  }};
  // The fourth value of an item is its initial mark. Only 102 sets it, so 103 starts unmarked and,
  // as checked below, without a check box.
  gui::menu_install(gui::MenuDecl{1, items});
  EXPECT_TRUE(gui::menu_checked(102));
  EXPECT_FALSE(gui::menu_checked(103));
  EXPECT_EQ(gui::menu_text(103), "Two");
  // Only a marked item has a check box.
  EXPECT_TRUE(klvr_gui_test::menu_item_checkable(102));
  EXPECT_FALSE(klvr_gui_test::menu_item_checkable(103));
  EXPECT_FALSE(klvr_gui_test::menu_item_checkable(101));

  klvr_gui_test::click_menu(101);
  gui::Message m = next_of(gui::msg_menu);
  ASSERT_EQ(m.type, gui::msg_menu);
  ASSERT_EQ(m.value1, 101);

  // The job: lines to the pane, repainted on the way; the user picks a
  // menu item and asks to close meanwhile.
  const long before = count_not_white(gui::grab_window(panes.text));
  // The loop stands for a program that calculates and does not read its messages. The click and
  // the close request at step 5 are picked up by pump_display, which must repaint and queue them
  // without acting on them, leaving 14 more steps to run after they arrive.
  for (int i = 0; i < 20; ++i) {
    gui::text_append(panes.text, "a line of the job\r\n");
    if (i == 5) {
      klvr_gui_test::click_menu(103);
      klvr_gui_test::request_close();
    }
    gui::pump_display(true);
  }
  const long during = count_not_white(gui::grab_window(panes.text));
  EXPECT_GT(during, before) << "the lines of the job show while it runs";
  // The check mark is the program's to set.
  EXPECT_FALSE(gui::menu_checked(103));
  EXPECT_TRUE(gui::window_exists(0)) << "a close request waits for the program";

  std::vector<int> after;
  while (gui::pending_messages() > 0) {
    m = gui::poll_message();
    // Type and value are packed into one number so that a single vector shows both messages in the
    // order they came. Expose, resize and other messages of the job are passed over.
    if (m.type == gui::msg_menu || m.type == gui::msg_close_request) after.push_back(m.type * 1000 + m.value1);
  }
  // The menu command has to come before the close request, as the user made them; the close
  // request carries value 0.
  EXPECT_EQ(after, (std::vector<int>{gui::msg_menu * 1000 + 103, gui::msg_close_request * 1000}));
  // Marking one item does not unmark another, so the program clears 102 and sets 103 itself. The
  // check box follows the mark: 103 gains one and 102 loses it.
  gui::menu_set_check(102, false);
  gui::menu_set_check(103, true);
  EXPECT_TRUE(gui::menu_checked(103));
  EXPECT_TRUE(klvr_gui_test::menu_item_checkable(103));
  EXPECT_FALSE(klvr_gui_test::menu_item_checkable(102));
}

TEST_F(GuiLayer, SeparatorsAndAcceleratorKeys) {
  static constexpr std::array<gui::MenuItem, 9> items{{
      {gui::MenuKind::popup, 0, "&File"},
      {gui::MenuKind::popup_item, 201, "Open\tCtrl+O"},
      {gui::MenuKind::separator, 0, ""},
      {gui::MenuKind::submenu, 0, "Export"},
      {gui::MenuKind::popup_item, 202, "PostScript"},
      {gui::MenuKind::submenu_end, 0, ""},
      {gui::MenuKind::separator, 0, ""},
      {gui::MenuKind::popup_item, 203, "Exit"},
      {gui::MenuKind::command, 204, "Help\tF1"},
  }};
  gui::menu_install(gui::MenuDecl{1, items});
  // A submenu is listed by its title only, so "PostScript" does not appear, and a separator shows
  // as "-". "Exit" being in this list shows that submenu_end led back to the File menu.
  EXPECT_EQ(klvr_gui_test::popup_entries("&File"),
            (std::vector<std::string>{"Open\tCtrl+O", "-", "Export", "-", "Exit"}));

  // Each key posts its command as the menu item would; keys without an
  // entry post nothing, and a new table replaces the old one whole.
  static constexpr std::array<gui::Accelerator, 2> keys{{{"Ctrl+O", 201}, {"F1", 204}}};
  gui::accelerators_install(keys);
  // Old messages are emptied first, so the result holds only what the typed key caused. The
  // display is pumped after the key because a shortcut reaches the queue through the toolkit's
  // event handling. The identifiers are returned in order, and an empty vector means that the key
  // did nothing.
  auto commands_after = [](std::string_view typed) {
    while (gui::pending_messages() > 0) gui::poll_message();
    klvr_gui_test::press_keys(typed);
    gui::pump_display(true);
    std::vector<int> got;
    while (gui::pending_messages() > 0) {
      const gui::Message m = gui::poll_message();
      if (m.type == gui::msg_menu) got.push_back(m.value1);
    }
    return got;
  };
  EXPECT_EQ(commands_after("Ctrl+O"), std::vector<int>{201});
  EXPECT_EQ(commands_after("F1"), std::vector<int>{204});
  EXPECT_EQ(commands_after("Ctrl+P"), std::vector<int>{});
  static constexpr std::array<gui::Accelerator, 1> other{{{"F1", 203}}};
  gui::accelerators_install(other);
  // The menu entry still reads "Open\tCtrl+O" here, yet the key does nothing: the part after the
  // tab is only shown, and the installed table alone decides which keys work.
  EXPECT_EQ(commands_after("Ctrl+O"), std::vector<int>{});
  EXPECT_EQ(commands_after("F1"), std::vector<int>{203});
  // An empty table takes all keys away.
  gui::accelerators_install({});
  EXPECT_EQ(commands_after("F1"), std::vector<int>{});
}

// The mnemonics a menu shows are unique in it, however the program wrote
// them (the program's texts stay what it reads back), also after an item
// is renamed; the bar's titles too.
TEST_F(GuiLayer, AMenuShowsEachMnemonicOnce) {
  static constexpr std::array<gui::MenuItem, 8> items{{
      {gui::MenuKind::popup, 0, "&X space"},
      {gui::MenuKind::popup_item, 503, "Change X to &Q (Å-1)"},
      {gui::MenuKind::popup_item, 504, "Change X to &d (Å)"},
      {gui::MenuKind::popup_item, 506, "Change X to s = 1/&d"},
      {gui::MenuKind::popup, 0, "&Tools"},
      {gui::MenuKind::popup_item, 801, "Run &Tessaro"},
      {gui::MenuKind::popup_item, 802, "Run &TREOR"},
      {gui::MenuKind::popup, 0, "&Text"},
  }};
  gui::menu_install(gui::MenuDecl{1, items});
  QMenuBar* bar = static_cast<QMainWindow*>(gui::qt::window(0)->widget.data())->menuBar();
  // The menu is looked up by the program's own title, since the title shown on the bar may have
  // its mnemonic moved, as happens to "&Text" below. The result holds the texts as the user sees
  // them.
  const auto shown = [bar](const char* title) {
    std::vector<std::string> v;
    for (QAction* top : bar->actions())
      if (gui::qt::program_text(top) == title)
        for (QAction* a : top->menu()->actions()) v.push_back(a->text().toStdString());
    return v;
  };
  // Letters go to the items in order. The first takes Q and the second d; the third also asks for
  // d, finds it taken and gets the first free letter of its text, C.
  EXPECT_EQ(shown("&X space"),
            (std::vector<std::string>{"Change X to &Q (Å-1)", "Change X to &d (Å)", "&Change X to s = 1/d"}));
  // Tessaro takes T, so TREOR, which asked for the same letter, falls back to the R of "Run".
  EXPECT_EQ(shown("&Tools"), (std::vector<std::string>{"Run &Tessaro", "&Run TREOR"}));
  EXPECT_EQ(gui::menu_text(506), "Change X to s = 1/&d") << "the program's text";
  std::vector<std::string> titles;
  for (QAction* top : bar->actions()) titles.push_back(top->text().toStdString());
  // The bar shares out its letters in the same way and apart from the menus: "&Tools" holds T, so
  // "&Text" moves on to E.
  EXPECT_EQ(titles, (std::vector<std::string>{"&X space", "&Tools", "T&ext"}));
  // A rename takes a free letter when its menu opens.
  gui::menu_set_text(801, "Run &TREOR again");
  QMenu* tools = bar->actions()[1]->menu();
  // Qt emits aboutToShow just before a menu opens. Calling it by name runs whatever is connected
  // to it without putting a popup on the screen, which would have to be closed again.
  QMetaObject::invokeMethod(tools, "aboutToShow");
  EXPECT_EQ(shown("&Tools"), (std::vector<std::string>{"Run &TREOR again", "&Run TREOR"}));
  EXPECT_EQ(gui::menu_text(801), "Run &TREOR again");
}

// The item of the menu bar reached from the keyboard (Alt, then an arrow)
// is highlighted before any menu opens.
TEST_F(GuiLayer, TheMenuBarShowsTheItemTheKeyboardReached) {
  static constexpr std::array<gui::MenuItem, 4> items{{
      {gui::MenuKind::popup, 0, "&Load"},
      {gui::MenuKind::popup_item, 101, "Open"},
      {gui::MenuKind::command, 102, "&Run"},
      {gui::MenuKind::command, 103, "E&xit"},
  }};
  gui::menu_install(gui::MenuDecl{1, items});
  auto* main = static_cast<QMainWindow*>(gui::qt::window(0)->widget.data());
  QMenuBar* bar = main->menuBar();
  // The window is made active because the Alt key acts on the menu bar of the active window.
  main->activateWindow();
  gui::pump_display(true);  // the bar shown
  // The bar is pictured with no item reached; the later picture is compared with this one pixel by
  // pixel inside the rectangle of the second item.
  const QImage before = bar->grab().toImage();
  QAction* run = bar->actions()[1];
  const QRect at = bar->actionGeometry(run);
  // The keyboard's Alt, then Right: the second item is the one reached.
  klvr_gui_test::press_alt_alone();
  ASSERT_NE(bar->activeAction(), nullptr) << "Alt reaches the bar";
  // The arrow is sent straight to the bar, which has an active item by now, and moves that from
  // the first item to the second.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(bar, &right);
  ASSERT_EQ(bar->activeAction(), run);
  const QImage after = bar->grab().toImage();
  int changed = 0;
  for (int y = at.top(); y <= at.bottom(); ++y)
    for (int x = at.left(); x <= at.right(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
  // The loops cover width times height pixels, as QRect's right and bottom are inclusive. A
  // changed text colour alone would touch few of them; asking for more than a quarter needs the
  // background to change.
  EXPECT_GT(changed, at.width() * at.height() / 4) << "the reached item's background is another colour";
  for (QMenu* m : bar->findChildren<QMenu*>()) EXPECT_FALSE(m->isVisible()) << "no menu opened";
}

// Submenus nest to any depth: each submenu opens inside the one open
// before it and its end closes only that one; the next popup of the bar
// starts again from the bar, and a context menu nests the same way.
TEST_F(GuiLayer, SubmenusNestToAnyDepth) {
  static constexpr std::array<gui::MenuItem, 14> items{{
      {gui::MenuKind::popup, 0, "&Help"},
      {gui::MenuKind::submenu, 0, "Guides"},
      {gui::MenuKind::submenu, 0, "Program guide"},
      {gui::MenuKind::submenu, 0, "Older editions"},
      {gui::MenuKind::popup_item, 304, "First edition"},
      {gui::MenuKind::submenu_end, 0, ""},
      {gui::MenuKind::popup_item, 301, "Text"},
      {gui::MenuKind::popup_item, 302, "PDF"},
      {gui::MenuKind::submenu_end, 0, ""},
      {gui::MenuKind::popup_item, 303, "Other guide"},
      {gui::MenuKind::submenu_end, 0, ""},
      {gui::MenuKind::popup_item, 305, "About"},
      {gui::MenuKind::popup, 0, "&Tools"},
      {gui::MenuKind::popup_item, 401, "Volume"},
  }};
  // The three submenu entries in a row open Guides, Program guide and Older editions inside one
  // another. The first submenu_end leads back to Program guide, where 301 and 302 go, the second
  // to Guides for 303, and the third to Help for 305.
  gui::menu_install(gui::MenuDecl{1, items});
  EXPECT_EQ(klvr_gui_test::popup_entries("&Help"), (std::vector<std::string>{"Guides", "About"}));
  EXPECT_EQ(klvr_gui_test::popup_entries("Guides"), (std::vector<std::string>{"Program guide", "Other guide"}));
  EXPECT_EQ(klvr_gui_test::popup_entries("Program guide"),
            (std::vector<std::string>{"Older editions", "Text", "PDF"}));
  EXPECT_EQ(klvr_gui_test::popup_entries("Older editions"), (std::vector<std::string>{"First edition"}));
  EXPECT_EQ(klvr_gui_test::popup_entries("&Tools"), (std::vector<std::string>{"Volume"}));
  // One item three submenus down, one two submenus down and one in the next popup of the bar:
  // nesting must not cost an item its command.
  for (int id : {304, 302, 401}) {
    klvr_gui_test::click_menu(id);
    EXPECT_EQ(next_of(gui::msg_menu).value1, id);
  }

  static constexpr std::array<gui::MenuItem, 7> context{{
      {gui::MenuKind::popup_item, 501, "Copy"},
      {gui::MenuKind::submenu, 0, "More"},
      {gui::MenuKind::submenu, 0, "Deeper"},
      {gui::MenuKind::popup_item, 503, "Deepest"},
      {gui::MenuKind::submenu_end, 0, ""},
      {gui::MenuKind::submenu_end, 0, ""},
      {gui::MenuKind::popup_item, 502, "Paste"},
  }};
  // The choice is queued first because popup_menu_at blocks until an item is chosen and then
  // returns its identifier directly.
  klvr_gui_test::choose_in_next_popup(503);
  EXPECT_EQ(gui::popup_menu_at(context, 10, 10), 503) << "an item two submenus down";
  klvr_gui_test::choose_in_next_popup(502);
  EXPECT_EQ(gui::popup_menu_at(context, 10, 10), 502) << "an item after the submenus, back at the top";
}

TEST_F(GuiLayer, MouseMessagesInGraphicsUnits) {
  gui::gr_select(panes.draw);
  // One unit per pixel, with the origin at the bottom left, so the expected positions can be read
  // off the pixel numbers.
  gui::gr_units(0.0f, 0.0f, float(w), float(h));
  std::vector<gui::Message> got;
  // Taken as a program's loop takes them, until none is left.
  auto take_all = [&got] {
    for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message())
      if (m.type == gui::msg_mouse_down || m.type == gui::msg_mouse_up || m.type == gui::msg_mouse_move)
        got.push_back(m);
  };
  klvr_gui_test::mouse(panes.draw, gui::msg_mouse_down, 10, 20, 1);
  klvr_gui_test::mouse(panes.draw, gui::msg_mouse_move, 11, 21);
  klvr_gui_test::mouse(panes.draw, gui::msg_mouse_up, 12, 22, 1);
  // Moves and releases are still off while these three messages are taken, so only the press gets
  // through. Emptying the queue before they are turned on matters: they are filtered when taken,
  // and messages left in the queue would otherwise arrive after all.
  take_all();
  gui::enable_message(gui::msg_mouse_move, true);
  gui::enable_message(gui::msg_mouse_up, true);
  klvr_gui_test::mouse(panes.draw, gui::msg_mouse_move, 30, 40);
  klvr_gui_test::mouse(panes.draw, gui::msg_mouse_up, 30, 40, 3);
  take_all();
  // Five mouse events were made: the press from the first group, and the move and release from the
  // second.
  ASSERT_EQ(got.size(), 3u) << "move and up taken while off are dropped";
  EXPECT_EQ(got[0].type, gui::msg_mouse_down);
  EXPECT_EQ(got[0].value1, 1);
  // A mouse position is the centre of its pixel, so pixel 10 gives 10.5. Pixel rows count from the
  // top and the units from the bottom, so row 20 gives h - 20.5.
  EXPECT_FLOAT_EQ(got[0].gx, 10.5f);
  EXPECT_FLOAT_EQ(got[0].gy, float(h) - 20.5f);
  EXPECT_EQ(got[1].type, gui::msg_mouse_move);
  EXPECT_EQ(got[2].type, gui::msg_mouse_up);
  EXPECT_EQ(got[2].value1, 3);
  // A press and its release queued together, releases turned on when the
  // press is taken (as a program's click modes do): the release arrives.
  gui::enable_message(gui::msg_mouse_move, false);
  gui::enable_message(gui::msg_mouse_up, false);
  klvr_gui_test::mouse(panes.draw, gui::msg_mouse_down, 50, 60, 1);
  klvr_gui_test::mouse(panes.draw, gui::msg_mouse_up, 50, 60, 1);
  std::vector<int> types;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message()) {
    // Releases are turned on between taking the press and taking the release that is already
    // queued behind it. If the layer filtered when a message is posted, that release would be lost
    // and a program would wait for it in vain.
    if (m.type == gui::msg_mouse_down) gui::enable_message(gui::msg_mouse_up, true);
    if (m.type == gui::msg_mouse_down || m.type == gui::msg_mouse_up) types.push_back(m.type);
  }
  EXPECT_EQ(types, (std::vector<int>{gui::msg_mouse_down, gui::msg_mouse_up}));
  gui::enable_message(gui::msg_mouse_up, false);
}

TEST_F(GuiLayer, UnitsRoundTrip) {
  gui::gr_select(panes.draw);
  gui::gr_area(0.1f, 0.2f, 0.9f, 0.8f);
  // The units are uneven, start below zero and cover only part of the pane, so a conversion that
  // forgot an offset or mixed up the axes would not return to the same pixel.
  gui::gr_units(-5.0f, 10.0f, 5.0f, 30.0f);
  for (int px : {20, 57, 179})
    for (int py : {20, 33, 79}) {
      float gx, gy;
      gui::gr_from_pixel(px, py, gx, gy);
      int qx, qy;
      gui::gr_to_pixel(gx, gy, qx, qy);
      // The comparison is exact on purpose: rounding in the float units between the two
      // conversions must not push a position into the neighbouring pixel.
      EXPECT_EQ(qx, px);
      EXPECT_EQ(qy, py);
    }
  gui::pg_area(-4.0f, 12.0f, 4.0f, 28.0f);
  gui::pg_units(100.0f, -1.0f, 200.0f, 1.0f);
  for (float dx : {100.0f, 137.5f, 200.0f})
    for (float dy : {-1.0f, 0.25f, 1.0f}) {
      float gx, gy, ex, ey;
      gui::data_to_gr(dx, dy, gx, gy);
      gui::gr_to_data(gx, gy, ex, ey);
      // The tolerances fit the ranges: floats near 200 lie about 1.5e-5 apart, those near 1 about
      // 1e-7, so both limits allow a few rounding steps.
      EXPECT_NEAR(ex, dx, 1e-4f);
      EXPECT_NEAR(ey, dy, 1e-6f);
    }
  float gx, gy;
  gui::data_to_gr(100.0f, -1.0f, gx, gy);
  // The lower left corner of the data range, (100, -1), has to land on the corner of the area set
  // by pg_area, (-4, 12), which is given in the graphics units set before it.
  EXPECT_FLOAT_EQ(gx, -4.0f);
  EXPECT_FLOAT_EQ(gy, 12.0f);
}

// The pixels of a rectangle outline between two pixel corners.
std::vector<std::pair<int, int>> outline(int l, int t, int r, int b) {
  // Corners are inclusive. The rows hold the corners and the side columns leave them out, so no
  // pixel is listed twice as long as l < r and t < b. From (0,0) to (2,2) that makes 6 pixels for
  // the rows and 2 for the sides, 8 in all.
  std::vector<std::pair<int, int>> v;
  for (int x = l; x <= r; ++x) {
    v.emplace_back(x, t);
    v.emplace_back(x, b);
  }
  for (int y = t + 1; y < b; ++y) {
    v.emplace_back(l, y);
    v.emplace_back(r, y);
  }
  return v;
}

TEST_F(GuiLayer, XorTwiceRestoresEveryPixel) {
  gui::gr_select(panes.draw);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_colour_rgb(0x336699);
  gui::gr_line(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_rectangle(0.3f, 0.3f, 0.6f, 0.9f);
  // The picture already holds a line and a rectangle in a mixed colour, and the figures drawn
  // below cross both. The restoring is thus tested on drawn pixels as well as on white ones.
  const gui::Image before = gui::grab(panes.draw);
  gui::gr_plot_mode(gui::PlotMode::exclusive_or);
  gui::gr_colour("Red");
  for (int type : {0, 2}) {
    gui::gr_line_type(type);
    gui::gr_rectangle(0.1f, 0.1f, 0.8f, 0.7f);
    gui::gr_line(0.05f, 0.95f, 0.95f, 0.05f);
    EXPECT_NE(gui::grab(panes.draw).pixels, before.pixels);
    // Drawing the same two figures again must hit exactly the same pixels, whatever the line type,
    // or some stay changed. Where the line and the rectangle cross, a pixel is flipped by both and
    // has to be flipped back by both.
    gui::gr_line(0.05f, 0.95f, 0.95f, 0.05f);
    gui::gr_rectangle(0.1f, 0.1f, 0.8f, 0.7f);
    EXPECT_EQ(gui::grab(panes.draw).pixels, before.pixels) << "line type " << type;
  }
  gui::gr_plot_mode(gui::PlotMode::normal);
}

TEST_F(GuiLayer, RubberBoxLeavesOnlyTheLastNormalRectangle) {
  // The zoom box of the windowed refinement program, driven by the mouse
  // messages of the pane: down, moves, up.
  gui::gr_select(panes.draw);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_clear();
  while (gui::pending_messages() > 0) gui::poll_message();
  const int down[2] = {w / 10, h * 4 / 5};
  const int moves[][2] = {{w * 3 / 10, h / 2}, {w * 6 / 10, h * 3 / 5}, {w * 9 / 20, h / 10}, {w * 7 / 10, h / 3}};
  // Only the press is queued before the loop. The moves are fed in from inside it, because a move
  // taken before the press has enabled moves would be dropped.
  klvr_gui_test::mouse(panes.draw, gui::msg_mouse_down, down[0], down[1]);
  float sx = 0, sy = 0, lx = 0, ly = 0, cx = 0, cy = 0;
  bool dragging = false;
  int posted = 0;
  for (bool done = false; !done;) {
    const gui::Message m = gui::wait_message();
    switch (m.type) {
      case gui::msg_mouse_down:
        gui::enable_message(gui::msg_mouse_move, true);
        gui::enable_message(gui::msg_mouse_up, true);
        gui::gr_colour("Red");
        sx = lx = cx = m.gx;
        sy = ly = cy = m.gy;
        gui::gr_plot_mode(gui::PlotMode::exclusive_or);
        gui::gr_line_type(0);
        // This rectangle has no extent yet, as both corners are the point pressed. It is still
        // drawn, so that the first move can erase the previous rectangle in the same way as later
        // ones.
        gui::gr_rectangle(sx, sy, lx, ly);
        dragging = true;
        break;
      case gui::msg_mouse_move:
        if (!dragging) break;
        cx = m.gx;
        cy = m.gy;
        // The first call erases the old rectangle by drawing it again in exclusive-or mode, the
        // second draws the new one. lx and ly must therefore hold the corner drawn last, and are
        // updated only afterwards.
        gui::gr_rectangle(sx, sy, lx, ly);
        gui::gr_rectangle(sx, sy, cx, cy);
        lx = cx;
        ly = cy;
        break;
      case gui::msg_mouse_up:
        gui::enable_message(gui::msg_mouse_move, false);
        gui::enable_message(gui::msg_mouse_up, false);
        cx = m.gx;
        cy = m.gy;
        // The last rubber rectangle is erased while exclusive-or is still on. Changing the mode
        // first would paint over it and leave it standing; only the final rectangle is drawn in
        // normal mode.
        gui::gr_rectangle(sx, sy, lx, ly);
        gui::gr_plot_mode(gui::PlotMode::normal);
        gui::gr_rectangle(sx, sy, cx, cy);
        dragging = false;
        done = true;
        break;
      default: break;
    }
    // The user goes on moving once the box has started.
    if (dragging && posted < 4) {
      // One event is posted for each message handled while dragging: four moves, then the release
      // at the place of the last move. That makes the 5 checked after the loop.
      klvr_gui_test::mouse(panes.draw, gui::msg_mouse_move, moves[posted][0], moves[posted][1]);
      ++posted;
    } else if (dragging && posted == 4) {
      klvr_gui_test::mouse(panes.draw, gui::msg_mouse_up, moves[3][0], moves[3][1]);
      ++posted;
    }
  }
  EXPECT_EQ(posted, 5);

  // The expected pixels follow from the units: pixel = floor(g * size),
  // y from the top; the mouse reported the centres of the pixels it hit.
  const int l = down[0], r = moves[3][0], t = moves[3][1], b = down[1];
  // The centre of pixel l lies at (l + 0.5) / w in these units; times w and rounded down that
  // gives l again, with half a pixel of room for float errors. For rows the unit is taken from 1
  // first, because it grows upwards.
  EXPECT_EQ(int(std::floor(double(sx) * w)), l);
  EXPECT_EQ(int(std::floor(double(cx) * w)), r);
  EXPECT_EQ(int(std::floor((1.0 - double(cy)) * h)), t);
  EXPECT_EQ(int(std::floor((1.0 - double(sy)) * h)), b);
  int pl, pt, pr, pb;
  // The corner pairs are crossed on purpose: sx with cy is the top left and cx with sy the bottom
  // right, since the drag went right and up.
  gui::gr_to_pixel(sx, cy, pl, pt);
  gui::gr_to_pixel(cx, sy, pr, pb);
  EXPECT_EQ(pl, l);
  EXPECT_EQ(pt, t);
  EXPECT_EQ(pr, r);
  EXPECT_EQ(pb, b);
  gui::Image want;
  want.width = w;
  want.height = h;
  want.pixels.assign(std::size_t(w) * h, 0xffffffu);
  for (auto [x, y] : outline(l, t, r, b)) want.pixels[std::size_t(y) * w + x] = 0xff0000u;
  const gui::Image got = gui::grab(panes.draw);
  ASSERT_EQ(got.width, w);
  ASSERT_EQ(got.height, h);
  // All pixels are compared, so a remnant of one of the earlier rectangles fails the test as
  // surely as a missing edge of the last one.
  EXPECT_EQ(got.pixels, want.pixels);
}

TEST_F(GuiLayer, ExposeRepaintsFromTheBitmap) {
  const int bmp = gui::bitmap_create(w, h);
  // A bitmap is selected as the drawing target just as a pane is. The drawing stays in it until
  // bitmap_put copies it to the pane.
  gui::gr_select(bmp);
  gui::gr_colour_rgb(0x008000);
  gui::gr_rectangle(0.25f, 0.25f, 0.75f, 0.75f);
  gui::bitmap_put(bmp, panes.draw);
  const gui::Image drawn = gui::grab(panes.draw);
  EXPECT_EQ(drawn.pixels, gui::grab(bmp).pixels);
  // Something else covers the pane; an expose copies the bitmap back.
  gui::gr_select(panes.draw);
  gui::gr_colour("Black");
  gui::gr_line(0.0f, 0.5f, 1.0f, 0.5f);
  // The expose is posted by hand, so the test does not depend on the window system sending one
  // after the line is drawn.
  gui::post_message(gui::Message{gui::msg_expose, panes.draw});
  for (;;) {
    const gui::Message m = gui::wait_message();
    // The type alone is not enough, as other windows can have exposes waiting. An older expose of
    // this pane serves equally well, since the bitmap is copied back whole.
    if (m.type == gui::msg_expose && m.window == panes.draw) {
      gui::bitmap_put(bmp, panes.draw);
      break;
    }
  }
  EXPECT_EQ(gui::grab(panes.draw).pixels, drawn.pixels);
  gui::bitmap_destroy(bmp);
  EXPECT_FALSE(gui::bitmap_exists(bmp));
}

TEST_F(GuiLayer, FarAwayAndDegenerateFiguresAreSafe) {
  gui::gr_select(panes.draw);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  // The units run from 0 to 1, so these ends lie far beyond any pixel number an int can hold, and
  // converting them unclipped is undefined in C++. The NaN in the next call fails every ordinary
  // comparison, so a range check has to reject it explicitly.
  gui::gr_line(-1e30f, -1e30f, 1e30f, 1e30f);
  gui::gr_line(0.5f, 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f);
  gui::gr_rectangle(-1e30f, -1e30f, 1e30f, 1e30f);
  // Both axes have zero length here, so a scale computed by dividing by the range would divide by
  // zero.
  gui::gr_units(1.0f, 1.0f, 1.0f, 1.0f);  // empty units
  gui::gr_rectangle(0.0f, 0.0f, 2.0f, 2.0f);
  gui::gr_select(12345);  // no such target: nothing is drawn
  gui::gr_line(0.0f, 0.0f, 1.0f, 1.0f);
  // No picture is checked: the test passes if the calls above return.
  SUCCEED();
}

TEST_F(GuiLayer, DeclaredDialogFieldsByIdentifier) {
  // A row gives identifier, kind, text and an optional starting value: 7 for the spin field, 1 for
  // the marked check box. "Other" leaves it out and starts unmarked.
  static constexpr std::array<gui::ControlDecl, 8> controls{{
      {10, gui::ControlKind::group, "Group"},
      {11, gui::ControlKind::edit, "start"},
      {12, gui::ControlKind::label, "Count:"},
      {13, gui::ControlKind::spin, "", 7},
      {14, gui::ControlKind::check, "Flag", 1},
      {15, gui::ControlKind::check, "Other"},
      {gui::dialog_ok, gui::ControlKind::ok, "OK"},
      {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
  }};
  const gui::DialogDecl decl{5, "Caption", controls};
  gui::dialog_load(decl);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Caption");
    EXPECT_EQ(m.field_text(10), "Group");
    EXPECT_EQ(m.field_text(11), "start");
    EXPECT_EQ(m.field_text(12), "Count:");
    EXPECT_EQ(m.spin_value(13), 7);
    EXPECT_TRUE(m.checked(14));
    EXPECT_FALSE(m.checked(15));
    EXPECT_EQ(m.default_button(), "OK");
    m.set_field_text(11, "typed");
    m.set_spin(13, -3);
    m.set_check(14, false);
    m.set_check(15, true);
    m.press("OK");
  });
  // The dialog is closed when this returns, but it stays loaded, so the values the user left are
  // still read by identifier below.
  EXPECT_EQ(gui::dialog_show_modal(), gui::dialog_ok);
  EXPECT_EQ(gui::dialog_get_string(11), "typed");
  EXPECT_EQ(gui::dialog_get_integer(13), -3);
  EXPECT_EQ(gui::dialog_get_check(14), 0);
  EXPECT_EQ(gui::dialog_get_check(15), 1);
  // An identifier the dialog does not have gives an empty string, the same as an empty field.
  EXPECT_EQ(gui::dialog_get_string(99), "");
  klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
  // The dialog is shown a second time without loading it again; hiding it after OK did not end it.
  EXPECT_EQ(gui::dialog_show_modal(), gui::dialog_cancel) << "Escape counts as Cancel";
  gui::dialog_unload();
  EXPECT_EQ(gui::dialog_show_modal(), 0);
}

// Two dialogs with the same field identifiers: a field or a message can be
// told apart only by the dialog's number.
constexpr std::array<gui::ControlDecl, 5> twin_controls{{
    {11, gui::ControlKind::edit, "first"},
    {13, gui::ControlKind::spin, "", 7},
    {14, gui::ControlKind::check, "Flag"},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
constexpr gui::DialogDecl dialog_a{21, "Dialog A", twin_controls};
constexpr gui::DialogDecl dialog_b{22, "Dialog B", twin_controls};

// The dialog messages waiting, as (type, identifier, dialog number).
std::vector<std::array<int, 3>> dialog_messages() {
  // The call empties the queue and drops messages of other types, so a result covers just the time
  // since the queue was last emptied. The tests use that to separate what the program wrote from
  // what the user did.
  std::vector<std::array<int, 3>> got;
  while (gui::pending_messages() > 0) {
    const gui::Message m = gui::poll_message();
    if (m.type == gui::msg_field_changed || m.type == gui::msg_push_button) got.push_back({m.type, m.value1, m.dialog});
  }
  return got;
}

TEST_F(GuiLayer, SecondDialogOpenedWhileOneIsOpen) {
  gui::dialog_load(dialog_a);
  gui::dialog_show_modeless();
  gui::dialog_put_string(11, "kept");
  // Loading a dialog also makes it the current one, to which the calls that take no number apply.
  gui::dialog_load(dialog_b);
  EXPECT_EQ(gui::dialog_current(), 22);
  ASSERT_TRUE(gui::dialog_loaded(21)) << "loading a second dialog keeps the first";
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Dialog B");
    EXPECT_EQ(m.field_text(11), "first");
    m.set_field_text(11, "typed in B");
    m.press("OK");
  });
  EXPECT_EQ(gui::dialog_show_modal(), gui::dialog_ok);
  EXPECT_EQ(gui::dialog_get_string(11), "typed in B");
  // This looks at dialog 21 by its number without selecting it; 22 stays current until the
  // dialog_select below.
  Modal a = klvr_gui_test::loaded_dialog(21);
  EXPECT_TRUE(a.visible());
  EXPECT_EQ(a.field_text(11), "kept");
  ASSERT_TRUE(gui::dialog_select(21));
  EXPECT_EQ(gui::dialog_get_string(11), "kept");
  EXPECT_FALSE(gui::dialog_select(99));
  EXPECT_EQ(gui::dialog_current(), 21) << "selecting an unknown number changes nothing";
  // Loading a number again replaces that dialog only.
  gui::dialog_load(dialog_b);
  // The text typed in B is gone: loading the number again builds the dialog from its declaration,
  // where the field reads "first", and makes it current.
  EXPECT_EQ(gui::dialog_get_string(11), "first");
  ASSERT_TRUE(gui::dialog_select(21));
  EXPECT_EQ(gui::dialog_get_string(11), "kept");
  EXPECT_EQ(dialog_messages().size(), 0u) << "the program's writes and a modal dialog post nothing";
}

TEST_F(GuiLayer, ModelessDialogMessagesCarryItsNumber) {
  gui::dialog_load(dialog_a);
  gui::dialog_show_modeless();
  gui::dialog_load(dialog_b);
  gui::dialog_show_modeless();
  ASSERT_TRUE(gui::dialog_loaded(22));
  ASSERT_TRUE(gui::dialog_select(21));
  gui::dialog_put_string(11, "by the program");
  gui::dialog_put_integer(13, 3);
  gui::dialog_put_check(14, 1);
  EXPECT_EQ(dialog_messages().size(), 0u) << "the program's own writes post nothing";

  Modal a = klvr_gui_test::loaded_dialog(21), b = klvr_gui_test::loaded_dialog(22);
  // From here on the changes are made as a user makes them, and do post. Their order alternates
  // between the dialogs, so the list below also shows that both share one queue. The check box can
  // report a change because the program had set it to 1 above.
  b.set_field_text(11, "x");
  a.set_spin(13, 9);
  a.set_check(14, false);
  b.press("OK");
  a.cancel();  // Escape or the close button
  const int changed = gui::msg_field_changed, button = gui::msg_push_button;
  EXPECT_EQ(dialog_messages(), (std::vector<std::array<int, 3>>{{changed, 11, 22},
                                                                {changed, 13, 21},
                                                                {changed, 14, 21},
                                                                {button, gui::dialog_ok, 22},
                                                                {button, gui::dialog_cancel, 21}}));
  EXPECT_TRUE(a.visible() && b.visible()) << "a modeless dialog stays until the program ends it";
  // What the user does in dialog 22 does not make it current; that is left to dialog_load,
  // dialog_select and dialog_unload.
  EXPECT_EQ(gui::dialog_current(), 21);
  EXPECT_EQ(gui::dialog_get_integer(13), 9);
  EXPECT_EQ(gui::dialog_get_check(14), 0);
  ASSERT_TRUE(gui::dialog_select(22));
  EXPECT_EQ(gui::dialog_get_string(11), "x");
  // Still the declared 7, while the field with the same identifier in dialog 21 holds 9: values
  // belong to the dialog, not to the identifier.
  EXPECT_EQ(gui::dialog_get_integer(13), 7);
}

TEST_F(GuiLayer, ClosingOneOfTwoDialogs) {
  gui::dialog_load(dialog_a);
  gui::dialog_put_string(11, "a");
  gui::dialog_load(dialog_b);
  gui::dialog_put_string(11, "b");
  // The one that is not current.
  gui::dialog_unload(21);
  EXPECT_FALSE(gui::dialog_loaded(21));
  EXPECT_EQ(gui::dialog_current(), 22);
  EXPECT_EQ(gui::dialog_get_string(11), "b");
  // The current one: the dialog loaded last among the others takes over.
  gui::dialog_load(dialog_a);
  // Without a number the current dialog is closed, here 21, which the load just above had made
  // current.
  gui::dialog_unload();
  EXPECT_FALSE(gui::dialog_loaded(21));
  EXPECT_EQ(gui::dialog_current(), 22);
  EXPECT_EQ(gui::dialog_get_string(11), "b");
  gui::dialog_unload(99);  // none of that number: nothing happens
  EXPECT_EQ(gui::dialog_current(), 22);
  gui::dialog_unload();
  // With the last dialog gone the current number is 0, and the calls below give 0 and an empty
  // string.
  EXPECT_EQ(gui::dialog_current(), 0);
  EXPECT_EQ(gui::dialog_show_modal(), 0);
  EXPECT_EQ(gui::dialog_get_string(11), "");
}

// A named pipe chosen in an open dialog (the layer's, the chooser's and
// the one of several files): said in a box naming it, the dialog again,
// and the plain file chosen then is the one returned.
TEST_F(GuiLayer, AChosenNameThatIsNoPlainFileIsSaidAndTheDialogComesAgain) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  fs::create_directories("pipe_dir");
  klvr_test::write_file("pipe_dir/x.dat", "1\n");
  // A pipe left by an earlier run is removed first, since mkfifo fails when the name exists.
  fs::remove("pipe_dir/p.dat");
  ASSERT_EQ(::mkfifo("pipe_dir/p.dat", 0600), 0);
  // The three ways of asking return different types. The wrappers turn them into a list of paths,
  // empty for a cancelled dialog, so one loop can check them all.
  const std::vector<std::pair<const char*, std::function<std::vector<std::string>()>>> dialogs = {
      {"the open dialog", [] {
         const auto c = gui::select_open_file("Select data file", "", "Data files|*.dat|");
         return c ? std::vector<std::string>{*c} : std::vector<std::string>{};
       }},
      {"the chooser", [] {
         gui::FileDialogSetup s;
         s.title = "Select data file";
         s.filter = "Data files|*.dat|";
         s.must_exist = true;
         const auto c = gui::choose_file_name(s);
         return c ? std::vector<std::string>{c->path} : std::vector<std::string>{};
       }},
      {"several files", [] { return gui::select_open_files("Select data file", "", "Data files|*.dat|"); }},
  };
  for (const auto& [what, open] : dialogs) {
    SCOPED_TRACE(what);
    fs::current_path(home);
    std::string said;
    // Three handlers are queued for the three windows expected in turn: the dialog where the pipe
    // is chosen, the box that refuses it, and the dialog again. They are used up in this order
    // while open runs.
    klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file((home / "pipe_dir/p.dat").string()); });
    klvr_gui_test::on_next_modal([&](Modal& m) {
      said = m.text();
      m.press("OK");
    });
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_TRUE(m.is_file_dialog());
      m.choose_file((home / "pipe_dir/x.dat").string());
    });
    const std::vector<std::string> chosen = open();
    // Checked here for each way of asking, so that a handler left over is reported with the name
    // in SCOPED_TRACE and cannot answer a window of the next round.
    klvr_gui_test::expect_all_handled();
    EXPECT_NE(said.find("p.dat"), std::string::npos) << said;
    EXPECT_NE(said.find("is not a plain file"), std::string::npos) << said;
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(fs::path(chosen[0]).filename(), "x.dat");
  }
  fs::current_path(home);
}

TEST_F(GuiLayer, FileDialogOffersTheFilterAndChangesFolder) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  fs::create_directories("data_dir");
  klvr_test::write_file("data_dir/x.dat", "1\n");
  std::vector<std::string> filters;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select data file");
    filters = m.name_filters();
    // The name is relative to the folder the dialog starts in, which is home.
    m.choose_file("data_dir/x.dat");
  });
  const auto chosen = gui::select_open_file("Select data file", home.string(), "Data files|*.dat; *.uxd|");
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(fs::path(*chosen).filename(), "x.dat");
  // Accepting a file moves the process into the file's folder. The expected path is made canonical
  // because the current folder is reported with links resolved.
  EXPECT_EQ(fs::current_path(), fs::canonical(home / "data_dir"));
  ASSERT_EQ(filters.size(), 1u);
  // The filter comes as a name and its patterns, each ended by a bar. Qt wants the patterns in
  // brackets with blanks between them, so the semicolon has to go.
  EXPECT_EQ(filters[0], "Data files (*.dat *.uxd)");
  klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
  EXPECT_FALSE(gui::select_open_file("Select data file", "", "Data files|*.dat|").has_value());
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  fs::current_path(home);
}

}  // namespace

TEST_F(GuiLayer, ANameTypedOverAPreselectedFileIsTheOneChosen) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  fs::create_directories("typed_dir");
  klvr_test::write_file("typed_dir/old.dat", "1\n");
  klvr_test::write_file("typed_dir/other.dat", "2\n");
  // The dialog starts with old.dat selected; the user types another name.
  struct Case {
    const char* typed;
    const char* chosen;
  };
  // A name that does not exist yet, another existing file, and the preselected file itself. Only
  // one handler is queued for each, so a further question about an existing file would go
  // unanswered and fail the test.
  for (const Case c : {Case{"new.dat", "new.dat"}, Case{"other.dat", "other.dat"}, Case{"old.dat", "old.dat"}}) {
    SCOPED_TRACE(c.typed);
    klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file(std::string("typed_dir/") + c.typed); });
    const auto chosen = gui::select_save_file("Save pattern", (home / "typed_dir/old.dat").string(), "Data files|*.dat|");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(fs::path(*chosen).filename(), c.chosen);
    // The typed names are relative to home, so the folder is put back before the next round.
    fs::current_path(home);
  }
}

TEST_F(GuiLayer, ATextCutToItsRoomKeepsWholeUtf8Characters) {
  const gui::PixelFont f{.face = "DejaVu Sans", .height = -16};
  const std::string text = "2\u03b8 (\u00b0)";  // 6 characters in 8 bytes
  // The result is a number of bytes, not of characters: with ample room all 8 bytes fit.
  EXPECT_EQ(gui::px_text_fit(f, text, 1000), 8);
  int w2 = 0, w3 = 0, h = 0;
  gui::px_text_extent(f, "2\u03b8", w2, h);
  gui::px_text_extent(f, "2\u03b8 ", w3, h);
  EXPECT_EQ(gui::px_text_fit(f, text, w2), 3);  // "2" and the two bytes of theta
  // One pixel short of the width that includes the blank, the cut falls back to the end of the
  // theta, still 3 bytes.
  EXPECT_EQ(gui::px_text_fit(f, text, w3 - 1), 3);
}

namespace {

// A small picture whose every pixel differs from its neighbours'.
gui::Image pattern(int side, std::uint32_t base) {
  // Along a row neighbours differ by 7 and along a column by 131, so a shifted, flipped or
  // transposed copy does not compare equal. The mask keeps the sum within the 24 bits of a colour.
  gui::Image img{side, side, {}};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) img.pixels.push_back((base + static_cast<std::uint32_t>(x * 7 + y * 131)) & 0xffffffu);
  return img;
}

TEST_F(GuiLayer, ATopLevelWindowTakesAnIconAndRefusesABadImage) {
  EXPECT_EQ(gui::window_icon(0).width, 0) << "no icon of its own at first";
  const gui::Image main_icon = pattern(32, 0x204080);
  ASSERT_TRUE(gui::window_set_icon(0, main_icon));
  EXPECT_EQ(gui::window_icon(0).pixels, main_icon.pixels);

  // A secondary window from the bytes of an image file; the main one keeps its own.
  const int child = gui::child_open("Second", 200, 300);
  const gui::Image child_icon = pattern(16, 0x008000);
  // The picture is encoded in memory, and the span chooses the overload that takes the bytes of a
  // file instead of a decoded image.
  const std::vector<std::uint8_t> file = gui::bmp_encode(child_icon);
  ASSERT_TRUE(gui::window_set_icon(child, std::span<const std::uint8_t>(file)));
  EXPECT_EQ(gui::window_icon(child).pixels, child_icon.pixels);
  EXPECT_EQ(gui::window_icon(0).pixels, main_icon.pixels);

  // Refused, the icon left as it was.
  const std::vector<std::vector<std::uint8_t>> bad_files{
      {'B', 'M', 1, 2, 3, 4}, std::vector<std::uint8_t>(file.begin(), file.begin() + 40), {}};
  for (const std::vector<std::uint8_t>& bytes : bad_files)
    EXPECT_FALSE(gui::window_set_icon(child, std::span<const std::uint8_t>(bytes))) << bytes.size() << " bytes";
  // 8 by 8 pixels are declared but only 63 are there. Taking the size at its word would read past
  // the end of the pixels.
  gui::Image short_rows = pattern(8, 0);
  short_rows.pixels.pop_back();
  for (const gui::Image& bad : {gui::Image{}, short_rows, gui::Image{0, 4, {}}})
    EXPECT_FALSE(gui::window_set_icon(child, bad));
  // After six refused images the window must still have the icon set before them, so an image has
  // to be checked in full before the old icon is given up.
  EXPECT_EQ(gui::window_icon(child).pixels, child_icon.pixels);
  EXPECT_FALSE(gui::window_set_icon(9999, main_icon)) << "an unknown window";
  EXPECT_EQ(gui::window_icon(9999).width, 0);
  gui::child_close(child);
}

}  // namespace
