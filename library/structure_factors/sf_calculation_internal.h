// Pieces shared by the sources of klvr_sf_calculation: the radiation code of
// the set-up, the guarded allocation of the tables, the phase of an
// operator, the species search over the X-ray form-factor table, the
// listings' line writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "library/tables/scattering_tables.h"
#include "library/structure_factors/sf_calculation.h"

namespace klvr_sf_calculation::detail {

inline constexpr double two_pi = 6.283185307179586;

// The three-letter code of the set-up: "XRA" when absent, else the text
// without leading blanks, cut or padded to 3 and upper-cased.
std::string radiation_code(std::optional<std::string_view> radiation);
// Trailing blanks ignored, letter case kept.
bool same_code(std::string_view text, std::string_view code);

// Reallocates an array filled with v; false (the array released) when the
// memory cannot be obtained.
template <class A, class... Dims>
bool reallocate(A& array, Dims... dims) {
  array.release();
  try {
    array.resize(dims...);
  } catch (const std::bad_alloc&) {
    array.release();
    return false;
  } catch (const std::length_error&) {
    array.release();
    return false;
  }
  return true;
}

// 2 pi x, formed in double and rounded to single.
inline float two_pi_times(float x) { return static_cast<float>(static_cast<double>(x) * two_pi); }

// The displacement kind is exactly "aniso".
inline bool is_aniso(const Atom_Site_Type& at) { return at.thermal_kind.view() == "aniso"; }

// The anisotropic factor exp(-h^T beta h) of an atom whose kind is
// "aniso" (is_aniso, tested once per atom by the callers).
inline float aniso_exp(const Atom_Site_Type& at, const Vec3i& hr) {
  const float h1 = static_cast<float>(hr(1)), h2 = static_cast<float>(hr(2)), h3 = static_cast<float>(hr(3));
  const auto& b = at.aniso;
  return std::exp(-(b[0] * h1 * h1 + b[1] * h2 * h2 + b[2] * h3 * h3 + 2.0f * b[3] * h1 * h2 + 2.0f * b[4] * h1 * h3 +
                    2.0f * b[5] * h2 * h3));
}

// The result of the species search: rows of the X-ray table per atom (0 =
// none) and per species, the first atom of each species, the key of the
// first atom without a row.
struct Species_Search {
  std::vector<int32_t> atom_row;     // [A], from 0
  std::vector<int32_t> species_row;  // [n]
  std::vector<int32_t> first_atom;   // [n], atom numbers from 1
  bool failed = false;
  std::string missing_key;  // 4 characters
};
// Loads the X-ray table (left loaded) and matches every atom's lower-cased
// scattering symbol with the table's symbols.
Species_Search search_species(const Atom_Site_List_Type& atoms);
// "The Species " + key + " was not found" into the error state.
void set_species_error(const Species_Search& s);

// The anomalous-dispersion column of the wavelength (1 .. 5), or 0 when it
// lies 1000 A or more from every line (error state set).
int32_t anomalous_column(float lambda);
// f' f'' of every atom from the chosen column (atoms without a row keep
// theirs).
void set_anomalous_terms(const Atom_Site_List_Type& atoms, int32_t column);

// Listings (sf_calculation_xray.cpp): the X-ray listing's lines 1-4, 5-6
// and from 7 on, the electron listing's lines 1-4 and from 5 on.
void xray_listing_head(int32_t unit);
void xray_listing_no_lambda(int32_t unit);
void xray_listing_species(int32_t unit, const Atom_Site_List_Type& atoms, const Species_Search& s);
void electron_listing_head(int32_t unit);
void electron_listing_species(int32_t unit, const Atom_Site_List_Type& atoms, const Species_Search& s);

// c + fp + a1 exp(-b1 s^2) + ... + a4 exp(-b4 s^2) of a row, summed in
// that order.
float row_factor(const klvr_scattering_tables::Xray_Ff_Entry_Type& e, float fp, float s2);
// The electron factor from an X-ray factor fx of a row with atomic number
// z and coefficients a, b at s^2 (the limit below electron_s2_limit).
float electron_factor(float z, float fx, const float* a, const float* b, float s2);

}  // namespace klvr_sf_calculation::detail
