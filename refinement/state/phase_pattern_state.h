// State of the phase-per-pattern blocks (profile, scale, cell, extra, orientation, asymmetry lines),
// filled by the control-file reader and written back by its writer.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

struct Phase_Pattern_State {
  // Per phase (phase p at [p - 1]): models chosen on the scale, half-width
  // and extinction lines. Strain-Model and Size-Model come from every profile
  // block of the phase (the last read decides); an integrated-intensity
  // block sets both to 0.
  Per_Phase<std::int32_t> strain_model{};
  Per_Phase<std::int32_t> size_model{};
  Per_Phase<std::int32_t> ext_model{};
  // File line that gave the phase's Strain-Model and Size-Model (the last
  // scale and half-width lines read), for messages about those codes.
  Per_Phase<std::int32_t> strain_model_line{};
  Per_Phase<std::int32_t> size_model_line{};
  // Per phase and pattern ([phase-1][pattern-1]).
  Per_Phase<Per_Pattern<std::int32_t>> num_scalefact{};  // Num_ScaleFact, 0 .. 24
  // a, b, c, alpha, beta, gamma after the cell constraints ([0..5]).
  Per_Phase<Per_Pattern<std::array<float, 6>>> cell_parameters{};
  // Free text of the first pattern's cell line from "#" on.
  Per_Phase<rt::FixedText<80>> cell_info{};
  // Multi-axial preferred orientation.
  Per_Phase<Per_Pattern<std::int32_t>> naxes{};
  Per_Phase<Per_Pattern<std::int32_t>> n_int_steps{};
  // Pref-hkl: five axes of h, k, l and a fourth element. Axis 1 is the
  // phase's preferred-orientation direction Pr1 Pr2 Pr3 of the pattern
  // (phase_state.pr) with its fourth element in pr_q; slots [1..4] here hold
  // axes 2 .. 5 ([0] is unused). Reach them through pref_axis().
  Per_Phase<Per_Pattern<std::array<std::array<float, 4>, 5>>> pref_hkl{};
  // Squared reciprocal length of Pr1 Pr2 Pr3 after the end-of-pattern cell step.
  Per_Phase<Per_Pattern<float>> pr_q{};
  // Axis vectors of the phase, read by the shift, strain and size lines:
  // shift axis, axial strain vector, platelet-needle vector ([0..2] the
  // direction; [3] the squared reciprocal length, set by the end-of-pattern
  // cell step from the last pattern's cell).
  Per_Phase<std::array<float, 4>> shift_axis{};
  Per_Phase<std::array<float, 4>> strain_axis{};
  Per_Phase<std::array<float, 4>> size_axis{};
  // Agreement factor of the phase in the pattern (shown by the writer's
  // listings; kept here with the block it belongs to).
  Per_Phase<Per_Pattern<float>> r_bragg{};
  // Values of each pattern's resolution file that the writer shows beside
  // the refined shifts (set by the resolution-file reader; 0 without one):
  // SIGMA (Sig-2, Sig-1, Sig-0), GAMMA (Gam-2, Gam-1, Gam-0), ALFBE (alpha0,
  // beta0, alpha1, beta1), ALFBT (alph0t, beta0t, alph1t, beta1t), and the
  // look-up flags: sigma and gamma from a list, alpha and beta from a list.
  Per_Pattern<std::array<float, 3>> irf_sigma{};
  Per_Pattern<std::array<float, 3>> irf_gamma{};
  Per_Pattern<std::array<float, 4>> irf_alfbe{};
  Per_Pattern<std::array<float, 4>> irf_alfbt{};
  Per_Pattern<bool> irf_sig_gam_list{};
  Per_Pattern<bool> irf_alpha_beta_list{};
  // -- fields added by other sections --
};

inline Phase_Pattern_State phase_pattern_state;

// Axis i (1 .. 5) of the multi-axial preferred orientation of phase p in
// pattern n: h, k, l at [0..2]; axis 1 is Pr1 Pr2 Pr3 of the phase.
float& pref_axis(int p, int n, int i, int component);

// Back to the starting state (called by init_global_state).
inline void reset_phase_pattern_state() { phase_pattern_state = Phase_Pattern_State{}; }

}  // namespace tessaro
