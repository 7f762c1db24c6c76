// The analysis of the refinement of one pattern, written into the summary
// (unit 8) at the end of the run: the fit's global indicators, the number of
// reflections the pattern resolves, the refined parameters by kind, the
// phase-dependent indicators, the corrections of the standard deviations,
// the parameters that share a number, and a closing verdict; with Rpa > 0
// also the machine-readable records of the .rpa file (unit 2).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/random_deviates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/quotient.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/agreement.h"
#include "refinement/end_of_run/analysis_and_plot.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {
namespace {

constexpr int summary = 8, rpa_unit = 2;
// Factor on the peak range around the excluded regions (as in the cycles).
constexpr float excluded_margin = 1.0f;
// Q is 2 pi / d, which equals 4 pi sin(theta) / lambda: the first factor serves time of flight and
// energy, where d comes from Dtt1, the second serves 2theta and sin(theta)/lambda.
constexpr float two_pi = 6.2831855f, four_pi = 12.566371f;
// The three levels p of the effective counts, in the order 1, 1/2, 1/4.
constexpr std::array<float, 3> levels{1.0f, 0.5f, 0.25f};

void put(const std::string& s) { rt::write_record(summary, s); }
void blank() { put(""); }

// Kind of a slot carrying a refinement number. The width and shift triples
// of the special reflections are phase-pattern slots here, so they count
// among the profile slots.
enum class Kind { none, global, profile, orientation, atom };

// A real turned into an integer without leaving the integers.
int to_int(float v) {
  // A NaN is the value that fails v == v. It has to leave here, because std::clamp would hand it
  // on and casting it to int is undefined. The bounds of 2.0e9 lie inside a 32-bit int, so the
  // infinities become valid integers too.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(static_cast<double>(v), -2.0e9, 2.0e9));
}

// Settings of one pattern, filled once at the start of the analysis so that point_index and the
// sections below read the same values. maxreflx is kept at 1 or more because section 6 divides by
// it.
struct Pattern_View {
  int t = 1, npts = 0, maxreflx = 1, uni = 0;
  bool equal_step = false;
  float thmin = 0.0f, step = 0.0f;
};

// Point index of an abscissa: by the constant step, else located in TXV.
int point_index(const Pattern_View& pv, float x) {
  // Of the 1.5, 1 makes the index start at 1 and 0.5 turns the truncation into rounding to the
  // nearest point. With thmin 10, step 0.05 and x 10.12 the sum is 2.4 + 1.5 = 3.9, hence point 3
  // at 10.10. The result is not limited to 1..npts; a caller that indexes with it must clamp it.
  if (pv.equal_step) return to_int((x - pv.thmin) / pv.step + 1.5f);
  if (pv.npts < 1) return 1;
  return klvr_math_general::locate_r(rt::View1<const float>(&txv(1, pv.t), pv.npts), pv.npts, x);
}

std::string f(int w, int d, float v) { return output_fields::f(w, d, v); }
std::string i(int w, std::int64_t v) { return output_fields::i(w, v); }
// Three fields side by side, one for each level p in the order of levels.
std::string f3(int w, int d, const std::array<float, 3>& v) { return f(w, d, v[0]) + f(w, d, v[1]) + f(w, d, v[2]); }

}  // namespace

// Both ends belong to the interval. A NaN in any argument gives false, so such a reflection is
// neither excluded nor counted as a neighbour.
bool in_range(float x, float low, float high) { return low <= x && x <= high; }

// Sections 1 to 8, 10 and 12 gather figures without printing. The report then prints them, and
// sections 9, 11, 13 and 14 work out the rest between their own output lines, so moving a block
// there also moves its text. The four views are read by phase number from 1 up to the clamped nph.
void write_refinement_analysis(int t, int nph, int npar, rt::View1<const float> chi2_int,
                               rt::View1<const float> bragg_r, rt::View1<const float> rf_factor,
                               rt::View1<const float> intensity) {
  // nph bounds the loops over the per-phase tables and npar sizes the vectors of section 4. A
  // negative npar, say -5, would become a huge size in the cast to std::size_t.
  nph = std::clamp(nph, 0, limits::npht);
  npar = std::max(npar, 0);
  Pattern_View pv;
  pv.t = t;
  pv.npts = pattern_input.npts(t);
  pv.maxreflx = std::max(run_dimensions.maxreflx, 1);
  pv.uni = pattern_control.uni(t);
  pv.equal_step = pattern_input.const_step(t) == 1;
  pv.thmin = pattern_control.thmin(t);
  pv.step = pattern_control.step(t);
  const int npts = pv.npts;
  const int nex = std::clamp(pattern_control.nex(t), 0, limits::iexcl);
  // The same flag picks the agreement set here and the points simulated in section 3, so the
  // expected residuals are divided by sums from the matching set.
  const bool all_points = background_flags.bg_recompute(t);
  const Agreement_Set& stats = all_points ? pattern_agreement(t).all : pattern_agreement(t).bragg;
  const float chi2 = stats.chi2;
  const int rpa = run_control.rpa;

  auto irf = [&](int k) { return phase_control.irf(k)(t); };
  // listed is the test of every per-phase table in the report. A phase that fails it may still
  // have weights and reflection counts; it is just not printed.
  auto present = [&](int k) { return phase_control.ph_contr(k)(t) == 1 && !phase_control.phase_idle(k); };
  auto listed = [&](int k) { return present(k) && irf(k) != 4; };

  // 1. Weights of the phases and their averages.
  Per_Phase<float> w{};
  // Phases with Irf 4 stay out of the sum and keep the weight 0, so the weights of the others add
  // up to 1 whenever the total is not zero.
  float total = 0.0f;
  for (int k = 1; k <= nph; ++k)
    if (irf(k) != 4) total += intensity(k);
  float bragg_av = 0.0f, rf_av = 0.0f;
  for (int k = 1; k <= nph; ++k) {
    // A pattern without intensity gives every phase the weight 0.
    if (irf(k) == 4 || total == 0.0f) continue;
    // Intensities of 300 and 100 give the weights 0.75 and 0.25; Bragg factors of 4 and 8 then
    // average to 0.75 * 4 + 0.25 * 8 = 5.
    w(k) = intensity(k) / total;
    bragg_av += w(k) * bragg_r(k);
    rf_av += w(k) * rf_factor(k);
  }
  // The phase number comes out of a packed reflection word and may lie outside 1..nph. Such a
  // reflection weighs nothing, and w is not indexed with it.
  auto weight = [&](int k) { return k >= 1 && k <= nph ? w(k) : 0.0f; };
  Per_Phase<float> sharp_fwhm{}, sharp_pos{};
  // Starting value for the search of the smallest width in section 6. A phase without a counted
  // reflection narrower than this keeps 1000 and the position 0.
  sharp_fwhm.fill(1000.0f);

  // 2. A new random sequence for the simulated counts.
  const std::array<std::int32_t, 1> clock_seed{0};
  // Has to run before section 3, whose Poisson draws are the only random numbers this function
  // takes.
  init_random_seed(rt::View1<const std::int32_t>(clock_seed.data(), 1));

  // Excluded regions as point indices.
  std::vector<std::array<int, 2>> excluded_points;
  // Both indices belong to the region. Section 3 compares whole points with them, while section 6
  // tests peaks against the limits on the abscissa, since there the margin depends on the width of
  // each peak.
  for (int e = 1; e <= nex; ++e)
    excluded_points.push_back(
        {point_index(pv, control_file_head.exc_low(e, t)), point_index(pv, control_file_head.exc_high(e, t))});

  // 3. Expected residuals and the residuals by region.
  const int quarter = npts / 4;
  std::array<float, 4> region{};
  float expected_sum = 0.0f;
  for (int p = 1; p <= npts; ++p) {
    const std::int32_t k = kr(p, t);
    // Code 0 drops a point unless all points are wanted; the code maxreflx drops it in either
    // case.
    if ((k == 0 && !all_points) || k == pv.maxreflx) continue;
    bool skip = false;
    for (const auto& b : excluded_points) skip = skip || (b[0] <= p && p <= b[1]);
    if (skip) continue;
    const float yo = y(p, t), v = var(p, t);
    // A point without a usable variance is simulated as raw counts.
    float a = v > 0.0f ? yo / v : 1.0f;
    // The negated comparison also catches a NaN and negative factors, which a plain a < 0.0001f
    // would not do for the NaN. An observed intensity of 0 gives a = 0 and ends here too, which
    // keeps the division by a below possible.
    if (!(a >= 0.0001f) || std::isinf(a)) a = 1.0f;
    // Counts have a variance equal to their mean, so yo / v is the factor that turns the intensity
    // back into counts. With yo 50 and v 25, a is 2 and the mean is 100 counts; a draw of 110 goes
    // back to 55 and adds 5 to the sum.
    const std::int32_t counts = klvr_random_deviates::poisson_deviate(yo * a);
    expected_sum += std::fabs(yo - static_cast<float>(counts) / a);
    // The integer quarter leaves the remainder to the last region: 10 points give a quarter of 2
    // and the regions 1-2, 3-4, 5-6 and 7-10.
    const int r = p <= quarter ? 0 : p <= 2 * quarter ? 1 : p <= 3 * quarter ? 2 : 3;
    // The sign is kept, so misfits of opposite sign cancel and a large sum points to a region
    // where the calculated profile lies mostly on one side.
    region[static_cast<std::size_t>(r)] += yo - yc(p, t);
  }
  // The two expected factors share the numerator and differ in the denominator alone: the sum of
  // the observed intensities here, the net sum below.
  const float expected_rp = rt::quotient(100.0f * expected_sum, stats.sum_yobs);
  const float expected_crp = rt::quotient(100.0f * expected_sum, stats.sum_ynet);

  // 4. Classes of the refined parameters, by the first slot carrying each.
  std::vector<Kind> kind(static_cast<std::size_t>(npar) + 1, Kind::none);
  // Stays 0 for a global parameter and for a number that no slot carries; both vectors leave
  // element 0 unused so that a number is its own index.
  std::vector<int> phase_of(static_cast<std::size_t>(npar) + 1, 0);
  bool orientation_refined = false;
  auto valid = [&](int n) { return n >= 1 && n <= npar; };
  // The atoms of all phases stand in one list. With 5 atoms before phase k and 3 of its own, the
  // visit goes to 6, 7 and 8; the limit stops it at the end of the table.
  auto atoms_of = [&](int k, auto&& visit) {
    const int offset = atoms_before(k);
    const int nat = phase_control.nat(k);
    for (int a = offset + 1; a <= std::min(offset + nat, limits::nats); ++a) visit(a);
  };
  // Every slot carrying a number, in the order of the classes: the global
  // slots of the pattern, then phase by phase its phase-pattern slots and
  // the slots of its atoms.
  auto each_slot = [&](auto&& visit) {
    for (int s = 1; s <= limits::ngl; ++s) visit(pattern_parameters.number(s, t), Kind::global, 0);
    for (int k = 1; k <= nph; ++k) {
      for (int s = 1; s <= limits::mpar; ++s)
        visit(phase_pattern_parameters.number(k, s, t), s == 12 || s == 13 ? Kind::orientation : Kind::profile, k);
      atoms_of(k, [&](int a) {
        for (int s = 1; s <= limits::nat_p; ++s) visit(atom_parameters.number(a, s), Kind::atom, k);
      });
    }
  };
  // The first visit wins, so the order of each_slot decides the class. A number 7 met in a profile
  // slot of phase 1 and later on an atom of phase 2 counts once, as a profile parameter of phase
  // 1. Slots with a number outside 1..npar are passed over.
  each_slot([&](int n, Kind kd, int k) {
    if (!valid(n) || kind[static_cast<std::size_t>(n)] != Kind::none) return;
    kind[static_cast<std::size_t>(n)] = kd;
    phase_of[static_cast<std::size_t>(n)] = k;
    // Reached only when the orientation slot is the first to carry the number. If an earlier slot
    // has already classed it, the flag is not set and the question of section 14 is not asked on
    // its account.
    if (kd == Kind::orientation) orientation_refined = true;
  });
  // Counting runs over numbers, not slots, so a shared parameter is counted once and the three
  // totals together cannot exceed npar. Orientation is counted with the atoms because it changes
  // intensities.
  int n_glob = 0, n_prof = 0, n_int = 0;
  Per_Phase<int> nprofp{}, nintdp{};
  for (int n = 1; n <= npar; ++n) {
    const Kind kd = kind[static_cast<std::size_t>(n)];
    const int k = phase_of[static_cast<std::size_t>(n)];
    if (kd == Kind::global) {
      ++n_glob;
    } else if (kd == Kind::profile) {
      ++n_prof;
      ++nprofp(k);
    } else if (kd == Kind::orientation || kd == Kind::atom) {
      ++n_int;
      ++nintdp(k);
    }
  }

  // 5. Occurrences of each number, and those in a kind of slot other than
  // the number's own.
  std::vector<int> occurrences(static_cast<std::size_t>(npar) + 1, 0), distinct(static_cast<std::size_t>(npar) + 1, 0);
  // Needs a second pass, since it compares each slot with the class settled by the first. The
  // number 7 of the example above gets 2 occurrences and 1 distinct. Only kinds are compared: a
  // profile number shared by two phases is not distinct.
  each_slot([&](int n, Kind kd, int) {
    if (!valid(n)) return;
    ++occurrences[static_cast<std::size_t>(n)];
    if (kd != kind[static_cast<std::size_t>(n)]) ++distinct[static_cast<std::size_t>(n)];
  });

  // 6. Effective numbers of reflections.
  int nrefl = 0;
  for (int k = 1; k <= nph; ++k)
    if (!phase_control.phase_idle(k)) nrefl += reflection_phases.nrefl(k)(t);
  nrefl = std::min(nrefl, pv.maxreflx);
  // Widens each excluded region by this many peak widths on both sides. With Wdt 8 and a width of
  // 0.1 the margin is 0.8, so a region from 30 to 31 also takes out a peak at 31.7.
  const float range_factor = pattern_control.wdt(t) * excluded_margin;
  float fwhm_sum = 0.0f;
  int counted = 0, first_j = 0, last_j = 0, independent = 0;
  // enref weighs each reflection against its neighbours of all phases, enref_k only against those
  // of its own phase; the ratios of section 10 use the first, the phase table the second.
  std::array<float, 3> enref{};
  Per_Phase<std::array<float, 3>> enref_k{};
  Per_Phase<int> nref{};
  for (int j = 1; j <= nrefl; ++j) {
    const Packed_Reflection rj = unpack_reflection_word(irefs(j, t));
    const int k = rj.phase;
    const float pos = reflection_tick_position(j, t, k);
    // Column 1 of REFS holds the full width at half maximum, in the units of the abscissa; the
    // margin and the neighbour windows scale with it.
    const float h = refs_at(j, 1, t);
    bool skip = false;
    for (int e = 1; e <= nex && !skip; ++e)
      skip = in_range(pos, control_file_head.exc_low(e, t) - range_factor * h,
                      control_file_head.exc_high(e, t) + range_factor * h);
    // A peak outside the measured range is not a reflection of the
    // pattern: the final list leaves it out of the phase's Chi2, and so
    // does the count of effective reflections its degrees of freedom use.
    if (skip || rj.code != 1 || !peak_in_measured_range(t, pos)) continue;
    fwhm_sum += h;
    ++counted;
    // First and last go by the order of the list, not by comparing positions. 0 means that nothing
    // was counted, which range_row turns into zeros.
    if (first_j == 0) first_j = j;
    last_j = j;
    // The point nearest the reflection and the reflections that reach it.
    const int point = std::clamp(point_index(pv, pos), 1, std::max(npts, 1));
    // A point packs the first and last reflection that reach it into one number, first + last *
    // maxreflx. With maxreflx 1000 the code 57012 gives 12 and 57. Code 0 gives first 1 and last
    // 0, an empty loop.
    const std::int32_t code = npts >= 1 ? kr(point, t) : 0;
    int first_r = 1, last_r = 0;  // a point with no reflections (MaxREFLX) has none
    if (code != pv.maxreflx) {
      first_r = std::max(code % pv.maxreflx, 1);
      last_r = std::min((code / pv.maxreflx) % pv.maxreflx, nrefl);
    }
    const bool own_phase = k >= 1 && k <= nph;
    if (own_phase && h < sharp_fwhm(k)) {
      sharp_fwhm(k) = h;
      // Takes column 2 and not pos: section 9 derives Q from the position without the zero and
      // displacement terms that reflection_tick_position may add for the comparison with the
      // measured scale.
      sharp_pos(k) = refs_at(j, 2, t);
    }
    // Sums of the phase weights inside the window of each level, over all phases and over phase k.
    // The reflection meets itself in the loop when its point lists it, so its own weight is
    // normally part of both.
    std::array<float, 3> s{}, own{};
    for (int r = first_r; r <= last_r; ++r) {
      const Packed_Reflection rr = unpack_reflection_word(irefs(r, t));
      if (rr.code != 1) continue;
      const float pr = reflection_tick_position(r, t, rr.phase);
      for (std::size_t q = 0; q < 3; ++q) {
        const float half = levels[q] * h;
        if (!in_range(pr, pos - half, pos + half)) continue;
        s[q] += weight(rr.phase);
        if (rr.phase == k) own[q] += weight(k);
      }
    }
    for (std::size_t q = 0; q < 3; ++q) {
      // With one phase of weight 1 and two neighbours in the window, s is 3 and the reflection
      // counts 1/3. The floor of 1 lets an isolated reflection of a phase of weight 0.75 count
      // 0.75 and not 0.75 / 0.75 = 1, and it prevents a division by zero when the weights are 0.
      enref[q] += weight(k) / std::max(s[q], 1.0f);
      if (own_phase) enref_k(k)[q] += weight(k) / std::max(own[q], 1.0f);
    }
    if (own_phase) ++nref(k);
    ++independent;
  }

  // 7. Average width; a pattern without counted reflections shows 0.
  const float fwhm_av = counted > 0 ? fwhm_sum / static_cast<float>(counted) : 0.0f;
  float fwhm_steps = 0.0f;
  if (pv.equal_step) {
    fwhm_steps = fwhm_av / pv.step;
  } else if (npts >= 2) {
    // Without a constant step the mean step stands in. For 1001 points from 10 to 110 and an
    // average width of 0.4 this is 1000 * 0.4 / 100 = 4 steps. Section 13 takes its square root.
    fwhm_steps = static_cast<float>(npts - 1) * fwhm_av / (txv(npts, t) - txv(1, t));
  }

  // 8. Range of the counted reflections (zeros when there is none).
  const float dtt1 = pattern_blocks.dtt1_total(t);
  const float lambda = pattern_control.lambda1(t);
  struct Range_Row {
    float pos = 0.0f, s = 0.0f, d = 0.0f, stl = 0.0f, q = 0.0f;
  };
  // Everything follows from s = 1/d. In time of flight d is position / Dtt1, in energy it is Dtt1
  // / position, and in 2theta Bragg's law gives it. Index 0 has to return before the divisions.
  auto range_row = [&](int j) {
    Range_Row row;
    if (j == 0) return row;
    row.pos = refs_at(j, 2, t);
    if (pv.uni == 1) {
      row.s = dtt1 / row.pos;
    } else if (pv.uni == 2) {
      row.s = row.pos / dtt1;
    } else {
      // For 2theta 60 and lambda 1.5, s is 2 * 0.5 / 1.5 = 0.6667, from which d = 1.5,
      // sin(theta)/lambda = 0.3333 and Q = 4.1888 follow.
      row.s = 2.0f * klvr_math_general::sind_sp(0.5f * row.pos) / lambda;
    }
    row.d = 1.0f / row.s;
    row.stl = 0.5f / row.d;
    row.q = four_pi * row.stl;
    return row;
  };
  const Range_Row lo = range_row(first_j), hi = range_row(last_j);

  // 10. Ratios of the effective counts to the intensity parameters.
  const float n_int_div = static_cast<float>(std::max(n_int, 1));
  // A wider window takes in more neighbours and lowers the count, hence p = 1 is the pessimistic
  // view and p = 1/4 the optimistic one. The divisor is at least 1, so without intensity
  // parameters the ratio is the effective count itself.
  const float pessimistic = enref[0] / n_int_div, eclectic = enref[1] / n_int_div, optimistic = enref[2] / n_int_div;

  // 12. Scott's formula.
  const int scott_k = to_int(static_cast<float>(n_glob - scott_count(t) + n_prof) + scott_sum(t));
  std::array<float, 3> scott{};
  // With scott_k 40, an effective count of 30 and 10 intensity parameters this is 40 / 20 + 1 = 3.
  // With the count at 10 and 30 parameters it is |-2 + 1| = 1: the absolute value keeps the square
  // root of section 13 real.
  for (std::size_t q = 0; q < 3; ++q)
    scott[q] = std::fabs(rt::quotient(static_cast<float>(scott_k), enref[q] - static_cast<float>(n_int)) + 1.0f);

  // ---- the report ----
  const std::string rule = "       ----------------------------------------------------";
  blank();
  blank();
  put(rule);
  put("       -    ANALYSIS OF THE REFINEMENT FOR PATTERN # " + i(2, t) + "   -");
  put(rule);
  blank();
  blank();
  put(" => GLOBAL INDICATORS:");
  blank();
  put("    The first and last reflections appears at:");
  put("    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) => " + f(14, 3, lo.pos) + f(14, 3, hi.pos));
  put("    s (angstroms-1) => " + f(10, 4, lo.s) + f(10, 4, hi.s));
  put("    D (angstroms  ) => " + f(10, 4, lo.d) + f(10, 4, hi.d));
  put("    sin(theta/lamb) => " + f(10, 4, lo.stl) + f(10, 4, hi.stl));
  put("    Q (angstroms-1) => " + f(10, 4, lo.q) + f(10, 4, hi.q));
  blank();
  put("    The average FWHM is: " + f(8, 4, fwhm_av) + "  Fwhm(av)/step = " + f(8, 4, fwhm_steps));
  blank();
  put(" => Sum(Yiobs-Yical): " + f(11, 2, region[0]) + f(11, 2, region[1]) + f(11, 2, region[2]) + f(11, 2, region[3]) +
      " <- Four regions");
  put("            Total ->  " + f(11, 2, region[0] + region[1] + region[2] + region[3]));
  blank();
  put("  Expected Rp (background uncorrected): " + f(8, 2, expected_rp) + " Observed-> " + f(8, 2, stats.rp));
  put("  Expected cRp(background   corrected): " + f(8, 2, expected_crp) + " Observed-> " + f(8, 2, stats.crp));
  put("  -> Ratio Rp/Exp=cRp/cExp: " + f(8, 2, rt::quotient(stats.rp, expected_rp)));
  put("  Weighted Average Bragg R-factor: " + f(8, 2, bragg_av));
  put("  Weighted Average      RF-factor: " + f(8, 2, rf_av));
  put("  Reduced Chi-square : " + f(8, 2, chi2));
  blank();
  put(" => Total number of \"independent\" reflections: " + i(6, independent));
  put("    Effective number (account for resolution) of reflections: ");
  put("                      at level p=1.00  :" + f(6, 1, enref[0]));
  put("                      at level p=0.50  :" + f(6, 1, enref[1]));
  put("                      at level p=0.25  :" + f(6, 1, enref[2]));
  blank();
  put("    A reflection contributes as x/(x+nearest), where \"x\"  ");
  put("    is the fraction of the total area of the current phase and ");
  put("   \"nearest\" is the number of adjacent reflections verifying the formula:");
  blank();
  put("    Postn-p*FWHM <= Postn(adjacent) <= Postn+p*FWHM ");
  blank();
  put("   \"nearest\" is weighted by the corresponding \"x(s)\" ");
  blank();
  put(" =>             Number of global  refined parameters: " + i(6, n_glob));
  put("                Number of profile refined parameters: " + i(6, n_prof));
  put("    Number of intensity-affecting refined parameters: " + i(6, n_int));
  put("      (Preferred orientation belongs to this class)   ");
  blank();
  put(" => (Effective Number of reflections)/(Number of intensity parameters)= refni");
  put("      Ratio ( Optimistic view,p=0.25): " + f(6, 1, optimistic));
  put("      Ratio (Pessimistic view,p=1.00): " + f(6, 1, pessimistic));
  put("      Ratio (   Eclectic view,p=0.50): " + f(6, 1, eclectic));
  // The records open with a four-letter key. SOLV holds the ratios in the order p = 1, 1/2, 1/4,
  // the reverse of optimistic first, and not in the order of the lines above.
  if (rpa > 0) {
    rt::write_record(rpa_unit, "EXRP " + f(8, 3, expected_rp) + f(8, 3, rt::quotient(stats.rp, expected_rp)));
    rt::write_record(rpa_unit, "REFL " + i(5, independent) + f3(8, 2, enref));
    rt::write_record(rpa_unit, "REFP " + i(5, n_glob) + i(5, n_prof) + i(5, n_int));
    rt::write_record(rpa_unit, "SOLV " + f(8, 2, pessimistic) + f(8, 2, eclectic) + f(8, 2, optimistic));
  }

  // 9. The sharpest reflection of each listed phase.
  blank();
  put(" => PHASE DEPENDENT INDICATORS:");
  blank();
  put(" => Positions and FWHM of the sharpest reflection");
  blank();
  put("     Phase  2Theta/TOF  FWHM     Q       DQ      Delta   Dd/d(%)");
  blank();
  for (int k = 1; k <= nph; ++k) {
    if (!listed(k)) continue;
    const float p = sharp_pos(k), h = sharp_fwhm(k);
    float q, dq, dd;
    if (pv.uni == 1 || pv.uni == 2) {
      q = pv.uni == 1 ? two_pi * dtt1 / p : two_pi * p / dtt1;
      // Q is proportional to the position or to its inverse, so the relative width carries over
      // unchanged: a width of 50 at position 10000 is 0.5 percent in both.
      dq = h * q / p;
      dd = 100.0f * h / p;
    } else {
      q = four_pi * klvr_math_general::sind_sp(0.5f * p) / lambda;
      // Derivative of the line above for a width in degrees of 2theta: 4 pi * cos(theta) / lambda
      // times h / 2 in radians, and 4 pi / 2 * pi / 180 is 0.1096622.
      dq = 0.1096622f * h * klvr_math_general::cosd_sp(0.5f * p) / lambda;
      dd = rt::quotient(100.0f * dq, q);
    }
    const float volume = phase_volumes(k)(t)[0];
    // The spacing shrinks with the cell volume and with the square of Q. Nsym 8, a volume of 100
    // and Q 2 give 19.739208 * 8 / 400 = 0.395.
    const float delta = rt::quotient(19.739208f * static_cast<float>(phase_control.nsym(k)), volume * q * q);
    put(i(8, k) + "  " + f(9, 2, p) + f(9, 4, h) + f(9, 4, q) + f(9, 5, dq) + f(9, 5, delta) + f(7, 3, dd));
  }
  blank();
  put("   Q ,DQ(FWHM in Q-space) and Delta are given in 1/angstroms");
  put(" Delta is the expected step between consecutive reflections at Q");
  blank();
  put(" Phase    %Cont  Nintdp  Nprofp   Nref      Enref(Effective)");
  put("                                         R:p=1  R:p=1/2  R:p=1/4");
  // Filled by the loop of this table and read again in sections 11 and 13, so this loop must come
  // first and all three must use the same test, or a phase would show zeros.
  Per_Phase<std::array<float, 3>> dof{}, chi2_phase{};
  for (int k = 1; k <= nph; ++k) {
    if (!listed(k)) continue;
    const auto& e = enref_k(k);
    std::array<float, 3> ratio{};
    for (std::size_t q = 0; q < 3; ++q) {
      ratio[q] = e[q] / static_cast<float>(std::max(nintdp(k), 1));
      // An effective count of 12.5 with 4 parameters leaves 8.5 degrees of freedom; 3 with 5
      // parameters would be negative and is raised to 1, so the Chi2 below keeps its sign.
      dof(k)[q] = std::max(1.0f, e[q] - static_cast<float>(nintdp(k)));
      chi2_phase(k)[q] = rt::quotient(chi2_int(k), dof(k)[q]);
    }
    put(" " + i(5, k) + f(8, 2, 100.0f * w(k)) + i(8, nintdp(k)) + i(8, nprofp(k)) + i(8, nref(k)) + f3(8, 2, e));
    put(std::string(38, ' ') + f3(8, 2, ratio));
  }
  put("  Where:");
  put("  %Cont: percentage of the total integrated intensity (100x)");
  put(" Nintdp: Number of intensity-affecting refined parameters");
  put(" Nprofp: Number of profile refined parameters");
  put("   Nref: Number \"independent\" contributing reflections");
  put("  Enref: Effective Number of reflections for each p-value");
  put("R:p=1/n: Ratio Enref(Effective)/Nintdp");
  blank();

  // 11. Degrees of freedom and Chi2 of the integrated intensities.
  blank();
  put(" => ANALYSIS OF STANDARD DEVIATIONS");
  blank();
  for (int k = 1; k <= nph; ++k) {
    if (!listed(k)) continue;
    put("    Phase: " + i(2, k) + " Degrees of freedom for p=1, 1/2, 1/4: " + f3(8, 2, dof(k)));
    put(std::string(13, ' ') + " Chi2 based on integrated intensities: " + f3(8, 2, chi2_phase(k)));
  }
  put(std::string(13, ' ') + " Calculated with Scott'S FORMULA     : " + f3(8, 2, scott));

  // 13. The factors of the standard deviations.
  const float scor_berar = pattern_agreement(t).scor;
  // An average width of 4 steps gives the factor 2; with no counted reflection the width is 0 and
  // so is the factor.
  const float scor_pawley = std::sqrt(fwhm_steps);
  blank();
  put(" => Standard deviations concern the PRECISION of parameters and");
  put("    represent ACCURACY only if there is no systematic errors");
  put("    A better estimate of the accuracy of structural parameters");
  put("    is obtained multiplying sigmas by the parameter SCOR");
  put(" -> SCOR = " + f(8, 4, scor_berar) + " { Berar'S FORMULA}");
  put(" -> SCOR = " + f(8, 4, scor_pawley) + " {Pawley'S FORMULA}");
  if (rpa > 0) rt::write_record(rpa_unit, "SCOR " + f(10, 4, scor_berar));
  put(" -> Application of modified Scott'S FORMULA");
  for (int k = 1; k <= nph; ++k) {
    if (!listed(k)) continue;
    std::array<float, 3> scor{};
    // Compares the Chi2 of the integrated intensities with that of the profile: 8 against 2 gives
    // a factor of 2 on the standard deviations.
    for (std::size_t q = 0; q < 3; ++q) scor[q] = std::sqrt(rt::quotient(chi2_phase(k)[q], chi2));
    put("    SCOR(p=1,1/2,1/4) = " + f3(8, 4, scor));
    // Phases from 10 on keep their number in the record (two digits).
    if (rpa > 0) rt::write_record(rpa_unit, "SCOR" + output_fields::i_wide(1, k, false) + "  " + f3(8, 2, scor));
  }
  std::array<float, 3> scor_expected{};
  for (std::size_t q = 0; q < 3; ++q) scor_expected[q] = std::sqrt(rt::quotient(scott[q], chi2));
  put("    SCOR(expected Si) = " + f3(8, 4, scor_expected));
  put("   Warning! Do not take into account Scott'S SCOR");
  put("            These indicators are under test....");

  // Parameters that share a number.
  blank();
  put(" => ANALYSIS OF CORRELATED PARAMETERS ");
  blank();
  // A number counted as distinct occurs at least twice, so the warnings of the second loop concern
  // a subset of the parameters listed by the first.
  int correlated = 0, distinct_count = 0;
  for (int n = 1; n <= npar; ++n) {
    const int m = occurrences[static_cast<std::size_t>(n)];
    if (m <= 1) continue;
    ++correlated;
    put("  -> The parameter: " + i(4, n) + " appears" + i(4, m) + " times");
  }
  put("  -> The number of correlated parameters is :" + i(4, correlated));
  blank();
  for (int n = 1; n <= npar; ++n) {
    if (distinct[static_cast<std::size_t>(n)] == 0) continue;
    ++distinct_count;
    put(" => WARNING!!!  Parameter: " + i(4, n) + " -> correlation of distinct kind");
  }

  // 14. The verdict.
  int warnings = 4 * distinct_count, grade = 0, remark = 0;
  if (chi2 < 0.9f) {
    put(" => WARNING!:");
    put("  Reduced Chi-square  TOO LOW, probably the standard deviations");
    put("  of the data are not correct and/or you are using an excessive");
    put("  number of parameters");
    ++warnings;
  }
  // Asked only when an orientation parameter is refined and Job is 1 or -1; it adds one warning,
  // whatever the fit is like.
  if (orientation_refined && std::abs(pattern_control.job(t)) == 1) {
    put(" => WARNING!:");
    put("  Are you really dealing with a preferred orientation problem?");
    ++warnings;
  }
  // Above 10 neither grade nor remark is set, so no closing verdict follows. Below that, the
  // average Bragg factor decides which of the two is set; they are never both nonzero.
  if (chi2 > 10.0f) {
    put(" => WARNING!:");
    if (bragg_av < 8.0f) {
      put("  Reduced Chi-square  TOO HIGH, the model is probably good but");
      put("  the residuals are dominated by systematic errors in profile.");
      if (bragg_av > 5.0f) put("  Try to improve the peak shape model!");
    } else {
      put("  Reduced Chi-square and average R-Bragg are TOO HIGH");
      put("  the model should be improved  ");
    }
    ++warnings;
  } else if (bragg_av < 5.0f) {
    // A Chi2 of 2.1 gives 10 and one of 6 gives 5. Exactly 3 fails both comparisons and gets 1, as
    // does a NaN, which also passes the test against 10 above.
    grade = chi2 < 3.0f ? 10 : chi2 > 3.0f ? 5 : 1;
  } else if (bragg_av < 8.0f) {
    grade = 1;
  } else if (bragg_av < 15.0f) {
    remark = chi2 < 3.0f ? 5 : 1;
  } else {
    remark = 1;
  }
  if (eclectic < 4.0f) {
    put(" => WARNING!:");
    put("  Eclectic-view-ratio is TOO LOW (<4), if there is no constraint");
    put("  your intensity-affecting parameters could be rather inaccurate !");
    ++warnings;
  }
  // Each number shared between distinct kinds counts as 4 warnings, so a single one is enough to
  // get here. Two or three warnings print neither this line nor a verdict.
  if (warnings >= 4) {
    put(" => Please, check carefully what are you doing!");
  } else if (warnings <= 1) {
    if (grade == 1) put(" => Your refinement could still be improved!");
    if (grade == 5) put(" => Your refinement seems to be rather good!");
    // A grade of 10 with one warning prints no verdict. This happens for a Chi2 of 0.5 with a low
    // Bragg factor, where the warning about a Chi2 that is too low already stands.
    if (grade == 10 && warnings == 0) put(" => Your refinement seems to be very good!");
    if (remark == 1) {
      put(" => Your Chi-square is NOT HIGH but the model could be improved");
      put("    if the statistic is good enough!");
    } else if (remark == 5) {
      put(" => Chi-square is LOW but the HIGH R-Bragg factor can be due to");
      put("    a bad structural model and/or a rather poor statistic");
    }
  }
}

}  // namespace tessaro
