// Constant rows from which the scattering tables are filled. The arrays are
// defined in generated sources (library/tables/generated/), written by
// tools/tables/gen_scatt_tables.py; the set_ routines of
// scattering_tables.h copy them into the module tables.
#pragma once

#include <cstdint>

namespace klvr_scattering_tables::rows {

struct Element_Row {
  const char* symbol;
  const char* name;
  std::int32_t z;
  float atomic_weight, covalent_radius, second_radius, atomic_volume;
  std::int32_t valences[5];
  float ionic_radii[5];
  float scatt_length, incoh_cross_section, abs_cross_section;
};

struct Anomalous_Row {
  const char* symbol;
  float f_prime[5];
  float f_double_prime[5];
};

struct Xray_Wavelength_Row {
  const char* symbol;
  float kalpha[2];
};

struct Magnetic_Ff_Row {
  const char* code;
  float coeff[7];
};

struct Xray_Ff_Row {
  const char* symbol;
  std::int32_t z;
  float a[4], b[4], c;
};

extern const Element_Row element_rows[108];
extern const Anomalous_Row anomalous_rows[98];
extern const Xray_Wavelength_Row xray_wavelength_rows[7];
extern const Magnetic_Ff_Row magnetic_j0_rows[117];
extern const Magnetic_Ff_Row magnetic_j2_rows[96];
extern const Magnetic_Ff_Row magnetic_j4_rows[96];
extern const Magnetic_Ff_Row magnetic_j6_rows[38];
extern const Xray_Ff_Row xray_ff_rows[214];

}  // namespace klvr_scattering_tables::rows
