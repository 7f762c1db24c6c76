// The factor a derivative takes from the multiplier of the quantity it is
// formed for. A quantity v coded with parameter number n and multiplier m
// moves as v = v0 + m p when parameter p moves, so that dy/dp = m dy/dv:
// every routine that adds the derivative of a quantity into the row of its
// parameter multiplies it by the quantity's multiplier, whatever its kind,
// and the standard deviation of the quantity is |m| sigma(p).
//
// A limit fix of the cycle results (a negative scale, a width out of range)
// halves the code of its quantity to damp its later shifts; the
// derivative must not follow, or the normal equations would double the
// parameter's shift and undo the damping. So the cycles keep the
// multipliers of the phase-pattern and pattern parameters as they were when
// the cycles began (kept_chain_multipliers, from lsq_cycles), and the
// derivatives and standard deviations read those; outside the cycles (no
// copy kept) they read the codes.
#pragma once

#include <vector>

#include "refinement/state/global_state.h"

namespace tessaro {

struct Chain_Multipliers {
  std::vector<float> phase_pattern;  // as phase_pattern_parameters.codes
  std::vector<float> pattern;        // as pattern_parameters.codes
};
inline Chain_Multipliers chain_multipliers;

// The copy of the codes (the multipliers, after the numbering) while it
// lives: the cycles' scope.
class Kept_Chain_Multipliers {
 public:
  Kept_Chain_Multipliers() {
    chain_multipliers.phase_pattern = phase_pattern_parameters.codes;
    chain_multipliers.pattern = pattern_parameters.codes;
  }
  ~Kept_Chain_Multipliers() { chain_multipliers = {}; }
  Kept_Chain_Multipliers(const Kept_Chain_Multipliers&) = delete;
  Kept_Chain_Multipliers& operator=(const Kept_Chain_Multipliers&) = delete;
};

// The multiplier of slot s of phase phi in pattern p.
inline float slot_multiplier(int phi, int s, int p) {
  const std::size_t i = decltype(phase_pattern_parameters)::idx(phi, s, p);
  const auto& kept = chain_multipliers.phase_pattern;
  return i < kept.size() ? kept[i] : phase_pattern_parameters.codes[i];
}
// The multiplier of global slot s of pattern p.
inline float global_multiplier(int s, int p) {
  const std::size_t i = decltype(pattern_parameters)::idx(s, p);
  const auto& kept = chain_multipliers.pattern;
  return i < kept.size() ? kept[i] : pattern_parameters.codes[i];
}

}  // namespace tessaro
