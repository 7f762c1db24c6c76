// The conversion driver: every pair of kinds, the cell it needs, and the
// expansion of a molecular crystal against gemmi's fractional coordinates.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "library/math/math_3d.h"
#include "library/molecules/molecules.h"
#include "library/symmetry/crystal_metrics.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace km = klvr_molecules;
using km::Vec3f;

// No angle is a right angle, so the cell matrices have off-diagonal terms and a conversion that
// dropped them would give wrong coordinates.
km::Cell_Type triclinic() {
  km::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(7.1f, 8.3f, 9.4f), Vec3f(81.0f, 97.0f, 104.0f), cell, "A");
  return cell;
}

// Water about the origin, placed in the cell.
km::Molecule_Desc_Type water(const char* kind_symbol_o = "O2-") {
  km::Molecule_Desc_Type m;
  km::set_up_molecule(m, 3);
  m.molecule_name = "water";
  m.coordinates_type = "C";
  m.angles_type = "E";
  m.in_crystal = true;
  // The centre is in fractions of the cell, while the atoms below are Cartesian offsets from it.
  // Code that places an atom has to convert the centre before adding the two.
  m.centre = Vec3f(0.31f, 0.42f, 0.53f);
  m.orient_angles = Vec3f(30.0f, 50.0f, -70.0f);
  // The matrix is built from the same three angles as orient_angles. Whoever changes the angles or
  // angles_type must rebuild it, because the expansion test turns the atoms with this matrix.
  km::orientation_matrix_from_angles("E", 30.0f, 50.0f, -70.0f, m.euler_matrix);
  m.euler_matrix_set = true;
  // Oxygen sits at the origin and both hydrogens lie about 0.9572 from it: for the second, the
  // root of 0.24 squared plus 0.9266 squared.
  const Vec3f x[3] = {Vec3f(0, 0, 0), Vec3f(0.9572f, 0, 0), Vec3f(-0.2400f, 0.9266f, 0)};
  const char* symbols[3] = {kind_symbol_o, "H1+", "H1+"};
  for (int i = 1; i <= 3; ++i) {
    m.atom_name(i) = i == 1 ? "O" : "H" + std::to_string(i - 1);
    m.atom_symbol(i) = symbols[i - 1];
    m.atom_coor(i) = x[i - 1];
    // These values differ from each other so that the checks on carried fields can tell a B value
    // from an occupancy multiplier.
    m.atom_biso(i) = 1.5f;
    m.atom_occ(i) = 1.0f;
    m.atom_occ_mult(i) = 0.5f;
  }
  return m;
}

// Distance between two points; it does not depend on the frame they are given in, as long as both
// share it.
float dist(const Vec3f& a, const Vec3f& b) { return klvr_math_3d::vec3_norm(klvr_math_3d::vec3_sub(a, b)); }

// Builds the same water molecule in four kinds by the direct conversions, then asks
// molecule_to_atom_list for each of the sixteen pairs. The direct results serve as reference, so
// the driver is checked for choosing and chaining the right steps.
TEST(MoleculesDriver, EveryPairOfKinds) {
  const km::Cell_Type cell = triclinic();
  const km::Molecule_Desc_Type c = water();
  // The molecule in each kind, and its atoms in fractional coordinates.
  std::map<char, km::Molecule_Desc_Type> source;
  source['C'] = c;
  source['F'] = c;
  // Clears the shared flag before the three conversions, so that the single check after them
  // speaks for this group alone.
  km::init_err_molecules();
  km::cartesian_to_fractional(source['F'], cell);
  source['S'] = c;
  km::cartesian_to_spherical(source['S']);
  source['Z'] = c;
  // With a null output record the molecule itself is converted, which is why source['Z'] can be
  // used as a Z-matrix source below.
  km::cartesian_to_zmatrix(source['Z'], nullptr, &cell);
  ASSERT_FALSE(km::err_molecules) << km::err_molecules_mess;
  // The fractional reference is copied out once and holds for every source kind, since each of
  // them describes the same placed molecule.
  const std::vector<Vec3f> fractional = {source['F'].atom_coor(1), source['F'].atom_coor(2), source['F'].atom_coor(3)};
  const float d12 = dist(c.atom_coor(1), c.atom_coor(2)), d13 = dist(c.atom_coor(1), c.atom_coor(3));

  for (const auto& [have, mol] : source) {
    for (char want : {'C', 'F', 'S', 'Z'}) {
      const std::string label = std::string(1, have) + "->" + want;
      km::init_err_molecules();
      km::Atom_Site_List_Type list;
      km::molecule_to_atom_list(mol, list, std::string(1, want), &cell);
      ASSERT_FALSE(km::err_molecules) << label << ' ' << km::err_molecules_mess;
      ASSERT_EQ(list.n_atoms, 3) << label;
      if (want == have) {
        // Asking for the kind the molecule already has must not send it through any arithmetic,
        // hence exact equality here and tolerances in the other branches.
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(list.atoms(i).coords, mol.atom_coor(i)) << label;
      } else if (want == 'F') {
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j)
            EXPECT_NEAR(list.atoms(i).coords(j), fractional[i - 1](j), 2e-6f) << label << ' ' << i;
      } else if (want == 'C') {
        // The distances from atom 1 are compared instead of the coordinates, because the Cartesian
        // frame rebuilt from a Z-matrix need not be the frame the molecule started in.
        EXPECT_NEAR(dist(list.atoms(1).coords, list.atoms(2).coords), d12, 1e-5f) << label;
        EXPECT_NEAR(dist(list.atoms(1).coords, list.atoms(3).coords), d13, 1e-5f) << label;
      } else if (want == 'Z') {
        // The first value of a Z-matrix row is a length. Both hydrogens are measured from the
        // oxygen here, so atom 3 must show d13 and not the H-H distance.
        EXPECT_NEAR(list.atoms(2).coords(1), d12, 1e-5f) << label;
        EXPECT_NEAR(list.atoms(3).coords(1), d13, 1e-5f) << label;
      } else {
        // Spherical: the distance of every atom from the Cartesian origin of
        // the same record.
        km::Atom_Site_List_Type cart;
        // The Cartesian list comes from the same source record, so both lists share one origin
        // even where that origin differs from the one in water().
        km::molecule_to_atom_list(mol, cart, "C", &cell);
        for (int i = 1; i <= 3; ++i)
          EXPECT_NEAR(list.atoms(i).coords(1), klvr_math_3d::vec3_norm(cart.atoms(i).coords), 1e-5f) << label;
      }
      // The record's own values are carried.
      EXPECT_EQ(list.atoms(1).b_iso, 1.5f);
      EXPECT_EQ(list.atoms(2).occupancy_multiplier, 0.5f);
      // The element is taken out of the type "O2-" and padded to two characters, while the
      // scattering symbol below keeps the charge. The views are untrimmed, so the padding is
      // compared as well.
      EXPECT_EQ(list.atoms(1).element_symbol.view(), "O ");
      EXPECT_EQ(list.atoms(2).scattering_symbol.view(), "H1+ ");
      EXPECT_EQ(rt::trim(list.atoms(2).label.view()), "H1");
      EXPECT_EQ(list.atoms(1).site_multiplicity, 1);
    }
  }
}

// First come the requests that cannot do without a cell, then those that can, then the reading of
// the wanted kind, and last a conversion that fails on its own.
TEST(MoleculesDriver, CellRequiredAndOtherRequests) {
  const km::Cell_Type cell = triclinic();
  km::Molecule_Desc_Type f = water();
  km::cartesian_to_fractional(f, cell);
  km::Molecule_Desc_Type c = water();
  km::Molecule_Desc_Type s = water();
  km::cartesian_to_spherical(s);
  km::Molecule_Desc_Type z = water();
  km::init_err_molecules();
  km::cartesian_to_zmatrix(z, nullptr, &cell);
  ASSERT_FALSE(km::err_molecules);
  struct Case {
    const km::Molecule_Desc_Type* mol;
    const char* want;
  };
  // Each pair goes into or out of fractional coordinates, which is the step that needs the cell;
  // the other kinds convert among themselves without it.
  for (const Case& k : {Case{&f, "C"}, Case{&c, "F"}, Case{&s, "F"}, Case{&z, "F"}, Case{&f, "S"}, Case{&f, "Z"}}) {
    km::init_err_molecules();
    km::Atom_Site_List_Type list;
    // The list starts with five atoms so that a count of 0 afterwards proves the failed call
    // emptied it.
    klvr_atom_lists::alloc_atom_site_list(5, list);
    km::molecule_to_atom_list(*k.mol, list, k.want, nullptr);
    EXPECT_TRUE(km::err_molecules) << k.want;
    EXPECT_EQ(rt::trim(km::err_molecules_mess), "You need the Cell_Type on this routine");
    EXPECT_EQ(list.n_atoms, 0);
  }
  // Without a cell where none is needed; lower case selects nothing; the
  // kind defaults to F and is taken after leading blanks.
  km::init_err_molecules();
  km::Atom_Site_List_Type list;
  // Z to S passes through Cartesian coordinates at most, so the cell argument may be left out.
  km::molecule_to_atom_list(z, list, "S");
  EXPECT_FALSE(km::err_molecules) << km::err_molecules_mess;
  // "c" matches no kind, so the fractional coordinates come through as they are. Taken as "C" it
  // would need a cell, and none is given.
  km::molecule_to_atom_list(f, list, "c");
  EXPECT_EQ(list.atoms(2).coords, f.atom_coor(2));
  km::molecule_to_atom_list(f, list, std::nullopt, &cell);
  EXPECT_EQ(list.atoms(2).coords, f.atom_coor(2));
  // The kind is the first non-blank character. The O-H length of 0.9572 survives the way from
  // fractional coordinates to the Z-matrix.
  km::molecule_to_atom_list(f, list, "  Z", &cell);
  EXPECT_FALSE(km::err_molecules) << km::err_molecules_mess;
  EXPECT_NEAR(list.atoms(2).coords(1), 0.9572f, 1e-5f);
  // A conversion that fails: an unplaced Cartesian molecule asked as F.
  km::Molecule_Desc_Type loose = water("Fe3+");
  // Without a place in the crystal there is no centre to add, so Cartesian atoms cannot be turned
  // into fractions even though the cell is given.
  loose.in_crystal = false;
  km::molecule_to_atom_list(loose, list, "F", &cell);
  EXPECT_TRUE(km::err_molecules);
  EXPECT_EQ(rt::trim(km::err_molecules_mess),
            "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
  // The list still held three atoms from the calls above; a failed conversion clears it and leaves
  // no stale atoms.
  EXPECT_EQ(list.n_atoms, 0);
  // No conversion: the list is filled, whatever the flag.
  km::molecule_to_atom_list(loose, list, "C");
  EXPECT_EQ(list.n_atoms, 3);
  EXPECT_EQ(list.atoms(1).element_symbol.view(), "Fe");
  km::init_err_molecules();
  km::Molecule_Desc_Type empty;
  km::molecule_to_atom_list(empty, list, "C");
  EXPECT_EQ(list.n_atoms, 0);
  EXPECT_FALSE(km::err_molecules);
}

// The expected places are worked out here in absolute Cartesian coordinates and turned into
// fractions by gemmi, so the reference does not pass through the expansion code.
TEST(MoleculesDriver, CrystalExpansionMatchesGemmiFractionalize) {
  km::Molecular_Crystal_Type crystal;
  crystal.cell = triclinic();
  crystal.n_free = 2;
  crystal.free_atoms.resize(2);
  crystal.free_atoms(1).label = "Na1";
  crystal.free_atoms(1).coords = Vec3f(0.1f, 0.2f, 0.3f);
  crystal.free_atoms(2).label = "Cl1";
  crystal.n_mol = 2;
  crystal.molecules.resize(2);
  crystal.molecules(1) = water();
  crystal.molecules(2) = water();
  crystal.molecules(2).centre = Vec3f(0.8f, 0.1f, 0.65f);
  crystal.molecules(2).angles_type = "P";
  // Changing angles_type alone would leave the Euler matrix of water() in force. The same three
  // angles read as polar name another rotation, so the two molecules differ in orientation as well
  // as in centre.
  km::orientation_matrix_from_angles("P", 30.0f, 50.0f, -70.0f, crystal.molecules(2).euler_matrix);

  // The absolute Cartesian places: centre plus the turned atom.
  const km::Cell_Type& cell = crystal.cell;
  std::ostringstream input;
  // Nine significant digits are enough to bring a single-precision value through text unchanged.
  input.precision(9);
  input << cell.lengths(1) << ' ' << cell.lengths(2) << ' ' << cell.lengths(3) << ' ' << cell.angles(1) << ' '
        << cell.angles(2) << ' ' << cell.angles(3) << '\n';
  for (int m = 1; m <= 2; ++m) {
    const km::Molecule_Desc_Type& mol = crystal.molecules(m);
    // Cr_Orth_cel takes the fractional centre to Cartesian axes; only then can the turned offset
    // be added to it.
    const Vec3f centre = klvr_math_3d::mat3_vec(cell.Cr_Orth_cel, mol.centre);
    for (int i = 1; i <= 3; ++i) {
      const Vec3f x = klvr_math_3d::vec3_add(centre, klvr_math_3d::mat3_vec(mol.euler_matrix, mol.atom_coor(i)));
      input << x(1) << ' ' << x(2) << ' ' << x(3) << '\n';
    }
  }
  const klvr_test::ProcessResult r = klvr_test::run_python(
      "tests/library/molecules/oracles/molecules_geometry_oracle.py", {"fractionalize"}, input.str());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> rows = klvr_test::split_lines(r.out);
  ASSERT_GE(rows.size(), 6u);

  km::init_err_molecules();
  km::Atom_Site_List_Type list;
  km::molecular_crystal_to_atom_list(crystal, list);
  ASSERT_FALSE(km::err_molecules) << km::err_molecules_mess;
  // Two free atoms plus twice three molecule atoms. Free atoms come first, so the molecules begin
  // at place 3.
  ASSERT_EQ(list.n_atoms, 8);
  EXPECT_EQ(rt::trim(list.atoms(1).label.view()), "Na1");
  EXPECT_EQ(list.atoms(1).coords, Vec3f(0.1f, 0.2f, 0.3f));
  for (int k = 0; k < 6; ++k) {
    std::istringstream in(rows[static_cast<std::size_t>(k)]);
    double f[3];
    in >> f[0] >> f[1] >> f[2];
    // Row k belongs to atom 3 + k: rows 0 to 2 are the first molecule (atoms 3 to 5), rows 3 to 5
    // the second (atoms 6 to 8).
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(list.atoms(3 + k).coords(j), f[j - 1], 2e-6) << k << ' ' << j;
    EXPECT_EQ(list.atoms(3 + k).site_multiplicity, 1);
  }

  // The second molecule not placed: its three places stay default atoms.
  crystal.molecules(2).in_crystal = false;
  // The size is fixed from all molecules, placed or not, so the count remains 8 and places 6 to 8
  // are left unfilled.
  km::molecular_crystal_to_atom_list(crystal, list);
  ASSERT_EQ(list.n_atoms, 8);
  EXPECT_EQ(list.atoms(8).label.view(), std::string(20, ' '));
  EXPECT_EQ(list.atoms(8).info.view(), rt::ftext(40, "None"));
  // A flag left set stops the expansion at the first placed molecule,
  // whose atoms are not copied.
  rt::set_error(km::err_molecules, km::err_molecules_mess, "earlier failure");
  // The expansion does not clear the flag on entry, so a caller has to do it first. The list keeps
  // its full size, which means n_atoms alone does not tell whether the expansion went through.
  km::molecular_crystal_to_atom_list(crystal, list);
  EXPECT_EQ(list.n_atoms, 8);
  EXPECT_EQ(list.atoms(3).label.view(), std::string(20, ' '));
  EXPECT_EQ(rt::trim(km::err_molecules_mess), "earlier failure");
  // The flag is shared by the whole module, so the failure planted above is removed before another
  // test can see it.
  km::init_err_molecules();
}

}  // namespace
