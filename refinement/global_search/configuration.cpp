// The configuration of an annealing search: the limited parameters, the
// slot maps, the moves, and the best-solution store.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/runtime/random.h"
#include "refinement/global_search/global_search.h"
#include "refinement/global_search/search_detail.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

using search_detail::domains_of;
using search_detail::for_each_slot;
using search_detail::limited_flags;

namespace {

float& balancing_population(Magdom_Type& m) {
  // The balancing population is the last domain's, in the second column when the phase uses two
  // components. A count of 0 would wrap the index to a huge value, so callers reach this through
  // domains_of, which returns null below one domain.
  const auto d = static_cast<std::size_t>(std::min(m.count, limits::max_domains) - 1);
  return m.pop[d][m.two_components ? 1 : 0];
}

int highest_number(const std::vector<Limited_Parameter>& lim) {
  // Starting at 0 means an empty list gives 0, so arrays sized by this result plus one still have
  // an element 0.
  int n = 0;
  for (const auto& l : lim) n = std::max(n, l.number);
  return n;
}

float draw(float low, float high) { return low + rt::random_number() * (high - low); }

}  // namespace

namespace search_detail {

Magdom_Type* domains_of(int g) {
  const int idx = phase_control.magdom_index(g);
  // The magdom index is 1-based. A phase without a valid entry, or with no domains in it, gives
  // null, which callers take as "no populations here".
  if (idx < 1 || idx > static_cast<int>(magdom.size())) return nullptr;
  Magdom_Type& m = magdom(idx);
  return m.count >= 1 ? &m : nullptr;
}

// Flag per parameter number: one of the limited parameters.
std::vector<char> limited_flags(const std::vector<Limited_Parameter>& lim) {
  // The size is the highest number plus one, so callers use size() - 1 as the top parameter number
  // and must test against it before indexing with a number from the model.
  std::vector<char> f(static_cast<std::size_t>(highest_number(lim) + 1), 0);
  for (const auto& l : lim)
    if (l.number > 0) f[static_cast<std::size_t>(l.number)] = 1;
  return f;
}

}  // namespace search_detail

std::vector<Limited_Parameter> limited_parameters() {
  std::vector<Limited_Parameter> lim;
  const int nre = std::min<int>(run_control.nre, static_cast<int>(tail_state.limit_param_number.size()));
  for (int i = 0; i < nre; ++i) {
    Limited_Parameter l;
    const auto k = static_cast<std::size_t>(i);
    l.number = tail_state.limit_param_number[k];
    // A number outside the limit arrays keeps low and high at 0 instead of reading past their
    // ends.
    if (l.number >= 1 && l.number <= static_cast<int>(vlim1.size())) {
      l.low = vlim1(l.number);
      l.high = vlim2(l.number);
    }
    l.step = k < tail_state.limit_step.size() ? tail_state.limit_step[k] : 0.0f;
    // start_configuration takes this flag as the mark of a domain population, drawn and scaled
    // apart from the other parameters.
    l.own_step = k < tail_state.limit_step_negative.size() && tail_state.limit_step_negative[k] > 0.01f;
    l.bound = k < tail_state.limit_bound_cond.size() ? tail_state.limit_bound_cond[k] : 0;
    lim.push_back(l);
  }
  return lim;
}

Slot_Maps build_slot_maps(int p, int g, int offset, int nat, const std::vector<Limited_Parameter>& lim) {
  Slot_Maps m;
  m.nre = static_cast<int>(lim.size());
  const auto n0 = static_cast<std::size_t>(m.nre + 1);
  m.atom.assign(n0, 0);
  m.phase.assign(n0, 0);
  m.domain.assign(n0, 0);
  m.count.assign(n0, 0);
  // All three maps grow together, so one index runs through the further slots of every kind. The
  // entry is written to one map and stays 0 in the other two.
  const auto further = [&m](std::vector<int>& map, int v) {
    m.atom.push_back(0);
    m.phase.push_back(0);
    m.domain.push_back(0);
    map.back() = v;
  };
  for (int i = 1; i <= m.nre; ++i) {
    const auto ki = static_cast<std::size_t>(i);
    const int n = lim[ki - 1].number;
    int h = 0;
    for (int a = offset + 1; a <= offset + nat && n != 0; ++a)
      for (int q = 1; q <= limits::nat_p; ++q) {
        if (atom_parameters.number(a, q) != n) continue;
        // Slots run 1 .. 64, so a factor of 65 keeps the code reversible: atom 3, slot 7 is 202,
        // and 202 / 65 = 3, 202 % 65 = 7.
        if (h++ == 0) m.atom[ki] = a * 65 + q;
        else
          further(m.atom, a * 65 + q);
      }
    if (h > 0) {
      // The kinds are tried in order: once atom slots are found, phase slots and populations are
      // not looked at for this parameter.
      m.count[ki] = h;
      continue;
    }
    for (int q = 1; q <= limits::mpar && n != 0; ++q) {
      if (phase_pattern_parameters.number(g, q, p) != n) continue;
      if (h++ == 0) m.phase[ki] = q;
      else
        further(m.phase, q);
    }
    if (h == 0 && n != 0)
      if (Magdom_Type* md = domains_of(g)) {
        const int d = std::min(md->count, limits::max_domains);
        for (int k = 1; k <= d; ++k)
          for (int c = 0; c < 2; ++c) {
            if (static_cast<int>(md->number[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(c)]) != n)
              continue;
            // With d = 3, the second population of domain 2 gets 3 + 2 = 5. apply_annealing_move
            // undoes this with the same clamped domain count, so the two must agree.
            const int v = c == 0 ? k : d + k;
            if (h++ == 0) m.domain[ki] = v;
            else
              further(m.domain, v);
          }
      }
    m.count[ki] = -h;
    if (h == 0) {
      // A parameter the search cannot move would keep its start value and
      // make every solution list it unchanged: refuse the set-up.
      const std::string name(n >= 1 && n <= static_cast<int>(nampar.size()) ? nampar(n).view() : std::string_view{});
      message_with_values(" => Limited parameter without a slot in the searched phase, number:", n, 0.0f, 1);
      stop_warning_box(" Limited parameter " + std::to_string(n) + " (" + name +
                           ") is not carried by the searched phase " + std::to_string(g) +
                           ": remove it from the limits list or give it a code of that phase",
                       1);
      return m;
    }
  }
  return m;
}

// The cursor is the index of the last further entry used. For atom and phase slots the caller
// starts it at nre and goes through the parameters in increasing order, as the maps were built.
// With nre = 2 and three slots for parameter 1, entries 3 and 4 are used and the cursor goes from
// 2 to 4. Skipping a parameter would give the next one the wrong slots.
void apply_annealing_move(int p, int g, int i, int& cursor, const Slot_Maps& maps, float& d, bool& shortened) {
  const auto ki = static_cast<std::size_t>(i);
  shortened = false;
  if (maps.atom[ki] != 0) {
    const auto move = [&](int c) {
      const int a = c / 65, q = c % 65;
      atom_parameters.value(a, q) += atom_parameters.code(a, q) * d;
    };
    move(maps.atom[ki]);
    const int n = maps.count[ki];
    for (int e = cursor + 1; e <= cursor + n - 1; ++e) move(maps.atom[static_cast<std::size_t>(e)]);
    if (n >= 2) cursor += n - 1;
    return;
  }
  if (maps.phase[ki] != 0) {
    const auto move = [&](int s) {
      phase_pattern_parameters.value(g, s, p) += phase_pattern_parameters.code(g, s, p) * d;
    };
    move(maps.phase[ki]);
    const int n = std::abs(maps.count[ki]);
    for (int e = cursor + 1; e <= cursor + n - 1; ++e) move(maps.phase[static_cast<std::size_t>(e)]);
    if (n >= 2) cursor += n - 1;
    return;
  }
  Magdom_Type* md = domains_of(g);
  if (maps.domain[ki] == 0 || md == nullptr) return;
  const int nd = std::min(md->count, limits::max_domains);
  const int k = maps.domain[ki];
  // With three domains, k = 5 gives column 1 and domain 2; k = 2 gives column 0 and domain 2.
  const int col = k > nd ? 1 : 0, dom = k > nd ? k - nd : k;
  float& pop = md->pop[static_cast<std::size_t>(dom - 1)][static_cast<std::size_t>(col)];
  const float mult = md->code[static_cast<std::size_t>(dom - 1)][static_cast<std::size_t>(col)];
  float& bal = balancing_population(*md);
  float w = mult * d;
  // With a balancing population of 0.25, multiplier 1 and d = 0.4, the first try leaves -0.15;
  // halving to 0.2 leaves 0.05 and stops. The caller must read d back to know the real step. The
  // test on w ends the loop when halving cannot help, as when the balancing population is itself
  // out of range and w shrinks to zero.
  while ((bal - w < 0.0f || bal - w > 1.0f) && w != 0.0f) {
    d *= 0.5f;
    w = mult * d;
    shortened = true;
  }
  // What the balancing population loses the moved one gains, so their sum is kept.
  bal -= w;
  pop += w;
}

std::vector<float> current_configuration(int p, int g, int offset, int nat, const std::vector<Limited_Parameter>& lim) {
  std::vector<float> first(static_cast<std::size_t>(highest_number(lim) + 1), 0.0f);
  std::vector<char> taken(first.size(), 0);
  for_each_slot(p, g, offset, nat, [&](float& v, int n, float) {
    // The model may carry numbers above the highest limited one, hence the range test. The taken
    // flag keeps the first slot's value when later slots share the number.
    if (n <= 0 || n >= static_cast<int>(first.size()) || taken[static_cast<std::size_t>(n)]) return;
    taken[static_cast<std::size_t>(n)] = 1;
    first[static_cast<std::size_t>(n)] = v;
  });
  std::vector<float> x;
  // A parameter numbered 0, or one that no slot carries, reads as 0.
  for (const auto& l : lim) x.push_back(l.number > 0 ? first[static_cast<std::size_t>(l.number)] : 0.0f);
  return x;
}

void write_parameter(int p, int g, int offset, int nat, int n, float y) {
  bool set = false;
  float shift = 0.0f;
  for_each_slot(p, g, offset, nat, [&](float& v, int num, float mult) {
    // Number 0 marks no parameter, so writing to it must change nothing.
    if (num != n || n == 0) return;
    if (!set) {
      // The shift is taken before v is overwritten, because later slots move by it. Setting 0.20
      // to 0.25 gives a shift of 0.05, and a later slot at 0.80 with multiplier -1 goes to 0.75.
      shift = y - v;
      v = y;
      set = true;
    } else {
      v += mult * shift;
    }
  });
}

std::vector<float> start_configuration(int p, int g, int offset, int nat, const std::vector<Limited_Parameter>& lim) {
  std::vector<float> x = current_configuration(p, g, offset, nat, lim);
  if (tail_state.init_conf == 1) return x;
  if (Magdom_Type* md = domains_of(g)) {
    // The flagged parameters are populations: drawn, with one more value
    // for the balancing population, and scaled to sum 1.
    std::vector<std::size_t> flagged;
    std::vector<float> y;
    for (std::size_t i = 0; i < lim.size(); ++i)
      if (lim[i].own_step) {
        flagged.push_back(i);
        y.push_back(draw(lim[i].low, lim[i].high));
      }
    // The extra value at the end of y belongs to the balancing population. With no flagged
    // parameter it is simply 1; otherwise it is drawn within the last flagged parameter's limits.
    // The order of draws decides which random number each parameter gets, so reordering them
    // changes what a given seed produces.
    if (flagged.empty()) y.push_back(1.0f);
    else
      y.push_back(draw(lim[flagged.back()].low, lim[flagged.back()].high));
    float sum = 0.0f;
    for (float v : y) sum += v;
    // Draws of 0.6 and 0.9 with 0.5 for the balancing population sum to 2 and become 0.3, 0.45 and
    // 0.25. A zero sum is left unscaled to avoid dividing by zero.
    if (sum != 0.0f)
      for (float& v : y) v /= sum;
    const int d = std::min(md->count, limits::max_domains);
    for (std::size_t l = 0; l < flagged.size(); ++l) {
      const int n = lim[flagged[l]].number;
      for (int k = 0; k < d; ++k)
        for (int c = 0; c < 2; ++c)
          if (static_cast<int>(md->number[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)]) == n)
            md->pop[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] = y[l];
      // The scaled value is recorded, not the draw, so the returned configuration matches the
      // model.
      x[flagged[l]] = y[l];
    }
    balancing_population(*md) = y.back();
  }
  // In a phase without domains a flagged parameter is not drawn at all and keeps the model's
  // value.
  for (std::size_t i = 0; i < lim.size(); ++i)
    if (!lim[i].own_step) x[i] = draw(lim[i].low, lim[i].high);
  // For a population set above, the first slot already holds x[i], so the shift is zero and this
  // write leaves it alone.
  for (std::size_t i = 0; i < lim.size(); ++i) write_parameter(p, g, offset, nat, lim[i].number, x[i]);
  return x;
}

std::vector<std::pair<int, float>> solution_values(int p, int g, int offset, int nat) {
  // The limits list is read afresh here, and the pairs come out in slot order, not in the order of
  // that list.
  const std::vector<char> limited = limited_flags(limited_parameters());
  const int top = static_cast<int>(limited.size()) - 1;
  std::vector<char> taken(limited.size(), 0);
  std::vector<std::pair<int, float>> values;
  for_each_slot(p, g, offset, nat, [&](float& v, int n, float) {
    if (n <= 0 || n > top || !limited[static_cast<std::size_t>(n)] || taken[static_cast<std::size_t>(n)]) return;
    taken[static_cast<std::size_t>(n)] = 1;
    values.emplace_back(n, v);
  });
  return values;
}

void store_solution_values(int j, const std::vector<std::pair<int, float>>& values, float cost) {
  const int top = static_cast<int>(limited_flags(limited_parameters()).size()) - 1;
  const int nsolu = std::clamp(tail_state.nsolu, 1, search_limits::solutions);
  // A place outside 1 .. nsolu is ignored without a message. Costs are not compared here: the
  // caller picks j so that the store stays best first.
  if (j < 1 || j > nsolu) return;
  // Copying runs from the last place down so that no column is overwritten before it has moved.
  // With nsolu = 5 and j = 2, place 4 goes to 5, 3 to 4, then 2 to 3. Costs are indexed from 0 and
  // soluc columns from 1.
  for (int k = nsolu - 1; k >= j; --k) {
    solution_costs[static_cast<std::size_t>(k)] = solution_costs[static_cast<std::size_t>(k - 1)];
    for (int n = 1; n <= top; ++n) soluc(n, k + 1) = soluc(n, k);
  }
  solution_costs[static_cast<std::size_t>(j - 1)] = cost;
  for (const auto& [n, v] : values) soluc(n, j) = v;
}

void store_solution(int p, int j, int g, int offset, int nat, float cost) {
  store_solution_values(j, solution_values(p, g, offset, nat), cost);
}

void restore_best_solution(int p, int g, int offset, int nat) {
  const std::vector<Limited_Parameter> lim = limited_parameters();
  const std::vector<char> limited = limited_flags(lim);
  const int top = static_cast<int>(limited.size()) - 1;
  std::vector<char> taken(limited.size(), 0);
  // One shift is kept per number, because slots of different parameters can interleave in the
  // single pass over the model.
  std::vector<float> shift(limited.size(), 0.0f);
  for_each_slot(p, g, offset, nat, [&](float& v, int n, float mult) {
    if (n <= 0 || n > top || !limited[static_cast<std::size_t>(n)]) return;
    const auto k = static_cast<std::size_t>(n);
    if (!taken[k]) {
      // This is the rule of write_parameter applied to all limited parameters at once. Nothing
      // checks that place 1 has been filled, so a solution must be stored before this is called.
      shift[k] = soluc(n, 1) - v;
      v = soluc(n, 1);
      taken[k] = 1;
    } else {
      v += mult * shift[k];
    }
  });
}

}  // namespace tessaro
