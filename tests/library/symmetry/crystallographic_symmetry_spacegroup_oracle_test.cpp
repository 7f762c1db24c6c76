// ctest-labels: oracle
// The space-group constructor against independent libraries: for every
// group number, every Hall and every Hermann-Mauguin symbol of the table
// (also written without its blanks), Hall symbols beyond the table,
// the operators (as sets of rotation and translation modulo 1), the
// centring, the centre code and origin, Laue class, point group and crystal
// system are compared with gemmi and spglib.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/oracle.h"

namespace {

namespace cs = klvr_crystallographic_symmetry;
namespace tab = klvr_symmetry_tables;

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
  run.input += klvr_symmetry_test::oracle_block(id, kind, key, g);
  run.blocks += 1;
}

void check(const Batch& run) {
  for (const auto& f : run.failures) ADD_FAILURE() << "construction failed: " << f;
  klvr_symmetry_test::expect_spacegroup_checker_agrees(run.input, run.blocks);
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

// A table symbol with some of its blanks left out had been read as a Hall
// symbol where it reads as one: I -43d as I -4 with a screw (8 operators of
// 48), P 43 2 as P 43 2 2 (8 of 24), 25 of these forms in all.
TEST(CrystallographicSymmetrySpacegroupOracle, EveryStandardSymbolWithEachSubsetOfItsBlanks) {
  Batch run;
  int i = 0;
  for (const auto& [text, key] : klvr_symmetry_test::standard_symbol_forms()) {
    std::string typed = text;
    for (std::size_t k = 1; k < typed.size(); ++k)
      if (typed[k] >= 'A' && typed[k] <= 'Z') typed[k] = static_cast<char>(typed[k] - 'A' + 'a');
    add(run, "form" + std::to_string(++i), "name", key, text);
    add(run, "typedform" + std::to_string(i), "name", key, typed);
  }
  check(run);
}

// Hall symbols of the grammar beyond the table, 1,000 drawn from a fixed
// sequence and those that had given operator lists that were no group: each
// is gemmi's group, or refused; what is built is a group, each operator
// once. The drawn ones are table symbols with a term repeated, a term or an
// origin shift added, or a translation letter added to a term, and symbols
// of random terms.
TEST(CrystallographicSymmetrySpacegroupOracle, GeneratedHallSymbolsAreGemmisGroupOrRefused) {
  tab::set_spgr_info();
  std::vector<std::string> symbols = {"P 2 2 2 2", "C 4 2 2", "P 3* 3*", "F 2 2 2a", "-P 2y 2y", "P 3d",
                                      "-P 2 -2z",  "P 2 -2z", "P 1a",    "I 2 2 2c", "P 4 4a",   "-P 4v"};
  const std::size_t given = symbols.size();
  uint32_t state = 12345u;
  auto draw = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  const std::string letters = "abcnuvwd";
  // A term of random order, axis and translation; the fourth term names its
  // axis (no reading of the notation gives it a default). The axes primed
  // after a first term other than a threefold or a sixfold along z are
  // read differently by the readings of the notation, and are left out.
  auto random_term = [&](int t) {
    std::string term;
    if (draw(4) == 0) term += '-';
    const char order = "12346"[t == 0 ? 1 + draw(4) : draw(5)];
    term += order;
    std::string axes;
    if (order == '2') axes = "xyz";
    if (order == '3') axes = "xyz*";
    if (order == '4' || order == '6') axes = "xyz";
    char axis = ' ';
    if (!axes.empty() && (t == 3 || draw(2) == 0)) axis = axes[draw(static_cast<uint32_t>(axes.size()))];
    if (axis != ' ') term += axis;
    const bool along_xyz = axis == ' ' ? t == 0 : (axis == 'x' || axis == 'y' || axis == 'z');
    const int n = order == '6' ? 6 : order - '0';
    if (n >= 3 && along_xyz && draw(3) == 0) term += static_cast<char>('1' + draw(static_cast<uint32_t>(n - 1)));
    if (order == '1' || draw(3) == 0) term += letters[draw(8)];
    return term;
  };
  auto split = [](const std::string& hall, std::string& head, std::vector<std::string>& terms, std::string& shift) {
    const std::size_t open = hall.find('(');
    shift = open == std::string::npos ? "" : hall.substr(open);
    std::istringstream words(open == std::string::npos ? hall : hall.substr(0, open));
    words >> head;
    terms.clear();
    for (std::string w; words >> w;) terms.push_back(w);
  };
  while (symbols.size() < given + 1000) {
    std::string s;
    const uint32_t kind = draw(5);
    if (kind < 4) {
      std::string head, shift;
      std::vector<std::string> terms;
      split(std::string(tab::spgr_info(1 + static_cast<int>(draw(tab::num_spgr_info))).hall.trimmed()), head, terms,
            shift);
      const std::size_t at = draw(static_cast<uint32_t>(terms.size()));
      if (kind == 0) terms.insert(terms.begin() + static_cast<long>(at) + 1, terms[at]);
      if (kind == 1 && terms.size() < 4) terms.push_back(random_term(3));
      if (kind == 2) terms[at] += letters[draw(8)];
      if (kind == 3 && shift.empty())
        shift = "(" + std::to_string(draw(3)) + " " + std::to_string(draw(3)) + " " + std::to_string(draw(5)) + ")";
      s = head;
      for (const std::string& t : terms) s += " " + t;
      if (!shift.empty()) s += " " + shift;
    } else {
      s = draw(3) == 0 ? "-" : "";
      s += "PABCIRF"[draw(7)];
      const int terms = 1 + static_cast<int>(draw(3));
      for (int t = 0; t < terms; ++t) s += " " + random_term(t);
    }
    if (s.size() > 20) continue;
    symbols.push_back(s);
  }
  std::string records;
  int built = 0;
  for (const std::string& s : symbols) {
    cs::Spg_Type g;
    cs::set_spacegroup(s, g, std::nullopt, std::nullopt, "HAL");
    if (cs::symm_error) {
      records += s + "\trefused\t" + std::string(rt::trim(cs::symm_error_message)) + "\n";
      continue;
    }
    ++built;
    records += s + "\tops\t";
    for (int k = 0; k < g.multiplicity && k < cs::max_operators; ++k) {
      const cs::Symop_Type& op = g.operators[static_cast<std::size_t>(k)];
      if (k) records += ";";
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) records += std::to_string(op.rotation(i, j)) + " ";
      for (int i = 1; i <= 3; ++i) {
        long u = std::lround(24.0f * op.translation(i)) % 24;
        records += std::to_string(u < 0 ? u + 24 : u) + (i < 3 ? " " : "");
      }
    }
    records += "\n";
  }
  const auto r = klvr_test::run_python("tests/library/symmetry/oracles/symmetry_hall_generated.py", {}, records);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("checked " + std::to_string(symbols.size()) + " built " + std::to_string(built) + " "), std::string::npos) << r.out;
}

}  // namespace
