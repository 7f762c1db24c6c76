/*
 * Copies, swaps, clears and sorts the slots of the two parallel profile arrays, and trims or
 * rescales the arrays inside a pattern. A pattern array and its allocation flag are released
 * together through one helper, so the flag cannot outlive the data. Sorting moves pattern, info
 * record and key as one, which keeps a slot number meaning the same profile in both arrays.
 */
#include "curvix/model/state/profile_records.h"

#include <cassert>
#include <utility>

namespace crv {

namespace {

void release_pattern_array(rt::Array1<float>& a, bool& flag) {
  a.release();
  flag = false;
}

void trim_array(rt::Array1<float>& a, int m) {
  if (!a.allocated()) return;
  assert(a.size() >= m);
  rt::Array1<float> kept(m);
  // Reads from the array's own lower bound, so an array starting at 0 has a(0) moved to kept(1).
  for (int i = 1; i <= m; ++i) kept(i) = a(a.lbound() + i - 1);
  a = std::move(kept);
}

}  // namespace

void copy_diffraction_pattern(const Diffraction_Pattern& source, Diffraction_Pattern& target) {
  if (&source == &target) return;
  target = source;
}

void copy_profile_info(const Profile_Info& source, Profile_Info& target) {
  if (&source == &target) return;
  target = source;
}

void swap_diffraction_patterns(Diffraction_Pattern& a, Diffraction_Pattern& b) {
  if (&a == &b) return;
  std::swap(a, b);
}

void swap_profile_info(Profile_Info& a, Profile_Info& b) {
  if (&a == &b) return;
  std::swap(a, b);
}

void clear_diffraction_pattern(Diffraction_Pattern& pat) {
  pat.title = "";
  pat.scat_var = "";
  pat.npts = 0;
  pat.xmin = pat.xmax = pat.ymin = pat.ymax = 0.0f;
  pat.wavelengths = {};
  release_pattern_array(pat.x, pat.alloc_x);
  release_pattern_array(pat.y, pat.alloc_y);
  release_pattern_array(pat.variance, pat.alloc_variance);
  release_pattern_array(pat.ycalc, pat.alloc_ycalc);
  release_pattern_array(pat.bgr, pat.alloc_bgr);
}

bool holds_variance(const Diffraction_Pattern& pat) {
  // The array may be longer than npts, since resize_pattern_arrays does not trim it.
  return pat.alloc_variance && pat.npts >= 1 && pat.variance.size() >= pat.npts;
}

void scale_variance(Diffraction_Pattern& pat, float f) {
  if (!pat.alloc_variance) return;
  // Doubling the intensities multiplies the variances by 4; the sign of f does not matter.
  const float f2 = f * f;
  for (int j = 1; j <= pat.variance.size(); ++j) pat.variance(j) *= f2;
}

void release_variance(Diffraction_Pattern& pat) {
  release_pattern_array(pat.variance, pat.alloc_variance);
  pat.has_variance = false;
}

void clear_profile_info(Profile_Info& info) {
  info.filename = "";
  info.pathname = "";
  info.prof_type = "";
  info.format_name = "";
  info.nphases = 0;
  info.nrefl = 0;
  info.nexcl = 0;
  info.excl_min.fill(0.0f);
  info.excl_max.fill(0.0f);
  info.nvk.release();
  info.vk.release();
  info.hkl_code.release();
  info.ivk.release();
  info.iphase.release();
  info.refl_pos.release();
  info.refl_label.release();
}

void sort_profiles(int32_t mode, rt::View1<float> key) {
  const int n = nperfiles;
  if ((mode != 1 && mode != 2) || n <= 1) return;
  assert(key.size() >= n);
  for (int pass = 1; pass <= n; ++pass) {
    for (int j = 1; j <= n - 1; ++j) {
      // Strict comparison leaves equal keys in place. In mode 1 the keys 3, 1, 2 become 1, 3, 2
      // and then 1, 2, 3 within the first pass.
      const bool exchange = mode == 1 ? key(j) > key(j + 1) : key(j + 1) > key(j);
      if (!exchange) continue;
      swap_diffraction_patterns(profiles(j), profiles(j + 1));
      swap_profile_info(profiles_info(j), profiles_info(j + 1));
      std::swap(key(j), key(j + 1));
    }
  }
}

void resize_pattern_arrays(Diffraction_Pattern& pat) {
  const int m = pat.npts > 0 ? pat.npts : 0;
  trim_array(pat.x, m);
  trim_array(pat.y, m);
  trim_array(pat.ycalc, m);
}

// The offset of 128 turns each index into an unsigned byte: (1, 0, -2) gives 129 + 256 * 128 +
// 65536 * 126 = 8290433. An index outside the range would spill into the neighbouring byte and
// unpack wrongly.
int32_t hkl_code_of(int32_t h, int32_t k, int32_t l) { return (h + 128) + 256 * (k + 128) + 65536 * (l + 128); }

void hkl_of_code(int32_t code, int32_t& h, int32_t& k, int32_t& l) {
  h = (code & 0xff) - 128;
  k = ((code >> 8) & 0xff) - 128;
  l = ((code >> 16) & 0xff) - 128;
}

}  // namespace crv
