// State for the tests of the parameter names: a reset engine with small
// dynamic arrays, and helpers that set the codes the names depend on.
#pragma once

#include <string>

#include "refinement/names/parameter_names.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_state.h"

namespace names_test {

using namespace tessaro;

// Sizes come first, then the allocation, then the reset, and last the values that must differ from
// the reset's defaults. Moving the last group before init_global_state would lose at least the
// phase count.
inline void reset_names_state(int patterns = 1, int maxparam = 60) {
  run_dimensions.npatt = patterns;
  run_dimensions.maxpoint = 10;
  run_dimensions.maxreflx = 10;
  run_dimensions.maxparam = maxparam;
  run_dimensions.maxoverl = 4;
  deallocate_refinement_arrays();
  allocate_refinement_arrays();
  init_global_state();
  run_dimensions.npatt = patterns;
  run_dimensions.w_pat.fill(1);
  // The reset leaves one phase, so without this the first add_phase would create phase 2.
  run_control.nph = 0;  // add_phase appends
  name_build = Name_Build_Options{};
  codes_decoded = false;
}

// Turns a number counted from 1 into an index counted from 0.
inline std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

// Appends a phase of the given atom labels to the run.
inline void add_phase(std::initializer_list<const char*> labels) {
  // All phases share one label list, so a phase starts after the atoms of those before it. With
  // two atoms in phase 1, phase 2 starts at atom 3, which is label[2].
  int first = 1;
  const int p = ++run_control.nph;
  for (int q = 1; q < p; ++q) first += phase_control.nat(q);
  phase_control.nat(p) = static_cast<int>(labels.size());
  int a = first;
  for (const char* l : labels) atom_texts.label[at(a++)] = l;
  phase_control.ph_contr(p).fill(1);
}

// Further parameters take the slots from 98 on, and isp_ref0 is the last slot before the special
// reflections. Two labels give 99; an empty list gives 97, the default.
inline void set_further_labels(int phase, std::initializer_list<const char*> labels) {
  phase_control.furth(phase) = static_cast<int>(labels.size());
  phase_control.isp_ref0(phase) = 97 + static_cast<int>(labels.size());
  int k = 1;
  for (const char* l : labels) atom_state.amplitude_name_at(phase, k++) = l;
}

// The operation writes into the string it is given, whose length is the field width, so the result
// keeps its trailing blanks.
inline std::string atom_name(int atom, int slot, int phase) {
  std::string n = rt::ftext(20);
  atom_parameter_name(atom, slot, phase, n);
  return n;
}
inline std::string phase_name(int phase, int slot, int pattern) {
  std::string n = rt::ftext(20);
  phase_parameter_name(phase, slot, pattern, n);
  return n;
}
inline std::string pattern_name(int slot, int pattern) {
  std::string n = rt::ftext(20);
  pattern_parameter_name(slot, pattern, n);
  return n;
}
// The field width is a parameter here so that a test can see the overflow mark come and go.
inline std::string kvector_name(int phase, int vector, int component, std::size_t field = 20) {
  std::string n = rt::ftext(field);
  kvector_parameter_name(phase, vector, component, n);
  return n;
}
inline std::string domain_name(int phase, int population, int domain, std::size_t field = 20) {
  std::string n = rt::ftext(field);
  magnetic_domain_parameter_name(phase, population, domain, n);
  return n;
}

}  // namespace names_test
