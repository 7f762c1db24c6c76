// Numbering of refined parameters.
#include "refinement/refinement_codes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/listio.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

namespace su = klvr_string_utilities;

// Turns the codewords of the refinable quantities into parameter numbers plus multipliers, closes
// gaps in the numbering and turns the pairs back into codewords. Decoding walks phases first
// (atoms, k-vectors, domains), then patterns, and records the highest number met in maximum_lcode,
// on which the automatic numbering builds. A too large number is reported through the findfmt
// status and message, and numbering is then skipped. The codes are changed in place, so
// codes_decoded tells which form they hold, and valx keeps a starting value per parameter number.
constexpr float deg = 3.14159265358979f / 180.0f;

bool profile_matching(int phase) {
  const int j = std::abs(phase_control.jbt(phase));
  return j == 2 || j == 3;
}

void report_bad_code(float c) {
  su::findfmt_status = 100;
  su::findfmt_message.count = 2;
  su::findfmt_message.lines[0] = "                        Error in a code: " + rt::list_text(rt::OutList(c));
  su::findfmt_message.lines[1] =
      "    The maximum number of parameters is: " + rt::list_text(rt::OutList(run_dimensions.maxparam));
}

// An unallocated valx or an index outside it reads as 0 and, in set_valx, is ignored, so callers
// need no bounds check of their own.
float valx_at(int n) { return (valx.allocated() && n >= valx.lbound() && n <= valx.ubound()) ? valx(n) : 0.0f; }
void set_valx(int n, float v) {
  if (valx.allocated() && n >= valx.lbound() && n <= valx.ubound()) valx(n) = v;
}

// The decoding step of one quantity: false when its number is too large.
struct Walk {
  int largest = 0;
  bool reported = false;
  // A refused codeword leaves code and number as they were. Otherwise 21.5 becomes number 2 and
  // multiplier 1.5. N is a template parameter because the magnetic domains pass rnumber where the
  // other families pass inumber.
  template <class N>
  bool decode(float& code, N& number, float value) {
    const Decoded_Code d = decode_codeword(code);
    if (d.n > run_dimensions.maxparam) {
      report_bad_code(code);
      reported = true;
      return false;
    }
    largest = std::max(largest, d.n);
    number = static_cast<N>(d.n);
    code = d.m;
    // Among quantities sharing a number, the first with a positive multiplier and a value that is
    // not practically zero supplies the parameter value; later ones find the entry filled and
    // leave it.
    if (std::fabs(valx_at(d.n)) <= 1.0e-6f && d.m > 0.0f) set_valx(d.n, value);
    return true;
  }
};

using Quantity = Refinable_Quantity;

// Keeps the two moment vectors of a helix perpendicular by computing one component from the others
// and fixing its code. It tests decoded numbers, so it must run after the atom's slots are
// decoded.
void helix_moment_rule(int phase, int atom, const float cosines[3]) {
  auto& a = atom_parameters;
  const int jbt = phase_control.jbt(phase);
  if (jbt == 1 && a.number(atom, 8) != 0) {
    const float rx = a.value(atom, 6), ry = a.value(atom, 7), rz = a.value(atom, 8);
    const float ix = a.value(atom, 9), iy = a.value(atom, 10);
    const float ca = cosines[0], cb = cosines[1], cg = cosines[2];
    // Setting the scalar product of the two vectors to zero in the cell's axes, with the cosines
    // of its angles, and solving for the third component of the second vector gives this quotient.
    // A zero divisor leaves the old value.
    const float divisor = rx * cb + rz + ry * ca;
    if (divisor != 0.0f)
      a.value(atom, 11) = -(ix * rx + iy * ry + (iy * rx + ix * ry) * cg + (ix * cb + iy * ca) * rz) / divisor;
    a.code(atom, 11) = 0.0f;
    a.number(atom, 11) = 0;
  } else if (jbt == -1 && a.number(atom, 7) != 0) {
    const float rphi = a.value(atom, 7), rtheta = a.value(atom, 8), itheta = a.value(atom, 11);
    // Directions at polar angles t1 and t2 are perpendicular when cos(dphi) = -cot(t1) cot(t2).
    // For 30 and 150 degrees the right side is 3, which no azimuth satisfies, so the polar angle
    // is moved instead.
    if (std::fabs(rtheta - itheta) > 90.0f) {
      a.value(atom, 10) = rphi;
      a.value(atom, 11) = rtheta + 90.0f;
    } else {
      const float t1 = std::tan(rtheta * deg), t2 = std::tan(itheta * deg);
      if (t1 != 0.0f && t2 != 0.0f) {
        // With both polar angles at 60 degrees arg is -1/3 and the azimuths differ by about 109.5
        // degrees. The clamp keeps acos from returning NaN.
        const float arg = std::clamp(-(1.0f / t1) * (1.0f / t2), -1.0f, 1.0f);
        a.value(atom, 10) = rphi + std::acos(arg) / deg;
      }
    }
    a.code(atom, 10) = 0.0f;
    a.number(atom, 10) = 0;
  }
}

// Needs decoded codes and an up-to-date maximum_lcode. New quantities fill unused numbers from the
// lowest up, then continue above the top; any holes left are closed by moving the highest numbers
// down.
void automatic_numbering() {
  const int top = maximum_lcode;
  std::vector<int> users(static_cast<std::size_t>(std::max(top, 0)) + 1, 0);
  for_each_refinable(Walk_Order::numbering, [&](const Quantity& q) {
    const int n = q.number();
    if (n >= 1 && n <= top) ++users[static_cast<std::size_t>(n)];
  });
  std::vector<int> holes;
  int used = 0;
  for (int u = 1; u <= top; ++u) {
    if (users[static_cast<std::size_t>(u)] == 0) holes.push_back(u);
    else
      ++used;
  }
  std::size_t next_hole = 0;
  int next_above = top;
  int numbered = 0;
  for_each_refinable(Walk_Order::numbering, [&](const Quantity& q) {
    float& m = *q.code;
    // The negated comparison also passes over a NaN multiplier. Quantities that already have a
    // number keep it here.
    if (!(std::fabs(m) > 0.001f) || q.number() != 0) return;
    // An unnumbered code above one loses one from its size, so 1.5 gives a multiplier of 0.5 and
    // -2 gives -1, while 1 stays 1.
    if (std::fabs(m) > 1.001f) m = std::copysign(std::fabs(m) - 1.0f, m);
    const int n = next_hole < holes.size() ? holes[next_hole++] : ++next_above;
    q.set_number(n);
    set_valx(n, *q.value);
    ++numbered;
  });
  if (next_hole >= holes.size()) {
    // Every number up to the highest one in use now carries a quantity.
    run_control.nref_par = std::max(top, next_above);
    return;
  }
  // Holes remain, so nothing was numbered above top, and this sum is the count of distinct numbers
  // in use. With only 2 and 5 in use and nothing new it is 2.
  run_control.nref_par = used + numbered;
  // Compaction: the users of every number above Nref_Par, in walk order,
  // move down into the remaining holes from the top number down.
  const int floor = run_control.nref_par;
  if (top <= floor) return;
  // Entry n - floor - 1 lists the quantities carrying number n, so that tied quantities move
  // together and stay tied.
  std::vector<std::vector<Quantity>> users_of(static_cast<std::size_t>(top - floor));
  for_each_refinable(Walk_Order::numbering, [&](const Quantity& q) {
    const int n = q.number();
    if (n > floor && n <= top) users_of[static_cast<std::size_t>(n - floor - 1)].push_back(q);
  });
  // With 2 and 5 in use, the holes are 1, 3 and 4: number 5 moves to 1, then 4 and 3 are found
  // empty, leaving 1 and 2. Relative order of the numbers is not kept.
  for (int u = top; u > floor && next_hole < holes.size(); --u) {
    const int hole = holes[next_hole];
    auto& list = users_of[static_cast<std::size_t>(u - floor - 1)];
    if (list.empty()) continue;
    for (const Quantity& q : list) {
      q.set_number(hole);
      if (*q.code > 0.0f) set_valx(hole, *q.value);
    }
    // A hole above Nref_Par is met again further down.
    if (hole > floor && hole < u)
      for (const Quantity& q : list) users_of[static_cast<std::size_t>(hole - floor - 1)].push_back(q);
    list.clear();
    ++next_hole;
  }
}

}  // namespace

Decoded_Code decode_codeword(float c) {
  const float a = std::fabs(c);
  // A number beyond the int range (or no number at all) is no parameter:
  // it decodes as the largest int, which exceeds every parameter count, with
  // a multiplier of one, so that the code stays a refined one and is refused.
  if (!(a / 10.0f < 2147483648.0f)) return {std::numeric_limits<std::int32_t>::max(), std::signbit(c) ? -1.0f : 1.0f};
  const auto n = static_cast<std::int32_t>(a / 10.0f);
  const float m = a - 10.0f * static_cast<float>(n);
  // The sign bit survives even a zero multiplier: -20 gives number 2 and -0, from which
  // compose_codeword restores -20.
  return {n, std::signbit(c) ? -m : m};
}

float compose_codeword(std::int32_t n, float m) {
  return std::copysign(10.0f * static_cast<float>(n) + std::fabs(m), m);
}

float multiplier_of_code(float code) { return codes_decoded ? code : decode_codeword(code).m; }

void number_refined_parameters() {
  // Taken before aut can be forced on below, since the end of the function uses it to restore an
  // unrefined run to zero parameters and manual mode.
  const bool nothing_refined = !run_control.aut && run_control.nref_par == 0;
  const int npat = run_patterns();
  int wsum = 0;
  for (int p = 1; p <= npat; ++p) wsum += run_dimensions.w_pat(p);
  // A pattern of weight 0 has its codes cleared further down, which can leave gaps in the numbers,
  // so automatic numbering is switched on to close them.
  if (wsum < npat) run_control.aut = true;
  for (int ph = 1; ph <= limits::npht; ++ph) {
    bool idle = true;
    for (int p = 1; p <= npat; ++p)
      if (phase_control.ph_contr(ph)(p) + run_dimensions.w_pat(p) == 2) idle = false;
    phase_control.phase_idle(ph) = idle;
  }

  // The codewords are decoded in the naming order, a block at a time.
  Walk walk;
  bool walk_ended = false;
  for (int ph = 1; ph <= run_phases() && !walk_ended; ++ph) {
    const bool idle = phase_control.phase_idle(ph);
    if (!profile_matching(ph)) {
      float cosines[3] = {0.0f, 0.0f, 0.0f};
      if (phase_control.hel(ph) == 1)
        for (int k = 0; k < 3; ++k)
          cosines[k] = std::cos(phase_pattern_parameters.value(ph, slots::cell_alpha + k, 1) * deg);
      auto& lines = phase_control.atom_lines(ph);
      lines = 0;
      const int first = first_atom(ph);
      for (int i = first; i < first + atom_count(ph); ++i) {
        const int nt = atom_texts.n_t[static_cast<std::size_t>(i - 1)];
        lines = raised_aniso_level(lines, nt);
        bool bad = false;
        for_atom_slots(ph, i, [&](const Quantity& q) {
          if (bad) return;
          // Clearing the code before decoding gives number 0 and multiplier 0, so an idle phase
          // neither raises the largest number nor gets a new one.
          if (idle) *q.code = 0.0f;
          if (!walk.decode(*q.code, *q.inumber, *q.value)) {
            bad = true;
            return;
          }
          if (q.slot >= 9 && q.slot <= 11 && std::fabs(*q.value) >= 1.0e-9f) lines = std::max(lines, 2);
        });
        // A refusal among atoms does not end the walk as the later blocks do, but walk.reported
        // still prevents the numbering.
        if (bad) break;  // the remaining atoms of this phase are skipped
        if (phase_control.hel(ph) == 1) helix_moment_rule(ph, i, cosines);
      }
      if (std::abs(phase_control.jbt(ph)) == 4) lines = 1;
    }
    for_phase_kvectors(ph, [&](const Quantity& q) {
      if (walk_ended) return;
      if (idle) *q.code = 0.0f;
      if (!walk.decode(*q.code, *q.inumber, *q.value)) walk_ended = true;
    });
    if (walk_ended) break;
    if (Magdom_Type* m = magnetic_domains_of(ph)) {
      const int nd = std::clamp(m->count, 0, limits::max_domains);
      if (nd > 0) {
        // The last domain's final code is always fixed. With three domains, one component leaves
        // the first codes of domains 1 and 2 free to refine; two components leave five of the six
        // codes.
        if (!m->two_components) {
          for (int d = 0; d < nd; ++d) m->code[d][1] = 0.0f;
          m->code[nd - 1][0] = 0.0f;
        } else {
          m->code[nd - 1][1] = 0.0f;
        }
      }
      for_phase_domains(ph, [&](const Quantity& q) {
        if (walk_ended) return;
        if (!walk.decode(*q.code, *q.rnumber, *q.value)) walk_ended = true;
      });
    }
  }
  for (int pat = 1; pat <= npat && !walk_ended; ++pat) {
    const bool excluded = run_dimensions.w_pat(pat) == 0;
    auto step = [&](const Quantity& q) {
      if (walk_ended) return;
      if (excluded) *q.code = 0.0f;
      if (!walk.decode(*q.code, *q.inumber, *q.value)) walk_ended = true;
    };
    for (int ph = 1; ph <= run_phases() && !walk_ended; ++ph) for_phase_slots(ph, pat, step);
    for_pattern_globals(pat, step);
  }
  codes_decoded = true;
  if (walk.reported) return;
  // Must be set before automatic_numbering, which sizes its table of users from it.
  maximum_lcode = walk.largest;
  if (run_control.aut) automatic_numbering();
  if (nothing_refined) {
    run_control.nref_par = 0;
    run_control.aut = false;
  }
}

// Call only while the codes are decoded: number 2 with multiplier 1 gives 21, but a second pass
// would take 21 as the multiplier and give 41.
void compose_codewords() {
  const bool aut = run_control.aut;
  auto compose = [&](const Quantity& q) {
    const int n = q.number();
    // In automatic mode an unnumbered multiplier is kept, so the quantity can still be numbered at
    // the next decoding; otherwise it becomes fixed.
    if (n == 0) *q.code = aut ? *q.code : 0.0f;
    else
      *q.code = compose_codeword(n, *q.code);
  };
  for_each_refinable(Walk_Order::naming, compose);
  codes_decoded = false;
}

// Reads the numbers, so it belongs after the numbering. It only ever sets the flag and does not
// clear one set earlier.
void flag_phases_without_atom_codes() {
  for (int p = 1; p <= run_phases(); ++p) {
    bool refined = false;
    for_phase_atoms(p, [&](const Quantity& q) { refined = refined || q.number() != 0; });
    const int jbt = std::abs(phase_control.jbt(p));
    if (!refined && (jbt == 4 || jbt == 6)) {
      // For these phase types the further parameters, from slot 98 on, count like atom codes. The
      // clamp keeps the last slot within mpar.
      const int furth = std::clamp(phase_control.furth(p), 0, limits::mpar - 97);
      for (int s = 98; s <= 97 + furth; ++s)
        if (phase_pattern_parameters.number(p, s, 1) != 0) refined = true;
    }
    if (!refined) phase_control.no_atom_codes(p) = true;
  }
}

}  // namespace tessaro
