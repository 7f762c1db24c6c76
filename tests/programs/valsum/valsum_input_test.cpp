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

// Tabs are white space in the keyword file: before the first word, between
// words and after the last, the run is the run of the file with blanks (a
// tab after Ti+4 had put Ti1 at z 0.4, a leading tab dropped the atom, and
// tabbed DMAX and DISTANCES lines had been passed over).
TEST(ValsumInput, TabsReadAsBlanks) {
  const std::string plain = read_file(klvr_test::source_path("examples/valsum/srtio3.qzf"));
  std::string tabbed = plain;
  tabbed.replace(tabbed.find("Ti+4  0.5"), 6, "Ti+4\t");
  tabbed.replace(tabbed.find("Atom O1"), 4, "\tAtom");
  tabbed.replace(tabbed.find("DMAX 3.2"), 5, "\tDMAX\t");
  tabbed.replace(tabbed.find("DISTANCES"), 9, "\tDISTANCES\t");
  tabbed.replace(tabbed.find("Cell  3.905"), 5, "Cell\t");
  std::string sums[2], listings[2];
  int k = 0;
  for (const std::string& text : {plain, tabbed}) {
    const auto dir = program_test::fresh_dir("tabs_" + std::to_string(k));
    write_file(dir / "srtio3.qzf", text);
    const auto r = program_test::run_in(dir, VALSUM_EXE, {"srtio3"});
    EXPECT_EQ(r.status, 0) << r.out;
    sums[k] = read_file(dir / "srtio3_sum.bvs");
    listings[k++] = read_file(dir / "srtio3.bvs");
  }
  EXPECT_FALSE(sums[0].empty());
  EXPECT_EQ(sums[1], sums[0]);
  // The distance listing of the DISTANCES line, with the same limits.
  const std::size_t from = listings[0].find(" => Bond-valence and coordination of atom: Sr1");
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(listings[1].substr(listings[1].find(" => Bond-valence and coordination of atom: Sr1")),
            listings[0].substr(from));
  EXPECT_NE(sums[1].find("-2.000       2.082(  0)"), std::string::npos) << sums[1];
}

}  // namespace
