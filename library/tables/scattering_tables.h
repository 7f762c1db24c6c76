// klvr_scattering_tables: the built-in chemical and scattering tables of the
// library and the look-ups of the element table.
//
//  - element_table (108 rows): elements 1 to 105, then boron-11 (BS), the
//    zero scatterer (ZE) and deuterium (D); look-ups by chemical symbol and
//    the chemical symbol of an atom label;
//  - anomalous_table (98 rows, row = atomic number, row 98 the zero
//    scatterer): f' and f'' for Cr, Fe, Cu, Mo and Ag K-alpha, and the
//    constant xray_wavelength_table of K-alpha1/K-alpha2 wavelengths;
//  - magnetic_j0_table, magnetic_j2_table, magnetic_j4_table and
//    magnetic_j6_table (117, 96, 96, 38 rows): coefficients A a B b C c D of
//    the radial integrals of magnetic ions;
//  - xray_ff_table (214 rows): four Gaussians and a constant in
//    s = sin(theta)/lambda per neutral atom or ion.
//
// Each table is absent (not allocated) until its set_ routine fills it and
// absent again after its remove_ routine; a set_ routine on a present table
// rewrites every row with the fixed contents. Tables are indexed from 1;
// the small arrays inside a row (valences, coefficients, radiation
// columns) are std::array indexed from 0 (column k is element k-1).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace klvr_scattering_tables {

// --------------------------------------------------------------- elements

struct Element_Entry_Type {
  rt::FixedText<2> symbol;  // upper case, blank-padded ("H ", "FE")
  rt::FixedText<12> name;
  std::int32_t z = 0;
  float atomic_weight = 0.0f;              // g/mol
  float covalent_radius = 0.0f;            // angstrom, 0 when unknown
  float second_radius = 0.0f;              // a larger atomic radius, angstrom, 0 when unknown
  float atomic_volume = 0.0f;              // cm^3/mol
  std::array<std::int32_t, 5> valences{};  // filled slots first, 0 = empty
  std::array<float, 5> ionic_radii{};      // angstrom, of the valence in the same slot
  float scatt_length = 0.0f;               // coherent, 10^-12 cm
  float incoh_cross_section = 0.0f;        // barn
  float abs_cross_section = 0.0f;          // barn, thermal neutrons
};

inline constexpr int element_table_rows = 108;
inline rt::Array1<Element_Entry_Type> element_table;

void set_element_table();
void remove_element_table();

// Look-ups by the first two characters of a symbol (either case); the
// result is written to the last argument (not-found value 0, covalent
// radius 1.4).
void elem_atomic_weight(std::string_view symbol, float& atomic_weight);
void elem_atomic_volume(std::string_view symbol, float& atomic_volume);
void elem_covalent_radius(std::string_view symbol, float& radius);
void elem_scatt_length(std::string_view symbol, float& b);
void elem_incoh_cross_section(std::string_view symbol, float& cross_section);
void elem_abs_cross_section(std::string_view symbol, float& cross_section);
void elem_ionic_radius(std::string_view symbol, std::int32_t valence, float& radius);

// The chemical symbol in an atom label ("Fe", "O ") into symbol (its size is
// its declared length); with z, the atomic number of that symbol (z is left
// unchanged when the symbol is in no row).
void elem_symbol_from_label(std::string_view label, std::string& symbol, std::int32_t* z = nullptr);

// ---------------------------------------------------- anomalous scattering

struct Anomalous_Entry_Type {
  rt::FixedText<2> symbol;         // lower case ("fe", "c ")
  std::array<float, 5> f_prime{};  // columns Cr, Fe, Cu, Mo, Ag K-alpha
  std::array<float, 5> f_double_prime{};
};

struct Xray_Wavelength_Entry_Type {
  rt::FixedText<2> symbol;        // upper case anode symbol
  std::array<float, 2> kalpha{};  // K-alpha1, K-alpha2 in angstrom
};

inline constexpr int anomalous_table_rows = 98;
inline rt::Array1<Anomalous_Entry_Type> anomalous_table;
// Rows 1 to 5 are the radiations of the anomalous_table columns; 6 Co, 7 Ni.
extern const rt::Array1<Xray_Wavelength_Entry_Type> xray_wavelength_table;

void set_anomalous_table();
void remove_anomalous_table();

// ------------------------------------------------- magnetic form factors

struct Magnetic_Ff_Entry_Type {
  rt::FixedText<4> code;         // upper case ("MFE3" in <j0>, "FE3 " in the others)
  std::array<float, 7> coeff{};  // A, a, B, b, C, c, D
};

inline rt::Array1<Magnetic_Ff_Entry_Type> magnetic_j0_table;
inline rt::Array1<Magnetic_Ff_Entry_Type> magnetic_j2_table;
inline rt::Array1<Magnetic_Ff_Entry_Type> magnetic_j4_table;
inline rt::Array1<Magnetic_Ff_Entry_Type> magnetic_j6_table;

void set_magnetic_ff_tables();
void remove_magnetic_ff_tables();

// ------------------------------------------------------ X-ray form factors

struct Xray_Ff_Entry_Type {
  rt::FixedText<4> symbol;  // lower case, charge sign first ("fe+3", "cl-1")
  std::int32_t z = 0;
  std::array<float, 4> a{};  // electrons
  std::array<float, 4> b{};  // angstrom^2
  float c = 0.0f;
};

inline constexpr int xray_ff_table_rows = 214;
inline rt::Array1<Xray_Ff_Entry_Type> xray_ff_table;

void set_xray_ff_table();
void remove_xray_ff_table();

}  // namespace klvr_scattering_tables
