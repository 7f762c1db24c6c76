// The places where a row fixed by the suite differs from the reference
// library (scatt_expected_differences.txt, written by
// tools/tables/gen_scatt_tables.py). Oracle tests take these fields as
// exceptions and check that each one still differs as recorded.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace scatt_oracle {

struct Difference {
  std::string fixed, library;  // as recorded
};

// Key: table, row, field ("element", 26, "atomic_weight").
using DiffKey = std::tuple<std::string, int, std::string>;

inline std::map<DiffKey, Difference> expected_differences() {
  std::map<DiffKey, Difference> m;
  std::ifstream in(std::string(KLVR_SOURCE_DIR) + "/tests/library/tables/oracles/scatt_expected_differences.txt");
  for (std::string line; std::getline(in, line);) {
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
