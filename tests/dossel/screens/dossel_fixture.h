// The editor's tests on the screen: the model's fixture (a scratch folder
// of their own as the current directory and as HOME, where dossel.set
// lands, the model as at a fresh start), the editor's record as at a fresh
// start, the window layer offscreen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dossel/screens/editor.h"
#include "dossel/screens/resources.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "refinement/state/global_state.h"
#include "tests/dossel/model/model_fixture.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;

// Escape on the active window, as the user's key, once the window of that
// title is active (activation reaches the windows through the event loop;
// two seconds at the most).
inline void press_escape(bool& active, std::string_view title) {
  QWidget* w = nullptr;
  QElapsedTimer t;
  t.start();
  do {
    QApplication::processEvents();
    w = QApplication::activeWindow();
    active = w && w->windowTitle().toStdString().find(title) != std::string::npos;
  } while (!active && t.elapsed() < 2000);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  if (w) QApplication::sendEvent(w, &escape);
}

class Dossel : public DosselModel {
 protected:
  void SetUp() override {
    // The editor allocates the model's arrays itself when it starts.
    enter_home();
    dossel::session = dossel::Editor_Session{};
    klvr_gui_test::start();
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) dossel::dossel_end();
    dossel::set_program_starter({});
    DosselModel::TearDown();
  }

  // Starts the editor as with these arguments, from the folder dir.
  bool start(const fs::path& dir, std::vector<std::string> args = {}) {
    fs::current_path(dir);
    args.insert(args.begin(), "dossel");
    rt::set_command_line(args);
    return dossel::dossel_start();
  }
  // Handles every message waiting; false when one of them ends the program.
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!dossel::dossel_handle_next()) return false;
    return true;
  }
  void command(int id) {
    klvr_gui_test::click_menu(id);
    handle_pending();
  }
  // The next modal window is the file dialog: choose path in it.
  static void choose(const fs::path& path) {
    klvr_gui_test::on_next_modal([path](klvr_gui_test::Modal& m) {
      ASSERT_TRUE(m.is_file_dialog());
      // A file dialog shown with its name field focused keeps the field's
      // text when a file is selected: the name is typed, as a user would.
      if (QWidget* w = QApplication::activeModalWidget())
        if (auto* edit = w->findChild<QLineEdit*>("fileNameEdit")) {
          edit->clearFocus();
          edit->setText(QString::fromStdString(path.filename().string()));
        }
      m.choose_file(path.string());
    });
  }
  static void cancel_dialog() {
    klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.cancel(); });
  }
  // The next modal window is a box: its text, then the button pressed.
  static void answer(std::string* text, const char* button) {
    klvr_gui_test::on_next_modal([text, button](klvr_gui_test::Modal& m) {
      if (text) *text = m.text();
      m.press(button);
    });
  }
};

// The editor started on a copy of the bundled NaCl job in its scratch folder.
class Dossel_Nacl : public Dossel {
 protected:
  void SetUp() override {
    Dossel::SetUp();
    for (const char* n : {"nacl.pcr", "nacl.dat"})
      fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + n), home_ / n,
                    fs::copy_options::overwrite_existing);
    ASSERT_TRUE(start(home_, {"nacl"}));
    ASSERT_TRUE(dossel::session.has_model);
  }
};
