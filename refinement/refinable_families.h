// The refinable quantities of a run and the one walk over them.
//
// Every quantity the refinement can vary is a value with a codeword and a
// parameter number, in one of five families: the global slots of a pattern
// (pattern_parameters), the slots of a phase in a pattern
// (phase_pattern_parameters), the components of a propagation vector of a
// phase, the populations of a magnetic domain of a phase and the slots of
// an atom (atoms are numbered over all phases: those of phase p are
// first_atom(p) .. first_atom(p) + atom_count(p) - 1).
//
// for_each_refinable visits them all, each once, in one of two orders:
//   Walk_Order::numbering  the order in which automatic numbering hands out
//                          numbers: per pattern its global slots; then per
//                          phase its slots in every pattern, its
//                          propagation vectors, its magnetic domains and
//                          its atoms.
//   Walk_Order::naming     the order in which codewords are decoded and
//                          numbers are named: per phase its atoms,
//                          propagation vectors and magnetic domains; then
//                          per pattern every phase's slots and the
//                          pattern's global slots.
// Both orders visit the same quantities. Counts come from the run's
// control blocks, clamped to the fixed limits; a phase whose atoms would
// pass the atom table keeps those that fit, and a magnetic domain has its
// chirality population only in a record of two components.
//
// The numbering, the names, the shifts and the listings walk the families
// here; what they do with each quantity is theirs.
#pragma once

#include <algorithm>
#include <cstdint>

#include "refinement/state/global_state.h"

namespace tessaro {

// Patterns and phases of the run (Npatt and Nph within the limits).
inline int run_patterns() { return std::clamp(run_dimensions.npatt, 0, limits::npatt); }
inline int run_phases() { return std::clamp(run_control.nph, 0, limits::npht); }

// The first atom (1-based, over all phases) of phase 1 .. npht, and the
// number of its atoms that the atom table holds.
int first_atom(int phase);
int atom_count(int phase);
// The atoms of the phases before it: phase p's atoms are atoms_before(p) + 1
// .. atoms_before(p) + Nat(p).
inline int atoms_before(int phase) { return first_atom(phase) - 1; }

// The phase's moment content level raised by one of its atoms, of line
// kind nt: 1 for an atom with betas of its own (N_t 2 or 3), 3 for one
// with form-factor parameters (N_t 4 or 5), 4 for a phase that holds
// both, so that the betas of the first kind are shifted beside the
// form-factor parameters of the second (at 3 they never moved).
inline int raised_aniso_level(int level, int nt) {
  if (nt == 2 || nt == 3) return level == 3 || level == 4 ? 4 : std::max(level, 1);
  if (nt == 4 || nt == 5) return level == 1 || level == 4 ? 4 : std::max(level, 3);
  return level;
}

enum class Refinable_Family { pattern_global, phase_pattern, kvector, magnetic_domain, atom };

enum class Walk_Order { numbering, naming };

// One refinable quantity: where it stands and its value, code and number.
// The number is an integer except for magnetic domains (rnumber).
struct Refinable_Quantity {
  Refinable_Family family;
  int phase = 0;    // every family but pattern globals
  int pattern = 0;  // pattern globals and phase slots
  int atom = 0;     // atoms: the atom over all phases
  int index = 0;    // the vector of a propagation vector, the domain of a magnetic domain
  int slot = 0;     // the family's slot; the component (1 x, 2 y, 3 z) of a vector; the
                    // population (1 the domain, 2 its chirality domain) of a domain
  float* value = nullptr;
  float* code = nullptr;
  std::int32_t* inumber = nullptr;
  float* rnumber = nullptr;
  int number() const { return inumber ? *inumber : static_cast<int>(*rnumber); }
  void set_number(int n) const {
    if (inumber) *inumber = n;
    else
      *rnumber = static_cast<float>(n);
  }
};

// The magnetic-domain record of phase p, or none.
inline Magdom_Type* magnetic_domains_of(int phase) {
  const int i = phase_control.magdom_index(phase);
  return (i >= 1 && i <= static_cast<int>(magdom.size())) ? &magdom(i) : nullptr;
}

// ---- the families, one block at a time ----

template <class F>
void for_pattern_globals(int pattern, F&& f) {
  auto& a = pattern_parameters;
  for (int s = 1; s <= limits::ngl; ++s)
    f(Refinable_Quantity{Refinable_Family::pattern_global, 0, pattern, 0, 0, s, &a.value(s, pattern),
                         &a.code(s, pattern), &a.number(s, pattern), nullptr});
}

template <class F>
void for_phase_slots(int phase, int pattern, F&& f) {
  auto& a = phase_pattern_parameters;
  for (int s = 1; s <= limits::mpar; ++s)
    f(Refinable_Quantity{Refinable_Family::phase_pattern, phase, pattern, 0, 0, s, &a.value(phase, s, pattern),
                         &a.code(phase, s, pattern), &a.number(phase, s, pattern), nullptr});
}

template <class F>
void for_phase_kvectors(int phase, F&& f) {
  auto& a = propagation_vectors;
  const int nvk = std::clamp(phase_control.nvk(phase), 0, limits::n_eq);
  for (int k = 1; k <= nvk; ++k)
    for (int c = 1; c <= 3; ++c)
      f(Refinable_Quantity{Refinable_Family::kvector, phase, 0, 0, k, c, &a.value(c, k, phase), &a.code(c, k, phase),
                           &a.number(c, k, phase), nullptr});
}

template <class F>
void for_phase_domains(int phase, F&& f) {
  Magdom_Type* m = magnetic_domains_of(phase);
  if (!m) return;
  const int nd = std::clamp(m->count, 0, limits::max_domains);
  const int populations = m->two_components ? 2 : 1;
  for (int d = 1; d <= nd; ++d)
    for (int c = 1; c <= populations; ++c) {
      const auto di = static_cast<std::size_t>(d - 1);
      const auto ci = static_cast<std::size_t>(c - 1);
      f(Refinable_Quantity{Refinable_Family::magnetic_domain, phase, 0, 0, d, c, &m->pop[di][ci], &m->code[di][ci],
                           nullptr, &m->number[di][ci]});
    }
}

template <class F>
void for_atom_slots(int phase, int atom, F&& f) {
  auto& a = atom_parameters;
  for (int s = 1; s <= limits::nat_p; ++s)
    f(Refinable_Quantity{Refinable_Family::atom, phase, 0, atom, 0, s, &a.value(atom, s), &a.code(atom, s),
                         &a.number(atom, s), nullptr});
}

template <class F>
void for_phase_atoms(int phase, F&& f) {
  const int first = first_atom(phase);
  const int last = first + atom_count(phase) - 1;
  for (int i = first; i <= last; ++i) for_atom_slots(phase, i, f);
}

// ---- the walk ----

template <class F>
void for_each_refinable(Walk_Order order, F&& f) {
  if (order == Walk_Order::numbering) {
    for (int t = 1; t <= run_patterns(); ++t) for_pattern_globals(t, f);
    for (int p = 1; p <= run_phases(); ++p) {
      for (int t = 1; t <= run_patterns(); ++t) for_phase_slots(p, t, f);
      for_phase_kvectors(p, f);
      for_phase_domains(p, f);
      for_phase_atoms(p, f);
    }
    return;
  }
  for (int p = 1; p <= run_phases(); ++p) {
    for_phase_atoms(p, f);
    for_phase_kvectors(p, f);
    for_phase_domains(p, f);
  }
  for (int t = 1; t <= run_patterns(); ++t) {
    for (int p = 1; p <= run_phases(); ++p) for_phase_slots(p, t, f);
    for_pattern_globals(t, f);
  }
}

}  // namespace tessaro
