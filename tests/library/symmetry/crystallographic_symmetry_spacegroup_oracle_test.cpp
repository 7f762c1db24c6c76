// ctest-labels: oracle
// The space-group constructor against independent libraries: for every
// group number, every Hall and every Hermann-Mauguin symbol of the table
// (also written without its blanks), Hall symbols beyond the table,
// the operators (as sets of rotation and translation modulo 1), the
// centring, the centre code and origin, Laue class, point group and crystal
// system are compared with gemmi and spglib.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "tests/support/oracle.h"

namespace {

namespace cs = klvr_crystallographic_symmetry;
namespace tab = klvr_symmetry_tables;

std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.7f", static_cast<double>(v));
  return b;
}

// One block of the checker's input; "kind" is hall (key: the Hall symbol
// whose group is expected) or number (key: the expected group type).
std::string describe(const std::string& id, const std::string& kind, const std::string& key, const cs::Spg_Type& g) {
  std::string s = "G " + id + " " + kind + " " + key + "\n";
  s += "M " + std::to_string(g.multiplicity) + " " + std::to_string(g.centre_code) + " " + num(g.centre_origin(1)) +
       " " + num(g.centre_origin(2)) + " " + num(g.centre_origin(3)) + " " + std::to_string(g.centring_count) + "\n";
  for (int k = 0; k < g.centring_count; ++k) {
    const auto& v = g.centring_vectors[static_cast<std::size_t>(k)];
    s += "C " + num(v(1)) + " " + num(v(2)) + " " + num(v(3)) + "\n";
  }
  s += "L " + g.laue_class.str() + "|" + g.point_group.str() + "|" + g.crystal_system.str() + "\n";
  for (int k = 0; k < g.multiplicity && k < cs::max_operators; ++k) {
    const auto& op = g.operators[static_cast<std::size_t>(k)];
    s += "O";
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) s += " " + std::to_string(op.rotation(i, j));
    for (int i = 1; i <= 3; ++i) s += " " + num(op.translation(i));
    s += "\n";
  }
  s += "E\n";
  return s;
}

struct Batch {
  std::string input;
  std::vector<std::string> failures;  // construction errors, reported by the test itself
  int blocks = 0;
};

void add(Batch& run, const std::string& id, const std::string& kind, const std::string& key, std::string_view symbol,
         std::optional<std::string_view> mode = std::nullopt) {
  cs::Spg_Type g;
  cs::set_spacegroup(symbol, g, std::nullopt, std::nullopt, mode);
  if (cs::symm_error) {
    run.failures.push_back(id + " [" + std::string(symbol) + "]: " + std::string(rt::trim(cs::symm_error_message)));
    return;
  }
  run.input += describe(id, kind, key, g);
  run.blocks += 1;
}

void check(const Batch& run) {
  for (const auto& f : run.failures) ADD_FAILURE() << "construction failed: " << f;
  const auto r = klvr_test::run_python("tests/library/symmetry/oracles/symmetry_spacegroup_check.py", {}, run.input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = klvr_test::split_lines(r.out);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines)
    if (l.rfind("MISMATCH", 0) == 0) ADD_FAILURE() << l;
  EXPECT_EQ(lines.back(), "CHECKED " + std::to_string(run.blocks));
}

TEST(CrystallographicSymmetrySpacegroupOracle, EveryNumberByItsTableRowAndByTabulatedGenerators) {
  Batch run;
  for (int n = 1; n <= 230; ++n) {
    const std::string t = std::to_string(n);
    add(run, "number" + t, "number", t, t);
    add(run, "itc" + t, "number", t, t, "ITC");
  }
  check(run);
}

// Row of the table whose Hermann-Mauguin symbol is the text (upper case,
// blank-padded), 0 when none.
int row_by_hm(const std::string& text) {
  std::string key = rt::ftext(12, text);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (int i = 1; i <= tab::num_spgr_info; ++i)
    if (tab::spgr_info(i).hm.view() == key) return i;
  return 0;
}

TEST(CrystallographicSymmetrySpacegroupOracle, EveryHallSymbolOfTheTable) {
  tab::set_spgr_info();
  Batch run;
  for (int i = 1; i <= tab::num_spgr_info; ++i) {
    const std::string hall(tab::spgr_info(i).hall.trimmed());
    // Without a mode a text is tried as a Hermann-Mauguin symbol first: the
    // Hall symbol "P 2" is the symbol of P 1 2 1.
    const int as_hm = row_by_hm(hall);
    const std::string expected = as_hm > 0 ? std::string(tab::spgr_info(as_hm).hall.trimmed()) : hall;
    add(run, "hall" + std::to_string(i), "hall", expected, hall);
    add(run, "hallmode" + std::to_string(i), "hall", hall, hall, "hal");
  }
  check(run);
}

TEST(CrystallographicSymmetrySpacegroupOracle, EveryHermannMauguinSymbolOfTheTable) {
  tab::set_spgr_info();
  Batch run;
  for (int i = 1; i <= tab::num_spgr_info; ++i) {
    const std::string hall(tab::spgr_info(i).hall.trimmed());
    const std::string hm(tab::spgr_info(i).hm.trimmed());
    add(run, "hm" + std::to_string(i), "hall", hall, hm);
    // Forced through the Hermann-Mauguin decoder (also the seven symbols
    // the automatic mode builds from their Hall symbols).
    add(run, "hmsmode" + std::to_string(i), "hall", hall, hm, "HMS");
  }
  check(run);
}

// The group symbols the constructor reads, as one table: every
// Hermann-Mauguin symbol of the table written with its blanks, without
// them (in capitals, and as it is typed, "Pm-3m", "P4/nmm:1"), Hall symbols
// within and beyond the table, and texts that are neither. Each is the group
// gemmi names (by the symbol, else by the row's Hall symbol where gemmi
// names none; the checker says which conventions of the table it maps), or
// a refusal. A symbol without blanks had been handed to the Hall decoder,
// which passed over what it could not read: Pm-3m was built as -3m, Pnma
// refused.
TEST(CrystallographicSymmetrySpacegroupOracle, TableSymbolsWithAndWithoutBlanksHallSymbolsAndWords) {
  tab::set_spgr_info();
  auto without_blanks = [](const std::string& s) {
    std::string r;
    for (char c : s)
      if (c != ' ') r += c;
    return r;
  };
  // As a user types it: the lattice letter in capitals, the rest in lower case.
  auto typed = [](std::string s) {
    for (std::size_t i = 1; i < s.size(); ++i)
      if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
    return s;
  };
  Batch run;
  for (int i = 1; i <= tab::num_spgr_info; ++i) {
    const std::string hm(tab::spgr_info(i).hm.trimmed());
    const std::string key = hm + "|" + std::string(tab::spgr_info(i).hall.trimmed());
    const std::string id = std::to_string(i);
    add(run, "blanks" + id, "name", key, hm);
    add(run, "compact" + id, "name", key, without_blanks(hm));
    add(run, "typed" + id, "name", key, typed(without_blanks(hm)));
  }
  // Hall symbols of the table, beyond it (origin shifts, an inversion off
  // the origin with a shift, lower case), and texts with blanks that read
  // as Hall symbols rather than as a table symbol without its blanks ("P 6
  // 2" is P 6 2 2, not P 62).
  for (const char* hall : {"-P 4 2 3", "P 2ac 2ab", "-I 4bd 2c 3", "P 61 2 (0 0 -1)", "-P 2ybc", "P 3*",
                           "P 2x 2y (0 0 1)", "-P 2 (0 0 3)", "P 2 -1n (0 0 3)", "-p 2ybc (0 0 1)",
                           "I 4bw -1bw (1 0 0)", "P 2x 2y (0 0 10)", "P 6 2", "P 2 1"})
    add(run, "hall_" + without_blanks(hall), "hall", hall, hall);
  check(run);

  // Texts that are no table symbol, with or without blanks, and no Hall
  // symbol of the grammar, every character read: refused, never built as
  // another group. What the Hall reading stopped at is said for a text with
  // a blank after its lattice letter.
  const std::string neither = "Neither a table symbol, with or without blanks, nor a Hall symbol";
  const std::pair<const char*, std::string> words[] = {
      {"abc", neither},
      {"Pm-3m2", neither},
      {"Pm3mm", neither},
      {"Fm-3m:1", neither},
      {"P4/nmm:3", neither},
      {"P21/c:2", neither},
      {"P42/mnm x", neither},
      {"P 5", neither},
      {"P 2yq", "No table or Hall symbol: Hall term 2YQ: Q is no axis, translation or screw"},
      {"P 2xy", "No table or Hall symbol: Two axes in the Hall term 2XY"},
      {"P 2 2 -1nq",
       "No table or Hall symbol: The inversion term of the Hall symbol is not its last, of translation letters only"},
      {"P 2x 2y (0 0 1", "No table or Hall symbol: Origin shift of the Hall symbol not closed by a final )"},
      {"P 2x 2y (0 0 1)Q", "No table or Hall symbol: Origin shift of the Hall symbol not closed by a final )"},
  };
  for (const auto& [text, message] : words) {
    SCOPED_TRACE(text);
    cs::Spg_Type g;
    cs::set_spacegroup(text, g);
    EXPECT_TRUE(cs::symm_error);
    EXPECT_EQ(std::string(rt::trim(rt::adjustl(cs::symm_error_message))), message);
  }
}

}  // namespace
