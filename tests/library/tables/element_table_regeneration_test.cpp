// The chemical-element table regenerated from the sources its generator read
// (the 1992 neutron compilation as cctbx and periodictable hold it): catches
// drift between the committed rows and those sources. The independent check
// is in element_table_test.cpp.
// ctest-labels: regeneration
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "library/tables/scattering_tables.h"
#include "tests/library/tables/scatt_oracle.h"

namespace st = klvr_scattering_tables;

// Neutron scattering lengths and absorption cross-sections of every element
// the 1992 compilation (as cctbx holds it) has; the fixed rows that differ
// are exactly those recorded.
TEST(ElementTableRegeneration, NeutronValuesAgreeWith1992Compilation) {
  st::set_element_table();
  const auto diffs = scatt_oracle::expected_differences();
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_tables_oracle.py", "neutron");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_GT(lines.size(), 80u);
  int compared = 0;
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::string sym;
    double b_fm, absx;
    in >> sym >> b_fm >> absx;
    std::string up = sym;
    for (char& ch : up) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    int row = 0;
    for (int i = 1; i <= 105; ++i) {
      if (st::element_table(i).symbol.view() == rt::ftext(2, up)) row = i;
    }
    ASSERT_GT(row, 0) << sym;
    const auto& e = st::element_table(row);
    const auto db = diffs.find({"element", row, "scatt_length"});
    if (db != diffs.end()) {
      EXPECT_NEAR(e.scatt_length, std::stod(db->second.fixed), 1e-6) << sym;
      EXPECT_NEAR(b_fm / 10.0, std::stod(db->second.library), 6e-6) << sym;
    } else {
      EXPECT_NEAR(e.scatt_length * 10.0, b_fm, 6e-5 * std::max(1.0, std::fabs(b_fm))) << sym;
    }
    const auto da = diffs.find({"element", row, "abs_cross_section"});
    if (da != diffs.end()) {
      EXPECT_NEAR(e.abs_cross_section, std::stod(da->second.fixed), 1e-6 * std::stod(da->second.fixed) + 1e-9);
    } else {
      EXPECT_NEAR(e.abs_cross_section, absx, 1e-5 * absx + 1e-9) << sym;
    }
    ++compared;
  }
  EXPECT_GT(compared, 80);
}
