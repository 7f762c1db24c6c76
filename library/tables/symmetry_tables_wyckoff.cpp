// Loading, release and search of the Wyckoff-position table.
#include "library/tables/symmetry_tables_wyckoff.h"

#include "library/tables/generated/wyckoff_info_rows.h"
#include "library/tables/table_rows.h"

namespace klvr_symmetry_tables {

static_assert(generated::wyckoff_info.size() == num_wyckoff_info);

namespace {

// Every row lists num_orbit representatives in its first slots and leaves
// the others blank.
constexpr bool rows_well_formed() {
  for (const Wyckoff_Entry_Type& r : generated::wyckoff_info) {
    if (r.num_orbit < 0 || r.num_orbit > max_wyckoff_orbits) return false;
    for (int k = 0; k < max_wyckoff_orbits; ++k) {
      if ((k < r.num_orbit) != (rt::len_trim(r.orbit[static_cast<std::size_t>(k)].view()) > 0)) return false;
    }
  }
  return true;
}
static_assert(rows_well_formed(), "each row fills exactly num_orbit slots");

}  // namespace

void set_wyckoff_info() { klvr_table_rows::load_rows(wyckoff_info, generated::wyckoff_info); }

void remove_wyckoff_info() { klvr_table_rows::release_rows(wyckoff_info); }

int wyckoff_entry_index(std::string_view key) {
  const std::string_view head = key.substr(0, 12);
  if (rt::len_trim(head) == 0) return 0;
  const rt::FixedText<12> k(head);
  for (int i = 1; i <= wyckoff_info.ubound(); ++i) {
    if (wyckoff_info(i).symbol == k) return i;
  }
  return 0;
}

}  // namespace klvr_symmetry_tables
