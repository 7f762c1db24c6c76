// Expansion of an atom list by the symmetry operators.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/library/atoms/atom_lists_test_support.h"
#include "tests/library/symmetry/symmetry_test_support.h"

namespace al = klvr_atom_lists;
namespace cs = klvr_crystallographic_symmetry;

namespace {

using klvr_atom_lists_test::list_of;
using klvr_symmetry_test::group;

// Each test expands a small list in a space group whose operator counts are known and checks the
// number, labels and positions of the images. The last argument chooses between the conventional
// cell, with the centring translations, and the primitive one. Images that coincide merge into one
// atom with their occupancies added, so the coordinates are mostly general positions, where the
// number of atoms equals the number of operators applied. The output list is reused between calls
// and must be replaced, not added to.
al::Atom_Site_Type atom(const std::string& label, float x, float y, float z, float occ = 1.0f) {
  al::Atom_Site_Type a;
  a.label = label;
  a.coords = al::Vec3f(x, y, z);
  a.occupancy = occ;
  return a;
}

// Compares plain values without wrapping by a cell length: 0 and 1 count as different, so the
// coordinates expected must already be reduced as the expansion reduces them.
void expect_near(const al::Vec3f& a, const al::Vec3f& b) {
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(a(i), b(i), 1e-6f) << "component " << i;
}

}  // namespace

// One reduced operator and centre code 2, an inversion centre at the origin, give two images of a
// general position: (0.1, 0.2, 0.3) and 1 minus each coordinate.
TEST(AtomListsExpand, TriclinicGeneralAndOrigin) {
  const cs::Spg_Type g = group("P -1");
  ASSERT_EQ(g.centre_code, 2);
  ASSERT_EQ(g.reduced_count, 1);
  al::Atom_Site_Type a = atom("Fe1", 0.1f, 0.2f, 0.3f, 0.5f);
  a.charge = 3.0f;
  a.info = "kept";
  // An arbitrary mark that no expansion in P -1 would produce; it tells a copied multiplicity from
  // a computed one.
  a.site_multiplicity = 7;
  al::Atom_Site_List_Type b;
  al::expand_atom_site_list(g, list_of({a}), b, false);
  ASSERT_EQ(b.n_atoms, 2);
  ASSERT_EQ(b.atoms.size(), 2);
  EXPECT_EQ(b.atoms(1).label.trimmed(), "Fe1");
  EXPECT_EQ(b.atoms(1).site_multiplicity, 7);  // the first image keeps the atom's
  EXPECT_EQ(b.atoms(2).label.trimmed(), "Fe1_2");
  EXPECT_EQ(b.atoms(2).site_multiplicity, 1);
  expect_near(b.atoms(1).coords, al::Vec3f(0.1f, 0.2f, 0.3f));
  expect_near(b.atoms(2).coords, al::Vec3f(0.9f, 0.8f, 0.7f));
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(b.atoms(i).occupancy, 0.5f);
    EXPECT_EQ(b.atoms(i).charge, 3.0f);
    EXPECT_EQ(b.atoms(i).info.trimmed(), "kept");
  }

  // At the inversion centre: one atom carrying both operators' occupancy.
  al::expand_atom_site_list(g, list_of({atom("O1", 0.0f, 0.0f, 0.0f, 0.5f)}), b, false);
  // Both operators give (0, 0, 0), so 0.5 + 0.5 makes an occupancy of 1 on a single atom.
  ASSERT_EQ(b.n_atoms, 1);
  EXPECT_EQ(b.atoms(1).occupancy, 1.0f);

  // Coordinates outside the cell are reduced first.
  al::expand_atom_site_list(g, list_of({atom("C1", 1.25f, -0.5f, 3.0f)}), b, false);
  ASSERT_EQ(b.n_atoms, 2);
  expect_near(b.atoms(1).coords, al::Vec3f(0.25f, 0.5f, 0.0f));
  // Inversion leaves y = 0.5 and z = 0 where they are after reduction; only x, 0.25 against 0.75,
  // keeps the two images apart.
  expect_near(b.atoms(2).coords, al::Vec3f(0.75f, 0.5f, 0.0f));
}

// The 8 operators are 4 times the two C lattice points, so leaving out the centring halves the
// count.
TEST(AtomListsExpand, CentringTranslationsOnlyInTheConventionalCell) {
  const cs::Spg_Type g = group("C 1 2/m 1");
  ASSERT_EQ(g.multiplicity, 8);
  const al::Atom_Site_List_Type a = list_of({atom("K1", 0.11f, 0.22f, 0.33f)});
  al::Atom_Site_List_Type b;
  al::expand_atom_site_list(g, a, b, true);
  EXPECT_EQ(b.n_atoms, 8);
  al::expand_atom_site_list(g, a, b, false);
  EXPECT_EQ(b.n_atoms, 4);
}

TEST(AtomListsExpand, InversionOffTheOriginIsUsed) {
  // Origin choice 1: the inversion centre is not at the origin (centre code
  // 0); its images belong to the primitive cell as much as those of the
  // centre at the origin.
  const cs::Spg_Type g = group("P n n n:1");
  ASSERT_EQ(g.centre_code, 0);
  // The 4 reduced operators with the inversion make 8 images. Doubling only for centre code 2
  // would give 4 here. The lattice is primitive, so both settings of the last argument must agree.
  ASSERT_EQ(g.reduced_count, 4);
  al::Atom_Site_List_Type b;
  al::expand_atom_site_list(g, list_of({atom("Si1", 0.11f, 0.22f, 0.33f)}), b, false);
  EXPECT_EQ(b.n_atoms, 8);
  al::expand_atom_site_list(g, list_of({atom("Si1", 0.11f, 0.22f, 0.33f)}), b, true);
  EXPECT_EQ(b.n_atoms, 8);
}

// Centre code 1 means no inversion at all: the 4 reduced operators are the whole group and nothing
// is doubled.
TEST(AtomListsExpand, AcentricGroupUsesTheReducedOperators) {
  const cs::Spg_Type g = group("P 21 21 21");
  ASSERT_EQ(g.centre_code, 1);
  al::Atom_Site_List_Type b;
  al::expand_atom_site_list(g, list_of({atom("N1", 0.11f, 0.22f, 0.33f)}), b, false);
  EXPECT_EQ(b.n_atoms, 4);
}

// The comparison of images does not wrap around the cell, so two images some 6e-6 apart across the
// face x = 0 stay two atoms, each with its own occupancy.
TEST(AtomListsExpand, ImagesOnOppositeFacesCountTwice) {
  // (3e-6, 0, 0) and its inversion image 0.999997 differ by almost 1 in x.
  const cs::Spg_Type g = group("P -1");
  al::Atom_Site_List_Type b;
  al::expand_atom_site_list(g, list_of({atom("Na1", 3.0e-6f, 0.0f, 0.0f)}), b, false);
  ASSERT_EQ(b.n_atoms, 2);
  EXPECT_NEAR(b.atoms(2).coords(1), 0.999997f, 1e-6f);
}

TEST(AtomListsExpand, LabelsCountImagesAndSkipInactiveAtoms) {
  const cs::Spg_Type g = group("F m -3 m");
  // 48 operators times 4 F lattice points. The full 192 images need the conventional cell and a
  // position on no symmetry element, and they take the label numbers to three digits.
  ASSERT_EQ(g.multiplicity, 192);
  al::Atom_Site_List_Type b;
  al::expand_atom_site_list(g, list_of({atom("X", 0.01f, 0.02f, 0.37f)}), b, true);
  ASSERT_EQ(b.n_atoms, 192);
  EXPECT_EQ(b.atoms(10).label.trimmed(), "X_10");
  EXPECT_EQ(b.atoms(100).label.trimmed(), "X_100");
  EXPECT_EQ(b.atoms(192).label.trimmed(), "X_192");

  // A label of 19 characters loses the end of its number.
  al::expand_atom_site_list(group("P -1"), list_of({atom("ABCDEFGHIJKLMNOPQRS", 0.1f, 0.2f, 0.3f)}), b, false);
  ASSERT_EQ(b.n_atoms, 2);
  // The label holds 20 characters: 19 letters and the underscore fill it, and the 2 is cut off.
  // Images of such an atom can't be told apart by number.
  EXPECT_EQ(b.atoms(2).label.view(), "ABCDEFGHIJKLMNOPQRS_");

  const cs::Spg_Type p1 = group("P -1");
  al::Atom_Site_Type off = atom("Ox", 0.3f, 0.3f, 0.3f);
  // An inactive atom gives no images here, whereas fill_atoms_in_cell fills it like the others.
  off.active = false;
  al::Atom_Site_List_Type a = list_of({atom("Fe1", 0.1f, 0.2f, 0.3f), off, atom("Cu1", 0.4f, 0.1f, 0.2f)});
  al::expand_atom_site_list(p1, a, b, false);
  ASSERT_EQ(b.n_atoms, 4);
  // The numbering starts again with each atom, and its first image keeps the plain label.
  const std::vector<std::string> labels = {"Fe1", "Fe1_2", "Cu1", "Cu1_2"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(b.atoms(i).label.trimmed(), labels[static_cast<std::size_t>(i - 1)]);
    EXPECT_TRUE(b.atoms(i).active);
  }

  // The list expanded into itself.
  al::expand_atom_site_list(p1, a, a, false);
  EXPECT_EQ(a.n_atoms, 4);
  EXPECT_EQ(a.atoms(4).label.trimmed(), "Cu1_2");

  // Nothing active, nothing to expand.
  al::Atom_Site_List_Type none = list_of({off});
  // The output still holds 4 atoms from before; both its count and its array must go to zero.
  al::expand_atom_site_list(p1, none, b, true);
  EXPECT_EQ(b.n_atoms, 0);
  EXPECT_EQ(b.atoms.size(), 0);
  al::Atom_Site_List_Type empty;
  al::expand_atom_site_list(p1, empty, b, true);
  EXPECT_EQ(b.n_atoms, 0);
}
