// Curvane's start in the test process, as the program's main runs it: a
// scratch folder of the session with its home folder, the environment
// the user has, and steps run once the main window's loop turns (each
// step some time after the one before). The session ends when the main
// routine stops; its stop code is returned.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/screens/shell/dispatcher.h"
#include "curvane/screens/shell/main_window.h"
#include "panelo/mouse.h"
#include "panelo/startup.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/panelo/dialog_texts.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace curvane_test {

namespace fs = std::filesystem;

inline void write(const fs::path& p, const std::string& text) {
  if (!p.parent_path().empty()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A fresh scratch folder (the session's current folder) with home/ in it,
// and a command line without arguments (the test runner's own are no
// file for Curvane to open); a session with arguments sets them after.
inline fs::path scratch_session(const std::string& name) {
  rt::set_command_line({"curvane"});
  static const fs::path work = fs::current_path();
  const fs::path dir = work / name;
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  fs::current_path(dir);
  setenv("HOME", (dir / "home").c_str(), 1);
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  return dir;
}

// Runs the steps one after the other, gap_ms apart, the first once the
// main window is up. A step waits while the command or the click of the
// one before is still running (a dialog's loop, a program waited for, a fit
// started by a click, which turns the loop as it draws): on a busy machine
// its time can come inside that work's loop.
inline void run_steps(std::shared_ptr<std::vector<std::function<void()>>> steps, std::size_t next, int gap_ms) {
  if (next >= steps->size()) return;
  QTimer::singleShot(gap_ms, qApp, [steps, next, gap_ms] {
    // What the program has posted (a resize, a repaint of the plot) is done
    // before a step looks at the screen: on a busy machine the timer can
    // come before them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if ((next == 0 && (curvane::fenetre_principale == 0 || !gui::window_exists(0))) ||
        curvane::commands_running() > 0 || panelo::mouse_procs_running() > 0 ||
        QApplication::activeModalWidget() != nullptr) {
      run_steps(steps, next, 100);
      return;
    }
    (*steps)[next]();
    run_steps(steps, next + 1, gap_ms);
  });
}

// Runs MAIN with the steps queued on its loop; the stop code.
inline int run_main(std::vector<std::function<void()>> steps, int gap_ms = 300) {
  klvr_gui_test::start();
  rt::throw_on_stop();
  run_steps(std::make_shared<std::vector<std::function<void()>>>(std::move(steps)), 0, gap_ms);
  const auto watch = std::make_unique<panelo_test::DialogTextsWatch>();
  int code = -1;
  try {
    curvane::MAIN();
  } catch (const rt::ProgramStopped& stop) {
    code = stop.code;
  }
  EXPECT_EQ(watch->found, std::vector<std::string>{}) << "texts of dialogs that do not read whole";
  return code;
}

// The main window's top-level widget.
inline QWidget* main_widget() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle().toStdString() == curvane::program_title) return w;
  return nullptr;
}

// Points Selection > Automatic peak search by hand: the Cu K-alpha
// doublets chosen, the thresholds' OK, the count's box (its text kept) OK.
inline void automatic_peak_search_of_cu_doublets(std::string& count_box) {
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.choose_radio(1025 + 7);  // "Search Cu Ka1/Ka2 doublets"
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([&count_box](klvr_gui_test::Modal& m) {
    count_box = m.text();
    m.press("OK");
  });
  klvr_gui_test::click_menu(401);
}

// File > Open pattern file by hand: the format " 1. X,Y data + INSTRM=10"
// chosen, then the file.
inline void open_xy_file(const fs::path& file) {
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.choose_radio(1027);
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([file](klvr_gui_test::Modal& m) {
    ASSERT_TRUE(m.is_file_dialog()) << m.text();
    m.choose_file(file.string());
  });
  klvr_gui_test::click_menu(101);
}

// Answers the quit question with Yes.
inline void quit_with_yes() {
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.text(), "Do you really want to quit Curvane?");
    EXPECT_EQ(m.title(), "Curvane message:");
    EXPECT_EQ(m.icon(), "question");
    m.press("Yes");
  });
  klvr_gui_test::request_close();
}

}  // namespace curvane_test
