// Normal equations and agreement factors of Laue and monochromatic
// single-crystal patterns.
//
// Observation groups: a reflection with a negative FOBS is a member of the
// group closed by the next reflection visited (rows from the last of the
// phase's block down to the first) whose FOBS is not negative; the group's
// calculated value is the sum over its members.
#include "refinement/cycles/laue_refinement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/laue_single_crystal.h"
#include "refinement/structure_factors/structure_factor_nuclear.h"

namespace tessaro {

namespace {

namespace mg = klvr_math_general;

// Logical unit numbers shared with the run set-up. The bad-reflection unit is opened below in
// listing mode, and the profile unit is opened through open_run_file. The listing, summary and
// Fourier units must already be connected when the agreement factors write to them.
constexpr int listing = 7, summary = 8, fourier_unit = 9, profile_unit = 17, bad_unit = 77;

// The word packs one index per byte, h highest, each stored with 128 added, so an index must lie
// in -128 .. 127. The sign of the word is dropped first. Example: 8487038 has the bytes 129, 128,
// 126 and gives (1, 0, -2).
rt::Vec3<std::int32_t> indices_of(std::int32_t word) {
  const std::int32_t w = std::abs(word);
  return {((w >> 16) & 255) - 128, ((w >> 8) & 255) - 128, (w & 255) - 128};
}

// Adds the components of propagation vector kv to the integer indices. A kv of 0, the fundamental
// reflections, or one above n_eq leaves the indices as they are.
rt::Vec3<float> real_indices(const rt::Vec3<std::int32_t>& hkl, int kv, int phase) {
  rt::Vec3<float> x(static_cast<float>(hkl(1)), static_cast<float>(hkl(2)), static_cast<float>(hkl(3)));
  if (kv >= 1 && kv <= limits::n_eq)
    for (int m = 1; m <= 3; ++m) x(m) += propagation_vectors.value(m, kv, phase);
  return x;
}

// A code without a slot gives scale 0, so such a reflection has a calculated value of 0 instead of
// reading outside the parameter table.
float scale_of_code(int phase, int code, int p) {
  const int slot = laue_scale_slot(code);
  return slot == 0 ? 0.0f : phase_pattern_parameters.value(phase, slot, p);
}
// Returns 0 for a code without a slot. The callers test the number against 1 .. n, so 0 adds no
// derivative.
int scale_number(int phase, int code, int p) {
  const int slot = laue_scale_slot(code);
  return slot == 0 ? 0 : phase_pattern_parameters.number(phase, slot, p);
}
float scale_multiplier(int phase, int code, int p) {
  const int slot = laue_scale_slot(code);
  return slot == 0 ? 0.0f : slot_multiplier(phase, slot, p);
}

// Domain populations f[0 .. 24] of a phase with d domains: f[k] the scale
// slot of code k + 1, the last one closing the sum to 1; n and m the
// parameter numbers and multipliers of those slots.
struct Domain_Table {
  // The arrays have one element more than max_domains so that a domain number, counted from 1, is
  // the index itself.
  std::array<float, limits::max_domains + 1> f{};
  std::array<int, limits::max_domains + 1> n{};
  std::array<float, limits::max_domains + 1> m{};
};
// Example with d = 3: codes 2 and 3 holding 0.5 and 0.3 give f[1] = 0.5, f[2] = 0.3 and f[3] = 1 -
// 0.8 = 0.2.
Domain_Table domain_table(int phase, int p, int d) {
  Domain_Table t;
  for (int k = 1; k <= limits::max_domains - 1; ++k) {
    t.f[static_cast<std::size_t>(k)] = scale_of_code(phase, k + 1, p);
    t.n[static_cast<std::size_t>(k)] = scale_number(phase, k + 1, p);
    t.m[static_cast<std::size_t>(k)] = scale_multiplier(phase, k + 1, p);
  }
  // With d = 0 the sum is empty and the closing value lands in f[0], which no reflection with a
  // nonzero code reads, so the slot values from f[1] on stay as read.
  d = std::clamp(d, 0, limits::max_domains);
  float sum = 0.0f;
  for (int k = 1; k <= d - 1; ++k) sum += t.f[static_cast<std::size_t>(k)];
  t.f[static_cast<std::size_t>(d)] = 1.0f - sum;
  // The closing population has no parameter of its own. Its dependence on the other populations
  // enters in the domain routine, as a negative derivative for each of them.
  t.n[static_cast<std::size_t>(d)] = 0;
  return t;
}

// Variance and factor of an observation by the weighting scheme (the same
// in the normal equations and in the agreement factors).
void weight_of(int p, float o, float sc, float sigma, float s, float mean_variance, float& q, float& v) {
  // The callers form the weight as q / v. Schemes other than 3 leave q at 1, and a scheme number
  // without a case falls back to the plain sigma squared.
  q = 1.0f;
  switch (pattern_control.iwg(p)) {
    case 1: v = mean_variance; break;
    case 2: {
      // The variance grows with 10 % of a mean that counts the calculated value twice. Example: o
      // = 90, sc = 120, sigma = 5 give t = 110 and v = 25 + 121 = 146.
      const float t = (o + 2.0f * sc) / 3.0f;
      v = sigma * sigma + 0.01f * t * t;
      break;
    }
    case 3: {
      // When the table is absent or too short for pattern p, the default-constructed coefficients
      // are used.
      Wght_Type w;
      if (wght.allocated() && p <= wght.size()) w = wght(p);
      // The sign of c chooses the resolution factor: a positive c makes q grow with s from 1, a
      // negative c makes it rise from 0 at s = 0 towards 1. Values within 0.0001 of zero switch
      // the factor off.
      if (w.c > 0.0001f) q = std::exp(w.c * s * s);
      else if (w.c < -0.0001f)
        q = 1.0f - std::exp(w.c * s * s);
      const float pw = w.f * o + (1.0f - w.f) * sc;
      v = sigma * sigma + w.d + w.e * s + (w.a * pw) * (w.a * pw) + w.b * pw;
      break;
    }
    default: v = sigma * sigma;
  }
}

// The usable number of parameters is the smallest extent of the arrays the normal equations touch.
// With 0 the derivative loops do not run, while the calculated values and corrections are still
// formed.
int row_length(int n_refined) {
  int n = n_refined;
  if (!deriv.allocated()) return 0;
  n = std::min(n, deriv.size());
  if (vx.allocated()) n = std::min(n, vx.size());
  if (rjac.allocated()) n = std::min(n, std::min(rjac.rows(), rjac.cols()));
  return std::max(n, 0);
}

// The observation step shared by both normal-equation routines.
struct Group_Sums {
  // g holds the derivatives of the group's calculated sum and sc the sum itself. The two must be
  // filled and cleared together, or the shifts would refer to a different group than the
  // difference does.
  rt::Array1<float> g;
  float sc = 0.0f;
  void clear() {
    g.fill(0.0f);
    sc = 0.0f;
  }
};
// Example with rmub = 3 and sigma = 10: o = 40 enters the equations and clears the sums, o = 20
// only clears them, and o = -1 marks a member, so the sums stay for the reflection that closes the
// group. vx and rjac are added to and never cleared here, which lets phases accumulate.
void observation_step(int p, int phase, int r, int n, float w_extra, Group_Sums& gs) {
  const float o = fobs(r, p), sigma = sigm(r, p);
  const float rmub = phase_state.rmub(phase)(p);
  if (o >= rmub * sigma) {
    const float delta = o - gs.sc;
    float q = 1.0f, v = 1.0f;
    weight_of(p, o, gs.sc, sigma, refs_at(r, 4, p), reflection_phases.stats(phase)(p).variance, q, v);
    // The Chi2 is the one stored by the last call of the agreement factors for this phase and
    // pattern. It multiplies every variance alike, so it changes the weight of the pattern as a
    // whole, not the balance between its reflections.
    if (phase_state.rmuc(phase)(p) > 0.9f) v *= laue_agreement.chi2(phase)(p);
    // The floor keeps the division below finite when the scheme gives a zero variance, for example
    // with sigma = 0.
    v = std::max(v, 1.0e-10f);
    const float w = q * w_extra / v;
    for (int i = 1; i <= n; ++i) {
      const float gi = gs.g(i);
      vx(i) += delta * w * gi;
      // Only the upper triangle (j >= i) is accumulated; whoever solves the equations has to take
      // the lower half by symmetry.
      for (int j = i; j <= n; ++j) rjac(i, j) += w * gi * gs.g(j);
    }
    gs.clear();
  } else if (o >= 0.0f) {
    gs.clear();
  }
}

int phase_offset(int phase) { return atoms_before(phase); }

// A, B and the phase (radians) of a nuclear structure factor.
struct Structure_Factor_Parts {
  // a and b belong to one set of indices; the phase must be recomputed whenever they change.
  float a = 0.0f, b = 0.0f, phase = 0.0f;
};

// The parts at the indices `own` of an observation from those at the
// equivalent `generated` it was matched to: F(h R) = F(h) exp(-2 pi i h.t)
// for an operator (R, t) of the group, and F(-h) the conjugate of F(h).
// Indices that no operator relates keep the parts they have.
Structure_Factor_Parts parts_at_indices(int phase, const rt::Vec3<std::int32_t>& generated,
                                        const rt::Vec3<std::int32_t>& own, const Structure_Factor_Parts& f) {
  if (generated == own) return f;
  namespace ru = klvr_reflections_utilities;
  const auto& spg = phase_space_groups(phase);
  // The count is clamped to the operator array, as it is used as an index below.
  const int n = std::clamp(spg.reduced_count, 0, klvr_crystallographic_symmetry::max_operators);
  const rt::Vec3<std::int32_t> minus(-own(1), -own(2), -own(3));
  // The operators are first tried for the indices themselves and only then for their negatives, so
  // a direct equivalent is preferred to a conjugate one.
  for (const bool mate : {false, true})
    for (int i = 1; i <= n; ++i) {
      rt::Vec3<std::int32_t> g;
      float shifted = 0.0f;
      // The starting phase is 0, so the angle returned is the shift of the translation alone, in
      // degrees.
      ru::hkl_rpi(generated, 0.0f, spg.operators[static_cast<std::size_t>(i - 1)], g, shifted);
      if (!(g == (mate ? minus : own))) continue;
      const float delta = shifted / 57.29578f;
      const float c = std::cos(delta), sn = std::sin(delta);
      // Multiplies a + ib by exp(i delta). Example: a shift of 180 degrees turns (a, b) into (-a,
      // -b), which changes the phase but not the amplitude.
      Structure_Factor_Parts out{f.a * c - f.b * sn, f.a * sn + f.b * c, 0.0f};
      // The operator reached -h, so the result is conjugated to give the value at h. This has to
      // follow the rotation, because conjugating first would reverse the sense of the shift.
      if (mate) out.b = -out.b;
      out.phase = sf::structure_factor_phase(out.a, out.b);
      return out;
    }
  return f;
}

// Both normal-equation routines call this once, after their last phase, so a pass writes at most
// one warning line however many reflections raised it.
void warn_extinction() {
  if (reflection_warning_pending) window_message_writer(reflection_warning_line);
}

// The corrections of observation r (x its real indices, s its sin theta /
// lambda, f2 its calculated intensity) at the observation's own wavelength,
// with and without domains alike: the next entry e of the correction list
// takes the wavelength and the factors, DERIV the relative derivatives of
// the refined correction parameters.
void observation_corrections(int p, int r, int phase, const rt::Vec3<float>& x, float s, float f2, int& e) {
  // Entries count from 1, and e goes on counting past the end of the list; the callers cap the
  // stored count by the list size. DERIV must be cleared by the caller beforehand, so that it
  // holds the corrections' derivatives alone on return.
  ++e;
  auto& cl = laue_correction_list;
  const float lambda = refs_at(r, 5, p);
  if (e <= cl.size()) cl.lambda(e) = lambda;
  laue_intensity_corrections(p, r, phase, x, s, lambda, f2, e);
}

// ---------------------------------------------------------------------------
// Listing helpers of the agreement factors
// ---------------------------------------------------------------------------

void out(int unit, std::string_view fmt, const rt::OutList& items) { rt::write_formatted(unit, fmt, items); }
void line(int unit, std::string_view text) { rt::write_formatted(unit, "(a)", rt::OutList(text)); }

std::string extra_text(int i, int p) {
  std::string t = "  ";
  if (extrasxinfo.allocated()) t += extrasxinfo(i, p).str();
  return std::string(rt::trim(t));
}

// Returns the first unit from 60 upward that is not connected, so the correction file cannot take
// over a unit in use.
int unused_unit() {
  int u = 60;
  while (rt::unit_connected(u)) ++u;
  return u;
}

// fc and fo are amplitudes without scale or corrections, phase is in degrees, and sigma belongs to
// fo.
struct Fourier_Entry {
  rt::Vec3<std::int32_t> hkl;
  float a = 0, b = 0, fc = 0, fo = 0, phase = 0, sigma = 0, s = 0;
};

// The layout is the absolute value of the pattern's Fourier code. Codes outside 1 .. 5 write
// nothing. A change of a format here changes the file that other programs, or the merging step for
// code 5, have to read.
void write_fourier_entries(int layout, const std::vector<Fourier_Entry>& entries) {
  for (const auto& e : entries) {
    const int h = e.hkl(1), k = e.hkl(2), l = e.hkl(3);
    switch (layout) {
      case 1: out(fourier_unit, "(3i5,4f10.4)", rt::OutList(h, k, l, e.fc, e.phase, e.fo, e.sigma)); break;
      case 2: out(fourier_unit, "(3i4,2f8.2)", rt::OutList(h, k, l, e.fo, e.sigma)); break;
      case 3: out(fourier_unit, "(3i4,3f10.4,f8.5)", rt::OutList(h, k, l, e.a, e.b, e.fo, e.s)); break;
      case 4: out(fourier_unit, "(3i4,3f12.4)", rt::OutList(h, k, l, e.fo, e.fc, e.phase)); break;
      case 5: out(fourier_unit, "(3i4,5f14.6)", rt::OutList(h, k, l, e.fc, e.phase, e.fo, e.sigma, e.s)); break;
      default: break;
    }
  }
}

// One line of the profile file. The lines are held back until the loop over the reflections ends,
// because they are written in order of s and not in row order.
struct Profile_Entry {
  float s, o, sc, sigma, ratio;
  int h, k, l, ivk;
  std::string text;
};

// Reads the overall factors (index 0) from laue_agreement, so it may run only after the factors of
// the current phase have been stored there.
void factor_lines(int unit, int phase, bool with_rf) {
  out(unit, "(a,i3)", rt::OutList(" => Phase:", phase));
  const auto& a = laue_agreement;
  out(unit, "(a,g10.3)", rt::OutList(" =>    RF2 -factor : ", a.rf2[0]));
  out(unit, "(a,g10.3)", rt::OutList(" =>    RF2w-factor : ", a.rf2w[0]));
  if (with_rf) out(unit, "(a,g10.3)", rt::OutList(" =>    RF  -factor : ", a.rf[0]));
  out(unit, "(a,g10.3)", rt::OutList(" =>    Chi2(Intens): ", a.last_chi2));
}

// part is the index into the factor arrays, 1 for fundamental and 2 for satellite reflections. The
// second word is padded with blanks to keep the columns aligned.
void split_lines(int unit, int part) {
  const auto& a = laue_agreement;
  const bool fundamental = part == 1;
  const std::string kind = fundamental ? "fundamental" : "satellite  ";
  out(unit, "(a,g10.3)", rt::OutList(" =>    RF2 - " + kind + " reflections: ", a.rf2[part]));
  out(unit, "(a,g10.3)", rt::OutList(" =>    RF  - " + kind + " reflections: ", a.rf[part]));
  out(unit, "(a,g10.3)", rt::OutList(" =>    RF2w- " + kind + " reflections: ", a.rf2w[part]));
}

}  // namespace

// ---------------------------------------------------------------------------
// Normal equations: the plain routine
// ---------------------------------------------------------------------------

void laue_intensities_normal_matrix(int p, int n_refined) {
  const int n = row_length(n_refined);
  const int maxreflx = run_dimensions.maxreflx;
  // Clears the column of pattern p before any phase is handled, so rows that get no partner below
  // read as 0 and not as the value of an earlier cycle.
  for (int r = 1; r <= std::min(maxreflx, ff.rows()); ++r) ff(r, p) = 0.0f;
  const float wpat = control_file_head.w_pat(p);
  auto& cl = laue_correction_list;
  Group_Sums gs;
  gs.g.resize(n, 0.0f);
  rt::Array2<float> entry_derivatives;
  for (int phase = 1; phase <= run_control.nph; ++phase) {
    auto& list = laue_reflection_list(phase);
    const int count = list.count();
    if (phase_control.ph_contr(phase)(p) == 0 || count == 0) continue;
    const int offset = phase_offset(phase);
    const int nsym = phase_control.nsym(phase), nat = phase_control.nat(phase), cen = phase_control.cen(phase);
    list.intensity.assign(static_cast<std::size_t>(count), 0.0f);
    // One row of derivatives per generated entry, kept for the second pass, since several
    // observations may share an entry. The extents are at least 1 even when nothing is refined.
    entry_derivatives.resize(std::max(count, 1), std::max(n, 1), 0.0f);
    // What the kernels leave for an entry (magnetic part, A, B, phase) is
    // kept per entry and written under each observation of that entry, not
    // under the row numbered like the entry.
    rt::Array1<float> mag(count, 0.0f), ea(count, 0.0f), eb(count, 0.0f), eph(count, 0.0f);
    rt::Array1<std::uint8_t> has_mag(count, 0);
    const bool row_ok = asfa.allocated() && bsfa.allocated() && fhasen.allocated();
    for (int a = 1; a <= count; ++a) {
      // Entries without an observation are skipped and keep intensity 0.
      if (list.measured[a - 1] == 0) continue;
      const auto& hkl = list.hkl[a - 1];
      const int ivk = list.ivk[a - 1];
      const rt::Vec3<float> x = real_indices(hkl, ivk, phase);
      const float s = list.s[a - 1];
      // DERIV is cleared so that the row saved after the kernel call holds the derivatives of this
      // entry alone.
      if (n > 0) std::fill(deriv.data(), deriv.data() + n, 0.0f);
      // The kernel is called with the entry number as its row, but in these arrays that row may
      // belong to an unrelated observation. Its contents are therefore saved here and put back
      // after the call.
      const bool keep = row_ok && a <= asfa.rows();
      float sa = 0, sb = 0, sp = 0;
      if (keep) {
        sa = asfa(a, p);
        sb = bsfa(a, p);
        sp = fhasen(a, p);
      }
      float value = 0.0f, m = 0.0f;
      // A value no kernel result should equal, used to tell a magnetic part that was set, even to
      // 0, from one that was not touched.
      const float unset = -1.0e30f;
      m = unset;
      laue_reflection_intensity(p, a, phase, nsym, nat, offset, cen, hkl, x, s * s, value, ivk, &m);
      if (m != unset) {
        mag(a) = m;
        has_mag(a) = 1;
      }
      if (keep) {
        ea(a) = asfa(a, p);
        eb(a) = bsfa(a, p);
        eph(a) = fhasen(a, p);
        asfa(a, p) = sa;
        bsfa(a, p) = sb;
        fhasen(a, p) = sp;
      }
      list.intensity[a - 1] = value;
      for (int j = 1; j <= n; ++j) entry_derivatives(a, j) = deriv(j);
    }

    const Observed_Block blk = laue_observed_block(p, phase);
    const float w_extra = phase_state.rmua(phase)(p) * wpat;
    gs.clear();
    int e = 0;
    // The order is fixed by the group rule: members with negative FOBS must be visited before the
    // reflection that closes them. The agreement factors walk the same way, so both form identical
    // groups.
    for (int r = blk.last; r >= blk.first; --r) {
      if (n > 0) std::fill(deriv.data(), deriv.data() + n, 0.0f);
      const int a = r <= kr.rows() ? kr(r, p) : 0;
      if (a <= 0 || a > count) {
        // No generated reflection reaches it: when it closes a group, the
        // group goes with it, as in the agreement factors.
        if (fobs(r, p) >= 0.0f) gs.clear();
        continue;
      }
      float ical = 0.0f;
      // A reflection of code 0 adds neither value nor derivatives. If it stands alone its
      // derivatives are all zero, so the step below leaves the equations unchanged.
      if (icod(r, p) == 0) {
        ff(r, p) = 0.0f;
        corr(r, p) = 1.0f;
      } else {
        const int code = std::abs(icod(r, p));
        const float scale = scale_of_code(phase, code, p);
        // The intensity is the partner's (the same for every equivalent);
        // the corrections, anisotropic extinction above all, are the
        // observation's at its own indices.
        const rt::Vec3<float> x = real_indices(indices_of(irefs(r, p)), list.ivk[a - 1], phase);
        const float s = list.s[a - 1];
        const float intensity = list.intensity[a - 1];
        observation_corrections(p, r, phase, x, s, intensity, e);
        // The structural derivatives relative to the intensity, through
        // the extinction it drives too: d ln(I y(I)) = (1 + (I / y) dy/dI)
        // d ln I.
        if (intensity >= 1.0e-10f) {
          // From here DERIV holds relative derivatives, d ln of the calculated value. Example:
          // intensity 200, derivative 10 and slope -0.2 add 0.8 * 10 / 200 = 0.04. Intensities
          // below 1e-10 are left out to avoid the division.
          const float inv = (1.0f + extinction_intensity_slope) / intensity;
          for (int j = 1; j <= n; ++j) deriv(j) += entry_derivatives(a, j) * inv;
        }
        ical = scale * intensity * corr(r, p);
        ff(r, p) = intensity;
        if (row_ok && r <= asfa.rows()) {
          // Only nuclear fundamental reflections are moved to the observation's own indices.
          // Entries with a magnetic part or a propagation vector keep the parts of the generated
          // reflection, as the relation used does not cover them.
          const Structure_Factor_Parts f =
              has_mag(a) != 0 || list.ivk[a - 1] != 0
                  ? Structure_Factor_Parts{ea(a), eb(a), eph(a)}
                  : parts_at_indices(phase, list.hkl[a - 1], indices_of(irefs(r, p)), {ea(a), eb(a), eph(a)});
          asfa(r, p) = f.a;
          bsfa(r, p) = f.b;
          fhasen(r, p) = f.phase;
        }
        if (has_mag(a) != 0 && bk.allocated()) {
          // The magnetic parts sit at the end of the point array. Example: maxpoint = 50000,
          // maxreflx = 2000 and r = 1990 give row 49990. magnetic_of in the agreement factors
          // reads the same row.
          const int row = run_dimensions.maxpoint - maxreflx + r;
          if (row >= 1 && row <= bk.rows()) bk(row, p) = mag(a);
        }
        const int ns = scale_number(phase, code, p);
        // Relative like the rest: multiplied by ical below, the scale cancels and leaves
        // multiplier * intensity * corr. A scale below 1e-15 gets a zero derivative instead of a
        // division by nearly zero.
        if (ns >= 1 && ns <= n) deriv(ns) = scale >= 1.0e-15f ? scale_multiplier(phase, code, p) / scale : 0.0f;
        // The product with ical turns the relative derivatives into absolute ones. Example: ical =
        // 90 and a relative derivative of 0.04 add 3.6 to the group's sum.
        for (int j = 1; j <= n; ++j) gs.g(j) += ical * deriv(j);
      }
      gs.sc += ical;
      observation_step(p, phase, r, n, w_extra, gs);
    }
    // The entry counter restarts with each phase, so the list describes the phase handled last.
    cl.count = std::min(e, cl.size());
  }
  warn_extinction();
}

// ---------------------------------------------------------------------------
// Normal equations with domains
// ---------------------------------------------------------------------------

void laue_intensities_normal_matrix_domains(int p, int n_refined) {
  const int n = row_length(n_refined);
  Group_Sums gs;
  gs.g.resize(n, 0.0f);
  std::vector<float> kernel;
  for (int phase = 1; phase <= run_control.nph; ++phase) {
    if (!(std::abs(phase_control.irf(phase)(p)) == 4 || run_control.cry == 4)) continue;
    const int offset = phase_offset(phase);
    const int nsym = phase_control.nsym(phase), nat = phase_control.nat(phase), cen = phase_control.cen(phase);
    const Observed_Block blk = laue_observed_block(p, phase);
    auto& pp = phase_pattern_parameters;
    // Slot 1 is the overall scale that multiplies every domain population; the populations
    // themselves come from the table below.
    const float s1 = pp.value(phase, 1, p);
    const int n1 = pp.number(phase, 1, p);
    const float m1 = slot_multiplier(phase, 1, p);
    const float qa = pp.value(phase, 6, p), qb = pp.value(phase, 7, p), qc = pp.value(phase, 8, p),
                qd = pp.value(phase, 9, p), qe = pp.value(phase, 10, p), qf = pp.value(phase, 11, p);
    const int nd = std::clamp(phase_control.n_domains(phase), 0, limits::max_domains);
    const Domain_Table dt = domain_table(phase, p, nd);
    // Each pattern's observations carry its weight, as without domains.
    const float w_extra = phase_state.rmua(phase)(p) * control_file_head.w_pat(p);
    gs.clear();
    int e = 0;
    for (int r = blk.last; r >= blk.first; --r) {
      const rt::Vec3<std::int32_t> hkl = indices_of(irefs(r, p));
      const int kv = ihkl(r, p);
      const rt::Vec3<float> x = real_indices(hkl, kv, phase);
      // Quarter of the quadratic form in the cell terms, which is (sin theta / lambda) squared.
      // Example: qa = 0.0625 with indices (2, 0, 0) gives 0.25 / 4 = 0.0625, so s = 0.25.
      // Satellites use the indices with the propagation vector added.
      const float s2 = (qa * x(1) * x(1) + qb * x(2) * x(2) + qc * x(3) * x(3) + qd * x(2) * x(3) + qe * x(1) * x(3) +
                        qf * x(1) * x(2)) /
                       4.0f;
      if (n > 0) std::fill(deriv.data(), deriv.data() + n, 0.0f);
      float scale = 0.0f;
      const int c = std::abs(icod(r, p));
      // A code above max_domains has no entry in the population table, so it is treated like code
      // 0.
      if (icod(r, p) == 0 || c > limits::max_domains) {
        ff(r, p) = 0.0f;
        corr(r, p) = 1.0f;
      } else {
        float value = 0.0f;
        laue_reflection_intensity(p, r, phase, nsym, nat, offset, cen, hkl, x, s2, value, kv);
        ff(r, p) = value;
        // A phase without domains beside a twinned one keeps the scale of
        // its code, as the agreement factors take it.
        const float fc = nd == 0 ? 1.0f : dt.f[static_cast<std::size_t>(c)];
        scale = nd == 0 ? scale_of_code(phase, c, p) : s1 * fc;
        // The kernels' derivatives relative to F^2, the corrections' relative
        // to CORR, as the routine without domains takes them; times scale F^2
        // and, below, CORR.
        // (the kernel's through the extinction that F^2 drives too).
        const float inv = value >= 1.0e-10f ? 1.0f / value : 0.0f;
        // The kernel's derivatives are set aside and DERIV is cleared, because the corrections add
        // theirs in relative form, and the two need different factors before they can be summed.
        kernel.assign(deriv.data(), deriv.data() + n);
        if (n > 0) std::fill(deriv.data(), deriv.data() + n, 0.0f);
        observation_corrections(p, r, phase, x, std::sqrt(std::max(s2, 0.0f)), value, e);
        const float through = inv * (1.0f + extinction_intensity_slope);
        for (int j = 1; j <= n; ++j) deriv(j) += kernel[static_cast<std::size_t>(j - 1)] * through;
        // Turns the relative sum into the derivative of scale * F^2. The scale and population
        // derivatives below are already absolute, so they must be set after this step.
        for (int j = 1; j <= n; ++j) deriv(j) *= scale * value;
        if (nd == 0) {
          const int ns = scale_number(phase, c, p);
          if (ns >= 1 && ns <= n) deriv(ns) = scale_multiplier(phase, c, p) * value;
        } else {
          if (n1 >= 1 && n1 <= n) deriv(n1) = m1 * fc * value;
          if (c == nd) {
            // The last population is 1 minus the others, so its derivative with respect to each of
            // them is -1. Example: s1 = 2, F^2 = 50 and multiplier 1 give -100 here, against +100
            // for a reflection of that domain itself.
            for (int j = 1; j <= nd - 1; ++j) {
              const int nj = dt.n[static_cast<std::size_t>(j)];
              if (nj >= 1 && nj <= n) deriv(nj) -= dt.m[static_cast<std::size_t>(j)] * s1 * value;
            }
          } else {
            const int nc = dt.n[static_cast<std::size_t>(c)];
            if (nc >= 1 && nc <= n) deriv(nc) += dt.m[static_cast<std::size_t>(c)] * s1 * value;
          }
        }
        // CORR is applied once, here, to structural, correction and scale derivatives alike, to
        // match the calculated value added to the sum below.
        for (int j = 1; j <= n; ++j) gs.g(j) += deriv(j) * corr(r, p);
      }
      gs.sc += scale * ff(r, p) * corr(r, p);
      observation_step(p, phase, r, n, w_extra, gs);
    }
    laue_correction_list.count = std::min(e, laue_correction_list.size());
  }
  warn_extinction();
}

// ---------------------------------------------------------------------------
// Agreement factors
// ---------------------------------------------------------------------------

float laue_agreement_factors(int p, int phi, int mode, int plot) {
  const int nd = std::clamp(phase_control.n_domains(phi), 0, limits::max_domains);
  const Domain_Table dt = nd > 0 ? domain_table(phi, p, nd) : Domain_Table{};
  const float s1 = phase_pattern_parameters.value(phi, 1, p);
  const int prf = pattern_control.prf(p), fou = pattern_control.fou(p);
  const int cry = run_control.cry;
  const int ipow = reflection_phases.ipow(phi)(p);
  const int itypdata = reflection_phases.itypdata(phi)(p);
  const int nvk = phase_control.nvk(phi);
  const bool listing_mode = mode == 1;
  const bool live = plotted_each_cycle(p) && pattern_control.ipr(p) >= 0;
  // The Fourier file takes the structure factors of every pattern of
  // integrated intensities, in a single-crystal job or in a powder job.
  const bool fourier_entries = cry != 0 || run_identity.integrated_data(p);
  const auto& st = reflection_phases.stats(phi)(p);
  const float rmub = phase_state.rmub(phi)(p), rmuc = phase_state.rmuc(phi)(p);

  // Must give the same scale as the normal equations: overall scale times population with domains,
  // the scale of the code without.
  auto scale_for = [&](int code) {
    return nd > 0 ? s1 * dt.f[static_cast<std::size_t>(std::min(code, 24))] : scale_of_code(phi, code, p);
  };
  auto magnetic_of = [&](int i) {
    if (!bk.allocated()) return 0.0f;
    const int row = run_dimensions.maxpoint - run_dimensions.maxreflx + i;
    return (row >= 1 && row <= bk.rows()) ? bk(row, p) : 0.0f;
  };

  // 1. Headers of the listing.
  if (listing_mode) {
    if (prf != 0) {
      // Cleared first so that the test after the call sees only a failure of this opening, which
      // stops the run.
      io_error = false;
      open_run_file(11, p, -phi);
      if (io_error) stop_warning_box(rt::trim(io_error_message), 1);
      std::string title(rt::trim(control_file_head.title));
      if (title.compare(0, 4, "COMM") == 0) title = std::string(rt::trim(title.substr(4)));
      line(profile_unit, title);
      line(profile_unit,
           " Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv"
           "        Additional information            ");
    }
    if (std::abs(fou) > 0 && std::abs(fou) < 3)
      out(fourier_unit, "(a,i3,1x,a30)",
          rt::OutList(" Phase no.: ", phi, std::string(phase_texts.name(phi).view().substr(0, 30))));
    line(listing, " => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2");
    line(listing,
         "   h   k   l ivk   cod      Iobs         Ical       Ical(mag)"
         "     Dif/sig  Flux.Ext.Abs.Eff    Sinthet/lamb     Lambda ");
    if (cry != 4) {
      rt::OpenOptions opt;
      opt.status = rt::OpenStatus::unknown;
      const std::string name = std::string(rt::trim(run_identity.file_code)) + "_bad_refl.hkl";
      rt::open_unit(bad_unit, name, opt);
      line(bad_unit, "  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)");
      line(bad_unit, "  ------------------------------------------------------------");
      line(bad_unit, "  => PCR-file:" + std::string(rt::trim(run_identity.file_code)) + ".pcr");
      line(bad_unit, "  => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2");
      line(bad_unit, "   h   k   l ivk   cod       Iobs          Ical       Dif/sig   ");
    }
  }

  // 2. Sums over the groups. Index 0 all, 1 fundamental, 2 satellite.
  auto& wo2 = laue_agreement.sum_wo2(phi)(p);
  wo2 = {0.0f, 0.0f, 0.0f};
  std::array<float, 3> sum_sqrt{}, sum_delta{}, sum_wd2{};
  // Only the agreement pass restarts the largest ratio. The listing pass needs the value of the
  // pass before it as the threshold for bad reflections.
  if (mode == 0) laue_agreement.largest_ratio = 0.0f;
  std::vector<Profile_Entry> profile_entries;
  std::vector<Fourier_Entry> fourier;
  const Observed_Block blk = laue_observed_block(p, phi);
  float sc = 0.0f;
  // Row of the first member of the open group, 0 when there is none. The Fourier entries need it
  // to find all members again once the group closes.
  int first_member = 0;
  int m = 0;
  for (int i = blk.last; i >= blk.first; --i) {
    const rt::Vec3<std::int32_t> hkl = indices_of(irefs(i, p));
    const int ivk = ihkl(i, p);
    const int code = std::abs(icod(i, p));
    const float scale = scale_for(code);
    float ical = 0.0f, imag = 0.0f;
    std::string marker = "     ";
    if (icod(i, p) != 0) {
      ical = scale * ff(i, p) * corr(i, p);
      imag = scale * magnetic_of(i) * corr(i, p);
      // In this mode the calculated value replaces the observation. It happens before the test on
      // the sign, so a former member with a nonnegative value now closes a group by itself.
      if (cry == 4) fobs(i, p) = ical;
    } else {
      marker = " Excl";
    }
    sc += ical;
    // A member is only listed with its own calculated value; its contribution stays in sc until
    // the closing reflection supplies the observed value.
    if (fobs(i, p) < 0.0f) {
      if (first_member == 0) first_member = i;
      if (listing_mode)
        out(listing, "(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5,a)",
            rt::OutList(hkl(1), hkl(2), hkl(3), ivk, icod(i, p), ical, imag, corr(i, p), marker, refs_at(i, 4, p),
                        refs_at(i, 5, p), extra_text(i, p)));
      continue;
    }
    const float o = fobs(i, p);
    const float sigma = sigm(i, p);
    float delta = o - sc;
    marker = " Excl";
    float q = 1.0f, w = 1.0e20f;
    // The closing reflection decides for the whole group. Code 0, or a value below rmub times
    // sigma, leaves the group out of every sum.
    const bool used = o >= rmub * sigma && icod(i, p) != 0;
    if (used) {
      // m counts only the groups used, so the plot arrays are filled without gaps; their extent
      // bounds it.
      if (live && m < y.rows()) {
        ++m;
        y(m, p) = o;
        yc(m, p) = sc;
        txv(m, p) = refs_at(i, 4, p);
      }
      const std::size_t part = ivk == 0 ? 1 : 2;
      // Negative observed values count as 0 and a negative calculated sum by its size, so both
      // roots stay defined.
      const float dsqrt = std::abs(std::sqrt(std::max(o, 0.0f)) - std::sqrt(std::abs(sc)));
      sum_sqrt[0] += dsqrt;
      sum_sqrt[part] += dsqrt;
      sum_delta[0] += std::abs(delta);
      sum_delta[part] += std::abs(delta);
      weight_of(p, o, sc, sigma, refs_at(i, 4, p), st.variance, q, w);
      // Chi2 is still the value of the previous call here, as the new one is stored after the
      // loop. The lower bound keeps an unset or tiny value from inflating the weights.
      if (rmuc > 0.9f && laue_agreement.chi2(phi)(p) > 0.1f) w *= laue_agreement.chi2(phi)(p);
      const float wd = q * delta * delta / w, wo = q * o * o / w;
      sum_wd2[0] += wd;
      sum_wd2[part] += wd;
      wo2[0] += wo;
      wo2[part] += wo;
      marker = "     ";
    } else {
      // An unused group gets a zero difference and a huge variance, so its ratio is 0 and it can
      // neither raise the largest ratio nor be listed as bad.
      delta = 0.0f;
      q = 1.0f;
      w = 1.0e20f;
    }
    // The difference in units of its standard deviation. Example: delta = 12, q = 1 and w = 16
    // give 3.
    const float ratio = delta * std::sqrt(q / w);
    if (mode == 0 && std::abs(ratio) > laue_agreement.largest_ratio) laue_agreement.largest_ratio = std::abs(ratio);
    if (listing_mode) {
      if (prf != 0 && used) {
        std::string text = extra_text(i, p);
        if (text.size() > 60) text.resize(60);
        profile_entries.push_back({refs_at(i, 4, p), o, sc, sigma, ratio, hkl(1), hkl(2), hkl(3), ivk, text});
      }
      if (ipow == 1) {
        // For this data kind the closing reflection is printed like a member, with its own
        // calculated value, and the group's observed value and sum follow on a second line.
        out(listing, "(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5)",
            rt::OutList(hkl(1), hkl(2), hkl(3), ivk, icod(i, p), ical, imag, corr(i, p), marker, refs_at(i, 4, p),
                        refs_at(i, 5, p)));
        out(listing, "(22x,2f13.4,14x,f14.4)", rt::OutList(o, sc, ratio));
      } else {
        out(listing, "(4i4,i6,2f13.4,2f14.4,f12.5,a,2f14.5)",
            rt::OutList(hkl(1), hkl(2), hkl(3), ivk, icod(i, p), o, ical, imag, ratio, corr(i, p), marker,
                        refs_at(i, 4, p), refs_at(i, 5, p)));
        // Example: with a largest ratio of 5, reflections differing by more than 3 standard
        // deviations go to the file.
        if (cry != 4 && std::abs(ratio) > 0.60f * laue_agreement.largest_ratio)
          out(bad_unit, "(4i4,i6,2f13.4,f14.4)", rt::OutList(hkl(1), hkl(2), hkl(3), ivk, icod(i, p), o, ical, ratio));
      }
      if (fou != 0 && fourier_entries && itypdata != 2) {
        // One entry per member with a code, from the first member down to
        // the closing reflection; members without a code add nothing.
        fourier.clear();
        // The observed value is shared out in proportion to the calculated ones. Example: o = 81
        // and sc = 100 give 0.9, so a member with fc = 10 gets fo = 9. Without a positive sum the
        // observed amplitude equals the calculated one.
        const float share = sc > 0.0f ? std::sqrt(o / sc) : 1.0f;
        const int top = first_member != 0 ? first_member : i;
        for (int j = top; j >= i; --j) {
          if (icod(j, p) == 0) continue;
          Fourier_Entry en;
          en.hkl = indices_of(irefs(j, p));
          en.a = asfa(j, p);
          en.b = bsfa(j, p);
          en.fc = std::sqrt(std::max(ff(j, p), 0.0f));
          en.fo = share * en.fc;
          en.phase = fhasen(j, p) * 57.29578f;
          en.s = refs_at(j, 4, p);
          en.sigma = fourier_amplitude_sigma(sigma, en.fo, scale_for(std::abs(icod(j, p))) * corr(j, p));
          fourier.push_back(en);
        }
        write_fourier_entries(std::abs(fou), fourier);
      }
    }
    // Reset after every closing reflection, used or not; otherwise the sum of a rejected group
    // would be added to the next one.
    sc = 0.0f;
    first_member = 0;
  }

  // 3. After the loop.
  if (listing_mode && prf != 0) {
    const int ne = static_cast<int>(profile_entries.size());
    std::vector<float> keys(static_cast<std::size_t>(ne));
    std::vector<std::int32_t> order(static_cast<std::size_t>(ne));
    for (int j = 0; j < ne; ++j) keys[static_cast<std::size_t>(j)] = profile_entries[static_cast<std::size_t>(j)].s;
    // The sort fills order with positions counted from 1, hence the -1 where the entries are read.
    // An empty list is not handed to it.
    if (ne > 0) mg::sort_r(rt::View1<const float>(keys.data(), ne), ne, rt::View1<std::int32_t>(order.data(), ne));
    for (int j = 0; j < ne; ++j) {
      const auto& e = profile_entries[order[static_cast<std::size_t>(j)] - 1];
      out(profile_unit, "(f12.5,4f12.2,3i4,i5,a)",
          rt::OutList(e.s, e.o, e.sc, e.sigma, e.ratio, e.h, e.k, e.l, e.ivk, e.text));
    }
  }
  const bool plotted = live && p == std::max(tail_state.plot_pattern, 1);
  // Tells the plot how many points the loop filled; only the pattern on display changes its count.
  if (plotted) pattern_input.npts(p) = m;
  if (listing_mode) {
    // Merging waits for the last phase, when every phase has written its reflections, and the
    // buffered lines are flushed before the unit is handed over.
    if (fou == 5 && fourier_entries && phi == run_control.nph) {
      rt::flush_unit(fourier_unit);
      merge_equivalent_reflections(fourier_unit, 1);
      rt::close_unit(fourier_unit);
    }
    rt::close_unit(bad_unit);
    if (prf != 0) rt::close_unit(profile_unit);
    const int ajbt = std::abs(phase_control.jbt(phi));
    if ((ajbt == 1 || ajbt == 5) && phase_state.mag_merge(phi)) {
      float rf_merged = 0.0f;
      merge_magnetic_reflections(p, phi, rf_merged);
    }
  }

  // 4. Factors (a zero denominator gives 0; N <= P divides by 1).
  auto& a = laue_agreement;
  auto pct = [](float num, float den) { return den > 0.0f ? 100.0f * num / den : 0.0f; };
  auto pct_sqrt = [](float num, float den) { return den > 0.0f ? 100.0f * std::sqrt(num / den) : 0.0f; };
  a.rf2w[0] = pct_sqrt(sum_wd2[0], wo2[0]);
  // Example: 50 observations and 8 refined parameters divide the weighted sum by 42.
  const int dof = reflection_phases.nobs(phi)(p) - phase_setup_state.refined_phase_parameters(phi)(p);
  a.last_chi2 = sum_wd2[0] / static_cast<float>(std::max(dof, 1));
  a.chi2(phi)(p) = a.last_chi2;
  // The live plot once the pattern's Chi2 is this call's.
  if (plotted) refresh_live_plot(plot);
  a.rf[0] = pct(sum_sqrt[0], reflection_phases.sumf(phi)(p));
  a.rf2[0] = pct(sum_delta[0], reflection_phases.sumf2(phi)(p));
  phase_pattern_state.r_bragg(phi)(p) = a.rf2[0];
  // Cleared first, so a phase without propagation vectors, or with too small a sum, does not
  // report the split factors of an earlier call.
  a.rf2[1] = a.rf2[2] = a.rf2w[1] = a.rf2w[2] = a.rf[1] = a.rf[2] = 0.0f;
  if (nvk != 0) {
    if (st.sumf_k0 > 1.0f) {
      a.rf[1] = pct(sum_sqrt[1], st.sumf_k0);
      a.rf2[1] = pct(sum_delta[1], st.sumf2_k0);
      a.rf2w[1] = pct_sqrt(sum_wd2[1], wo2[1]);
    }
    if (st.sumf_k1 > 1.0f) {
      a.rf[2] = pct(sum_sqrt[2], st.sumf_k1);
      a.rf2[2] = pct(sum_delta[2], st.sumf2_k1);
      a.rf2w[2] = pct_sqrt(sum_wd2[2], wo2[2]);
    }
  }

  // 5. Reports.
  const bool with_rf = std::abs(ipow) <= 1;
  if (mode == 0) {
    message_with_values(" => Phase:", phi, 0.0f, 1);
    message_with_values(" =>    RF2 -factor : ", 0, a.rf2[0], 2);
    message_with_values(" =>    RF2w-factor : ", 0, a.rf2w[0], 2);
    if (with_rf) message_with_values(" =>    RF  -factor : ", 0, a.rf[0], 2);
    message_with_values(" =>    Chi2(Intens): ", 0, a.last_chi2, 2);
    factor_lines(listing, phi, with_rf);
    if (with_rf && nvk != 0) {
      message_with_values(" => RF2-satellites : ", 0, a.rf2[2], 2);
      message_with_values(" => RF -satellites : ", 0, a.rf[2], 2);
    }
  } else if (listing_mode) {
    // The heading goes to both units first; the factor lines then follow in each.
    for (int unit : {listing, summary}) {
      line(unit, "");
      line(unit, "     -----------------------------------------------------");
      out(unit, "(a,i3)", rt::OutList("     R-Factors and Chi2 for Integrated Intensity Pattern #", p));
      line(unit, "     -----------------------------------------------------");
    }
    factor_lines(summary, phi, with_rf);
    factor_lines(listing, phi, with_rf);
    if (with_rf && nvk != 0) {
      split_lines(summary, 1);
      split_lines(listing, 1);
      split_lines(summary, 2);
      split_lines(listing, 2);
    }

    // 6. The correction list of the last pass of the normal equations,
    // ordered by wavelength.
    const auto& cl = laue_correction_list;
    // The count is capped by the list size, since the columns are read up to it.
    const int nc = std::min(cl.count, cl.size());
    const int u = unused_unit();
    rt::OpenOptions opt;
    opt.status = rt::OpenStatus::replace;
    opt.action = rt::OpenAction::write;
    // If the file cannot be opened, the list is skipped and the factors are still returned. The
    // fixed name with status replace means each listing call overwrites the file of the one
    // before.
    if (rt::open_unit(u, "correction_file.inf", opt) == 0) {
      line(u, "   h   k   l      Lambda        Flux   Absorption   Efficiency   Extinction");
      std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(nc, 1)));
      if (nc > 0)
        mg::sort_r(rt::View1<const float>(cl.lambda.data(), nc), nc, rt::View1<std::int32_t>(order.data(), nc));
      for (int j = 0; j < nc; ++j) {
        // The correction columns count from 1 as the sort order does, so no shift is needed here.
        const int e = order[static_cast<std::size_t>(j)];
        out(u, "(3i4,5f12.5)",
            rt::OutList(cl.hkl(e)(1), cl.hkl(e)(2), cl.hkl(e)(3), cl.lambda(e), cl.flux(e), cl.absorption(e),
                        cl.efficiency(e), cl.extinction(e)));
      }
      rt::close_unit(u);
    }
  }
  return a.last_chi2;
}

// A listing is preceded by an agreement pass of the same phase, because the bad-reflection
// threshold is taken from the largest ratio which that pass stores.
void laue_agreement_listing(int p, int phi, int mode, int plot) {
  if (mode == 1) laue_agreement_factors(p, phi, 0, plot);
  laue_agreement_factors(p, phi, mode, plot);
}

}  // namespace tessaro
