// The editor on a real X server with a window manager (the build runs this
// file under tests/support/under_window_manager.sh, 1600 x 1000): the hub
// with the manager's frame inside the screen, and an edit followed by the
// title bar's close, asked for through the manager as its close button
// does: the question comes, Cancel keeps the window and the edit; the
// keys the X server sends to the window the manager activates (Escape
// closing a grid, then the hub).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <string>

#include "tests/dossel/screens/dossel_fixture.h"
#include "tests/dossel/screens/screen_probes.h"

using klvr_gui_test::Modal;
using klvr_gui_test::on_next_modal;

namespace {

// Lets the toolkit work until the condition holds (the guard only keeps a
// broken run from hanging).
template <class F>
bool pump_until(F condition) {
  QElapsedTimer t;
  t.start();
  while (!condition() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

// The key pressed on the X server's keyboard, as the user's fingers do:
// it reaches the window that has the input focus.
void press_x_key(const char* key) { ASSERT_EQ(rt::execute_program("xdotool", {"key", key}), 0); }

// A click of the X server's pointer in the middle of a widget.
void click_x(QWidget* w) {
  ASSERT_NE(w, nullptr);
  const QPoint p = w->mapToGlobal(w->rect().center());
  ASSERT_EQ(rt::execute_program("xdotool", {"mousemove", "--sync", std::to_string(p.x()), std::to_string(p.y()),
                                            "click", "1"}),
            0);
}

// The control of that identifier on the screen in a dialog (the pages on
// show included).
QWidget* shown_child(QWidget* dialog, int id) {
  for (QWidget* w : dialog->findChildren<QWidget*>(QString::number(id)))
    if (w->isVisible()) return w;
  return nullptr;
}

class WindowManagerSession : public Dossel_Nacl {};

TEST_F(WindowManagerSession, TheHubWithItsFrameStandsOnTheScreen) {
  on_next_modal([](Modal& m) {
    QWidget* d = QApplication::activeModalWidget();
    // The manager has framed the dialog once it reports a frame.
    ASSERT_TRUE(pump_until([d] { return d->frameGeometry() != d->geometry(); }));
    dossel_test::expect_on_the_screen(d);
    m.cancel();
  });
  dossel::dispatch_panel(1030);
}

TEST_F(WindowManagerSession, TheCloseButtonAfterAnEditAsksAndCancelKeepsTheWindow) {
  QWidget* main = QApplication::activeWindow();
  ASSERT_TRUE(pump_until([&] { return (main = QApplication::activeWindow()) != nullptr; }));
  tessaro::control_file_head.title = rt::ftext(150, "NaCl, edited");
  dossel::mark_modified();
  std::string text;
  answer(&text, "Cancel");
  // The manager's close of the window, as its title bar's button sends it.
  const std::string title = main->windowTitle().toStdString();
  ASSERT_EQ(rt::execute_program("wmctrl", {"-F", "-c", title}), 0);
  // The program handles what comes (activations and paints first) until
  // the question has been answered.
  const int before = klvr_gui_test::modals_handled();
  bool running = true;
  ASSERT_TRUE(pump_until([&] {
    running = running && handle_pending();
    return !running || klvr_gui_test::modals_handled() > before;
  })) << "no question came";
  EXPECT_TRUE(running && handle_pending()) << "Cancel keeps the program";
  EXPECT_EQ(text, "The model was changed.\nSave the changes?");
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(std::string(rt::trim(tessaro::control_file_head.title)), "NaCl, edited");
  EXPECT_EQ(klvr_test::read_lines(home_ / "nacl.pcr").at(0), "NaCl, simulated Cu K-alpha data");
}

// A child dialog that closes gives the keyboard back to the dialog below,
// also when the user's click on a button of one of its tab pages opened the
// child: after the atom grid or the profile grid, closed by Escape or by a
// click on its Cancel, Escape cancels the hub and Enter takes its OK.
TEST_F(WindowManagerSession, AfterAGridTheHubHearsEscapeAndEnter) {
  namespace d104 = dossel::refinement_resources::dialog104;
  struct Case {
    const char* name;
    int grid;
    bool escape;          // the grid closed by Escape, else by a click on its Cancel
    const char* hub_key;  // then pressed in the hub
    int hub_ends_with;
  };
  const Case cases[] = {{"atoms, Escape, Escape", d104::atoms, true, "Escape", gui::dialog_cancel},
                        {"atoms, Cancel, Escape", d104::atoms, false, "Escape", gui::dialog_cancel},
                        {"profile, Escape, Escape", d104::profile, true, "Escape", gui::dialog_cancel},
                        {"atoms, Escape, Return", d104::atoms, true, "Return", gui::dialog_ok}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* hub = nullptr;
    on_next_modal([&](Modal&) {
      hub = QApplication::activeModalWidget();
      ASSERT_TRUE(pump_until([&] { return QApplication::activeWindow() == hub; }));
      click_x(shown_child(hub, c.grid));
      ASSERT_TRUE(pump_until([] { return gui::pending_messages() > 0; }));
    });
    on_next_modal([&](Modal&) {
      QWidget* grid = QApplication::activeModalWidget();
      ASSERT_NE(grid, hub);
      ASSERT_TRUE(pump_until([&] { return QApplication::activeWindow() == grid; }));
      if (c.escape) press_x_key("Escape");
      else
        click_x(shown_child(grid, gui::dialog_cancel));
      // The grid heard it once its Cancel waits for the program.
      ASSERT_TRUE(pump_until([] { return gui::pending_messages() > 0; }));
    });
    bool hub_back = false;
    int ended_with = 0;
    on_next_modal([&](Modal&) {
      hub_back = QApplication::activeModalWidget() == hub;
      ASSERT_TRUE(pump_until([&] { return QApplication::activeWindow() == hub; }));
      press_x_key(c.hub_key);
      EXPECT_TRUE(pump_until([&] {
        if (gui::pending_messages() == 0) return false;
        const gui::Message m = gui::poll_message();
        ended_with = m.value1;
        gui::post_message(m);
        return true;
      })) << "the hub did not hear " << c.hub_key;
    });
    const int before = klvr_gui_test::modals_handled();
    dossel::dispatch_panel(1030);
    EXPECT_TRUE(hub_back);
    EXPECT_EQ(klvr_gui_test::modals_handled(), before + 3);
    EXPECT_EQ(ended_with, c.hub_ends_with);
  }
}

}  // namespace
