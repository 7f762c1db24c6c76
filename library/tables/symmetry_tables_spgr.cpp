// Space-group information table: filling and release.
#include "library/tables/generated/spgr_info_rows.h"
#include "library/tables/symmetry_tables.h"
#include "library/tables/table_rows.h"

namespace klvr_symmetry_tables {

// Fills and frees the space-group table; the build stops unless the generated rows number exactly
// num_spgr_info, the bound readers use.
static_assert(generated::spgr_info.size() == num_spgr_info);

void set_spgr_info() { klvr_table_rows::load_rows(spgr_info, generated::spgr_info); }

void remove_spgr_info() { klvr_table_rows::release_rows(spgr_info); }

}  // namespace klvr_symmetry_tables
