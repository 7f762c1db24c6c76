// The group in a transformed cell: the listed cases (identity, doubled
// axis, body-centred cell of a cubic group, handedness, imposed letters,
// singular matrices) and, for a table of groups and cells, the whole
// operator set against cctbx's change of basis.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/oracle.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

using klvr_symmetry_test::group;
using klvr_symmetry_test::ops_text;

// Rows given as on paper.
cs::Mat3f rows(float a11, float a12, float a13, float a21, float a22, float a23, float a31, float a32, float a33) {
  return cs::Mat3f::rows(a11, a12, a13, a21, a22, a23, a31, a32, a33);
}

// The operators as a set of texts.
std::set<std::string> op_set(const cs::Spg_Type& g) {
  std::set<std::string> s;
  // Only the first multiplicity entries are read. A set ignores order and merges repeated texts,
  // so a test that cares about the number of operators has to compare multiplicity as well.
  for (int k = 0; k < g.multiplicity; ++k)
    s.insert(std::string(g.operator_symbols[static_cast<std::size_t>(k)].trimmed()));
  return s;
}

// Identity and zero shift must give back the same operators, though the order may differ because
// they are compared as sets. The name and setting text are still rewritten to tell where the group
// came from.
TEST(CrystallographicSymmetryTransformed, IdentityRebuildsTheGroup) {
  for (const char* symbol : {"P 1 21/c 1", "C m c a", "I 41/a m d", "R -3 c", "F d -3 m"}) {
    const cs::Spg_Type old = group(symbol);
    cs::Spg_Type g;
    cs::similar_transf_sg(cs::Mat3f::identity(), cs::Vec3f(0.0f, 0.0f, 0.0f), old, g);
    EXPECT_FALSE(cs::symm_error) << symbol << ": " << cs::symm_error_message;
    EXPECT_EQ(g.multiplicity, old.multiplicity) << symbol;
    EXPECT_EQ(op_set(g), op_set(old)) << symbol;
    EXPECT_EQ(std::string(g.lattice_letter.view()), std::string(old.lattice_letter.view())) << symbol;
    // The new name quotes the old symbol without its blanks, so "P 1 21/c 1" becomes
    // "From(P121/c1)". The cut at 20 follows the limit of the name; none of these five symbols
    // reaches it.
    std::string compact;
    for (char c : old.hm_symbol.view())
      if (c != ' ') compact += c;
    EXPECT_EQ(std::string(g.hm_symbol.trimmed()), ("From(" + compact + ")").substr(0, 20)) << symbol;
    EXPECT_EQ(std::string(g.setting_text.trimmed()), "a'=a, b'=b, c'=c -> Origin: (0,0,0)") << symbol;
  }
}

TEST(CrystallographicSymmetryTransformed, SettingTextAndLetterOption) {
  const cs::Spg_Type old = group("P 4/m m m");
  cs::Spg_Type g;
  // The empty fifth argument keeps the default reading, in which rows are the new axes. The sixth
  // imposes the lattice letter, which is also added to the name as " Lat:C".
  cs::similar_transf_sg(rows(1, 1, 0, -1, 1, 0, 0, 0, 1), cs::Vec3f(0.5f, 0.0f, 0.25f), old, g, std::nullopt,
                        std::string_view("C"));
  EXPECT_EQ(std::string(g.setting_text.trimmed()), "a'=a+b, b'=-a+b, c'=c -> Origin: (1/2,0,1/4)");
  EXPECT_EQ(std::string(g.hm_symbol.trimmed()), "From(P4/mmm) Lat:C");
  EXPECT_EQ(std::string(g.lattice_letter.view()), "C");

  // "IT": the columns are the new axes.
  cs::Spg_Type h;
  // Columns (1,1,0), (-1,1,0) and (0,0,1) describe the same cell as the rows above, and the option
  // is accepted in lower case.
  cs::similar_transf_sg(rows(1, -1, 0, 1, 1, 0, 0, 0, 1), cs::Vec3f(0.0f, 0.0f, 0.0f), old, h, std::string_view("it"));
  EXPECT_EQ(std::string(h.setting_text.trimmed()), "a'=a+b, b'=-a+b, c'=c -> Origin: (0,0,0)");
  EXPECT_EQ(std::string(h.lattice_letter.view()), "C");
  // The determinant is 2, so the cell holds twice the volume and the 16 operators of P 4/m m m
  // become 32 with the C centring.
  EXPECT_EQ(h.multiplicity, 32);

  // A lower-case letter imposes no centring generator.
  cs::Spg_Type p;
  cs::similar_transf_sg(rows(1, 1, 0, -1, 1, 0, 0, 0, 1), cs::Vec3f(0.0f, 0.0f, 0.0f), old, p, std::nullopt,
                        std::string_view("c"));
  EXPECT_EQ(std::string(p.lattice_letter.view()), "P");
  EXPECT_EQ(p.multiplicity, 16);
}

TEST(CrystallographicSymmetryTransformed, DoubledAxisAndBodyCentredCell) {
  // Doubling c: the new point (0,0,1/2) is no conventional centring; the
  // group is built on the primitive lattice without that translation.
  const cs::Spg_Type p2 = group("P 1 2 1");
  cs::Spg_Type g;
  cs::similar_transf_sg(rows(1, 0, 0, 0, 1, 0, 0, 0, 2), cs::Vec3f(0.0f, 0.0f, 0.0f), p2, g);
  ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
  EXPECT_EQ(std::string(g.lattice_letter.view()), "P");
  EXPECT_EQ(op_set(g), (std::set<std::string>{"x,y,z", "-x,y,-z"}));

  // a'=b+c, b'=a+c, c'=a+b on a primitive cubic group: the new cell holds
  // (1/2,1/2,1/2).
  const cs::Spg_Type pm3m = group("P m -3 m");
  cs::Spg_Type i;
  // Half the sum of the three new axes is a+b+c, a point of the old lattice, which is why the cell
  // is body-centred. Its determinant of 2 doubles the 48 operators to 96.
  cs::similar_transf_sg(rows(0, 1, 1, 1, 0, 1, 1, 1, 0), cs::Vec3f(0.0f, 0.0f, 0.0f), pm3m, i);
  EXPECT_EQ(std::string(i.lattice_letter.view()), "I");
  EXPECT_EQ(i.multiplicity, 96);
}

TEST(CrystallographicSymmetryTransformed, LeftHandedAxesAddTheirLatticePoints) {
  // a'=a+b, b'=a-b, c'=c has determinant -2; the new cell holds the point
  // (1/2,1/2,0) as the right-handed a'=a+b, b'=-a+b does.
  const cs::Spg_Type old = group("P 4/m m m");
  // Half the sum of the first two axes is a in the left-handed cell and b in the right-handed one.
  // Both are old lattice points, so the two cells must get the same centring.
  for (const cs::Mat3f& m : {rows(1, 1, 0, 1, -1, 0, 0, 0, 1), rows(1, 1, 0, -1, 1, 0, 0, 0, 1)}) {
    cs::Spg_Type g;
    cs::similar_transf_sg(m, cs::Vec3f(0.0f, 0.0f, 0.0f), old, g);
    ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
    EXPECT_EQ(std::string(g.lattice_letter.view()), "C");
    EXPECT_EQ(g.multiplicity, 32);
    EXPECT_EQ(std::string(g.crystal_system.trimmed()), "Tetragonal");
  }
}

TEST(CrystallographicSymmetryTransformed, SingularMatrixLeavesTheNewGroupAlone) {
  const cs::Spg_Type old = group("P -1");
  // The target starts as a different, valid group, so any write made before the matrix is found
  // singular would show. Rows one and two of the matrix are equal, which makes its determinant 0.
  cs::Spg_Type g = group("P 2 2 2");
  const std::set<std::string> before = op_set(g);
  cs::similar_transf_sg(rows(1, 0, 0, 1, 0, 0, 0, 0, 1), cs::Vec3f(0.0f, 0.0f, 0.0f), old, g);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), "Inversion Matrix Failed on: similar_SG");
  EXPECT_EQ(op_set(g), before);
  EXPECT_EQ(g.number, 16);
}

TEST(CrystallographicSymmetryTransformed, NoTranslationOutsideTheLattice) {
  // With the primitive letter imposed on centred groups, generators that
  // bring in the old centring as a pure translation are dropped.
  for (const char* symbol : {"C m c a", "I 41/a m d", "F d d d", "C 1 2/c 1"}) {
    const cs::Spg_Type old = group(symbol);
    cs::Spg_Type g;
    cs::similar_transf_sg(cs::Mat3f::identity(), cs::Vec3f(0.0f, 0.0f, 0.0f), old, g, std::nullopt,
                          std::string_view("P"));
    EXPECT_EQ(std::string(g.lattice_letter.view()), "P") << symbol;
    std::string element(80, ' ');
    for (int k = 0; k < g.multiplicity; ++k) {
      const cs::Symop_Type& op = g.operators[static_cast<std::size_t>(k)];
      cs::symmetry_symbol_str(op.rotation, op.translation, element);
      // The symbol of a pure translation begins with 't'. The text is left-adjusted first because
      // leading blanks would hide that letter and let the check pass for nothing.
      EXPECT_NE(rt::adjustl(element)[0], 't') << symbol << ": " << element;
    }
  }
}

TEST(CrystallographicSymmetryTransformed, CellsAgreeWithCctbx) {
  struct Cell {
    const char* group;
    cs::Mat3f m;  // rows: the new axes
    cs::Vec3f o;
  };
  const cs::Vec3f zero(0.0f, 0.0f, 0.0f);
  const std::vector<Cell> cells = {
      {"P 1 21/c 1", cs::Mat3f::identity(), cs::Vec3f(0.5f, 0.0f, 0.5f)},
      {"P 1 21/c 1", rows(0, 0, 1, 1, 0, 0, 0, 1, 0), zero},
      {"P 1 21/c 1", rows(-1, 0, -1, 0, 1, 0, 1, 0, 0), zero},
      {"C 1 2/c 1", rows(-1, 0, -1, 0, 1, 0, 1, 0, 0), zero},
      {"P 21 21 21", rows(0, 1, 0, 1, 0, 0, 0, 0, -1), zero},
      {"P m m m", cs::Mat3f::identity(), cs::Vec3f(0.5f, 0.5f, 0.0f)},
      {"P 4/m m m", rows(1, 1, 0, -1, 1, 0, 0, 0, 1), zero},
      {"P 4/m m m", rows(1, 1, 0, 1, -1, 0, 0, 0, 1), zero},
      {"I 4/m m m", rows(-0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f), zero},
      {"C 1 2/c 1", rows(0.5f, 0.5f, 0, -0.5f, 0.5f, 0, 0, 0, 1), zero},
      {"P 42/n b c", cs::Mat3f::identity(), cs::Vec3f(0.25f, 0.25f, 0.25f)},
      {"P m -3 m", rows(0, 1, 1, 1, 0, 1, 1, 1, 0), zero},
      {"P m -3 m", rows(1, -1, 0, 1, 1, 0, 0, 0, 1), zero},
      {"F m -3 m", rows(0, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0), zero},
      {"F m -3 m", cs::Mat3f::identity(), cs::Vec3f(0.5f, 0.5f, 0.5f)},
      {"P 6/m m m", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), cs::Vec3f(0.0f, 0.0f, 0.5f)},
      {"P 63/m m c", cs::Mat3f::identity(), cs::Vec3f(0.0f, 0.0f, 0.25f)},
      {"R -3 m", cs::Mat3f::identity(), zero},
  };
  std::string records;
  int n = 0;
  for (const Cell& c : cells) {
    const cs::Spg_Type old = group(c.group);
    cs::Spg_Type g;
    cs::similar_transf_sg(c.m, c.o, old, g);
    // The run stops only if the flag is set and no operators were built. A group that has
    // operators goes on to the comparison, which judges them.
    ASSERT_FALSE(cs::symm_error && g.multiplicity == 0) << c.group << ": " << cs::symm_error_message;
    std::ostringstream m, o;
    // Nine significant digits are enough to recover a float exactly, so thirds and other inexact
    // values reach the oracle unchanged.
    o.precision(9);
    m.precision(9);
    // Columns of the new axes as the oracle takes them: M = transpose.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) m << c.m(j, i) << ' ';
    o << c.o(1) << ' ' << c.o(2) << ' ' << c.o(3);
    // One line per cell, with fields parted by tabs: keyword, label, matrix, shift, old operators,
    // new operators. Blanks occur inside fields, so they cannot serve as separators between them.
    records += std::string("cell\t") + c.group + " in " + std::string(g.setting_text.trimmed()) + "\t" + m.str() +
               "\t" + o.str() + "\t" + ops_text(old) + "\t" + ops_text(g) + "\n";
    ++n;
  }
  // All records go to the script in a single run, after the loop, so Python starts once and not
  // for each cell.
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/symmetry/oracles/symmetry_setting_check.py", {}, records);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out;
  // Empty output would contain no MISMATCH either, so the count of checked cells must also agree
  // with the number sent.
  EXPECT_NE(r.out.find("checked " + std::to_string(n)), std::string::npos) << r.out;
}

}  // namespace
