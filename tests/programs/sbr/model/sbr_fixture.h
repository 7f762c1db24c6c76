// A scratch folder of its own for each test of the launcher's model, the
// current directory while the test runs; HOME and TESSARO point into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/runtime/system.h"

namespace sbr_test {

namespace fs = std::filesystem;

// A finder that finds every program under its own name, so the command
// lines read as the program table writes them.
inline rt::ProgramLookup found_as_named(const std::string& name) { return {name, ""}; }

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    dir_ = old_dir_ / (std::string("sbr_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    setenv("HOME", dir_.c_str(), 1);
    unsetenv("TESSARO");
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_dir_;
};

}  // namespace sbr_test
