// The keyword file as valsum reads its atoms: an ATOM line indented or in
// any letter case is an atom of the structure (an indented one had been
// left out at status 0, the sums of its neighbours made without it).
#include <gtest/gtest.h>

#include <string>

#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace {

using klvr_test::read_file;
using klvr_test::write_file;

TEST(ValsumInput, IndentedAtomLinesAreRead) {
  const std::string plain = read_file(klvr_test::source_path("examples/valsum/srtio3.qzf"));
  std::string indented = plain;
  indented.replace(indented.find("Atom Ti1"), 4, " Atom");
  indented.replace(indented.find("Atom O1"), 4, "   aTOM");
  std::string sums[2];
  int k = 0;
  for (const std::string& text : {plain, indented}) {
    const auto dir = program_test::fresh_dir("indented_" + std::to_string(k));
    write_file(dir / "srtio3.qzf", text);
    const auto r = program_test::run_in(dir, VALSUM_EXE, {"srtio3"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(read_file(dir / "srtio3.bvs").find(" => Bond-valence and coordination of atom: Ti1"), std::string::npos);
    sums[k++] = read_file(dir / "srtio3_sum.bvs");
  }
  EXPECT_FALSE(sums[0].empty());
  EXPECT_EQ(sums[1], sums[0]);
  // O1 with its two Ti neighbours: 2.082 (0.703 without them).
  EXPECT_NE(sums[1].find("-2.000       2.082(  0)"), std::string::npos) << sums[1];
}

}  // namespace
