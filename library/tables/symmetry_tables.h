// klvr_symmetry_tables: the library's static space-group reference tables.
//
//  - spgr_info: the space-group information table, 612 settings of the 230
//    space groups (number, Hermann-Mauguin and Hall symbols, Laue-class and
//    point-group codes, asymmetric-unit box, setting code), in a fixed row
//    order that is part of its interface; filled by set_spgr_info, released
//    by remove_spgr_info; read in place by its users, row by row;
//  - it_generator_table: the generators of the 230 space-group types in one
//    standard setting each, looked up by get_generators;
//  - the module's error state (err_symmetry_tables, err_symmetry_tables_mess);
//  - through the includes at the end: the setting-equivalence table
//    (system_equiv) and the Wyckoff-position table (wyckoff_info).
//
// Row ranges of the crystal systems in spgr_info (1-based, inclusive):
// triclinic 1-14, monoclinic 15-162, orthorhombic 163-409, tetragonal
// 410-494, trigonal 495-526, hexagonal 527-553, cubic 554-612. The first row
// of each number is the setting the number alone stands for.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace klvr_symmetry_tables {

// ---------------------------------------------------------------------------
// Error state
// ---------------------------------------------------------------------------

// Set by a failed lookup of get_generators; the message keeps its text until
// the next failure (a successful lookup clears only the flag).
inline bool err_symmetry_tables = false;
inline std::string err_symmetry_tables_mess = std::string(150, ' ');

// ---------------------------------------------------------------------------
// Space-group information table
// ---------------------------------------------------------------------------

// One row of the space-group information table.
struct Spgr_Entry_Type {
  int32_t num = 0;         // space-group number, 1 to 230
  rt::FixedText<12> hm;    // HM symbol, upper case (":1", ":R" suffixes)
  rt::FixedText<16> hall;  // Hall symbol in its published case
  int32_t laue = 0;        // Laue-class code, 1 to 14
  int32_t pg = 0;          // point-group code, 1 to 39
  // Asymmetric-unit box in 24ths: asu[0..2] lower x, y, z, asu[3..5] upper
  // x, y, z (fractional coordinate = value / 24).
  std::array<int32_t, 6> asu = {0, 0, 0, 0, 0, 0};
  rt::FixedText<5> setting;  // setting code, blank for none
  friend bool operator==(const Spgr_Entry_Type&, const Spgr_Entry_Type&) = default;
};

inline constexpr int32_t num_spgr_info = 612;

// The table, indexed 1 to num_spgr_info; absent (no storage) until
// set_spgr_info, absent again after remove_spgr_info.
inline rt::Array1<Spgr_Entry_Type> spgr_info;
// The same table under the name its documentation gives it.
inline rt::Array1<Spgr_Entry_Type>& Spgr_Info = spgr_info;

// Makes the table present (storage obtained when absent, kept otherwise) and
// writes all 612 rows. Never touches the error state.
void set_spgr_info();

// Makes the table absent; nothing happens when it is absent already.
void remove_spgr_info();

// ---------------------------------------------------------------------------
// Generator table
// ---------------------------------------------------------------------------

// Row n (1 to 230) for space group No. n, 120 characters: characters 1-10
// the short HM symbol ("P 21/c"), 11 ":", 12 a blank, from 13 on the
// generators ("-x,y+1/2,-z+1/2; -x,-y,-z"). All blank until set_it_gen.
inline rt::Array1<std::string> it_generator_table(230, std::string(120, ' '));
inline bool it_generator_table_filled = false;

// Writes the 230 rows of it_generator_table and marks the table filled.
void set_it_gen();

// Looks up a space group by number (the first item of the text, read as a
// signed integer) or else by its short HM symbol (letter case ignored,
// blanks significant except trailing ones) and assigns characters 12 to 120
// of its row to generators (cut or blank-padded to generators.size()).
// Clears err_symmetry_tables on entry (the message is left alone). A number
// outside 1..230 gives the generators of P 1 and fails; a symbol that is not
// in the table fails and leaves generators unchanged. On failure the flag is
// set with " Error in the symbol or number of the space group".
void get_generators(std::string_view space_group, std::string& generators);

}  // namespace klvr_symmetry_tables

#include "library/tables/symmetry_tables_equiv.h"
#include "library/tables/symmetry_tables_wyckoff.h"
