// Symbolic names of refined parameters: the naming operations of the five
// families, the walk that names every parameter number of a run, and the
// parser that finds the quantity behind a name. Compiled into the engine
// and into the control-file editor, so only the engine's state headers are
// read here.
//
// Name forms (no blank inside a name, numbers at their natural width):
//   atom               prefix + label + "_ph" + phase        Biso_Fe1_ph1
//                      "FF" + k + "_" + label + "_ph" + phase FF3_Fe1_ph2
//   propagation vector "Kx_" + vector + "_ph" + phase          Kz_2_ph1
//   magnetic domain    "Pop_MagD_" + domain + "_ph" + phase    Pop_MagD_3_ph1
//   phase in a pattern base + "_ph" + phase + "_pat" + pattern Cell_A_ph1_pat2
//   pattern global     base + "_pat" + pattern                 Bck_2_pat1
// A composition longer than its field keeps its first characters and ends
// in the mark " ..?" (the mark always shows); labels of further phase
// parameters are cut to the field without a mark.
//
// Global slots of an integrated-intensity pattern (Uni = 10):
//   1-12   detector efficiency  Laue_DEff_1 .. Laue_DEff_12 (the slot)
//   13-40  absorption           Laue_Abs_0 .. Laue_Abs_27   (slot - 13)
//   41-    incident spectrum    Laue_flux_0, ...            (slot - 41)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "refinement/state/global_state.h"

namespace tessaro {

// What the build names: the engine names all 300 global slots, Laue
// patterns by their own layout, and parses the labels of further phase
// parameters and of special reflections; the control-file editor sets
// global_slots = 223, laue_names = false and labelled_names = false once
// at start.
struct Name_Build_Options {
  int global_slots = limits::ngl;
  bool laue_names = true;
  bool labelled_names = true;
};
inline Name_Build_Options name_build;

// ---- naming operations: each blanks its field and fills it ----
// atom: 1 .. 830 over all phases; slot 1 .. 64; phase 1 .. 16.
void atom_parameter_name(int atom, int slot, int phase, std::string& name);
// component 1 x, 2 y, 3 z.
void kvector_parameter_name(int phase, int vector, int component, std::string& name);
// population 1 the domain, 2 its chirality domain.
void magnetic_domain_parameter_name(int phase, int population, int domain, std::string& name);
// slot 1 .. 800 of phase 1 .. 16 in pattern 1 .. 50.
void phase_parameter_name(int phase, int slot, int pattern, std::string& name);
// slot 1 .. 300 of pattern 1 .. 50.
void pattern_parameter_name(int slot, int pattern, std::string& name);

// ---- the walk ----
// Names every parameter number 1 .. n that some refinable quantity
// carries, in nampar, the first quantity of the walk in the naming order
// giving the name (refinement/refinable_families.h); global slots beyond
// name_build.global_slots are not named. Numbers come
// from the number arrays when codes_decoded is set, else from the
// codewords. Entries no quantity reaches are left as they are.
void name_refined_parameters(int n);
// The names step of the run set-up: name_refined_parameters(n), then, when
// Cry is not 0, every name 1 .. n loses its phase-1 suffix "_ph1" and all
// after it, and its first eight characters are right-adjusted.
void name_varied_parameters(int n);
// The single-crystal form of one 20-character name (the step above).
void shorten_single_crystal_name(std::string& name);

// ---- the parser ----
namespace name_family {
inline constexpr int none = 0, pattern_global = 1, atom = 2, phase_pattern = 3, kvector = 4;
}  // namespace name_family

struct Parameter_Locator {
  std::int32_t family = 0;   // name_family
  std::int32_t slot = 0;     // family slot; the component for a propagation vector
  std::int32_t atom = 0;     // atom number over all phases (atoms)
  std::int32_t vector = 0;   // propagation vector of the phase
  std::int32_t phase = 0;    // atoms, phase parameters, propagation vectors
  std::int32_t pattern = 0;  // phase parameters, pattern globals
  friend bool operator==(const Parameter_Locator&, const Parameter_Locator&) = default;
};

// Finds the quantity a name stands for. status 0: recognised; 1: not
// recognised (every locator field 0); otherwise the read status of a
// number of the name that cannot be read (the locator keeps what was
// found). Words are matched whole: the text before the suffix is a table
// word, or a numbered word followed by its number, or (atoms) a word
// followed by the label of an atom of the phase.
void parse_parameter_name(std::string_view name, Parameter_Locator& locator, std::int32_t& status);

}  // namespace tessaro
