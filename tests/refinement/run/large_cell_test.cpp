// A large cell refines with the standard dimensions: 92 atoms in P 21 21 21
// (the cell of a CIF of Debian's python3-cctbx), neutrons from 10 to 156
// degrees. Its reflections are generated to 179 degrees, where their
// windows reach every point, so every point has all 3887 reflections: more
// than the old standard MaxOVERL of 2024. With a smaller MaxOVERL from
// tessaro.dim the run stops, naming the limit and the value the job needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

// The job in a fresh folder with flat counts (the limit does not depend on
// them), and the optional tessaro.dim; returns the listing.
std::string run_job(const std::string& name, const std::string& dimensions, klvr_test::ProcessResult& r) {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file((dir / "c92_n7.pcr").string(),
                        klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/c92_n7.pcr")));
  std::string dat = "flat\n  10.0000  0.0500  156.0000\n";
  for (int i = 1; i <= 2921; ++i) dat += std::string("     500") + (i % 10 == 0 || i == 2921 ? "\n" : "");
  klvr_test::write_file((dir / "c92_n7.dat").string(), dat);
  if (!dimensions.empty()) klvr_test::write_file((dir / "tessaro.dim").string(), dimensions);
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  r = klvr_test::run_process(KLVR_TESSARUN, {"c92_n7"});
  fs::current_path(back);
  return fs::exists(dir / "c92_n7.out") ? klvr_test::read_file((dir / "c92_n7.out").string()) : std::string();
}

TEST(RunLargeCell, StandardDimensionsCoverA92AtomCellAndTheLimitNamesWhatTheJobNeeds) {
  klvr_test::ProcessResult r;
  const std::string out = run_job("standard", "", r);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(out.find("Excessive peak overlap"), std::string::npos);
  EXPECT_NE(out.find(" => Run finished at: "), std::string::npos) << r.out;

  const std::string small = run_job("small", "MaxPOINT = 70000 !\nMaxREFLX = 20000 !\nMaxPARAM = 500 !\nMaxOVERL = 2024 !\n", r);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(small.find(" => Excessive peak overlap for pattern   1"), std::string::npos) << small.substr(0, 3000);
  EXPECT_NE(small.find("    Or raise MaxOVERL in tessaro.dim to at least   3890"), std::string::npos);
  EXPECT_NE(r.out.find("Raise MaxOVERL in tessaro.dim to at least 3890"), std::string::npos) << r.out;
}

}  // namespace
