// The fixture of the windowed program's tests: a scratch folder of its own
// as the current directory and as HOME (the last-directory file lands
// there), the program's state as at a fresh start, the window layer
// offscreen, and stops that throw.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/front_window/live_plot.h"
#include "refinement/front_window/window_sinks.h"
#include "refinement/front_window/windowed_main.h"
#include "refinement/run/run_wiring.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/front_window/model/scratch_home.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;

class WindowedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.enter();
    home_ = scratch_.home;
    tessaro::run_identity = tessaro::Run_Identity{};
    tessaro::screen_state = tessaro::Screen_State{};
    tessaro::live_plot = tessaro::Live_Plot_State{};
    tessaro::window_front = tessaro::Window_Front{};
    tessaro::sequence_counter = 0;
    tessaro::write_calc_file = false;
    tessaro::use_temperature_file = false;
    klvr_gui_test::start();
    rt::throw_on_stop();
    tessaro::install_run_modules();
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    for (int u : {33, 34}) rt::close_unit(u);
    if (gui::started()) tessaro::windowed_end();
    tessaro::reset_sink_bodies();
    tessaro::set_window_run({});
    scratch_.leave();
  }

  // A copy of the bundled NaCl job in a folder of the scratch directory.
  fs::path nacl_copy(const std::string& folder) {
    const fs::path d = home_ / folder;
    fs::create_directories(d);
    for (const char* f : {"nacl.pcr", "nacl.dat"})
      fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), d / f,
                    fs::copy_options::overwrite_existing);
    return d;
  }

  // The NaCl copy with the code of Str1 set to 101: with strain model 0
  // its derivative is zero, and the first cycle warns "Singular Matrix!!"
  // without stopping the run.
  fs::path nacl_with_zero_derivative(const std::string& folder) {
    const fs::path d = nacl_copy(folder);
    std::string text = klvr_test::read_file(d / "nacl.pcr");
    const std::string codes = "    11.00000    51.000     0.000     0.000";
    const std::size_t at = text.find(codes);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, codes.size(), "    11.00000    51.000     0.000   101.000");
    klvr_test::write_file(d / "nacl.pcr", text);
    return d;
  }

  // Starts the program as with these arguments, from the folder dir.
  bool start(const fs::path& dir, std::vector<std::string> args) {
    fs::current_path(dir);
    args.insert(args.begin(), "wtessarun");
    rt::set_command_line(args);
    return tessaro::windowed_start();
  }

  // Handles every message waiting; false when one of them ends the program.
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!tessaro::windowed_handle(gui::poll_message())) return false;
    return true;
  }

  // Replaces the engine's run by one that records the job it was given.
  // temperature: the temperature file the run reads, blank for none.
  struct Run_Record {
    std::string code, data, ext;
    std::int32_t run_mode = 0;
    std::string temperature;
  };
  std::vector<Run_Record> runs_;
  void record_runs() {
    tessaro::set_window_run([this](std::int32_t, std::optional<std::int32_t>) {
      runs_.push_back({std::string(rt::trim(tessaro::run_identity.file_code)),
                       std::string(rt::trim(tessaro::run_identity.data_file_name(1))),
                       std::string(rt::trim(tessaro::run_identity.data_file_ext(1))), tessaro::screen_state.run_mode,
                       tessaro::use_temperature_file ? std::string(rt::trim(tessaro::temperature_file)) : ""});
    });
  }

  std::string pane() const { return gui::text_contents(tessaro::text_window); }

  front_window_test::Scratch_Home scratch_;
  fs::path home_;
};
