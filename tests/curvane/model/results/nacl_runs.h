// The NaCl example run by the built refinement program in a folder of
// the test's own, its control file edited first (one text replaced).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace curvane_results_test {

struct Edit {
  std::string from, to;
};
struct Extra_File {
  std::string name, text;
};

// The folder of the run; a failed run fails the test. The edits are made
// in order; the extra files are written beside.
inline std::filesystem::path run_nacl(const std::string& folder, const std::vector<Edit>& edits,
                                      const std::vector<Extra_File>& extra = {}) {
  namespace fs = std::filesystem;
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  for (const Edit& e : edits) {
    const std::size_t at = pcr.find(e.from);
    EXPECT_NE(at, std::string::npos) << e.from;
    if (at != std::string::npos) pcr.replace(at, e.from.size(), e.to);
  }
  const fs::path dir = fs::current_path() / folder;
  fs::create_directories(dir);
  klvr_test::write_file(dir / "nacl.pcr", pcr);
  for (const Extra_File& f : extra) klvr_test::write_file(dir / f.name, f.text);
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), dir / "nacl.dat");
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult run = klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"});
  fs::current_path(here);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return dir;
}

}  // namespace curvane_results_test
