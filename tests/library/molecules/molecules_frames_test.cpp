// Re-ordering of a molecule on three reference atoms, and its Cartesian
// coordinates in their frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/molecules/molecules.h"

namespace {

namespace km = klvr_molecules;
using km::Mat3f;
using km::Molecule_Desc_Type;
using km::Vec3f;
using km::Vec3i;

// n atoms named A1.. with coordinates (k, 10k, 100k) and per-atom values
// that tell them apart.
Molecule_Desc_Type chain(int n, bool conn_set) {
  Molecule_Desc_Type m;
  km::set_up_molecule(m, n);
  // The coordinates themselves are only markers that show which atom a row came from.
  m.coordinates_type = "C";
  m.connectivity_set = conn_set;
  for (int k = 1; k <= n; ++k) {
    m.atom_name(k) = ("A" + std::to_string(k)).c_str();
    m.atom_symbol(k) = "C";
    m.atom_z(k) = k;
    m.atom_coor(k) = Vec3f(float(k), 10.0f * k, 100.0f * k);
    m.atom_biso(k) = 0.1f * k;
    m.atom_occ_code(k) = 7 * k;
    // Atoms count from 1, but the entries of these two per-atom arrays count from 0.
    m.atom_aux_list(k)[3] = k;
    m.atom_aux_values(k)[9] = 0.5f * k;
    // A chain: each atom on the three before it, 0 where none is.
    m.atom_conn(k) = Vec3i(k > 1 ? k - 1 : 0, k > 2 ? k - 2 : 0, k > 3 ? k - 3 : 0);
  }
  return m;
}

// Names without their padding, so that an order of atoms can be compared as a plain list.
std::vector<std::string> names(const Molecule_Desc_Type& m) {
  std::vector<std::string> v;
  for (int k = 1; k <= m.n_atoms; ++k) v.emplace_back(m.atom_name(k).trimmed());
  return v;
}

using Names = std::vector<std::string>;

// The atoms at positions o, x and p move to places 1, 2 and 3, and the rest follow in their old
// order. Each case runs with a separate output record first and in place afterwards.
TEST(MoleculesFrames, FixReferenceOrders) {
  struct Case {
    int n, o, x, p;
    Names want;
  };
  // For 4, 2, 5 the front becomes A4, A2, A5 and the remaining A1, A3 close up behind. A molecule
  // of two atoms has no use for p = 3, nor one of a single atom for x = 2, so these positions are
  // accepted.
  const Case cases[] = {
      {5, 1, 2, 3, {"A1", "A2", "A3", "A4", "A5"}},
      {5, 4, 2, 5, {"A4", "A2", "A5", "A1", "A3"}},
      {5, 3, 2, 1, {"A3", "A2", "A1", "A4", "A5"}},
      {5, 2, 1, 3, {"A2", "A1", "A3", "A4", "A5"}},
      {2, 2, 1, 3, {"A2", "A1"}},
      {1, 1, 2, 3, {"A1"}},
  };
  for (const Case& c : cases) {
    Molecule_Desc_Type m = chain(c.n, false);
    const Molecule_Desc_Type before = m;
    Molecule_Desc_Type out;
    // With an output record the input must stay as it was, which the name check below confirms;
    // the in-place call further down relies on it.
    km::fix_reference(m, &out, c.o, c.x, c.p);
    ASSERT_FALSE(km::err_molecules) << km::err_molecules_mess;
    EXPECT_EQ(names(out), c.want);
    EXPECT_EQ(names(m), names(before));
    // Every value travels with its atom; references unchanged without a
    // connectivity.
    for (int k = 1; k <= out.n_atoms; ++k) {
      // The number in the name is the old position, so A4 is looked up as row 4 of the untouched
      // copy.
      const int old = std::stoi(names(out)[k - 1].substr(1));
      EXPECT_EQ(out.atom_z(k), old);
      EXPECT_EQ(out.atom_coor(k), before.atom_coor(old));
      EXPECT_EQ(out.atom_occ_code(k), 7 * old);
      EXPECT_EQ(out.atom_aux_list(k)[3], old);
      EXPECT_EQ(out.atom_aux_values(k)[9], 0.5f * old);
      // With connectivity_set false the references are copied with their row and still hold old
      // numbers.
      EXPECT_EQ(out.atom_conn(k), before.atom_conn(old));
    }
    // This call overwrites m, so it has to come last in the loop body.
    km::fix_reference(m, nullptr, c.o, c.x, c.p);
    EXPECT_EQ(names(m), c.want);
  }
}

TEST(MoleculesFrames, FixReferenceRenumbersEveryRow) {
  // Chain of seven, positions 4, 5, 3: every reference still names the
  // same atom afterwards, and 0 stays 0.
  Molecule_Desc_Type m = chain(7, true);
  const Molecule_Desc_Type before = m;
  // A4 had references 3, 2, 1. Those atoms now stand at 3, 5 and 4, so its row, now the first, has
  // to read 3, 5, 4.
  km::fix_reference(m, nullptr, 4, 5, 3);
  ASSERT_FALSE(km::err_molecules);
  EXPECT_EQ(names(m), (Names{"A4", "A5", "A3", "A1", "A2", "A6", "A7"}));
  for (int k = 1; k <= 7; ++k) {
    const int old = std::stoi(names(m)[k - 1].substr(1));
    for (int i = 1; i <= 3; ++i) {
      const int was = before.atom_conn(old)(i);
      const int now = m.atom_conn(k)(i);
      if (was == 0) {
        EXPECT_EQ(now, 0);
      } else {
        ASSERT_GE(now, 1);
        // The check goes through the names: the atom found at the new number must be the one the
        // old number meant.
        EXPECT_EQ(names(m)[now - 1], "A" + std::to_string(was)) << "atom " << k << " ref " << i;
      }
    }
  }
  // Origin at position 3: 3 becomes 1, 1 becomes 2, 2 becomes 3, 4 stays.
  Molecule_Desc_Type c = chain(5, true);
  km::fix_reference(c, nullptr, 3, 1, 2);
  // A5 pointed to 4, 3, 2. The new order is A3, A1, A2, A4, A5, which turns these into 4, 1, 3.
  EXPECT_EQ(c.atom_conn(5), Vec3i(4, 1, 3));
}

// Each refused call must leave the input order alone and hand back an output record without atoms.
TEST(MoleculesFrames, FixReferenceErrors) {
  struct Case {
    int n;
    int o, x, p;
    bool out;
    const char* message;
  };
  // The first case breaks two rules at once and fixes their order: origin against X axis is tested
  // before the plane atom. In the last case the molecule has just two atoms, yet a plane position
  // of -1 is refused where 3 would be accepted.
  const Case cases[] = {
      {5, 2, 2, 2, true, "The atom defining origin and X axis is the same"},
      {5, 1, 3, 3, true, "The atom defining the Plane XY is equal to the origin or that define the X axis"},
      {5, 1, 2, 1, false, "The atom defining the Plane XY is equal to the origin or that define the X axis"},
      {0, 1, 2, 3, true, "Error in Fix_Reference: The optional variable was not dimensioned!"},
      {5, 6, 2, 3, true, "Error in Fix_Reference: a reference atom position lies outside the molecule"},
      {5, 1, 0, 3, false, "Error in Fix_Reference: a reference atom position lies outside the molecule"},
      {2, 1, 2, -1, true, "Error in Fix_Reference: a reference atom position lies outside the molecule"},
  };
  for (const Case& c : cases) {
    Molecule_Desc_Type m = chain(c.n, true);
    const Names before = names(m);
    // The output record starts with three atoms, so a count of 0 shows that the failure emptied
    // it.
    Molecule_Desc_Type out = chain(3, false);
    km::fix_reference(m, c.out ? &out : nullptr, c.o, c.x, c.p);
    EXPECT_TRUE(km::err_molecules);
    EXPECT_EQ(std::string(rt::trim(km::err_molecules_mess)), c.message);
    EXPECT_EQ(names(m), before);
    if (c.out) {
      EXPECT_EQ(out.n_atoms, 0);
    }
  }
  // No atoms and no output record: nothing to do, no failure.
  Molecule_Desc_Type empty;
  km::set_up_molecule(empty);
  // The loop above left the flag set and nothing here calls init_err_molecules, so the check also
  // shows that the flag gets cleared on the way.
  km::fix_reference(empty);
  EXPECT_FALSE(km::err_molecules);
}

TEST(MoleculesFrames, FixOrientCartesian) {
  Molecule_Desc_Type m;
  km::set_up_molecule(m, 4);
  m.coordinates_type = "C";
  m.atom_coor(1) = Vec3f(1, 1, 1);
  m.atom_coor(2) = Vec3f(1, 1, 3);
  m.atom_coor(3) = Vec3f(2, 1, 1);
  m.atom_coor(4) = Vec3f(1, -1, 1);
  m.centre = Vec3f(0.1f, 0.2f, 0.3f);
  Molecule_Desc_Type out;
  Mat3f axes;
  // Left-out positions mean atoms 1, 2 and 3. The new x axis runs along (0, 0, 1) and y along (1,
  // 0, 0), so z = x cross y is (0, 1, 0); atom 4, offset by (0, -2, 0), therefore ends at z = -2.
  km::fix_orient_cartesian(m, &out, std::nullopt, std::nullopt, std::nullopt, &axes);
  ASSERT_FALSE(km::err_molecules);
  const Vec3f want[] = {Vec3f(0, 0, 0), Vec3f(2, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, -2)};
  for (int k = 1; k <= 4; ++k)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(out.atom_coor(k)(i), want[k - 1](i), 1e-6) << k;
  // The new axes stand in the columns, written in the old frame: column 1 is (0, 0, 1), column 2
  // is (1, 0, 0) and column 3 is (0, 1, 0).
  const Mat3f ax = Mat3f::rows(0, 1, 0, 0, 0, 1, 1, 0, 0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(axes(i, j), ax(i, j), 1e-6);
  // Only the atoms move to the new frame; the centre is passed on unchanged.
  EXPECT_EQ(out.centre, m.centre);
  EXPECT_EQ(m.atom_coor(1), Vec3f(1, 1, 1));
  // Plane atom on the negative side ends with positive y, unmirrored:
  // atom 4, on the plane atom's side of the z axis, follows it.
  Molecule_Desc_Type n;
  km::set_up_molecule(n, 4);
  n.atom_coor(2) = Vec3f(2, 0, 0);
  n.atom_coor(3) = Vec3f(1, -1, 0);
  n.atom_coor(4) = Vec3f(0, 0, 1);
  km::fix_orient_cartesian(n);
  EXPECT_NEAR(n.atom_coor(3)(2), 1, 1e-6);
  // With y along (0, -1, 0), z becomes (0, 0, -1). This is a half turn about x, so atom 4 goes
  // from z = 1 to z = -1; a mere sign change of y would have left it at 1.
  EXPECT_NEAR(n.atom_coor(4)(3), -1, 1e-6);
  // Equal positions: the message of fix_reference; axes not written.
  Mat3f keep = Mat3f::identity();
  km::fix_orient_cartesian(m, &out, 2, 2, 3, &keep);
  EXPECT_EQ(std::string(rt::trim(km::err_molecules_mess)), "The atom defining origin and X axis is the same");
  EXPECT_EQ(keep, Mat3f::identity());
  // The earlier good result in the output record is cleared by the failure.
  EXPECT_EQ(out.n_atoms, 0);
  // Five atoms, positions 4, 2, 5.
  Molecule_Desc_Type f;
  km::set_up_molecule(f, 5);
  for (int k = 1; k <= 5; ++k) f.atom_name(k) = ("A" + std::to_string(k)).c_str();
  f.atom_coor(4) = Vec3f(1, 1, 1);
  f.atom_coor(2) = Vec3f(3, 1, 1);
  f.atom_coor(5) = Vec3f(1, 2, 1);
  // Re-ordering and change of frame happen in one call. A2 was 2 away from A4 along x and is now
  // atom 2 at x = 2; A5 was 1 away along y and is now atom 3 at y = 1.
  km::fix_orient_cartesian(f, nullptr, 4, 2, 5);
  EXPECT_EQ(names(f), (Names{"A4", "A2", "A5", "A1", "A3"}));
  EXPECT_NEAR(f.atom_coor(2)(1), 2, 1e-6);
  EXPECT_NEAR(f.atom_coor(3)(2), 1, 1e-6);
}

}  // namespace
