// Reflections: the reflection records, the elementary functions on Miller
// indices (image under an operator, sin theta / lambda, Cartesian direction,
// comparison, image with its phase), systematic absence, equivalence and
// multiplicity (reflections_utilities.cpp), the reciprocal asymmetric units
// (reflections_utilities_asu.cpp), the generators of unique and of
// single-crystal reflection lists (reflections_utilities_gen.cpp) and the
// asymmetric-unit and reflection-list reports
// (reflections_utilities_report.cpp).
//
// Conventions of this module:
// - Miller indices are a row vector h = (h, k, l): rt::Vec3<int32_t>, or
//   rt::Vec3<float> for non-integral reciprocal vectors (propagation
//   vectors, satellites).
// - An operator acts on indices through its rotation only, h -> h R
//   (component j = sum_i h_i R(i, j)); its translation enters as the phase
//   h . t.
// - Real indices and phases are compared within 2e-4 (a difference equal to
//   it passes). Single precision throughout unless a routine says otherwise.
// - A list of 3-vectors (equivalent reflections) is rt::View1<rt::Vec3<T>>,
//   one vector per element.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"

namespace klvr_reflections_utilities {

using Vec3i = rt::Vec3<int32_t>;
using Vec3f = rt::Vec3<float>;
using Mat3i = rt::Mat3<int32_t>;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;
using klvr_crystallographic_symmetry::Symop_Type;

// Tolerance on real indices and phases.
inline constexpr float hkl_tolerance = 2.0e-4f;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// One generated reflection.
struct Hkl_Entry_Type {
  Vec3i indices;             // h, k, l
  int32_t multiplicity = 0;  // number of equivalent reflections (hkl_multi)
  float stl = 0.0f;          // sin theta / lambda = 1 / (2 d), 1/angstrom
};

// One reflection of a reflection list with its structure factors. The
// generators set indices, multiplicity and stl and zero the rest.
struct Reflist_Item_Type {
  Vec3i indices;  // h, k, l
  int32_t multiplicity = 0;
  float f_obs = 0.0f;        // observed structure-factor modulus
  float f_calc = 0.0f;       // calculated structure-factor modulus
  float f_obs_sigma = 0.0f;  // standard deviation of f_obs
  float stl = 0.0f;          // sin theta / lambda, 1/angstrom
  float spare_1 = 0.0f;      // not used by the library
  float phase = 0.0f;        // phase of the calculated structure factor, degrees
  float f_real = 0.0f;       // real part of the calculated structure factor
  float f_imag = 0.0f;       // imaginary part
  float spare_2 = 0.0f;
  float spare_3 = 0.0f;
};

// A counted reflection list; it owns its items (indexed from 1, exactly
// n_items of them when allocated).
struct Reflist_Type {
  int32_t n_items = 0;
  rt::Array1<Reflist_Item_Type> items;
};

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

// Error state: set by write_asu and by the generators given unusable
// limits or loop orders; never cleared by them.
inline bool refl_error = false;
inline std::string refl_error_message = rt::blank_error_message();

// ---------------------------------------------------------------------------
// Records and elementary functions (no errors)
// ---------------------------------------------------------------------------

// Flag false, message blank.
void init_err_refl();
// Frees the list's items and resets it; with n > 0 allocates n zeroed items
// (n_items = n also when n <= 0, without items).
void init_reflist(Reflist_Type& list, std::optional<int32_t> n = std::nullopt);

// h R.
Vec3i hr_i(const Vec3i& h, const Mat3i& r);
Vec3f hr_r(const Vec3f& h, const Mat3i& r);
// sin theta / lambda of h from the reciprocal metric of the cell.
float hs_i(const Vec3i& h, const Cell_Type& cell);
float hs_r(const Vec3f& h, const Cell_Type& cell);
// Unit vector along the reciprocal vector h in the Cartesian frame of the
// cell. h = 0 has no direction: the result is the null vector.
Vec3f unit_cart_hkli(const Vec3i& h, const Cell_Type& cell);
Vec3f unit_cart_hklr(const Vec3f& h, const Cell_Type& cell);
// Equal component by component (within 2e-4 for real indices).
bool hkl_equali(const Vec3i& h1, const Vec3i& h2);
bool hkl_equalr(const Vec3f& h1, const Vec3f& h2);
// Image g = h R of the reflection h under op and its phase (degrees),
// (phase - 360 h.t + 3600) modulo 360.
void hkl_rpi(const Vec3i& h, float phase, const Symop_Type& op, Vec3i& g, float& phase_g);
void hkl_rpr(const Vec3f& h, float phase, const Symop_Type& op, Vec3f& g, float& phase_g);

// ---------------------------------------------------------------------------
// Absence, equivalence, multiplicity (no errors)
// ---------------------------------------------------------------------------

// h is systematically absent: some operator (centring copies included)
// leaves h unchanged with a phase h.t that is not an integer.
bool hkl_absenti(const Vec3i& h, const Spg_Type& spg);
bool hkl_absentr(const Vec3f& h, const Spg_Type& spg);
// h2 is h1 R for a rotation of the point group (the inversion images
// included in a centric group, wherever its centre lies), or -h1 R with
// Friedel's law (friedel true; absent counts as false).
bool hkl_equivi(const Vec3i& h1, const Vec3i& h2, const Spg_Type& spg, std::optional<bool> friedel = std::nullopt);
bool hkl_equivr(const Vec3f& h1, const Vec3f& h2, const Spg_Type& spg, std::optional<bool> friedel = std::nullopt);
// Number of distinct reflections equivalent to h (h included): its orbit
// under the rotations of the group, with the Friedel mates added when
// friedel is true or the group is centric.
int32_t hkl_multi(const Vec3i& h, const Spg_Type& spg, bool friedel);
int32_t hkl_multr(const Vec3f& h, const Spg_Type& spg, bool friedel);
// The reflections counted by hkl_multi: list(1 .. mult), h first; with the
// Friedel mates, the images of h without them first, then their negatives
// in the same order. The list needs room for 2 * reduced_count vectors;
// elements after mult are set to zero.
void hkl_equiv_listi(const Vec3i& h, const Spg_Type& spg, bool friedel, int32_t& mult, rt::View1<Vec3i> list);
void hkl_equiv_listr(const Vec3f& h, const Spg_Type& spg, bool friedel, int32_t& mult, rt::View1<Vec3f> list);

// ---------------------------------------------------------------------------
// Reciprocal asymmetric units (no errors)
// ---------------------------------------------------------------------------

// h when h lies in the asymmetric unit of the group's Laue class, -h when
// -h does, (0, 0, 0) when neither does. Chosen by the group's number, or
// by its Laue class for a group without a number. Groups referred to
// rhombohedral axes are tested in the obverse hexagonal indices of the
// reflection.
Vec3i asu_hkl(const Vec3i& h, const Spg_Type& spg);
// An equivalent of h in the asymmetric unit: the first image h R (or its
// negative) over the reduced operators that asu_hkl accepts; the image by
// the last operator when none is accepted.
Vec3i get_hequiv_asu(const Vec3i& h, const Spg_Type& spg);
// The regions of the Laue classes. The texts are left-adjusted and
// lower-cased first; an unknown text gives (0, 0, 0). Monoclinic: unique
// axis "a", "b" or "c" (absent or blank: "b"); tetragonal "4/m", "4/mmm";
// trigonal "-3", "-3m", "-31m"; hexagonal "6/m", "6/mmm"; cubic "m-3",
// "m-3m". Trigonal and hexagonal regions are in hexagonal axes.
Vec3i asu_hkl_triclinic(const Vec3i& h);
Vec3i asu_hkl_monoclinic(const Vec3i& h, std::optional<std::string_view> axis = std::nullopt);
Vec3i asu_hkl_orthorhombic(const Vec3i& h);
Vec3i asu_hkl_tetragonal(const Vec3i& h, std::string_view laue);
Vec3i asu_hkl_trigonal(const Vec3i& h, std::string_view laue);
Vec3i asu_hkl_hexagonal(const Vec3i& h, std::string_view laue);
Vec3i asu_hkl_cubic(const Vec3i& h, std::string_view laue);

// ---------------------------------------------------------------------------
// Generation of reflection lists. A full array stops the enumeration
// silently. A limit of sin theta / lambda that is not a number, infinite or
// too large for the index range, and a loop order that is no permutation of
// 1, 2, 3, set the error state and give no reflection.
// ---------------------------------------------------------------------------

// Unique, systematically present reflections with sin theta / lambda
// between value1 and value2 (either order), one per set of equivalents, in
// generation order (h outer, l inner) into reflections(1 .. num_ref); the
// capacity is the array's size.
void hkl_gen(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2, int32_t& num_ref,
             rt::View1<Hkl_Entry_Type> reflections);
// The same ordered by increasing sin theta / lambda unless no_order is
// true. The limits are d-spacings (angstrom) when code begins with "r" or
// "R".
void hkl_uni_reflect(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2,
                     std::string_view code, int32_t& num_ref, rt::View1<Hkl_Entry_Type> reflections,
                     std::optional<bool> no_order = std::nullopt);
void hkl_uni_reflection(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2,
                        std::string_view code, int32_t& num_ref, rt::View1<Reflist_Item_Type> reflections,
                        std::optional<bool> no_order = std::nullopt);
// num_ref: the capacity on entry, the count on return; the list is rebuilt
// with exactly num_ref items.
void hkl_uni_refllist(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2,
                      std::string_view code, int32_t& num_ref, Reflist_Type& list,
                      std::optional<bool> no_order = std::nullopt);
// Estimate of the number of reflections up to smax (above smin), for
// sizing arrays; divided by mult / 2 when mult is given.
int32_t get_maxnumref(float smax, float volume, std::optional<float> smin = std::nullopt,
                      std::optional<int32_t> mult = std::nullopt);

// Every systematically present reflection between smin and smax. order:
// the index (1 h, 2 k, 3 l) of the inner, middle and outer loop, default
// (3, 2, 1); limits(i, 1 .. 2): the range of index i (default -max .. max
// from smax and the cell lengths).
void hkl_gen_sxtal_reflection(const Cell_Type& cell, const Spg_Type& spg, float smin, float smax, int32_t& num_ref,
                              rt::View1<Hkl_Entry_Type> reflections,
                              std::optional<rt::Vec3<int32_t>> order = std::nullopt,
                              std::optional<rt::View2<const int32_t>> limits = std::nullopt);
void hkl_gen_sxtal_list(const Cell_Type& cell, const Spg_Type& spg, float smin, float smax, int32_t& num_ref,
                        Reflist_Type& list, std::optional<rt::Vec3<int32_t>> order = std::nullopt,
                        std::optional<rt::View2<const int32_t>> limits = std::nullopt);

// ---------------------------------------------------------------------------
// Reports
// ---------------------------------------------------------------------------

// The conditions of the reciprocal asymmetric unit of the group's Laue
// class on unit (6 when absent). A group without a number and with an
// unknown Laue class sets the error state and writes nothing.
void write_asu(const Spg_Type& spg, std::optional<int32_t> unit = std::nullopt);
// A reflection list as a table with the count and the extremes of the
// indices; mode "NUC"/"nuc" selects the neutron title.
void write_reflist_info(const Reflist_Type& list, std::optional<int32_t> unit = std::nullopt,
                        std::optional<std::string_view> mode = std::nullopt);

}  // namespace klvr_reflections_utilities
