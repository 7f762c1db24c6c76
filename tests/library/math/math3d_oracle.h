// Runs a Python oracle script of tests/library/math/oracles/ and returns the
// numbers it prints, one vector per line (lines starting with '#' skipped).
// The interpreter and the source tree come from the build (KLVR_PYTHON,
// KLVR_SOURCE_DIR). A script that cannot run is a test failure.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace math3d_test {

struct OracleRun {
  bool ok = false;
  std::string detail;
  std::vector<std::vector<double>> rows;
};

inline OracleRun run_oracle(const std::string& script, const std::string& args = {}) {
  OracleRun run;
  const std::string cmd = std::string(KLVR_PYTHON) + " " + KLVR_SOURCE_DIR + "/tests/library/math/oracles/" + script +
                          (args.empty() ? "" : " " + args) + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    run.detail = "cannot start: " + cmd;
    return run;
  }
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.detail = "oracle failed: " + cmd + "\n" + out;
    return run;
  }
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::vector<double> row;
    double v;
    while (ls >> v) row.push_back(v);
    if (!row.empty()) run.rows.push_back(row);
  }
  run.ok = !run.rows.empty();
  if (!run.ok) run.detail = "oracle printed no data: " + cmd + "\n" + out;
  return run;
}

}  // namespace math3d_test
