// Space-group information table: filling and release.
#include "library/tables/generated/spgr_info_data.h"
#include "library/tables/symmetry_tables.h"

namespace klvr_symmetry_tables {

static_assert(generated::spgr_row_count == num_spgr_info);

void set_spgr_info() {
  if (!spgr_info.allocated()) spgr_info.resize(num_spgr_info);
  for (int32_t i = 1; i <= num_spgr_info; ++i) {
    const generated::Spgr_Row& src = generated::spgr_rows[i - 1];
    Spgr_Entry_Type& row = spgr_info(i);
    row.num = src.num;
    row.hm = src.hm;
    row.hall = src.hall;
    row.laue = src.laue;
    row.pg = src.pg;
    for (int k = 0; k < 6; ++k) row.asu[static_cast<std::size_t>(k)] = src.asu[k];
    row.setting = src.setting;
  }
}

void remove_spgr_info() {
  if (spgr_info.allocated()) spgr_info.release();
}

}  // namespace klvr_symmetry_tables
