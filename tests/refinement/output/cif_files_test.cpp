// The CIF files of the console program: a run writes the report and the
// powder block beside their files and renames them with the other outputs,
// so that a run stopped while it writes them leaves the previous files
// whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

// Runs the console program on job nacl in dir.
klvr_test::ProcessResult run_in(const fs::path& dir) {
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
  fs::current_path(here);
  return r;
}

TEST(OutputCifFiles, RunStoppedWhileWritingLeavesThePreviousReportWhole) {
  const fs::path dir = fs::current_path() / "stopped";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::string rpa = "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0";
  ASSERT_NE(pcr.find(rpa), std::string::npos);
  pcr.replace(pcr.find(rpa), rpa.size(), "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0  -1");
  klvr_test::write_file((dir / "nacl.pcr").string(), pcr);
  klvr_test::write_file((dir / "nacl.dat").string(),
                        klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  const klvr_test::ProcessResult first = run_in(dir);
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  const std::string report = klvr_test::read_file(dir / "nacl.cif");
  ASSERT_NE(report.find("data_NaCl"), std::string::npos);
  ASSERT_TRUE(fs::is_regular_file(dir / "nacl_prof.cif"));

  // The second run cannot open its powder block (a folder has its name) and
  // stops after it wrote the report with another title.
  std::string retitled = klvr_test::read_file(dir / "nacl.pcr");
  retitled.replace(0, retitled.find('\n'), "Another title");
  klvr_test::write_file((dir / "nacl.pcr").string(), retitled);
  fs::remove(dir / "nacl_prof.cif");
  fs::create_directories(dir / "nacl_prof.cif");
  const klvr_test::ProcessResult second = run_in(dir);
  EXPECT_NE(second.status, 0);
  EXPECT_NE((second.out + second.err).find("nacl_prof.cif"), std::string::npos) << second.out << second.err;
  EXPECT_EQ(klvr_test::read_file(dir / "nacl.cif"), report);
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

}  // namespace
