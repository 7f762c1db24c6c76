// The translationengleiche subgroups: the listed small cases, the array
// limit, the parents refused, and for a table of groups the number and the
// indices of the subgroups against an enumeration of the subgroups of the
// point group.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/oracle.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

using klvr_symmetry_test::group;

// A primitive acentric group with its reduced operators in the given order.
cs::Spg_Type listed(const std::vector<std::string>& ops) {
  std::vector<std::string> texts;
  // The texts vector owns the strings that the view below points into, so it has to outlive the
  // constructor call.
  for (const std::string& o : ops) texts.push_back(rt::ftext(40, o));
  cs::Spg_Type g;
  // FIX keeps the operators in the order given, where GEN would complete a group from generators.
  // The expected order of subgroup symbols in the tests relies on this.
  cs::set_spacegroup(" ", g, rt::View1<const std::string>(texts.data(), static_cast<int>(texts.size())),
                     static_cast<int32_t>(texts.size()), std::string_view("FIX"));
  EXPECT_FALSE(cs::symm_error) << cs::symm_error_message;
  return g;
}

// Size is both the length of the returned list and the limit passed to the search. Only the first
// count entries are filled; the rest stay default-constructed.
std::vector<cs::Spg_Type> subgroups_of(const cs::Spg_Type& parent, int size, int32_t& count) {
  std::vector<cs::Spg_Type> list(static_cast<std::size_t>(size));
  cs::get_t_subgroups(parent, rt::View1<cs::Spg_Type>(list.data(), size), count);
  return list;
}

TEST(CrystallographicSymmetrySubgroups, SmallGroups) {
  // Starting at -1 shows that the call itself writes the zero for a group with nothing to list.
  int32_t count = -1;
  subgroups_of(group("P 1"), 4, count);
  EXPECT_EQ(count, 0);

  // The parent is in its own list, while the subgroup holding the identity alone is not, hence one
  // entry here and none for P 1.
  const std::vector<cs::Spg_Type> p1 = subgroups_of(group("-P 1"), 4, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::string(p1[0].hall_symbol.trimmed()), "-P 1");
  EXPECT_EQ(p1[0].multiplicity, 2);
  EXPECT_EQ(p1[0].number, 2);

  // The twofold axes come in the order z, y, x, and the expected symbols below follow that order.
  const cs::Spg_Type p222_parent = listed({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"});
  const std::vector<cs::Spg_Type> p222 = subgroups_of(p222_parent, 10, count);
  ASSERT_EQ(count, 4);
  // The leading blank stands where a centric Hall symbol has its minus sign.
  const char* symbols[] = {" P 2", " P 2y", " P 2x", " P 2 2"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(std::string(p222[k].hall_symbol.trimmed()), symbols[k]) << k;
  EXPECT_EQ(p222[3].number, 16);
  EXPECT_EQ(p222[3].multiplicity, 4);
  EXPECT_EQ(p222[0].multiplicity, 2);

  // An array smaller than the list takes its first entries.
  const std::vector<cs::Spg_Type> two = subgroups_of(p222_parent, 2, count);
  // The count is the number of entries stored, 2, not the 4 subgroups that exist.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(two[0].hall_symbol.trimmed()), " P 2");
  EXPECT_EQ(std::string(two[1].hall_symbol.trimmed()), " P 2y");
  subgroups_of(p222_parent, 0, count);
  EXPECT_EQ(count, 0);
}

TEST(CrystallographicSymmetrySubgroups, CentredParentKeepsItsLattice) {
  int32_t count = 0;
  const std::vector<cs::Spg_Type> list = subgroups_of(group("C 2/c"), 10, count);
  ASSERT_EQ(count, 4);  // C 2, C c, C 2/c and C -1
  for (int k = 0; k < count; ++k) {
    EXPECT_EQ(std::string(list[static_cast<std::size_t>(k)].lattice_letter.view()), "C") << k;
    // The zero vector counts as a centring, so a C lattice has 2 and a primitive one 1.
    EXPECT_EQ(list[static_cast<std::size_t>(k)].centring_count, 2) << k;
  }
}

TEST(CrystallographicSymmetrySubgroups, ParentWithoutTheConstructorsOrderIsRefused) {
  // A complete list of a centric group holds no separate inversion half.
  const std::string ops[] = {rt::ftext(40, "x,y,z"), rt::ftext(40, "-x,-y,-z")};
  cs::Spg_Type fix;
  cs::set_spacegroup(" ", fix, rt::View1<const std::string>(ops, 2), 2, std::string_view("FIX"));
  // The error flag is shared by the whole module. It must be clear here for the refusal below to
  // be attributed to the subgroup search.
  ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
  int32_t count = -1;
  subgroups_of(fix, 4, count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(cs::symm_error_message.rfind(" Subgroups need", 0), 0u) << cs::symm_error_message;

  subgroups_of(cs::Spg_Type{}, 4, count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(cs::symm_error);
}

// Every subgroup holds only operators of the parent, and the indices of all
// of them are those of the subgroups of the point group.
TEST(CrystallographicSymmetrySubgroups, IndicesAgreeWithThePointGroupsSubgroups) {
  const std::vector<std::string> groups = {"P 2/m",     "C 2/c",     "P m m m",  "C m c m",   "F d d d",
                                           "P -4 m 2",  "I 4/m m m", "R -3 m",   "R -3 m:R",  "P 63/m m c",
                                           "P 6/m m m", "F m -3 m",  "I a -3 d", "P 41 21 2", "P 3 1 2"};
  std::string input;
  std::vector<cs::Spg_Type> parents;
  for (const std::string& s : groups) {
    parents.push_back(group(s));
    // One Hall symbol per line, in the order of the groups; the answers are matched to the parents
    // by position alone.
    input += std::string(parents.back().hall_symbol.trimmed()) + "\n";
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/symmetry/oracles/symmetry_subgroups_count.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  for (std::size_t g = 0; g < parents.size(); ++g) {
    ASSERT_TRUE(static_cast<bool>(std::getline(lines, line))) << groups[g];
    const std::string expected = line.substr(line.find('\t') + 1);
    const cs::Spg_Type& parent = parents[g];
    int32_t count = 0;
    // The largest point group here, m-3m, has 98 subgroups, so a limit of 120 does not cut the
    // list.
    std::vector<cs::Spg_Type> list = subgroups_of(parent, 120, count);
    std::vector<int> indices;
    for (int k = 0; k < count; ++k) {
      const cs::Spg_Type& h = list[static_cast<std::size_t>(k)];
      // Stops the test before a zero multiplicity becomes a divisor.
      ASSERT_GT(h.multiplicity, 0) << groups[g] << " subgroup " << k;
      // Both multiplicities include the same centring, which cancels. For P 2/m the subgroups of
      // 2, 2, 2 and 4 operators give 4/2 three times and 4/4 once, "1 2 2 2" after sorting.
      indices.push_back(parent.multiplicity / h.multiplicity);
      EXPECT_EQ(parent.multiplicity % h.multiplicity, 0) << groups[g];
      for (int i = 0; i < h.multiplicity; ++i) {
        const cs::Symop_Type& op = h.operators[static_cast<std::size_t>(i)];
        bool found = false;
        for (int j = 0; j < parent.multiplicity && !found; ++j) {
          const cs::Symop_Type& p = parent.operators[static_cast<std::size_t>(j)];
          // A centred parent repeats each rotation once per centring vector, so a translation that
          // differs only moves the search on to the next operator.
          if (!(p.rotation == op.rotation)) continue;
          bool same = true;
          for (int c = 0; c < 3; ++c) {
            const float d = op.translation.v[c] - p.translation.v[c];
            // Translations are compared modulo whole cells: 1/2 against -1/2 gives d = 1, which
            // rounds away to 0. The tolerance absorbs float error in thirds and sixths.
            same = same && std::fabs(d - std::round(d)) < 1e-3f;
          }
          found = same;
        }
        EXPECT_TRUE(found) << groups[g] << " subgroup " << k << " operator " << i;
      }
    }
    // Sorting makes the comparison independent of the order in which the search lists the
    // subgroups.
    std::sort(indices.begin(), indices.end());
    std::string got;
    for (int i : indices) got += (got.empty() ? "" : " ") + std::to_string(i);
    EXPECT_EQ(got, expected) << groups[g];
  }
}

}  // namespace
