// Oracle support of the scattering-table and peak-shape tests: the scripts
// of tests/library/tables/oracles/ run through the shared runner, and the
// places where a fixed row differs from the reference library.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace scatt_oracle {

// Runs a script of tests/library/tables/oracles/ with the arguments of a
// text separated by blanks. A missing interpreter or library makes the
// script exit non-zero: the calling test fails, it never skips.
inline klvr_test::ProcessResult run(const std::string& script, const std::string& args = {}) {
  std::vector<std::string> argv;
  std::istringstream in(args);
  for (std::string a; in >> a;) argv.push_back(a);
  return klvr_test::run_python("tests/library/tables/oracles/" + script, argv);
}

inline std::vector<std::string> lines(const std::string& text) { return klvr_test::split_lines(text); }

// The table code of a label of the 1992 X-ray fits as the libraries print
// them: Fe3+ -> fe+3, Cl1- -> cl-1, Cval -> cv, Sival -> siv.
inline std::string xray_code(const std::string& label) {
  if (label == "Cval") return "cv";
  if (label == "Sival") return "siv";
  std::string el, digits;
  char sign = 0;
  for (char ch : label) {
    if (ch >= 'A' && ch <= 'Z') el += static_cast<char>(ch - 'A' + 'a');
    else if (ch >= 'a' && ch <= 'z')
      el += ch;
    else if (ch >= '0' && ch <= '9')
      digits += ch;
    else
      sign = ch;
  }
  return sign ? el + sign + digits : el;
}

struct Difference {
  std::string fixed, library;  // as recorded
};

// Key: table, row, field ("element", 26, "atomic_weight").
using DiffKey = std::tuple<std::string, int, std::string>;

// The differences recorded by tools/tables/gen_scatt_tables.py in
// tests/library/tables/oracles/scatt_expected_differences.txt. Oracle tests
// take these fields as exceptions and check that each one still differs as
// recorded.
inline std::map<DiffKey, Difference> expected_differences() {
  std::map<DiffKey, Difference> m;
  for (const std::string& line :
       klvr_test::read_lines(klvr_test::source_path("tests/library/tables/oracles/scatt_expected_differences.txt"))) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string table, field;
    int row = 0;
    Difference d;
    ls >> table >> row >> field >> d.fixed >> d.library;
    m[{table, row, field}] = d;
  }
  return m;
}

}  // namespace scatt_oracle
