// GDensel as its user runs it, in a copy of examples/gdensel made the
// current folder (a HOME of its own, no TESSARO, the built fourier first on
// PATH): started on its command line, driven by its menus and toolbar, the
// messages handled as its own loop handles them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/runtime/system.h"
#include "programs/gdensel/screens/gdensel_plot.h"
#include "programs/gdensel/screens/gdensel_window.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace gdensel_test {

class Gdensel_Session : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    old_dir_ = fs::current_path();
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    root_ = old_dir_ / (std::string("gdensel_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    fs::copy(klvr_test::source_path("examples/gdensel"), work(), fs::copy_options::recursive);
    fs::current_path(work());
    setenv("HOME", (root_ / "home").c_str(), 1);
    unsetenv("TESSARO");
    // The built fourier first on PATH (the tests do not stand beside it).
    use_path(fs::path(FOURIER_PROGRAM).parent_path().string() + ":" + old_path_);
    klvr_gui_test::start();
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) gdensel_window::gdensel_end();
    setenv("PATH", old_path_.c_str(), 1);
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path work() const { return root_ / "work"; }
  void use_path(const std::string& p) { setenv("PATH", p.c_str(), 1); }
  bool start(std::vector<std::string> args) {
    args.insert(args.begin(), "gdensel");
    rt::set_command_line(args);
    return gdensel_window::gdensel_start();
  }
  // Started, then the viewer that opens on the map left for the root window.
  bool start_root(std::vector<std::string> args) {
    if (!start(std::move(args))) return false;
    return !gdensel_window::plot_window_open() || tool(40033);
  }
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!gdensel_window::gdensel_handle(gui::poll_message())) return false;
    return true;
  }
  bool menu(int id) {
    klvr_gui_test::click_menu(id);
    return handle_pending();
  }
  bool tool(int id) {
    klvr_gui_test::click_toolbar(id);
    return handle_pending();
  }
  // File > Save, the name typed into its dialog (in the work folder);
  // the file's text.
  std::string save_as(const std::string& name) {
    const std::filesystem::path file = work() / name;
    klvr_gui_test::on_next_modal([file](klvr_gui_test::Modal& m) {
      EXPECT_EQ(m.title(), "Save Input Data");
      m.choose_file(file.string());
    });
    EXPECT_TRUE(menu(40027));
    return klvr_test::read_file(file);
  }
  std::filesystem::path root_, old_dir_;
  std::string old_path_;
};

}  // namespace gdensel_test
