// The X-ray form-factor table regenerated from the source its generator read
// (the 1992 fits as cctbx holds them): catches drift between the committed
// rows and that source. The independent checks are in xray_ff_table_test.cpp.
// ctest-labels: regeneration
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "library/tables/scattering_tables.h"
#include "tests/library/tables/scatt_oracle.h"

namespace st = klvr_scattering_tables;

namespace {

// The first row whose code equals the four characters, or 0.
int find(std::string_view code4) {
  for (int i = 1; i <= st::xray_ff_table.size(); ++i) {
    if (st::xray_ff_table(i).symbol.view() == code4) return i;
  }
  return 0;
}

std::string g6(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

class XrayFfTableRegeneration : public ::testing::Test {
 protected:
  void SetUp() override { st::set_xray_ff_table(); }
  void TearDown() override { st::remove_xray_ff_table(); }
};

}  // namespace

// Every neutral atom and ion of the 1992 fits has its row, with the printed
// coefficients; the fixed rows that differ are exactly those recorded.
TEST_F(XrayFfTableRegeneration, AgreesWithCctbx) {
  const auto diffs = scatt_oracle::expected_differences();
  const char* fields[9] = {"a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4", "c"};
  std::set<std::string> unmatched;
  int seen_diffs = 0;
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_tables_oracle.py", "xray");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_GT(lines.size(), 90u);
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::string label;
    in >> label;
    const int row = find(rt::ftext(4, scatt_oracle::xray_code(label)));
    if (row == 0) {
      unmatched.insert(label);
      continue;
    }
    const auto& e = st::xray_ff_table(row);
    for (int k = 0; k < 9; ++k) {
      std::string want;
      in >> want;
      const float ours = k < 4 ? e.a[static_cast<std::size_t>(k)] : k < 8 ? e.b[static_cast<std::size_t>(k - 4)] : e.c;
      const auto it = diffs.find({"xray_ff", row, fields[k]});
      if (it != diffs.end()) {
        ++seen_diffs;
        EXPECT_EQ(g6(ours), g6(std::stod(it->second.fixed))) << label << " " << fields[k];
        EXPECT_EQ(g6(std::stod(want)), g6(std::stod(it->second.library))) << label << " " << fields[k];
      } else {
        EXPECT_EQ(g6(ours), want) << label << " " << fields[k];
      }
    }
  }
  // Only the variant of hydrogen for bonded atoms has no row of its own.
  EXPECT_EQ(unmatched, std::set<std::string>{"Hiso"});
  int recorded = 0;
  for (const auto& [k, v] : diffs) recorded += std::get<0>(k) == "xray_ff";
  EXPECT_EQ(seen_diffs, recorded);  // every recorded difference was met
}
