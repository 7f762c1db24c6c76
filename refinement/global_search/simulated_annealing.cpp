// The simulated-annealing search: phase by phase, the Metropolis walk over
// the limited parameters under a geometric cooling schedule, with the
// Corana step control, its listings and the .anl and .cfg progress files.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/random.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/global_search/global_search.h"
#include "refinement/global_search/search_detail.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/end_of_run_writers.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {

using search_detail::to_all;
using search_detail::to_listings;

namespace {

// Walks the limited parameters of each phase with irf 4 through falling temperatures and puts the
// best configuration found back into the model. Each trial changes the model in place, is costed
// and is then kept or undone by the Metropolis test, so the model, the vector x and the current
// cost c must agree after every move. Sums taken after the thermalisation cycles give each
// temperature's listing, the stop tests and the next step widths. The random seed is set before
// the first draw, and the progress units stay open across the phases until the end.
constexpr int anl_unit = 99, cfg_unit = 98, frames_unit = 97, viewer_unit = 30;
// The .anl line puts five values before the parameters, and 46 + 5 = 51 is the repeat count in the
// format of progress_line.
constexpr int listed_max = 46;  // parameters on one line of the progress files

std::string trimmed(std::string_view s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// A number outside nampar gives an empty name instead of an access out of range.
std::string name8(int n) {
  const std::string s(n >= 1 && n <= nampar.size() ? nampar(n).view() : std::string_view{});
  return s.substr(0, std::min<std::size_t>(8, s.size()));
}

void open_progress_file(int unit, const std::string& ext) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::unknown;
  o.action = rt::OpenAction::write;
  const std::string name = trimmed(run_identity.file_code) + ext;
  // A failed open leaves the search running without this file, since the later writes first ask
  // whether the unit is connected.
  if (rt::open_unit(unit, name, o) != 0) return;
  rt::write_record(unit, "! Simulated Anneling Run from Tessaro 2000");
}

// Rows of eight parameters: names, numbers and the given values.
// Rows of eight parameters: their names, their numbers and, for each of
// the value lists given, one row of their values.
void parameter_rows(const std::vector<Limited_Parameter>& lim, const std::vector<const std::vector<float>*>& lists,
                    bool screen) {
  const int nre = static_cast<int>(lim.size());
  for (int row = 0; row <= nre / 8; ++row) {
    // The list refers to its items: the names are kept until the lines
    // are written.
    std::vector<std::string> kept;
    // The reserve is needed: without it a push_back could move the strings that names already
    // refers to. A row adds at most eight.
    kept.reserve(8);
    rt::OutList names, numbers;
    std::vector<std::vector<float>> values(lists.size());
    for (int i = row * 8; i < std::min(nre, row * 8 + 8); ++i) {
      kept.push_back(name8(lim[static_cast<std::size_t>(i)].number));
      names.add(kept.back());
      numbers.add(lim[static_cast<std::size_t>(i)].number);
      // Each list must hold a value for every entry of lim, in the same order.
      for (std::size_t l = 0; l < lists.size(); ++l) values[l].push_back((*lists[l])[static_cast<std::size_t>(i)]);
    }
    std::vector<std::string> lines = {rt::format_text("(2x,8(1x,a8))", names), rt::format_text("(2x,8i9)", numbers)};
    for (const auto& v : values) lines.push_back(search_detail::value_row("2x,", v));
    for (const std::string& line : lines) {
      if (screen) to_all(line);
      else
        to_listings(line);
    }
  }
}
void parameter_rows(const std::vector<Limited_Parameter>& lim, const std::vector<float>& v, bool screen) {
  parameter_rows(lim, std::vector<const std::vector<float>*>{&v}, screen);
}

void progress_line(int unit, int nt, const std::vector<float>& head, const std::vector<float>& x) {
  if (!rt::unit_connected(unit)) return;
  rt::OutList l;
  l.add(nt);
  for (float v : head) l.add(v);
  for (std::size_t i = 0; i < x.size() && i < static_cast<std::size_t>(listed_max); ++i) l.add(x[i]);
  rt::write_formatted(unit, "(i4,51f10.4)", l);
}

// The 2d populations of the phase's magnetic domains divided by their sum.
void normalise_domain_populations(int g) {
  Magdom_Type* md = search_detail::domains_of(g);
  if (md == nullptr) return;
  const int d = std::min(md->count, limits::max_domains);
  float sum = 0.0f;
  for (int k = 0; k < d; ++k) sum += md->pop[static_cast<std::size_t>(k)][0] + md->pop[static_cast<std::size_t>(k)][1];
  // With a zero sum the populations stay as they are, which avoids a division by zero.
  if (sum == 0.0f) return;
  // Populations 1, 1, 2 and 0 have the sum 4 and become 0.25, 0.25, 0.5 and 0.
  for (int k = 0; k < d; ++k)
    for (float& v : md->pop[static_cast<std::size_t>(k)]) v /= sum;
}

// The viewer output of a cycle: the current structure in simann.qvx
// (Ls2 4 or 5) or a frame of the .snl file (Ls2 6).
void viewer_output(int p, int g, int offset) {
  const int ls2 = pattern_control.ls2(p);
  // The sign of jbt does not matter here; at the end of a phase a negative one asks for the
  // Fourier components.
  const int jbt = std::abs(phase_control.jbt(g));
  if (ls2 == 4 || ls2 == 5) {
    int mode = 0;
    if (jbt == 0 || jbt == 4) mode = 0;
    else if (jbt == 1 || jbt == 5)
      mode = -1;
    else if (jbt == 10)
      mode = -10;
    else if (jbt != 6)
      return;
    // The writer is a hook that may be empty. Phase type 6 does not go through it and so is not
    // held back.
    if (jbt != 6 && !end_of_run_writers.write_viewer_file) return;
    rt::OpenOptions o;
    // Each call replaces the file, so it holds the latest structure, while the frames below go one
    // after another to a unit that stays open.
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    if (rt::open_unit(viewer_unit, "simann.qvx", o) != 0) return;
    if (jbt == 6) write_current_structure(g);
    else
      end_of_run_writers.write_viewer_file(g, offset, viewer_unit, mode);
    rt::close_unit(viewer_unit);
    return;
  }
  if (ls2 == 6 && rt::unit_connected(frames_unit)) {
    if (jbt == 0 || jbt == 4) write_nuclear_frame(g, offset, frames_unit);
    else if (jbt == 1 || jbt == 5 || jbt == 10)
      write_magnetic_frame(g, offset, frames_unit);
  }
}

}  // namespace

std::vector<std::int32_t> init_random_seed() {
  std::int32_t first = tail_state.seed_random;
  std::vector<std::int32_t> seed(tail_state.seed_array.begin(), tail_state.seed_array.end());
  if (first == 0) {
    // A seed drawn from the clock is one positive integer used as a
    // Seed_Random would be, so that the listed number repeats the run.
    rt::random_seed_from_clock();
    // A draw from 0 up to but not including 1 gives 1 to 2147483646, which fits 32 bits and avoids
    // 0, the value that asks for the clock.
    first = 1 + static_cast<std::int32_t>(rt::random_number_dp() * 2147483646.0);
    std::fill(seed.begin(), seed.end(), first);
  }
  // A seed given by the user replaces the first word of the array and leaves the others as
  // entered.
  seed[0] = first;
  // The put is also made after a clock seed, so the walk starts from the listed number and not
  // from further along the clock's stream.
  rt::random_seed_put(seed);
  search_counts.seed = first;
  return seed;
}

void list_random_seed(const std::vector<std::int32_t>& seed) {
  const std::string line =
      rt::format_text("(a,i11)", rt::OutList(std::string(" => Seed_Random of this search:"), seed.front()));
  to_all(line);
}

void simulated_annealing(int p, int nre) {
  list_random_seed(init_random_seed());
  const std::vector<Limited_Parameter> lim = limited_parameters();
  // The argument is replaced by the length of lim, since x, v and the counters are all indexed
  // along that list.
  nre = static_cast<int>(lim.size());
  std::string cost_label = "<R-factor(F2)> ";
  if (pattern_control.ipr(p) == -1 || pattern_control.ipr(p) == -2) cost_label = "<Rp-Factor(y)> ";
  if (pattern_control.ls2(p) == 6) {
    rt::OpenOptions o;
    o.status = rt::OpenStatus::unknown;
    o.action = rt::OpenAction::write;
    rt::open_unit(frames_unit, trimmed(run_identity.file_code) + ".snl", o);
  }
  open_progress_file(anl_unit, ".anl");
  open_progress_file(cfg_unit, ".cfg");
  const auto& ts = tail_state;
  // At least one solution is kept, because the walk stores its best in place 1 and restores it
  // from there.
  const int nsolu = std::clamp(ts.nsolu, 1, search_limits::solutions);
  std::vector<float> v(static_cast<std::size_t>(nre), 0.0f);
  bool searched = false;
  bool switch_stop = false;
  for (int g = 1; g <= run_control.nph; ++g) {
    if (reflection_phases.itypdata(g)(p) == 2) cost_label = "<R-factor(Flip)";
    if (ts.accept_negative) cost_label = "<Chi-squared>  ";
    // Phases with another irf are passed over; if none is searched, the steps and best solutions
    // are not written at the end.
    if (std::abs(phase_control.irf(g)(p)) != 4) continue;
    searched = true;
    reset_cost_warning();
    const std::string title = " **** SIMULATED ANNEALING SEARCH FOR STARTING CONFIGURATION ****";
    {
      std::vector<std::string> names;
      // The names stop at the same limit as the values of progress_line, so the headings match the
      // columns.
      for (int i = 0; i < std::min(nre, listed_max); ++i)
        names.push_back(name8(lim[static_cast<std::size_t>(i)].number));
      const std::string anl_head = "! NT    Temp  <R-Factor>   %Accpt     <Step>     Cp   ";
      const std::string cfg_head = "! NT    Temp   R-optimum";
      const std::string phase_name = "! ";
      const std::string phase_line(phase_texts.name(g).view().substr(0, 30));
      if (rt::unit_connected(anl_unit)) {
        rt::write_formatted(anl_unit, "(a,a30)", rt::OutList(phase_name, phase_line));
        rt::OutList h;
        h.add(anl_head);
        for (const std::string& nm : names) h.add(nm);
        rt::write_formatted(anl_unit, "(a,46(2x,a8))", h);
      }
      if (rt::unit_connected(cfg_unit)) {
        rt::OutList h;
        h.add(cfg_head);
        for (const std::string& nm : names) h.add(nm);
        rt::write_formatted(cfg_unit, "(a,46(2x,a8))", h);
      }
      if (rt::unit_connected(frames_unit)) write_frames_header(p, g, frames_unit);
    }
    const Intensity_Block b = intensity_block(g, p);
    const int offset = atoms_before(g);
    const int nat = phase_control.nat(g);
    const int ng = b.last - b.first + 1;
    // The terms are prepared for the phase's whole block, not just the searched part, because the
    // final cost runs over all its reflections.
    precompute_atom_reflection_terms(p, g, offset, b.last, b.first);
    if (run_control.num_ref <= 0 || run_control.num_ref > ng) run_control.num_ref = ng;
    // The search takes the last num_ref reflections of the block: for 101 to 200 and num_ref 30 it
    // runs from 171 to 200.
    const int first = b.last - run_control.num_ref + 1, last = b.last;
    cycle_state.current_cycle = 0;
    const float observed = search_detail::observed_sum(p, g, first, last);
    std::fill(solution_costs.begin(), solution_costs.end(), search_limits::no_cost);
    for (int i = 0; i < nre; ++i) {
      const Limited_Parameter& l = lim[static_cast<std::size_t>(i)];
      // With nalgor 0, a parameter without a step of its own starts with its full range as step,
      // so limits 0 and 1 give moves of up to 1 either way.
      v[static_cast<std::size_t>(i)] = (ts.nalgor == 0 && !l.own_step) ? l.high - l.low : l.step;
    }
    const std::vector<float> corana(static_cast<std::size_t>(nre), 2.0f);
    std::vector<float> x = start_configuration(p, g, offset, nat, lim);
    const Slot_Maps maps = build_slot_maps(p, g, offset, nat, lim);
    // Counts each evaluation as a cycle and a trial. Evaluations for the plot and the final result
    // call annealing_cost directly and stay out of the trial count.
    const auto cost = [&]() {
      ++cycle_state.current_cycle;
      ++search_counts.trials;
      return annealing_cost(p, g, offset, last, first, observed);
    };
    search_counts.trials = 0;
    search_counts.non_finite = 0;
    float c = cost();
    // A NaN kept in best would make every later c < best false, and no better configuration would
    // be stored.
    if (!std::isfinite(c)) c = search_limits::no_cost;
    float best = c;
    // The start is stored at once, so there is a solution to restore even if no trial improves on
    // it.
    store_solution(p, 1, g, offset, nat, c);
    window_message_writer(" ");
    window_message_writer(title);
    to_listings(" ");
    to_listings(title);
    to_listings(" ");
    to_all(rt::format_text("(a,f8.2)", rt::OutList(std::string(" => Initial configuration cost: "), c)));
    to_all(" => Initial configuration state vector: ");
    parameter_rows(lim, x, true);

    // The temperature loop.
    const int window = ts.ncyclm - ts.num_th_cyc;
    // The loop multiplies by anneal before its first use, so the division makes the first
    // temperature t_ini: 5 with anneal 0.9 gives 5, 4.5, 4.05.
    float t = ts.t_ini / ts.anneal;
    std::vector<int> accepted(static_cast<std::size_t>(nre), 0);
    long trial_counter = 0;
    // The loop has no condition of its own; it ends by a user's request, low acceptance, small
    // steps or the number of temperatures.
    for (int nt = 1;; ++nt) {
      std::vector<double> sx(static_cast<std::size_t>(nre), 0.0), sx2(static_cast<std::size_t>(nre), 0.0);
      int k_acc = 0, k_sw = 0;
      long rejected_non_finite = 0;
      float s_abs = 0.0f, s_c = 0.0f, s_d = 0.0f, s_d2 = 0.0f, last_abs = 0.0f;
      t *= ts.anneal;
      const auto metropolis = [&](float d_c) {
        // A cost that falls or stays equal is taken without drawing a random number.
        if (!(d_c > 0.0f)) return true;
        const float ratio = d_c / t;
        // A rise of 2 at temperature 4 has the ratio 0.5 and is taken with probability of about
        // 0.61.
        const float pacc = ratio > 88.7228f ? 0.0f : std::exp(-ratio);
        return rt::random_number() < pacc;
      };
      // The cost of the model as it stands after a trial move, taken or
      // left by the Metropolis test. A cost that is not a number would pass
      // the test (NaN > 0 is false) and poison every later difference: such
      // a trial is rejected and counted. An accepted trial becomes the
      // current cost (the best one is stored) and enters the statistics
      // after the thermalisation cycles.
      const auto trial_accepted = [&](int n) {
        const float c_new = cost();
        ++trial_counter;
        // The difference is against the current cost, not the best one, so the walk can climb out
        // of a minimum.
        const float d_c = c_new - c;
        last_abs = std::abs(d_c);
        const bool finite = std::isfinite(c_new);
        if (!finite) ++rejected_non_finite;
        if (!finite || !metropolis(d_c)) return false;
        c = c_new;
        if (c < best) {
          best = c;
          // At this point the model already holds the trial but x does not, so the solution has to
          // be taken from the model.
          store_solution(p, 1, g, offset, nat, c);
        }
        if (n > ts.num_th_cyc) {
          ++k_acc;
          s_abs += std::abs(d_c);
          s_c += c;
          s_d += d_c;
          s_d2 += d_c * d_c;
        }
        return true;
      };
      for (int n = 1; n <= ts.ncyclm; ++n) {
        int cursor = nre;
        for (int i = 1; i <= nre; ++i) {
          const auto k = static_cast<std::size_t>(i - 1);
          const Limited_Parameter& l = lim[k];
          // A uniform draw is spread over one step either way: x 0.5, step 0.2 and draw 0.75 give
          // 0.6.
          float trial = x[k] + (2.0f * rt::random_number() - 1.0f) * v[k];
          // Bound 0 stops the trial at the limit it passes. Otherwise it re-enters from the other
          // side: with limits 0 and 1, 1.1 becomes 0.1 and -0.2 becomes 0.8.
          if (l.bound == 0) trial = std::min(l.high, std::max(l.low, trial));
          else {
            if (trial < l.low) trial += l.high - l.low;
            if (trial > l.high) trial -= l.high - l.low;
          }
          float d = trial - x[k];
          const int cursor0 = cursor;
          bool shortened = false;
          apply_annealing_move(p, g, i, cursor, maps, d, shortened);
          // The move may cut d, so the trial value is rebuilt from the change really made;
          // otherwise x would no longer match the model.
          if (shortened) trial = x[k] + d;
          if (!trial_accepted(n)) {
            // The undo must start from the cursor the move started from, and it uses d as it
            // stands after any shortening. Without it the next parameter would be tried on a
            // rejected model.
            cursor = cursor0;
            float back = -d;
            apply_annealing_move(p, g, i, cursor, maps, back, shortened);
            continue;
          }
          x[k] = trial;
          if (n > ts.num_th_cyc) ++accepted[k];
        }
        progress_line(cfg_unit, nt, {t, c}, x);
        viewer_output(p, g, offset);
        if (n > ts.num_th_cyc)
          for (std::size_t k = 0; k < x.size(); ++k) {
            // Each cycle after thermalisation adds the current value, moved or not, so a rejected
            // trial weighs in the mean through the value that was kept.
            sx[k] += x[k];
            sx2[k] += static_cast<double>(x[k]) * x[k];
          }
        // Switch moves: a coefficient of the phase turned real or
        // imaginary at random, kept by the same Metropolis test.
        if (ts.var_real_imag > 0 && !switch_stop)
          for (int sw = 0; sw < std::min(ts.var_real_imag, tail_limits::real_imag_coefficients); ++sw) {
            const int coefficient = ts.real_imag_coefficients[static_cast<std::size_t>(sw)];
            // Entries outside 1 to 12 are skipped, since the number less one is used as an index.
            if (coefficient < 1 || coefficient > 12) continue;
            std::int32_t& flag = phase_state.ci_indicator(g)[static_cast<std::size_t>(coefficient - 1)];
            const std::int32_t old = flag;
            // Both states are equally likely whatever the flag was, so the draw may leave it
            // unchanged.
            flag = rt::random_number() < 0.5f ? 0 : 1;
            if (!trial_accepted(n)) {
              // The flag is all a switch move changes, so putting it back undoes the move.
              flag = old;
              continue;
            }
            if (n > ts.num_th_cyc) ++k_sw;
          }
      }
      // End of the temperature.
      const float w = static_cast<float>(window) * static_cast<float>(nre);
      // With 40 counted cycles and 5 parameters w is 200, so 30 accepted trials give 15 percent.
      // Without counted cycles it is 0.
      const float pct = w > 0.0f ? 100.0f * static_cast<float>(k_acc) / w : 0.0f;
      // Switch moves end once fewer than 5 in 100 are kept, measured against the same w: below 10
      // for w 200.
      if (w > 0.0f && 100.0f * static_cast<float>(k_sw) / w < 5.0f) switch_stop = true;
      // If nothing was accepted in the counted cycles, the listing falls back on the current cost
      // and the last difference, which avoids a division by zero.
      float c_mean = c, d_mean = last_abs, cp = 0.0f;
      if (k_acc > 0) {
        const float ka = static_cast<float>(k_acc);
        c_mean = s_c / ka;
        d_mean = s_abs / ka;
        // This is the variance of the accepted cost differences over the squared temperature:
        // differences 1 and 3 at t 2 give (5 - 4) / 4 = 0.25.
        cp = (s_d2 / ka - (s_d / ka) * (s_d / ka)) / (t * t);
      }
      std::vector<float> mean(static_cast<std::size_t>(nre), 0.0f), sigma(static_cast<std::size_t>(nre), 0.0f);
      float step_mean = 0.0f;
      for (std::size_t k = 0; k < mean.size(); ++k) {
        const double nw = window > 0 ? window : 1;
        mean[k] = static_cast<float>(sx[k] / nw);
        // Rounding can leave the difference of a nearly constant parameter slightly below zero;
        // abs keeps the square root from giving NaN.
        sigma[k] = static_cast<float>(std::sqrt(std::abs(sx2[k] / nw - static_cast<double>(mean[k]) * mean[k])));
        step_mean += v[k];
        const int num = lim[k].number;
        if (num >= 1 && num < valx.size()) {
          valx(num) = mean[k];
          svalx(num) = sigma[k];
        }
      }
      if (nre > 0) step_mean /= static_cast<float>(nre);
      to_listings(" ");
      to_all(rt::format_text("(a,i3,2(a,f6.2),2(a,f8.4))",
                             rt::OutList(std::string(" => NT:"), nt, std::string(" Temp:"), t, std::string(" (%Acc):"),
                                         pct, std::string("  <Step>:"), step_mean, "  " + cost_label + ":", c_mean)));
      to_all(rt::format_text(
          "(a,f10.4,a,e14.5,a,i10)",
          rt::OutList(std::string("   Abs|R-F|:"), d_mean, std::string("     Cp:"), cp,
                      std::string("     Num-RF-Evaluations: "), static_cast<std::int32_t>(trial_counter))));
      if (rejected_non_finite > 0)
        to_all(rt::format_text("(a,i10)", rt::OutList(std::string("   Trials rejected, cost not finite: "),
                                                      static_cast<std::int32_t>(rejected_non_finite))));
      search_counts.non_finite += rejected_non_finite;
      to_listings(" => Average value of parameters, sigmas and steps:");
      // Per row of eight: the means, the deviations and the steps.
      parameter_rows(lim, {&mean, &sigma, &v}, false);
      progress_line(anl_unit, nt, {t, c_mean, pct, step_mean, cp}, mean);
      // The temperature on the live plot: its Ls2 asks it, or the window
      // shows the pattern.
      if (pattern_control.ls2(p) == 4 || (screen_state.live_plot_each_cycle && p == shown_pattern())) {
        // The plot pass evaluates the model as it stands after the last move, without touching c
        // or the trial count.
        annealing_cost(p, g, offset, last, first, observed, true);
        refresh_live_plot(nt);
      }
      // The user's request, once the temperature is listed and drawn: a
      // stop ends the run here, a finish ends the search of the phase as
      // its stop rules do.
      std::int32_t finish = run_control.ncy;
      check_stop_request_held(finish);
      end_on_held_stop_request();
      // finish goes in equal to ncy, so a larger value coming back is the request to finish this
      // phase.
      if (finish > run_control.ncy) {
        message_with_values(" Termination forced by user at temperature", nt, 0.0f, 1);
        to_listings(value_line_console(" Termination forced by user at temperature", nt, 0.0f, 1));
        break;
      }
      if (pct <= ts.accept) break;
      // The same accept value is used twice, above as a percentage of accepted trials and here as
      // the smallest mean step.
      if ((ts.nalgor == 0 || ts.nalgor == 1) && ts.accept > step_mean) break;
      if (ts.nalgor == 0 || ts.nalgor == 1)
        for (std::size_t k = 0; k < v.size(); ++k) {
          // For other values of nalgor the steps stay fixed. Here rho is the share of counted
          // cycles in which this parameter's move was kept.
          const float rho = window > 0 ? static_cast<float>(accepted[k]) / static_cast<float>(window) : 0.0f;
          // Steps widen above 0.6, narrow below 0.4 and stay between: with the factor 2, rho 0.8
          // doubles a step, rho 0.2 halves it, and 1 or 0 changes it threefold.
          if (rho > 0.6f) v[k] *= 1.0f + corana[k] * (rho - 0.6f) / 0.4f;
          else if (rho < 0.4f)
            v[k] /= 1.0f + corana[k] * (0.4f - rho) / 0.4f;
          // A step is held to the parameter's range, so a single shift by that range is enough to
          // bring a wrapped trial back inside the limits.
          v[k] = std::min(v[k], lim[k].high - lim[k].low);
        }
      normalise_domain_populations(g);
      // The counts belong to one temperature and must be cleared, or rho would grow with each one.
      std::fill(accepted.begin(), accepted.end(), 0);
      // The test comes after the work, so one temperature is run even if num_temps is 0.
      if (nt + 1 > ts.num_temps) break;
    }

    // End of the phase: solution 1 back into the model.
    restore_best_solution(p, g, offset, nat);
    ++cycle_state.current_cycle;
    // The final cost covers the whole block, and its observed sum is taken over the same
    // reflections so that numerator and denominator agree. It must follow the restore, since it
    // measures the model.
    const float cf = annealing_cost(p, g, offset, b.last, b.first, search_detail::observed_sum(p, g, b.first, b.last));
    phase_pattern_state.r_bragg(g)(p) = cf;
    window_message_writer(" ");
    message_with_values("BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:", g, 0.0f, 1);
    to_listings(rt::format_text(
        "(/,5x,a,i3,/)", rt::OutList(std::string("BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:"), g)));
    search_detail::list_configuration_line(run_control.num_ref);
    for (int s = 1; s <= nsolu; ++s) {
      const std::string sol = " Sol#:", label = " " + trimmed(cost_label) + ": ", sep = " :: ";
      const rt::OutList items(sol, s, label, solution_costs[static_cast<std::size_t>(s - 1)], sep);
      window_message_writer("   ");
      window_message_writer(rt::format_text("(a,i2,a,f8.3,a)", items));
      for (int u : {8, 7})
        if (rt::unit_connected(u)) rt::write_formatted(u, "(/a,i2,a,f8.3,a)", items);
      std::vector<float> sv;
      // A parameter number outside the rows of soluc is listed as 0, which keeps the columns in
      // line with lim.
      for (const auto& l : lim) sv.push_back(l.number >= 1 && l.number <= soluc.rows() ? soluc(l.number, s) : 0.0f);
      parameter_rows(lim, sv, true);
    }
    if (phase_control.jbt(g) < 0) write_magnetic_fourier_components(p, g, offset);
  }
  if (searched)
    for (int i = 0; i < nre && static_cast<std::size_t>(i) < tail_state.limit_step.size(); ++i)
      tail_state.limit_step[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
  for (int u : {anl_unit, cfg_unit, frames_unit})
    if (rt::unit_connected(u)) rt::close_unit(u);
  // The solutions are written once, after all phases have been searched.
  if (searched) write_best_solutions(p);
  const int ipr = pattern_control.ipr(p);
  if (searched && (ipr == -1 || ipr == -2) && rt::unit_connected(7)) {
    const std::string dashes(92, '-');
    rt::write_formatted(7, "(/,/,a)", rt::OutList(dashes));
    rt::write_record(7, "--- OBSERVED AND CALCULATED PROFILE FOR THE BEST CONFIGURATION USING SIMULATED ANNEALING ---");
    rt::write_formatted(7, "(a,/,/)", rt::OutList(dashes));
    // The background is added back to both the observed and the calculated value, and is also
    // listed by itself in the last column.
    for (const Profile_Point_Type& pt : profile_points)
      rt::write_formatted(7, "(4f14.5)", rt::OutList(pt.x_value, pt.yobs + pt.backg, pt.ycal + pt.backg, pt.backg));
  }
}

}  // namespace tessaro
