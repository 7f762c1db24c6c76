// Helpers of the tests of the symmetry, reflections and atoms groups: a space
// group built from its symbol, a writer's output captured through a unit, and
// the golden listings of a group's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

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

}  // namespace klvr_symmetry_test
