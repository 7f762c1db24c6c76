// Listings of molecules, free atoms and a molecular crystal against golden
// files.
// ctest-labels: golden
#include <gtest/gtest.h>

#include "library/molecules/molecules.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace {

namespace km = klvr_molecules;
using km::Vec3f;
using km::Vec3i;

constexpr int unit = 41;

// Writes through the routine into a scratch file and returns its text.
template <class F>
std::string listing(const std::string& name, F&& write) {
  const std::string file = name + ".out";
  // The scratch file is replaced, so text from an earlier run cannot mix into the comparison.
  EXPECT_EQ(rt::open_unit(unit, file, rt::OpenOptions{rt::OpenStatus::replace}), 0);
  write();
  // The unit is closed before the file is read, so that everything written has reached it, and
  // because the next listing opens the same unit number.
  rt::close_unit(unit);
  return klvr_test::read_file(file);
}

// Reads the expected text from the source tree, while the scratch output goes to the working
// directory.
std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/library/molecules/golden/listing_" + name + ".txt"));
}

km::Molecule_Desc_Type three_atoms(const char* kind, bool placed) {
  km::Molecule_Desc_Type m;
  km::set_up_molecule(m, 3);
  m.molecule_name = "probe molecule";
  m.coordinates_type = kind;
  const char* symbols[3] = {"C", "DU", "O"};
  const Vec3f x[3] = {Vec3f(0, 0, 0), Vec3f(9, 9, 9), Vec3f(3, 0, 0)};
  for (int i = 1; i <= 3; ++i) {
    m.atom_name(i) = std::string(symbols[i - 1]) + std::to_string(i);
    m.atom_symbol(i) = symbols[i - 1];
    m.atom_coor(i) = x[i - 1];
    // The references are (0, 0, 0), (1, 0, 0) and (2, 1, 0), so each atom points only to atoms
    // before it, as a Z-matrix needs.
    m.atom_conn(i) = Vec3i(i - 1, i > 2 ? 1 : 0, 0);
    m.atom_biso(i) = 0.5f;
    m.atom_occ(i) = 1.0f;
  }
  // Without placing, the centre, angles, matrix and tensors keep the values they have after
  // set_up_molecule.
  if (placed) {
    m.in_crystal = true;
    m.angles_type = "E";
    m.centre = Vec3f(0.25f, 0.5f, -0.125f);
    m.centre_mult = Vec3f(1, 0, 0);
    m.orient_angles = Vec3f(30, -45.5f, 120);
    m.orient_mult = Vec3f(0, 1, 1);
    // The matrix and orient_angles are set from the same numbers, and the flag marks the matrix as
    // filled.
    km::orientation_matrix_from_angles("E", 30, -45.5f, 120, m.euler_matrix);
    m.euler_matrix_set = true;
    m.tls_type = "TLS";
    m.t_tensor = {0.01f, 0.02f, 0.03f, 0.001f, -0.002f, 0.003f};
    m.t_mult[0] = 1.0f;
    m.l_tensor = {1.5f, 2.5f, 3.5f, 0.1f, 0.2f, 0.3f};
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        // Each element shows its own indices, so (2, 3) is 0.23 and (3, 2) is 0.32; a listing with
        // rows and columns exchanged would not match.
        m.s_tensor(r, c) = 0.01f * (10 * r + c);
        m.s_mult(r, c) = r == c ? 1.0f : 0.0f;
      }
    m.atom_occ_mult(3) = 1.0f;  // only atom 3 has a second line
    // Not zero but tiny, so atom 2 tries the limit from which a multiplier counts for the second
    // line.
    m.atom_coor_mult(2) = Vec3f(0, 0, 0.000005f);
  }
  return m;
}

TEST(MoleculesListing, MoleculesOfEveryKindPlacedOrNot) {
  struct Case {
    const char* name;
    const char* kind;
    bool placed;
  };
  // The name of a case also names its scratch file and its golden file. The kinds include a
  // lower-case f and a Q that stands for no kind.
  for (const Case& c :
       {Case{"cartesian", "C", false}, Case{"cartesian_placed", "C", true}, Case{"fractional_placed", "f", true},
        Case{"spherical", "S", false}, Case{"zmatrix_placed", "Z", true}, Case{"unknown", "Q", false}}) {
    const km::Molecule_Desc_Type m = three_atoms(c.kind, c.placed);
    EXPECT_EQ(listing(c.name, [&] { km::list_molecule(m, unit); }), golden(c.name)) << c.name;
  }
  km::Molecule_Desc_Type polar = three_atoms("C", true);
  // Three edge cases in one listing: a lower-case angle type, a blank TLS type and no atoms. Only
  // n_atoms is lowered; the arrays still hold three atoms.
  polar.angles_type = "e";
  polar.tls_type = "   ";
  polar.n_atoms = 0;
  EXPECT_EQ(listing("polar_empty", [&] { km::list_molecule(polar, unit); }), golden("polar_empty"));
}

rt::Array1<km::Atom_Site_Type> free_atoms() {
  rt::Array1<km::Atom_Site_Type> atoms(2);
  atoms(1).label = "Na1";
  atoms(1).element_symbol = "Na";
  atoms(1).coords = Vec3f(0.1f, 0.2f, 0.3f);
  atoms(1).occupancy = 1.0f;
  atoms(1).b_iso = 0.75f;
  atoms(2).label = "ABCDEFGHIJKLMNOPQRST";  // 20 characters: overwritten by the columns
  atoms(2).element_symbol = "Cl";
  atoms(2).coords = Vec3f(-0.5f, 0.25f, 1.0f);
  atoms(2).occupancy = 0.5f;
  atoms(2).b_iso = 12.345f;
  return atoms;
}

TEST(MoleculesListing, FreeAtoms) {
  const rt::Array1<km::Atom_Site_Type> atoms = free_atoms();
  // The number of atoms is passed beside the view and has to fit its size.
  EXPECT_EQ(listing("free_atoms", [&] { km::list_free_atoms(atoms.view(), 2, unit); }), golden("free_atoms"));
}

TEST(MoleculesListing, MolecularCrystal) {
  km::Molecular_Crystal_Type crystal;
  // Two right angles and a free beta suit the monoclinic group P 21/c set next.
  klvr_crystal_metrics::set_crystal_cell(Vec3f(5.1f, 6.2f, 7.3f), Vec3f(90, 101.5f, 90), crystal.cell);
  klvr_crystallographic_symmetry::set_spacegroup("P 21/c", crystal.spg);
  // The counts are stored apart from the arrays, so n_free and n_mol must be kept in step with
  // their sizes by hand.
  crystal.n_free = 2;
  crystal.free_atoms = free_atoms();
  crystal.n_mol = 1;
  crystal.molecules.resize(1);
  crystal.molecules(1) = three_atoms("F", true);
  EXPECT_EQ(listing("crystal", [&] { km::list_molecular_crystal(crystal, unit); }), golden("crystal"));
}

}  // namespace
