// Helpers of the fetcha tests: the program as a child in a folder, its
// closing prompt answered, and the 32-bit integers of a binary file.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace fetcha_test
