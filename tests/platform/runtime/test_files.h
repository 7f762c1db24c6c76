// Whole-file reading for the run-time tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace runtime_test {

// The bytes of a file; empty when it cannot be opened.
inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace runtime_test
