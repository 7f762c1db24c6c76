// Spherical and Cartesian coordinates of molecules against numpy.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/molecules/molecules.h"
#include "tests/library/molecules/molecules_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace km = klvr_molecules;
using km::Molecule_Desc_Type;
using km::Vec3f;

// Each row returned is used as one atom with three numbers, in the order of the lines in input, so
// ref[k - 1] belongs to the 1-based atom k.
std::vector<std::vector<double>> oracle(const std::string& mode, const std::string& input) {
  return klvr_molecules_test::oracle_number_rows("tests/library/molecules/oracles/molecules_conversions_oracle.py",
                                                 mode, input);
}

// Fills 300 atoms of the kind asked for. The order in which the three draws of one atom are
// evaluated is left open by C++, so a seed need not give the same molecule with each compiler; the
// test holds anyway, since the reference is computed from the very atoms drawn.
Molecule_Desc_Type random_molecule(const char* kind, std::mt19937& gen) {
  std::uniform_real_distribution<float> pos(-6.0f, 6.0f), r(0.1f, 6.0f), theta(0.0f, 180.0f), phi(-180.0f, 180.0f);
  Molecule_Desc_Type m;
  km::set_up_molecule(m, 300);
  m.coordinates_type = kind;
  for (int k = 1; k <= m.n_atoms; ++k)
    m.atom_coor(k) = kind[0] == 'C' ? Vec3f(pos(gen), pos(gen), pos(gen)) : Vec3f(r(gen), theta(gen), phi(gen));
  return m;
}

std::string points(const Molecule_Desc_Type& m) {
  std::ostringstream s;
  // Nine significant digits bring a float back exactly, so numpy starts from the same values as
  // the library.
  s.precision(9);
  for (int k = 1; k <= m.n_atoms; ++k)
    s << m.atom_coor(k)(1) << ' ' << m.atom_coor(k)(2) << ' ' << m.atom_coor(k)(3) << '\n';
  return s.str();
}

TEST(MoleculesConversionsOracle, SphericalAndCartesianMatchNumpy) {
  std::mt19937 gen(515);
  for (const char* kind : {"C", "S"}) {
    Molecule_Desc_Type m = random_molecule(kind, gen);
    Molecule_Desc_Type out;
    km::init_err_molecules();
    if (kind[0] == 'C') km::cartesian_to_spherical(m, &out);
    else
      km::spherical_to_cartesian(m, &out);
    ASSERT_FALSE(km::err_molecules);
    const auto ref = oracle(kind[0] == 'C' ? "c2s" : "s2c", points(m));
    ASSERT_EQ(ref.size(), 300u);
    for (int k = 1; k <= m.n_atoms; ++k) {
      // Lengths are allowed 2.4e-5, and angles 2e-4 degrees. Going from spherical to Cartesian
      // gives no angles, so the zero is not used there.
      const double tol_len = 4e-6 * 6, tol_ang = kind[0] == 'C' ? 2e-4 : 0;
      for (int i = 1; i <= 3; ++i) {
        const bool angle = kind[0] == 'C' && i > 1;
        EXPECT_NEAR(out.atom_coor(k)(i), ref[k - 1][i - 1], angle ? tol_ang : tol_len) << kind << " " << k << " " << i;
      }
    }
  }
}

}  // namespace
