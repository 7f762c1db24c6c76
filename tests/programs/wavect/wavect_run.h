// Runs the program wavect as a child in a folder of the scratch directory,
// and reads the in-process routines' console and listing through files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/wavect/wavect.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace wavect_test {

// A fresh folder of the scratch directory.
inline std::filesystem::path fresh_dir(const std::string& name) {
  const std::filesystem::path d = std::filesystem::current_path() / name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// Runs wavect with the arguments in dir (standard input from stdin_text,
// which then ends: the program never waits).
inline klvr_test::ProcessResult run_wavect(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                           const std::string& stdin_text = {}) {
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(WAVECT_EXE, args, stdin_text);
  std::filesystem::current_path(back);
  return r;
}

// The names of the files in dir, sorted.
inline std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) v.push_back(std::filesystem::relative(e.path(), dir).generic_string());
  std::sort(v.begin(), v.end());
  return v;
}

// In-process runs: the console (unit 6) and the listing (unit 2) go to the
// files console.txt and listing.txt until finish() closes both.
struct Captured {
  Captured() {
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    rt::open_unit(wavect::console_unit, "console.txt", o);
    rt::open_unit(wavect::listing_unit, "listing.txt", o);
  }
  void finish() {
    rt::close_unit(wavect::console_unit);
    rt::close_unit(wavect::listing_unit);
    console = klvr_test::read_lines("console.txt");
    listing = klvr_test::read_lines("listing.txt");
  }
  ~Captured() {
    rt::close_unit(wavect::console_unit);
    rt::close_unit(wavect::listing_unit);
  }
  std::vector<std::string> console, listing;
};

// Reads the input text through read_satellite_input; true on failure.
inline bool read_input(const std::string& text, Captured& cap) {
  klvr_test::write_file("input.sat", text);
  wavect::input_file_name = "input.sat";
  const bool failed = wavect::read_satellite_input();
  cap.finish();
  return failed;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace wavect_test
