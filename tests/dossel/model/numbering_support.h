// What the refinement dialogs' tests look at in a saved model: the numbers
// the codewords carry, the count on its line, and the cell a run refined.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "dossel/model/codewords.h"
#include "tests/support/files.h"

namespace dossel_test {

// The parameter numbers of the counted quantities.
inline std::set<int> refined_numbers() {
  std::set<int> numbers;
  dossel::for_each_counted_quantity(dossel::Counted_Order::counting, [&](const tessaro::Refinable_Quantity& q) {
    if (const int n = dossel::split_codeword(*q.code).n) numbers.insert(n);
  });
  return numbers;
}

// True when the file's count of refined parameters is count.
inline bool count_on_its_line(const std::filesystem::path& pcr, int count) {
  for (const std::string& line : klvr_test::read_lines(pcr))
    if (line.find("!Number of refined parameters") != std::string::npos) return std::stoi(line) == count;
  return false;
}

// The cell length a of the file's first phase.
inline double cell_a(const std::filesystem::path& pcr) {
  const auto lines = klvr_test::read_lines(pcr);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find("#Cell Info") != std::string::npos) return std::stod(lines[i + 1]);
  return 0.0;
}

}  // namespace dossel_test
