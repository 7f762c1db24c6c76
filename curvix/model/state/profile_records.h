// crv_profile_records: Curvix's store of loaded profiles.
//
// Every loaded profile occupies one slot of two parallel arrays: the
// library's pattern record (profiles) and Curvix's companion record
// (profiles_info: where the file came from, what kind of profile it is, the
// phases, reflections and propagation vectors of a refinement profile, and
// the excluded regions). Slots 1 .. nperfiles are in use, in display order,
// without gaps. The records own their arrays (rt::Array1 values), so a copy
// of a record is a deep copy; an array with no elements is unallocated.
// The loaders, calculations, dialogs and drawing read and change the store
// directly.
#pragma once

#include <array>
#include <cstdint>

#include "library/patterns/pattern_files.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace crv {

using klvr_pattern_files::Diffraction_Pattern;

inline constexpr int max_profiles = 2000;
inline constexpr int max_excl_regions = 100;

struct Profile_Info {
  rt::FixedText<250> filename;    // file name without directory
  rt::FixedText<250> pathname;    // directory, without the trailing separator
  rt::FixedText<10> prof_type;    // "DATA", "PRF", "MONO", "RAW", "SMOO", "SUMM", "AVER", "DIFF"
  rt::FixedText<30> format_name;  // data-format keyword of the open dialog
  int32_t nphases = 0;
  int32_t nrefl = 0;
  rt::Array1<int32_t> nvk;  // propagation vectors per phase, 1 .. nphases
  // Propagation vector v of phase p: vk(v, p) (components 1 .. 3), bounds
  // 1 .. max(nvk) by 1 .. nphases.
  rt::Array2<rt::Vec3<float>> vk;
  rt::Array1<int32_t> hkl_code;  // h + 128, k + 128, l + 128 in bytes 0, 1, 2
  rt::Array1<int32_t> ivk;       // propagation vector of each reflection, 0 none
  rt::Array1<int32_t> iphase;
  rt::Array1<float> refl_pos;
  rt::Array1<rt::FixedText<60>> refl_label;
  int32_t nexcl = 0;
  std::array<float, max_excl_regions> excl_min{};
  std::array<float, max_excl_regions> excl_max{};
};

// The store (slots 1 .. max_profiles).
inline rt::Array1<Diffraction_Pattern> profiles(max_profiles);
inline rt::Array1<Profile_Info> profiles_info(max_profiles);
inline int32_t nperfiles = 0;
// Index of the active refinement profile, 0 when there is none.
inline int32_t profileprfactive = 0;
// A .prf profile is loaded (a new one replaces it).
inline bool profileprfloaded = false;
// Per slot: the profile is drawn (1) or not (0); a byte a slot, as an
// array of bool cannot hand out its elements by reference.
inline rt::Array1<uint8_t> profileshown(max_profiles, 1);

// target becomes an independent copy of source (every field, every
// allocated array with its bounds; unallocated arrays stay unallocated).
void copy_diffraction_pattern(const Diffraction_Pattern& source, Diffraction_Pattern& target);
void copy_profile_info(const Profile_Info& source, Profile_Info& target);
// Exchange the two records' whole contents.
void swap_diffraction_patterns(Diffraction_Pattern& a, Diffraction_Pattern& b);
void swap_profile_info(Profile_Info& a, Profile_Info& b);
// Title and scattering variable blank; npts, limits and the three
// calibration values 0; the x, observed, variance, calculated and background
// arrays released with their flags false. The point status and
// contribution arrays are left as they are.
void clear_diffraction_pattern(Diffraction_Pattern& pat);
// Texts blank, counts and excluded regions 0, the seven arrays released.
void clear_profile_info(Profile_Info& info);
// Reorders slots 1 .. nperfiles of both arrays and key by key: mode 1
// ascending, 2 descending, by nperfiles strict bubble passes (equal keys
// keep their order); any other mode, or one profile, changes nothing. key
// holds at least nperfiles values.
void sort_profiles(int32_t mode, rt::View1<float> key);
// Trims the x, observed and calculated arrays of pat (the newest profile)
// to exactly max(npts, 0) elements from 1, keeping their first values.
void resize_pattern_arrays(Diffraction_Pattern& pat);

// The variances go with the intensities through every change of them: a
// profile holds them when its variance array covers its points. A factor
// f on the intensities takes the variances to f^2 times theirs; a change
// that gives no variances to carry (a smoothed profile, whose neighbouring
// values are no longer independent) releases them, and the profile is then
// one without standard deviations.
bool holds_variance(const Diffraction_Pattern& pat);
void scale_variance(Diffraction_Pattern& pat, float f);
void release_variance(Diffraction_Pattern& pat);

// The packed Miller indices of a reflection (each -128 .. 127), and back
// (the bits above bit 23 are not looked at).
int32_t hkl_code_of(int32_t h, int32_t k, int32_t l);
void hkl_of_code(int32_t code, int32_t& h, int32_t& k, int32_t& l);

}  // namespace crv
