// The conversion of one profile between the x spaces. Every route goes
// through d-spacing: 2theta with the first wavelength (Bragg's law), time
// of flight with dtt1 and dtt2 (t = dtt1·d + dtt2·d², no zero shift),
// Q = 2π/d and s = 1/d. A map applies to the abscissae, to the reflection
// positions and to the limits of the excluded regions; where it reverses
// the order of the values, the points are reversed and each region takes
// the image of its upper limit as its lower one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "curvix/model/xspace/xspace.h"
#include "curvix/model/state/hooks.h"
#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace mg = klvr_math_general;

constexpr double two_pi = 6.283185307179586;

// A value as the messages show it.
std::string value_text(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.7g", static_cast<double>(v));
  return b;
}

std::string file_of(const Profile_Info& info) { return std::string(info.filename.trimmed()); }

// Abscissa and ordinate limits again from the points.
void set_limits(Diffraction_Pattern& pat) {
  constexpr float big = std::numeric_limits<float>::max();
  pat.xmin = pat.ymin = big;
  pat.xmax = pat.ymax = -big;
  for (int i = 1; i <= pat.npts; ++i) {
    pat.xmin = std::min(pat.xmin, pat.x(i));
    pat.xmax = std::max(pat.xmax, pat.x(i));
    pat.ymin = std::min(pat.ymin, pat.y(i));
    pat.ymax = std::max(pat.ymax, pat.y(i));
  }
}

// f on the reflection positions and the regions, the points reversed and
// the regions swapped when f reverses the order; the limits again. The
// abscissae are mapped by the caller when map_points is false.
template <class F>
void apply(Diffraction_Pattern& pat, Profile_Info& info, F f, bool reverses, bool map_points = true) {
  if (map_points)
    for (int i = 1; i <= pat.npts; ++i) pat.x(i) = f(pat.x(i));
  for (int r = 1; r <= info.nrefl && r <= info.refl_pos.size(); ++r) info.refl_pos(r) = f(info.refl_pos(r));
  const int n = std::clamp(info.nexcl, 0, max_excl_regions);
  for (int r = 0; r < n; ++r) {
    const float lo = f(info.excl_min[r]), hi = f(info.excl_max[r]);
    info.excl_min[r] = reverses ? hi : lo;
    info.excl_max[r] = reverses ? lo : hi;
  }
  if (reverses) reverse_points(pat);
  set_limits(pat);
}

// The excluded regions with a limit <= 0, from the last to the first: one
// box each, then the region goes.
void delete_invalid_regions(Profile_Info& info) {
  for (int r = std::clamp(info.nexcl, 0, max_excl_regions); r >= 1; --r) {
    if (info.excl_min[r - 1] > 0.0f && info.excl_max[r - 1] > 0.0f) continue;
    show_error("The excluded region No. " + rt::fmt("(i3)", r) + " of\r" + file_of(info) +
                                    " contains an invalid value.\rThis excluded region will be deleted");
    for (int k = r; k < info.nexcl; ++k) {
      info.excl_min[k - 1] = info.excl_min[k];
      info.excl_max[k - 1] = info.excl_max[k];
    }
    info.excl_min[info.nexcl - 1] = info.excl_max[info.nexcl - 1] = 0.0f;
    --info.nexcl;
  }
}

bool region_kept(const Profile_Info& info, int r) { return info.excl_min[r] > 0.0f && info.excl_max[r] > 0.0f; }

float inverse(float v) { return 1.0f / v; }
float two_pi_over(float v) { return static_cast<float>(two_pi / static_cast<double>(v)); }

template <class A>
void reverse_array(A& a, int n, bool held) {
  if (held && a.size() >= n && a.lbound() == 1) std::reverse(a.data(), a.data() + n);
}

}  // namespace

void reverse_points(Diffraction_Pattern& pat) {
  const int n = pat.npts;
  if (n <= 0) return;
  reverse_array(pat.x, n, true);
  reverse_array(pat.y, n, true);
  reverse_array(pat.variance, n, true);
  reverse_array(pat.ycalc, n, true);
  reverse_array(pat.bgr, n, true);
  reverse_array(pat.point_status, n, true);
  reverse_array(pat.n_contrib, n, true);
}

float tof_d(float t, float dtt1, float dtt2) {
  const double a = dtt1, b = dtt2, tt = t;
  if (b == 0.0) return a == 0.0 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(tt / a);
  if (tt == 0.0) return 0.0f;
  // The root that joins t/dtt1 as dtt2 goes to zero, in the form without
  // cancellation: d = 2t / (dtt1 + sqrt(dtt1² + 4·dtt2·t)).
  const double disc = a * a + 4.0 * b * tt;
  const double den = disc < 0.0 ? 0.0 : a + std::sqrt(disc);
  if (disc < 0.0 || den == 0.0) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(2.0 * tt / den);
}

float d_tof(float d, float dtt1, float dtt2) {
  const double v = d;
  return static_cast<float>(v * (static_cast<double>(dtt1) + static_cast<double>(dtt2) * v));
}

bool twotheta_to_d_possible(const Diffraction_Pattern& pat, const Profile_Info& info, std::string& message) {
  if (pat.npts >= 1 && pat.x(pat.npts) <= 0.0f) {
    message = "The last point of " + file_of(info) + " has 2theta = " + value_text(pat.x(pat.npts)) +
              ":\rno d-spacing can be given to it. The profile is not converted.";
    return false;
  }
  return true;
}

bool twotheta_to_d(Diffraction_Pattern& pat, Profile_Info& info, std::string& message) {
  if (!twotheta_to_d_possible(pat, info, message)) return false;
  delete_invalid_regions(info);
  const float lambda = pat.wavelengths[0];
  auto f = [lambda](float v) { return lambda / (2.0f * mg::sind_sp(v / 2.0f)); };
  // A point at 2theta <= 0 takes the d of the point after it.
  for (int i = pat.npts; i >= 1; --i) pat.x(i) = pat.x(i) <= 0.0f ? pat.x(i + 1) : f(pat.x(i));
  apply(pat, info, f, true, false);
  return true;
}

void d_to_twotheta(Diffraction_Pattern& pat, Profile_Info& info) {
  const float lambda = pat.wavelengths[0];
  apply(pat, info, [lambda](float v) { return 2.0f * mg::asind_sp(lambda / (2.0f * v)); }, true);
}

bool tof_to_d_possible(const Diffraction_Pattern& pat, const Profile_Info& info, std::string& message) {
  const float dtt1 = pat.wavelengths[0], dtt2 = pat.wavelengths[1];
  auto fails = [&](float t) {
    if (std::isfinite(tof_d(t, dtt1, dtt2))) return false;
    message = "No real d-spacing for the TOF value " + value_text(t) + " of " + file_of(info) + "\rwith dtt1 = " +
              value_text(dtt1) + " and dtt2 = " + value_text(dtt2) + ". The profile is not converted.";
    return true;
  };
  for (int i = 1; i <= pat.npts; ++i)
    if (fails(pat.x(i))) return false;
  for (int r = 1; r <= info.nrefl && r <= info.refl_pos.size(); ++r)
    if (fails(info.refl_pos(r))) return false;
  for (int r = 0; r < std::clamp(info.nexcl, 0, max_excl_regions); ++r)
    if (region_kept(info, r) && (fails(info.excl_min[r]) || fails(info.excl_max[r]))) return false;
  return true;
}

bool tof_to_d(Diffraction_Pattern& pat, Profile_Info& info, std::string& message) {
  if (!tof_to_d_possible(pat, info, message)) return false;
  delete_invalid_regions(info);
  const float dtt1 = pat.wavelengths[0], dtt2 = pat.wavelengths[1];
  apply(pat, info, [dtt1, dtt2](float t) { return tof_d(t, dtt1, dtt2); }, false);
  return true;
}

void d_to_tof(Diffraction_Pattern& pat, Profile_Info& info) {
  const float dtt1 = pat.wavelengths[0], dtt2 = pat.wavelengths[1];
  apply(pat, info, [dtt1, dtt2](float d) { return d_tof(d, dtt1, dtt2); }, false);
}

void d_to_q(Diffraction_Pattern& pat, Profile_Info& info) { apply(pat, info, two_pi_over, true); }
void q_to_d(Diffraction_Pattern& pat, Profile_Info& info) { apply(pat, info, two_pi_over, true); }
void d_to_s(Diffraction_Pattern& pat, Profile_Info& info) { apply(pat, info, inverse, true); }
void s_to_d(Diffraction_Pattern& pat, Profile_Info& info) { apply(pat, info, inverse, true); }

void s_to_q(Diffraction_Pattern& pat, Profile_Info& info) {
  apply(pat, info, [](float v) { return static_cast<float>(static_cast<double>(v) * two_pi); }, false);
}

void q_to_s(Diffraction_Pattern& pat, Profile_Info& info) {
  apply(pat, info, [](float v) { return static_cast<float>(static_cast<double>(v) / two_pi); }, false);
}

}  // namespace crv
