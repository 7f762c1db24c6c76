// A scratch HOME for one Curvix session in a test: HOME and TESSARO
// pointing into a fresh folder beside the test's working directory, with
// the suite directory "suite" and the working directory "work" made
// current; the preferences file an earlier session left; and the program
// started after such a session.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/support/gui_driver.h"

namespace curvix_test {

inline std::filesystem::path scratch_home(const std::filesystem::path& base, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path home = base / ("run_" + name);
  fs::remove_all(home);
  fs::create_directories(home / "suite");
  fs::create_directories(home / "work");
  setenv("HOME", home.c_str(), 1);
  setenv("TESSARO", (home / "suite").c_str(), 1);
  fs::current_path(home / "work");
  return home;
}

// The global preferences file of an earlier session: the defaults, changed
// by adjust when given; false when it could not be written.
inline bool save_preferences(const std::function<void()>& adjust = {}) {
  crv::init_configure();
  crv::default_preferences();
  if (adjust) adjust();
  bool error = true;
  std::string message = rt::ftext(512);
  crv::write_preferences_file(error, message, "global");
  return !error;
}

// The widget driver started and the program started with args after a
// session whose preferences kept the suite folder of home (which the new
// process does not know yet, so no box comes); false when either failed.
inline bool start_after_a_session(const std::filesystem::path& home, std::vector<std::string> args) {
  klvr_gui_test::start();
  rt::throw_on_stop();
  if (!save_preferences([&home] { rt::assign(crv::suitedir, (home / "suite").string()); })) return false;
  rt::assign(crv::suitedir, "");
  rt::set_command_line(std::move(args));
  return crv::curvix_start();
}

}  // namespace curvix_test
