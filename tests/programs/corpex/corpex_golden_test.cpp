// The rigid-body blocks to the character against a golden made with
// gfortran from the block layouts and the frame of three points
// (golden/make_goldens.py). A zero that the single-precision rotation
// leaves a little below zero prints "-0.00000" (or "-0.000"); those are
// read as zeros on both sides.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace {

std::string unsigned_zeros(const std::string& s) {
  return std::regex_replace(s, std::regex("-(0\\.0+)(?![0-9])"), " $1");
}

TEST(CorpexGolden, BlocksOfTheCubicWater) {
  const auto dir = program_test::fresh_dir("golden");
  std::filesystem::copy_file(klvr_test::source_path("tests/programs/corpex/golden/water.qzf"), dir / "water.qzf");
  const auto r = program_test::run_in(dir, CORPEX_EXE, {"water"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string out = klvr_test::read_file(dir / "water.rbdx");
  const std::size_t at = out.find("\n\n => Spherical internal coordinates r,the,phi");
  ASSERT_NE(at, std::string::npos);
  const std::string golden =
      klvr_test::read_file(klvr_test::source_path("tests/programs/corpex/golden/water_blocks.txt"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(unsigned_zeros(out.substr(at + 1)), unsigned_zeros(golden));
}

}  // namespace
