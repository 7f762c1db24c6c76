// The editor on a real X server with a window manager (the build runs this
// file under tests/support/under_window_manager.sh, 1600 x 1000): the hub
// with the manager's frame inside the screen, and an edit followed by the
// title bar's close, asked for through the manager as its close button
// does: the question comes, Cancel keeps the window and the edit.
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

}  // namespace
