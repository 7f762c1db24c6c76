// klvr_table_rows: filling and releasing a module table from its constant
// rows.
//
// The static tables of the library (space groups, Wyckoff positions,
// elements, form factors) are generated as constexpr arrays of the table's
// own entry type (library/<group>/generated/<table>_rows.h). A module table
// is an rt::Array1 of that type, indexed from 1, absent until its set_
// routine copies the rows in and absent again after its remove_ routine.
#pragma once

#include <array>
#include <cstddef>

#include "platform/runtime/array.h"

namespace klvr_table_rows {

// Makes the table present with bounds 1..N (its storage is kept when it
// has them already) and writes row i from rows[i - 1].
template <class Entry, std::size_t N>
void load_rows(rt::Array1<Entry>& table, const std::array<Entry, N>& rows) {
  constexpr int n = static_cast<int>(N);
  if (!table.allocated() || table.lbound() != 1 || table.size() != n) table.resize(n);
  for (int i = 1; i <= n; ++i) table(i) = rows[static_cast<std::size_t>(i - 1)];
}

// A table present with bounds 1..N holding the rows, for tables that are
// constant from the start.
template <class Entry, std::size_t N>
rt::Array1<Entry> table_of_rows(const std::array<Entry, N>& rows) {
  rt::Array1<Entry> table;
  load_rows(table, rows);
  return table;
}

// Makes the table absent; nothing happens when it is absent already.
template <class Entry>
void release_rows(rt::Array1<Entry>& table) {
  if (table.allocated()) table.release();
}

}  // namespace klvr_table_rows
