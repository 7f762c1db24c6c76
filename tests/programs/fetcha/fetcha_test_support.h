// Helpers of the fetcha tests: the program as a child in a folder, its
// closing prompt answered, the 32-bit integers of a binary file, the
// patterns it writes read back and a calibration of the bank of tubes.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace fetcha_test {

inline klvr_test::ProcessResult fetcha(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return program_test::run_in(dir, FETCHA_EXE, args, "\n");
}

inline std::vector<int32_t> read_ints(const std::filesystem::path& file) {
  const std::string bytes = klvr_test::read_file(file);
  std::vector<int32_t> v(bytes.size() / 4);
  std::memcpy(v.data(), bytes.data(), v.size() * 4);
  return v;
}

// n numbers first, first + step, ..., per_line a line.
inline std::string numbers(int n, float first, float step, int per_line) {
  std::string s;
  for (int k = 0; k < n; ++k) {
    s += (k % per_line == 0 ? "" : " ") + std::to_string(first + step * static_cast<float>(k));
    if (k % per_line == per_line - 1 || k + 1 == n) s += "\n";
  }
  return s;
}

// The bank of 128 tubes: positions as the bank's geometry places them
// without a calibration (tube t at -(128 - t) 1.25 degrees from tube 128),
// every cell in use, every efficiency the one given.
inline std::string tube_calibration(float efficiency) {
  std::string s = "TZ5 calibration\nangles\n" + numbers(128, -127 * 1.25f, 1.25f, 6) + "zones\n";
  for (int k = 1; k <= 64; ++k) s += "1 128 129 256\n";
  s += "efficiencies\n";
  for (int d = 1; d <= 128; ++d) s += numbers(128, efficiency, 0.0f, 6);
  return s;
}

// An XYSIGMA pattern file read back by the library's reader.
inline klvr_pattern_files::Diffraction_Pattern read_xys(const std::filesystem::path& file) {
  klvr_pattern_files::Diffraction_Pattern pat;
  klvr_pattern_files::read_pattern_file(file.string(), pat, "XYSIGMA");
  EXPECT_FALSE(klvr_pattern_files::err_pattern_files) << file << ": " << klvr_pattern_files::err_pattern_files_mess;
  return pat;
}

}  // namespace fetcha_test
