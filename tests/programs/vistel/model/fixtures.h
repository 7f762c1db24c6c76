// What the model's tests share: a scratch folder of their own, and the
// rock-salt structure file the refinement program writes for examples/nacl.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace vistel_test {

inline std::filesystem::path scratch(const std::string& name) {
  const std::filesystem::path d = std::filesystem::path(KLVR_TEST_WORK_DIR) / name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// Runs the refinement program on a copy of examples/nacl in dir; true when
// it wrote dir/nacl1.qvx.
inline bool write_nacl_structure_file(const std::filesystem::path& dir) {
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    std::filesystem::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), dir / f);
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const klvr_test::ProcessResult r = klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"});
  std::filesystem::current_path(here);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return r.status == 0 && std::filesystem::exists(dir / "nacl1.qvx");
}

}  // namespace vistel_test
