// Wyckoff-position table of the space-group tables.
//
// wyckoff_info holds 273 entries, indexed from 1, one for each tabulated
// space-group setting: the 230 standard settings, monoclinic cell choices 2
// and 3 (unique axis b), origin choice 1 (keys with ":1") and rhombohedral
// axes (keys with ":R"). Each entry lists, in the order of the Wyckoff
// letters, one representative triplet for every special position of its
// setting; the general position is not listed. Representatives are written
// in the canonical x,y,z form of the symmetry module (terms x, y, z first,
// then one constant reduced into [0, 1), no blanks).
//
// The table is absent (no storage) until set_wyckoff_info loads it; a load
// of a loaded table rewrites the same entries in the same storage;
// remove_wyckoff_info releases it. Readers index the table directly; the
// search by Hermann-Mauguin symbol is wyckoff_entry_index.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace klvr_symmetry_tables {

inline constexpr int num_wyckoff_info = 273;
inline constexpr int max_wyckoff_orbits = 26;

// One entry of the Wyckoff-position table.
struct Wyckoff_Entry_Type {
  rt::FixedText<12> symbol;  // HM symbol of the setting, upper case: the key
  int32_t num_orbit = 0;     // number of representatives, 0 to 26
  // orbit[k - 1] is the representative of the position with the k-th letter;
  // slots after num_orbit are blank.
  std::array<rt::FixedText<15>, max_wyckoff_orbits> orbit;
  friend bool operator==(const Wyckoff_Entry_Type&, const Wyckoff_Entry_Type&) = default;
};

// The table, indexed 1 to num_wyckoff_info.
inline rt::Array1<Wyckoff_Entry_Type> wyckoff_info;
// The same table under the name its documentation gives it.
inline rt::Array1<Wyckoff_Entry_Type>& Wyckoff_Info = wyckoff_info;

// Allocates wyckoff_info (273 entries) when absent, then writes every entry.
void set_wyckoff_info();

// Releases wyckoff_info when allocated; does nothing otherwise.
void remove_wyckoff_info();

// Index (1 to 273) of the first entry whose symbol equals the first 12
// characters of key (a shorter key counts as blank-padded), compared exactly:
// case, blanks and suffix included. 0 when key is blank, when no entry
// matches, or when the table is not loaded.
int wyckoff_entry_index(std::string_view key);

}  // namespace klvr_symmetry_tables
