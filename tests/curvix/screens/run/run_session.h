// The drawing-test main window for the runs of other programs: no
// terminal prefix, "/" as separator, the working folder restored after
// each test (the file dialogs move it), and fresh folders of the scratch
// directory with a built program linked in (a program slot holds 30
// characters, too few for the build's paths).
#pragma once

#include <filesystem>
#include <string>

#include "curvix/model/state/initialize.h"
#include "platform/runtime/ftext.h"
#include "tests/curvix/screens/calc/calc_session.h"

namespace curvix_run_test {

namespace fs = std::filesystem;

class RunSession : public curvix_calc_test::CalcSession {
 protected:
  void SetUp() override {
    CalcSession::SetUp();
    home = fs::current_path();
    crv::terminalprefix = rt::ftext(30);
    crv::pathsep = rt::ftext(1, "/");
  }
  void TearDown() override {
    fs::current_path(home);
    CalcSession::TearDown();
  }
  fs::path folder(const std::string& name) {
    const fs::path d = home / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }
  // The program linked into the folder as name; the slot names it "./name".
  static void link_program(const fs::path& d, const char* built, const std::string& name, int slot) {
    fs::create_symlink(built, d / name);
    crv::programtable(slot) = rt::ftext(30, "./" + name);
  }
  fs::path home;
};

}  // namespace curvix_run_test
