// Curvane on a small screen (1024 x 768) under a window manager (the build
// runs this file under tests/support/under_window_manager.sh with
// KLVR_WM_SCREEN): examples/nacl's pattern opened twice through the format
// dialog and the file dialog.
// Every window and dialog stands with its frame inside the screen's
// available area (the file-information window, placed at the top at each
// load, among them), every dialog's texts read whole (the session's
// watch), and Return typed through the X server presses OK. Pictures of
// the screen at each step stay in the scratch folder (screen_*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/files.h"

namespace {

using klvr_gui_test::Modal;
namespace fs = std::filesystem;

void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Every window on show stands with its frame inside the available area.
void expect_frames_inside(const std::string& when) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType t = w->windowType();
    if (!w->isVisible() || (t != Qt::Window && t != Qt::Dialog)) continue;
    const QRect avail = w->screen()->availableGeometry(), f = w->frameGeometry();
    EXPECT_TRUE(avail.contains(f)) << when << ": \"" << w->windowTitle().toStdString() << "\" framed at " << f.x()
                                   << "," << f.y() << " " << f.width() << "x" << f.height() << " in "
                                   << avail.width() << "x" << avail.height();
  }
}

void picture(const std::string& name) {
  if (QScreen* s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(QString::fromStdString(name));
}

// The modal dialog on top, once the manager has made it the active window,
// its frame checked; Return typed as the keyboard does (through the X
// server to the window the manager gave the focus): the dialog must end.
void return_presses_ok(Modal& m, const std::string& name) {
  QWidget* d = QApplication::activeModalWidget();
  ASSERT_NE(d, nullptr);
  QElapsedTimer t;
  t.start();
  while ((!d->isActiveWindow() || d->frameGeometry() == d->geometry()) && t.elapsed() < 3000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  settle(300);
  expect_frames_inside(name);
  picture("screen_" + name + ".png");
  ASSERT_EQ(std::system("xdotool key Return"), 0);
  // After the picture (a grab of the whole screen) the key, on a host short
  // of cores, can wait in the connection to the X server until a request
  // of this thread is answered: a one-pixel grab every half second reads it
  // (the key itself is typed once; without the picture it always came).
  t.restart();
  QElapsedTimer since_request;
  since_request.start();
  while (d->isVisible() && t.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (d->isVisible() && since_request.elapsed() > 500) {
      if (QScreen* s = QGuiApplication::primaryScreen()) s->grabWindow(0, 0, 0, 1, 1);
      since_request.restart();
    }
  }
  if (d->isVisible()) {
    ADD_FAILURE() << name << ": Return did not end the dialog \"" << d->windowTitle().toStdString() << "\"";
    m.press("OK");
  }
}

TEST(CurvaneSmallScreen, WindowsInsideTextsWholeReturnPressesOk) {
  const fs::path dir = curvane_test::scratch_session("small_screen");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  fs::current_path(dir / "nacl");
  curvane::install_plot_hooks();  // as the program's main does before MAIN
  klvr_gui_test::on_next_modal([](Modal& m) { return_presses_ok(m, "environment"); });
  const auto open_nacl = [&dir](int load) {
    return [&dir, load] {
      klvr_gui_test::on_next_modal([load](Modal& m) {
        m.choose_radio(1028);  // "start, step, end, then counts"
        return_presses_ok(m, "format_" + std::to_string(load));
      });
      klvr_gui_test::on_next_modal([&dir](Modal& m) { m.choose_file((dir / "nacl/nacl.dat").string()); });
      klvr_gui_test::click_menu(101);
    };
  };
  const auto after_load = [](int load) {
    return [load] {
      settle(1500);  // the file-information window framed and placed
      expect_frames_inside("load " + std::to_string(load));
      picture("screen_load_" + std::to_string(load) + ".png");
    };
  };
  const int code = curvane_test::run_main(
      {open_nacl(1), after_load(1), open_nacl(2), after_load(2), [] { curvane_test::quit_with_yes(); }},
      600);
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(curvane::Npat, 2);
}

}  // namespace
