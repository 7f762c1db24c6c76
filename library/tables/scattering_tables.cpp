// Filling and freeing of the anomalous-scattering, magnetic form-factor and
// X-ray form-factor tables from their generated rows.
#include "library/tables/scattering_tables.h"
#include "library/tables/generated/anomalous_table_rows.h"
#include "library/tables/generated/magnetic_ff_rows.h"
#include "library/tables/generated/xray_ff_table_rows.h"
#include "library/tables/table_rows.h"

namespace klvr_scattering_tables {

// Copies generated constant rows into shared tables that callers index from 1, and frees them
// again. The checks here stop the build when a generated array and its declared row count
// disagree. Each set and remove pair works on its own global tables, so the groups can be loaded
// and freed in any order.
static_assert(generated::anomalous_table.size() == anomalous_table_rows);
static_assert(generated::xray_ff_table.size() == xray_ff_table_rows);
static_assert(generated::xray_wavelength_table.size() == 7);
static_assert(generated::magnetic_j0_table.size() == 117 && generated::magnetic_j2_table.size() == 96 &&
              generated::magnetic_j4_table.size() == 96 && generated::magnetic_j6_table.size() == 38);

using klvr_table_rows::load_rows;
using klvr_table_rows::release_rows;

// Filled at start-up by a function that is not constexpr, so static initialisers in other sources
// cannot count on it being ready.
const rt::Array1<Xray_Wavelength_Entry_Type> xray_wavelength_table =
    klvr_table_rows::table_of_rows(generated::xray_wavelength_table);

void set_anomalous_table() { load_rows(anomalous_table, generated::anomalous_table); }

void remove_anomalous_table() { release_rows(anomalous_table); }

void set_magnetic_ff_tables() {
  // The four lengths differ: index 117 is valid in j0 but lies past the end of j6, which stops at
  // 38.
  load_rows(magnetic_j0_table, generated::magnetic_j0_table);
  load_rows(magnetic_j2_table, generated::magnetic_j2_table);
  load_rows(magnetic_j4_table, generated::magnetic_j4_table);
  load_rows(magnetic_j6_table, generated::magnetic_j6_table);
}

void remove_magnetic_ff_tables() {
  release_rows(magnetic_j0_table);
  release_rows(magnetic_j2_table);
  release_rows(magnetic_j4_table);
  release_rows(magnetic_j6_table);
}

void set_xray_ff_table() { load_rows(xray_ff_table, generated::xray_ff_table); }

void remove_xray_ff_table() { release_rows(xray_ff_table); }

}  // namespace klvr_scattering_tables
