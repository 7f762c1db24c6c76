// The Hall-symbol writer on every setting of the space-group table, built
// from its Hall symbol and from its Hermann-Mauguin symbol: each symbol
// written is decoded by gemmi and must give exactly the operators of the
// group; every group the writer refuses is one of the listed ones.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "tests/support/oracle.h"

namespace cs = klvr_crystallographic_symmetry;
namespace st = klvr_symmetry_tables;

namespace {

int units_of(float t) {
  const long v = std::lround(24.0f * t) % 24;
  return static_cast<int>(v < 0 ? v + 24 : v);
}

std::string group_text(const cs::Spg_Type& g) {
  std::string out;
  for (int k = 0; k < g.multiplicity; ++k) {
    const cs::Symop_Type& op = g.operators[static_cast<std::size_t>(k)];
    std::ostringstream o;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) o << op.rotation(i, j) << ' ';
    o << units_of(op.translation(1)) << ' ' << units_of(op.translation(2)) << ' ' << units_of(op.translation(3));
    out += (k ? ";" : "") + o.str();
  }
  return out;
}

// Runs the writer on the groups built by one route; returns the oracle
// records of the symbols written and, in refused, the rows refused.
std::string write_all(const char* mode, std::set<int>& refused, std::set<int>& matched) {
  st::set_spgr_info();
  std::string records;
  for (int row = 1; row <= st::num_spgr_info; ++row) {
    const st::Spgr_Entry_Type& e = st::spgr_info(row);
    const std::string symbol(std::string(mode) == "HAL" ? e.hall.trimmed() : e.hm.trimmed());
    cs::Spg_Type g;
    cs::set_spacegroup(symbol, g, std::nullopt, std::nullopt, std::string_view(mode));
    EXPECT_FALSE(cs::symm_error) << mode << " " << symbol << ": " << cs::symm_error_message;
    if (cs::symm_error) continue;
    const int number = g.number;
    g.number = 0;
    rt::clear_error(cs::symm_error, cs::symm_error_message);
    std::string out(20, ' ');
    cs::get_hallsymb_from_gener(g, &out);
    if (cs::symm_error) {
      refused.insert(row);
      EXPECT_EQ(g.number, 0) << symbol;
      continue;
    }
    if (g.number != 0) {
      matched.insert(row);
      EXPECT_EQ(g.number, number) << mode << " " << symbol << " written as " << out;
    }
    records += std::string(mode) + " row " + std::to_string(row) + " " + symbol + "\t" + std::string(rt::trim(out)) +
               "\t" + group_text(g) + "\n";
  }
  return records;
}

std::string rows_text(const std::set<int>& rows) {
  std::string t;
  for (int r : rows) t += std::to_string(r) + "(" + std::string(st::spgr_info(r).hm.trimmed()) + ") ";
  return t;
}

void check_route(const char* mode, const std::set<int>& expected_refused) {
  std::set<int> refused, matched;
  const std::string records = write_all(mode, refused, matched);
  const int written = st::num_spgr_info - static_cast<int>(refused.size());
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/symmetry/oracles/symmetry_hallwriter_check.py", {}, records);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("checked " + std::to_string(written)), std::string::npos) << r.out;
  EXPECT_EQ(refused, expected_refused) << "refused: " << rows_text(refused);
  // Most settings find their own row again.
  EXPECT_GT(matched.size(), 300u) << matched.size();
}

// The settings the writer cannot express: the screw-axis groups whose
// two-folds need an origin shift along c (P 31 1 2, P 32 1 2, P 61 2 2,
// P 65 2 2, P 62 2 2, P 64 2 2) and the rhombohedral-axes settings with
// two-folds or mirrors (R 3 2, R 3 m, R 3 c, R -3 m, R -3 c on R axes).
const std::set<int> unwritable = {505, 507, 510, 516, 518, 524, 526, 537, 538, 539, 540};

TEST(CrystallographicSymmetryHallWriterOracle, GroupsBuiltFromHallSymbols) { check_route("HAL", unwritable); }

TEST(CrystallographicSymmetryHallWriterOracle, GroupsBuiltFromHermannMauguinSymbols) { check_route("HMS", unwritable); }

}  // namespace
