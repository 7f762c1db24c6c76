// The editor's model tests, without a widget: a scratch folder of their own
// as the current directory and as HOME, the model as at a fresh start, and
// the control files read and written as Open and Save As do.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dossel/model/model_file.h"
#include "dossel/model/modified_mark.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/stop.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

class DosselModel : public ::testing::Test {
 protected:
  void SetUp() override {
    enter_home();
    // The limits, names and steps by parameter number live in these arrays.
    if (!tessaro::nampar.allocated()) {
      tessaro::read_dimensions_file();
      tessaro::allocate_refinement_arrays();
    }
  }
  void TearDown() override { fs::current_path(old_dir_); }

  // The test's scratch folder as the current directory and HOME, the model's
  // identity and modified mark as at a fresh start, stops thrown.
  void enter_home() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    home_ = fs::current_path() / (std::string(info->test_suite_name()) + "_" + info->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
    old_dir_ = fs::current_path();
    fs::current_path(home_);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("TESSARO");
    tessaro::run_identity = tessaro::Run_Identity{};
    dossel::model_modified = false;
    rt::throw_on_stop();
  }

  // Reads the control file at path into the model, as Open does (its
  // file dialog makes the file's folder the current directory).
  static void open_file(const fs::path& path) {
    fs::current_path(path.parent_path());
    dossel::set_model_code(rt::file_code(path.string(), rt::Dot::last));
    ASSERT_EQ(dossel::load_model_file(), "") << path;
  }
  // Writes the model into path, as Save As does.
  static void save_file(const fs::path& path) {
    fs::current_path(path.parent_path());
    dossel::set_model_code(rt::file_code(path.string(), rt::Dot::last));
    ASSERT_EQ(dossel::write_model_file(dossel::model_code() + ".pcr"), "") << path;
  }

  // Save and a load of the model's own file (code + ".pcr"), without the
  // File commands' boxes.
  static void save_model() {
    const std::string file = dossel::model_code() + ".pcr";
    ASSERT_EQ(dossel::write_model_file(file), "") << file;
  }
  static void reload_model() { ASSERT_EQ(dossel::load_model_file(), "") << dossel::model_code(); }

  fs::path home_;
  fs::path old_dir_;
};
