// A scratch folder of its own for each test of GDensel's model, the current
// directory while the test runs; HOME points into it, TESSARO and GDENSEL
// are unset.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs/gdensel/model/gdensel_files.h"

namespace gdensel_test {

namespace fs = std::filesystem;

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    dir_ = old_dir_ / (std::string("gdensel_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    setenv("HOME", dir_.c_str(), 1);
    unsetenv("TESSARO");
    unsetenv("GDENSEL");
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_dir_;
};

inline void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Runs the built fourier on a copy of examples/gdensel in the current
// folder; the name of the map it wrote.
inline std::string nacl_map_file() {
  const fs::path ex = fs::path(KLVR_SOURCE_DIR) / "examples" / "gdensel";
  fs::copy_file(ex / "nacl.inp", "nacl.inp", fs::copy_options::overwrite_existing);
  fs::copy_file(ex / "nacl.fou", "nacl.fou", fs::copy_options::overwrite_existing);
  gdensel::Front_End_State s;
  gdensel::Fourier_Map_Type m;
  m.input_file = "nacl.inp";
  m.work_dir = fs::current_path().string();
  const gdensel::Fourier_Run r = gdensel::run_fourier(s, m, {FOURIER_PROGRAM, ""});
  EXPECT_EQ(r.result, gdensel::Fourier_Run::done) << r.message << ": " << r.detail;
  return m.bin_file;
}

}  // namespace gdensel_test
