// Magnetisation density maps of orbital and multipolar atoms: grid, atom
// densities, symmetry expansion and the two files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/stop.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/structure_factors/generalised_form_factors.h"
#include "tests/support/files.h"

namespace {

namespace t = tessaro;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;

// The sink installed in SetUp is a lambda without captures, so the list it appends to has to live
// at namespace scope. SetUp empties it for each test.
std::vector<std::string> messages;

// Each test starts from re-initialised global state holding one phase, a 4 angstrom cubic cell in
// P 1, and the file code "abc". The helpers write atoms straight into the global tables, and the
// computed maps are compared with closed-form densities or with sums over symmetry images.
class DensityMap : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::throw_on_stop();
    t::init_global_state();
    messages.clear();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view text) { messages.emplace_back(text); };
    t::install_sink_bodies(b);
    set_cell(4.0, 4.0, 4.0);
    set_group("P 1");
    t::run_identity.file_code = rt::ftext(512);
    // Only the first three of the 512 characters are replaced; the rest of the field must not
    // reach the file names, as the "abc_dens_3" check in FilesOfAPhase shows.
    t::run_identity.file_code.replace(0, 3, "abc");
  }
  void TearDown() override { t::reset_sink_bodies(); }

  static void set_cell(double a, double b, double c) {
    cm::set_crystal_cell(cm::Vec3f(float(a), float(b), float(c)), cm::Vec3f(90, 90, 90), t::phase_cells(1));
  }
  static void set_group(const char* symbol) {
    cs::set_spacegroup(symbol, t::phase_space_groups(1));
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // goes on with whatever group is stored.
    ASSERT_FALSE(cs::symm_error);
  }

  // A p orbital along z of the local frame: A(10+) = 1, Slater radial part
  // r exp(-Z r), Z = 2.
  static void dipole(int a, std::array<float, 3> x, float occupancy = 0.5f, float occ = 0.8f,
                     std::array<float, 3> amps = {0, 0, 1}) {
    t::atom_texts.typ[std::size_t(a - 1)] = rt::FixedText<4>("DIPO");
    t::atom_texts.label[std::size_t(a - 1)] = rt::FixedText<6>("Cu" + std::to_string(a));
    // atom_parameters counts atoms and columns from 1, while the text, state and rotation tables
    // are indexed from 0, hence the a - 1 elsewhere.
    for (int c = 0; c < 3; ++c) t::atom_parameters.value(a, c + 1) = x[std::size_t(c)];
    t::atom_parameters.value(a, 5) = occupancy;
    t::atom_parameters.value(a, 19) = occ;
    t::atom_parameters.value(a, 20) = amps[0];
    t::atom_parameters.value(a, 21) = amps[1];
    t::atom_parameters.value(a, 23) = amps[2];
    t::atom_parameters.value(a, 25) = 2.0f;
    // The first exponent is the power of r in the radial part, here r^1. The -1 follows the last
    // exponent in use, as in {2, 1, -1} for the hybrid atom below.
    t::atom_state.ff_object[0].ns = {1, -1, 0, 0, 0, 0};
    // Every atom made here points to species 1, so they all share ff_object[0], and changing its
    // exponents changes them all.
    t::atom_state.spc[std::size_t(a - 1)] = 1;
    identity_frame(a);
  }
  static void identity_frame(int a) {
    // With the identity, the atom's local z is the Cartesian z, which in these right-angled cells
    // runs along c. The closed forms rely on this when they use dz alone for the angle.
    auto& m = t::phase_setup_state.local_rotation[std::size_t(a - 1)];
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) m(i, j) = i == j ? 1.0f : 0.0f;
  }

  static t::sf::Density_Map empty(int n) {
    t::sf::Density_Map m;
    m.na = m.nb = m.nc = n;
    m.atoms.assign(std::size_t(n) * n * n, 0.0f);
    // Copied after the assign, so both maps have n^3 zeros; in the other order cell would stay
    // empty.
    m.cell = m.atoms;
    return m;
  }

  // The density of the dipole of dipole() at a displacement d (angstrom)
  // from its site: occupancy Occ (2Z)^5/4! r^2 exp(-2 Z r) (3/4pi) cos^2.
  static double dipole_density(double dx, double dy, double dz, double occupancy = 0.5, double occ = 0.8) {
    const double r2 = dx * dx + dy * dy + dz * dz;
    const double r = std::sqrt(r2);
    // With Z = 2, (2Z)^5/4! is 1024/24, the factor that makes the integral of r^2 R^2 over r equal
    // to 1.
    const double radial2 = std::pow(4.0, 5) / 24.0 * r2 * std::exp(-4.0 * r);
    // At the site itself dz^2/r^2 would be 0/0, and the NaN would survive the multiplication by a
    // zero radial part.
    const double ang2 = 3.0 / (4.0 * M_PI) * (r > 0 ? dz * dz / r2 : 0.0);
    return occupancy * occ * radial2 * ang2;
  }
};

TEST_F(DensityMap, GridFromCellLengths) {
  struct Case {
    double a, b, c;
    std::array<int, 3> n;
  };
  // The expected counts fit five points per angstrom, held between 32 and 61 on each axis
  // separately: 7.0 gives 35, 6.45 gives 32.25 and so 32, 4 would give 20 and is raised to 32, 15
  // would give 75 and is lowered to 61.
  for (const Case& c : {Case{4, 4, 4, {32, 32, 32}}, Case{10, 10, 10, {50, 50, 50}}, Case{15, 15, 15, {61, 61, 61}},
                        Case{6.45, 20, 7.0, {32, 61, 35}}}) {
    set_cell(c.a, c.b, c.c);
    EXPECT_EQ(t::sf::density_grid_size(t::phase_cells(1)), c.n) << c.a << " " << c.b << " " << c.c;
  }
}

TEST_F(DensityMap, DipoleDensityWithFoldingAcrossTheCell) {
  dipole(1, {0, 0, 0});
  auto m = empty(32);
  t::sf::add_atom_densities(1, 0, 1, m);
  struct Point {
    int i, j, k;
    double dx, dy, dz;  // displacement from the atom in cell fractions
  };
  // The 32 points include both ends of the cell, so there are 31 steps and point 32 is the same
  // place as point 1. Index 30 is at 29/31, which folds to -2/31 from an atom at the origin.
  const double s = 1.0 / 31;
  for (const Point& p :
       {Point{1, 1, 2, 0, 0, s}, Point{2, 1, 1, s, 0, 0}, Point{1, 1, 1, 0, 0, 0}, Point{32, 32, 31, 0, 0, -s},
        Point{3, 30, 5, 2 * s, -2 * s, 4 * s}, Point{31, 2, 30, -s, s, -2 * s}}) {
    const double expected = dipole_density(4 * p.dx, 4 * p.dy, 4 * p.dz);
    EXPECT_NEAR(m.atoms[m.idx(p.i, p.j, p.k)], expected, 1e-5 * (1 + expected)) << p.i << " " << p.j << " " << p.k;
  }
  // Guards against a match between near-zero values: one step along z is 0.129 angstrom, where the
  // closed form gives about 0.04.
  EXPECT_GT(m.atoms[m.idx(1, 1, 2)], 0.01f);
}

TEST_F(DensityMap, HybridAndMultipoleDensities) {
  // sp hybrid: p_z and s with a phase of 90 degrees between them, Slater
  // radial parts r^2 exp(-Zp r) (p) and r exp(-Zs r) (s).
  dipole(1, {0, 0, 0}, 0.5f, 0.8f);
  t::atom_texts.typ[0] = rt::FixedText<4>("DISP");
  // Column 19, the orbital occupancy 0.8, is kept. The others are cleared because their meaning
  // depends on the type: column 25 was the Slater exponent of the DIPO atom and is the s amplitude
  // here.
  for (int q = 20; q <= 28; ++q) t::atom_parameters.value(1, q) = 0.0f;
  t::atom_parameters.value(1, 23) = 1.0f;   // A(10+)
  t::atom_parameters.value(1, 25) = 1.0f;   // A(00+)
  t::atom_parameters.value(1, 26) = 90.0f;  // its phase
  t::atom_parameters.value(1, 27) = 2.5f;   // Zeff(p)
  t::atom_parameters.value(1, 28) = 1.5f;   // Zeff(s)
  t::atom_state.ff_object[0].ns = {2, 1, -1, 0, 0, 0};
  auto m = empty(32);
  t::sf::add_atom_densities(1, 0, 1, m);
  // Squared radial part r^n exp(-z r), normalised by (2z)^(2n+3)/(2n+2)!. For n = 1 and z = 2 this
  // is the 4^5/4! of dipole_density.
  auto slater2 = [](int n, double z, double r) {
    return std::pow(2 * z, 2 * n + 3) / std::tgamma(2 * n + 3) * std::pow(r, 2 * n) * std::exp(-2 * z * r);
  };
  const double s = 4.0 / 31;
  for (auto [i, j, k] : {std::array<int, 3>{1, 1, 3}, std::array<int, 3>{2, 3, 2}, std::array<int, 3>{31, 2, 4}}) {
    double d[3] = {(i - 1) * s, (j - 1) * s, (k - 1) * s};
    // Takes the nearest image of the atom at the origin: index 31 lies at 30 * 4/31 = 3.87
    // angstrom and becomes -0.13.
    for (double& c : d)
      if (c >= 2.0) c -= 4.0;
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double y10sq = 3 / (4 * M_PI) * d[2] * d[2] / (r * r), y00sq = 1 / (4 * M_PI);
    // The last 0.5 normalises the amplitudes, 1/(1^2 + 1^2). No p-s cross term appears because the
    // 90 degree phase makes its cosine 0, so the two squares simply add.
    const double expected = 0.5 * 0.8 * 0.5 * (slater2(2, 2.5, r) * y10sq + slater2(1, 1.5, r) * y00sq);
    EXPECT_NEAR(m.atoms[m.idx(i, j, k)], expected, 1e-5 * (1 + expected)) << i << " " << j << " " << k;
  }

  // Multipoles: a spherical term of order 2 and a dipole term of order 1
  // along z, Slater densities z^(n+3) r^n exp(-z r)/(n+2)!.
  t::atom_texts.typ[0] = rt::FixedText<4>("MULT");
  // Clearing starts at column 19 this time, since for a MULT atom it holds A(00+) and not an
  // orbital occupancy; the 0.8 therefore drops out of the expected value.
  for (int q = 19; q <= 50; ++q) t::atom_parameters.value(1, q) = 0.0f;
  t::atom_parameters.value(1, 19) = 1.2f;  // A(00+)
  t::atom_parameters.value(1, 20) = 3.0f;  // Zed(s1)
  t::atom_parameters.value(1, 25) = 0.7f;  // A(10+)
  t::atom_parameters.value(1, 26) = 2.0f;  // Zed(1)
  // The exponent 2 belongs to the spherical term and the 1 in third place to the dipole term,
  // matching sd(2, 3.0, r) and sd(1, 2.0, r) below.
  t::atom_state.ff_object[0].ns = {2, 0, 1, 0, 0, 0};
  auto mm = empty(32);
  t::sf::add_atom_densities(1, 0, 1, mm);
  auto sd = [](int n, double z, double r) {
    return std::pow(z, n + 3) * std::pow(r, n) * std::exp(-z * r) / std::tgamma(n + 3);
  };
  for (auto [i, j, k] : {std::array<int, 3>{1, 1, 3}, std::array<int, 3>{2, 3, 2}, std::array<int, 3>{31, 2, 31}}) {
    double d[3] = {(i - 1) * s, (j - 1) * s, (k - 1) * s};
    for (double& c : d)
      if (c >= 2.0) c -= 4.0;
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Multipole terms enter linearly, not squared, so the dipole part changes sign with d[2] and
    // the total may be negative. That is why the tolerance takes the absolute value.
    const double expected =
        0.5 * (sd(2, 3.0, r) * 1.2 / std::sqrt(4 * M_PI) + sd(1, 2.0, r) * 0.7 * std::sqrt(3 / (4 * M_PI)) * d[2] / r);
    EXPECT_NEAR(mm.atoms[mm.idx(i, j, k)], expected, 1e-5 * (1 + std::abs(expected))) << i << " " << j << " " << k;
  }
}

TEST_F(DensityMap, AtomsThatAddNothing) {
  struct Case {
    const char* what;
    const char* typ;
    std::array<float, 3> amps;
    float occ;
    const char* message;
  };
  for (const Case& c : {Case{"OCTU", "OCTU", {0, 0, 1}, 0.8f, nullptr}, Case{"MPOL", "MPOL", {0, 0, 1}, 0.8f, nullptr},
                        Case{"no amplitude", "DIPO", {0, 0, 0}, 0.8f, nullptr},
                        Case{"no occupancy", "DIPO", {0, 0, 1}, 0.0f, "    P-orbital without occupacy"}}) {
    messages.clear();
    dipole(1, {0.2f, 0.3f, 0.4f}, 0.5f, c.occ, c.amps);
    // Must follow dipole(), which sets the type to DIPO.
    t::atom_texts.typ[0] = rt::FixedText<4>(c.typ);
    auto m = empty(9);
    t::sf::add_atom_densities(1, 0, 1, m);
    for (float v : m.atoms) ASSERT_EQ(v, 0.0f) << c.what;
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u) << c.what;
      // Skips the four leading blanks of the expected text, so the check does not depend on the
      // indentation of the message.
      EXPECT_NE(messages[0].find(c.message + 4), std::string::npos) << messages[0];
    } else {
      EXPECT_TRUE(messages.empty()) << c.what;
    }
  }
  // A multipolar atom whose exponents are all 0.
  t::atom_texts.typ[0] = rt::FixedText<4>("MULT");
  // With every amplitude and exponent column at 1, only the zero entries of ns can keep this atom
  // out of the map.
  for (int q = 19; q <= 50; ++q) t::atom_parameters.value(1, q) = 1.0f;
  t::atom_state.ff_object[0].ns = {0, 0, 0, 0, 0, 0};
  auto m = empty(9);
  t::sf::add_atom_densities(1, 0, 1, m);
  for (float v : m.atoms) ASSERT_EQ(v, 0.0f);
  // with a first exponent the spherical term appears
  t::atom_state.ff_object[0].ns = {2, 0, 0, 0, 0, 0};
  // The map can be reused because the loop above has just shown it to be all zero; a positive
  // value must come from this call.
  t::sf::add_atom_densities(1, 0, 1, m);
  EXPECT_GT(m.atoms[m.idx(2, 4, 4)], 0.0f);
}

TEST_F(DensityMap, SymmetryExpansion) {
  dipole(1, {0.1f, 0.2f, 0.3f});
  auto m = empty(11);
  t::sf::add_atom_densities(1, 0, 1, m);
  t::sf::expand_density_by_symmetry(t::phase_space_groups(1), m);
  for (int i = 1; i <= 11; ++i)
    for (int j = 1; j <= 11; ++j)
      for (int k = 1; k <= 11; ++k) {
        // Eleven points make ten steps, so index 11 repeats index 1. In P 1 the expanded map must
        // equal the atom map exactly, with the closing planes taken from the first ones.
        const int ii = i == 11 ? 1 : i, jj = j == 11 ? 1 : j, kk = k == 11 ? 1 : k;
        ASSERT_EQ(m.cell[m.idx(i, j, k)], m.atoms[m.idx(ii, jj, kk)]) << i << " " << j << " " << k;
      }
  // With the inversion at the origin and a translation of half a cell, the
  // image of grid point x is -x and x + (1/2, 1/2, 0).
  set_group("C -1");
  auto c = empty(11);
  t::sf::add_atom_densities(1, 0, 1, c);
  t::sf::expand_density_by_symmetry(t::phase_space_groups(1), c);
  // Turns a 0-based grid step of either sign into a 1-based index. The second modulo is needed
  // because % keeps the sign in C++: -3 gives -3, then 7, then index 8.
  auto wrap = [](int x) { return ((x % 10) + 10) % 10 + 1; };
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) {
        // One term for each of the four operations: identity, inversion, centring, and inversion
        // with centring. Half a cell is exactly 5 of the 10 steps, so images fall on grid points,
        // and subtracting 5 is equivalent to adding it.
        const double expected = c.atoms[c.idx(i + 1, j + 1, k + 1)] + c.atoms[c.idx(wrap(-i), wrap(-j), wrap(-k))] +
                                c.atoms[c.idx(wrap(i - 5), wrap(j - 5), k + 1)] +
                                c.atoms[c.idx(wrap(-i - 5), wrap(-j - 5), wrap(-k))];
        ASSERT_NEAR(c.cell[c.idx(i + 1, j + 1, k + 1)], expected, 1e-5 * (1 + expected)) << i << " " << j << " " << k;
      }
}

TEST_F(DensityMap, FilesOfAPhase) {
  EXPECT_EQ(t::sf::density_map_name(12), "abc_dens_12");
  EXPECT_EQ(t::sf::density_map_name(3), "abc_dens_3");

  dipole(1, {0.1f, 0.2f, 0.3f});
  t::atom_texts.typ[1] = rt::FixedText<4>("OCTU");
  t::atom_texts.label[1] = rt::FixedText<6>("Oct1");
  t::sf::magnetization_density_map(1, 0, 2);
  // The reference map is built with the same calls on the 32-point grid that a 4 angstrom edge
  // gives, which allows the exact comparison with the file below.
  auto m = empty(32);
  t::sf::add_atom_densities(1, 0, 2, m);
  t::sf::expand_density_by_symmetry(t::phase_space_groups(1), m);

  const std::string bin = klvr_test::read_file("abc_dens_1.bin");
  ASSERT_GT(bin.size(), 85u + m.cell.size() * 4);
  EXPECT_EQ(bin.substr(0, 80), std::string(" Magnetization Density map") + std::string(54, ' '));
  EXPECT_EQ(bin.substr(80, 5), "04.06");
  // Both atoms are listed, the OCTU one included.
  EXPECT_NE(bin.find("Cu1"), std::string::npos);
  EXPECT_NE(bin.find("Oct1"), std::string::npos);
  // The tail: grid, limits, steps, then the map by columns (i, j).
  const std::size_t map_at = bin.size() - m.cell.size() * 4;
  // The tail is located from the end of the file because the atom list before it varies in length.
  // Its fixed part is 12 + 8 + 24 + 12 + 8 = 64 bytes, with the steps 44 bytes in.
  const std::size_t grid_at = map_at - (4 * 3 + 4 * 2 + 4 * 6 + 4 * 3 + 4 * 2);
  std::int32_t grid[3];
  std::memcpy(grid, bin.data() + grid_at, 12);
  EXPECT_EQ(grid[0], 32);
  EXPECT_EQ(grid[2], 32);
  float steps[3];
  std::memcpy(steps, bin.data() + grid_at + 12 + 8 + 24, 12);
  EXPECT_FLOAT_EQ(steps[0], 1.0f / 31);
  for (int i = 1; i <= 32; i += 7)
    for (int j = 1; j <= 32; j += 5)
      for (int k = 1; k <= 32; ++k) {
        float v;
        // In the file k runs fastest, then j, then i: point (1, 2, 1) is 32 floats, or 128 bytes,
        // into the map. The loops sample i and j but read each chosen column in full.
        const std::size_t off = map_at + 4 * (std::size_t(k - 1) + 32 * (std::size_t(j - 1) + 32 * (i - 1)));
        std::memcpy(&v, bin.data() + off, 4);
        ASSERT_EQ(v, m.cell[m.idx(i, j, k)]) << i << " " << j << " " << k;
      }
  const std::string vts = klvr_test::read_file("abc_dens_1.vts");
  EXPECT_NE(vts.find("StructuredGrid"), std::string::npos);
  EXPECT_NE(vts.find("WholeExtent"), std::string::npos);
}

}  // namespace
