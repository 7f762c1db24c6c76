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
#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace wavect_test {

using program_test::contains;
using program_test::files_in;
using program_test::fresh_dir;

// Runs wavect with the arguments in dir.
inline klvr_test::ProcessResult run_wavect(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                           const std::string& stdin_text = {}) {
  return program_test::run_in(dir, WAVECT_EXE, args, stdin_text);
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

}  // namespace wavect_test
