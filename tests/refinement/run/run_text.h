// Texts of the run tests: a control file edited in one place, and a
// listing or summary without the lines that tell the time.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace run_text {

// text with its first from replaced by to (a failure when from is absent).
inline std::string replace_once(std::string text, const std::string& from, const std::string& to) {
  const std::size_t k = text.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) text.replace(k, from.size(), to);
  return text;
}

// The text without its clock lines (dates, CPU time, minutes).
inline std::string without_clock(const std::string& text) {
  std::string r;
  for (const std::string& line : klvr_test::split_lines(text))
    if (line.find("Date:") == std::string::npos && line.find("CPU Time") == std::string::npos &&
        line.find(" minutes") == std::string::npos)
      r += line + "\n";
  return r;
}

// A refined value and its standard deviation.
struct Value {
  double value = 0.0, sigma = 0.0;
};
using Values = std::map<std::string, Value>;

// The refined values and standard deviations at the end of a listing.
inline Values final_values(const std::filesystem::path& out) {
  Values v;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(out))) {
    const std::size_t head = line.find("->  Parameter number"), colon = line.find(" : "), pm = line.find("( +/-");
    if (head == std::string::npos || colon == std::string::npos || pm == std::string::npos) continue;
    std::istringstream in(line.substr(colon + 3));
    std::string name;
    in >> name;
    // A parameter the names leave without one (the widths of an
    // energy-dispersive pattern): its value follows the colon, kept under "".
    if (!name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-' || name[0] == '.')) {
      v[""] = {std::stod(line.substr(colon + 3, pm - colon - 3)), std::stod(line.substr(pm + 5))};
      continue;
    }
    // The value follows the name, however far the name is indented.
    const std::size_t after = line.find(name, colon + 3) + name.size();
    v[name] = {std::stod(line.substr(after, pm - after)), std::stod(line.substr(pm + 5))};
  }
  return v;
}

// Every run after the first ends at the first run's values and standard
// deviations (within 1 % of each esd); names[k] tells run k in a failure.
inline void expect_same_ends(const std::vector<Values>& ends, const std::vector<std::string>& names) {
  if (ends.empty()) return;
  const Values& first = ends.front();
  for (std::size_t k = 1; k < ends.size(); ++k) {
    SCOPED_TRACE(k < names.size() ? names[k] : std::to_string(k));
    ASSERT_EQ(ends[k].size(), first.size());
    for (const auto& [name, v] : first) {
      ASSERT_TRUE(ends[k].count(name)) << name;
      const Value& w = ends[k].at(name);
      EXPECT_NEAR(w.value, v.value, 0.01 * v.sigma + 1e-5 * std::abs(v.value)) << name;
      EXPECT_NEAR(w.sigma, v.sigma, 0.01 * v.sigma) << name;
    }
  }
}

}  // namespace run_text
