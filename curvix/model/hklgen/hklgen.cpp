// HKL Gen: the s limits of the plot window, the unique reflections of the
// trial cell between them, their positions and heights on the plot.
#include "curvix/model/hklgen/hklgen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/modes.h"
#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace crv {

namespace {

namespace sym = klvr_crystallographic_symmetry;
namespace met = klvr_crystal_metrics;
namespace refl = klvr_reflections_utilities;

// Turns 2theta in degrees into theta in radians: 60 / 114.59 = 0.5236, whose sine is 0.5.
// Throughout, s is sin(theta)/lambda = 1/(2d).
constexpr float deg_per_half_rad = 114.59156f;  // 2 x 180 / pi
constexpr float four_pi = 12.566371f;

// s of a time of flight t.
float tof_s(float t, float dtt1, float dtt2) {
  // Solves dtt2 d^2 + dtt1 d - t = 0 for d. With dtt1 = 1000, dtt2 = 10 and t = 2040 the root is
  // 1040, d is 2 and s is 0.25. A negligible dtt2 would divide by almost zero, hence the linear
  // form below.
  if (std::fabs(dtt2) > 1e-20f) {
    const float root = std::sqrt(dtt1 * dtt1 + 4.0f * dtt2 * t);
    float d = (-dtt1 + root) / (2.0f * dtt2);
    // Tries the other root when the first is not positive. A negative discriminant leaves NaN,
    // which the finite test in hklgen_limits refuses.
    if (!(d > 0.0f)) d = (-dtt1 - root) / (2.0f * dtt2);
    return 1.0f / (2.0f * d);
  }
  return dtt1 / (2.0f * t);
}

}  // namespace

// Turns the window edges into limits of s. On false the message is set, but smin and smax may
// already have been overwritten.
bool hklgen_limits(const HKLGen_Plot& plot, float& smin, float& smax, std::string& message) {
  const std::string_view xs = plot.xspace;
  const float c1 = plot.lambda_or_dtt1, c2 = plot.dtt2;
  if (xs == "2theta") {
    smin = std::sin(plot.xmin / deg_per_half_rad) / c1;
    smax = std::sin(plot.xmax / deg_per_half_rad) / c1;
  } else if (xs == "TOF") {
    // The edges swap, here and for d-space, because s falls as t or d grows: a d window from 1 to
    // 4 gives s from 0.125 to 0.5.
    smin = tof_s(plot.xmax, c1, c2);
    smax = tof_s(plot.xmin, c1, c2);
  } else if (xs == "d-space") {
    smin = 1.0f / (2.0f * plot.xmax);
    smax = 1.0f / (2.0f * plot.xmin);
  } else if (xs == "q-space") {
    smin = plot.xmin / four_pi;
    smax = plot.xmax / four_pi;
  } else if (xs == "s-space") {
    smin = plot.xmin / 2.0f;
    smax = plot.xmax / 2.0f;
  } else {
    message = "xspace not permited";
    return false;
  }
  // A window reaching d = 0 (or t = 0 with dtt2 = 0) has no upper limit of
  // s; it is refused as a bad window before any estimate of the count.
  if ((smin <= 0.0f && smax <= 0.0f) || !std::isfinite(smax) || !std::isfinite(smin)) {
    message = "Bad window limits";
    return false;
  }
  // Keeps the lower limit above zero. With smin raised to 0.0002, the product test below needs
  // smax of about 0.5 or more: a q window from 0 to 5 has smax 0.398 and is refused.
  if (smin <= 0.0001f) smin = 0.0002f;
  if (smax * smin < 0.0001f) {
    message = "Error liminf*limsup < 0.0001";
    return false;
  }
  return true;
}

// The inverse of the conversions in hklgen_limits, so the two must change together. The cap at 1
// places an s beyond 1/lambda at 180 degrees instead of giving NaN.
float hklgen_position(std::string_view xspace, float s, float lambda_or_dtt1, float dtt2) {
  if (xspace == "2theta") return std::asin(std::min(lambda_or_dtt1 * s, 1.0f)) * deg_per_half_rad;
  if (xspace == "TOF") return lambda_or_dtt1 / (2.0f * s) + dtt2 / (4.0f * s * s);
  if (xspace == "d-space") return 1.0f / (2.0f * s);
  if (xspace == "q-space") return four_pi * s;
  if (xspace == "s-space") return 2.0f * s;
  return s;
}

// Typed values that the crystal system fixes are ignored: a Trigonal cell typed as 5, 6, 13
// becomes 5, 5, 13, 90, 90, 120. An unknown system name leaves cell as it was.
void hklgen_fix_cell(std::string_view sys, const std::array<float, 6>& typed, std::array<float, 6>& cell) {
  const float a = typed[0], b = typed[1], c = typed[2];
  if (sys == "Triclinic") {
    cell = typed;
  } else if (sys == "Monoclinic") {
    cell = {a, b, c, 90.0f, typed[4], 90.0f};
  } else if (sys == "Orthorhombic") {
    cell = {a, b, c, 90.0f, 90.0f, 90.0f};
  } else if (sys == "Tetragonal") {
    cell = {a, a, c, 90.0f, 90.0f, 90.0f};
  } else if (sys == "Trigonal" || sys == "Hexagonal") {
    cell = {a, a, c, 90.0f, 90.0f, 120.0f};
  } else if (sys == "Cubic") {
    cell = {a, a, a, 90.0f, 90.0f, 90.0f};
  }
}

std::string hklgen_tick_label(int h, int k, int l) {
  std::string t = " " + std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l);
  t.resize(30, ' ');
  return t;
}

// ticks and crystal_system are assigned only at the end, so a failure leaves the caller's earlier
// values in place and fills message.
bool hklgen_markers(const std::array<float, 6>& cell, std::string_view symbol, const HKLGen_Plot& plot,
                    std::vector<HKLGen_Tick>& ticks, std::string& crystal_system, std::string& message) {
  float smin = 0.0f, smax = 0.0f;
  if (!hklgen_limits(plot, smin, smax, message)) return false;
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (std::any_of(cell.begin(), cell.end(), [](float v) { return !(v > 0.0f); })) {
    message = "Wrong cell parameters";
    return false;
  }
  sym::Spg_Type spg;
  sym::set_spacegroup(symbol, spg);
  if (sym::symm_error) {
    message = std::string(rt::trim(sym::symm_error_message));
    return false;
  }
  met::Cell_Type c;
  met::set_crystal_cell(met::Vec3f(cell[0], cell[1], cell[2]), met::Vec3f(cell[3], cell[4], cell[5]), c);
  if (met::crys_error) {
    message = std::string(rt::trim(met::crys_error_message));
    return false;
  }

  // The estimate sizes the work array; it is taken at 0.2 beyond smax, which leaves room above the
  // window's own limit.
  const int32_t estimate = refl::get_maxnumref(smax + 0.2f, c.volume, std::nullopt, spg.multiplicity);
  std::vector<refl::Hkl_Entry_Type> work(static_cast<std::size_t>(std::max(estimate, 0)));
  int32_t n = 0;
  if (estimate >= 1) {
    // n goes in as the capacity of work and is read afterwards as the number of reflections found.
    n = estimate;
    refl::hkl_uni_reflect(c, spg, true, smin, smax, "s", n,
                          rt::View1<refl::Hkl_Entry_Type>(work.data(), static_cast<int>(work.size())));
    if (refl::refl_error) {
      message = std::string(rt::trim(refl::refl_error_message));
      return false;
    }
  }

  std::vector<HKLGen_Tick> out(static_cast<std::size_t>(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) {
    const refl::Hkl_Entry_Type& r = work[static_cast<std::size_t>(i)];
    HKLGen_Tick& t = out[static_cast<std::size_t>(i)];
    t.label = hklgen_tick_label(r.indices(1), r.indices(2), r.indices(3));
    t.x = hklgen_position(plot.xspace, r.stl, plot.lambda_or_dtt1, plot.dtt2);
    // The height is that of the profile point located for the tick, without interpolation; with no
    // points, or no index of at least 1, it is 0.
    const int32_t j = plot.npts >= 1 ? klvr_math_general::locate_r(plot.x, plot.npts, t.x) : 0;
    t.height = j >= 1 ? plot.y(j) : 0.0f;
  }
  ticks = std::move(out);
  crystal_system = std::string(rt::trim(spg.crystal_system.view()));
  return true;
}

}  // namespace crv
