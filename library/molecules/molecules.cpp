// The molecule record: set-up and the error state.
#include "library/molecules/molecules.h"

namespace klvr_molecules {

// Resets flag and message together, so no old text outlives a cleared flag.
void init_err_molecules() { rt::clear_error(err_molecules, err_molecules_mess); }

void set_up_molecule(Molecule_Desc_Type& molecule, std::optional<int32_t> n) {
  // The default record: blank texts, zeros, no arrays.
  molecule = Molecule_Desc_Type{};
  // An absent, zero or negative count ends here with n_atoms at 0 and no arrays, which is a
  // consistent empty record.
  if (!n.has_value() || *n <= 0) return;
  const int32_t count = *n;
  // The count and the arrays are set together because they must agree. The reset above has emptied
  // the arrays, so each resize fills all its entries with the given default; a new per-atom array
  // needs its own line here.
  molecule.n_atoms = count;
  molecule.atom_name.resize(count, rt::FixedText<6>());
  molecule.atom_symbol.resize(count, rt::FixedText<4>());
  molecule.atom_z.resize(count, 0);
  molecule.atom_int_pair.resize(count, std::array<int32_t, 2>{});
  molecule.atom_coor.resize(count, Vec3f());
  molecule.atom_coor_mult.resize(count, Vec3f());
  molecule.atom_coor_code.resize(count, Vec3i());
  molecule.atom_biso.resize(count, 0.0f);
  molecule.atom_biso_mult.resize(count, 0.0f);
  molecule.atom_biso_code.resize(count, 0);
  molecule.atom_occ.resize(count, 0.0f);
  molecule.atom_occ_mult.resize(count, 0.0f);
  molecule.atom_occ_code.resize(count, 0);
  molecule.atom_aux_count.resize(count, 0);
  molecule.atom_aux_list.resize(count, std::array<int32_t, 10>{});
  molecule.atom_aux_values.resize(count, std::array<float, 10>{});
  molecule.atom_conn.resize(count, Vec3i());
}

}  // namespace klvr_molecules
