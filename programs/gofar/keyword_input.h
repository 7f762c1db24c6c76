// The keyword file: the structure through the library's reader, gofar's own
// keywords, the unit cell and the super-cell, the composition.
#pragma once

#include <string_view>

#include "programs/gofar/pdf_state.h"

namespace gofar {

// Reads <code>.qzf (mode "QZF") or <code>.cif (mode "CIF"). Reports go to
// the listing (unit lun, open). Input that cannot be used stops the
// program with a message naming the file.
void QZF_READ(std::string_view code, std::string_view mode, Cell_Type& cell, Cell_Atom_List& cell_atoms);

// A formula text from the atoms of the asymmetric unit (group multiplicity g).
void formula_from_atoms(int32_t g, std::string& formula);

// The super-cell atoms from the unit-cell atoms; returns their number.
int32_t replicate_cell_atoms(const std::vector<Cell_Atom>& unit_cell, const std::array<int32_t, 3>& multipliers,
                             Cell_Atom_List& atoms);

}  // namespace gofar
