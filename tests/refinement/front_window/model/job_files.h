// The files of the jobs the windowed front's model tests run: a column of
// a control file's flag lines set, and the Laue observations of the NaCl
// crystal of the run tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"
#include "tests/support/files.h"

namespace job_files {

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

// Laue observations of the NaCl crystal of the run tests (scale 700,
// isotropic extinction 30, wavelengths of 0.8 to 2.5 A).
inline std::string laue_observations() {
  std::string t = "NaCl, isotropic extinction E = 30, scale 700\n";
  int k = 0;
  nacl_runs::for_each_reflection([&](int h, int kk, int l, double s) {
    ++k;
    double lambda = 0.8 + 1.7 * std::fmod(0.37 * k, 1.0);
    if (s * lambda >= 0.95) lambda = 0.9 / s;
    const double f2 = nacl_runs::f2(h);
    const double i = 700 * f2 * nacl_runs::isotropic_extinction(30, f2, lambda, s) * (1 + 0.01 * std::sin(1.3 * k));
    char line[200];
    std::snprintf(line, sizeof line, "%d %d %d %.4f %.4f 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", h, kk, l, i, 0.01 * i,
                  1 / (2 * s), 10 + k % 20, lambda);
    t += line;
  });
  return t;
}

}  // namespace job_files
