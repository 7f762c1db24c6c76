// The CIF checks of this folder: the files read by gemmi and PyCifRW
// (oracles/cif_check.py) and the lines of the check's report.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace cif_test {

// The report lines of the check for the files; every fault line fails.
inline std::vector<std::string> checked(const std::vector<std::string>& files) {
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/refinement/output/oracles/cif_check.py", files);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = klvr_test::split_lines(r.out);
  for (const std::string& l : lines) EXPECT_NE(l.rfind("fault", 0), 0u) << l;
  return lines;
}

// The words of the report lines that begin with `tag` and `block`.
inline std::vector<std::vector<std::string>> rows(const std::vector<std::string>& report, const std::string& tag,
                                                  const std::string& block) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& l : report) {
    std::istringstream in(l);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    if (w.size() >= 2 && w[0] == tag && w[1] == block) out.emplace_back(w.begin() + 2, w.end());
  }
  return out;
}

// The line of `lines` that begins with `head` ("" when none).
inline std::string line_of(const std::vector<std::string>& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) return l;
  return {};
}

inline bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

}  // namespace cif_test
