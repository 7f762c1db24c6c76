// Jobs in the tests of the windowed front's model: a column of a control
// file set to a value, Laue observations of NaCl, a job run in this process
// as the window runs it, and a series of it through the window's model.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/front_window/model/sequential_series.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run/run_wiring.h"
#include "refinement/run_files.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/run/nacl_runs.h"
#include "tests/support/files.h"

namespace front_window_test {

// The token of column `name` under the header line that starts with
// `header` set to `value` on every line that follows it up to the next
// comment or blank line (one line per pattern).
inline std::string set_column(const std::string& pcr, const std::string& header, const std::string& name,
                              const std::string& value) {
  std::vector<std::string> lines = klvr_test::split_lines(pcr);
  bool found = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(header, 0) != 0) continue;
    std::istringstream h(lines[i].substr(1));
    std::vector<std::string> names;
    for (std::string t; h >> t;) names.push_back(t);
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) continue;
    const std::size_t column = static_cast<std::size_t>(at - names.begin());
    for (std::size_t j = i + 1; j < lines.size() && !lines[j].empty() && lines[j][0] != '!'; ++j) {
      const std::size_t bang = lines[j].find('!');
      std::istringstream f(lines[j].substr(0, bang));
      std::vector<std::string> fields;
      for (std::string t; f >> t;) fields.push_back(t);
      if (column >= fields.size()) break;
      fields[column] = value;
      std::string l;
      for (const std::string& t : fields) l += std::string(t.size() < 4 ? 4 - t.size() : 1, ' ') + t;
      if (bang != std::string::npos) l += "  " + lines[j].substr(bang);
      lines[j] = l;
      found = true;
    }
    break;
  }
  EXPECT_TRUE(found) << header << " " << name;
  std::string r;
  for (const std::string& l : lines) r += l + "\n";
  return r;
}

// Laue observations of the NaCl crystal of the run tests (isotropic
// extinction 30, wavelengths of 0.8 to 2.5 A) of the given scale.
inline std::string laue_observations(double scale) {
  std::string t = "NaCl, isotropic extinction E = 30, scale " + std::to_string(scale) + "\n";
  int k = 0;
  nacl_runs::for_each_reflection([&](int h, int kk, int l, double s) {
    ++k;
    double lambda = 0.8 + 1.7 * std::fmod(0.37 * k, 1.0);
    if (s * lambda >= 0.95) lambda = 0.9 / s;
    const double f2 = nacl_runs::f2(h);
    const double i = scale * f2 * nacl_runs::isotropic_extinction(30, f2, lambda, s) * (1 + 0.01 * std::sin(1.3 * k));
    char line[200];
    std::snprintf(line, sizeof line, "%d %d %d %.4f %.4f 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", h, kk, l, i, 0.01 * i,
                  1 / (2 * s), 10 + k % 20, lambda);
    t += line;
  });
  return t;
}

// The fixture of the runs in this process: the program's modules wired,
// the stops caught, the series' hooks and the run mode put back after.
class Run_Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::throw_on_stop();
    tessaro::install_run_modules();
  }
  void TearDown() override {
    tessaro::sequential_hooks = {};
    tessaro::suffix_mode = false;
    tessaro::screen_state.run_mode = 0;
    tessaro::screen_state.message_unit = 6;
  }
};

// The job "job" of dir run in this process, as the window runs it (a stop
// is a failure of the test).
inline void run_job_here(const std::filesystem::path& dir) {
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  tessaro::suffix_mode = false;
  tessaro::run_identity = tessaro::Run_Identity{};
  tessaro::run_identity.file_code = rt::ftext(512, "job");
  tessaro::screen_state.run_mode = 0;
  try {
    tessaro::run_refinement(0);
  } catch (const rt::ProgramStopped& s) {
    ADD_FAILURE() << "the run stopped: " << s.what();
  }
  rt::close_all_units();
  std::filesystem::current_path(back);
}

// A series of the window's model in dir on the command line given (the
// runs in this process): the lines it gave the text pane.
inline std::string window_series(const std::filesystem::path& dir, std::string command) {
  std::string pane;
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  tessaro::suffix_mode = false;
  tessaro::run_identity = tessaro::Run_Identity{};
  tessaro::sequential_hooks = {};
  tessaro::sequential_hooks.run = [] { tessaro::run_refinement(0); };
  tessaro::sequential_hooks.result_line = [&](std::string_view l) { pane += std::string(l) + "\n"; };
  tessaro::screen_state.run_mode = 1;
  try {
    tessaro::sequential_mode(command);
  } catch (const rt::ProgramStopped& s) {
    ADD_FAILURE() << "the series stopped: " << s.what();
  }
  rt::close_all_units();
  tessaro::sequential_hooks = {};
  tessaro::screen_state.run_mode = 0;
  tessaro::screen_state.message_unit = 6;
  std::filesystem::current_path(back);
  return pane;
}

}  // namespace front_window_test
