// ctest-labels: oracle
// The reflection conditions found for every setting of the space-group
// table, checked against the systematic absences gemmi gives for the same
// Hall symbol on the reflections each condition governs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/reflections/reflection_conditions.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace ru = klvr_reflections_utilities;
namespace cs = klvr_crystallographic_symmetry;
namespace tab = klvr_symmetry_tables;

// Row numbers of the condition lines of the report, comma-separated ("-"
// when none).
std::string found_rows(const cs::Spg_Type& g) {
  std::vector<std::string> lines(100, std::string(132, ' '));
  int32_t n = 0;
  ru::search_extinctions_file(g, n, rt::View1<std::string>(lines.data(), 100));
  std::string rows;
  for (int i = 0; i < n; ++i) {
    const std::string& l = lines[static_cast<std::size_t>(i)];
    if (l.compare(0, 6, "     #") != 0) continue;
    if (!rows.empty()) rows += ",";
    rows += std::to_string(std::stoi(l.substr(6, 2)));
  }
  return rows.empty() ? "-" : rows;
}

TEST(ReflectionsConditionsOracle, EverySettingOfTheTable) {
  tab::set_spgr_info();
  std::string input;
  int groups = 0;
  for (int i = 1; i <= tab::num_spgr_info; ++i) {
    const std::string hall(tab::spgr_info(i).hall.trimmed());
    cs::Spg_Type g;
    cs::set_spacegroup(hall, g, std::nullopt, std::nullopt, "HAL");
    if (cs::symm_error) {
      ADD_FAILURE() << "row " << i << " [" << hall << "]: " << rt::trim(cs::symm_error_message);
      continue;
    }
    input += "G row" + std::to_string(i) + " " + found_rows(g) + " " + hall + "\n";
    ++groups;
  }
  const auto r = klvr_test::run_python("tests/library/reflections/oracles/reflection_conditions_check.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = klvr_test::split_lines(r.out);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines)
    if (l.rfind("MISMATCH", 0) == 0) ADD_FAILURE() << l;
  EXPECT_EQ(lines.back(), "CHECKED " + std::to_string(groups));
}

}  // namespace
