// ctest-labels: oracle
// The space-group constructor against independent libraries: for every
// group number, every Hall and every Hermann-Mauguin symbol of the table,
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

}  // namespace
