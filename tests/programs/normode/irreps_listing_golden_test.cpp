// Golden listings of G_k and its irreps in symbolic form: P 21/c at
// k = (1/2, 0, 1/2), P n m a at X, F m -3 m at W and P 63/m m c at K (whose
// complex phases give the list of constants). Each case first checks
// the record the listing starts from against golden/<case>.in (which
// make_listing_goldens.f90 reads), then the listing against
// golden/<case>.lis, written by that program with the listing's layouts.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/programs/normode/normode_fixture.h"
#include "tests/support/files.h"

namespace {

std::string number(double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", x);
  return b;
}

// The record before the listing, with the library's texts of the reduced
// elements.
std::string record_text() {
  auto& g = normode::gk_data;
  std::string s = number(g.kvec(1)) + " " + number(g.kvec(2)) + " " + number(g.kvec(3)) + "\n";
  s += std::to_string(g.n_gk) + " " + std::to_string(g.n_irreps) + "\n";
  for (int i = 1; i <= g.n_irreps; ++i) s += std::to_string(g.irrep_dim[i - 1]) + (i == g.n_irreps ? "\n" : " ");
  for (int e = 1; e <= g.n_gk; ++e) {
    const normode::Mat3i& r = g.gk_rot[e - 1];
    normode::Vec3f t = g.gk_trans[e - 1];
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) s += std::to_string(r(i, j)) + " ";
    s += number(t(1)) + " " + number(t(2)) + " " + number(t(3)) + "\n";
    for (int i = 1; i <= 3; ++i) {
      while (t(i) < 0.0f) t(i) += 1.0f;
      while (t(i) >= 1.0f) t(i) -= 1.0f;
    }
    std::string xyz(30, ' '), rot(30, ' '), element(40, ' ');
    klvr_crystallographic_symmetry::get_symsymbi(r, t, xyz);
    klvr_crystallographic_symmetry::get_symkov(r, rot);
    klvr_crystallographic_symmetry::symmetry_symbol_xyz(xyz, element);
    s += g.gk_symbol[e - 1].str() + "\n" + xyz + "\n" + rot + "\n" + rt::adjustl(element) + "\n";
  }
  for (int i = 1; i <= g.n_irreps; ++i)
    for (int e = 1; e <= g.n_gk; ++e) {
      std::string line;
      for (int a = 1; a <= g.irrep_dim[i - 1]; ++a)
        for (int b = 1; b <= g.irrep_dim[i - 1]; ++b)
          line += number(g.irrep_mat_mod(a, b, i, e)) + " " + number(g.irrep_mat_phase(a, b, i, e)) + " ";
      s += line + "\n";
    }
  return s;
}

std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/programs/normode/golden/" + name));
}

TEST(NormodeIrrepsListingGolden, SymbolicListings) {
  struct Case {
    const char* name;
    const char* symbol;
    float k1, k2, k3;
    const char* label;
  };
  const Case cases[] = {{"gk_p21c_d", "P 21/c", 0.5f, 0.0f, 0.5f, "D"},
                        {"gk_pnma_x", "P n m a", 0.5f, 0.0f, 0.0f, "X"},
                        {"gk_fm3m_w", "F m -3 m", 1.0f, 0.5f, 0.0f, "W"},
                        {"gk_p63mmc_k", "P 63/m m c", 1.0f / 3, 1.0f / 3, 0.0f, "K"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(normode_test::build_gk(c.symbol, c.k1, c.k2, c.k3, c.label));
    const std::string record = record_text();
    klvr_test::write_file(std::string(c.name) + ".in", record);
    EXPECT_EQ(record, golden(std::string(c.name) + ".in")) << c.name;
    rt::OpenOptions opt;
    opt.status = rt::OpenStatus::replace;
    opt.action = rt::OpenAction::write;
    rt::open_unit(2, std::string(c.name) + ".lis", opt);
    normode::list_little_group_irreps(2);
    rt::close_unit(2);
    EXPECT_EQ(klvr_test::read_file(std::string(c.name) + ".lis"), golden(std::string(c.name) + ".lis")) << c.name;
  }
}

}  // namespace
