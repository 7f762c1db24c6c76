// The scratch folder of a front-window test: a folder of the test's own,
// named after it, as the current directory and as HOME (the last-directory
// file lands there), emptied at the start; left at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace front_window_test {

struct Scratch_Home {
  std::filesystem::path home, old_dir;

  void enter() {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    home = fs::current_path() / (std::string(info->test_suite_name()) + "_" + info->name());
    fs::remove_all(home);
    fs::create_directories(home);
    old_dir = fs::current_path();
    fs::current_path(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("TESSARO");
  }
  void leave() const { std::filesystem::current_path(old_dir); }
};

}  // namespace front_window_test
