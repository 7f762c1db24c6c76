// Structure factors for X-rays, neutrons and electrons from an atom list and
// a space group, the library's module that lumeno and simudif link:
//
//  - the module state and the set-up of its tables (sf_calculation_setup.cpp):
//    setup_scattering_tables for single reflections, alloc_sf_tables /
//    build_sf_tables / alloc_sf_tables_otf for a whole reflection list;
//  - the X-ray tables (sf_calculation_xray.cpp): species search, f' f'' from
//    the anomalous-scattering table, per-species coefficients, AF0, listings;
//  - the electron and neutron tables (sf_calculation_en.cpp): Mott-Bethe
//    factors and Fermi lengths with their listings;
//  - one reflection with the derivatives of |F|^2 (sf_calculation_single.cpp);
//  - a reflection list through the tables, and its listing
//    (sf_calculation_list.cpp).
//
// Conventions: single precision throughout; the phase 2 pi (...) is formed
// by multiplying the single-precision bracket by 2 pi in double precision
// and rounding back to single before its sine and cosine. Atoms, species,
// operators and reflections are numbered from 1; the tables are
// rt::Array2 with the atom (or operator) as row and the reflection as
// column. The reduced operators are those without lattice centrings and,
// when the inversion centre is at the origin (centre_code 2), one of each
// pair related by it (n_reduced_operators).
//
// Radiation: "XRA", "ELE" and "NUC" for the set-up and list operations (see
// each for how the text is read); the letters "X", "E", "N" for a single
// reflection, where any other letter gives the X-ray factors.
//
// Error state: err_sf_calc / err_sf_calc_message (150 characters), cleared
// on entry by the set-up and factor routines, set with a fixed message; the
// module shows nothing itself.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"

namespace klvr_sf_calculation {

using Vec3i = rt::Vec3<int32_t>;
using klvr_atom_lists::Atom_Site_List_Type;
using klvr_atom_lists::Atom_Site_Type;
using klvr_crystallographic_symmetry::Spg_Type;
using klvr_reflections_utilities::Reflist_Type;

// The Mott-Bethe constant (angstrom, with s = sin(theta)/lambda in 1/A).
inline constexpr float mott_bethe_constant = 0.023934f;
// Below this s^2 (1/A^2) the electron factor takes its limit at s -> 0,
// 0.023934 * sum(a_i b_i), instead of the quotient.
inline constexpr float electron_s2_limit = 1.0e-8f;

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

inline bool err_sf_calc = false;
inline std::string err_sf_calc_message = rt::blank_error_message();
// The tables have been set up at least once (never cleared).
inline bool tables_ready = false;

// Per atom and reflection (atom i = row, reflection j = column).
inline rt::Array2<float> af0;  // X-ray f0 + f' or electron factor, multiplier included
inline rt::Array2<float> otf;  // occupancy * exp(-B s^2)
inline rt::Array2<float> aj;   // sum over the reduced operators of T cos(phi)
inline rt::Array2<float> bj;   // sum over the reduced operators of T sin(phi)
// Per atom.
inline rt::Array1<float> afp;   // X-rays f', neutrons the Fermi length (10^-12 cm)
inline rt::Array1<float> afpp;  // X-rays f''
// Per reduced operator and reflection.
inline rt::Array2<Vec3i> hr;   // h R
inline rt::Array2<float> htr;  // h . t
// Species of the X-ray form-factor table.
inline rt::Array1<int32_t> atom_species;  // species number of atom i
inline int32_t n_species = 0;
inline rt::Array2<float> coef_a;  // 4 x n_species amplitudes
inline rt::Array2<float> coef_b;  // 4 x n_species exponents (A^2)
inline rt::Array1<float> coef_c;  // constant
inline rt::Array1<float> coef_z;  // atomic number as a real

// The capital spellings of the tables.
inline auto& AF0 = af0;
inline auto& AFP = afp;
inline auto& AFPP = afpp;
inline auto& HR = hr;
inline auto& HTR = htr;
inline auto& OTF = otf;
inline auto& Aj = aj;
inline auto& Bj = bj;

// Reduced operators of the group: reduced_count, doubled when the inversion
// centre is off the origin (centre_code 0: the library lists the inversion
// images after the reduced operators), never more than the record holds.
int32_t n_reduced_operators(const Spg_Type& grp);

// ---------------------------------------------------------------------------
// Set-up of the tables
// ---------------------------------------------------------------------------

// AFP, AFPP (reallocated, zero) and the data of the single-reflection
// calculation: "XRA" (absent means it) the coefficients and, with lambda,
// f' f''; "ELE" the coefficients; "NUC" the Fermi lengths. The code is the
// text without leading blanks, its first three characters upper-cased; any
// other code fills nothing and is no error. Sets tables_ready on success.
void setup_scattering_tables(const Atom_Site_List_Type& atoms, std::optional<std::string_view> radiation = std::nullopt,
                             std::optional<float> lambda = std::nullopt, std::optional<int32_t> unit = std::nullopt);
// The eight list tables reallocated and zeroed in the order AF0 AFP AFPP HR
// HTR OTF Aj Bj (an allocation failure stops there with its message), then
// build_sf_tables. Sets tables_ready on success.
void alloc_sf_tables(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms, const Spg_Type& grp,
                     std::optional<std::string_view> radiation = std::nullopt,
                     std::optional<float> lambda = std::nullopt, std::optional<int32_t> unit = std::nullopt);
// HR, HTR and the factor table of the radiation, scaled by 2 for a group
// with the inversion at the origin and by the number of lattice points.
void build_sf_tables(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms, const Spg_Type& grp,
                     std::optional<std::string_view> radiation = std::nullopt,
                     std::optional<float> lambda = std::nullopt, std::optional<int32_t> unit = std::nullopt);
// alloc_sf_tables, then OTF.
void alloc_sf_tables_otf(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms, const Spg_Type& grp,
                         std::optional<std::string_view> radiation = std::nullopt,
                         std::optional<float> lambda = std::nullopt, std::optional<int32_t> unit = std::nullopt);

// ---------------------------------------------------------------------------
// X-ray, electron and neutron factors
// ---------------------------------------------------------------------------

// Species, atom_species and the coefficient arrays from the X-ray table;
// with lambda and without electrons, f' f'' of every atom. A wavelength
// 1000 A or more from every tube line is refused with a message.
void load_xray_coefficients(const Atom_Site_List_Type& atoms, std::optional<float> lambda = std::nullopt,
                            bool electrons = false, std::optional<int32_t> unit = std::nullopt);
// AF0 = f0 + f' for every atom and reflection (f' f'' first, with lambda).
void fill_af0_xray(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms,
                   std::optional<float> lambda = std::nullopt, std::optional<int32_t> unit = std::nullopt);
// AF0 = the Mott-Bethe electron factor for every atom and reflection.
void fill_af0_electrons(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms,
                        std::optional<int32_t> unit = std::nullopt);
// AFP = the Fermi length of every atom, from its chemical symbol.
void load_neutron_lengths(const Atom_Site_List_Type& atoms, std::optional<int32_t> unit = std::nullopt);

// a1 exp(-b1 s^2) + ... + a4 exp(-b4 s^2) + c.
float xray_form_factor(float s, const std::array<float, 4>& a, const std::array<float, 4>& b, float c);

// ---------------------------------------------------------------------------
// One reflection
// ---------------------------------------------------------------------------

// |F|^2 of reflection h at s2 = (sin(theta)/lambda)^2 from the set-up of
// setup_scattering_tables. mode: first letter "P" (either case) powder,
// else single crystal. radiation: first letter "N", "X" or "E" (exactly;
// any other gives X-rays). deriv, when given, is indexed by code number and
// only added to; fc, when given, receives F.
void compute_sf_list(std::string_view mode, std::string_view radiation, const Vec3i& h, float s2,
                     const Atom_Site_List_Type& atoms, const Spg_Type& grp, float& sf2,
                     std::optional<rt::View1<float>> deriv = std::nullopt, std::complex<float>* fc = nullptr);
// The same for reflection nref of the tabulated list (radiation "N" reads
// AFP, anything else AF0).
void compute_sf_from_tables(std::string_view mode, std::string_view radiation, int32_t nref, float s2,
                            const Atom_Site_List_Type& atoms, const Spg_Type& grp, float& sf2,
                            std::optional<rt::View1<float>> deriv = std::nullopt, std::complex<float>* fc = nullptr);

// ---------------------------------------------------------------------------
// A reflection list
// ---------------------------------------------------------------------------

// The whole calculation: the tables (when never set up), OTF, Aj, Bj and
// the summation by radiation ("XRA" or absent, "ELE": X-ray summation;
// "NUC": neutron summation; compared exactly). When the set-up it starts
// itself fails, the items are left as they were.
void reflist_structure_factors(const Atom_Site_List_Type& atoms, const Spg_Type& grp, Reflist_Type& reflex,
                               std::optional<std::string_view> radiation = std::nullopt,
                               std::optional<float> lambda = std::nullopt);
// Refreshes the listed atoms (option "CO", the default: Aj and Bj; "TH":
// OTF; leading blanks removed, either case) and sums the whole list again.
void modify_sf_list(Reflist_Type& reflex, const Atom_Site_List_Type& atoms, const Spg_Type& grp,
                    rt::View1<const int32_t> atom_numbers, int32_t count,
                    std::optional<std::string_view> option = std::nullopt,
                    std::optional<std::string_view> radiation = std::nullopt);
void fill_aj_bj(int32_t n, const Atom_Site_List_Type& atoms, const Spg_Type& grp);
void fill_otf(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms);
void fill_hr_htr(const Reflist_Type& reflex, const Spg_Type& grp);
void sum_sf_xray(Reflist_Type& reflex, const Atom_Site_List_Type& atoms, int32_t centre_code);
void sum_sf_neutron(Reflist_Type& reflex, const Atom_Site_List_Type& atoms, int32_t centre_code);

// The list with its stored structure factors on a formatted unit; the
// first three characters of radiation choose the title ("NUC"/"nuc",
// "ELE"/"ele", else X-rays).
void list_reflection_sf(int32_t unit, const Reflist_Type& reflex,
                        std::optional<std::string_view> radiation = std::nullopt);

}  // namespace klvr_sf_calculation
