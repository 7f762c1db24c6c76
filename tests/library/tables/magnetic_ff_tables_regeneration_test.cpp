// The magnetic form-factor tables regenerated from the source their
// generator read (periodictable): catches drift between the committed rows and
// that source. The property checks are in magnetic_ff_tables_test.cpp.
// ctest-labels: regeneration
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "library/tables/scattering_tables.h"
#include "tests/library/tables/scatt_oracle.h"

namespace st = klvr_scattering_tables;

namespace {

class MagneticTablesRegeneration : public ::testing::Test {
 protected:
  void SetUp() override { st::set_magnetic_ff_tables(); }
  void TearDown() override { st::remove_magnetic_ff_tables(); }
};

}  // namespace

// Rows 1 to 95 of <j0>, <j2>, <j4> and every <j6> row against periodictable,
// to the decimals the tables keep (four; three for a, b, c of <j2>..<j6>).
TEST_F(MagneticTablesRegeneration, AgreesWithPeriodictable) {
  const auto diffs = scatt_oracle::expected_differences();
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_tables_oracle.py", "magnetic");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::map<std::string, std::array<double, 7>> ref;  // "j2 FE2"
  for (const auto& line : scatt_oracle::lines(r.out)) {
    std::istringstream in(line);
    std::string t, ion;
    std::array<double, 7> c{};
    in >> t >> ion;
    for (double& x : c) in >> x;
    ref[t + " " + ion] = c;
  }
  const char* fields = "AaBbCcD";
  struct Table {
    const char* name;
    const rt::Array1<st::Magnetic_Ff_Entry_Type>* t;
    int last;
    bool prefixed;
  };
  const Table tables[] = {{"j0", &st::magnetic_j0_table, 95, true},
                          {"j2", &st::magnetic_j2_table, 95, false},
                          {"j4", &st::magnetic_j4_table, 95, false},
                          {"j6", &st::magnetic_j6_table, 38, false}};
  int compared = 0;
  for (const Table& tb : tables) {
    for (int i = 1; i <= tb.last; ++i) {
      const auto& e = (*tb.t)(i);
      std::string ion(rt::trim(e.code.view()));
      if (tb.prefixed) ion = ion.substr(1);
      const auto it = ref.find(std::string(tb.name) + " " + ion);
      ASSERT_NE(it, ref.end()) << tb.name << " " << ion;
      for (int k = 0; k < 7; ++k) {
        const int decimals = (std::string(tb.name) != "j0" && k % 2 == 1 && k < 6) ? 3 : 4;
        const double want =
            std::round(it->second[static_cast<std::size_t>(k)] * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
        const std::string field(1, fields[k]);
        if (diffs.count({std::string("magnetic_") + tb.name, i, field})) continue;
        EXPECT_NEAR(e.coeff[static_cast<std::size_t>(k)], want, 1e-6 * std::max(1.0, std::fabs(want)))
            << tb.name << " " << ion << " " << field;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 7 * (95 * 3 + 38));
}
