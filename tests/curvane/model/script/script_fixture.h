// The fixture of the command line's and command files' tests: the
// readers' fixture, the routines of other parts recorded as calls (the
// exports, the fits, the main window and its loop), two small patterns of
// the start-step-end format in the scratch folder, and a command file
// run from its text.
#pragma once

#include <string>
#include <vector>

#include "curvane/model/script/command_file.h"
#include "curvane/model/script/command_line.h"
#include "curvane/model/script/script_hooks.h"
#include "curvane/model/script/script_state.h"
#include "platform/runtime/system.h"
#include "tests/curvane/model/files/files_fixture.h"

class CurvaneScriptTest : public CurvaneFilesTest {
 protected:
  std::vector<std::string> calls;

  void SetUp() override {
    CurvaneFilesTest::SetUp();
    using curvane::script_hooks;
    script_hooks = {};
    script_hooks.save_as_xy_file = [this](std::string_view origin, std::string_view mode, float factor) {
      calls.push_back("xy " + std::string(origin) + " " + std::string(mode) + " " + std::to_string(factor));
    };
    script_hooks.save_as_instrm_0_file = [this](std::string_view o) { calls.push_back("instrm0 " + std::string(o)); };
    script_hooks.create_bmp_file = [this](std::string_view m) {
      calls.push_back("bmp " + std::string(m) + (curvane::run_Curvane_by_command_line ? " unattended" : " loop"));
    };
    script_hooks.create_postscript_file = [this](std::string_view m) { calls.push_back("eps " + std::string(m)); };
    script_hooks.fit_single_peak_procedure = [this](std::string_view m) { calls.push_back("fit " + std::string(m)); };
    script_hooks.constant_time_normalization = [this](std::string_view m) {
      calls.push_back("norm " + std::string(m));
    };
    script_hooks.rw_main = [this] { calls.push_back("rw_main"); };
    script_hooks.panelo_loop = [this] { calls.push_back("loop"); };
    script_hooks.lecture_fichier_pgf = [this](std::string_view m) {
      calls.push_back("pgf " + std::string(m) + " " + curvane::current_file_name);
    };
    write("a.dat", "pattern a\n 10.0 1.0 14.0\n 1 2 3 4 5\n");
    write("b.dat", "pattern b\n 10.0 1.0 14.0\n 10 20 30 40 50\n");
    curvane::run_Curvane_by_command_line = true;
    curvane::run_curvane_by_command_file = true;
  }
  void TearDown() override {
    curvane::script_hooks = {};
    rt::set_command_line({"curvane"});
    CurvaneFilesTest::TearDown();
  }
  // Writes run.cmd and runs it.
  void run(const std::string& text) {
    write("run.cmd", text);
    curvane::run_command_file("run.cmd");
  }
  // The program started with these arguments.
  void start(std::vector<std::string> args) {
    args.insert(args.begin(), "curvane");
    rt::set_command_line(args);
    curvane::run_Curvane_by_command_line = curvane::run_curvane_by_command_file = false;
    curvane::ligne_commande();
  }
  std::string joined_calls() const {
    std::string s;
    for (const auto& c : calls) s += c + ";";
    return s;
  }
};
