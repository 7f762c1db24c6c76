// The least-squares cycle driver: per cycle the profile sweep of every
// profile pattern, the integrated intensities, Chi2, the restraints, the
// solution and the update, then the output between cycles and the
// convergence and divergence tests.
#include "refinement/cycles/lsq_cycles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/format.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/agreement.h"
#include "refinement/cycles/normal_matrix.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/width_guard.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "refinement/structure_factors/structure_factor_nuclear.h"

namespace tessaro {

namespace {

constexpr int out_unit = 7;

float residual_sums_of_pattern(int p, int cycle, int mode) {
  pattern_agreement_sums(p, cycle, mode);
  return pattern_agreement(p).bragg.residual;
}

void put(std::string_view f, const rt::OutList& items) { rt::write_formatted(out_unit, f, items); }
void line(std::string_view text) { rt::write_formatted(out_unit, "(a)", rt::OutList(text)); }

bool pattern_on(int p) { return run_dimensions.w_pat(p) != 0; }
bool intensity_pattern(int p) { return control_file_head.int_flag(p); }

struct Sweep_Pair {
  void (*quantities)(int, int, bool&, bool&);
  void (*sum)(int&, int, float);
};

// The hooks of the pattern's kind and their names; false when the abscissa
// has no sweep.
struct Sweep_Hooks {
  Sweep_Pair pair;
  std::string_view quantities_name, sum_name;
};
bool sweep_hooks(int p, Sweep_Hooks& s) {
  const Cycle_Hooks& h = cycle_hooks;
  switch (pattern_control.uni(p)) {
    case 0: {
      const int mode = phase_setup_state.calculation_mode(p);
      if (mode == 1 || mode == 5)
        s = {{h.reflection_quantities_optimised, h.profile_sum_optimised},
             "reflection_quantities_optimised",
             "profile_sum_optimised"};
      else if (mode < 10)
        s = {{h.reflection_quantities_cw, h.profile_sum_cw}, "reflection_quantities_cw", "profile_sum_cw"};
      else
        s = {{h.reflection_quantities_pv, h.profile_sum_pv}, "reflection_quantities_pv", "profile_sum_pv"};
      return true;
    }
    case 1:
      s = {{h.reflection_quantities_tof, h.profile_sum_tof}, "reflection_quantities_tof", "profile_sum_tof"};
      return true;
    case 2:
      s = {{h.reflection_quantities_ed, h.profile_sum_ed}, "reflection_quantities_ed", "profile_sum_ed"};
      return true;
    default: return false;
  }
}

// The routines of the pattern's kind; false when the abscissa has no sweep.
bool sweep_pair(int p, Sweep_Pair& pair) {
  Sweep_Hooks s;
  if (!sweep_hooks(p, s)) return false;
  pair = {need_routine(s.pair.quantities, s.quantities_name), need_routine(s.pair.sum, s.sum_name)};
  return true;
}

void sweep_points(int p, bool& gauss_negative, bool& lorentz_negative) {
  Sweep_Pair pair{};
  sweep_profiles(p).valid = false;
  clear_reflection_nodes(p);
  if (!sweep_pair(p, pair)) return;
  if (sweep_fits_blocks(p)) sweep_points_in_blocks(p, pair.quantities, pair.sum, gauss_negative, lorentz_negative);
  else
    sweep_points_in_order(p, pair.quantities, pair.sum, gauss_negative, lorentz_negative);
  // (Their widths reach no point: a negative one is no notice of the fit.)
  bool gauss_beyond = false, lorentz_beyond = false;
  prepare_reflections_beyond(p, pair.quantities, gauss_beyond, lorentz_beyond);
}

// Profile patterns of one cycle: ordering (or the windows following the
// peaks), background, sweep, width notices.
void profile_patterns(int cycle, int npatt) {
  for (int p = 1; p <= npatt; ++p) {
    if (!pattern_on(p) || intensity_pattern(p)) continue;
    // The list follows the values the cycles reached: a reflection whose
    // profile came to reach the range joins it, one that left it leaves.
    const bool relisted =
        cycle_hooks.follow_reflection_lists != nullptr && cycle_hooks.follow_reflection_lists(p, cycle);
    if (run_control.ias == 1 || cycle == 1)
      need_routine(cycle_hooks.order_point_reflections, "order_point_reflections")(p, pattern_input.npts(p));
    else if (relisted)
      reorder_point_reflections(p, pattern_input.npts(p));
    else if (cycle_hooks.follow_point_windows != nullptr)
      cycle_hooks.follow_point_windows(p, pattern_input.npts(p));
  }
  for (int p = 1; p <= npatt; ++p) {
    if (!pattern_on(p) || intensity_pattern(p)) continue;
    sweep_state.n_swept(p) = 0;
    sweep_state.n_bragg(p) = 0;
    if (background_flags.bg_recompute(p)) need_routine(cycle_hooks.background_cycle, "background_cycle")(p);
  }
  window_message_writer(" Calculation of Yi for all points + Normal Matrix & Vector...");
  cycle_state.negative_width_notice = false;
  for (int p = 1; p <= npatt; ++p) {
    if (!pattern_on(p) || intensity_pattern(p)) continue;
    message_with_values(" Calculation for pattern:", p, 0.0f, 1);
    bool gauss_negative = false, lorentz_negative = false;
    sweep_points(p, gauss_negative, lorentz_negative);
    if (gauss_negative) {
      message_with_values(" W A R N I N G: negative GAUSSIAN FWHM somewhere in pattern:", p, 0.0f, 1);
      window_message_writer(" The program continue ... but check FWHM parameters next run!");
    }
    if (lorentz_negative) {
      message_with_values(" W A R N I N G: negative LORENTZIAN FWHM somewhere in pattern:", p, 0.0f, 1);
      window_message_writer(" The program continue ... but check FWHM parameters next run!");
    }
    if (gauss_negative || lorentz_negative) cycle_state.negative_width_notice = true;
  }
}

void intensity_patterns(int npatt, int n_refined) {
  const bool domains = phase_state.domains_present;
  for (int p = 1; p <= npatt; ++p) {
    if (!pattern_on(p)) continue;
    if (run_control.cry == 4) {
      if (tail_state.itypd == 2) {
        window_message_writer(" Simulation of flipping ratios");
        need_routine(cycle_hooks.simulate_flipping_ratios, "simulate_flipping_ratios")(p);
      } else {
        window_message_writer(" Simulation of single crystal intensities");
        need_routine(cycle_hooks.simulate_single_crystal_intensities, "simulate_single_crystal_intensities")(p);
      }
      continue;
    }
    if (control_file_head.single_pattern_layout)
      window_message_writer(" Calculation of Integrated intensities/Flipping ratios + Normal Matrix & vector...");
    if (pattern_control.uni(p) == 10) {
      if (domains)
        need_routine(cycle_hooks.laue_intensities_normal_matrix_domains, "laue_intensities_normal_matrix_domains")(
            p, n_refined);
      else
        need_routine(cycle_hooks.laue_intensities_normal_matrix, "laue_intensities_normal_matrix")(p, n_refined);
    } else {
      if (domains)
        need_routine(cycle_hooks.intensities_normal_matrix_domains, "intensities_normal_matrix_domains")(p, n_refined);
      else
        need_routine(cycle_hooks.intensities_normal_matrix, "intensities_normal_matrix")(p, n_refined);
    }
  }
}

// Chi2 of the cycle. With new_intensity_calls false (final pass) the
// intensity patterns contribute what the last cycle left in `intensity_part`.
float cycle_chi2(int cycle, int mode, int npatt, int n_refined, bool new_intensity_calls, float& intensity_part) {
  float s = 0.0f;
  cycle_state.weighted_residual_sum = 0.0f;
  const bool single = control_file_head.single_pattern_layout;
  const int cry = run_control.cry;
  if (new_intensity_calls) intensity_part = 0.0f;
  for (int p = 1; p <= npatt; ++p) {
    if (!pattern_on(p)) continue;
    if (cry != 0 && !(intensity_pattern(p) || single)) continue;
    const float wpat = control_file_head.w_pat(p);
    if (intensity_pattern(p) || cry != 0) {
      if (!new_intensity_calls) continue;
      for (int phi = 1; phi <= run_control.nph; ++phi) {
        if (phase_control.ph_contr(phi)(p) == 0) continue;
        float chi2 = 0.0f;
        if (pattern_control.uni(p) == 10)
          chi2 = need_routine(cycle_hooks.laue_agreement_factors, "laue_agreement_factors")(p, phi, 2, cycle);
        else
          chi2 = need_routine(cycle_hooks.intensity_agreement_factors, "intensity_agreement_factors")(p, phi, 2, cycle);
        if (std::abs(phase_control.irf(phi)(p)) == 4) intensity_part += wpat * chi2;
      }
    } else {
      fit_points_all(p) = sweep_state.n_swept(p);
      fit_points_bragg(p) = sweep_state.n_bragg(p);
      const float r = need_routine(cycle_hooks.pattern_residual_sums, "pattern_residual_sums")(p, cycle, mode);
      cycle_state.weighted_residual_sum += wpat * r;
      int divisor = sweep_state.n_bragg(p) - n_refined / run_dimensions.npatt;
      if (divisor < 1) {
        // Fewer points with Bragg contribution than parameters per pattern:
        // the divisor would make this pattern's Chi2 term zero or negative.
        message_with_values(
            " => WARNING: too few points with Bragg contribution for the refined parameters in pattern:", p, 0.0f, 1);
        divisor = 1;
      }
      s += wpat * r / static_cast<float>(divisor);
    }
  }
  return s + intensity_part;
}

// The run cannot go on from a cycle that diverged: the messages, then the
// stop box with its stop flag, before any result of the run is written.
// cause, when not empty, says which value is not a finite number.
// A calculation only has no Chi2 to test its profile: a calculated value
// or background that is not a number (an overflow of the model) stops the
// run at its first point instead of reaching the files.
void stop_on_non_finite_profile(int npatt) {
  for (int p = 1; p <= npatt; ++p) {
    if (!pattern_on(p) || intensity_pattern(p)) continue;
    for (int i = 1; i <= pattern_input.npts(p); ++i) {
      if (std::isfinite(yc(i, p)) && std::isfinite(background_at_point(i, p))) continue;
      const std::string text = " The calculated pattern" + rt::fmt("(i3)", p) + " is not a finite number at point" +
                               rt::fmt("(i8,a,f12.4,a)", i, " (", txv(i, p), ")") + ": check the model's values";
      line(" =>" + text);
      stop_warning_box(text, 1);
    }
  }
}

}  // namespace

void strong_divergence(int cycle, float s, const std::string& cause) {
  put("(a,i3)", rt::OutList(" ==> Strong DIVERGENCE!!, at cycle no.:", cycle));
  if (!cause.empty()) line("  -> " + cause);
  line("  -> Please, fix some parameters in order to determine the origin of divergence");
  line("  -> Check wrong box constraints, 0-initial values, etc");
  put("(a,g14.6)", rt::OutList(" => Chi2_Previous: ", cycle_state.chi2_first));
  // A Chi2 that is not a number is said so by the cause.
  if (std::isfinite(s)) put("(a,g14.6)", rt::OutList(" => Chi2__Current: ", s));
  message_with_values("==> Strong DIVERGENCE!!, at cycle no.:", cycle, 0.0f, 1);
  if (!cause.empty()) window_message_writer("==> " + cause);
  window_message_writer("==> Please, fix some parameters in order to determine the origin of divergence");
  window_message_writer("==> Check wrong box constraints, 0-initial values, etc");
  stop_warning_box(" Unrecoverable divergence!! ", 1);
  rt::stop_program(1);  // not reached: the stop box ends the run
}

namespace {

// The first refined parameter (1..n_refined) whose value(i) is not a
// finite number; 0 when there is none.
template <class V>
int first_non_finite(int n_refined, V value) {
  for (int i = 1; i <= n_refined; ++i)
    if (!std::isfinite(value(i))) return i;
  return 0;
}

std::string parameter_text(int i) {
  const bool named = i >= nampar.lbound() && i <= nampar.ubound();
  return rt::fmt("(i5)", i) + " -> " + (named ? std::string(nampar(i).trimmed()) : std::string());
}

// The cause of a divergence found in the normal equations of the cycle
// (before the solution) or in their solution; empty when all is finite.
std::string non_finite_equations(int n_refined, bool solved) {
  const int i = first_non_finite(n_refined, [](int k) { return vx(k) + rjac(k, k); });
  if (i == 0) return {};
  return std::string(solved ? "Shift or sigma" : "Normal equations") +
         " not a finite number for parameter no.:" + parameter_text(i);
}

void write_viewer_files() {
  const int nph = run_control.nph;
  const std::string code(rt::trim(run_identity.file_code));
  for (int phi = 1; phi <= nph; ++phi) {
    const int offset = atoms_before(phi);
    const std::string digits = phi <= 9 ? rt::fmt("(i1)", phi) : rt::fmt("(i2)", phi);
    const std::string name = code + digits + ".qvx";
    const int jbt = std::abs(phase_control.jbt(phi));
    int mode = 0;
    bool into_other = false;
    if (jbt == 1 || jbt == 5) {
      const std::string tag = "magph" + (phi <= 9 ? digits + " " : digits);
      mode = -1;
      for (int e = 1; e < phi; ++e) {
        if (phase_texts.name(e).view().find(tag) != std::string_view::npos) {
          need_routine(cycle_hooks.write_viewer_file, "write_viewer_file")(phi, offset, 130 + e, e);
          into_other = true;
          break;
        }
      }
    } else if (jbt == 10) {
      mode = -10;
    }
    if (!into_other) {
      rt::OpenOptions opt;
      opt.status = rt::OpenStatus::replace;
      opt.action = rt::OpenAction::write;
      if (rt::open_unit(130 + phi, name, opt) == 0)
        need_routine(cycle_hooks.write_viewer_file, "write_viewer_file")(phi, offset, 130 + phi, mode);
    }
  }
  for (int phi = 1; phi <= nph; ++phi) {
    if (!rt::unit_connected(130 + phi)) continue;
    rt::flush_unit(130 + phi);
    rt::close_unit(130 + phi);
  }
}

// The largest |shift / (Eps sigma)| and its parameter (first on ties),
// leaving out the parameters whose shift the cycle's results put back: a
// shift that moves nothing says nothing of convergence.
float largest_shift_ratio(int n_refined, int& which) {
  float best = 0.0f, best_signed = 0.0f;
  which = 0;
  const auto& held = cycle_state.shift_put_back;
  for (int i = 1; i <= n_refined; ++i) {
    if (static_cast<std::size_t>(i) < held.size() && held[static_cast<std::size_t>(i)] != 0) continue;
    const float r = vx(i) / std::max(std::sqrt(std::fabs(rjac(i, i))) * run_control.eps, 1.0e-7f);
    if (which == 0 || std::fabs(r) > best) {
      best = std::fabs(r);
      best_signed = r;
      which = i;
    }
  }
  return best_signed;
}

}  // namespace

void list_cycle_routines(const std::function<void(bool filled, std::string_view name)>& need) {
  const Cycle_Hooks& h = cycle_hooks;
  const int npatt = run_dimensions.npatt;
  const int cry = run_control.cry;
  for (int p = 1; p <= npatt; ++p)
    if (pattern_on(p)) need(h.set_background_flags, "set_background_flags");
  if (run_control.ncy < 1) return;
  // The patterns of the cycle (profile_patterns, intensity_patterns).
  for (int p = 1; p <= npatt && cry == 0; ++p) {
    if (!pattern_on(p) || intensity_pattern(p)) continue;
    need(h.order_point_reflections, "order_point_reflections");
    if (Sweep_Hooks s; sweep_hooks(p, s)) {
      need(s.pair.quantities, s.quantities_name);
      need(s.pair.sum, s.sum_name);
    }
  }
  for (int p = 1; p <= npatt && cycle_state.intensity_run; ++p) {
    if (!pattern_on(p)) continue;
    const bool laue = pattern_control.uni(p) == 10, domains = phase_state.domains_present;
    if (cry == 4 && tail_state.itypd == 2) need(h.simulate_flipping_ratios, "simulate_flipping_ratios");
    else if (cry == 4)
      need(h.simulate_single_crystal_intensities, "simulate_single_crystal_intensities");
    else if (laue && domains)
      need(h.laue_intensities_normal_matrix_domains, "laue_intensities_normal_matrix_domains");
    else if (laue)
      need(h.laue_intensities_normal_matrix, "laue_intensities_normal_matrix");
    else if (domains)
      need(h.intensities_normal_matrix_domains, "intensities_normal_matrix_domains");
    else
      need(h.intensities_normal_matrix, "intensities_normal_matrix");
  }
  const int job1 = pattern_control.job(1);
  if (std::abs(job1) > 1 && job1 != 4) return;  // calculation only
  // The agreement of the cycle (cycle_chi2), then its shifts.
  const bool single = control_file_head.single_pattern_layout;
  for (int p = 1; p <= npatt; ++p) {
    if (!pattern_on(p) || (cry != 0 && !(intensity_pattern(p) || single))) continue;
    if (!intensity_pattern(p) && cry == 0) {
      need(h.pattern_residual_sums, "pattern_residual_sums");
      continue;
    }
    for (int phi = 1; phi <= run_control.nph; ++phi) {
      if (phase_control.ph_contr(phi)(p) == 0) continue;
      if (pattern_control.uni(p) == 10) need(h.laue_agreement_factors, "laue_agreement_factors");
      else
        need(h.intensity_agreement_factors, "intensity_agreement_factors");
    }
  }
  need(h.apply_global_shifts, "apply_global_shifts");
}

Cycle_Hooks default_cycle_hooks() {
  Cycle_Hooks h;
  h.order_point_reflections = &order_point_reflections;
  h.follow_point_windows = &follow_point_windows;
  h.set_background_flags = &set_background_flags;
  h.background_cycle = &background_cycle;
  h.reflection_quantities_cw = &reflection_quantities_cw;
  h.profile_sum_cw = &profile_sum_cw;
  h.pattern_residual_sums = &residual_sums_of_pattern;
  return h;
}

namespace {

// The lines of a run ended by the user's finish request at cycle c.
void forced_termination_lines(int c) {
  message_with_values(" Termination forced by user at cycle", c, 0.0f, 1);
  window_message_writer(" The program proceeds with final calculations");
  for (const int unit : {7, 8})
    if (rt::unit_connected(unit))
      rt::write_record(unit, value_line_console(" Termination forced by user at cycle", c, 0.0f, 1));
}

}  // namespace

void lsq_cycles(std::int32_t& abnormal_end, std::int32_t n_refined) {
  const int npatt = run_dimensions.npatt;
  const int ncy = run_control.ncy;
  // A finish request makes its cycle the last for the listings; the number
  // of cycles of the control file is the file's again when the call ends.
  struct Cycles_Of_The_File {
    int ncy;
    ~Cycles_Of_The_File() { run_control.ncy = ncy; }
  } const cycles_of_the_file{ncy};
  // The multipliers the derivatives take while the cycles run, whatever a
  // limit fix does to the codes.
  const Kept_Chain_Multipliers chain{};
  // Start of the call. No profile of an earlier call serves the agreement
  // factors of this one.
  for (Sweep_Profiles& k : sweep_profiles) k.valid = false;
  cycle_state.header_lines[0] = " Control file *.pcr: " + std::string(rt::trim(run_identity.file_code));
  for (int p = 1; p <= npatt; ++p) {
    if (!pattern_on(p)) continue;
    need_routine(cycle_hooks.set_background_flags, "set_background_flags")(p);
    cycle_state.header_lines[static_cast<std::size_t>(p)] =
        " Pattern: " + rt::fmt("(i3)", p) + "  " + std::string(rt::trim(run_identity.data_file_name(p)));
  }
  auto& previous = cycle_state.previous_shift;
  previous = rt::Array1<float>(std::max(1, n_refined));
  cycle_state.chi2_first = 1.0e38f;
  cycle_state.chi2_previous = 1.0e38f;
  cycle_state.negative_width_notice = false;
  name_unphysical_start_widths();
  float intensity_part = 0.0f;

  // Final pass of cycle c: no shifts, agreement values recomputed for the
  // listing of the last cycle (status 123: at convergence).
  const auto final_pass = [&](int c, int status) {
    for (int i = 1; i <= n_refined; ++i) vx(i) = 0.0f;
    if (run_control.cry == 0) {
      cycle_state.chi2_bragg = cycle_chi2(c, status, npatt, n_refined, false, intensity_part);
      control_file_head.global_chi2 = cycle_state.chi2_bragg;
    }
    need_routine(cycle_hooks.apply_global_shifts, "apply_global_shifts")(c, status);
  };

  // The threads stay awake from cycle to cycle (a cycle's parallel parts
  // follow one another with short serial ones between them).
  const rt::Awake_Workers awake;
  for (int c = 1; c <= ncy; ++c) {
    for (int phi = 1; phi <= limits::npht; ++phi) {
      mode_positions_ready(phi) = 0;
      k_equiv_minus_k(phi)[0] = 0;
    }
    cycle_state.current_cycle = c;
    window_message_writer("   ");
    message_with_values(" ===================>>> CYCLE:", c, 0.0f, 1);
    window_message_writer("   ");
    window_message_writer(cycle_state.header_lines[0]);
    for (int p = 1; p <= npatt; ++p)
      if (pattern_on(p)) window_message_writer(cycle_state.header_lines[static_cast<std::size_t>(p)]);
    for (int j = 1; j <= n_refined; ++j) {
      vx(j) = 0.0f;
      std::fill_n(&rjac(1, j), n_refined, 0.0f);  // a column is contiguous
    }
    if (run_control.cry == 0) profile_patterns(c, npatt);
    if (cycle_state.intensity_run) intensity_patterns(npatt, n_refined);
    const int job1 = pattern_control.job(1);
    if (std::abs(job1) > 1 && job1 != 4) {  // calculation only
      stop_on_non_finite_profile(npatt);
      break;
    }
    // A stop or finish request is heard twice in a cycle. Here, before the
    // cycle's agreement and results: a finish makes this cycle the last one,
    // listed and summarised as the last cycle of a run of c cycles; a stop
    // ends the run once this cycle is solved, listed and drawn. Once more
    // at the end of the cycle (below), for a request that came after this
    // check.
    check_stop_request_held(cycle_state.current_cycle);
    const bool finish_requested = ncy < cycle_state.current_cycle;
    if (finish_requested) {
      cycle_state.current_cycle = c;
      run_control.ncy = c;
    }
    if (n_refined > 0) window_message_writer(" Solving L.S. equations...");

    const float s = cycle_chi2(c, 0, npatt, n_refined, true, intensity_part);
    if (!std::isfinite(s)) {
      // A count or a calculated value that is not a number, or an
      // overflow: nothing of this cycle may reach a result.
      const std::string where = non_finite_equations(n_refined, false);
      strong_divergence(c, s, "Chi2 is not a finite number" + (where.empty() ? "" : "; " + where));
      abnormal_end = 1;
      return;
    }
    cycle_state.chi2_bragg = s;
    // The global Chi2 of the cycle is what the rewritten control file
    // records and what the end-of-run rule compares with the file's own.
    control_file_head.global_chi2 = s;
    if (c == 1) {
      if (control_file_head.initial_chi2 < 1.0e-4f) control_file_head.initial_chi2 = s;
      cycle_state.chi2_initial = control_file_head.initial_chi2;
      cycle_state.chi2_first = s;
    } else if (s > 5000.0f * cycle_state.chi2_first) {
      strong_divergence(c, s);
      abnormal_end = 1;
      return;
    }
    if (soft_constraints_present) soft_restraints(s);
    if (run_control.mat == 3) list_normal_matrix(1, c, n_refined);
    if (run_control.nli > 0) linear_restraints(s);
    if (const std::string cause = non_finite_equations(n_refined, false); !cause.empty()) {
      strong_divergence(c, s, cause);
      abnormal_end = 1;
      return;
    }
    if (!solve_normal_equations(c, s, n_refined, previous.view())) {
      abnormal_end = 1;
      end_on_held_stop_request();  // the run ends here: so does the program
      return;
    }
    // A shift that is not a number is never a convergence.
    if (const std::string cause = non_finite_equations(n_refined, true); !cause.empty()) {
      strong_divergence(c, s, cause);
      abnormal_end = 1;
      return;
    }
    normal_matrix_condition = cycle_state.condition_number;
    const Width_Guard widths = run_control.cry == 0 ? keep_widths_physical(c, n_refined) : Width_Guard::free;

    message_with_values(" Writing results for cycle", c, 0.0f, 1);
    need_routine(cycle_hooks.apply_global_shifts, "apply_global_shifts")(c, 0);
    if (const int i = first_non_finite(n_refined, [](int k) { return k <= valx.ubound() ? valx(k) : 0.0f; }); i != 0) {
      strong_divergence(c, s, "Value not a finite number for parameter no.:" + parameter_text(i));
      abnormal_end = 1;
      return;
    }

    if (cycles_plotted()) refresh_live_plot_throttled(cycle_state.current_cycle);
    if (pattern_control.ls2(1) == 5) write_viewer_files();
    end_on_held_stop_request();
    if (finish_requested) {
      forced_termination_lines(c);
      break;
    }

    bool converged = false;
    if (cycle_state.shift_convergence) {
      if (run_control.dum == 2) {
        if (cycle_state.chi2_previous - s > 0.0f) {
          cycle_state.chi2_previous = s;
        } else {
          message_with_values(" STOP at cycle", c, 0.0f, 1);
          window_message_writer(" because of divergence");
          stop_warning_box(" STOP because of divergence", 1);
          return;
        }
      }
      int which = 0;
      const float r = largest_shift_ratio(n_refined, which);
      if (std::fabs(r) > 1.0f) {
        window_message_writer(" Conv. not yet reached -> [Max] Shift(" + std::string(nampar(which).trimmed()) +
                              ")/(eps*Sigma)=" + rt::fmt("(f8.2)", r) + " abs> 1");
      } else {
        converged = true;
      }
    } else if (std::fabs(cycle_state.chi2_previous - s) > 0.001f) {
      cycle_state.chi2_previous = s;
    } else {
      converged = true;
    }
    // Widths fixed at 1.0e-10 in this cycle's sweep, or shifts halved or
    // held to keep them physical: the minimum is not one of the model,
    // whatever the shifts say.
    if (converged && (cycle_state.negative_width_notice || widths != Width_Guard::free)) converged = false;
    if (!converged) {
      // A request that came after the cycle's first check, while it was
      // solved, listed, drawn or tested: a stop ends the run now, a finish
      // once the cycle is listed again as the last one, without shifts.
      std::int32_t cycle = c;
      check_stop_request_held(cycle);
      end_on_held_stop_request();
      if (cycle <= ncy) continue;
      forced_termination_lines(c);
      if (c < ncy) {
        run_control.ncy = c;
        final_pass(c, 0);
      }
      break;
    }

    cycle_state.current_cycle = ncy;
    final_pass(c, 123);
    break;
  }

  // End of the call: the last cycle on the live plot.
  flush_live_plot();
  if (cycles_plotted() && std::abs(pattern_control.job(1)) > 1 && run_control.cry != 4) {
    // The calculated pattern shown as data where the file's Ls2 asks it;
    // the window's own setting leaves the data as the console leaves them.
    if (std::abs(pattern_control.ls2(1)) == 4)
      for (int i = 1; i <= pattern_input.npts(1); ++i) y(i, 1) = yc(i, 1) + bk(i, 1);
    refresh_live_plot(1);
  }
  // A request that came during the final pass or the calculation: a stop
  // ends the run before its end-of-run output, a finish has nothing left
  // to shorten.
  {
    std::int32_t cycle = cycle_state.current_cycle;
    check_stop_request_held(cycle);
    end_on_held_stop_request();
  }
  if (cycle_state.negative_width_notice) {
    if (n_refined > 0 && ncy >= 1)
      for (const int unit : {7, 8})
        if (rt::unit_connected(unit))
          rt::write_record(unit, " => The last cycle fixed negative FWHM at 1.0e-10: no convergence at such widths");
    window_message_writer(" Negative GAUSSIAN and/or LORENTZIAN FWHM detected ...");
    window_message_writer(" Check the FWHM in the list of reflections given in the OUT file ...");
    window_message_writer(" Restart, eventually, with new values of half-width parameters ...");
  }
  note_held_widths();
  window_message_writer(" Normal end, final calculations and writing...");
}

}  // namespace tessaro
