// The profile-point contribution file of a pattern: at the points nearest
// the reflections of the profile-matching phase, the observed and
// calculated values and the contribution of each reflection of that phase.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/tables/tof_profiles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/run_result_files.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {
namespace {

// Picks the measured points that lie nearest the reflections of the profile-matching phase and
// writes, for each, the observed and background values and the share of every reflection of that
// phase reaching the point. write_profile_point_file first collects points and running reflection
// numbers in one pass, then goes through the points and calls contribution for each reflection in
// the range stored with the point. contribution works through the shared peak state and shape
// values of the refinement and leaves them changed, so code that runs later must set its own.
constexpr float rad = 57.2958f;

float pp(int p, int slot, int u) { return phase_pattern_parameters.value(p, slot, u); }

// Both ends of an excluded region belong to it; a pattern with no regions excludes nothing.
bool excluded(int u, float x) {
  for (int e = 1; e <= pattern_control.nex(u); ++e)
    if (control_file_head.exc_low(e, u) <= x && x <= control_file_head.exc_high(e, u)) return true;
  return false;
}

// Contribution of reflection r of phase p at point i.
float contribution(int u, int p, int r, int i) {
  const int npr = phase_npr(p, u);
  const float h = refs_at(r, 1, u), pos_r = refs_at(r, 2, u);
  const float lfac = refs_at(r, 3, u), d = refs_at(r, 4, u);
  const float alpha = refs_at(r, 5, u), beta = refs_at(r, 6, u);
  if (pattern_control.uni(u) == 0) {
    // The peak where the profile file ticks it.
    const float pos = reflection_tick_position(r, u, p);
    // The distance is measured from the tick position, while the shape and asymmetry terms below
    // depend on pos_r, the position stored with the reflection.
    const float delta = txv(i, u) - pos;
    Peak_State& ps = peak_state;
    ps.iph = p;
    ps.fwhm = h;
    ps.fwhm_right = halfl(r, u);
    ps.delta = delta;
    ps.x_point = txv(i, u);
    ps.x_peak = pos;
    ps.asym_on = pos_r <= pattern_control.asylim(u);
    ps.sl = sl_i(r, u) + pp(p, 41, u);
    ps.dl = dl_i(r, u) + pp(p, 42, u);
    // A reference into the shared shape table, so the assignments below store the mixing there.
    // Profile codes not listed keep the value already in the table.
    float& eta = profile_shapes.shape1(p)(u);
    if (npr == 5 || npr == 11 || npr == 12) eta = pp(p, 17, u) + pp(p, 15, u) * pos_r;
    if (npr == 7) eta = gam(r, u);
    if (npr == 11) profile_shapes.shape2(p)(u) = pp(p, 50, u) * pos_r + pp(p, 49, u);
    float a = 1.0f;
    if (pos_r <= pattern_control.asylim(u)) {
      float fa = 0.0f, fb = 0.0f;
      asymmetry_functions(delta / h, fa, fb);
      const float t1 = std::tan(0.5f * pos_r / rad), t2 = std::tan(pos_r / rad);
      // The first pair of parameters is divided by tan(theta), the second by tan(2 theta), pos_r
      // being 2 theta in degrees. A correction that falls to zero or below is set to 1.0e-4, so
      // the contribution does not change sign.
      a = 1.0f - (pp(p, 14, u) * fa + pp(p, 35, u) * fb) / t1 - (pp(p, 36, u) * fa + pp(p, 37, u) * fb) / t2;
      if (a <= 0.0f) a = 1.0e-4f;
    }
    // The shape gets the squared distance in units of the FWHM: a point 0.05 away from a peak of
    // width 0.1 is passed as 0.25. The width must not be zero.
    const float omega = profile_function_value(u, npr, delta * delta / (h * h), pos);
    return omega * a * lfac * corr(r, u);
  }
  float omega = 0.0f;
  const float delta9 = txv(i, u) - pattern_parameters.value(1, u) - pattern_blocks.dtt2_total(u) * d * d -
                       pattern_blocks.zero_i(u) - pos_r;
  namespace tof = klvr_tof_profiles;
  // Code 10 measures the point from pos_r alone, codes 9 and 13 from the shifted distance. Any
  // other code leaves omega at 0, and the reflection still takes its place in the list with a zero
  // contribution.
  switch (npr) {
    case 10: tof::tof_jorgensen_vondreele(txv(i, u) - pos_r, alpha, beta, h, gam(r, u), omega); break;
    case 9: tof::tof_jorgensen_vondreele(delta9, alpha, beta, h, gam(r, u), omega); break;
    case 13:
      tof::tof_ikeda_carpenter(delta9, d, alpha, beta, h, gam(r, u), pp(p, 37, u), pattern_parameters.value(9, u),
                               omega);
      break;
    default: break;  // no peak shape of this code here
  }
  return omega * corr(r, u) * lfac;
}

}  // namespace

std::string profile_point_file_name(const std::string& name) {
  const std::string t(rt::trim(name));
  // A point anywhere in the name counts, one in a directory part included, and the name is then
  // used unchanged.
  if (t.rfind('.') != std::string::npos) return t;
  return t + ".spr";
}

void write_profile_point_file(int u, int npts) {
  const std::string name = profile_point_file_name(control_file_head.spr_file_name(u));
  int lun = -1;
  klvr_string_utilities::get_logunit(lun);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  o.position = rt::OpenPosition::rewind;
  // lun starts at -1, so a search that finds no free unit is handled like a failed opening.
  if (lun <= 0 || rt::open_unit(lun, name, o) != 0) {
    const std::string msg = " => Error opening the file: " + name;
    window_message_writer(msg);
    if (rt::unit_connected(7)) rt::write_record(7, msg);
    return;
  }
  const int nph = run_control.nph, uni = pattern_control.uni(u);
  const int maxreflx = run_dimensions.maxreflx;
  int n_all = 0;
  for (int p = 1; p <= nph; ++p) n_all += reflection_phases.nrefl(p)(u);

  // Running numbers and the points nearest the reflections.
  std::vector<int> running(static_cast<std::size_t>(n_all) + 1, 0);
  std::vector<int> points;
  int selected = 0;
  for (int p = 1; p <= nph; ++p) {
    if (phase_control.jbt(p) != 2) continue;
    // With several phases of this kind the last one stays selected, and the contributions are its
    // own. With none, no point is collected and the file ends after its heading records.
    selected = p;
    int counter = 0;
    for (int r = 1; r <= n_all; ++r) {
      const Packed_Reflection word = unpack_reflection_word(irefs(r, u));
      if (word.phase != p || word.code != 1) continue;
      // Numbered before the range test, so reflections beyond the end or in an excluded region
      // count too and the numbers run without gaps.
      running[static_cast<std::size_t>(r)] = ++counter;
      // The point nearest the reflection's tick.
      const float pos = reflection_tick_position(r, u, p);
      if (pos > pattern_control.thmax(u) || excluded(u, pos)) continue;
      int i = 0;
      if (pattern_input.const_step(u) == 1) {
        // Adding 1.5 before the cut rounds to the nearest point, counted from 1: position 10.034
        // with start 10 and step 0.02 gives 1.7 + 1.5 = 3.2, so point 3, at 10.04.
        i = static_cast<int>((pos - pattern_control.thmin(u)) / pattern_control.step(u) + 1.5f);
      } else {
        i = klvr_math_general::locate_r(rt::View1<const float>(&txv(1, u), npts), npts, pos);
      }
      // A reflection below the first point has no point of the pattern.
      if (i < 1 || i > npts) continue;
      bool held = false;
      // Neighbouring reflections can share a point, which is kept once. The search goes backwards
      // and ends at the first point not above i, which relies on points being added in ascending
      // order.
      for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (*it == i) held = true;
        if (*it <= i) break;
      }
      if (!held) points.push_back(i);
    }
  }

  const int m = static_cast<int>(points.size());
  // The last point collected gets no record: three points give two records, a single one gives
  // none.
  const int nwritten = std::max(0, m - 1);
  int neff = 0;
  if (nwritten > 0) neff = kr(points[static_cast<std::size_t>(nwritten - 1)], u) / maxreflx;
  rt::write_record(lun, "! Npoi  Neff x-unit");
  rt::write_formatted(lun, "(3i6)", rt::OutList(nwritten, neff, uni));
  if (uni != 0 && uni != 1) {
    rt::close_unit(lun);
    return;
  }
  rt::write_record(lun, std::string("!    N   (i)  NRef1  NRef2   yobs(i)   sigma2(i)     ycal(i)    backg(i)      ") +
                            (uni == 0 ? "2theta     2theta1     2theta2" : "   TOF        TOF1        TOF2"));
  rt::write_record(lun, "!            jLPC_x_Omega(i)(Nref1:Nref2)   ->       Blocks of eight contributions");

  const float scale = selected > 0 ? pp(selected, 1, u) : 0.0f;
  for (int n = 1; n <= nwritten; ++n) {
    const int i = points[static_cast<std::size_t>(n - 1)];
    const float b = background_at_point(i, u);
    const float ynet = std::max(0.0f, y(i, u) - b);
    const std::int32_t kw = kr(i, u);
    // kr packs the first and last reflection reaching a point as first + last * maxreflx. If
    // maxreflx were 1000, 25012 would mean reflections 12 to 25. A first number of 0 means no
    // reflection, and the loop below is skipped.
    const int first = kw % maxreflx, last = kw / maxreflx;
    std::vector<float> c;
    float sum = 0.0f;
    int r_first = 0, r_last = 0;
    for (int r = std::max(first, 1); first >= 1 && r <= last && r <= n_all; ++r) {
      const Packed_Reflection word = unpack_reflection_word(irefs(r, u));
      if (word.phase != selected || (uni == 0 && word.code != 1)) continue;
      const float v = contribution(u, selected, r, i);
      c.push_back(v);
      // The scale and ff enter the sum alone; the contributions listed in the file are without
      // them.
      sum += scale * v * ff(r, u);
      if (r_first == 0) r_first = r;
      r_last = r;
    }
    const int nref1 = r_first > 0 ? running[static_cast<std::size_t>(r_first)] : 0;
    // Follows from the count: three contributions starting at number 5 are 5, 6 and 7.
    const int nref2 = c.empty() ? 0 : nref1 + static_cast<int>(c.size()) - 1;
    const float pos1 = r_first > 0 ? refs_at(r_first, 2, u) : 0.0f;
    const float pos2 = r_last > 0 ? refs_at(r_last, 2, u) : 0.0f;
    rt::OutList rec(n, i, nref1, nref2);
    if (uni == 1 && nph == 1) {
      rec.add(ynet).add(var(i, u)).add(yc(i, u));
    } else {
      rec.add(sum).add(var(i, u)).add(ynet);
    }
    rec.add(b).add(txv(i, u)).add(pos1).add(pos2);
    rt::write_formatted(lun, "(4i6,7f12.3)", rec);
    if (!c.empty()) {
      rt::OutList vals;
      for (float v : c) vals.add(v);
      // The format is used again after eight values, so ten contributions fill two records, each
      // indented by 24 columns.
      rt::write_formatted(lun, "(24x,8f12.4)", vals);
    }
  }
  rt::close_unit(lun);
}

}  // namespace tessaro
