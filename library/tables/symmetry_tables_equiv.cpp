// Loading and release of the setting-equivalence table.
#include "library/tables/symmetry_tables_equiv.h"

#include "library/tables/generated/system_equiv_rows.h"
#include "library/tables/table_rows.h"

namespace klvr_symmetry_tables {

// Loads and frees the setting-equivalence rows, and tells callers which characters of a row belong
// to a setting code.
static_assert(generated::system_equiv.size() == system_equiv_rows);

void set_system_equiv() { klvr_table_rows::load_rows(system_equiv, generated::system_equiv); }

void remove_system_equiv() { klvr_table_rows::release_rows(system_equiv); }

bool system_equiv_field(std::string_view code, int& first, int& last) {
  struct Field {
    std::string_view code;
    int first, last;
  };
  // Both ends are included: "KO" spans 41 - 24 + 1 = 18 characters. The fields adjoin, and the
  // last ends at the row length, 91.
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
