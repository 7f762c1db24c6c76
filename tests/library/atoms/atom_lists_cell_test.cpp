// The atoms of the unit cell: sizes of the record, its filling with the
// listing of the positions, and the conversions to and from an atom list.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/library/atoms/atom_lists_test_support.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/files.h"

namespace al = klvr_atom_lists;
namespace cs = klvr_crystallographic_symmetry;

namespace {

using klvr_atom_lists_test::list_of;
using klvr_symmetry_test::group;
using klvr_symmetry_test::listing;

// These tests follow one record through its life: allocation fixes the extents of its arrays, the
// fill expands an atom list into it and writes the site multiplicities back to that list, and the
// conversions carry entries to a list and back. The count of atoms and the extents of the arrays
// are separate things and may differ, which several cases rely on. Failures are reported through a
// module-wide error flag, so the tests that provoke one clear it before and after.
constexpr int unit = 44;

al::Atom_Site_Type atom(const std::string& label, float x, float y, float z) {
  al::Atom_Site_Type a;
  a.label = label;
  a.coords = al::Vec3f(x, y, z);
  return a;
}

std::string golden(const std::string& name) { return klvr_symmetry_test::golden("atoms", name); }

}  // namespace

// The count is atoms times multiplicity, 2 * 4 = 8. The neighbour tables have one column per
// position, and the distinct distances have room for every neighbour of every position, 24 * 8 =
// 192.
TEST(AtomListsCell, Sizes) {
  al::Atoms_In_Cell_Type rec;
  rec.n_distinct_distances = 5;
  al::alloc_atoms_in_cell(2, 4, 3.5f, rec);
  EXPECT_EQ(rec.n_atoms, 8);
  EXPECT_EQ(rec.labels.size(), 8);
  EXPECT_EQ(rec.xyz.size(), 8);
  EXPECT_EQ(rec.work_values.rows(), 10);
  EXPECT_EQ(rec.work_values.cols(), 8);
  EXPECT_EQ(rec.neighbour_index.rows(), 24);  // nint(0.74048 * 3.1818^3) = 24
  EXPECT_EQ(rec.neighbour_translation.cols(), 8);
  EXPECT_EQ(rec.distinct_distances.size(), 192);
  EXPECT_EQ(rec.distinct_distance_keys.size(), 192);
  EXPECT_EQ(rec.n_distinct_distances, 5);  // left as it was

  // Present arrays keep their extents; their contents are cleared.
  rec.labels(3) = "Zn1_1";
  // The last element of the table: the 0 expected below shows that the clearing reaches the far
  // corner.
  rec.neighbour_distance(24, 8) = 2.5f;
  // Asks for 5 * 4 = 20 positions from a record with room for 8. Only n_atoms follows the request,
  // so after such a call it can't be used as a bound for the arrays.
  al::alloc_atoms_in_cell(5, 4, 6.0f, rec);
  EXPECT_EQ(rec.n_atoms, 20);
  EXPECT_EQ(rec.labels.size(), 8);
  EXPECT_EQ(rec.neighbour_distance.rows(), 24);
  EXPECT_EQ(rec.labels(3).view(), std::string(20, ' '));
  EXPECT_EQ(rec.neighbour_distance(24, 8), 0.0f);

  // Freeing drops the arrays but leaves n_atoms at 20; a second call on the emptied record must do
  // no harm.
  al::free_atoms_in_cell(rec);
  EXPECT_EQ(rec.n_atoms, 20);
  EXPECT_EQ(rec.labels.size(), 0);
  EXPECT_EQ(rec.neighbour_translation.rows(), 0);
  al::free_atoms_in_cell(rec);  // nothing left to free

  // By the formula above, 0.74048 * 0.909^3 is about 0.56 and rounds to 1 neighbour; the floor of
  // 2 * 4 = 8 positions takes over.
  al::alloc_atoms_in_cell(2, 4, 1.0f, rec);
  EXPECT_EQ(rec.neighbour_index.rows(), 8);  // never fewer neighbours than positions

  // Sizes no array can take fail cleanly.
  al::init_err_atoms();
  // Freed first because arrays that are present keep their extents, and the huge request would
  // then not be tried.
  al::free_atoms_in_cell(rec);
  // 100000 * 192 is 19.2 million positions, and with at least as many neighbours for each a single
  // table would need about 3.7e14 elements.
  al::alloc_atoms_in_cell(100000, 192, 3.0f, rec);
  EXPECT_TRUE(al::atoms_error);
  EXPECT_EQ(rec.n_atoms, 0);
  EXPECT_EQ(rec.labels.size(), 0);
  al::init_err_atoms();
}

// P -1 has 2 operators, so two atoms get 4 places, of which 3 are used: Mg at the origin is its
// own inversion image, while Ox has two distinct positions. The image of Ox, (-1.2, 0.3, -0.4),
// reduces to (0.8, 0.3, 0.6).
TEST(AtomListsCell, FillPrimitiveAndConventional) {
  const cs::Spg_Type p1 = group("P -1");
  al::Atoms_In_Cell_Type rec;
  al::Atom_Site_Type off = atom("Ox", 1.2f, -0.3f, 0.4f);
  off.active = false;
  off.charge = -2.0f;
  off.moment = 0.5f;
  al::Atom_Site_List_Type l = list_of({atom("Mg", 0.0f, 0.0f, 0.0f), off});
  al::alloc_atoms_in_cell(l.n_atoms, p1.multiplicity, 2.0f, rec);
  al::fill_atoms_in_cell(6, false, false, p1, l, rec);
  ASSERT_EQ(rec.n_atoms, 3);
  // The fill writes the number of distinct positions into the list it was given, so the list can't
  // be const.
  EXPECT_EQ(l.atoms(1).site_multiplicity, 1);
  EXPECT_EQ(l.atoms(2).site_multiplicity, 2);  // inactive atoms are filled too
  EXPECT_EQ(rec.labels(1).trimmed(), "Mg_1");
  EXPECT_EQ(rec.labels(2).trimmed(), "Ox_1");
  EXPECT_EQ(rec.labels(3).trimmed(), "Ox_2");
  // The first entry keeps the coordinates given, the others are reduced.
  EXPECT_EQ(rec.xyz(2), al::Vec3f(1.2f, -0.3f, 0.4f));
  EXPECT_NEAR(rec.xyz(3)(1), 0.8f, 1e-5f);
  EXPECT_NEAR(rec.xyz(3)(2), 0.3f, 1e-5f);
  EXPECT_NEAR(rec.xyz(3)(3), 0.6f, 1e-5f);
  EXPECT_EQ(rec.charge(3), -2.0f);
  EXPECT_EQ(rec.moment(3), 0.5f);

  // In a C-centred group the image x + (1/2, 1/2, 0) is a repeat of x in the
  // primitive cell and an entry of its own in the conventional one.
  const cs::Spg_Type c2m = group("C 1 2/m 1");
  al::Atom_Site_List_Type c = list_of({atom("Ca", 0.25f, 0.25f, 0.0f)});
  // A fresh record is needed: allocating over the old one would keep its 4 places instead of
  // making 8.
  rec = al::Atoms_In_Cell_Type();
  al::alloc_atoms_in_cell(1, c2m.multiplicity, 2.0f, rec);
  al::fill_atoms_in_cell(6, false, false, c2m, c, rec);
  EXPECT_EQ(rec.n_atoms, 2);
  EXPECT_EQ(c.atoms(1).site_multiplicity, 2);
  // Filling the same record again starts the count anew: the result is 4 entries, not 2 + 4.
  al::fill_atoms_in_cell(6, false, true, c2m, c, rec);
  EXPECT_EQ(rec.n_atoms, 4);
  EXPECT_EQ(c.atoms(1).site_multiplicity, 4);

  // An inversion centre off the origin takes part in the primitive cell.
  const cs::Spg_Type pnnn = group("P n n n:1");
  al::Atom_Site_List_Type n = list_of({atom("Si", 0.1f, 0.2f, 0.3f)});
  // Uses the record as it stands; its 8 places are just enough for the 8 images of a general
  // position.
  al::fill_atoms_in_cell(6, false, false, pnnn, n, rec);
  EXPECT_EQ(rec.n_atoms, 8);
}

// A general position of P m -3 m has 48 images and the record has 10 places. The fill stops
// storing at 10 and raises the error, yet the multiplicity given back to the list is the full 48.
TEST(AtomListsCell, RecordTooSmall) {
  const cs::Spg_Type g = group("P m -3 m");
  al::Atoms_In_Cell_Type rec;
  al::alloc_atoms_in_cell(1, 10, 1.0f, rec);
  al::Atom_Site_List_Type l = list_of({atom("Cl", 0.1f, 0.2f, 0.3f)});
  al::init_err_atoms();
  al::fill_atoms_in_cell(6, false, true, g, l, rec);
  EXPECT_TRUE(al::atoms_error);
  EXPECT_EQ(rec.n_atoms, 10);
  EXPECT_EQ(l.atoms(1).site_multiplicity, 48);
  al::init_err_atoms();
}

TEST(AtomListsCell, Listings) {
  const cs::Spg_Type p1 = group("P -1");
  al::Atom_Site_Type fe = atom("Fe12", 0.1f, 0.2f, 0.3f);
  fe.moment = 1.5f;
  fe.charge = 3.0f;
  al::Atom_Site_Type o = atom("O1", 0.0f, 0.0f, 0.0f);
  o.charge = -2.0f;
  // Coordinates outside the cell, one of them with five digits, and a negative moment enter the
  // fill whose listing is compared.
  al::Atom_Site_Type big = atom("Big", 1.25f, -3.5f, 12345.0f);
  big.moment = -100.0f;
  al::Atom_Site_List_Type l = list_of({fe, o, big});
  al::Atoms_In_Cell_Type rec;
  al::alloc_atoms_in_cell(l.n_atoms, p1.multiplicity, 2.0f, rec);
  // The fill runs inside the call, so the record may be inspected only after this comparison; the
  // label checks below depend on it.
  EXPECT_EQ(listing(unit, "primitive.txt", [&] { al::fill_atoms_in_cell(unit, true, false, p1, l, rec); }),
            golden("cell_primitive.txt"));
  EXPECT_EQ(rec.labels(1).trimmed(), "Fe12_1");
  EXPECT_EQ(rec.labels(2).trimmed(), "Fe12_2");

  const cs::Spg_Type c2m = group("C 1 2/m 1");
  al::Atom_Site_List_Type c = list_of({atom("Ca", 0.25f, 0.25f, 0.0f)});
  rec = al::Atoms_In_Cell_Type();
  al::alloc_atoms_in_cell(1, c2m.multiplicity, 2.0f, rec);
  EXPECT_EQ(listing(unit, "conventional.txt", [&] { al::fill_atoms_in_cell(unit, true, true, c2m, c, rec); }),
            golden("cell_conventional.txt"));
}

// Both directions are checked on fields set beforehand to telling values, which shows what a
// conversion copies, what it resets and what it leaves alone.
TEST(AtomListsCell, Conversions) {
  al::Atoms_In_Cell_Type rec;
  al::alloc_atoms_in_cell(1, 2, 1.0f, rec);
  rec.labels(1) = "Fe1_1";
  rec.labels(2) = "Fe1_2";
  rec.xyz(2) = al::Vec3f(0.5f, 0.25f, 0.125f);
  rec.charge(2) = 3.0f;
  rec.moment(2) = 4.0f;
  rec.work_values(10, 2) = 7.0f;
  rec.n_atoms = 2;

  al::Atom_Site_List_Type l;
  // Longer than the record on purpose: the conversion must bring n_atoms down from 3 to 2.
  al::alloc_atom_site_list(3, l);
  // These values must give way to the defaults 1, 0 and 1, since the record holds no such data;
  // only info survives.
  l.atoms(2).occupancy = 0.3f;
  l.atoms(2).b_iso = 1.2f;
  l.atoms(2).site_multiplicity = 5;
  l.atoms(2).info = "kept";
  al::atoms_in_cell_to_list(rec, l);
  EXPECT_EQ(l.n_atoms, 2);
  const al::Atom_Site_Type& a = l.atoms(2);
  EXPECT_EQ(a.label.trimmed(), "Fe1_2");
  // Derived from the label: Fe1_2 gives Fe.
  EXPECT_EQ(a.element_symbol.view(), "Fe");
  EXPECT_EQ(a.coords, al::Vec3f(0.5f, 0.25f, 0.125f));
  EXPECT_EQ(a.occupancy, 1.0f);
  EXPECT_EQ(a.b_iso, 0.0f);
  EXPECT_EQ(a.site_multiplicity, 1);
  EXPECT_EQ(a.charge, 3.0f);
  EXPECT_EQ(a.moment, 4.0f);
  // The record's table counts from 1 and the atom's array from 0, so row 10 lands in element 9.
  EXPECT_EQ(a.work_values[9], 7.0f);
  EXPECT_EQ(a.info.trimmed(), "kept");

  l.atoms(1).label = "Cu9";
  l.atoms(1).coords = al::Vec3f(0.1f, 0.2f, 0.3f);
  l.atoms(1).work_values[0] = 2.0f;
  l.atoms(1).charge = -1.0f;
  // Label, coordinates and work values go back into the record. Its charge for entry 1 was never
  // set, so the 0 below shows that the list's -1 stayed behind.
  al::list_to_atoms_in_cell(l, rec);
  EXPECT_EQ(rec.n_atoms, 2);
  EXPECT_EQ(rec.labels(1).trimmed(), "Cu9");
  EXPECT_EQ(rec.xyz(1), al::Vec3f(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(rec.work_values(1, 1), 2.0f);
  EXPECT_EQ(rec.charge(1), 0.0f);  // charges and moments are not copied back

  // A list too short for the record: stops at its end and says so.
  al::init_err_atoms();
  al::Atom_Site_List_Type one;
  al::alloc_atom_site_list(1, one);
  al::atoms_in_cell_to_list(rec, one);
  EXPECT_TRUE(al::atoms_error);
  EXPECT_EQ(one.n_atoms, 1);
  al::init_err_atoms();
}
