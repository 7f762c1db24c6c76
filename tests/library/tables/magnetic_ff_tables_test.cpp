// The magnetic form-factor coefficient tables.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "library/tables/scattering_tables.h"

namespace st = klvr_scattering_tables;

namespace {

int find_j0(std::string_view code4) {
  for (int i = 1; i <= st::magnetic_j0_table.size(); ++i) {
    if (st::magnetic_j0_table(i).code.view() == code4) return i;
  }
  return 0;
}

double j0(const st::Magnetic_Ff_Entry_Type& e, double s) {
  const auto& c = e.coeff;
  const double s2 = s * s;
  return c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
}
double jl(const st::Magnetic_Ff_Entry_Type& e, double s) { return s * s * j0(e, s); }

// The code a species name gives: "M" and the first three characters, or the
// first two and a blank when the second is a digit; upper case.
std::string code_of(std::string name) {
  std::string c = "M" + (name[1] >= '0' && name[1] <= '9' ? name.substr(0, 2) + " " : name.substr(0, 3));
  for (char& ch : c) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return c;
}

class MagneticTables : public ::testing::Test {
 protected:
  void SetUp() override { st::set_magnetic_ff_tables(); }
  void TearDown() override { st::remove_magnetic_ff_tables(); }
};

}  // namespace

TEST(MagneticTablesLife, SetRemoveCycle) {
  st::remove_magnetic_ff_tables();
  EXPECT_FALSE(st::magnetic_j0_table.allocated() || st::magnetic_j2_table.allocated() ||
               st::magnetic_j4_table.allocated() || st::magnetic_j6_table.allocated());
  st::remove_magnetic_ff_tables();
  st::set_magnetic_ff_tables();
  st::magnetic_j2_table(25).coeff[0] = 42.0f;
  st::set_magnetic_ff_tables();
  EXPECT_EQ(st::magnetic_j0_table.size(), 117);
  EXPECT_EQ(st::magnetic_j2_table.size(), 96);
  EXPECT_EQ(st::magnetic_j4_table.size(), 96);
  EXPECT_EQ(st::magnetic_j6_table.size(), 38);
  EXPECT_EQ(st::magnetic_j2_table(25).coeff[0], 1.649f);
  st::remove_magnetic_ff_tables();
  st::set_magnetic_ff_tables();
  EXPECT_EQ(st::magnetic_j4_table(95).code.str(), "AM7 ");
  st::remove_magnetic_ff_tables();
}

TEST_F(MagneticTables, ValuesAtZeroAndSignsAsStored) {
  EXPECT_NEAR(j0(st::magnetic_j0_table(find_j0("MFE2")), 0.0), 1.0, 1e-6);
  for (int i = 1; i <= 96; ++i) {
    EXPECT_EQ(jl(st::magnetic_j2_table(i), 0.0), 0.0);
    EXPECT_EQ(jl(st::magnetic_j4_table(i), 0.0), 0.0);
  }
  for (int i = 1; i <= 38; ++i) EXPECT_EQ(jl(st::magnetic_j6_table(i), 0.0), 0.0);
  EXPECT_EQ(st::magnetic_j0_table(15).coeff[1], -0.0055f);  // MCR2: a term that grows with s
  EXPECT_EQ(st::magnetic_j0_table(15).coeff[6], -1.2218f);
  EXPECT_EQ(st::magnetic_j0_table(20).coeff[5], -0.609f);      // MMN2
  EXPECT_NEAR(j0(st::magnetic_j0_table(15), 0.0), 1.0, 5e-4);  // 0.9996 as published
}

TEST_F(MagneticTables, CodesAndRowCorrespondence) {
  struct Case {
    const char* code;
    int row;
  };
  const Case cases[] = {{"JCE2", 98},  {"JHO2", 108}, {"MV0 ", 8},   {"MV0X", 0},  {"mfe3", 0},
                        {"MFE3", 26},  {"MPR3", 96},  {"MMN5", 117}, {"MO1 ", 97}, {"MMO1", 49},
                        {"JO1 ", 116}, {"MCE2", 58},  {"MYB3", 78},  {"MPD1", 57}, {"MAM7", 95}};
  for (const Case& c : cases) EXPECT_EQ(find_j0(c.code), c.row) << c.code;
  for (int n = 1; n <= 95; ++n) {
    const std::string ion = st::magnetic_j0_table(n).code.str().substr(1) + " ";
    EXPECT_EQ(st::magnetic_j2_table(n).code.str(), ion.substr(0, 4)) << n;
    EXPECT_EQ(st::magnetic_j4_table(n).code.str(), ion.substr(0, 4)) << n;
    if (n >= 58) {
      EXPECT_EQ(st::magnetic_j6_table(n - 57).code.str(), ion.substr(0, 4)) << n;
    }
  }
  EXPECT_EQ(st::magnetic_j6_table(1).code.str(), "CE2 ");
  EXPECT_EQ(st::magnetic_j6_table(21).code.str(), "YB3 ");
  EXPECT_EQ(st::magnetic_j2_table(96).code.str(), "MN5 ");
  EXPECT_EQ(st::magnetic_j2_table(49).code.str(), "MO1 ");  // molybdenum 1+ in the <j2> table
  // a species name gives its code: oxygen and molybdenum differ
  EXPECT_EQ(code_of("Fe3+"), "MFE3");
  EXPECT_EQ(code_of("V3+"), "MV3 ");
  EXPECT_EQ(find_j0(code_of("O1-")), 97);
  EXPECT_EQ(find_j0(code_of("Mo1+")), 49);
  // equal rows that are part of the contents
  EXPECT_EQ(st::magnetic_j0_table(108).coeff, st::magnetic_j0_table(109).coeff);
  EXPECT_NE(st::magnetic_j0_table(98).coeff, st::magnetic_j0_table(99).coeff);
  EXPECT_EQ(st::magnetic_j0_table(97).coeff, st::magnetic_j0_table(116).coeff);
  EXPECT_EQ(st::magnetic_j2_table(36).coeff, st::magnetic_j2_table(37).coeff);  // NI3, NI4
  EXPECT_EQ(st::magnetic_j0_table(117).coeff[6], 1.75568f);
}

// A property of the <j0> fits, independent of any library: <j0>(0) =
// A + B + C + D is 1 (the spin density is normalised), within the rounding of
// the fits. A row moved to another ion, a coefficient in the wrong field or
// a dropped digit breaks it. The one recorded exception is the written row
// JDY3, whose coefficients sum to 1.13; it is kept as transcribed and checked
// to still hold that sum, so a repair shows up here.
TEST_F(MagneticTables, J0IsOneAtZero) {
  const std::map<std::string, double> exceptions = {{"JDY3", 1.131665}};
  for (int i = 1; i <= st::magnetic_j0_table.size(); ++i) {
    const auto& e = st::magnetic_j0_table(i);
    const std::string code(rt::trim(e.code.view()));
    const double at_zero = j0(e, 0.0);
    const auto it = exceptions.find(code);
    EXPECT_NEAR(at_zero, it != exceptions.end() ? it->second : 1.0, it != exceptions.end() ? 1e-5 : 0.02)
        << "row " << i << " " << code;
    // and it falls off: the fits describe a density of finite extent
    EXPECT_LT(std::fabs(j0(e, 1.5)), 0.5 * at_zero) << "row " << i << " " << code;
  }
}
