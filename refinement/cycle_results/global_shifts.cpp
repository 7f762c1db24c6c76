// The results of a cycle: flags of the call, the shift rule shared by every
// family of refined quantities, the order of the blocks and the Chi2 lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/agreement.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro {

namespace {

bool pattern_on(int p) { return run_dimensions.w_pat(p) != 0; }
bool intensity_pattern(int p) { return control_file_head.int_flag(p); }
void out(std::string_view f, const rt::OutList& items) { rt::write_formatted(7, f, items); }
void sum(std::string_view f, const rt::OutList& items) { rt::write_formatted(8, f, items); }

// The sign of jbt is ignored, so -5 counts like 5. Types 10 and 15 count only when magmat is
// nonzero for the phase.
bool magnetic_phase(int p) {
  const int j = std::abs(phase_control.jbt(p));
  return j == 1 || j == 5 || ((j == 10 || j == 15) && phase_control.magmat(p) != 0);
}

}  // namespace

// Numbers above nref_par can still have a solution in vx; their shifts are added in full, without
// limits, even when nre is set.
bool shift_is_limited(int number) { return run_control.nre != 0 && number <= run_control.nref_par; }

// For one number met with multipliers -1, 0.5 and 1 in that order, the first fills VALX/SVALX/DVX
// provisionally, 0.5 overwrites it and 1 changes nothing. A zero multiplier is treated like a
// negative one.
void record_parameter(int number, float multiplier, float value, float sigma, float shift) {
  auto& sc = shift_call;
  if (number < 1 || static_cast<std::size_t>(number) >= sc.recorded.size()) return;
  const auto n = static_cast<std::size_t>(number);
  // Counted ahead of the early returns: quantities that share the number but are not stored must
  // still enter the balance that shift_put_back reads.
  ++sc.taken[n];
  if (sc.recorded[n] != 0) return;
  if (multiplier > 0.0f) {
    sc.recorded[n] = 1;
  } else {
    // A quantity with a negative multiplier only stands in until one with a
    // positive multiplier comes; the first one visited is kept.
    if (sc.provisional[n] != 0) return;
    sc.provisional[n] = 1;
  }
  valx(number) = value;
  svalx(number) = sigma;
  dvx(number) = shift;
}

// Call it once per quantity and only after record_parameter has counted that quantity, since it
// takes one count back. VALX/SVALX/DVX keep what was recorded.
void note_shift_put_back(int number) {
  auto& sc = shift_call;
  if (number < 1 || static_cast<std::size_t>(number) >= sc.put_back.size()) return;
  const auto n = static_cast<std::size_t>(number);
  --sc.taken[n];
  sc.put_back[n] = 1;
}

// With two quantities on one number, one put back leaves taken at 1 and the answer is false; both
// put back leave 0 and it is true.
bool shift_put_back(int number) {
  const auto& sc = shift_call;
  if (number < 1 || static_cast<std::size_t>(number) >= sc.put_back.size()) return false;
  const auto n = static_cast<std::size_t>(number);
  return sc.put_back[n] != 0 && sc.taken[n] <= 0;
}

Shift_Result apply_shift_rule(float& value, float multiplier, int number, float relaxation) {
  Shift_Result r;
  // A number outside the solved parameters has no solution to apply.
  if (number <= 0 || number > vx.ubound() || number > rjac.rows()) return r;
  // The diagonal of rjac is read as a variance; the inner fabs keeps the root defined if it is
  // negative. With 0.04 there, multiplier -0.5, vx 0.2 and relaxation 0.8, sigma is 0.1 and the
  // shift -0.08: the sign of the multiplier stays in the shift only.
  r.sigma = std::fabs(multiplier * std::sqrt(std::fabs(rjac(number, number))));
  r.shift = relaxation * multiplier * vx(number);
  if (shift_is_limited(number)) {
    if (cycle_results_hooks.apply_limited_shift == nullptr) routine_not_available("apply_limited_shift");
    // The hook gets the shift by value and may change only the quantity, so the shift recorded and
    // returned below is the computed one, even where a limit cut it.
    cycle_results_hooks.apply_limited_shift(value, r.shift, multiplier, number, shift_call.out_of_limit_count);
  } else {
    value += r.shift;
  }
  // Recorded after the update, so VALX holds the new value, not the one before the shift.
  record_parameter(number, multiplier, value, r.sigma, r.shift);
  return r;
}

// Must run before any shift of the call: until the vectors are sized, the recording functions
// silently ignore numbers beyond their end.
void start_shift_call(int cycle, int cycle_status) {
  auto& sc = shift_call;
  const int npatt = run_dimensions.npatt;
  for (auto& l : sc.refinement_labels) l = "L.S.";
  for (int k = 1; k <= npatt; ++k)
    if (pattern_on(k) && pattern_control.iwg(k) == 1) sc.refinement_labels(k) = "M.L.";
  // One more than the highest number, so that a parameter number indexes directly and entry 0
  // stays unused: maxparam 200 with 150 refined gives 201 entries.
  const std::size_t numbers =
      static_cast<std::size_t>(std::max({run_dimensions.maxparam, run_control.nref_par, 1})) + 1;
  sc.recorded.assign(numbers, 0);
  sc.provisional.assign(numbers, 0);
  sc.taken.assign(numbers, 0);
  sc.put_back.assign(numbers, 0);
  sc.result_sigma.assign(static_cast<std::size_t>(std::max(run_dimensions.maxparam, limits::mpar)) + 1, 0.0f);
  sc.result_shift.assign(sc.result_sigma.size(), 0.0f);
  if (run_control.nre != 0)
    for (int i = 1; i <= run_control.nref_par && i <= iana.ubound(); ++i) iana(i) = 0;
  sc.out_of_limit_count = 0;
  sc.final_call = cycle == run_control.ncy || cycle_status == 123;
  sc.list_out = sc.final_call || run_control.sho == 0;
  sc.list_sum = sc.final_call;
}

void apply_global_shifts(int cycle, int cycle_status) {
  auto& sc = shift_call;
  const int npatt = run_dimensions.npatt;
  // 1. Flags and the state of the call.
  start_shift_call(cycle, cycle_status);

  // 2 - 4. Headings.
  if (sc.list_out) {
    out("(a)", rt::OutList(" " + std::string(120, '+')));
    out("(a)", rt::OutList(""));
    out("(a,i4)", rt::OutList(" => CYCLE No.: ", cycle));
  }
  // Only messages are written here. The blocks below still run and apply whatever vx holds, so the
  // zero shifts must already be in place.
  if (cycle_status == 123) {
    window_message_writer(" ");
    message_with_values(" Convergence reached at this CYCLE !!!!: CYCLE No.", cycle, 0.0f, 1);
    out("(a)", rt::OutList(" =>  Convergence reached at this CYCLE !!!!"));
    out("(a)", rt::OutList(" =>  Parameter shifts set to zero"));
  }
  if (sc.list_sum) {
    sum("(/a/)", rt::OutList(" ==> RESULTS OF REFINEMENT:"));
    sum("(/a,i4/)", rt::OutList(" => No. of fitted parameters: ", run_control.nref_par));
  }

  // 5. Statistics of the profile patterns.
  if (run_control.cry == 0)
    for (int k = 1; k <= npatt; ++k)
      if (pattern_on(k) && !intensity_pattern(k)) pattern_fit_statistics(k);

  // 6. Phases.
  int last_phase = 0;
  // The recording state is not cleared between phases, so a number shared by several phases is
  // stored and counted across all of them.
  for (int p = 1; p <= run_control.nph; ++p) {
    if (phase_control.phase_idle(p)) continue;
    last_phase = p;
    apply_phase_atom_shifts(p);
    list_phase_restraints(p);
    if (magnetic_phase(p)) {
      if (cycle_results_hooks.apply_magnetic_shifts == nullptr) routine_not_available("apply_magnetic_shifts");
      cycle_results_hooks.apply_magnetic_shifts(p);
    }
    for (int k = 1; k <= npatt; ++k)
      if (pattern_on(k) && phase_control.ph_contr(p)(k) != 0)
        apply_profile_shifts(k, p, sc.out_of_limit_count, sc.list_out, sc.list_sum, sc.recorded);
  }

  // A Pearson VII exponent that the shifts took out of its table's range
  // is a divergence: the agreement factors below would take the shape
  // there.
  if (cycle_status != 123 && run_control.cry == 0)
    if (const std::string cause = pearson_exponent_out_of_range(); !cause.empty())
      strong_divergence(cycle, cycle_state.chi2_bragg, cause);

  // 7. Patterns.
  Per_Pattern<std::string> labels = sc.refinement_labels;
  for (int k = 1; k <= npatt; ++k) {
    if (!pattern_on(k)) continue;
    const bool laue = pattern_control.uni(k) == 10;
    // Intensity patterns are passed over unless uni is 10; those get their global shifts but no
    // agreement factors.
    if (intensity_pattern(k) && !laue) continue;
    apply_pattern_global_shifts(k);
    if (!laue)
      pattern_agreement_factors(k, sc.list_out ? 1 : 0, sc.list_sum ? 1 : 0, cycle,
                                rt::View1<const std::string>(labels.data(), limits::npatt));
  }

  // 8. General linear restraints.
  if (run_control.nli > 0) list_linear_restraint_results();

  // Numbers whose shift no quantity took, for the convergence test.
  auto& held = cycle_state.shift_put_back;
  // Filled only after the phase and pattern blocks, because a later quantity may still take the
  // shift of a number that an earlier one put back.
  held.assign(sc.put_back.size(), 0);
  for (std::size_t n = 1; n < held.size(); ++n) held[n] = shift_put_back(static_cast<int>(n)) ? 1 : 0;

  // 9 - 10. Out-of-limit list and Chi2.
  const float chi2 = cycle_state.chi2_bragg;
  const std::string chi2_text = " => Global user-weigthed Chi2 (Bragg contrib.): ";
  if (sc.list_out) {
    if (run_control.nre != 0 && sc.out_of_limit_count > 0) {
      if (cycle_results_hooks.out_of_limit_listing == nullptr) routine_not_available("out_of_limit_listing");
      cycle_results_hooks.out_of_limit_listing(sc.list_sum, sc.out_of_limit_count, run_control.nref_par);
    }
    out("(/a,e10.3)", rt::OutList(chi2_text, chi2));
  }
  if (sc.list_sum) sum("(/a,e10.3)", rt::OutList(chi2_text, chi2));
  message_with_values(chi2_text, 0, chi2, 2);

  // 11. Phase R-factors.
  bool r_factors = true;
  // With opt set, the last phase that was not idle decides alone: jbt of 2, -2, 3 or -3 keeps the
  // R-factors. If every phase was idle they stay on.
  if (run_control.opt != 0 && last_phase != 0) {
    const int j = std::abs(phase_control.jbt(last_phase));
    r_factors = j == 2 || j == 3;
  }
  if (r_factors) phase_r_factors(sc.list_out, cycle);

  // 12. Fourier-filtered backgrounds.
  if (run_control.cry == 0) {
    // Filtering changes bk, so it comes after the agreement factors and R-factors of this call.
    for (int k = 1; k <= npatt; ++k) {
      if (!pattern_on(k) || intensity_pattern(k) || signed_nba(k) != -2) continue;
      if (cycle_results_hooks.fourier_filter_background == nullptr) routine_not_available("fourier_filter_background");
      const int w = static_cast<int>(std::lround(pattern_blocks.fourier_window(k)));
      // The smoother needs a power of two not below 2 * npts + 2 * window, which is always less
      // than twice that sum. For 1000 points and window 50 it needs 2100, takes 4096, and the
      // length given is 4200.
      cycle_results_hooks.fourier_filter_background(k, 4 * (w + pattern_input.npts(k)));
    }
  }
}

}  // namespace tessaro
