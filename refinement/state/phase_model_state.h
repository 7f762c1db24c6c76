// State of the shifts, strain, size, TLS, special reflections, propagation vectors,
// filled by the control-file reader and written back by its writer.
//
// Fields held elsewhere and used as they are:
//   phase_control: sol (Sol), str (Str), furth (Furth), jbt, nvk, pm_k
//     (Nvk_negative), irf, isp_ref0 (the last slot of the further
//     parameters, 97 after the reset);
//   phase_pattern_state: strain_model, size_model, and the axis vectors
//     shift_axis, strain_axis (axial strain), size_axis (platelet-needle);
//   phase_state: npr and nsp_ref of each phase and pattern;
//   atom_state: amplitude_name (names of the TLS parameter lines);
//   propagation_vectors: the k vectors (component, vector, phase) with
//     their codes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace model_limits {
inline constexpr int shift_conditions = 10;  // integer shift conditions of a phase
inline constexpr int size_conditions = 9;    // selective size conditions in use
inline constexpr int min_special_rows = 80;  // rows of the special-reflection table, at least
}  // namespace model_limits

// h, k, l and the index of the propagation vector of a special reflection.
using Special_Reflection = std::array<std::int32_t, 4>;

struct Phase_Model_State {
  // Shift model of each phase (ModS) and its integer conditions
  // n1 .. n5 of "n1.h + n2.k + n3.l = n4.n + n5".
  Per_Phase<std::int32_t> mods{};
  Per_Phase<std::array<std::array<std::int32_t, 5>, model_limits::shift_conditions>> shift_cond_n{};
  // Selective size broadening: "hkl cond." and n1 .. n5 of each condition
  // (storage for 10), and the number of conditions whose n1, n2, n3 are 0.
  Per_Phase<std::array<std::array<std::int32_t, 3>, 10>> size_cond_hkl{};
  Per_Phase<std::array<std::array<std::int32_t, 5>, 10>> size_cond_n{};
  Per_Phase<std::int32_t> size_cond_any_count{};
  // A chiral-fraction line follows the propagation vectors.
  Per_Phase<bool> chiral_fraction_on{};
  // Special reflections (j, p, n): created on first use with special_rows
  // rows for every phase and pattern, never resized afterwards.
  std::int32_t special_rows = 0;
  std::int32_t special_phases = 0;
  std::int32_t special_patterns = 0;
  std::vector<Special_Reflection> special_reflections;
  Special_Reflection& special_reflection(int j, int p, int n) {
    return special_reflections[static_cast<std::size_t>(j - 1) +
                               static_cast<std::size_t>(special_rows) *
                                   (static_cast<std::size_t>(p - 1) +
                                    static_cast<std::size_t>(special_phases) * static_cast<std::size_t>(n - 1))];
  }
  // -- fields added by other sections --
};

inline Phase_Model_State phase_model_state;

// The first of the three slots (D-HG^2, D-HL, Shift) of special reflection
// j of phase p in pattern n: after the phase's further parameters (its TLS
// lines, isp_ref0, or its symmetry-mode amplitudes, further_last_slot) and
// the special reflections of the phases before it in the pattern. The
// reader, the writer, the listing and the reflection lists (ICOD) all
// place them here.
inline int special_reflection_slot(int p, int n, int j) {
  int prior = 0;
  for (int q = 1; q < p; ++q) prior += std::max(0, phase_state.nsp_ref(q)(n));
  const int further = std::max(phase_control.isp_ref0(p), phase_state.further_last_slot(p));
  return further + 3 * (prior + j - 1) + 1;
}

// Back to the starting state (called by init_global_state).
inline void reset_phase_model_state() { phase_model_state = Phase_Model_State{}; }

}  // namespace tessaro
