// The group of a propagation vector: the lattice tests of k, the group of k
// and its star over a table of vectors and groups (with the order of G_k
// checked against gemmi), and the image test.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "library/reflections/kvector_group.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/oracle.h"

namespace {

using klvr_symmetry_test::group;

namespace kg = klvr_kvector_group;
namespace cs = klvr_crystallographic_symmetry;
namespace ru = klvr_reflections_utilities;
using kg::Vec3f;

constexpr float third = 1.0f / 3.0f;

int coset(const kg::Kvector_Group_Type& gk, int row, int arm) {
  return gk.coset_ops[static_cast<std::size_t>(arm - 1)][static_cast<std::size_t>(row - 1)];
}

TEST(KvectorGroupLattice, MinusKByCentringLetter) {
  struct Case {
    Vec3f k;
    const char* letters_true;
    const char* letters_false;
  };
  const std::vector<Case> cases = {
      {Vec3f(0.5f, 0.0f, 0.0f), "PpAaZz ", "BbCcIiRrFf"},
      {Vec3f(0.0f, 0.0f, 1.5f), "PRrCc", "ABIF"},  // 2k = (0, 0, 3)
      {Vec3f(0.5f, 0.5f, 0.0f), "PCIR", "ABF"},    // (1, 1, 0): -1 + 1 + 0 = 0 for R
      {Vec3f(0.5f, 0.5f, 0.5f), "PABCF", "IR"},    // (1, 1, 1)
      {Vec3f(0.3f, 0.0f, 0.0f), "", "PABCIRFZ"},
      {Vec3f(-0.5f, 0.0f, 0.5f), "PBI", "ACRF"},  // 2k = (-1, 0, 1): -H + K + L = 2 for R
      {Vec3f(0.0f, 0.0f, 0.0f), "PABCIRF", ""},
  };
  for (const auto& c : cases) {
    for (const char* p = c.letters_true; *p; ++p)
      EXPECT_TRUE(kg::kvector_minus_equiv(c.k, std::string_view(p, 1))) << *p << " " << c.k(1) << c.k(2) << c.k(3);
    for (const char* p = c.letters_false; *p; ++p)
      EXPECT_FALSE(kg::kvector_minus_equiv(c.k, std::string_view(p, 1))) << *p << " " << c.k(1) << c.k(2) << c.k(3);
  }
  // Only the first character counts; an empty letter reads as a blank.
  EXPECT_FALSE(kg::kvector_minus_equiv(Vec3f(0.5f, 0.0f, 0.0f), "Cxyz"));
  EXPECT_TRUE(kg::kvector_minus_equiv(Vec3f(0.5f, 0.0f, 0.0f), ""));
}

TEST(KvectorGroupLattice, DifferenceOfTwoVectors) {
  EXPECT_TRUE(kg::kvector_lattice_equiv(Vec3f(1.25f, 1.0f, 0.0f), Vec3f(0.25f, 0.0f, 0.0f), "C"));
  EXPECT_FALSE(kg::kvector_lattice_equiv(Vec3f(1.25f, 0.0f, 0.0f), Vec3f(0.25f, 0.0f, 0.0f), "C"));
  EXPECT_TRUE(kg::kvector_lattice_equiv(Vec3f(1.25f, 0.0f, 0.0f), Vec3f(0.25f, 0.0f, 0.0f), "P"));
  // R: -H + K + L divisible by 3, negative sums included.
  EXPECT_TRUE(kg::kvector_lattice_equiv(Vec3f(1.0f, -1.0f, -1.0f), Vec3f(0.0f, 0.0f, 0.0f), "R"));
  EXPECT_FALSE(kg::kvector_lattice_equiv(Vec3f(1.0f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, 0.0f), "r"));
  // Integrality within the general tolerance of 1e-5.
  EXPECT_TRUE(kg::kvector_lattice_equiv(Vec3f(1.000004f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, 0.0f), "P"));
  EXPECT_FALSE(kg::kvector_lattice_equiv(Vec3f(1.0001f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, 0.0f), "P"));
}

// The structure of a built record, whatever k and the group.
void expect_coset_decomposition(const kg::Kvector_Group_Type& gk, const std::string& what) {
  const cs::Spg_Type& s = gk.parent_group;
  const int n = s.reduced_count;
  const int examined = s.centre_code == 1 ? n : 2 * n;
  const std::string_view letter = s.lattice_letter.view();
  const Vec3f& k = gk.arms[0];
  EXPECT_EQ(gk.n_arms * gk.n_gk_ops, examined) << what;
  EXPECT_EQ(gk.op_index[0], 1) << what;
  EXPECT_EQ(gk.op_index[191], 1) << what;
  EXPECT_EQ(coset(gk, 1, 1), 0) << what;
  std::multiset<int> seen{1};
  // G_k: in column 1 and at the front of op_index, in increasing order.
  for (int i = 2; i <= gk.n_gk_ops; ++i) {
    const int g = gk.op_index[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(coset(gk, i, 1), g) << what;
    EXPECT_GT(g, gk.op_index[static_cast<std::size_t>(i - 2)]) << what;
    EXPECT_TRUE(
        kg::kvector_lattice_equiv(ru::hr_r(k, s.operators[static_cast<std::size_t>(g - 1)].rotation), k, letter))
        << what << " op " << g;
    seen.insert(g);
  }
  for (int j = 2; j <= gk.n_arms; ++j) {
    const int producer = gk.op_index[static_cast<std::size_t>(192 - j)];
    EXPECT_EQ(coset(gk, 1, j), producer) << what;
    int rows = 0;
    for (int r = 1; r <= 48 && coset(gk, r, j) != 0; ++r) {
      const int g = coset(gk, r, j);
      ++rows;
      seen.insert(g);
      const Vec3f q = ru::hr_r(k, s.operators[static_cast<std::size_t>(g - 1)].rotation);
      EXPECT_TRUE(kg::kvector_lattice_equiv(q, gk.arms[static_cast<std::size_t>(j - 1)], letter)) << what;
    }
    EXPECT_EQ(rows, gk.n_gk_ops) << what << " arm " << j;
    // The arms are distinct in the lattice.
    for (int i = 1; i < j; ++i)
      EXPECT_FALSE(kg::kvector_lattice_equiv(gk.arms[static_cast<std::size_t>(i - 1)],
                                             gk.arms[static_cast<std::size_t>(j - 1)], letter))
          << what << " arms " << i << " " << j;
  }
  // Every examined operator is listed once.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(examined)) << what;
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), seen.size()) << what;
  for (int e = gk.n_gk_ops; e < 192 - gk.n_arms; ++e) EXPECT_EQ(gk.op_index[static_cast<std::size_t>(e)], 0) << what;
}

std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.7f", static_cast<double>(v));
  return b;
}

TEST(KvectorGroupStar, OrderOfGkTimesArmsIsTheOrderOfThePointGroup) {
  const std::vector<const char*> groups = {"P 1",      "P -1",      "P 1 2/m 1",  "C 1 2/c 1", "P 21 21 21",
                                           "C m c m",  "I 4/m m m", "P 41 2 2",   "P -4 21 m", "R -3 m",
                                           "R -3 m:R", "P 31 2 1",  "P 63/m m c", "P 6 2 2",   "P 4 3 2",
                                           "F m -3 m", "I a -3 d",  "F d -3 m:1", "P -6 m 2"};
  const std::vector<Vec3f> ks = {Vec3f(0.0f, 0.0f, 0.0f),    Vec3f(0.5f, 0.0f, 0.0f),   Vec3f(0.0f, 0.5f, 0.0f),
                                 Vec3f(0.0f, 0.0f, 0.5f),    Vec3f(0.5f, 0.5f, 0.0f),   Vec3f(0.5f, 0.5f, 0.5f),
                                 Vec3f(third, third, 0.0f),  Vec3f(third, third, 0.5f), Vec3f(0.1f, 0.2f, 0.3f),
                                 Vec3f(0.1f, 0.0f, 0.0f),    Vec3f(0.0f, 0.0f, 0.25f),  Vec3f(1.0f, 0.0f, 0.0f),
                                 Vec3f(0.5f, 0.0f, 0.5f),    Vec3f(0.2f, 0.2f, 0.0f),   Vec3f(0.0f, 1.0f, 0.0f),
                                 Vec3f(0.25f, 0.25f, 0.25f), Vec3f(-0.5f, 0.5f, 0.5f)};
  std::string input;
  int cases = 0;
  for (const char* symbol : groups) {
    const cs::Spg_Type g = group(symbol);
    const std::string hall(g.hall_symbol.trimmed());
    for (const Vec3f& k : ks) {
      kg::Kvector_Group_Type gk;
      kg::set_kvector_group(k, g, gk);
      const std::string what = std::string(symbol) + " k=(" + num(k(1)) + "," + num(k(2)) + "," + num(k(3)) + ")";
      expect_coset_decomposition(gk, what);
      std::string id = std::to_string(cases) + "_" + symbol;
      for (char& ch : id)
        if (ch == ' ') ch = '_';
      input += "K " + id + " " + num(k(1)) + " " + num(k(2)) + " " + num(k(3)) + " " + std::to_string(gk.n_gk_ops) +
               " " + std::to_string(gk.n_arms) + " " + hall + "\n";
      ++cases;
    }
  }
  const auto r = klvr_test::run_python("tests/library/reflections/oracles/kvector_group_check.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = klvr_test::split_lines(r.out);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines)
    if (l.rfind("MISMATCH", 0) == 0) ADD_FAILURE() << l;
  EXPECT_EQ(lines.back(), "CHECKED " + std::to_string(cases));
}

TEST(KvectorGroupStar, NullVectorAndGeneralVector) {
  const cs::Spg_Type g = group("P 4 2 2");  // acentric, 8 operators
  kg::Kvector_Group_Type gk;
  kg::set_kvector_group(Vec3f(0.0f, 0.0f, 0.0f), g, gk);
  EXPECT_EQ(gk.n_gk_ops, 8);
  EXPECT_EQ(gk.n_arms, 1);
  EXPECT_TRUE(gk.minus_k_equiv);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(gk.op_index[static_cast<std::size_t>(i - 1)], i);

  // A general vector: every operator opens its own arm, in operator order.
  kg::set_kvector_group(Vec3f(0.1f, 0.2f, 0.3f), g, gk);
  EXPECT_EQ(gk.n_gk_ops, 1);
  EXPECT_EQ(gk.n_arms, 8);
  EXPECT_FALSE(gk.minus_k_equiv);
  for (int j = 1; j <= 8; ++j) {
    EXPECT_EQ(gk.op_index[static_cast<std::size_t>(192 - j)], j);
    EXPECT_EQ(coset(gk, 1, j), j == 1 ? 0 : j);  // row 1 of column 1 stays empty
    EXPECT_EQ(coset(gk, 2, j), 0);
  }
  // Arms are k R, not reduced.
  const Vec3f a = ru::hr_r(Vec3f(0.1f, 0.2f, 0.3f), g.operators[4].rotation);
  EXPECT_EQ(gk.arms[4], a);

  // In a centric group -k is tested through operator n + 1, the inversion.
  const cs::Spg_Type c = group("P 4/m m m");
  kg::set_kvector_group(Vec3f(0.1f, 0.2f, 0.3f), c, gk);
  EXPECT_FALSE(gk.minus_k_equiv);
  EXPECT_EQ(gk.n_arms, 16);
  kg::set_kvector_group(Vec3f(0.5f, 0.0f, 0.0f), c, gk);
  EXPECT_TRUE(gk.minus_k_equiv);
  EXPECT_EQ(gk.n_arms, 2);
  EXPECT_EQ(gk.n_gk_ops, 8);
}

TEST(KvectorGroupStar, EachCallRebuildsTheWholeRecord) {
  const cs::Spg_Type g = group("F m -3 m");
  const Vec3f k1(0.5f, 0.5f, 0.5f), k2(0.1f, 0.0f, 0.0f);
  kg::Kvector_Group_Type alone, again;
  kg::set_kvector_group(k2, g, alone);
  kg::set_kvector_group(k1, g, again);
  kg::set_kvector_group(k2, g, again);
  EXPECT_EQ(again.n_gk_ops, alone.n_gk_ops);
  EXPECT_EQ(again.n_arms, alone.n_arms);
  EXPECT_EQ(again.minus_k_equiv, alone.minus_k_equiv);
  EXPECT_EQ(again.op_index, alone.op_index);
  EXPECT_EQ(again.coset_ops, alone.coset_ops);
  for (int j = 0; j < 48; ++j)
    EXPECT_EQ(again.arms[static_cast<std::size_t>(j)], alone.arms[static_cast<std::size_t>(j)]);
}

TEST(KvectorGroupStar, OperatorListBeyondFortyEightIsCut) {
  // A hand-made centric record claiming 30 reduced operators: the star and
  // its columns hold 48 operators, the examined range stops there.
  cs::Spg_Type g = group("P m -3 m");
  g.reduced_count = 30;
  for (int i = 49; i <= 60; ++i) g.operators[static_cast<std::size_t>(i - 1)] = g.operators[1];
  kg::Kvector_Group_Type gk;
  kg::set_kvector_group(Vec3f(0.1f, 0.2f, 0.3f), g, gk);
  EXPECT_EQ(gk.n_arms, 48);
  EXPECT_EQ(gk.n_gk_ops, 1);
}

TEST(KvectorGroupEquivalent, ImagesUnderGk) {
  const cs::Spg_Type g = group("P 4 m m");  // acentric, -k equivalent for k on the 4 axis at 1/2
  kg::Kvector_Group_Type gk;
  kg::set_kvector_group(Vec3f(0.0f, 0.0f, 0.5f), g, gk);
  EXPECT_EQ(gk.n_gk_ops, 8);
  EXPECT_TRUE(gk.minus_k_equiv);
  const Vec3f k1(0.1f, 0.2f, 0.3f);
  // Images of k1 under G_k.
  for (int i = 1; i <= gk.n_gk_ops; ++i) {
    const int op = gk.op_index[static_cast<std::size_t>(i - 1)];
    EXPECT_TRUE(kg::kvector_equivalent(k1, ru::hr_r(k1, g.operators[static_cast<std::size_t>(op - 1)].rotation), gk));
  }
  // Equality, not lattice equivalence.
  EXPECT_FALSE(kg::kvector_equivalent(k1, Vec3f(1.1f, 0.2f, 0.3f), gk));
  // Within 2e-4.
  EXPECT_TRUE(kg::kvector_equivalent(k1, Vec3f(0.1002f, 0.2f, 0.3f), gk));
  // -k1 R only with the option, -k being equivalent to k in this acentric group.
  const Vec3f minus(-0.1f, -0.2f, -0.3f);
  EXPECT_FALSE(kg::kvector_equivalent(k1, minus, gk));
  EXPECT_FALSE(kg::kvector_equivalent(k1, minus, gk, false));
  EXPECT_TRUE(kg::kvector_equivalent(k1, minus, gk, true));
  // Not when -k is not equivalent to k.
  kg::set_kvector_group(Vec3f(0.0f, 0.0f, 0.3f), g, gk);
  EXPECT_FALSE(gk.minus_k_equiv);
  EXPECT_FALSE(kg::kvector_equivalent(k1, minus, gk, true));
  // In a centric group the inversion itself belongs to G_k when -k is
  // equivalent to k.
  const cs::Spg_Type c = group("P 4/m m m");
  kg::set_kvector_group(Vec3f(0.0f, 0.0f, 0.5f), c, gk);
  EXPECT_TRUE(kg::kvector_equivalent(k1, minus, gk));
}

}  // namespace
