// The rigid-body blocks of the output file: for one molecule, up to three
// blocks (spherical, Cartesian, Z-matrix internal coordinates) ready to be
// pasted into the refinement program's control file; each atom has a line
// of values and a line of refinement codes, twice.
#include <string>

#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/corpex/corpex.h"

namespace corpex {

namespace {

using OL = rt::OutList;

// The fractional position of the atom named `name`: the Z-matrix form may
// hold the atoms in another order than the fractional one (the connectivity
// search reorders them), so the atom is found by its name; row j of the
// fractional form when no atom has it.
Vec3f fractional_position_of(std::string_view name, int j) {
  for (int i = 1; i <= mol_frac.n_atoms; ++i)
    if (rt::trim(mol_frac.atom_name(i).view()) == rt::trim(name)) return mol_frac.atom_coor(i);
  return j <= mol_frac.n_atoms ? mol_frac.atom_coor(j) : Vec3f();
}

// A computed position or internal coordinate too wide for its field (a
// molecule far from the frame's origin) is written by its exponent in its
// columns (rt::write_fitted).
void write_block(int k, const Molecule_Desc_Type& block, std::string_view title, float p6, int32_t kind) {
  const int u = output_unit;
  const Molecule_Desc_Type& mol = molecules(k);
  const bool zmatrix = kind == 3;
  rt::write_record(u, "");
  rt::write_record(u, title);
  rt::write_record(u, "");
  rt::write_record(u, "!Atom Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc");
  rt::write_record(u, zmatrix
                          ? "!   dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND"
                          : "!  r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND");
  for (int j = 1; j <= block.n_atoms; ++j) {
    const std::string label(block.atom_name(j).view().substr(0, 4));
    const std::string symbol(block.atom_symbol(j).view());
    const Vec3f x = fractional_position_of(block.atom_name(j).view(), j);
    const Vec3f& c = block.atom_coor(j);
    const float b = block.atom_biso(j), occ = block.atom_occ(j);
    if (j == 1) {
      rt::write_fitted(
          u, "(a4,1x,a4,2x,6f9.5,2f9.3,i3)",
          OL(label, symbol, x(1), x(2), x(3), b, occ, p6, mol.orient_angles(2), mol.orient_angles(1), 0));
      rt::write_formatted(u, "(11x,8f9.2)", OL(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
      rt::write_fitted(
          u, "(2x,f9.5,2f9.3,3f9.5,2f9.3,2i6)",
          OL(c(1), c(2), c(3), mol.centre(1), mol.centre(2), mol.centre(3), mol.orient_angles(3), 0.0f, 1, kind));
      rt::write_formatted(u, "(2x,7f9.2)", OL(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
      continue;
    }
    if (zmatrix) {
      const auto& n = block.atom_conn(j);
      rt::write_fitted(u, "(a4,1x,a4,2x,5f9.5,8x,3i4,7x,i3)",
                          OL(label, symbol, x(1), x(2), x(3), b, occ, n(1), n(2), n(3), 0));
    } else {
      rt::write_fitted(u, "(a4,1x,a4,2x,5f9.5,20x,a7,i3)",
                          OL(label, symbol, x(1), x(2), x(3), b, occ, " 0 0 0 ", 0));
    }
    rt::write_formatted(u, "(11x,5f9.2)", OL(0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    rt::write_fitted(u, "(2x,f9.5,2f9.3)", OL(c(1), c(2), c(3)));
    rt::write_formatted(u, "(2x,3f9.2)", OL(0.0f, 0.0f, 0.0f));
  }
}

}  // namespace

void write_rigid_body_blocks(int32_t k, int32_t code) {
  if (code != 2) write_block(k, mol_sph, " => Spherical internal coordinates r,the,phi", 1.0f, 0);
  if (code != 3) write_block(k, mol_cart, " => Cartesian internal coordinates xc,yc,zc", 1.0f, 1);
  if (code != 4) write_block(k, mol_zmat, " => Z-matrix type: distance - bond angle - torsion angle", 4.0f, 3);
}

}  // namespace corpex
