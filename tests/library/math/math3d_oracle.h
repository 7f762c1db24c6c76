// Runs a Python oracle script of tests/library/math/oracles/ through the
// shared runner and returns the numbers it prints, one vector per line
// (lines starting with '#' skipped). A script that cannot run, or prints no
// numbers, is a test failure.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace math3d_test {

struct OracleRun {
  bool ok = false;
  std::string detail;
  std::vector<std::vector<double>> rows;
};

inline OracleRun run_oracle(const std::string& script, const std::vector<std::string>& args = {}) {
  OracleRun run;
  const std::string rel = "tests/library/math/oracles/" + script;
  const klvr_test::ProcessResult r = klvr_test::run_python(rel, args);
  if (r.status != 0) {
    run.detail = "oracle failed: " + rel + " (status " + std::to_string(r.status) + ")\n" + r.out + r.err;
    return run;
  }
  for (const std::string& line : klvr_test::split_lines(r.out)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::vector<double> row;
    double v;
    while (ls >> v) row.push_back(v);
    if (!row.empty()) run.rows.push_back(row);
  }
  run.ok = !run.rows.empty();
  if (!run.ok) run.detail = "oracle printed no data: " + rel + "\n" + r.out + r.err;
  return run;
}

}  // namespace math3d_test
