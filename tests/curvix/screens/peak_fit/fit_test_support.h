// What the tests of the single-peak fits share: numbers written for the
// oracle's JSON to nine digits, and the oracle's numbers read back.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace curvix_fit_test {

inline std::string list(const std::vector<float>& v) {
  std::ostringstream s;
  s.precision(9);
  s << '[';
  for (std::size_t i = 0; i < v.size(); ++i) s << (i ? "," : "") << v[i];
  s << ']';
  return s.str();
}

inline std::vector<double> numbers(const std::string& text) {
  std::vector<double> v;
  std::istringstream s(text);
  for (double d; s >> d;) v.push_back(d);
  return v;
}

}  // namespace curvix_fit_test
