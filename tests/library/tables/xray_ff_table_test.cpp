// The X-ray form-factor table.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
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

double ff(int row, double s) {
  const auto& e = st::xray_ff_table(row);
  double f = e.c;
  for (int k = 0; k < 4; ++k)
    f += e.a[static_cast<std::size_t>(k)] * std::exp(-e.b[static_cast<std::size_t>(k)] * s * s);
  return f;
}

std::string g6(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

class XrayFfTable : public ::testing::Test {
 protected:
  void SetUp() override { st::set_xray_ff_table(); }
  void TearDown() override { st::remove_xray_ff_table(); }
};

}  // namespace

TEST(XrayFfTableLife, SetRemoveCycle) {
  st::remove_xray_ff_table();
  EXPECT_FALSE(st::xray_ff_table.allocated());
  st::remove_xray_ff_table();  // absent: nothing happens
  EXPECT_FALSE(st::xray_ff_table.allocated());
  st::set_xray_ff_table();
  ASSERT_EQ(st::xray_ff_table.size(), 214);
  const float a1 = st::xray_ff_table(52).a[0];
  st::xray_ff_table(52).a[0] = 99.0f;  // a user's change
  const auto* storage = st::xray_ff_table.data();
  st::set_xray_ff_table();
  EXPECT_EQ(st::xray_ff_table.size(), 214);
  EXPECT_EQ(st::xray_ff_table.data(), storage);  // rewritten, not created again
  EXPECT_EQ(st::xray_ff_table(52).a[0], a1);
  st::remove_xray_ff_table();
  st::set_xray_ff_table();
  EXPECT_EQ(st::xray_ff_table(52).a[0], a1);
  st::remove_xray_ff_table();
}

TEST_F(XrayFfTable, LookUpByCode) {
  struct Case {
    const char* code;
    int row;
  };
  const Case cases[] = {{"fe+3", 54}, {"fe3+", 0}, {"FE+3", 0},   {"c   ", 9},   {"cv  ", 10},  {"cl  ", 28},
                        {"c", 0},     {"h   ", 1}, {"d   ", 214}, {"ze  ", 213}, {"o-2 ", 212}, {"tl  ", 176}};
  for (const Case& c : cases)
    EXPECT_EQ(find(rt::ftext(std::string_view(c.code).size() == 4 ? 4 : 1, c.code)), c.row) << c.code;
  EXPECT_EQ(st::xray_ff_table(54).z, 26);
  // all 214 codes distinct
  std::set<std::string> codes;
  for (int i = 1; i <= 214; ++i) codes.insert(st::xray_ff_table(i).symbol.str());
  EXPECT_EQ(codes.size(), 214u);
}

TEST_F(XrayFfTable, FormFactorValues) {
  struct Case {
    int row;
    double s, f;
  };
  const Case cases[] = {{54, 0.0, 23.0006},  {176, 0.0, 80.9415}, {212, 0.0, 9.989},  {1, 0.0, 0.99995},
                        {214, 0.0, 0.99995}, {9, 0.5, 1.6858},    {52, 0.5, 11.5057}, {9, 0.25, 2.9498},
                        {211, 0.0, 97.9610}, {13, 0.0, 8.9922},   {32, 0.0, 18.0022}};
  for (const Case& c : cases) EXPECT_NEAR(ff(c.row, c.s), c.f, 6e-5) << "row " << c.row << " s " << c.s;
  for (const double s : {0.0, 0.3, 1.5}) EXPECT_EQ(ff(213, s), 0.0);
  const auto& h = st::xray_ff_table(1);
  const auto& d = st::xray_ff_table(214);
  EXPECT_EQ(h.a, d.a);
  EXPECT_EQ(h.b, d.b);
  EXPECT_EQ(h.c, d.c);
  EXPECT_EQ(d.z, 1);
  EXPECT_EQ(st::xray_ff_table(212).a[2], 0.0f);
  EXPECT_EQ(st::xray_ff_table(212).b[3], 0.0f);
}

// A property of the fits, independent of any library: at s = 0 the form
// factor a1 + a2 + a3 + a4 + c is the number of electrons, Z less the
// charge of the code, within the accuracy of the fits (0.07 electrons); the
// zero scatterer "ze" is 0. A row moved to another code breaks it.
TEST_F(XrayFfTable, FormFactorAtZeroCountsTheElectrons) {
  for (int i = 1; i <= st::xray_ff_table.size(); ++i) {
    const auto& e = st::xray_ff_table(i);
    const std::string code(rt::trim(e.symbol.view()));
    if (code == "ze") {
      EXPECT_EQ(ff(i, 0.0), 0.0);
      continue;
    }
    int charge = 0;
    const std::size_t sign = code.find_first_of("+-");
    if (sign != std::string::npos) charge = (code[sign] == '+' ? 1 : -1) * std::stoi(code.substr(sign + 1));
    EXPECT_NEAR(ff(i, 0.0), e.z - charge, 0.07) << "row " << i << " " << code;
  }
}

// Every neutral atom of the 1992 fits as a second library (gemmi) holds them
// has its row, with the printed coefficients.
TEST_F(XrayFfTable, AgreesWithGemmi) {
  const char* fields[9] = {"a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4", "c"};
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_tables_oracle.py", "xray_gemmi");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_GT(lines.size(), 90u);
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::string label;
    in >> label;
    const int row = find(rt::ftext(4, scatt_oracle::xray_code(label)));
    ASSERT_GT(row, 0) << label;
    const auto& e = st::xray_ff_table(row);
    for (int k = 0; k < 9; ++k) {
      std::string want;
      in >> want;
      const float ours = k < 4 ? e.a[static_cast<std::size_t>(k)] : k < 8 ? e.b[static_cast<std::size_t>(k - 4)] : e.c;
      EXPECT_EQ(g6(ours), want) << label << " " << fields[k];
    }
  }
}
