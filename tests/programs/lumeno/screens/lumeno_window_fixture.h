// The fixture of lumeno's window tests: the program driven offscreen
// between messages in a folder of its own (home and work), with the input
// files the tests open, and the hands that open a file and give a command.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "programs/lumeno/model/lumn_commands.h"
#include "programs/lumeno/model/lumn_plot.h"
#include "programs/lumeno/screens/resources.h"
#include "programs/lumeno/screens/lumn_commands_run.h"
#include "programs/lumeno/screens/lumn_gen.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;

namespace lumeno_window_test {

namespace lp = lumn_param;
namespace lg = lumn_gen;
namespace c = lumn_resources::cmd;
namespace drv = klvr_gui_test;

const char* const cubic_qzf = "TITLE cubic\nCELL 4 4 4 90 90 90\nSPGR P 1\nD_MIN 1.0\n";
const char* const nacl_qzf =
    "TITLE NaCl\nCELL 5.6402 5.6402 5.6402 90 90 90\nSPGR F m -3 m\nATOM Na1 Na 0 0 0 0.8 1.0\n"
    "ATOM Cl1 Cl 0.5 0.5 0.5 0.9 1.0\nRADIATION X-rays\nWAVE 1.5406\nD_MIN 0.8\n";
const char* const planes_qzf = "TITLE planes\nCELL 4 4 4 90 90 90\nSPGR P 1\nD_MIN 1.0\nELDFIL tilt.eld\n";

class LumenoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    home_ = old_dir_ / (std::string("run_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "work");
    setenv("HOME", home_.c_str(), 1);
    unsetenv("TESSARO");
    fs::current_path(home_ / "work");
    klvr_test::write_file("cubic.qzf", cubic_qzf);
    klvr_test::write_file("nacl.qzf", nacl_qzf);
    klvr_test::write_file("planes.qzf", planes_qzf);
    klvr_test::write_file("tilt.eld", "reciprocal_bases\n0.25 0.25 90 0\n0.25 0.353553 90 45\nend_reciprocal_bases\n");
    klvr_test::write_file("broken.qzf", "CELL 4 4 4 90 90 90\nSPGR P 1\nCELL 1 2 3\n");
    drv::start();
  }
  void TearDown() override {
    drv::expect_all_handled();
    if (gui::started()) lg::lumeno_end();
    fs::current_path(old_dir_);
  }
  bool start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), "lumeno");
    rt::set_command_line(args);
    return lg::lumeno_start();
  }
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!lg::lumeno_handle(gui::poll_message())) return false;
    return true;
  }
  // Open through the menu, the file chosen in its dialog (relative to the
  // working directory); then, when given, the box that follows it.
  void open(const std::string& name, drv::ModalAction box = nullptr) {
    const std::string path = (fs::current_path() / name).string();
    drv::on_next_modal([path](drv::Modal& m) {
      EXPECT_TRUE(m.is_file_dialog());
      EXPECT_EQ(m.title(), "Lumeno Files");
      m.choose_file(path);
    });
    if (box) drv::on_next_modal(box);
    command(c::open);
  }
  // A drag of the left button across the main pane, each event handled
  // before the next.
  bool drag(int x0, int y0, int x1, int y1) {
    drv::mouse(lg::pane(), gui::msg_mouse_down, x0, y0);
    if (!handle_pending()) return false;
    drv::mouse(lg::pane(), gui::msg_mouse_move, x1, y1);
    if (!handle_pending()) return false;
    drv::mouse(lg::pane(), gui::msg_mouse_up, x1, y1);
    return handle_pending();
  }
  // A command through its menu item, or its toolbar button when it has none.
  void command(int id) {
    bool in_menu = false;
    for (const auto& it : lumn_resources::menu_30001_items) in_menu = in_menu || it.id == id;
    if (in_menu) {
      drv::click_menu(id);
    } else {
      drv::click_toolbar(id);
    }
    ASSERT_TRUE(handle_pending());
  }
  // The pixel of a point of the plane view (user units).
  uint32_t at(float x, float y) {
    int px = 0, py = 0;
    gui::gr_select(lg::pane());
    gui::gr_to_pixel(x - lumn_plot::view_units.left, y - lumn_plot::view_units.bottom, px, py);
    return gui::grab(lg::pane()).at(px, py);
  }
  std::string golden(const std::string& name) {
    return drv::compare_with_golden(gui::grab(lg::pane()), "tests/programs/lumeno/screens/golden/" + name, false);
  }
  fs::path home_, old_dir_;
};

}  // namespace lumeno_window_test
