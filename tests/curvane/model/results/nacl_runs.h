// The NaCl example run by the built refinement program in a folder of
// the test's own, its control file edited first (one text replaced).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace curvane_results_test {

// The folder of the run; a failed run fails the test.
inline std::filesystem::path run_nacl(const std::string& folder, const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::size_t at = pcr.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) pcr.replace(at, from.size(), to);
  const fs::path dir = fs::current_path() / folder;
  fs::create_directories(dir);
  klvr_test::write_file(dir / "nacl.pcr", pcr);
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), dir / "nacl.dat");
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult run = klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"});
  fs::current_path(here);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return dir;
}

}  // namespace curvane_results_test
