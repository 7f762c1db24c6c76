// Helpers of the tests of the symmetry, reflections and atoms groups: a space
// group built from its symbol, a writer's output captured through a unit, and
// the golden listings of a group's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace klvr_symmetry_test {

// The group of a symbol; a symbol the constructor refuses fails the test.
inline klvr_crystallographic_symmetry::Spg_Type group(std::string_view symbol) {
  namespace cs = klvr_crystallographic_symmetry;
  cs::Spg_Type g;
  cs::set_spacegroup(symbol, g);
  EXPECT_FALSE(cs::symm_error) << symbol << ": " << rt::trim(cs::symm_error_message);
  return g;
}

// Runs the writer with the unit connected to a scratch file and returns
// what it wrote.
template <class F>
std::string listing(int unit, const std::string& name, F&& write) {
  EXPECT_EQ(rt::open_unit(unit, name, rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  write();
  EXPECT_EQ(rt::close_unit(unit), 0);
  return klvr_test::read_file(name);
}

// A golden listing of the tests of one group (`symmetry`, `reflections`,
// `atoms`).
inline std::string golden(std::string_view group_folder, const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/library/" + std::string(group_folder) + "/golden/" + name));
}

// The operators of a group for an oracle: the nine rotation elements and the
// three translations of each, operators separated by ';'.
inline std::string ops_text(const klvr_crystallographic_symmetry::Spg_Type& g) {
  std::ostringstream o;
  o.precision(9);
  for (int k = 0; k < g.multiplicity; ++k) {
    const klvr_crystallographic_symmetry::Symop_Type& op = g.operators[static_cast<std::size_t>(k)];
    if (k) o << ';';
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) o << op.rotation(i, j) << ' ';
    o << op.translation(1) << ' ' << op.translation(2) << ' ' << op.translation(3);
  }
  return o.str();
}

// One block of the input of the space-group checker
// (tests/library/symmetry/oracles/symmetry_spacegroup_check.py); "kind" is
// hall (key: the Hall symbol whose group is expected), number (key: the
// expected group type) or name (key: "symbol|Hall symbol").
inline std::string oracle_block(const std::string& id, const std::string& kind, const std::string& key,
                                const klvr_crystallographic_symmetry::Spg_Type& g) {
  auto num = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.7f", static_cast<double>(v));
    return std::string(b);
  };
  std::string s = "G " + id + " " + kind + " " + key + "\n";
  s += "M " + std::to_string(g.multiplicity) + " " + std::to_string(g.centre_code) + " " + num(g.centre_origin(1)) +
       " " + num(g.centre_origin(2)) + " " + num(g.centre_origin(3)) + " " + std::to_string(g.centring_count) + "\n";
  for (int k = 0; k < g.centring_count; ++k) {
    const auto& v = g.centring_vectors[static_cast<std::size_t>(k)];
    s += "C " + num(v(1)) + " " + num(v(2)) + " " + num(v(3)) + "\n";
  }
  s += "L " + g.laue_class.str() + "|" + g.point_group.str() + "|" + g.crystal_system.str() + "\n";
  for (int k = 0; k < g.multiplicity && k < klvr_crystallographic_symmetry::max_operators; ++k) {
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

// The space-group checker run on blocks of oracle_block: no disagreement,
// and every block checked.
inline void expect_spacegroup_checker_agrees(const std::string& input, int blocks) {
  const auto r = klvr_test::run_python("tests/library/symmetry/oracles/symmetry_spacegroup_check.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = klvr_test::split_lines(r.out);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines)
    if (l.rfind("MISMATCH", 0) == 0) ADD_FAILURE() << l;
  EXPECT_EQ(lines.back(), "CHECKED " + std::to_string(blocks));
}

// Every standard symbol (the first table row of each group number) with
// all, none and each subset of its blanks, in capitals: pairs of the text
// and "symbol|Hall symbol" of the row, the group the text names.
inline std::vector<std::pair<std::string, std::string>> standard_symbol_forms() {
  namespace tab = klvr_symmetry_tables;
  tab::set_spgr_info();
  std::vector<std::pair<std::string, std::string>> forms;
  int last = 0;
  for (int row = 1; row <= tab::num_spgr_info; ++row) {
    if (tab::spgr_info(row).num == last) continue;
    last = tab::spgr_info(row).num;
    const std::string hm(tab::spgr_info(row).hm.trimmed());
    const std::string key = hm + "|" + std::string(tab::spgr_info(row).hall.trimmed());
    const int blanks = static_cast<int>(std::count(hm.begin(), hm.end(), ' '));
    for (unsigned mask = 0; mask < (1u << blanks); ++mask) {
      // Bit k of the mask keeps the k-th blank.
      std::string text;
      unsigned k = 0;
      for (char c : hm)
        if (c != ' ' || ((mask >> k++) & 1u)) text += c;
      forms.emplace_back(text, key);
    }
  }
  return forms;
}

}  // namespace klvr_symmetry_test
