// The fixture of the launcher's window tests: a scratch folder with HOME,
// the suite folder (TESSARO) and a working folder of its own, stand-ins
// first on PATH that record the argument vector they are started with (the
// terminal stand-in "term" records, then runs the rest of its line), and
// the hands that give a command and handle what follows.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/runtime/system.h"
#include "programs/sbr/screens/sbr_window.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace sbr_window_test {

namespace fs = std::filesystem;
namespace drv = klvr_gui_test;

class SbrWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    root_ = old_dir_ / (std::string("sbr_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* d : {"home", "suite", "work", "bin"}) fs::create_directories(root_ / d);
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("TESSARO", (root_ / "suite").c_str(), 1);
    setenv("SBR_RECORD", record_file().c_str(), 1);
    for (const char* name : {"tessarun", "wtessarun", "wavect", "curvix"})
      stand_in(name, "");
    stand_in("term", "shift\nexec \"$@\"\n");
    setenv("PATH", ((root_ / "bin").string() + ":" + old_path_).c_str(), 1);
    std::freopen("/dev/null", "r", stdin);
    drv::start();
  }
  void TearDown() override {
    drv::expect_all_handled();
    if (gui::started()) sbr_window::sbr_end();
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("TESSARO");
    fs::current_path(old_dir_);
  }
  fs::path record_file() const { return root_ / "record.txt"; }
  fs::path work() const { return root_ / "work"; }
  fs::path settings_file() const { return root_ / "home" / ".tsxs" / "sbr.set"; }
  // A script of the bin folder that appends "name [arg] [arg]..." to the
  // record, then runs the rest.
  void stand_in(const std::string& name, const std::string& rest) {
    const fs::path p = root_ / "bin" / name;
    // The line is written at once, so a reader never sees half of it.
    klvr_test::write_file(p, "#!/bin/sh\nline=\"" + name +
                                 "\"; for a in \"$@\"; do line=\"$line [$a]\"; done\nprintf '%s\\n' \"$line\" >> \"$SBR_RECORD\"\n" +
                                 rest);
    fs::permissions(p, fs::perms::owner_all);
  }
  void settings(const std::string& lines) {
    fs::create_directories(settings_file().parent_path());
    klvr_test::write_file(settings_file(), lines);
  }
  bool start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), "sbr");
    rt::set_command_line(args);
    return sbr_window::sbr_start();
  }
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!sbr_window::sbr_handle(gui::poll_message())) return false;
    return true;
  }
  // A command through the toolbar or the menu, as the user clicks it.
  bool toolbar(int id) {
    drv::click_toolbar(id);
    return handle_pending();
  }
  bool menu(int id) {
    drv::click_menu(id);
    return handle_pending();
  }
  // The record once it holds n lines (the started programs run on their
  // own); what it holds after 10 s otherwise.
  std::vector<std::string> recorded(std::size_t n) {
    for (int i = 0; i < 200; ++i) {
      if (fs::exists(record_file()) && klvr_test::read_lines(record_file()).size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<std::string> lines = fs::exists(record_file()) ? klvr_test::read_lines(record_file()) : std::vector<std::string>{};
    fs::remove(record_file());
    return lines;
  }
  fs::path root_, old_dir_;
  std::string old_path_;
};

}  // namespace sbr_window_test
