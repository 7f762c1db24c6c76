// The three front ends on the screen for their tests: a scratch folder of
// the test's own as the current directory, the folders of the console
// programs the tests use first on PATH, the program's handler driven
// message by message, and the hands for the boxes, the file dialogs and the
// result viewer (the layer's modal text editor).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/system.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace klvr_front_end_test {

namespace fs = std::filesystem;

class FrontEnd : public ::testing::Test {
 protected:
  // The scratch folder made current, the programs' folders put first on
  // PATH (only they when alone is set: the others of the system are then
  // out of reach).
  void prepare(const std::vector<std::string>& programs, bool (*handle_next)(), bool alone = false) {
    handle_next_ = handle_next;
    base_ = fs::path(KLVR_TEST_WORK_DIR);
    dir_ = base_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string path;
    for (const std::string& p : programs) path += fs::path(p).parent_path().string() + ":";
    path += alone ? (dir_ / "nothing").string() : old_path_;
    setenv("PATH", path.c_str(), 1);
    fs::current_path(dir_);
    klvr_gui_test::start();
  }
  void restore() {
    klvr_gui_test::expect_all_handled();
    unsetenv("TESSARO");
    setenv("PATH", old_path_.c_str(), 1);
    fs::current_path(base_);
  }
  void copy_example(const std::string& rel) {
    const fs::path src = klvr_test::source_path(rel);
    fs::copy_file(src, dir_ / src.filename(), fs::copy_options::overwrite_existing);
  }

  // A suite directory of the test's own as TESSARO, holding the help page
  // Html/<page>; its path.
  std::string suite_with_page(const std::string& page) {
    fs::create_directories(dir_ / "suite" / "Html");
    klvr_test::write_file(dir_ / "suite" / "Html" / page, "<html><body><p>Help</p></body></html>\n");
    setenv("TESSARO", (dir_ / "suite").c_str(), 1);
    return (dir_ / "suite" / "Html" / page).string();
  }

  // Handles every message waiting; false when one of them ends the program.
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!handle_next_()) return false;
    return true;
  }
  bool command(int id) {
    klvr_gui_test::click_menu(id);
    return handle_pending();
  }
  // The next modal window is a file dialog: choose path in it.
  static void choose(const fs::path& path) {
    klvr_gui_test::on_next_modal([path](klvr_gui_test::Modal& m) {
      ASSERT_TRUE(m.is_file_dialog());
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
  // The next modal window is a box: its text and title, then OK.
  static void answer(std::string* text, std::string* title = nullptr) {
    klvr_gui_test::on_next_modal([text, title](klvr_gui_test::Modal& m) {
      ASSERT_TRUE(m.is_message_box());
      if (text) *text = m.text();
      if (title) *title = m.title();
      m.press("OK");
    });
  }
  // The next modal window is the text editor: its title and text, then Close.
  // A box in its place is pressed away, its text kept as "box: " + text.
  static void read_editor(std::string* text, std::string* title = nullptr) {
    klvr_gui_test::on_next_modal([text, title](klvr_gui_test::Modal& m) {
      if (title) *title = m.title();
      if (m.is_message_box()) {
        *text = "box: " + m.text();
        m.press("OK");
        return;
      }
      if (QWidget* w = QApplication::activeModalWidget())
        if (auto* t = w->findChild<QPlainTextEdit*>("text")) *text = t->toPlainText().toStdString();
      m.press("Close");
    });
  }

  fs::path base_, dir_;
  std::string old_path_;
  bool (*handle_next_)() = nullptr;
};

}  // namespace klvr_front_end_test
