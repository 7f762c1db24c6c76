// Loading, release and search of the Wyckoff-position table.
#include "library/tables/symmetry_tables_wyckoff.h"

#include "library/tables/generated/wyckoff_rows.h"

namespace klvr_symmetry_tables {

static_assert(generated::wyckoff_row_count == num_wyckoff_info);

void set_wyckoff_info() {
  if (!wyckoff_info.allocated()) wyckoff_info.resize(num_wyckoff_info);
  for (int k = 1; k <= num_wyckoff_info; ++k) {
    const generated::Wyckoff_Row& row = generated::wyckoff_data[k - 1];
    Wyckoff_Entry_Type& e = wyckoff_info(k);
    e.symbol = row.symbol;
    e.num_orbit = row.num_orbit;
    for (int i = 0; i < max_wyckoff_orbits; ++i) e.orbit[i] = row.orbit[i];
  }
}

void remove_wyckoff_info() {
  if (wyckoff_info.allocated()) wyckoff_info.release();
}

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
