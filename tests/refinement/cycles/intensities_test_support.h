// A small crystal for the integrated-intensity tests: one acentric phase
// (P1, two atoms with anomalous scattering) in one intensity pattern, a
// list of reflections placed from the top row downward with their codes,
// companions and observations, and the refined parameters by kind.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "refinement/cycles/intensity_refinement.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/refinement/unit_multipliers.h"

namespace intensities_test {

using namespace tessaro;

// Builds the global state that the intensity tests run on, and gives them access to the few
// parameters they refine. small_crystal starts a run, resets the scattering tables and then fills
// species, phase 1 and its reflections; further phases can be added afterwards with set_phase and
// place_reflections. Reflections fill rows downward from maxreflx, and a later phase must pass the
// number of rows already taken. refine numbers the chosen parameters, while value_of returns
// references to the same entries so that a test can shift them.
struct Refl {
  int h = 0, k = 0, l = 0;
  // icod is the code of the reflection itself and iww that of its companion; 0 means that there is
  // none.
  int icod = 1, iww = 0;
  // A negative fobs marks a cluster member whose observation comes in a later row: -1, -1, 300 is
  // one observation of three reflections.
  float fobs = 0.0f, sigm = 1.0f;
  // Number of the propagation vector added to h, k, l; 0 adds nothing.
  int ivk = 0;
};

// Used both by s2_of and for the cell terms in set_phase, so the tests and the kernels work with
// the same geometry.
inline constexpr float cell_a = 5.1f, cell_b = 6.3f, cell_c = 7.2f;

// (sin theta / lambda) squared, which is 1 / (4 d^2), in the form that holds only for cells with
// right angles. For (1,0,0) it is 1 / 26.01 / 4 = 0.0096.
inline float s2_of(const rt::Vec3<float>& h) {
  return (h(1) * h(1) / (cell_a * cell_a) + h(2) * h(2) / (cell_b * cell_b) + h(3) * h(3) / (cell_c * cell_c)) / 4.0f;
}

// Row of the t-th reflection (from 1) of a phase whose block starts below
// `before` reflections.
inline int row_of(int t, int before = 0) { return run_dimensions.maxreflx - before - t + 1; }

// Places the reflections of phase phi (its block below `before` rows).
inline void place_reflections(int phi, const std::vector<Refl>& list, int before = 0) {
  reflection_phases.nrefl_int(phi)(1) = static_cast<int>(list.size());
  for (std::size_t t = 0; t < list.size(); ++t) {
    const Refl& r = list[t];
    const int j = row_of(static_cast<int>(t) + 1, before);
    std::int32_t word = 0;
    pack_reflection(r.h, r.k, r.l, 1, phi, word);
    irefs(j, 1) = word;
    icod(j, 1) = r.icod;
    iww(j, 1) = r.iww;
    fobs(j, 1) = r.fobs;
    sigm(j, 1) = r.sigm;
    ihkl(j, 1) = r.ivk;
    rt::Vec3<float> h(static_cast<float>(r.h), static_cast<float>(r.k), static_cast<float>(r.l));
    // The vector shifts only the indices behind the stored sin theta / lambda; the packed word
    // keeps the whole-number indices.
    if (r.ivk > 0)
      for (int c = 1; c <= 3; ++c) h(c) += propagation_vectors.value(c, r.ivk, phi);
    // Column 4 holds the root of s2_of, not its square: 0.098 for (1,0,0).
    refs_at(j, 4, 1) = std::sqrt(s2_of(h));
  }
}

// Phase phi: P1, two atoms (atoms offset+1, offset+2), in pattern 1.
inline void set_phase(int phi, int offset) {
  phase_control.jbt(phi) = 0;
  phase_control.nat(phi) = 2;
  phase_control.nsym(phi) = 1;
  phase_control.cen(phi) = 1;
  phase_control.irf(phi)(1) = 4;
  phase_control.ph_contr(phi)(1) = 1;
  phase_control.job_phase(phi)(1) = 0;
  phase_state.rot_code(phi)[0] = 1;
  phase_state.rmua(phi)(1) = 1.0f;
  // A threshold of 0 keeps weak observations; tests that want them discarded raise it after the
  // crystal is built.
  phase_state.rmub(phi)(1) = 0.0f;
  reflection_phases.lambda(phi)(1) = 0.8f;
  reflection_phases.itypdata(phi)(1) = 0;
  reflection_phases.ipow(phi)(1) = 1;
  // Squares of the reciprocal cell edges, which need no angle terms in this cell.
  phase_pattern_parameters.value(phi, 6, 1) = 1.0f / (cell_a * cell_a);
  phase_pattern_parameters.value(phi, 7, 1) = 1.0f / (cell_b * cell_b);
  phase_pattern_parameters.value(phi, 8, 1) = 1.0f / (cell_c * cell_c);
  phase_pattern_parameters.value(phi, 1, 1) = 1.3f;  // Scale1
  phase_pattern_parameters.value(phi, 2, 1) = 0.7f;  // Scale2
  const float pos[2][3] = {{0.11f, 0.23f, 0.31f}, {0.37f, 0.14f, 0.62f}};
  const float biso[2] = {0.5f, 0.8f}, occ[2] = {1.0f, 0.7f};
  for (int j = 1; j <= 2; ++j) {
    // The offset must leave room for the atoms of earlier phases, or theirs are overwritten.
    // Species follow the position within the phase, so the first atom of each phase has species 1.
    const int a = offset + j;
    for (int c = 1; c <= 3; ++c) atom_parameters.value(a, c) = pos[j - 1][c - 1];
    atom_parameters.value(a, 4) = biso[j - 1];
    atom_parameters.value(a, 5) = occ[j - 1];
    atom_texts.n_t[static_cast<std::size_t>(a - 1)] = 1;
    scattering_tables.nuclear(a, 1) = j;
  }
}

// The run: pattern 1 of integrated intensities, species 1 and 2 with
// anomalous parts, phase 1 with the given reflections.
inline void small_crystal(const std::vector<Refl>& list, int maxreflx = 40) {
  // Has to come first, because row_of counts from run_dimensions.maxreflx and the calls below fill
  // the tables of the new run.
  reflections_test::start_run(1, maxreflx, 100);
  // Removes species that an earlier test may have added, such as a magnetic one.
  reset_scattering_tables();
  run_control.nph = 1;
  run_control.cry = 0;
  // Nothing is refined until refine sets the count.
  run_control.nref_par = 0;
  pattern_control.iwg(1) = 0;
  control_file_head.w_pat(1) = 1.0f;
  run_identity.file_code = rt::ftext(512, "xtal");
  rt::assign(control_file_head.title, "Small crystal");
  const float coeff[2][3] = {{5.0f, 10.0f, 1.0f}, {8.0f, 5.0f, 0.5f}};
  for (int s = 1; s <= 2; ++s) {
    Scattering_Record& rec = scattering_tables.record(s, 1);
    rec.species_coefficients[0] = coeff[s - 1][0];
    rec.species_coefficients[1] = coeff[s - 1][1];
    rec.species_coefficients[8] = coeff[s - 1][2];
    rec.dfp = 0.1f * static_cast<float>(s);
    // A nonzero imaginary part makes the intensities of h and -h differ in this acentric cell, so
    // sign errors in the indices can show.
    rec.dfpp = 0.3f * static_cast<float>(s);
  }
  set_phase(1, 0);
  place_reflections(1, list);
  // Qualified because the plain name would find the function above, which takes other arguments.
  reflections_test::set_phase(1, cell_a, cell_b, cell_c, 90.0f, 90.0f, 90.0f, "P 1");
}

// Refined parameters, numbered 1, 2, ... in the order given.
enum class Kind { scale1, scale2, atom_x1, atom_z2, biso2, occ2, extinction, half };

// Returns a reference so that a difference quotient can step the parameter in place and put it
// back. The atom kinds always refer to atoms 1 and 2, whatever phi is.
inline float& value_of(Kind kind, int phi = 1) {
  switch (kind) {
    case Kind::scale1: return phase_pattern_parameters.value(phi, 1, 1);
    case Kind::scale2: return phase_pattern_parameters.value(phi, 2, 1);
    case Kind::atom_x1: return atom_parameters.value(1, 1);
    case Kind::atom_z2: return atom_parameters.value(2, 3);
    case Kind::biso2: return atom_parameters.value(2, 4);
    case Kind::occ2: return atom_parameters.value(2, 5);
    case Kind::extinction: return phase_pattern_parameters.value(phi, 13, 1);
    case Kind::half: return phase_pattern_parameters.value(phi, 35, 1);
  }
  return phase_pattern_parameters.value(phi, 1, 1);
}

// Numbers follow the order of the list: {scale1, half} gives scale1 number 1 and half number 2. A
// kind listed twice keeps the later number, and numbers from an earlier call are not cleared.
inline void refine(const std::vector<Kind>& kinds, int phi = 1) {
  int n = 0;
  for (Kind kind : kinds) {
    ++n;
    switch (kind) {
      case Kind::scale1: phase_pattern_parameters.number(phi, 1, 1) = n; break;
      case Kind::scale2: phase_pattern_parameters.number(phi, 2, 1) = n; break;
      case Kind::atom_x1: atom_parameters.number(1, 1) = n; break;
      case Kind::atom_z2: atom_parameters.number(2, 3) = n; break;
      case Kind::biso2: atom_parameters.number(2, 4) = n; break;
      case Kind::occ2: atom_parameters.number(2, 5) = n; break;
      case Kind::extinction: phase_pattern_parameters.number(phi, 13, 1) = n; break;
      case Kind::half: phase_pattern_parameters.number(phi, 35, 1) = n; break;
    }
  }
  for (int a = 1; a <= 2; ++a)
    for (int q = 1; q <= 5; ++q) atom_parameters.code(a, q) = 1.0f;
  // Every quantity numbered with multiplier 1.
  klvr_test::unit_multipliers_where_numbered();
  run_control.nref_par = n;
}

// Clears the whole n by n square, not just the upper triangle, and does nothing for n = 0.
inline void clear_normal_equations(int n) {
  for (int i = 1; i <= n; ++i) {
    vx(i) = 0.0f;
    for (int j = 1; j <= n; ++j) rjac(i, j) = 0.0f;
  }
}

}  // namespace intensities_test
