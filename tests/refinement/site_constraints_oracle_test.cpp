// ctest-labels: oracle
// Site constraints of coordinates and betas for every Wyckoff position of
// every tabulated setting, against cctbx's site and ADP constraints; and
// the edge cases of the coordinate and beta rules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/format.h"
#include "refinement/symmetry_constraints.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;
namespace cs = klvr_crystallographic_symmetry;
namespace tab = klvr_symmetry_tables;

cs::Vec3f generic_point(std::string_view text) {
  cs::Mat3i r;
  cs::Vec3f t;
  cs::read_xsym(text, 1, r, t.view(), false);
  const float g[3] = {0.1372f, 0.2513f, 0.3791f};
  cs::Vec3f p;
  for (int i = 1; i <= 3; ++i) p(i) = float(r(i, 1)) * g[0] + float(r(i, 2)) * g[1] + float(r(i, 3)) * g[2] + t(i);
  return p;
}

std::string numbers(const float* v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " " + std::string(rt::trim(rt::adjustl(rt::fmt("(g16.8)", v[i]))));
  return s;
}

TEST(TessaroSiteConstraintsOracle, EveryWyckoffPositionOfEveryTableSetting) {
  tab::set_spgr_info();
  std::set<std::string> built;
  std::string input;
  int sites = 0;
  for (int i = 1; i <= tab::num_spgr_info; ++i) {
    const std::string hall(tab::spgr_info(i).hall.trimmed());
    if (!built.insert(hall).second) continue;
    cs::Spg_Type g;
    cs::set_spacegroup(std::string(tab::spgr_info(i).hm.trimmed()), g);
    ASSERT_FALSE(cs::symm_error) << hall;
    input += "G " + hall + "\n";
    std::vector<cs::Vec3f> points = {cs::Vec3f(0.1372f, 0.2513f, 0.3791f)};
    for (int j = 0; j < g.wyckoff.orbit_count; ++j)
      points.push_back(generic_point(g.wyckoff.orbits[static_cast<std::size_t>(j)].positions[0].view()));
    for (const auto& x : points) {
      std::int32_t ipar = 0;
      std::array<float, 3> xc = {1.0f, 1.0f, 1.0f};
      Get_atompos_ctr(x, g, ipar, xc);
      EXPECT_EQ(ipar, 3);
      std::array<float, 6> betas = {0.011f, 0.013f, 0.017f, 0.003f, 0.002f, 0.005f};
      std::array<float, 6> bc = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
      std::int32_t bpar = 0;
      get_atombet_ctr(x, betas, g, bpar, bc);
      input += "P" + numbers(x.data(), 3) + " |" + numbers(xc.data(), 3) + " |" + numbers(betas.data(), 6) + " |" +
               numbers(bc.data(), 6) + "\n";
      ++sites;
    }
  }
  const auto r = klvr_test::run_python("tests/refinement/oracles/site_constraints_check.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = klvr_test::split_lines(r.out);
  ASSERT_FALSE(lines.empty());
  int mismatches = 0;
  for (const auto& l : lines)
    if (l.rfind("MISMATCH", 0) == 0 && ++mismatches <= 40) ADD_FAILURE() << l;
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(lines.back(), "CHECKED " + std::to_string(sites));
}

cs::Spg_Type group(const char* symbol) {
  cs::Spg_Type g;
  cs::set_spacegroup(symbol, g);
  EXPECT_FALSE(cs::symm_error) << symbol;
  return g;
}

TEST(TessaroSiteConstraints, CoordinateRules) {
  struct Case {
    const char* group;
    cs::Vec3f x;
    std::array<float, 3> codes, expect;
    std::array<const char*, 3> labels;
  };
  const std::vector<Case> cases = {
      // General position: own numbers, new ones for lone multipliers.
      {"P 1", {0.1f, 0.2f, 0.3f}, {11.0f, 0.5f, 0.0f}, {11.0f, 40.5f, 0.0f}, {"  a", "  b", "  c"}},
      // Inversion centre.
      {"P -1", {0.5f, 0.0f, 0.5f}, {11.0f, 21.0f, 31.0f}, {0.0f, 0.0f, 0.0f}, {"  0", "  0", "  0"}},
      // Mirror x,1/4,z.
      {"P n m a", {0.1f, 0.25f, 0.3f}, {11.0f, 21.0f, 31.0f}, {11.0f, 0.0f, 31.0f}, {"  a", "  0", "  c"}},
      // Threefold axis x,x,x.
      {"P 21 3", {0.1f, 0.1f, 0.1f}, {11.0f, 21.0f, 31.0f}, {11.0f, 11.0f, 11.0f}, {"  a", "  a", "  a"}},
      // x,2x,z.
      {"P 6/m m m", {0.2f, 0.4f, 0.3f}, {11.0f, 21.0f, 31.0f}, {11.0f, 12.0f, 31.0f}, {"  a", " 2a", "  c"}},
      // x,-x,z with a negative user multiplier.
      {"P -3 m 1", {0.2f, -0.2f, 0.3f}, {-11.0f, 21.0f, 31.0f}, {-11.0f, 11.0f, 31.0f}, {"  a", " -a", "  c"}},
      // x,-x,0 where the mirror z = 0 comes before the twofold axis: y is
      // still tied to x.
      {"P -6 m 2", {0.2f, -0.2f, 0.0f}, {11.0f, 21.0f, 31.0f}, {11.0f, -11.0f, 0.0f}, {"  a", " -a", "  0"}},
      // A code whose number passes the int range keeps a number beyond
      // every parameter count (the numbering refuses it), never a
      // negative one.
      {"P 1",
       {0.1f, 0.2f, 0.3f},
       {3.0e10f, 0.5f, 0.0f},
       {10.0f * 2147483647.0f + 1.0f, 40.5f, 0.0f},
       {"  a", "  b", "  c"}},
  };
  for (const auto& c : cases) {
    const cs::Spg_Type g = group(c.group);
    std::int32_t ipar = 3;
    std::array<float, 3> codes = c.codes;
    Get_atompos_ctr(c.x, g, ipar, codes);
    EXPECT_EQ(codes, c.expect) << c.group;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(position_codes_string[k], c.labels[k]) << c.group << " " << k;
  }
}

TEST(TessaroSiteConstraints, BetaRules) {
  // m-3m site: aaa000, the betas made equal and the cross terms zero.
  {
    const cs::Spg_Type g = group("F m -3 m");
    std::array<float, 6> b = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    std::array<float, 6> c = {11.0f, 21.0f, 31.0f, 41.0f, 51.0f, 61.0f};
    std::int32_t ipar = 6;
    get_atombet_ctr(cs::Vec3f(0.0f, 0.0f, 0.0f), b, g, ipar, c);
    EXPECT_EQ(beta_codes_string, "aaa000");
    EXPECT_EQ(b, (std::array<float, 6>{0.01f, 0.01f, 0.01f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(c, (std::array<float, 6>{11.0f, 11.0f, 11.0f, 0.0f, 0.0f, 0.0f}));
  }
  // General position: abcdef; user multipliers replaced by +1, zeros kept.
  {
    const cs::Spg_Type g = group("P 1");
    std::array<float, 6> b = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    std::array<float, 6> c = {10.5f, -21.0f, 0.0f, 41.0f, 51.0f, 61.0f};
    std::int32_t ipar = 6;
    get_atombet_ctr(cs::Vec3f(0.1f, 0.2f, 0.3f), b, g, ipar, c);
    EXPECT_EQ(beta_codes_string, "abcdef");
    EXPECT_EQ(c, (std::array<float, 6>{11.0f, 21.0f, 0.0f, 41.0f, 51.0f, 61.0f}));
  }
  // All codewords zero: nothing changes.
  {
    const cs::Spg_Type g = group("F m -3 m");
    std::array<float, 6> b = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    const auto b0 = b;
    std::array<float, 6> c{};
    std::int32_t ipar = 0;
    get_atombet_ctr(cs::Vec3f(0.0f, 0.0f, 0.0f), b, g, ipar, c);
    EXPECT_EQ(b, b0);
    EXPECT_EQ(ipar, 0);
  }
  // Hexagonal x,2x,z: beta12 follows beta22 and beta13 follows beta23 at one half.
  {
    const cs::Spg_Type g = group("P 6/m m m");
    std::array<float, 6> b = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    std::array<float, 6> c = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t ipar = 0;
    get_atombet_ctr(cs::Vec3f(0.2f, 0.4f, 0.3f), b, g, ipar, c);
    EXPECT_EQ(beta_codes_string, "abcbff");
    EXPECT_FLOAT_EQ(b[3], 0.01f);
    EXPECT_FLOAT_EQ(b[4], 0.003f);
    EXPECT_EQ(c[3], 20.5f);
    EXPECT_EQ(c[4], 60.5f);
  }
}

}  // namespace
