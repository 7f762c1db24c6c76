// Pieces shared by the searches: the walk over the refinable slots of a
// phase in the slot order, and the lines that go to the screen and the two
// listings.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "refinement/global_search/global_search.h"

#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro::search_detail {

// The magnetic-domain record of phase g, or nullptr.
Magdom_Type* domains_of(int g);

// Flag per parameter number: one of the limited parameters (index 0 up
// to the highest limited number).
std::vector<char> limited_flags(const std::vector<Limited_Parameter>& lim);

// Calls f(value, number, multiplier) for every slot of phase g in the slot
// order: the atoms offset + 1 .. offset + nat with their 64 slots, the 800
// phase-pattern slots of pattern p and, with domains, the two populations
// of every magnetic domain.
template <class F>
void for_each_slot(int p, int g, int offset, int nat, F&& f, bool with_domains = true) {
  for (int a = offset + 1; a <= offset + nat; ++a)
    for (int q = 1; q <= limits::nat_p; ++q)
      f(atom_parameters.value(a, q), static_cast<int>(atom_parameters.number(a, q)), atom_parameters.code(a, q));
  for (int q = 1; q <= limits::mpar; ++q)
    f(phase_pattern_parameters.value(g, q, p), static_cast<int>(phase_pattern_parameters.number(g, q, p)),
      phase_pattern_parameters.code(g, q, p));
  if (!with_domains) return;
  if (Magdom_Type* m = domains_of(g)) {
    const int d = std::min(m->count, limits::max_domains);
    for (int k = 0; k < d; ++k)
      for (int c = 0; c < 2; ++c)
        f(m->pop[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)],
          static_cast<int>(m->number[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)]),
          m->code[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)]);
  }
}

inline void to_listings(const std::string& line) {
  for (int u : {7, 8})
    if (rt::unit_connected(u)) rt::write_record(u, line);
}
inline void to_all(const std::string& line) {
  window_message_writer(line);
  to_listings(line);
}

// Sum of the observed values FOBS of reflections first .. last of phase g
// in pattern p that count as observed (FOBS > 0 and FOBS >= RMub x SIGM):
// the denominator of the R factors of the searches. The whole phase takes
// the same sum (the intensity reader's per-phase sum is one of |F|, not
// of the squared values the costs compare).
float observed_sum(int p, int g, int first, int last);

// Position of atom a of mode phase g: slots 1-3 plus the displacements of
// the phase's modes that name the atom's label.
rt::Vec3<float> mode_position(int g, int a);

// " -> Configuration parameters (       reflections):" with the count in
// columns 31-36, to the screen and, with an empty line after it, to the
// listings.
void list_configuration_line(int num_ref);

// A row of up to eight parameter values, after lead ("2x,"), in nine
// columns each: F9.4, or by its exponent a value F9.4 cannot hold (a limit
// of -9999 lets the search wander that far).
std::string value_row(const std::string& lead, const std::vector<float>& values);

}  // namespace tessaro::search_detail

namespace tessaro::search_detail {

// The record a search chain hands back: its screen lines and stops as it
// made them, and the events of its search, in order.
class Chain_Record {
 public:
  void kind(char k) { bytes_.push_back(k); }
  void i64(long long v) { raw(&v, sizeof v); }
  void f32(float v) { raw(&v, sizeof v); }
  void text(std::string_view s) {
    i64(static_cast<long long>(s.size()));
    bytes_.append(s.data(), s.size());
  }
  std::string& bytes() { return bytes_; }

 private:
  void raw(const void* p, std::size_t n) { bytes_.append(static_cast<const char*>(p), n); }
  std::string bytes_;
};

class Chain_Reader {
 public:
  explicit Chain_Reader(const std::string& b) : b_(b) {}
  bool at_end() const { return at_ >= b_.size(); }
  char kind() { return at_ < b_.size() ? b_[at_++] : '\0'; }
  long long i64() {
    long long v = 0;
    raw(&v, sizeof v);
    return v;
  }
  float f32() {
    float v = 0.0f;
    raw(&v, sizeof v);
    return v;
  }
  std::string text() {
    const auto n = static_cast<std::size_t>(std::max(0LL, i64()));
    std::string s = b_.substr(std::min(at_, b_.size()), n);
    at_ += n;
    return s;
  }

 private:
  void raw(void* p, std::size_t n);
  const std::string& b_;
  std::size_t at_ = 0;
};

// Runs body(c, record) for the chains c = 1 .. n, each in a process of its
// own (a copy of the run's model as it stands at the call) and on its own
// random stream: the run's seed words with c - 1 as the eighth, so that
// chain 1 draws what a search in one piece would. The chains' screen
// lines and stops go into their records, which are replayed in chain
// order as soon as a chain and those before it are done, on any thread
// count: the lines and stops as the run's own, the other events handed to
// on_event with the reader at their data. on_event must leave the model
// alone (chains that start later copy it). A chain that ends without its
// record stops the run naming it.
void run_chains(int n, const std::vector<std::int32_t>& seed,
                const std::function<void(int c, Chain_Record& record)>& body,
                const std::function<void(char kind, Chain_Reader& in)>& on_event);

// Trials first .. last (1-based) of chain c of n over a run of total.
inline std::pair<long long, long long> chain_trials(int c, int n, long long total) {
  return {(c - 1) * total / n + 1, c * total / n};
}

}  // namespace tessaro::search_detail
