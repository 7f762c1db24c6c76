// Ten runs in a row of the bundled example and of a monoclinic job: every
// value that no codeword refines is written back as it was read, to the
// character.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/recovery/recovery_support.h"
#include "tests/support/files.h"

namespace {

using recovery_test::run_code;

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> v;
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

// Each value of the blocks that carry a codes line under their values (the
// zero and background lines, atoms, profile, cell, preferred orientation)
// whose code is 0: "<block head> <line in the block>:<column>: <text>".
std::vector<std::string> unrefined_values(const std::vector<std::string>& lines) {
  static const char* const heads[] = {"!  Zero", "!   Background", "!Atom", "!  Scale", "!       U", "!     a", "!  Pref1"};
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool head = false;
    for (const char* h : heads) head = head || lines[i].rfind(h, 0) == 0;
    if (!head) continue;
    std::size_t j = i + 1;
    if (lines[i].rfind("!  Zero", 0) == 0) {
      // One line: value, code pairs.
      const std::vector<std::string> w = words(lines[j]);
      for (std::size_t k = 0; k + 1 < w.size(); k += 2)
        if (std::stod(w[k + 1]) == 0.0) out.push_back(lines[i] + " " + std::to_string(k) + ": " + w[k]);
      continue;
    }
    for (; j + 1 < lines.size() && !lines[j].empty() && lines[j][0] != '!'; j += 2) {
      const std::vector<std::string> v = words(lines[j]), c = words(lines[j + 1]);
      const std::size_t first = lines[i].rfind("!Atom", 0) == 0 ? 2 : 0;  // name and species first
      for (std::size_t k = 0; k < c.size() && first + k < v.size(); ++k)
        if (std::stod(c[k]) == 0.0)
          out.push_back(lines[i] + " " + std::to_string(j - i) + ":" + std::to_string(k) + ": " + v[first + k]);
    }
  }
  return out;
}

void expect_ten_runs_keep_unrefined_values(const std::string& code, const std::string& pcr) {
  klvr_test::write_file(code + ".pcr", pcr);
  const std::vector<std::string> read = unrefined_values(klvr_test::split_lines(pcr));
  ASSERT_GT(read.size(), 20u);
  for (int run = 1; run <= 10; ++run) {
    run_code(code);
    ASSERT_NE(klvr_test::read_file(code + ".out").find(" => Run finished at: "), std::string::npos) << run;
    EXPECT_EQ(unrefined_values(klvr_test::read_lines(code + ".pcr")), read) << "after run " << run;
  }
}

TEST(UnrefinedFields, TenRunsOfTheBundledExample) {
  std::filesystem::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), "nacl.dat",
                             std::filesystem::copy_options::overwrite_existing);
  expect_ten_runs_keep_unrefined_values("nacl", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr")));
}

// The example's pattern with a monoclinic phase (P 1 21/c 1, beta 105
// degrees, atoms on general positions) whose every value but the scale
// is fixed.
TEST(UnrefinedFields, TenRunsOfAMonoclinicJob) {
  std::filesystem::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), "nacl.dat",
                             std::filesystem::copy_options::overwrite_existing);
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t k = pcr.find(from);
    ASSERT_NE(k, std::string::npos) << from;
    pcr.replace(k, from.size(), to);
  };
  replace("F m -3 m                 <--Space group symbol", "P 1 21/c 1               <--Space group symbol");
  replace("Na1    NA      0.00000  0.00000  0.00000  0.60000   0.02083",
          "Na1    NA      0.13000  0.21000  0.37000  0.60000   1.00000");
  replace("Cl1    CL      0.50000  0.50000  0.50000  0.80000   0.02083",
          "Cl1    CL      0.71000  0.43000  0.11000  0.80000   1.00000");
  replace("   5.640000   5.640000   5.640000  90.000000  90.000000  90.000000",
          "   5.640000   5.910000   6.130000  90.000000 105.000000  90.000000");
  replace("   91.00000   91.00000   91.00000    0.00000    0.00000    0.00000",
          "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000");
  // Only the scale is refined: the example's pattern does not fit the
  // phase, which is here for its fixed values. (Refined alone against it,
  // the background goes below 0 at every point, where it is taken as 0 and
  // has no derivative: a singular matrix.)
  replace("                  0.00     0.00     0.00    31.00      0.00", "                  0.00     0.00     0.00     0.00      0.00");
  replace("                  0.00     0.00     0.00    41.00      0.00", "                  0.00     0.00     0.00     0.00      0.00");
  replace("    11.00000    51.000", "    11.00000     0.000");
  replace("       21.00        0.00        0.00", "        0.00        0.00        0.00");
  replace("     61.000     71.000     81.000", "      0.000      0.000      0.000");
  replace("       9    !Number of refined parameters", "       1    !Number of refined parameters");
  expect_ten_runs_keep_unrefined_values("mono", pcr);
}

}  // namespace
