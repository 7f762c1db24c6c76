// Pieces shared by the sources of klvr_bond_valence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/geometry/bond_valence.h"
#include "library/geometry/replacement_file_internal.h"

namespace klvr_bond_valence::detail {

// The charge taken to the nearest integer, halves away from zero.
int32_t nearest_charge(float charge);
// "FE+3", "O-2 " from a chemical symbol (any case) and a charge -9 .. 9
// (not 0).
std::string species_code(std::string_view chem_symbol, int32_t q);
// The text of a species code before its sign ("FE" of "FE+3", "O" of
// "O-2 ").
std::string_view code_symbol(std::string_view code);
// True when the parameter tables have room for every species of config.
bool tables_cover(const Bv_Atom_Config_Type& config);

// Opens the file that will replace `name` on a free unit: the records go
// to a temporary file beside it, which commit_replacement renames over
// name (or removes when ok is false). Returns the unit, or -1 with the
// file untouched when none can be opened.
using Replacement = klvr_geometry_detail::Replacement;
Replacement open_replacement(std::string_view name, bool stream = false);
// Closes the unit and renames (ok) or removes the temporary file; false
// when the rename fails.
bool commit_replacement(Replacement& r, bool ok = true);

}  // namespace klvr_bond_valence::detail
