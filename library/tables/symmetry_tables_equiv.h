// Setting-equivalence table of the space-group tables.
//
// system_equiv holds one row of 91 characters for each of the 230
// space-group types, indexed from 1 by space-group number:
//
//   characters  1-6   Schoenflies symbol ("C1_1", "D28_2h", "O10_h")
//   characters  7-23  transformation to setting "ML"
//   characters 24-41  transformation to setting "KO"
//   characters 42-73  transformation to setting "BC"
//   characters 74-91  transformation to setting "ZA"
//
// Setting "IT" is the standard setting itself and has no field. Each
// transformation is an x,y,z text giving the coordinates of a point in the
// coded setting from those of the same point in the standard setting.
//
// The table is absent (no storage) until set_system_equiv loads it; a load
// of a loaded table rewrites the same rows in the same storage;
// remove_system_equiv releases it.
#pragma once

#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace klvr_symmetry_tables {

inline constexpr int system_equiv_rows = 230;
inline constexpr int system_equiv_len = 91;

// One row of the setting-equivalence table.
using System_Equiv_Row = rt::FixedText<system_equiv_len>;

// The setting-equivalence table; element n is space group No. n.
inline rt::Array1<System_Equiv_Row> system_equiv;
// The same table under the name its documentation gives it.
inline rt::Array1<System_Equiv_Row>& System_Equiv = system_equiv;

// Allocates system_equiv (230 rows) when absent, then writes every row.
void set_system_equiv();

// Releases system_equiv when allocated; does nothing otherwise.
void remove_system_equiv();

// First and last character (1-based) of the field of a setting code in a
// row of system_equiv: "ML", "KO", "BC" or "ZA". Returns false, leaving
// first and last untouched, for "IT" (the identity, which has no field) and
// for any other code.
bool system_equiv_field(std::string_view code, int& first, int& last);

}  // namespace klvr_symmetry_tables
