// Simudif on the screen for its tests: a scratch folder of its own as the
// current directory, with a copy of the bundled example and a stand-in
// curvix first on PATH that records its arguments; the program started as
// at a fresh start; helpers for the file dialogs and the boxes.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "programs/simudif/model/simudif_state.h"
#include "programs/simudif/screens/resources.h"
#include "programs/simudif/screens/simudif_screens.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;
using namespace simudif::resources;

class Simudif : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::path(KLVR_TEST_WORK_DIR);
    dir_ = base_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::copy_file(klvr_test::source_path("examples/simudif/nacl.qzf"), dir_ / "nacl.qzf");
    klvr_test::write_file(dir_ / "bin" / "curvix", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/../curvix_args.txt\"\n");
    fs::permissions(dir_ / "bin" / "curvix", fs::perms::owner_all);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ((dir_ / "bin").string() + ":" + old_path_).c_str(), 1);
    fs::current_path(dir_);
    klvr_gui_test::start();
    ASSERT_TRUE(simudif::simudif_start());
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) simudif::simudif_end();
    setenv("PATH", old_path_.c_str(), 1);
    fs::current_path(base_);
  }

  // Handles every message waiting; false when one of them ends the program.
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!simudif::simudif_handle_next()) return false;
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
  // Open the bundled example through the File menu.
  void open_example() {
    choose(dir_ / "nacl.qzf");
    ASSERT_TRUE(command(cmd_open));
  }
  // What the stand-in curvix was given ("" when it never ran), waiting up
  // to five seconds for the child to write it. The record is taken away
  // once read, so the next call waits for the next child rather than
  // reading the last one's again.
  std::string curvix_arguments() {
    const fs::path f = dir_ / "curvix_args.txt";
    for (int i = 0; i < 100 && !fs::exists(f); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(f)) return std::string();
    std::string given = klvr_test::read_file(f);
    fs::remove(f);
    return given;
  }
  klvr_gui_test::Modal form() { return klvr_gui_test::loaded_dialog(102); }

  fs::path base_, dir_;
  std::string old_path_;
};
