// The program as a user runs it, for the session tests: a scratch HOME,
// the widget driver, a start without a preferences file (its box
// answered), the menu commands clicked and their messages handled.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/gui_driver.h"

namespace curvix_files_test {

class ProgramSession : public ::testing::Test {
 protected:
  explicit ProgramSession(std::string name) : name_(std::move(name)) {}
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    home_ = curvix_test::scratch_home(old_dir_, name_);
    klvr_gui_test::start();
    rt::throw_on_stop();
    rt::assign(crv::suitedir, "");
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) crv::curvix_end();
    std::filesystem::current_path(old_dir_);
  }
  // A start without a preferences file: its box answered.
  bool start() {
    klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
      EXPECT_EQ(m.title(), "Loading preferences file");
      m.press("OK");
    });
    rt::set_command_line({"curvix"});
    return crv::curvix_start();
  }
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!crv::curvix_handle(gui::poll_message())) return false;
    return true;
  }
  bool command(int id) {
    klvr_gui_test::click_menu(id);
    return handle_pending();
  }
  std::string name_;
  std::filesystem::path home_, old_dir_;
};

}  // namespace curvix_files_test
