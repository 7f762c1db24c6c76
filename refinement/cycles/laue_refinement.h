// Refinement against Laue and monochromatic single-crystal intensities
// (patterns with Uni = 10): the normal equations of each cycle, plain (the
// kernel once per entry of the phase's generated list) or with magnetic
// or twin domains (the kernel once per observation), and the agreement
// factors of a phase with their listings and files.
//
// Agreement modes: 2 silent (every cycle), 0 agreement pass (screen and
// output listing; keeps the largest |Delta/sigma|), 1 end-of-run listing
// (output listing, summary, .prf, code_bad_refl.hkl, Fourier entries on
// unit 9 and correction_file.inf).
#pragma once

#include <array>
#include <cstdint>

#include "refinement/state/global_state.h"

namespace tessaro {

// Per phase and pattern ([phase-1][pattern-1]) what the agreement factors
// leave: Chi2 (read back by the next call and by the normal equations) and
// the sums of w o^2 over all, fundamental and satellite groups.
struct Laue_Agreement_State {
  Per_Phase<Per_Pattern<float>> chi2{};
  Per_Phase<Per_Pattern<std::array<float, 3>>> sum_wo2{};
  // Largest |Delta/sigma| of the last agreement pass (mode 0).
  float largest_ratio = 0.0f;
  // Factors of the last call: [0] all, [1] fundamental, [2] satellite.
  std::array<float, 3> rf2{}, rf2w{}, rf{};
  float last_chi2 = 0.0f;
};
inline Laue_Agreement_State laue_agreement;

// Agreement factors of phase phi in Laue pattern p; returns Chi2 of the
// phase in the pattern. plot is handed to the live plot.
float laue_agreement_factors(int p, int phi, int mode, int plot);
// The end-of-run listing of phase phi in Laue pattern p: for mode 1 an
// agreement pass (mode 0) of the same phase runs just before it, which sets
// the listing's bad-reflection threshold.
void laue_agreement_listing(int p, int phi, int mode, int plot);

// Normal equations of Laue pattern p for the cycle (n_refined parameters):
// FF and CORR of the observations, VX and the upper triangle of RJAC.
void laue_intensities_normal_matrix(int p, int n_refined);
void laue_intensities_normal_matrix_domains(int p, int n_refined);

}  // namespace tessaro
