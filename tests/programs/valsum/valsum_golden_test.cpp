// The bond distributions and the polyhedra sections of the listing to the
// character against a golden made with gfortran (golden/make_goldens.py): a
// distorted octahedron and a distorted tetrahedron in a P 1 cell. The line
// of the average distance, whose value(sigma) form is the library's, is
// masked on both sides; its value is checked by the numpy oracle.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace {

TEST(ValsumGolden, DistributionsAndPolyhedraOfAnOctahedronAndATetrahedron) {
  const auto dir = program_test::fresh_dir("golden");
  std::filesystem::copy_file(klvr_test::source_path("tests/programs/valsum/golden/polyhedra.qzf"),
                             dir / "polyhedra.qzf");
  const auto r = program_test::run_in(dir, VALSUM_EXE, {"polyhedra"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string text = klvr_test::read_file(dir / "polyhedra.bvs");
  const std::size_t from = text.find("\n\n  ---------------------------------------------\n  {--- BONDS");
  const std::size_t to = text.find("\n  ------------------------------------------------\n  {--- BOND-VALENCE");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string sections =
      std::regex_replace(text.substr(from + 1, to - from - 1), std::regex(" Average distance from Centroid: [^\n]*"),
                         " Average distance from Centroid: (masked)");
  const std::string golden =
      klvr_test::read_file(klvr_test::source_path("tests/programs/valsum/golden/polyhedra_sections.txt"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(sections, golden);
}

}  // namespace
