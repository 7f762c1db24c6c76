// Pieces shared by the sources of the atom-list module.
#pragma once

#include <cstdint>
#include <string_view>

#include "library/atoms/atom_lists.h"

namespace klvr_atom_lists::detail {

// Number of operators the expansion and the atoms of the cell use, from
// operator 1 on: every operator when conventional; otherwise the reduced
// operators with, in a centrosymmetric group (centre code 0 or 2), their
// inversion images. Never more than the operators the group holds, never
// less than 1.
int32_t operators_used(const Spg_Type& spg, bool conventional);

// Raises the module's error state with text.
void raise(std::string_view text);

// label without trailing blanks, "_" and n (cut to the label's length).
rt::FixedText<20> numbered_label(std::string_view label, int32_t n);

}  // namespace klvr_atom_lists::detail
