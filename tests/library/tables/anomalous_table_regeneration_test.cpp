// The anomalous-scattering table regenerated from the source its generator
// read (the Sasaki tables of cctbx): catches drift between the committed rows
// and that source. The independent check is in anomalous_table_test.cpp.
// ctest-labels: regeneration
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "library/tables/scattering_tables.h"
#include "tests/library/tables/scatt_oracle.h"

namespace st = klvr_scattering_tables;

namespace {

int find_symbol(std::string_view sym2) {
  for (int i = 1; i <= 98; ++i) {
    if (st::anomalous_table(i).symbol.view() == sym2) return i;
  }
  return 0;
}

class AnomalousTableRegeneration : public ::testing::Test {
 protected:
  void SetUp() override { st::set_anomalous_table(); }
  void TearDown() override { st::remove_anomalous_table(); }
};

}  // namespace

// Rows of the elements the Sasaki tables hold, at the K-alpha1 wavelengths,
// to three decimals; the fixed rows that differ are exactly those recorded.
TEST_F(AnomalousTableRegeneration, AgreesWithSasakiTables) {
  const auto diffs = scatt_oracle::expected_differences();
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_tables_oracle.py", "anomalous");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_GE(lines.size(), 80u);
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::string sym;
    in >> sym;
    std::string low = sym;
    for (char& ch : low) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    const int row = find_symbol(rt::ftext(2, low));
    ASSERT_GT(row, 2) << sym;
    for (int k = 0; k < 10; ++k) {
      double want;
      in >> want;
      const int col = k % 5 + 1;
      const std::string field = (k < 5 ? "f_prime(" : "f_double_prime(") + std::to_string(col) + ")";
      const auto& e = st::anomalous_table(row);
      const float ours =
          k < 5 ? e.f_prime[static_cast<std::size_t>(col - 1)] : e.f_double_prime[static_cast<std::size_t>(col - 1)];
      const auto it = diffs.find({"anomalous", row, field});
      if (it != diffs.end()) {
        EXPECT_NEAR(ours, std::stod(it->second.fixed), 1e-6) << sym << " " << field;
        EXPECT_NEAR(want, std::stod(it->second.library), 5.0001e-4) << sym << " " << field;
      } else {
        EXPECT_NEAR(ours, want, 5.0001e-4) << sym << " " << field;
      }
    }
  }
}
