// Setting-equivalence table: life cycle, row layout, the values of particular
// rows, and an independent check of every transformation against cctbx.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "library/tables/symmetry_tables_equiv.h"
#include "tests/support/oracle.h"

namespace st = klvr_symmetry_tables;

namespace {

std::vector<std::string> all_rows() {
  std::vector<std::string> rows;
  for (int n = 1; n <= st::system_equiv_rows; ++n) rows.push_back(st::system_equiv(n).str());
  return rows;
}

std::string field(int n, std::string_view code) {
  int first = 0, last = 0;
  if (!st::system_equiv_field(code, first, last)) return "<none>";
  return std::string(rt::sub(st::system_equiv(n).view(), first, last));
}

}  // namespace

// Runs first, so that in a run of the whole executable the table has not been
// touched yet (ctest runs every test in a process of its own anyway).
TEST(SystemEquivLifecycle, AbsentThenLoadedRewrittenInPlaceReleasedAndLoadedAgain) {
  EXPECT_FALSE(st::system_equiv.allocated());

  st::set_system_equiv();
  ASSERT_TRUE(st::system_equiv.allocated());
  EXPECT_EQ(st::system_equiv.size(), 230);
  EXPECT_EQ(st::system_equiv.lbound(), 1);
  EXPECT_EQ(&st::System_Equiv, &st::system_equiv);
  const auto* storage = st::system_equiv.data();
  const std::vector<std::string> first = all_rows();

  // A second load keeps the storage and writes every row again.
  st::system_equiv(70) = "damaged";
  st::system_equiv(230) = "";
  st::set_system_equiv();
  EXPECT_EQ(st::system_equiv.data(), storage);
  EXPECT_EQ(all_rows(), first);

  st::remove_system_equiv();
  EXPECT_FALSE(st::system_equiv.allocated());
  st::remove_system_equiv();  // absent already: nothing happens
  EXPECT_FALSE(st::system_equiv.allocated());

  st::set_system_equiv();
  ASSERT_TRUE(st::system_equiv.allocated());
  EXPECT_EQ(all_rows(), first);
}

TEST(SystemEquivRows, FirstAndLastRowsCharacterForCharacter) {
  st::set_system_equiv();
  EXPECT_EQ(st::system_equiv(1).str(), std::string("C1_1  ") + "x,y,z            " + " x,y,z            " +
                                           " x,y,z                          " + " x,y,z            ");
  EXPECT_EQ(st::system_equiv(230).str(), std::string("O10_h ") + "x,y,z            " + " x,y,z            " +
                                             " y+z,x+z,x+y                    " + " x,y,z            ");
}

TEST(SystemEquivRows, SchoenfliesSymbols) {
  st::set_system_equiv();
  const struct {
    int n;
    const char* symbol;
  } cases[] = {{1, "C1_1"},    {2, "C1_i"}, {3, "C1_2"}, {11, "C2_2h"}, {74, "D28_2h"}, {82, "S2_4"},  {147, "C1_3i"},
               {174, "C1_3h"}, {195, "T1"}, {199, "T5"}, {200, "T1_h"}, {214, "O8"},    {220, "T6_d"}, {230, "O10_h"}};
  for (const auto& c : cases)
    EXPECT_EQ(rt::sub(st::system_equiv(c.n).view(), 1, 6), rt::ftext(6, c.symbol)) << "No. " << c.n;
}

TEST(SystemEquivRows, ValuesOfParticularRows) {
  st::set_system_equiv();
  const struct {
    int n;
    const char *ml, *ko, *bc, *za;
  } cases[] = {
      // The longest values fill their fields to the last character.
      {70, "x-7/8,y-7/8,z-7/8", " x-7/8,y-7/8,z-7/8", " x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8", " x-7/8,y-7/8,z-7/8"},
      {203, "x-7/8,y-7/8,z-7/8", " x-7/8,y-7/8,z-7/8", "-x+y+z-7/8,x-y+z-7/8,x+y-z-7/8", " x-7/8,y-7/8,z-7/8"},
      // Rhombohedral groups: determinant 3 in KO and ZA (3z, not z).
      {146, "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},
      {167, "y,-x+y,z", "-2x+y,-x-y,z", " x+z,-x+y+z,-y+z", " y,-x+y,3z"},
      // A blank before a minus sign in KO.
      {38, "-z,y,x", " -z,y,x", "-y+z,-y-z,x", "-y,-z,x"},
      {41, "-z,y,x", " -z,y,x", "-y+z,-y-z,x", "-y,-z,x"},
      {57, "x,y,z", " -z,-y-1/4,-x", "-z,y+1/4,x", " x,y,z"},
      // x and y exchanged in KO.
      {26, "x,y,z", " y,x,z", "-y,x,z", " x,y,z"},
      {64, "x,y,z", " y,x+1/4,z", " x-y+1/4,x+y+1/4,z", " x,y,z"},
      // Monoclinic groups to unique axis c.
      {5, "z,x,y", "-z,x,-y", " z,-x+y,-x-y", "-x,z,y"},
      {14, "z,x,y", "-z+1/4,x,-y+1/4", " z-1/4,-x,-y+1/4", "-x,z,y"},
      {88, "x,y-3/4,z-7/8", " x,y-3/4,z-7/8", " y+z-13/8,x+z-7/8,x+y-3/4", " x,y-3/4,z-7/8"},
      {142, "x,y-1/4,z-7/8", " x,y-1/4,z-9/8", " y+z,x+z-1/2,x+y+1/2", " x,y,z"},
      {228, "x,y,z", " x+3/8,y+3/8,z+3/8", "-x+y+z+3/8,x-y+z+3/8,x+y-z+3/8", " x+3/8,y+3/8,z+3/8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("No. " + std::to_string(c.n));
    EXPECT_EQ(field(c.n, "ML"), rt::ftext(17, c.ml));
    EXPECT_EQ(field(c.n, "KO"), rt::ftext(18, c.ko));
    EXPECT_EQ(field(c.n, "BC"), rt::ftext(32, c.bc));
    EXPECT_EQ(field(c.n, "ZA"), rt::ftext(18, c.za));
  }
}

// Every field is left-adjusted: "ML" from its first character, the others
// with one blank unless the value begins with a minus sign; a blank and then
// a minus sign only in "KO" of Nos. 38 to 41 and 57.
TEST(SystemEquivRows, EveryFieldLaidOutAsTheReaderTakesIt) {
  st::set_system_equiv();
  for (int n = 1; n <= 230; ++n) {
    SCOPED_TRACE("No. " + std::to_string(n));
    const std::string_view row = st::system_equiv(n).view();
    EXPECT_NE(row[0], ' ');
    EXPECT_NE(row[6], ' ');
    for (int first : {24, 42, 74}) {
      const char c1 = row[first - 1], c2 = row[first];
      EXPECT_TRUE(c1 == ' ' || c1 == '-') << "field at " << first;
      EXPECT_NE(c2, ' ') << "field at " << first;
      const bool blank_minus = c1 == ' ' && c2 == '-';
      EXPECT_EQ(blank_minus, first == 24 && (n == 57 || (n >= 38 && n <= 41))) << "field at " << first;
    }
    // No blank inside a value: each field is one word and then blanks.
    for (auto [a, b] : {std::pair{7, 23}, {24, 41}, {42, 73}, {74, 91}}) {
      const std::string_view f = rt::trim(rt::sub(row, a, b));
      EXPECT_EQ(std::string(f).find(' ', 1), std::string::npos) << f;
    }
  }
}

TEST(SystemEquivFields, CodesAndTheirCharacters) {
  const struct {
    const char* code;
    bool has_field;
    int first, last;
  } cases[] = {{"ML", true, 7, 23},  {"KO", true, 24, 41}, {"BC", true, 42, 73},
               {"ZA", true, 74, 91}, {"IT", false, 0, 0},  {"ml", false, 0, 0},
               {"XX", false, 0, 0},  {"", false, 0, 0},    {"MLX", false, 0, 0}};
  for (const auto& c : cases) {
    int first = -1, last = -1;
    EXPECT_EQ(st::system_equiv_field(c.code, first, last), c.has_field) << c.code;
    if (c.has_field) {
      EXPECT_EQ(first, c.first) << c.code;
      EXPECT_EQ(last, c.last) << c.code;
    } else {
      EXPECT_EQ(first, -1) << c.code;  // untouched
      EXPECT_EQ(last, -1) << c.code;
    }
  }
}

// Each transformation conjugates the operators of its group into a group of
// the same type, with the determinants and centrings the table's design
// gives (see the script). The test fails when python or cctbx cannot run.
TEST(SystemEquivOracle, TransformationsAgreeWithCctbx) {
  st::set_system_equiv();
  {
    std::ofstream out("system_equiv_dump.txt");
    for (int n = 1; n <= 230; ++n) out << st::system_equiv(n).view() << '\n';
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/tables/oracles/wyck_equiv_check.py", {"system_equiv_dump.txt"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}
