// Filling and freeing of the anomalous-scattering, magnetic form-factor and
// X-ray form-factor tables from their generated rows.
#include <algorithm>

#include "library/tables/scattering_tables.h"
#include "library/tables/scattering_tables_rows.h"

namespace klvr_scattering_tables {

namespace {

template <class Entry, class Row, class Copy>
void fill(rt::Array1<Entry>& table, const Row* rows, int n, Copy copy) {
  if (!table.allocated()) table.resize(n);
  for (int i = 1; i <= n; ++i) copy(table(i), rows[i - 1]);
}

template <class Entry>
void free_table(rt::Array1<Entry>& table) {
  if (table.allocated()) table.release();
}

rt::Array1<Xray_Wavelength_Entry_Type> make_wavelengths() {
  rt::Array1<Xray_Wavelength_Entry_Type> t(7);
  for (int i = 1; i <= 7; ++i) {
    t(i).symbol = rows::xray_wavelength_rows[i - 1].symbol;
    t(i).kalpha = {rows::xray_wavelength_rows[i - 1].kalpha[0], rows::xray_wavelength_rows[i - 1].kalpha[1]};
  }
  return t;
}

void copy_magnetic(Magnetic_Ff_Entry_Type& e, const rows::Magnetic_Ff_Row& r) {
  e.code = r.code;
  std::copy_n(r.coeff, 7, e.coeff.begin());
}

}  // namespace

const rt::Array1<Xray_Wavelength_Entry_Type> xray_wavelength_table = make_wavelengths();

void set_anomalous_table() {
  fill(anomalous_table, rows::anomalous_rows, anomalous_table_rows,
       [](Anomalous_Entry_Type& e, const rows::Anomalous_Row& r) {
         e.symbol = r.symbol;
         std::copy_n(r.f_prime, 5, e.f_prime.begin());
         std::copy_n(r.f_double_prime, 5, e.f_double_prime.begin());
       });
}

void remove_anomalous_table() { free_table(anomalous_table); }

void set_magnetic_ff_tables() {
  fill(magnetic_j0_table, rows::magnetic_j0_rows, 117, copy_magnetic);
  fill(magnetic_j2_table, rows::magnetic_j2_rows, 96, copy_magnetic);
  fill(magnetic_j4_table, rows::magnetic_j4_rows, 96, copy_magnetic);
  fill(magnetic_j6_table, rows::magnetic_j6_rows, 38, copy_magnetic);
}

void remove_magnetic_ff_tables() {
  free_table(magnetic_j0_table);
  free_table(magnetic_j2_table);
  free_table(magnetic_j4_table);
  free_table(magnetic_j6_table);
}

void set_xray_ff_table() {
  fill(xray_ff_table, rows::xray_ff_rows, xray_ff_table_rows, [](Xray_Ff_Entry_Type& e, const rows::Xray_Ff_Row& r) {
    e.symbol = r.symbol;
    e.z = r.z;
    std::copy_n(r.a, 4, e.a.begin());
    std::copy_n(r.b, 4, e.b.begin());
    e.c = r.c;
  });
}

void remove_xray_ff_table() { free_table(xray_ff_table); }

}  // namespace klvr_scattering_tables
