// Loading and release of the setting-equivalence table.
#include "library/tables/symmetry_tables_equiv.h"

#include "library/tables/generated/equiv_rows.h"

namespace klvr_symmetry_tables {

static_assert(generated::system_equiv_row_count == system_equiv_rows);
static_assert(generated::system_equiv_row_length == system_equiv_len);

void set_system_equiv() {
  if (!system_equiv.allocated()) system_equiv.resize(system_equiv_rows);
  for (int n = 1; n <= system_equiv_rows; ++n) system_equiv(n) = generated::system_equiv_data[n - 1];
}

void remove_system_equiv() {
  if (system_equiv.allocated()) system_equiv.release();
}

bool system_equiv_field(std::string_view code, int& first, int& last) {
  struct Field {
    std::string_view code;
    int first, last;
  };
  static constexpr Field fields[] = {{"ML", 7, 23}, {"KO", 24, 41}, {"BC", 42, 73}, {"ZA", 74, 91}};
  for (const Field& f : fields) {
    if (code == f.code) {
      first = f.first;
      last = f.last;
      return true;
    }
  }
  return false;
}

}  // namespace klvr_symmetry_tables
