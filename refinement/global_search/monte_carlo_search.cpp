// The Monte Carlo search (Cry = 2) and its grid-search title (Cry = -2):
// phase by phase, random configurations of the limited parameters drawn
// between their limits, ranked by RF2 over the first Num_Ref reflections,
// the best put back into the model and the kept ones written as phase
// blocks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/random.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/global_search/global_search.h"
#include "refinement/global_search/search_detail.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {

using search_detail::for_each_slot;
using search_detail::limited_flags;
using search_detail::to_all;
using search_detail::to_listings;

namespace {

// Cost of a place of the list that no trial filled.
constexpr float unfilled = 9.9999e24f;

// One searched phase with its reciprocal metric, taken once per phase.
struct Searched_Phase {
  int p = 1, g = 1, offset = 0, nat = 0, nsym = 1, cen = 1;
  float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};

Searched_Phase searched_phase(int p, int g) {
  Searched_Phase s;
  s.p = p;
  s.g = g;
  s.offset = atoms_before(g);
  s.nat = phase_control.nat(g);
  s.nsym = phase_control.nsym(g);
  s.cen = phase_control.cen(g);
  s.a = phase_pattern_parameters.value(g, 6, p);
  s.b = phase_pattern_parameters.value(g, 7, p);
  s.c = phase_pattern_parameters.value(g, 8, p);
  s.d = phase_pattern_parameters.value(g, 9, p);
  s.e = phase_pattern_parameters.value(g, 10, p);
  s.f = phase_pattern_parameters.value(g, 11, p);
  return s;
}

// RF2 of the model's configuration over reflections first .. last (from
// last downward); scale receives the overall factor applied. With plot the
// observed and calculated value of each cluster are the pattern's points,
// at the sin(theta)/lambda of the reflection that closes it.
float evaluate(const Searched_Phase& s, int first, int last, float observed_sum, float& scale, bool plot = false) {
  const int p = s.p, g = s.g;
  // The magnetic kernels prepare the phase's moments again from this
  // configuration, not from the one of their first call.
  sf::mag::first_call_flag(g) = 0;
  // The kernels add their derivatives; the search reads none of them.
  for (int k = 1; k <= deriv.size(); ++k) deriv(k) = 0.0f;
  const bool own_wavelength = phase_control.job_phase(g)(p) == -1;
  const float rmub = phase_state.rmub(g)(p);
  double calculated = 0.0;
  for (int q = last; q >= first; --q) {
    if (icod(q, p) == 0) continue;
    const int m = std::abs(irefs(q, p));
    const rt::Vec3<int> hkl(((m >> 16) & 255) - 128, ((m >> 8) & 255) - 128, (m & 255) - 128);
    rt::Vec3<float> h(static_cast<float>(hkl(1)), static_cast<float>(hkl(2)), static_cast<float>(hkl(3)));
    const int kc = ihkl(q, p);
    if (kc > 0 && kc <= limits::n_eq)
      for (int k = 1; k <= 3; ++k) h(k) += propagation_vectors.value(k, kc, g);
    const float s2 = 0.25f * (s.a * h(1) * h(1) + s.b * h(2) * h(2) + s.c * h(3) * h(3) + s.d * h(2) * h(3) +
                              s.e * h(1) * h(3) + s.f * h(1) * h(2));
    float value = 0.0f;
    calculated_intensity(p, q, g, s.nsym, s.nat, s.offset, s.cen, hkl, h, s2, value);
    ff(q, p) = value;
    const float lambda = own_wavelength ? refs_at(q, 5, p) : reflection_phases.lambda(g)(p);
    extinction_correction(p, q, g, h, s2, lambda);
    calculated += static_cast<double>(phase_pattern_parameters.value(g, scale_code_slot(std::abs(icod(q, p))), p)) *
                  ff(q, p) * corr(q, p);
  }
  scale = 1.0f;
  if (tail_state.nscalef != 0 && calculated != 0.0) scale = static_cast<float>(observed_sum / calculated);
  // Without an observed sum the factor is not defined: the trial gets no
  // cost, and the ranking drops it.
  if (!(observed_sum > 0.0f)) return std::numeric_limits<float>::quiet_NaN();
  float acc = 0.0f, diff = 0.0f;
  int m = 0;
  for (int q = last; q >= first; --q) {
    if (icod(q, p) == 0) continue;
    acc += scale * phase_pattern_parameters.value(g, scale_code_slot(std::abs(icod(q, p))), p) * corr(q, p) * ff(q, p);
    if (fobs(q, p) >= rmub * sigm(q, p)) {
      diff += std::abs(fobs(q, p) - acc);
      if (plot && m < y.rows()) {
        ++m;
        y(m, p) = fobs(q, p);
        yc(m, p) = acc;
        txv(m, p) = refs_at(q, 4, p);
      }
      acc = 0.0f;
    }
  }
  if (plot) pattern_input.npts(p) = m;
  return 100.0f * diff / observed_sum;
}

// Rows of eight limited parameters: their numbers and the values of
// solution column j, each row as two lines.
void solution_rows(const std::vector<Limited_Parameter>& lim, int j, const std::string& lead, bool listings) {
  const int nre = static_cast<int>(lim.size());
  for (int row = 0; row <= nre / 8; ++row) {
    rt::OutList numbers;
    std::vector<float> values;
    for (int i = row * 8; i < std::min(nre, row * 8 + 8); ++i) {
      const int n = lim[static_cast<std::size_t>(i)].number;
      numbers.add(n);
      values.push_back(n >= 1 && n <= soluc.rows() ? soluc(n, j) : 0.0f);
    }
    for (const std::string& line :
         {rt::format_text("(" + lead + "8i9)", numbers), search_detail::value_row(lead, values)}) {
      if (listings) to_all(line);
      else
        window_message_writer(line);
    }
  }
}

}  // namespace

float search_detail::observed_sum(int p, int g, int first, int last) {
  const float rmub = phase_state.rmub(g)(p);
  float sum = 0.0f;
  for (int q = first; q <= last; ++q)
    if (fobs(q, p) > 0.0f && fobs(q, p) >= rmub * sigm(q, p)) sum += fobs(q, p);
  return sum;
}

std::string search_detail::value_row(const std::string& lead, const std::vector<float>& values) {
  rt::OutList items;
  for (const float v : values) items.add(v);
  const std::string format = "(" + lead + "8f9.4)";
  return rt::format_text(rt::exponent_where_wide(format, items), items);
}

void search_detail::list_configuration_line(int num_ref) {
  std::string conf = " -> Configuration parameters (       reflections):";
  conf.replace(30, 6, rt::format_text("(i6)", rt::OutList(num_ref)));
  window_message_writer(conf);
  to_listings(rt::format_text("(a/)", rt::OutList(rt::ftext(80, conf))));
}

void draw_trial_configuration(int p, int g, int offset, int nat) {
  const std::vector<Limited_Parameter> lim = limited_parameters();
  const std::vector<char> limited = limited_flags(lim);
  const int top = static_cast<int>(limited.size()) - 1;
  std::vector<char> drawn(limited.size(), 0);
  std::vector<float> shift(limited.size(), 0.0f);
  for_each_slot(
      p, g, offset, nat,
      [&](float& v, int n, float mult) {
        if (n <= 0 || n > top || !limited[static_cast<std::size_t>(n)]) return;
        const auto k = static_cast<std::size_t>(n);
        if (!drawn[k]) {
          const float u = rt::random_number();
          const float y = vlim1(n) + (vlim2(n) - vlim1(n)) * u;
          shift[k] = y - v;
          v = y;
          drawn[k] = 1;
        } else {
          v += mult * shift[k];
        }
      },
      false);
}

namespace {

// Event kinds of a chain's record: a trial that entered the chain's own
// list of best trials, and the chain's counts.
constexpr char ranked_trial = 'r', chain_counts = 'n';

// A request heard after a chain; it leaves the chains' wait, which ends
// the chains still running. A finish ends the search of the phase with the
// trials up to the last of that chain; a stop ends the run.
struct Request_Heard {
  bool stop = false;
  long long last_trial = 0;
};

// Chain c of the trials 1 .. nconfg of phase s: the trials drawn and
// ranked in the chain's own list; each trial that enters it is recorded
// with its configuration. Any trial that enters the run's list, where the
// chains' trials are ranked in chain order, entered its chain's list too.
void run_chain(int c, int n_chains, int nconfg, int nsolu, const Searched_Phase& s, int first, int last, float observed,
               search_detail::Chain_Record& record) {
  const auto [from, to] = search_detail::chain_trials(c, n_chains, nconfg);
  std::array<float, search_limits::solutions> best{};
  std::fill(best.begin(), best.end(), unfilled);
  long long trials = 0, non_finite = 0;
  float scale = 1.0f;
  for (long long trial = from; trial <= to; ++trial) {
    cycle_state.current_cycle = static_cast<int>(trial);
    draw_trial_configuration(s.p, s.g, s.offset, s.nat);
    const float rf2 = evaluate(s, first, last, observed, scale);
    // The magnetic-domain listing of the first trial (written by its
    // kernel) goes to the file from this process, after what the run wrote.
    if (trial == 1 && rt::unit_connected(magnetic_domain_unit)) rt::flush_unit(magnetic_domain_unit);
    ++trials;
    if (!std::isfinite(rf2)) ++non_finite;
    int j = 0;
    for (int k = 1; k <= nsolu && std::isfinite(rf2); ++k)
      if (best[static_cast<std::size_t>(k - 1)] > rf2) {
        j = k;
        break;
      }
    if (j == 0) continue;
    for (int k = nsolu; k > j; --k) best[static_cast<std::size_t>(k - 1)] = best[static_cast<std::size_t>(k - 2)];
    best[static_cast<std::size_t>(j - 1)] = rf2;
    record.kind(ranked_trial);
    record.i64(trial);
    record.f32(rf2);
    const auto values = solution_values(s.p, s.g, s.offset, s.nat);
    record.i64(static_cast<long long>(values.size()));
    for (const auto& [n, v] : values) {
      record.i64(n);
      record.f32(v);
    }
  }
  record.kind(chain_counts);
  record.i64(trials);
  record.i64(non_finite);
}

}  // namespace

void monte_carlo_search(int p) {
  search_counts = {};
  const std::vector<std::int32_t> seed = init_random_seed();
  list_random_seed(seed);
  const std::vector<Limited_Parameter> lim = limited_parameters();
  const auto& ts = tail_state;
  const int nsolu = std::clamp(ts.nsolu, 0, search_limits::solutions);
  const int nconfg = ts.ncyclm;
  const std::string title = run_control.cry == -2 ? " **** GRID SEARCH FOR STARTING CONFIGURATION ****"
                                                  : " **** MONTECARLO SEARCH FOR STARTING CONFIGURATION ****";
  for (int g = 1; g <= run_control.nph; ++g) {
    const Intensity_Block blk = intensity_block(g, p);
    const int ng = blk.last - blk.first + 1;
    if (run_control.num_ref <= 0 || run_control.num_ref > ng) run_control.num_ref = ng;
    const int first = std::max(0, blk.last - run_control.num_ref) + 1, last = blk.last;
    if (std::abs(phase_control.irf(g)(p)) != 4) continue;
    const Searched_Phase s = searched_phase(p, g);
    const float observed = search_detail::observed_sum(p, g, first, last);
    std::fill(solution_costs.begin(), solution_costs.end(), unfilled);
    int insertions = 0;
    float scale = 1.0f;
    // The trials in fixed chains, each on a copy of the model as it stands
    // now; the chains' ranked trials enter the run's list in chain order,
    // as one search over the same trials would rank them.
    const int n_chains = std::clamp(std::min(search_chain_count, nconfg), 1, 1 << 20);
    if (rt::unit_connected(magnetic_domain_unit)) rt::flush_unit(magnetic_domain_unit);
    // The user's request is heard after each chain, once its trials are
    // ranked and listed: the trials taken are then those of the chains up
    // to it, whatever the thread count. A stop ends the run there; a
    // finish ends the phase's search with its best trials so far, the
    // chains still running ended.
    int chains_done = 0;
    long long finished_at = 0;
    try {
      search_detail::run_chains(
          nconfg >= 1 ? n_chains : 0, seed,
          [&](int c, search_detail::Chain_Record& r) {
            run_chain(c, n_chains, nconfg, nsolu, s, first, last, observed, r);
          },
          [&](char kind, search_detail::Chain_Reader& in) {
            if (kind == chain_counts) {
              search_counts.trials += in.i64();
              search_counts.non_finite += in.i64();
              ++chains_done;
              // A stop signal is heard by the chains' wait, which ends them
              // before the program.
              if (rt::stop_signal_noted() != 0) return;
              std::int32_t finish = run_control.ncy;
              check_stop_request_held(finish);
              const long long done = search_detail::chain_trials(chains_done, n_chains, nconfg).second;
              if (stop_request_held()) throw Request_Heard{true, done};
              if (finish > run_control.ncy) throw Request_Heard{false, done};
              return;
            }
            if (kind != ranked_trial) return;
            const long long trial = in.i64();
            const float rf2 = in.f32();
            std::vector<std::pair<int, float>> values(static_cast<std::size_t>(std::max(0LL, in.i64())));
            for (auto& [n, v] : values) {
              n = static_cast<int>(in.i64());
              v = in.f32();
            }
            int j = 0;
            for (int k = 1; k <= nsolu; ++k)
              if (solution_costs[static_cast<std::size_t>(k - 1)] > rf2) {
                j = k;
                break;
              }
            if (j == 0) return;
            if (insertions % 4 == 0) {
              window_message_writer(" ");
              window_message_writer(title);
              window_message_writer(" ");
            }
            ++insertions;
            window_message_writer("  ");
            window_message_writer(rt::format_text(
                "(a,i2,a,f8.3)",
                rt::OutList(std::string(" => RF2-Factor for the best"), j, std::string("th solution: "), rf2)));
            store_solution_values(j, values, rf2);
            if (trial > 1)
              message_with_values(" -> Parameters of configuration no.: ", static_cast<int>(trial), 0.0f, 1);
            solution_rows(lim, j, "", false);
          });
    } catch (const Request_Heard& heard) {
      // The chains are ended: the stop's box, and its end, come now.
      if (heard.stop) end_on_held_stop_request();
      finished_at = heard.last_trial;
    }
    cycle_state.current_cycle = nconfg >= 1 ? nconfg : 0;
    if (finished_at > 0) {
      cycle_state.current_cycle = static_cast<int>(finished_at);
      const std::string forced = " Termination forced by user at trial";
      message_with_values(forced, static_cast<std::int32_t>(finished_at), 0.0f, 1);
      to_listings(value_line_console(forced, static_cast<std::int32_t>(finished_at), 0.0f, 1));
    }

    // Final pass: solution 1 over all the phase's reflections. A search in
    // which no trial was ranked keeps the model as it was, since no column
    // holds a configuration of this phase.
    if (insertions > 0) restore_best_solution(p, g, s.offset, s.nat);
    else
      to_all(" => No trial configuration could be ranked: the model keeps its values");
    window_message_writer(" ");
    const std::string head = "     => BEST STARTING CONFIGURATIONS FOR PHASE:";
    message_with_values(head, g, 0.0f, 1);
    to_listings(rt::format_text("(/5x,a,i3/)", rt::OutList(head, g)));
    search_detail::list_configuration_line(run_control.num_ref);
    for (int q = 1; q <= nsolu; ++q) {
      const std::string sol = " Sol#:", rf = " RF2=", sep = " :: ";
      const rt::OutList items(sol, q, rf, solution_costs[static_cast<std::size_t>(q - 1)], sep);
      window_message_writer("   ");
      window_message_writer(rt::format_text("(a,i2,a,f8.3,a)", items));
      for (int u : {8, 7})
        if (rt::unit_connected(u)) rt::write_formatted(u, "(/a,i2,a,f8.3,a)", items);
      solution_rows(lim, q, "2x,", true);
    }
    ++cycle_state.current_cycle;
    // The best solution is what the window shows of the search.
    const bool plot = screen_state.live_plot_each_cycle && p == shown_pattern();
    const float rf2 =
        evaluate(s, blk.first, blk.last, search_detail::observed_sum(p, g, blk.first, blk.last), scale, plot);
    if (plot) refresh_live_plot(cycle_state.current_cycle);
    window_message_writer(" ");
    window_message_writer(rt::format_text(
        "(a,f8.3)", rt::OutList(std::string(" => RF2-Factor for the best solution (all reflections): "), rf2)));
    window_message_writer(" ");
    if (ts.nscalef != 0)
      for (int slot : {1, 2, 3, 4, 5, 12}) phase_pattern_parameters.value(g, slot, p) *= scale;
  }
  write_best_solutions(p);
}

}  // namespace tessaro
