// Windows, the command path, keys, timers and the loop, offscreen.
#include "panelo/windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "panelo/errors.h"
#include "panelo/startup.h"
#include "platform/gui/gui.h"
#include "platform/gui/qt/state.h"
#include "tests/support/gui_driver.h"

namespace {

// One call of the program's handler as recorder saw it. The tests post or send commands, keys and
// timer ticks, let process_messages or panelo_loop deliver them, and then compare the entries
// gathered in calls. The window is Panelo's number, which is one higher than the number the gui
// layer uses for the same window.
struct Call {
  int command, window, wparam, lparam;
};
// At file level because recorder gets nothing but the command's four values and has no way to the
// fixture; SetUp empties it so that counts start from zero.
std::vector<Call> calls;
// The answer recorder gives to command_close_main. False leaves the command to the layer, which
// then closes the main window.
bool handle_close_main = false;

// The program's handler: records every call; handles what has no 0x4000
// bit, and 0x4001 when asked to.
bool recorder(int& command, int& window, int& wparam, int& lparam) {
  // Recorded before the answer is chosen, so commands that recorder declines are seen by the tests
  // as well.
  calls.push_back({command, window, wparam, lparam});
  if (command == panelo::command_close_main) return handle_close_main;
  return !panelo::panelo_knows_command(command);
}

int refuse(int&) { return 0; }
int close_count = 0;
int accept(int&) {
  ++close_count;
  return 1;
}

class PaneloWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    panelo::reset_windows();
    panelo::SelfDiagnose = 1;
    panelo::set_pn_control(recorder);
    calls.clear();
    handle_close_main = false;
    close_count = 0;
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    gui::finish();
    panelo::reset_windows();
  }
  // Runs the loop's rounds for a while (or until the quit).
  static void run_for(int ms) {
    // The rounds alternate between Panelo's messages and Qt's events without sleeping, and a false
    // from process_messages ends them before the time is up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && panelo::process_messages()) QApplication::processEvents();
  }
};

TEST_F(PaneloWindows, CloseProceduresAndTheMainWindowsEnd) {
  using namespace panelo;
  // The main window is 1 for Panelo and 0 for gui, hence the kept - 1 and the
  // gui::window_exists(0) further down.
  const int main = create_main_window("Main", {.pixel_width = 400, .pixel_height = 300, .close_proc = accept});
  EXPECT_EQ(main, 1);
  EXPECT_EQ(get_main_hwnd(), 1);
  const int kept = create_window("Kept", {.pixel_width = 200, .pixel_height = 100, .close_proc = refuse});
  const int other = create_window("Other", {.pixel_width = 200, .pixel_height = 100});
  EXPECT_TRUE(window_exists(kept));
  EXPECT_FALSE(window_exists(0));
  // Numbers that name no window still answer true.
  EXPECT_TRUE(destroy_window(-1));
  EXPECT_TRUE(destroy_window(0));
  // A close procedure answering 0 keeps the window and its entry.
  destroy_window(kept);
  EXPECT_TRUE(window_exists(kept));
  EXPECT_NE(FindWindowData(kept), nullptr);
  // A window without one goes.
  destroy_window(other);
  EXPECT_FALSE(window_exists(other));
  EXPECT_TRUE(gui::window_exists(kept - 1));
  // The user closes the main window: all others go and the loop ends.
  klvr_gui_test::request_close();
  EXPECT_EQ(panelo_loop(), 0);
  EXPECT_EQ(close_count, 1);
  EXPECT_FALSE(gui::window_exists(0));
  EXPECT_FALSE(gui::window_exists(kept - 1)) << "closed with the main window";
  EXPECT_EQ(get_main_hwnd(), 1) << "still answers";
  // Afterwards process_messages says so, and the quit stays pending.
  EXPECT_FALSE(process_messages());
  EXPECT_TRUE(IsQuitPending());
  EXPECT_FALSE(process_messages());
}

TEST_F(PaneloWindows, CommandPath) {
  using namespace panelo;
  create_main_window("Main");
  // A program command reaches pn_control with the window.
  post_command(101);
  EXPECT_TRUE(process_messages());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].command, 101);
  EXPECT_EQ(calls[0].window, 1);
  // 0x4001 handled by the program does not close the main window.
  handle_close_main = true;
  send_command(command_close_main);
  EXPECT_TRUE(process_messages());
  EXPECT_TRUE(gui::window_exists(0));
  // Left to the layer, it closes it and ends the loop.
  handle_close_main = false;
  // The command passes recorder first and is declined there, which is why it is the last entry in
  // calls even though the layer acts on it.
  post_command(command_close_main);
  EXPECT_EQ(panelo_loop(), 0);
  EXPECT_FALSE(gui::window_exists(0));
  EXPECT_EQ(calls.back().command, command_close_main);
}

TEST_F(PaneloWindows, KeysReachTheHandler) {
  using namespace panelo;
  create_main_window("Main");
  QWidget* w = gui::qt::window(0)->widget;
  w->activateWindow();
  w->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, "A");
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // Falls back to the window's widget when no widget has the focus, so the event has a receiver
  // either way.
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &press);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &f1);
  EXPECT_TRUE(process_messages());
  ASSERT_EQ(calls.size(), 4u);
  // Command, wparam and lparam. Pressing A gives two calls, 0x4100 for the key and 0x4102, and its
  // release gives 0x4101. F1 carries no text and gives 0x4100 alone, with 0x70 as its key. The
  // last number is 1 while Shift is held.
  const int expected[4][3] = {{0x4100, 'A', 1}, {0x4102, 'A', 1}, {0x4101, 'A', 1}, {0x4100, 0x70, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].command, expected[i][0]) << i;
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].wparam, expected[i][1]) << i;
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].lparam, expected[i][2]) << i;
    EXPECT_EQ(calls[static_cast<std::size_t>(i)].window, 1) << i;
  }
}

TEST_F(PaneloWindows, ProgramTimers) {
  using namespace panelo;
  create_main_window("Main");
  // The commands 0x6001 and 0x2001 differ in the 0x4000 bit alone, and it is the one with the bit
  // that repeats. 0x1FFF is accepted, yet no command arrives for it.
  EXPECT_TRUE(set_timer(0.02f, 0x6001));
  EXPECT_TRUE(set_timer(0.02f, 0x2001));
  EXPECT_TRUE(set_timer(0.02f, 0x1FFF));
  run_for(400);
  int repeating = 0, once = 0, never = 0;
  for (const Call& c : calls) {
    repeating += c.command == 0x6001;
    once += c.command == 0x2001;
    never += c.command == 0x1FFF;
  }
  // A low bound, since 400 ms have room for about twenty ticks of 0.02 s and a slow machine may
  // deliver far fewer.
  EXPECT_GE(repeating, 3);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(never, 0);
  EXPECT_TRUE(destroy_timer(0x6001));
  int stat = 0;
  EXPECT_FALSE(destroy_timer(0x2001, &stat)) << "a one-shot timer is gone after its tick";
  EXPECT_EQ(stat, 0x10000);
  // Emptied so that the ticks from before destroy_timer are not taken for later ones.
  calls.clear();
  run_for(100);
  for (const Call& c : calls) EXPECT_NE(c.command, 0x6001);
  EXPECT_FALSE(set_timer(-1.0f, 0x2002, &stat));
}

TEST_F(PaneloWindows, ForegroundFlashAndUpdate) {
  using namespace panelo;
  create_main_window("Main");
  const int child = create_window("Child", {.pixel_width = 200, .pixel_height = 100});
  // Starts at -1 so that the 0 below proves the call wrote it.
  int stat = -1;
  EXPECT_TRUE(set_foreground(child, &stat));
  EXPECT_EQ(stat, 0);
  // The change of the active window arrives through Qt's events, so they have to run before
  // activeWindow is asked.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), gui::qt::window(child - 1)->widget->window());
  EXPECT_TRUE(set_foreground(1));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), gui::qt::window(0)->widget->window());
  EXPECT_TRUE(flash_window({.only_if_inactive = true}, &stat));
  EXPECT_TRUE(flash_window({.window = child}, &stat));
  EXPECT_TRUE(update_window(child, {}, &stat));
  // A window that is not there: codes only, or the box for update_window.
  EXPECT_FALSE(set_foreground(77, &stat));
  EXPECT_EQ(stat, 0x10000);
  EXPECT_FALSE(set_foreground(77));
  EXPECT_FALSE(flash_window({.window = 77}, &stat));
  EXPECT_EQ(stat, 0x10000);
  EXPECT_FALSE(update_window(77, {}, &stat));
  EXPECT_EQ(stat, 0x10000);
  std::string shown;
  // The answer is set up before the call because the box holds update_window until it is pressed.
  // With a stat argument the same failure gives its code and no box.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    shown = m.text();
    m.press("Yes");
  });
  EXPECT_FALSE(update_window(77));
  EXPECT_EQ(shown, "Unable to UPDATE_WINDOW#00000000 ... Continue?");
}

int seen = 0;
// Takes the program's command 102 for itself, with a result.
bool callback(int&, int& message, int& wparam, int&, int& result) {
  ++seen;
  if (message == gui::msg_menu && wparam == 102) {
    result = 7;
    return true;
  }
  return false;
}

TEST_F(PaneloWindows, WindowCallbackSeesMessagesFirst) {
  using namespace panelo;
  create_main_window("Main");
  seen = 0;
  set_window_callback(callback);
  post_command(101);
  post_message(1, gui::msg_menu, 102, 0);
  EXPECT_TRUE(process_messages());
  EXPECT_EQ(seen, 2);
  ASSERT_EQ(calls.size(), 1u) << "102 went to the callback only";
  EXPECT_EQ(calls[0].command, 101);
  EXPECT_EQ(send_message(1, gui::msg_menu, 102, 0), 7);
  EXPECT_EQ(send_message(1, gui::msg_menu, 103, 0), 0);
  EXPECT_EQ(calls.back().command, 103);
  remove_window_callback();
  send_message(1, gui::msg_menu, 102, 0);
  EXPECT_EQ(calls.back().command, 102);
  // Two posted messages and two sent ones passed the callback; the last 102 came after its removal
  // and went to recorder.
  EXPECT_EQ(seen, 4);
}

TEST(PaneloGeometry, FractionsOfTheDesktop) {
  // The fraction is kept between 0 and 1 and the product is cut, not rounded: 0.5 of 801 is 400.5
  // and gives 400, 0.999 of 800 is 799.2 and gives 799.
  EXPECT_EQ(panelo::fraction_pixels(1.5f, 800), 800);
  EXPECT_EQ(panelo::fraction_pixels(0.5f, 801), 400);
  EXPECT_EQ(panelo::fraction_pixels(0.999f, 800), 799);
  EXPECT_EQ(panelo::fraction_pixels(-0.2f, 800), 0);
}

}  // namespace
