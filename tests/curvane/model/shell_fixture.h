// The fixture of Curvane's model tests: a home folder of the test's own
// (HOME), neither CURVANE nor TESSARO set, stops thrown, every box and log
// window line recorded, the state of a fresh start.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/stop.h"
#include "tests/support/files.h"

// One call of the box hook, copied into strings because the hook receives only views.
struct Recorded_Box {
  std::string text, caption;
  int style = 0;
};

// Derived fixtures call this SetUp first and this TearDown last: SetUp replaces shell_hooks as a
// whole, and TearDown removes the folder the test works in.
class CurvaneModelTest : public ::testing::Test {
 protected:
  std::vector<Recorded_Box> boxes;
  std::vector<std::string> window_lines;
  // Read when a yes/no box is raised, so a test may change it at any point before the call.
  int answer = curvane::answer_yes;
  std::filesystem::path home;

  void SetUp() override {
    namespace fs = std::filesystem;
    rt::throw_on_stop();
    const fs::path scratch = fs::current_path() / "scratch";
    // Clears what an interrupted run may have left, so each test starts in an empty folder.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::current_path(scratch);
    home = scratch / "home";
    fs::create_directories(home);
    // An absolute path, which stays valid when the current folder changes.
    setenv("HOME", home.c_str(), 1);
    unsetenv("CURVANE");
    unsetenv("TESSARO");
    curvane::shell_hooks = {};
    curvane::shell_hooks.box = [this](std::string_view text, std::string_view caption, int style) {
      boxes.push_back({std::string(text), std::string(caption), style});
      // The low four bits of the style hold the kind of buttons; the mask lets a yes/no box with
      // an icon added still get the test's answer.
      return (style & 0xF) == curvane::box_yes_no ? answer : curvane::answer_ok;
    };
    curvane::shell_hooks.log_window_line = [this](std::string_view line) { window_lines.emplace_back(line); };
    curvane::reset_log_file_state();
    curvane::old_log_removed = false;
    curvane::MaxCourbes = curvane::default_max_courbes;
    curvane::MaxPoints = 100;
    curvane::MaxRefl = 10;
    curvane::log_file = curvane::skip_exit_message = false;
    curvane::scroll_name = {};
    curvane::Npat = curvane::BG_num = curvane::selected_points_number = 0;
    curvane::Num_file_format = 1;
    curvane::data_directory.clear();
    curvane::curvane_file_setup = "curvane.set";
  }
  void TearDown() override {
    // Steps out before removing, since the relative name is looked up in the parent. The test must
    // therefore end in the scratch folder itself.
    std::filesystem::current_path(std::filesystem::current_path().parent_path());
    std::filesystem::remove_all("scratch");
    // The hooks hold a pointer to this fixture and must not outlive it.
    curvane::shell_hooks = {};
    curvane::deallocate_arrays();
  }
  static void write(const std::filesystem::path& p, const std::string& text) {
    // A bare file name has an empty parent, for which the current folder is used instead.
    std::filesystem::create_directories(p.parent_path().empty() ? "." : p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
};
