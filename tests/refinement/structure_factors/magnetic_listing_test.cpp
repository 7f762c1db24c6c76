// The Fourier-component listing, the commensurate cell multipliers and the
// displacement of a modulated atom and of its images.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "refinement/state/global_state.h"
#include "refinement/structure_factors/structure_factors.h"
#include "tests/support/files.h"

namespace tessaro {
namespace {

void set_cell(std::array<float, 6> cell) {
  phase_pattern_state.cell_parameters(1)(1) = cell;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(cell[0], cell[1], cell[2]),
                                         rt::Vec3<float>(cell[3], cell[4], cell[5]), phase_cells(1));
}

std::vector<std::string> listing_of(int nat) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(7, "fourier_components.out", o), 0);
  phase_control.nat(1) = nat;
  write_magnetic_fourier_components(1, 1, 0);
  rt::close_unit(7);
  return klvr_test::read_lines("fourier_components.out");
}

TEST(MagneticListing, FourierComponentsOfSphericalMoments) {
  init_global_state();
  atom_parameters.clear();
  set_cell({4.5f, 5.5f, 6.5f, 90, 90, 90});
  atom_texts.label[0] = rt::FixedText<6>("Fe1");
  // |R| 2 at phi 90, theta 90: along b. |I| 1.5 at theta 0: along c.
  const float v[] = {2.0f, 90.0f, 90.0f, 1.5f, 0.0f, 0.0f, 0.25f};
  for (int q = 0; q < 7; ++q) atom_parameters.value(1, 6 + q) = v[q];
  const auto lines = listing_of(1);
  const std::vector<std::string> expected = {
      " ", " => Crystallographic components of Fourier Coefficients of Magnetic Moments", " ",
      "    Atom        Rx        Ry        Rz        Ix        Iy        Iz    Phase(mod 2pi)", " ",
      // cos(90 deg) in single precision is slightly negative: "-0.0000"
      "     Fe1      -0.0000    2.0000   -0.0000    0.0000    0.0000    1.5000    0.2500"};
  EXPECT_EQ(lines, expected);
}

TEST(MagneticListing, MonoclinicMomentAlongTheCartesianZ) {
  // Cartesian z is along c in the cell's frame: a moment at theta 0 lists as
  // its length along c alone, however oblique the cell.
  init_global_state();
  atom_parameters.clear();
  set_cell({5.5f, 6.25f, 7.125f, 90, 103.5f, 90});
  atom_texts.label[0] = rt::FixedText<6>("Mn");
  const float v[] = {3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (int q = 0; q < 7; ++q) atom_parameters.value(1, 6 + q) = v[q];
  const auto lines = listing_of(1);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5].substr(0, 11), "     Mn    ");
  EXPECT_EQ(lines[5].substr(31, 10), "    3.0000");
  EXPECT_NEAR(std::stod(lines[5].substr(11, 10)), 0.0, 1e-4);
  EXPECT_NEAR(std::stod(lines[5].substr(21, 10)), 0.0, 1e-4);
}

TEST(MagneticListing, CommensurateCellMultipliers) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 3>> k;
    std::vector<int> magnetic_flag;
    rt::Vec3<std::int32_t> expected;
    std::vector<int> wave_flag = {};  // a displacement wave runs along the vector
  };
  const std::vector<Case> cases = {
      {"(1/2, 0, 1/3)", {{0.5f, 0, 1.0f / 3.0f}}, {0}, {2, 1, 3}},
      {"1/2 with 1/3 on a", {{0.5f, 0, 0}, {1.0f / 3.0f, 0, 0}}, {0, 0}, {6, 1, 1}},
      {"0.3333 within the tolerance of 1/3", {{0.3333f, 0, 0}}, {0}, {3, 1, 1}},
      {"0.5004", {{0.5004f, 0, 0}}, {0}, {2, 1, 1}},
      {"0.1", {{0.1f, 0, 0}}, {0}, {10, 1, 1}},
      {"integer component", {{1.0f, 2.0f, 0}}, {0}, {1, 1, 1}},
      {"vector flagged magnetic", {{0.5f, 0.25f, 0}}, {1}, {1, 1, 1}},
      {"vector flagged magnetic with a wave along it", {{0.5f, 0.25f, 0}}, {1}, {2, 4, 1}, {1}},
      {"0.0049: l = 169 misses, 170 is the first match", {{0.0049f, 0, 0}}, {0}, {170, 1, 1}},
      {"0.3: first match 3/10", {{0.3f, 0, 0}}, {0}, {10, 1, 1}},
      {"-0.25", {{-0.25f, 0, 0}}, {0}, {4, 1, 1}},
      {"beyond the scanned numerators: its fractional part", {{600.5f, 0, 0}}, {0}, {2, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    init_global_state();
    for (std::size_t v = 0; v < c.k.size(); ++v) {
      for (int m = 0; m < 3; ++m)
        propagation_vectors.value(m + 1, static_cast<int>(v) + 1, 1) = c.k[v][static_cast<std::size_t>(m)];
      phase_state.kvec_magnetic(1)[v + 1] = c.magnetic_flag[v];
      phase_state.modulation_kvec(1)[v + 1] = v < c.wave_flag.size() ? c.wave_flag[v] : 0;
    }
    rt::Vec3<std::int32_t> mult;
    commensurate_cell_multipliers(1, static_cast<int>(c.k.size()), mult);
    EXPECT_EQ(mult, c.expected) << mult(1) << " " << mult(2) << " " << mult(3);
  }
  rt::Vec3<std::int32_t> mult(7, 7, 7);
  commensurate_cell_multipliers(1, 0, mult);
  EXPECT_EQ(mult, rt::Vec3<std::int32_t>(1, 1, 1));
}

TEST(MagneticListing, ModulationDisplacement) {
  init_global_state();
  atom_parameters.clear();
  phase_pattern_state.cell_parameters(1)(1) = {5.0f, 6.0f, 7.0f, 90, 90, 90};
  phase_state.dep_code(1)[0][0] = 1;
  phase_state.dep_phase(1)[0][0] = 0.0f;
  propagation_vectors.value(1, 1, 1) = 0.25f;
  atom_state.dep[0][0] = 1;
  atom_state.dvek[0][0] = 1;
  rt::Vec3<float> u(9, 9, 9);
  modulation_displacement(u, 1, 1, 1, 0, 0, 0);
  EXPECT_EQ(u, rt::Vec3<float>(0, 0, 0)) << "an atom without waves";
  atom_state.nki[0] = 1;
  atom_parameters.value(1, 19) = 0.1f;  // A_x in angstrom
  modulation_displacement(u, 1, 1, 1, 0, 0, 0);
  EXPECT_NEAR(u(1), 0.02f, 1e-7f);
  EXPECT_EQ(u(2), 0.0f);
  atom_parameters.value(1, 25) = 0.25f;  // psi: the cosine part vanishes
  modulation_displacement(u, 1, 1, 1, 0, 0, 0);
  EXPECT_NEAR(u(1), 0.0f, 1e-7f);
  atom_parameters.value(1, 22) = 0.1f;  // B_x
  modulation_displacement(u, 1, 1, 1, 0, 0, 0);
  EXPECT_NEAR(u(1), 0.02f, 1e-7f);
  // One cell further along a: k.n = 0.25 turns the wave by a quarter more,
  // and operator -1 (a signed rotation) reverses the displacement.
  modulation_displacement(u, 1, 1, 1, 1, 0, 0);
  EXPECT_NEAR(u(1), -0.02f, 1e-7f);
  phase_state.dep_code(1)[0][0] = -1;
  modulation_displacement(u, 1, 1, 1, 1, 0, 0);
  EXPECT_NEAR(u(1), 0.02f, 1e-7f);
}

// The code of the rotation of x,y,z text xyz.
int rotation_code(const std::string& xyz) {
  klvr_crystallographic_symmetry::Mat3i r;
  klvr_crystallographic_symmetry::Vec3f t;
  std::string text = xyz;
  klvr_crystallographic_symmetry::read_xsym(text, 1, r, rt::View1<float>(t));
  int code = 0;
  klvr_crystallographic_symmetry::searchop(r, 1, 24, code);
  return code;
}

// The image by operator s = {R|t} of an atom displaced by A cos(2 pi k.L)
// + B sin(2 pi k.L) in cell L stands at R(x + L) + t: in its own cell l =
// R L it is displaced by R u(R^-1 l), a wave along k' = k R^-1 with the
// phase operator s gives it; the image through the centre, by {-R|-t},
// is displaced by -R u(-R^-1 l).
TEST(MagneticListing, ModulationDisplacementOfAnImage) {
  init_global_state();
  atom_parameters.clear();
  phase_pattern_state.cell_parameters(1)(1) = {5.0f, 6.0f, 7.0f, 90, 90, 90};
  const int two_b = rotation_code("-x,y,-z");
  ASSERT_GT(two_b, 0);
  phase_control.nsym(1) = 2;
  phase_state.rot_code(1)[0] = 1;
  phase_state.rot_code(1)[1] = two_b;
  phase_state.dep_code(1)[0][0] = 1;
  phase_state.dep_code(1)[1][0] = two_b;
  atom_state.nki[0] = 1;
  atom_state.dep[0][0] = 1;
  atom_state.dvek[0][0] = 1;
  // The 2-fold along b sends k = (1/4, 0, 0) to -k: in the image's cell
  // (1, 0, 0), L = (-1, 0, 0) and u = B sin(-pi/2) = -B, turned by R to
  // +0.1 A along a.
  phase_control.isy(1) = -1;
  propagation_vectors.value(1, 1, 1) = 0.25f;
  atom_parameters.value(1, 22) = 0.1f;  // B_x in angstrom
  rt::Vec3<float> u;
  modulation_displacement(u, 1, 1, 2, 1, 0, 0);
  EXPECT_NEAR(u(1), 0.02f, 1e-7f);
  // Through the centre, {-R|-t} = m_y keeps k: in cell (1, 0, 0), L is
  // (1, 0, 0) and u = B sin(pi/2) = B; a displacement A_y = 0.6 A (along
  // the 2-fold, kept by it) is reversed by the mirror.
  modulation_displacement(u, 1, 1, 2, 1, 0, 0, true);
  EXPECT_NEAR(u(1), 0.02f, 1e-7f);
  atom_parameters.value(1, 22) = 0.0f;
  atom_parameters.value(1, 20) = 0.6f;  // A_y
  modulation_displacement(u, 1, 1, 2, 0, 0, 0);
  EXPECT_NEAR(u(2), 0.1f, 1e-7f);
  modulation_displacement(u, 1, 1, 2, 0, 0, 0, true);
  EXPECT_NEAR(u(2), -0.1f, 1e-7f);
  // By the symbol of P 1 21 1 (the 2_1 through y + 1/2), a wave on vector 2,
  // k2 = (0, 0.2, 0), takes the phase k2.t = 0.1 that keeps it, not the
  // 0.15 of vector 1, k1 = (0, 0.3, 0), stored with the operator: A_y =
  // 0.6 A gives 0.1 cos(2 pi 0.1) along b in cell 0.
  phase_control.isy(1) = 0;
  phase_control.jbt(1) = 15;
  phase_control.nvk(1) = 2;
  phase_state.rot_trans(1)[1] = {0.0f, 0.5f, 0.0f};
  phase_state.dep_phase(1)[1][0] = 0.15f;
  propagation_vectors.value(1, 1, 1) = 0.0f;
  propagation_vectors.value(2, 1, 1) = 0.3f;
  propagation_vectors.value(2, 2, 1) = 0.2f;
  atom_state.dvek[0][0] = 2;
  modulation_displacement(u, 1, 1, 2, 0, 0, 0);
  EXPECT_NEAR(u(2), 0.1f * std::cos(2.0f * 3.14159265f * 0.1f), 1e-6f);
  EXPECT_NEAR(u(1), 0.0f, 1e-7f);
}

}  // namespace
}  // namespace tessaro
