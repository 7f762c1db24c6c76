// A small model for the CIF writers, set directly in the run state: phase 1
// "Sodium chloride" (F m -3 m, a refined with su 0.00023) with an isotropic
// Na, an anisotropic Cl (N_t 2) and an atom X1 of N_t 4; phase 2 (P 63/m,
// Laue class 6/m, every cell parameter refined) whose Cl2 and Na2 use the
// species of phase 1. One constant-wavelength pattern of X-rays; the
// variants change the pattern and the job.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/agreement.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"

namespace cif_test {

// One atom of the model as plain values, which set_atom spreads over the run state. An entry of 0
// in numbers belongs to no refined value; any other entry is the 1-based position in the list
// given to set_refined.
struct Atom {
  const char* label;
  const char* type;
  int n_t, species, multiplicity;
  std::array<float, 3> xyz;
  float biso, occ;
  std::array<float, 6> beta;
  std::array<int, 6> numbers;  // x, y, z, Biso, Occ, beta11
};

// Atom a counts from 1 through all phases, so phase 2 starts at atom 4 after the three atoms of
// phase 1. Multipliers are left alone: only values and parameter numbers are written.
inline void set_atom(int a, const Atom& t) {
  using namespace tessaro;
  // The label, type and multiplicity arrays count from 0, while the parameter and scattering
  // tables take a as it is.
  const auto i = static_cast<std::size_t>(a - 1);
  atom_texts.label[i] = t.label;
  atom_texts.typ[i] = t.type;
  atom_texts.n_t[i] = t.n_t;
  phase_setup_state.atom_multiplicity[i] = t.multiplicity;
  scattering_tables.nuclear(a, 1) = t.species;
  for (int c = 1; c <= 3; ++c) atom_parameters.value(a, c) = t.xyz[static_cast<std::size_t>(c - 1)];
  atom_parameters.value(a, slots::atom_biso) = t.biso;
  atom_parameters.value(a, slots::atom_occ) = t.occ;
  // The six beta values fill consecutive slots from atom_beta11 on.
  for (int q = 0; q < 6; ++q) atom_parameters.value(a, slots::atom_beta11 + q) = t.beta[static_cast<std::size_t>(q)];
  // Must keep the order of Atom::numbers. Of the beta slots only the first gets a number; the
  // other five are not touched.
  const std::array<int, 6> slot{1, 2, 3, slots::atom_biso, slots::atom_occ, slots::atom_beta11};
  for (std::size_t k = 0; k < 6; ++k) atom_parameters.number(a, slot[k]) = t.numbers[k];
}

// Fills phase p for pattern 1 only. The cell is given as three lengths and then three angles.
inline void set_phase(int p, const char* name, const char* group, int laue, std::array<float, 6> cell, int nat) {
  using namespace tessaro;
  phase_texts.name(p) = name;
  phase_control.nat(p) = nat;
  phase_control.laue(p) = laue;
  klvr_crystallographic_symmetry::set_spacegroup(group, phase_space_groups(p));
  // Has to run before the volume is read below, since the volume comes from the cell set here.
  klvr_crystal_metrics::set_crystal_cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, phase_cells(p));
  phase_pattern_state.cell_parameters(p)(1) = cell;
  const float v = phase_cells(p).volume;
  phase_volumes(p)(1) = {v, 0.0004f, 0.0f};
  phase_setup_state.occupation_scale(p) = 1.0f;
  // Scaled by p so that the phases differ: 3.25 and 10 reflections for phase 1, 6.5 and 20 for
  // phase 2.
  phase_pattern_state.r_bragg(p)(1) = 3.25f * static_cast<float>(p);
  reflection_phases.nrefl(p)(1) = 10 * p;
}

// The refined values: number k has value values[k - 1] and su sigmas[k - 1].
inline void set_refined(const std::vector<std::pair<float, float>>& refined) {
  using namespace tessaro;
  // One element more than there are values, with lower bound 0: nine pairs give indices 0 to 9,
  // and element 0 stays 0 because parameter numbers start at 1.
  valx = rt::Array1<float>(static_cast<int>(refined.size()) + 1, 0.0f, 0);
  svalx = rt::Array1<float>(static_cast<int>(refined.size()) + 1, 0.0f, 0);
  for (std::size_t k = 0; k < refined.size(); ++k) {
    valx(static_cast<int>(k) + 1) = refined[k].first;
    svalx(static_cast<int>(k) + 1) = refined[k].second;
  }
  // Every number given to a cell or atom slot has to lie between 1 and this count.
  run_control.nref_par = static_cast<int>(refined.size());
}

// Resets the state first, then sets pattern, phases, refined values, atoms, species and agreement
// factors. Tests that need a variant change the state after this call.
inline void load_structure_model() {
  using namespace tessaro;
  init_global_state();
  reset_scattering_tables();
  run_dimensions.npatt = 1;
  run_control.nph = 2;
  run_control.cry = 0;
  control_file_head.title = rt::ftext(150, "Two phases for the CIF report");
  pattern_control.job(1) = 0;
  pattern_control.uni(1) = 0;
  pattern_control.ilo(1) = 0;
  pattern_control.lambda1(1) = 1.5406f;
  pattern_control.thmin(1) = 10.0f;
  pattern_control.step(1) = 0.02f;
  pattern_control.thmax(1) = 120.0f;
  pattern_blocks.bank_two_theta(1) = 145.0f;
  // Agrees with the range above: (120 - 10) / 0.02 + 1 = 5501 points.
  pattern_input.npts(1) = 5501;
  pattern_parameters.value(1, 1) = 0.0125f;

  set_phase(1, "Sodium chloride", "F m -3 m", 13, {5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f}, 3);
  set_phase(2, "P63m", "P 63/m", 11, {4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 120.0f}, 2);
  // Refined: a of phase 1; a, b, c, gamma of phase 2; Biso of Na1, beta11 of
  // Cl1, occupancy of Na2, x of Na2.
  set_refined({{5.64021f, 0.00023f},
               {4.00012f, 0.0004f},
               {4.00012f, 0.0004f},
               {6.00034f, 0.0006f},
               {120.001f, 0.002f},
               {0.61f, 0.02f},
               {0.0043f, 0.0002f},
               {0.16f, 0.004f},
               {0.3335f, 0.0007f}});
  // Numbers 1 to 5 follow the order of the list above; the atoms below take 6 to 9. The refined a,
  // 5.64021, differs slightly from the 5.6402 in the phase cell, so the two sources can be told
  // apart.
  phase_pattern_parameters.number(1, slots::cell_a, 1) = 1;
  phase_pattern_parameters.number(2, slots::cell_a, 1) = 2;
  phase_pattern_parameters.number(2, slots::cell_b, 1) = 3;
  phase_pattern_parameters.number(2, slots::cell_c, 1) = 4;
  phase_pattern_parameters.number(2, slots::cell_gamma, 1) = 5;
  const std::array<float, 6> none{};
  // Occupancies here are multiplicity over that of the general position: 4/192 for this site in F
  // m -3 m, 2/12 for Cl2 in P 63/m.
  set_atom(1, {"Na1", "NA", 0, 1, 4, {0.0f, 0.0f, 0.0f}, 0.61f, 4.0f / 192.0f, none, {0, 0, 0, 6, 0, 0}});
  set_atom(2, {"Cl1",
               "CL",
               2,
               2,
               4,
               {0.5f, 0.5f, 0.5f},
               0.0f,
               4.0f / 192.0f,
               {0.0043f, 0.0043f, 0.0043f, 0.0f, 0.0f, 0.0f},
               {0, 0, 0, 0, 0, 7}});
  set_atom(3, {"X1", "CL", 4, 2, 8, {0.25f, 0.25f, 0.25f}, 0.0f, 8.0f / 192.0f, none, {0, 0, 0, 0, 0, 0}});
  set_atom(4, {"Cl2", "CL", 0, 2, 2, {0.33333f, 0.66667f, 0.25f}, 1.2f, 2.0f / 12.0f, none, {0, 0, 0, 0, 0, 0}});
  // The occupancy 0.16 is 0.96 of the 2/12 of a full site. It and x equal refined values 8 and 9.
  set_atom(5, {"Na2", "NA", 0, 1, 2, {0.3335f, 0.0f, 0.0f}, 0.9f, 0.16f, none, {9, 0, 0, 0, 8, 0}});
  // Row 1 is the species Na1 and Na2 point to, row 2 that of Cl1, X1 and Cl2. The reference makes
  // the assignments reach the table itself.
  auto& na = scattering_tables.record(1, 1);
  na.species_symbol = "na";
  na.species_coefficients = {4.7626f, 3.285f, 3.1736f, 8.8422f, 1.2674f, 0.3136f, 1.1128f, 129.424f, 0.676f};
  na.dfp = 0.13f;
  na.dfpp = 0.124f;
  auto& cl = scattering_tables.record(2, 1);
  cl.species_symbol = "cl";
  cl.species_coefficients = {11.4604f, 0.0104f, 7.1964f, 1.1662f, 6.2556f, 18.5194f, 1.6455f, 47.7784f, -9.5574f};
  cl.dfp = 0.347f;
  cl.dfpp = 0.702f;
  // The figures fit together: (8.1873 / 7.9077) squared and (14.1292 / 13.6468) squared, the
  // latter with conventional_rexp, both give about 1.072, the chi2 of all points.
  auto& a = pattern_agreement(1);
  a.all.rp = 5.77f;
  a.all.rwp = 8.1873f;
  a.all.rexp = 7.9077f;
  a.all.crp = 15.4926f;
  a.all.crwp = 14.1292f;
  a.all.chi2 = 1.0719f;
  a.bragg.chi2 = 1.1031f;
  conventional_rexp(1) = 13.6468f;
}

}  // namespace cif_test
