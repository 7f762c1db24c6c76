// A molecule as an atom list in a requested kind of coordinates.
#include "library/molecules/molecules.h"
#include "library/tables/scattering_tables.h"

namespace klvr_molecules {

// Works in three stages: empty the list, convert a copy of the molecule if its kind differs from
// the requested one, then copy atom by atom. A missing cell or a failed conversion returns before
// the list is allocated, so the caller finds it with n_atoms at 0.
void molecule_to_atom_list(const Molecule_Desc_Type& molecule, Atom_Site_List_Type& list,
                           std::optional<std::string_view> kind, const Cell_Type* cell) {
  klvr_atom_lists::free_atom_site_list(list);
  list.n_atoms = 0;
  if (molecule.n_atoms < 1) return;
  // Fractional is the default when no kind is given. A kind that is given but empty becomes a
  // blank, which matches no case below, so the coordinates are then copied in the kind they are
  // stored in.
  char want = 'F';
  if (kind.has_value()) {
    const std::string k = rt::adjustl(*kind);
    // Only the first character after leading blanks counts, and the test is case-sensitive:
    // "Cartesian" selects C, "cartesian" selects no conversion.
    want = k.empty() ? ' ' : k[0];
  }
  const char have = molecule.coordinates_type[0];
  // The conversions below rewrite their argument, so they get a copy and the caller's molecule
  // keeps its own coordinates.
  Molecule_Desc_Type work = molecule;

  // A conversion into or out of fractional coordinates needs the cell.
  auto need_cell = [&]() {
    if (cell != nullptr) return true;
    rt::set_error(err_molecules, err_molecules_mess, "You need the Cell_Type on this routine");
    return false;
  };
  bool converted = false;
  // When the stored kind already equals the requested one, or is none of the four letters, no
  // branch converts and the copy goes on unchanged.
  switch (want) {
    case 'C':
      if (have == 'F') {
        if (!need_cell()) return;
        fractional_to_cartesian(work, *cell);
        converted = true;
      } else if (have == 'S') {
        spherical_to_cartesian(work);
        converted = true;
      } else if (have == 'Z') {
        zmatrix_to_cartesian(work);
        converted = true;
      }
      break;
    case 'F':
      if (have == 'C' || have == 'S' || have == 'Z') {
        // One check serves all three sources, since every way into fractional coordinates uses the
        // cell.
        if (!need_cell()) return;
        if (have == 'C') cartesian_to_fractional(work, *cell);
        if (have == 'S') spherical_to_fractional(work, *cell);
        if (have == 'Z') zmatrix_to_fractional(work, *cell);
        converted = true;
      }
      break;
    case 'S':
      if (have == 'C') {
        cartesian_to_spherical(work);
        converted = true;
      } else if (have == 'F') {
        if (!need_cell()) return;
        fractional_to_spherical(work, *cell);
        converted = true;
      } else if (have == 'Z') {
        zmatrix_to_spherical(work);
        converted = true;
      }
      break;
    case 'Z':
      if (have == 'C') {
        // Neither side is fractional here, so a null cell is no error and the pointer is handed on
        // as it came.
        cartesian_to_zmatrix(work, nullptr, cell);
        converted = true;
      } else if (have == 'F') {
        if (!need_cell()) return;
        fractional_to_zmatrix(work, *cell);
        converted = true;
      } else if (have == 'S') {
        spherical_to_zmatrix(work, nullptr, cell);
        converted = true;
      }
      break;
    default: break;
  }
  // The flag is looked at only after a conversion, so an error left over from an earlier call does
  // not stop a plain copy.
  if (converted && err_molecules) return;

  bool failed = false;
  klvr_atom_lists::alloc_atom_site_list(work.n_atoms, list, &failed);
  if (failed) {
    rt::set_error(err_molecules, err_molecules_mess, "Error in molecule_to_atom_list: no room for the atom list");
    return;
  }
  for (int32_t i = 1; i <= work.n_atoms; ++i) {
    Atom_Site_Type& atom = list.atoms(i);
    atom.label = work.atom_name(i).view();
    atom.scattering_symbol = work.atom_symbol(i);
    atom.active = true;
    atom.atomic_number = work.atom_z(i);
    atom.site_multiplicity = 1;
    atom.occupancy = work.atom_occ(i);
    atom.occupancy_sigma = 0.0f;
    atom.occupancy_multiplier = work.atom_occ_mult(i);
    atom.occupancy_code = work.atom_occ_code(i);
    atom.b_iso = work.atom_biso(i);
    atom.b_iso_sigma = 0.0f;
    atom.b_iso_multiplier = work.atom_biso_mult(i);
    atom.b_iso_code = work.atom_biso_code(i);
    atom.aniso_kind = "none";
    atom.thermal_kind = "isotr";
    // The element is derived from the scattering symbol, which may carry a charge, as in "O2-".
    std::string symbol(2, ' ');
    klvr_scattering_tables::elem_symbol_from_label(atom.scattering_symbol.view(), symbol);
    atom.element_symbol = symbol;
    atom.coords = work.atom_coor(i);
    atom.coords_sigma = Vec3f();
    atom.coords_multiplier = work.atom_coor_mult(i);
    atom.coords_code = work.atom_coor_code(i);
  }
}

}  // namespace klvr_molecules
