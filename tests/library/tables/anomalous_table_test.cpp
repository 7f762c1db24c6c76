// The anomalous-scattering table and the K-alpha wavelengths.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "library/tables/scattering_tables.h"
#include "tests/library/tables/scatt_oracle.h"

namespace st = klvr_scattering_tables;

namespace {

// Checks the stored anomalous-scattering rows in three ways: their life cycle, picked values, and
// a comparison with figures printed by a Python script. The table is shared global state that must
// be filled before a row is read, so the fixture fills it before each of its tests and removes it
// afterwards, while the life-cycle test does both itself. Symbols are found by scanning rows 1 to
// 98 for an exact two-character match. Rows count from 1, so a result of 0 means not found.
int find_symbol(std::string_view sym2) {
  for (int i = 1; i <= 98; ++i) {
    if (st::anomalous_table(i).symbol.view() == sym2) return i;
  }
  return 0;
}

class AnomalousTable : public ::testing::Test {
 protected:
  void SetUp() override { st::set_anomalous_table(); }
  void TearDown() override { st::remove_anomalous_table(); }
};

}  // namespace

TEST(AnomalousTableLife, SetRemoveCycleAndWavelengthsAlwaysPresent) {
  st::remove_anomalous_table();
  EXPECT_FALSE(st::anomalous_table.allocated());
  EXPECT_EQ(st::xray_wavelength_table(3).kalpha[0], 1.54059f);  // before any set-up
  // The table is already absent here, so this checks that a repeated removal is harmless.
  st::remove_anomalous_table();
  st::set_anomalous_table();
  // Spoils one value so that the next set-up has to rewrite the rows: if it returned early on a
  // filled table, 5.0 would still stand where -1.179 is expected.
  st::anomalous_table(26).f_prime[2] = 5.0f;
  st::set_anomalous_table();
  EXPECT_EQ(st::anomalous_table.size(), 98);
  EXPECT_EQ(st::anomalous_table(26).f_prime[2], -1.179f);
  st::remove_anomalous_table();
  EXPECT_EQ(st::xray_wavelength_table(5).kalpha[1], 0.5638f);  // after removal
  st::set_anomalous_table();
  EXPECT_EQ(st::anomalous_table(29).f_double_prime[2], 0.589f);
  st::remove_anomalous_table();
}

TEST(XrayWavelengths, Rows) {
  struct Case {
    const char* sym;
    float k1, k2;
  };
  // The order matters, as row i of the table is compared with rows[i - 1]: copper has to be row 3
  // and silver row 5, the rows the life-cycle test reads.
  const Case rows[] = {{"CR", 2.28988f, 2.29428f}, {"FE", 1.93631f, 1.94043f}, {"CU", 1.54059f, 1.54431f},
                       {"MO", 0.70932f, 0.7136f},  {"AG", 0.55942f, 0.5638f},  {"CO", 1.78919f, 1.79321f},
                       {"NI", 1.65805f, 1.66199f}};
  ASSERT_EQ(st::xray_wavelength_table.size(), 7);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(st::xray_wavelength_table(i).symbol.str(), rows[i - 1].sym);
    EXPECT_EQ(st::xray_wavelength_table(i).kalpha[0], rows[i - 1].k1);
    EXPECT_EQ(st::xray_wavelength_table(i).kalpha[1], rows[i - 1].k2);
  }
}

TEST_F(AnomalousTable, TellingRowsAndSymbols) {
  struct Case {
    int row, col;
    float fp, fdp;
  };
  // Columns count from 1 here and are shifted by one when read: {26, 3, ...} reads index 2 of
  // iron's arrays.
  const Case cases[] = {{26, 3, -1.179f, 3.204f},   {29, 3, -2.019f, 0.589f}, {42, 4, -1.825f, 0.688f},
                        {92, 1, -10.930f, 23.121f}, {97, 5, -7.485f, 7.931f}, {23, 1, -3.841f, 0.459f}};
  for (const Case& c : cases) {
    EXPECT_EQ(st::anomalous_table(c.row).f_prime[static_cast<std::size_t>(c.col - 1)], c.fp) << c.row;
    EXPECT_EQ(st::anomalous_table(c.row).f_double_prime[static_cast<std::size_t>(c.col - 1)], c.fdp) << c.row;
  }
  for (const int row : {1, 2, 98}) {
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(st::anomalous_table(row).f_prime[static_cast<std::size_t>(k)], 0.0f) << row;
      EXPECT_EQ(st::anomalous_table(row).f_double_prime[static_cast<std::size_t>(k)], 0.0f) << row;
    }
  }
  EXPECT_EQ(st::anomalous_table(98).symbol.str(), "ze");
  // The search pads and folds nothing: boron needs its trailing blank, and "FE" gives 0 where "fe"
  // gives 26.
  EXPECT_EQ(find_symbol("b "), 5);
  EXPECT_EQ(find_symbol("be"), 4);
  EXPECT_EQ(find_symbol("FE"), 0);
  EXPECT_EQ(find_symbol("fe"), 26);
  EXPECT_EQ(find_symbol("bk"), 97);
  // three decimals everywhere
  for (int i = 1; i <= 98; ++i) {
    for (int k = 0; k < 5; ++k) {
      for (const float v : {st::anomalous_table(i).f_prime[static_cast<std::size_t>(k)],
                            st::anomalous_table(i).f_double_prime[static_cast<std::size_t>(k)]}) {
        // A value with three decimals becomes whole when scaled, so -1.179 gives -1179 up to float
        // rounding, while 1.1795 would miss by 0.5.
        EXPECT_NEAR(v * 1000.0, std::round(v * 1000.0), 1e-3) << i;
      }
    }
  }
}

// Against an independent calculation (gemmi's Cromer-Liberman values, Li
// to U): f'' within a tenth, f' within a margin that grows with Z (the two
// theories part by up to about 1.7 electrons for the heaviest elements and
// near absorption edges). A row moved to another element or a column moved
// to another wavelength fails.
TEST_F(AnomalousTable, AgreesWithCromerLiberman) {
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_tables_oracle.py", "anomalous_cl");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  // Elements 3 to 92 make 90 lines; the fixed count keeps a shortened output from passing.
  ASSERT_EQ(lines.size(), 90u);
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::string sym;
    in >> sym;
    std::string low = sym;
    for (char& ch : low) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    const int row = find_symbol(rt::ftext(2, low));
    // Rejects 0, an unknown symbol, and also rows 1 and 2, which hold only zeros.
    ASSERT_GT(row, 2) << sym;
    const auto& e = st::anomalous_table(row);
    const double z = row;  // row i holds element i
    // Five f' values come first on a line, then five f'' values: k = 7 is f'' column 3.
    for (int k = 0; k < 10; ++k) {
      double want;
      in >> want;
      const std::size_t col = static_cast<std::size_t>(k % 5);
      if (k < 5) {
        // The margin is 0.75 for iron (z = 26) and 2.4 for uranium (z = 92).
        EXPECT_NEAR(e.f_prime[col], want, 0.1 + 0.025 * z) << sym << " f' column " << col + 1;
      } else {
        // The constant 0.01 keeps some margin where f'' is close to zero.
        EXPECT_NEAR(e.f_double_prime[col], want, 0.01 + 0.1 * std::fabs(want)) << sym << " f'' column " << col + 1;
      }
    }
  }
}
