// A scratch HOME for one Curvix session in a test: HOME and TESSARO
// pointing into a fresh folder beside the test's working directory, with
// the suite directory "suite" and the working directory "work" made
// current.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace curvix_test
