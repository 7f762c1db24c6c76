// Structure files written by the import tests: a CIF of more atoms than a
// model holds.
#pragma once

#include <string>

namespace dossel_test {

// A CIF of a cubic P 1 cell with n carbon atoms (labels C1 .. Cn).
inline std::string cif_of_atoms(int n) {
  std::string text =
      "data_many\n_cell_length_a 30\n_cell_length_b 30\n_cell_length_c 30\n"
      "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\n";
  for (int i = 1; i <= n; ++i) text += "C" + std::to_string(i) + " 0." + std::to_string(i) + " 0.1 0.2\n";
  return text;
}

}  // namespace dossel_test
