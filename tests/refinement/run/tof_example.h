// The bundled time-of-flight example (examples/tof: CaF2, profile 9,
// Zero 5, Dtt1 6000, Dtt2 -2) as the run tests use it: its control file
// edited, in a folder of its own, and tessarun run there as a child
// process, as a user runs it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace tof_example {

namespace fs = std::filesystem;

using Edits = std::vector<std::pair<std::string, std::string>>;

inline fs::path fresh_dir(const std::string& name) {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The example's control file with each edit's first text replaced.
inline std::string control_file(const Edits& edits) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.pcr"));
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  return pcr;
}

// The edits that make the example a calculation (Job -3, one cycle,
// nothing refined) whose pattern has the resolution file `irf` (Res 5) and
// its peaks calculated over `wdt` FWHM on each side.
inline Edits calculation_with_resolution_file(const std::string& irf, const std::string& wdt) {
  return {{"  -1   9   0   0   0   0   0   0   0", "  -3   9   0   0   0   0   0   0   5"},
          {"caf2_tof.dat\n", "caf2_tof.dat\n" + irf + "\n"},
          {" 15  0.10", "  1  0.10"},
          {"       3    !Number", "       0    !Number"},
          {"   10000.000   80.00", "   10000.000  " + wdt},
          {"    11.00000", "     0.00000"},
          {"   21.00000   21.00000   21.00000", "    0.00000    0.00000    0.00000"},
          {"       31.00", "        0.00"}};
}

// A resolution file of profile 9 with the six-column table `rows` (one
// "d sigma^2 gamma alpha beta shift" line each).
inline std::string resolution_file(const std::vector<std::string>& rows) {
  std::string text =
      "CaF2 resolution table\nNPROF 9\nTWOTH 145.0\nLIST_SIG_GAM_ALF_BET_SHIFT " + std::to_string(rows.size()) + "\n";
  for (const std::string& r : rows) text += r + "\n";
  return text;
}

inline klvr_test::ProcessResult run(const fs::path& dir, const std::string& code) {
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {code});
  fs::current_path(back);
  return r;
}

}  // namespace tof_example
