// Changes of setting between the tabulated conventions: the listed cases,
// the refusals, the round trips through transformations of determinant 2,
// 3 and 4, and every conversion of every group against cctbx's change of
// basis.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/oracle.h"

namespace cs = klvr_crystallographic_symmetry;
namespace st = klvr_symmetry_tables;

namespace {

using klvr_symmetry_test::group;
using klvr_symmetry_test::ops_text;

// Takes tabulated groups through setting_change, which rewrites the group in place, and checks the
// operators that come out. Most tests go through this wrapper, which throws away the two
// 35-character text results; tests that look at the transformation text call the library directly.
// Success or refusal is read from the global symm_error, so it has to be checked before the next
// library call. Comparisons go operator by operator at equal index, which relies on a change
// keeping the operators in order. The last test hands its results to a Python checker instead.
void change(const std::string& from, const std::string& to, cs::Spg_Type& g) {
  std::string table(35, '#'), matrix(35, '#');
  cs::setting_change(from, to, g, table, matrix);
}

// Finds an operator by its trimmed text, or gives -1. Tests look up the index once and use it
// again after the change, when the text at that position is different.
int index_of(const cs::Spg_Type& g, const std::string& symbol) {
  for (int k = 0; k < g.multiplicity; ++k)
    if (std::string(g.operator_symbols[static_cast<std::size_t>(k)].trimmed()) == symbol) return k;
  return -1;
}

// Same rotations and translations (modulo 1) operator by operator.
void expect_same_operators(const cs::Spg_Type& a, const cs::Spg_Type& b, const std::string& label) {
  // Stops the loop from running past the shorter list. A fatal check returns from this helper
  // only, so the calling test goes on.
  ASSERT_EQ(a.multiplicity, b.multiplicity) << label;
  for (int k = 0; k < a.multiplicity; ++k) {
    const cs::Symop_Type& x = a.operators[static_cast<std::size_t>(k)];
    const cs::Symop_Type& y = b.operators[static_cast<std::size_t>(k)];
    EXPECT_TRUE(x.rotation == y.rotation) << label << " operator " << k + 1;
    for (int i = 0; i < 3; ++i) {
      // Taking off the nearest integer makes 0.999999 and 0 agree: the difference rounds to 1 and
      // leaves -0.000001, inside the tolerance.
      const float d = x.translation.v[i] - y.translation.v[i];
      EXPECT_NEAR(d - std::round(d), 0.0f, 1e-5f) << label << " operator " << k + 1;
    }
  }
}

TEST(CrystallographicSymmetrySetting, SameCodeOnlyRecordsTheChange) {
  cs::Spg_Type g = group("P 1 21/c 1");
  const cs::Spg_Type before = g;
  std::string table(35, '#'), matrix(35, '#');
  // The codes are given in different case on purpose: they count as the same, and the recorded
  // text has both in capitals.
  cs::setting_change("ml", "ML", g, table, matrix);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(std::string(g.setting_text.trimmed()), "Changed from ML to ML");
  // No transformation applies, so the # filling must have been replaced by blanks over the full
  // width.
  EXPECT_EQ(table, std::string(35, ' '));
  expect_same_operators(g, before, "ML to ML");
  change("IT", "IT", g);
  EXPECT_EQ(std::string(g.setting_text.trimmed()), "Changed from IT to IT");
}

TEST(CrystallographicSymmetrySetting, CyclicAxesOfMonoclinicGroup) {
  // No. 3: "ML" is z,x,y.
  cs::Spg_Type g = group("P 1 2 1");
  const int k = index_of(g, "-x,y,-z");
  // Has to be fatal, since -1 cast to an index would read far outside the array.
  ASSERT_GE(k, 0);
  std::string table(35, ' '), matrix(35, ' ');
  cs::setting_change("IT", "ML", g, table, matrix);
  ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
  EXPECT_EQ(std::string(rt::trim(table)), "z,x,y");
  // Under z,x,y the new axes are the old z, x and y. The signs (-,+,-) of -x,y,-z are thus taken
  // in the order z, x, y and become (-,-,+).
  EXPECT_EQ(std::string(g.operator_symbols[static_cast<std::size_t>(k)].trimmed()), "-x,-y,z");
  EXPECT_EQ(std::string(g.setting_text.trimmed()), "Changed from IT to ML");
  change("ML", "IT", g);
  EXPECT_EQ(std::string(g.operator_symbols[static_cast<std::size_t>(k)].trimmed()), "-x,y,-z");
}

TEST(CrystallographicSymmetrySetting, RoundTripsRestoreTheOperators) {
  // Shifts of 1/4 (No. 13 "KO"), transformations of determinant 2, 4
  // (Nos. 22, 43, 70 "BC") and 3 (rhombohedral, "BC" of the R groups).
  struct Trip {
    const char* group;
    const char* code;
  };
  const Trip trips[] = {{"P 1 2/c 1", "KO"},  {"C 1 2/c 1", "BC"}, {"F 2 2 2", "BC"}, {"F d d 2", "BC"},
                        {"F d d d", "BC"},    {"R 3", "BC"},       {"R -3 c", "BC"},  {"I a -3 d", "BC"},
                        {"P 63/m m c", "ZA"}, {"I 41/a m d", "KO"}};
  for (const Trip& t : trips) {
    cs::Spg_Type g = group(t.group);
    const cs::Spg_Type start = g;
    change("IT", t.code, g);
    ASSERT_FALSE(cs::symm_error) << t.group << ": " << cs::symm_error_message;
    change(t.code, "IT", g);
    ASSERT_FALSE(cs::symm_error) << t.group << ": " << cs::symm_error_message;
    // Through a primitive cell the centring copies come back as their
    // reduced operators: compare modulo the centring.
    ASSERT_EQ(g.multiplicity, start.multiplicity);
    for (int k = 0; k < g.multiplicity; ++k)
      EXPECT_TRUE(cs::equiv_symop(g.operators[static_cast<std::size_t>(k)],
                                  start.operators[static_cast<std::size_t>(k)], start.lattice_letter.view()))
          << t.group << " via " << t.code << " operator " << k + 1;
    // Without centring there is no lattice translation to ignore, so the stricter comparison must
    // hold as well.
    if (start.centring_count == 1) expect_same_operators(g, start, std::string(t.group) + " via " + t.code);
    for (int k = 0; k < g.multiplicity; ++k)
      for (int i = 0; i < 3; ++i) {
        // Translations come back reduced to [0,1): -1/4 has to appear as 3/4, and 1 itself is not
        // allowed.
        EXPECT_GE(g.operators[static_cast<std::size_t>(k)].translation.v[i], 0.0f);
        EXPECT_LT(g.operators[static_cast<std::size_t>(k)].translation.v[i], 1.0f);
      }
  }
}

TEST(CrystallographicSymmetrySetting, ComposedChangeEqualsTwoSteps) {
  for (const char* symbol : {"P 21 21 21", "F d d d", "P 42/n b c", "C m c a"}) {
    cs::Spg_Type a = group(symbol);
    change("IT", "ML", a);
    // The copy is taken while the group is in ML. From there one path goes straight to BC and the
    // other returns to IT first, and both must end in the same operators in the same order.
    cs::Spg_Type b = a;
    change("ML", "BC", a);
    ASSERT_FALSE(cs::symm_error) << symbol << ": " << cs::symm_error_message;
    change("ML", "IT", b);
    change("IT", "BC", b);
    expect_same_operators(a, b, symbol);
  }
}

TEST(CrystallographicSymmetrySetting, TranslationsAreRoundedToTwentyFourths) {
  cs::Spg_Type g = group("P 1 2 1");
  // Values off the grid: times 24 they are 2.4, 7.2 and -0.48, which round to 2, 7 and 0.
  g.operators[1].translation = cs::Vec3f(0.1f, 0.3f, -0.02f);
  change("IT", "ML", g);
  ASSERT_FALSE(cs::symm_error);
  // (0.1, 0.3, -0.02) is (2/24, 7/24, 0) before the change; z,x,y then
  // carries it to (0, 2/24, 7/24).
  EXPECT_FLOAT_EQ(g.operators[1].translation.v[0], 0.0f);
  EXPECT_FLOAT_EQ(g.operators[1].translation.v[1], 2.0f / 24.0f);
  EXPECT_FLOAT_EQ(g.operators[1].translation.v[2], 7.0f / 24.0f);
}

TEST(CrystallographicSymmetrySetting, Refusals) {
  struct Refusal {
    const char* from;
    const char* to;
    int number;
    const char* message;
    // True where the refusal still changes setting_text. An unknown code does so, while a blank
    // code or a bad number leaves the text alone; the operators stay as they were in both cases.
    bool text_rewritten;
  };
  const Refusal refusals[] = {
      {"  ", "ML", 14, " Blank Option", false},
      {"IT", "  ", 14, " Blank Option", false},
      {"IT", "ML", 0, " Space Group Not Defined...", false},
      {"IT", "ML", 231, " Space Group Not Defined...", false},
      {"IT", "XX", 14, " Unknown setting code (IT, ML, KO, BC or ZA expected): XX", true},
      {"QQ", "ML", 14, " Unknown setting code (IT, ML, KO, BC or ZA expected): QQ", true},
  };
  for (const Refusal& r : refusals) {
    cs::Spg_Type g = group("P 1 21/c 1");
    // 0 and 231 lie just outside the valid numbers 1 to 230. The operators remain those of the
    // real group, so only the number can cause the refusal.
    g.number = r.number;
    // Copied after the number is replaced and before the change, so that it holds exactly what the
    // call received.
    const cs::Spg_Type before = g;
    change(r.from, r.to, g);
    EXPECT_TRUE(cs::symm_error) << r.from << "->" << r.to;
    EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), r.message);
    EXPECT_EQ(g.setting_text.view() != before.setting_text.view(), r.text_rewritten) << r.from << "->" << r.to;
    expect_same_operators(g, before, std::string(r.from) + "->" + r.to);
  }
}

// The operators of a cubic group under the primitive-cell transformation of
// No. 5 ("BC" z,-x+y,-x-y) are no longer integral: refused, nothing changed.
TEST(CrystallographicSymmetrySetting, IncompatibleGroupIsRefused) {
  cs::Spg_Type g = group("P 2 3");
  g.number = 5;
  const cs::Spg_Type before = g;
  // The transformation has determinant 2, so its inverse contains halves. The threefold operators,
  // which permute x, y and z, get entries of 1/2, while the diagonal twofold ones would convert
  // without trouble. Some operators could therefore be converted before the failure is found,
  // which is why the whole list is compared afterwards.
  change("IT", "BC", g);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)),
            " Setting change gives a non-integral rotation: the group is not in the setting IT");
  expect_same_operators(g, before, "P 2 3 as No. 5");
  // The symbols are stored apart from the matrices, so they need a check of their own.
  EXPECT_EQ(std::string(g.operator_symbols[1].view()), std::string(before.operator_symbols[1].view()));
}

// Gives the checker the transformation text from IT to a convention, cut from the group's table
// row. IT is the reference itself and has no such text, so it yields one blank.
std::string table_text(int number, const std::string& code) {
  if (code == "IT") return " ";
  int first = 0, last = 0;
  st::system_equiv_field(code, first, last);
  // The table is filled on first use and must exist before a row is read, whichever test runs
  // first.
  if (!st::system_equiv.allocated()) st::set_system_equiv();
  return std::string(rt::trim(rt::adjustl(rt::sub(st::system_equiv(number).view(), first, last))));
}

TEST(CrystallographicSymmetrySetting, EveryGroupAndConventionAgreesWithCctbx) {
  const char* codes[] = {"ML", "KO", "BC", "ZA"};
  std::string records;
  int n = 0;
  for (int number = 1; number <= 230; ++number) {
    const cs::Spg_Type it = group(std::to_string(number));
    for (std::size_t c = 0; c < std::size(codes); ++c) {
      const char* code = codes[c];
      // A fresh copy for each code, so that one conversion cannot carry its errors into the next.
      cs::Spg_Type g = it;
      change("IT", code, g);
      ASSERT_FALSE(cs::symm_error) << number << " " << code << ": " << cs::symm_error_message;
      // One tab-separated line per conversion: tag, label, transformation text before and after,
      // then the operators before and after. The text before is a blank here because the start is
      // IT.
      records += "change\t" + std::to_string(number) + " IT->" + code + "\t \t" + table_text(number, code) + "\t" +
                 ops_text(it) + "\t" + ops_text(g) + "\n";
      ++n;
      // And on to the next convention.
      const char* next = codes[(c + 1) % std::size(codes)];
      // The codes are taken in a ring, ML to KO, KO to BC, BC to ZA and ZA to ML, so conversions
      // that neither start nor end at IT are covered too.
      cs::Spg_Type h = g;
      change(code, next, h);
      ASSERT_FALSE(cs::symm_error) << number << " " << code << "->" << next << ": " << cs::symm_error_message;
      records += "change\t" + std::to_string(number) + " " + code + "->" + next + "\t" + table_text(number, code) +
                 "\t" + table_text(number, next) + "\t" + ops_text(g) + "\t" + ops_text(h) + "\n";
      ++n;
    }
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/symmetry/oracles/symmetry_setting_check.py", {}, records);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out.substr(0, 3000);
  // The count guards against a checker that stops early or skips lines without reporting a
  // mismatch: 230 groups x 4 codes x 2 conversions = 1840.
  EXPECT_NE(r.out.find("checked " + std::to_string(n)), std::string::npos) << r.out.substr(0, 3000);
}

}  // namespace
