// The calculated profile of one phase alone at every point of a pattern,
// alone or on top of the background, as a pattern file the plotting
// programs open: the peaks of the phase's reflections of the last cycle
// with the peak shapes, corrections and asymmetry of the cycles.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {
namespace {

// Unit that the writer below formats to and closes. open_or_stop hands back no unit number, so
// this must be the unit on which run-file option 19 opens.
constexpr int sub_unit = 23;
// Reciprocal factors: dividing degrees by deg_per_rad and multiplying them by rad both give
// radians.
constexpr float deg_per_rad = 57.29578f, rad = 0.017453292f;

float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }

// The contribution of the reflections of phase k reaching point i.
float phase_at_point(int i, int p, int k) {
  const std::int32_t maxreflx = run_dimensions.maxreflx;
  // The word packs the reflections near the point as first + maxreflx * last. With maxreflx 1000,
  // word 25012 gives first 12 and last 25; a word equal to maxreflx, or a zero in either half,
  // means that no reflection reaches the point.
  const std::int32_t word = kr(i, p);
  if (word == maxreflx) return 0.0f;
  const int first = word % maxreflx, last = (word / maxreflx) % maxreflx;
  if (first == 0 || last == 0) return 0.0f;
  // Shared record through which the peak-shape routines receive the current reflection, so its
  // fields are filled before those routines are called.
  Peak_State& ps = peak_state;
  const float x = txv(i, p);
  const int uni = pattern_control.uni(p), n = phase_npr(k, p);
  const float zero = pattern_parameters.value(1, p), sycos = pattern_parameters.value(2, p),
              sysin = pattern_parameters.value(3, p);
  const bool cos2 = reflection_patterns.displacement_model(p) != 0;
  const float wdt2 = pattern_control.wdt(p) * pattern_control.wdt(p);
  float sum = 0.0f;
  for (int j = first; j <= last; ++j) {
    // The window can mix reflections of several phases; only those of phase k count.
    if (unpack_reflection_word(irefs(j, p)).phase != k) continue;
    ps.iph = k;
    const float pos = refs_at(j, 2, p), h = refs_at(j, 1, p);
    ps.fwhm = h;
    const float tt = pos / deg_per_rad, t1 = std::tan(0.5f * tt);
    ps.asym_on = pos <= pattern_control.asylim(p);
    // References into the shared shape tables: the branches below overwrite the phase's entries
    // for each reflection, and the last values stay there after the return.
    float& shape1 = profile_shapes.shape1(k)(p);
    float& shape2 = profile_shapes.shape2(k)(p);
    // Shapes as the cycles set them up.
    if (n == 5 || n == 11 || n == 12) shape1 = pp(k, 17, p) + pp(k, 15, p) * pos + pp(k, 33, p) * h;
    if (n == 7 || n == 12) {
      ps.sl = sl_i(j, p) + pp(k, 41, p);
      ps.dl = dl_i(j, p) + pp(k, 42, p);
    }
    if (n == 11) {
      shape2 = pp(k, 49, p) + pp(k, 50, p) * pos;
      ps.fwhm_right = halfl(j, p);
    }
    if (n == 6) {
      shape1 = pp(k, 17, p) + 100.0f * pp(k, 15, p) / pos + 10000.0f * pp(k, 16, p) / (pos * pos);
      pearson_vii_profile(p);
    }
    if (n == 7) shape1 = gam(j, p);
    if (n == 9 || n == 10 || n == 13) {
      ps.tof_alpha = refs_at(j, 5, p);
      ps.tof_beta = refs_at(j, 6, p);
      ps.tof_fwhm = h;
      ps.tof_eta = gam(j, p);
      ps.tof_extra = pp(k, 37, p);
      ps.tof_d = refs_at(j, 4, p);
    }
    if (n == 4) {
      ps.wt_m = pp(k, 16, p) + pp(k, 42, p) * t1;
      ps.split = pp(k, 41, p) * deg_per_rad * t1;
      shape1 = pp(k, 17, p);
      ps.wt_a = pp(k, 15, p);
    }
    float shift = 0.0f;
    if (uni == 0) {
      const float c = cos2 ? std::cos(pos * rad) : std::cos(0.5f * pos * rad);
      shift = pp(k, 95, p) + (sycos + pp(k, 96, p)) * c + (sysin + pp(k, 97, p)) * std::sin(pos * rad);
    } else if (uni == 1) {
      ps.asym_on = false;
      const float d = refs_at(j, 4, p);
      // For n 10 the shift cancels the zero added to the peak position below, which leaves peak =
      // pos.
      shift = n == 10 ? -zero : d2_total(p) * d * d + d2_zero(p);
    } else if (uni == 2) {
      ps.asym_on = false;
      const float dinv = 1.0f / refs_at(j, 4, p);
      ps.tof_d = dinv;
      shift = d2_total(p) * dinv * dinv + d2_zero(p);
    }
    const float peak = zero + pos + shift;
    ps.x_point = x;
    ps.x_peak = peak;
    const float delta = x - peak;
    ps.delta = delta;
    // Shape 11 has separate widths on its two sides, so points above the peak are measured against
    // the right-hand one.
    const float hs = (n == 11 && delta > 0.0f) ? ps.fwhm_right : h;
    const float x2 = delta * delta / (hs * hs);
    // Both sides are squared: with wdt 8 and a width of 0.1, points more than 0.8 from the peak
    // get nothing.
    if (x2 > wdt2) continue;
    const float t2 = std::fabs(pos - 90.0f) < 1.0e-5f ? 1.0e37f : std::tan(tt);
    float a = 1.0f;
    if (ps.asym_on) {
      float fa = 0.0f, fb = 0.0f;
      asymmetry_functions(delta / h, fa, fb);
      a = 1.0f - (pp(k, 14, p) * fa + pp(k, 35, p) * fb) / t1 - (pp(k, 36, p) * fa + pp(k, 37, p) * fb) / t2;
      // A strong correction far from the peak could turn the factor negative; the small floor
      // keeps the sign of the contribution.
      if (a <= 0.0f) a = 1.0e-4f;
    }
    const float omega = profile_function_value(p, n, x2, peak);
    sum += pp(k, 1, p) * refs_at(j, 3, p) * ff(j, p) * corr(j, p) * omega * a;
  }
  return sum;
}

}  // namespace

// Evaluates the phase at each point first and writes afterwards, because the layout depends on the
// step: rounded counts in rows of ten for a constant step, otherwise position and value pairs.
void write_phase_contribution_file(int p, int k) {
  if (!phase_files::open_or_stop(19, p, k)) return;
  const float zero = pattern_parameters.value(1, p);
  const std::string name(phase_texts.name(k).view().substr(0, 30));
  const bool const_step = pattern_input.const_step(p) == 1;
  if (const_step) {
    rt::write_formatted(sub_unit, "(f10.4,f10.6,f10.4,a,i3,1x,a30)",
                        rt::OutList(pattern_control.thmin(p) - zero, pattern_control.step(p),
                                    pattern_control.thmax(p) - zero, "   ! Phase No: ", k, name));
  } else {
    rt::write_formatted(sub_unit, "(a,i3,1x,a30)", rt::OutList("! Phase No: ", k, name));
  }
  message_with_values(" Contribution to Yi for phase: ", k, 0.0f, 1);
  const int npts = pattern_input.npts(p), ipr = pattern_control.ipr(p);
  std::vector<float> values(static_cast<std::size_t>(npts));
  for (int i = 1; i <= npts; ++i) {
    // The shared array var is overwritten, so after several calls it holds the contribution of the
    // last phase only.
    var(i, p) = phase_at_point(i, p, k);
    // Only ipr 2 gives the bare phase; other values put it on top of the background.
    values[static_cast<std::size_t>(i - 1)] = ipr == 2 ? var(i, p) : background_at_point(i, p) + var(i, p);
  }
  const int uni = pattern_control.uni(p);
  if (const_step) {
    rt::OutList counts;
    // Rounding to the nearest integer loses the fraction: 12.4 becomes 12, and a contribution
    // below 0.5 becomes 0.
    for (float v : values) counts.add(static_cast<std::int32_t>(std::lround(v)));
    rt::write_formatted(sub_unit, "(10i8)", counts);
  } else if (uni == 0 || uni == 1) {
    const float sycos = pattern_parameters.value(2, p), sysin = pattern_parameters.value(3, p);
    const bool cos2 = reflection_patterns.displacement_model(p) != 0;
    for (int i = 1; i <= npts; ++i) {
      const float x = txv(i, p);
      // Positions are written with the zero shift removed, as the limits in the constant-step
      // header are.
      float xc = x - zero;
      if (uni == 0) {
        const float c = cos2 ? std::cos(x * rad) : std::cos(0.5f * x * rad);
        xc = x - (zero + sycos * c + sysin * std::sin(0.5f * x * rad));
      }
      rt::write_formatted(sub_unit, "(f14.6,f14.4)", rt::OutList(xc, values[static_cast<std::size_t>(i - 1)]));
    }
  }
  rt::close_unit(sub_unit);
}

}  // namespace tessaro
