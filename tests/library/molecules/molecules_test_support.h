// Helpers of the molecule tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace klvr_molecules_test {

// Runs an oracle script with `mode` and `input` on its standard input; the
// numbers of each non-empty output line, one row a line. A failed run fails
// the calling test.
inline std::vector<std::vector<double>> oracle_number_rows(const std::string& script, const std::string& mode,
                                                           const std::string& input) {
  const klvr_test::ProcessResult r = klvr_test::run_python(script, {mode}, input);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<double>> rows;
  for (const std::string& line : klvr_test::split_lines(r.out)) {
    std::istringstream in(line);
    std::vector<double> v;
    double x;
    while (in >> x) v.push_back(x);
    if (!v.empty()) rows.push_back(v);
  }
  return rows;
}

}  // namespace klvr_molecules_test
