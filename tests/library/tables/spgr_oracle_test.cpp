// Independent check of the space-group tables: the rows and generator lists
// are written to a file and checked by a python script with gemmi and
// spglib (tests/library/tables/oracles/spgr_check_tables.py): operators of
// every Hall symbol in the row's group, HM and Hall symbols naming the same
// operators, asymmetric-unit boxes covering the cell, generator closures
// equal to their groups.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "library/tables/symmetry_tables.h"
#include "tests/support/oracle.h"

namespace st = klvr_symmetry_tables;

namespace {

const std::string kScript = "tests/library/tables/oracles/spgr_check_tables.py";

std::string row_line(int i, const st::Spgr_Entry_Type& r) {
  std::ostringstream os;
  os << "R|" << i << '|' << r.num << '|' << r.hm.view() << '|' << r.hall.view() << '|' << r.laue << '|' << r.pg << '|';
  for (int k = 0; k < 6; ++k) os << (k ? " " : "") << r.asu[static_cast<std::size_t>(k)];
  os << '|' << r.setting.view();
  return os.str();
}

// Writes the table as the module holds it, with optional replacements of
// whole lines (index 1 to 612 rows, 613 to 842 generator lists).
void write_dump(const std::string& path, const std::map<int, std::string>& replace = {}) {
  st::set_spgr_info();
  std::ofstream out(path);
  for (int i = 1; i <= st::num_spgr_info; ++i) {
    auto it = replace.find(i);
    out << (it != replace.end() ? it->second : row_line(i, st::spgr_info(i))) << '\n';
  }
  for (int n = 1; n <= 230; ++n) {
    std::string g(109, ' ');
    st::get_generators(rt::ftext(20, std::to_string(n)), g);
    EXPECT_FALSE(st::err_symmetry_tables) << n;
    auto it = replace.find(612 + n);
    out << (it != replace.end() ? it->second : "G|" + std::to_string(n) + '|' + g) << '\n';
  }
}

// Exit status of the check run on a dump, its output and messages in text.
int check(const std::string& dump, std::string& text) {
  const klvr_test::ProcessResult r = klvr_test::run_python(kScript, {dump});
  text = r.out + r.err;
  return r.status;
}

}  // namespace

TEST(SpgrOracle, PythonWithLibrariesRuns) {
  const klvr_test::ProcessResult r = klvr_test::run_python_code("import gemmi, spglib, numpy");
  ASSERT_EQ(r.status, 0) << "the independent check needs " << KLVR_PYTHON << " with gemmi, spglib and numpy:\n"
                         << r.out << r.err;
}

TEST(SpgrOracle, TablesAgreeWithIndependentLibraries) {
  write_dump("spgr_tables_dump.txt");
  std::string text;
  const int rc = check("spgr_tables_dump.txt", text);
  EXPECT_EQ(rc, 0) << text;
  EXPECT_NE(text.find("0 failures"), std::string::npos) << text;
}

TEST(SpgrOracle, CheckFindsSpoiledRows) {
  // The I-centred content once proposed for row 113 (operators of No. 15),
  // a box too small for an asymmetric unit (row 541 before its repair), HM
  // symbols that name other operators, a setting code of another cell choice
  // (row 27 before its repair) and a generator list of another group.
  st::set_spgr_info();
  st::Spgr_Entry_Type r113 = st::spgr_info(113);
  r113.hm = "I 1 2/C 1";
  r113.hall = "-I 2yc";
  st::Spgr_Entry_Type r541 = st::spgr_info(541);
  r541.asu = {0, 0, 0, 16, 16, 3};
  st::Spgr_Entry_Type r96 = st::spgr_info(96);
  r96.hm = "B 2/M";
  st::Spgr_Entry_Type r351 = st::spgr_info(351);
  r351.hm = "P B N A:1";
  st::Spgr_Entry_Type r27 = st::spgr_info(27);
  r27.setting = "b2";
  write_dump("spgr_spoiled_dump.txt", {{113, row_line(113, r113)},
                                       {541, row_line(541, r541)},
                                       {96, row_line(96, r96)},
                                       {351, row_line(351, r351)},
                                       {27, row_line(27, r27)},
                                       {612 + 14, "G|14| -x,y+1/2,-z; -x,-y,-z"}});
  std::string text;
  const int rc = check("spgr_spoiled_dump.txt", text);
  EXPECT_EQ(rc, 1) << text;
  for (const char* expected :
       {"row 113 (I 1 2/C 1 / -I 2yc): operators belong to No. 15", "row 541 (P 63 2 2 / P 6c 2c): box",
        "row 96 (B 2/M / -B 2yb): HM", "row 351 (P B N A:1 / P 2c 2n -1c): HM", "generators 14: closure is No. 11",
        "row 27 (I 1 2 1 / I 2y): setting code 'b2'"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}
