// Reports of a molecule, of free atoms and of a molecular crystal.
#include <algorithm>
#include <cmath>

#include "library/molecules/molecules.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"

namespace klvr_molecules {

namespace {

// Every line of numbers is written by rt::write_fitted: a value its fixed
// field cannot hold (a centre or a coordinate of a cell of ten thousand
// Angstrom) takes its exponent in the same columns.
void line(int unit, std::string_view text) { rt::write_formatted(unit, "(a)", rt::OutList(text)); }
void empty(int unit) { rt::write_formatted(unit, "(a)", rt::OutList(std::string_view())); }

// Changes ASCII letters only and leaves other characters as they are.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Hands back the list it was given, so a call can stand directly as the argument of a write. The
// list is taken by non-const reference, which is why the callers name their lists instead of
// passing temporaries.
template <std::size_t N>
rt::OutList& add_all(rt::OutList& list, const std::array<float, N>& values) {
  for (float v : values) list.add(v);
  return list;
}
rt::OutList& add_vec(rt::OutList& list, const Vec3f& v) { return list.add(v(1)).add(v(2)).add(v(3)); }

// Padded to the width of the value labels, so that each refinement code is printed under the value
// it belongs to.
constexpr std::string_view codes_label = "                         Refinement codes: ";

}  // namespace

// Prints the heading, the placement when the molecule is in the crystal, the atom table, the
// centre for Cartesian or fractional coordinates, and the Euler matrix. The molecule is only read;
// nothing is converted or recomputed except the centre.
void list_molecule(const Molecule_Desc_Type& molecule, std::optional<int32_t> unit_arg) {
  const int unit = unit_arg.value_or(6);
  const std::string name(rt::trim(molecule.molecule_name.view()));
  empty(unit);
  empty(unit);
  line(unit, " =>  MOLECULE of name :  " + name);
  // Only the first letter decides, in either case. The same letter later selects the table heading
  // and whether a centre is printed.
  const char kind = upper(molecule.coordinates_type[0]);
  switch (kind) {
    case 'C': line(unit, "            Type of Molecular description: CARTESIAN COORDINATES"); break;
    case 'F': line(unit, "            Type of Molecular description: FRACTIONAL COORDINATES"); break;
    case 'S': line(unit, "            Type of Molecular description: SPHERICAL COORDINATES"); break;
    case 'Z': line(unit, "            Type of Molecular description: Z-MATRIX"); break;
    default: line(unit, "            Type of Molecular description: UNKNOWN "); break;
  }
  rt::write_fitted(unit, "(a,i3)",
                   rt::OutList(std::string_view("                          Number of atoms: "), molecule.n_atoms));

  // Centre, orientation and TLS tensors are printed only for a molecule placed in the crystal.
  if (molecule.in_crystal) {
    rt::OutList centre(std::string_view("         Fractional coordinates of centre: "));
    rt::write_fitted(unit, "(a,3f11.5)", add_vec(centre, molecule.centre));
    rt::OutList centre_codes(codes_label);
    rt::write_fitted(unit, "(a,3f11.5)", add_vec(centre_codes, molecule.centre_mult));
    // Everything but E is labelled as polar, the same test that orientation_matrix_from_angles
    // makes on its mode.
    rt::OutList angles(std::string_view(molecule.angles_type[0] == 'E'
                                            ? "   Orientation EULER angles (alp,bet,gam): "
                                            : "   Orientation POLAR angles (PHI,THE,CHI): "));
    add_vec(angles, molecule.orient_angles).add(std::string_view(" (radians:"));
    // The angles are held in degrees and repeated in radians on the same line: 90 is followed by
    // 1.57080.
    for (int j = 1; j <= 3; ++j) angles.add(static_cast<double>(molecule.orient_angles(j)) * 0.017453292519943295);
    angles.add(std::string_view(")"));
    rt::write_fitted(unit, "(a,3f11.5,a,3f9.5,a)", angles);
    rt::OutList angle_codes(codes_label);
    rt::write_fitted(unit, "(a,3f11.5)", add_vec(angle_codes, molecule.orient_mult));
    // Each letter is looked for at its own position: T first, L second, S third. A type of "T S"
    // prints the T and S tensors and leaves out L.
    if (molecule.tls_type[0] == 'T') {
      rt::OutList t(std::string_view("       T-tensor (T11,T22,T33,T12,T13,T23): "));
      rt::write_fitted(unit, "(a,6f11.5)", add_all(t, molecule.t_tensor));
      rt::OutList tc(codes_label);
      rt::write_fitted(unit, "(a,6f11.5)", add_all(tc, molecule.t_mult));
    }
    if (molecule.tls_type[1] == 'L') {
      rt::OutList l(std::string_view("       L-tensor (L11,L22,L33,L12,L13,L23): "));
      rt::write_fitted(unit, "(a,6f11.5)", add_all(l, molecule.l_tensor));
      rt::OutList lc(codes_label);
      rt::write_fitted(unit, "(a,6f11.5)", add_all(lc, molecule.l_mult));
    }
    if (molecule.tls_type[2] == 'S') {
      static constexpr std::string_view labels[3] = {
          "       S-tensor             (S11,S12,S13): ", "     + Refinement codes     (S21,S22,S23): ",
          "                            (S31,S32,S33): "};
      // Unlike T and L, the S tensor has its codes on the same line: three values of the row, a
      // gap of five columns, then the three codes of that row.
      for (int r = 1; r <= 3; ++r) {
        rt::OutList row(labels[r - 1]);
        for (int c = 1; c <= 3; ++c) row.add(molecule.s_tensor(r, c));
        for (int c = 1; c <= 3; ++c) row.add(molecule.s_mult(r, c));
        rt::write_fitted(unit, "(a,3f11.5,5x,3f11.5)", row);
      }
    }
  }

  std::string_view heading;
  switch (kind) {
    case 'C': heading = "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ "; break;
    case 'F': heading = "Atom    Type        X           Y           Z     N1  N2  N3      Biso        Occ "; break;
    case 'S': heading = "Atom    Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ "; break;
    case 'Z': heading = "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ "; break;
    default: heading = "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ "; break;
  }
  // Without placement the last two columns are left out.
  if (!molecule.in_crystal) heading = heading.substr(0, 61);
  rt::write_fitted(unit, "(t29,a)", rt::OutList(heading));

  Vec3f sum;
  for (int32_t i = 1; i <= molecule.n_atoms; ++i) {
    const Vec3f& x = molecule.atom_coor(i);
    const Vec3i& c = molecule.atom_conn(i);
    // The symbol that marks an atom to be left out of the centre depends on the placement: ZE in
    // the crystal, DU outside it. Such an atom is still printed in the table.
    const std::string_view skipped = molecule.in_crystal ? "ZE" : "DU";
    // The sum is formed for every kind of coordinates but used only for Cartesian and fractional
    // ones, since a mean of distances and angles is not a point.
    if (!rt::eq_padded(molecule.atom_symbol(i).view(), skipped))
      for (int j = 1; j <= 3; ++j) sum(j) += x(j);
    rt::OutList atom(molecule.atom_name(i).view(), molecule.atom_symbol(i).view());
    add_vec(atom, x).add(c(1)).add(c(2)).add(c(3));
    if (!molecule.in_crystal) {
      rt::write_fitted(unit, "(t29,a,2x,a,3f12.5,3i4)", atom);
      // Outside the crystal the line ends with the connectivity, and no line of codes follows.
      continue;
    }
    atom.add(molecule.atom_biso(i)).add(molecule.atom_occ(i));
    rt::write_fitted(unit, "(t29,a,2x,a,3f12.5,3i4,2f12.5)", atom);
    const Vec3f& m = molecule.atom_coor_mult(i);
    // A multiplier counts as set when its size exceeds 0.00001, so negative ones count too. One
    // set value among the five is enough to print the whole line of codes.
    bool refined = std::fabs(molecule.atom_biso_mult(i)) > 1.0e-5f || std::fabs(molecule.atom_occ_mult(i)) > 1.0e-5f;
    for (int j = 1; j <= 3; ++j) refined = refined || std::fabs(m(j)) > 1.0e-5f;
    if (refined) {
      rt::OutList codes;
      add_vec(codes, m).add(molecule.atom_biso_mult(i)).add(molecule.atom_occ_mult(i));
      // The gap of 12 columns spans the three connectivity numbers of the line above (3 times i4),
      // which puts the last two codes under Biso and Occ.
      rt::write_fitted(unit, "(t41,3f12.5,12x,2f12.5)", codes);
    }
  }

  // This tests the upper-case letter, so a lower-case type also gets its centre printed.
  if (kind == 'C' || kind == 'F') {
    // The mean over every atom, the skipped ones counted in the divisor.
    if (molecule.n_atoms > 0)
      for (int j = 1; j <= 3; ++j) sum(j) = sum(j) / static_cast<float>(molecule.n_atoms);
    empty(unit);
    empty(unit);
    rt::OutList centre(std::string_view("  => Geometrical centre of molecule ( "), std::string_view(name),
                       std::string_view(" ):"));
    rt::write_fitted(unit, "(a,a,a,3f10.5)", add_vec(centre, sum));
  }
  // The matrix is printed as stored, for placed and unplaced molecules alike, and is not rebuilt
  // from the orientation angles above.
  empty(unit);
  line(unit, "  => Euler Matrix of molecule ( " + name + " ):");
  for (int r = 1; r <= 3; ++r)
    rt::write_fitted(
        unit, "(t29,3f10.5)",
        rt::OutList(molecule.euler_matrix(r, 1), molecule.euler_matrix(r, 2), molecule.euler_matrix(r, 3)));
}

// Prints one line per atom with coordinates as stored; the heading x/a, y/b, z/c takes them to be
// fractional.
void list_free_atoms(rt::View1<const Atom_Site_Type> atoms, int32_t n, std::optional<int32_t> unit_arg) {
  const int unit = unit_arg.value_or(6);
  line(unit, " ");
  rt::write_fitted(unit, "(a,i4)", rt::OutList(std::string_view(" => Number of Free Atoms: "), n));
  line(unit, " ");
  rt::write_fitted(
      unit, "(t5,a)",
      rt::OutList(std::string_view(" Atom      Chem        x/a        y/b        z/c       Occ     Biso")));
  rt::write_fitted(unit, "(t5,a)", rt::OutList(std::string(68, '=')));
  // The smaller of n and the array size ends the loop, so a count beyond the array reads nothing
  // past its end. A count of zero or less prints the heading alone.
  for (int32_t i = 1; i <= std::min(n, atoms.size()); ++i) {
    const Atom_Site_Type& a = atoms(i);
    // Occupancy comes before Biso here, the reverse of the table in list_molecule, so the order of
    // the arguments has to follow this heading.
    rt::write_fitted(unit, "(t5,a,t16,a,t21,5f11.4)",
                     rt::OutList(a.label.view(), a.element_symbol.view(), a.coords(1), a.coords(2), a.coords(3),
                                 a.occupancy, a.b_iso));
  }
}

// Writes the cell, the space group, the free atoms and then the molecules. The unit is settled
// once and passed to every routine, so the whole report goes to one place.
void list_molecular_crystal(const Molecular_Crystal_Type& crystal, std::optional<int32_t> unit_arg) {
  const int unit = unit_arg.value_or(6);
  empty(unit);
  empty(unit);
  line(unit, "      Molecular Crystal Information  ");
  line(unit, "      ----------------------------- ");
  line(unit, " ");
  klvr_crystal_metrics::write_crystal_cell(crystal.cell, unit);
  line(unit, " ");
  line(unit, " ");
  klvr_crystallographic_symmetry::write_spacegroup(crystal.spg, unit);
  line(unit, " ");
  // Without free atoms the section is left out entirely, heading included.
  if (crystal.n_free > 0) {
    line(unit, " ");
    list_free_atoms(crystal.free_atoms.view(), crystal.n_free, unit);  // stops at the array's end
    line(unit, " ");
  }
  // Molecules are limited to those the array holds, as in molecular_crystal_to_atom_list. Those
  // not placed in the crystal are listed too, in the shorter form that list_molecule chooses for
  // them.
  for (int32_t m = 1; m <= std::min(crystal.n_mol, crystal.molecules.size()); ++m) {
    line(unit, " ");
    list_molecule(crystal.molecules(m), unit);
    line(unit, " ");
  }
}

}  // namespace klvr_molecules
