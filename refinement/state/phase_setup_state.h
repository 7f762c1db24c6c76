// State left by the phase stages of the run set-up (phase heading, atoms,
// content and density, profile block, reflection lists, closing checks)
// for the later stages and the cycles, and the hooks of those stages (their
// entry points are in refinement/setup/phase_setup.h). Indices follow the
// shared blocks: atom a at [a - 1] (numbered over all phases), phase p at
// [p - 1], pattern n at [n - 1].
//
// Fields the shared blocks do not hold (yet) and that these stages fill:
//   atom_multiplicity, site_occupation, covalent_radius: the atom record of
//     the control-file reader has no multiplicity, occupation or radius
//     field; the set-up fills them here.
//   cell_volume, local_rotation, cr_orth / orth_cr / orth_cr_t: the phase
//     matrices the structure-factor kernels read (their owner, the kernels,
//     may move them into their own block).
//   width_uvw1, width_uvw2, width_xy: the pattern's current width
//     parameters, filled per phase before its reflections are made.
//   calculation_mode, phase_mode: read by the cycles.
//   refined_atom_parameters: read by the agreement-factor and search code.
//   refined_phase_parameters: per phase and pattern, every refined
//     parameter the phase's intensities in the pattern depend on (its
//     atoms, its slots in the pattern, its propagation vectors and domains,
//     the pattern's global slots), each once: the P of its N - P.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

struct Phase_Setup_State {
  // ---- atoms (13.104) ----
  std::array<std::int32_t, limits::nats> atom_multiplicity{};
  // Occupation ratio Occ.M/m, turned into the site occupation (ratio over
  // the phase's occupation scale) by the content stage.
  std::array<float, limits::nats> site_occupation{};
  std::array<float, limits::nats> covalent_radius{};
  Per_Phase<float> occupation_scale{};
  // ---- profile block ----
  Per_Phase<Per_Pattern<float>> cell_volume{};                 // [phase-1][pattern-1]
  std::array<rt::Mat3<float>, limits::nats> local_rotation{};  // atoms with multipolar form factors
  Per_Phase<rt::Mat3<float>> cr_orth{}, orth_cr{}, orth_cr_t{};
  // The phase whose first contributing pattern has been listed (cell report
  // and rotation matrices once per phase); 0 before the first.
  std::int32_t cell_report_phase = 0;
  // ---- reflections ----
  Per_Pattern<std::array<float, 3>> width_uvw1{}, width_uvw2{};
  Per_Pattern<std::array<float, 2>> width_xy{};
  // ---- closing checks ----
  Per_Phase<std::int32_t> refined_atom_parameters{};
  Per_Phase<Per_Pattern<std::int32_t>> refined_phase_parameters{};
  Per_Phase<std::int32_t> phase_mode{};
  Per_Pattern<std::int32_t> calculation_mode{};
};

inline Phase_Setup_State phase_setup_state;

// Back to the starting state (called by init_global_state).
inline void reset_phase_setup_state() { phase_setup_state = Phase_Setup_State{}; }

// The flipping-ratio computation the rescaling calls (pattern, one ratio
// per phase at [p - 1]); the program's wiring fills the hooks
// (refinement/run/run_wiring.h); one needed while unset stops the run
// through routine_not_available (refinement/sinks.h).
struct Setup_Hooks {
  void (*simulate_flipping_ratios)(int pattern, Per_Phase<float>& ratios) = nullptr;
  // The rotation to the local axes of atom a of phase p whose frame is
  // defined by neighbouring atoms (the local-frame stage fills it).
  void (*local_frame_from_atoms)(int p, int a, rt::Mat3<float>& rotation) = nullptr;
  // The integrated-intensity readers of phase p in pattern n (their own
  // module provides them).
  void (*read_intensity_file)(int n, int p) = nullptr;
  void (*read_laue_intensities)(int n, int p) = nullptr;
  // The group atoms of rigid-body phase p placed from their group
  // parameters (nat atoms after offset); unset, they keep the positions of
  // their atom lines.
  void (*place_rigid_body_atoms)(int p, int nat, int offset) = nullptr;
};
inline Setup_Hooks setup_hooks;

}  // namespace tessaro
