// State read by the reflection-list builders and their factors that the
// shared state blocks do not (yet) hold, and the hooks through which they
// reach the peak-width, broadening and structure-factor routines of the
// profile and structure-factor code.
//
// Each field names what fills it. Indices follow the shared blocks:
// pattern p at [p - 1], phase f at [f - 1], texture axis i at [i - 1].
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "refinement/global_state.h"

namespace tessaro {

// Texture direction of a phase in a pattern: reciprocal-lattice
// components and their squared length P.G.P.
struct Texture_Axis {
  rt::Vec3<float> p{0.0f, 0.0f, 1.0f};
  float pgp = 0.0f;
};

// An individually treated reflection: h, k, l and the vector number.
struct Special_Reflection {
  std::int32_t h = 0, k = 0, l = 0, kvec = 0;
};

struct Reflection_Pattern_State {
  // Filled by the pattern data reader.
  Per_Pattern<std::int32_t> npts{};        // points of the pattern
  Per_Pattern<std::int32_t> const_step{};  // 1: constant step
  // Filled by the control-file reader (pattern block).
  Per_Pattern<std::int32_t> displacement_model{};  // 1: SyCos multiplies cos 2theta
  Per_Pattern<std::int32_t> tof_table_flags{};     // 1: a TOF resolution table is in use
  // Filled by the run set-up from the pattern's correction file.
  Per_Pattern<std::int32_t> correction_points{};  // table points (Cor = 1)
  Per_Pattern<std::array<float, limits::nprc>> correction_x{}, correction_y{};
  Per_Pattern<std::int32_t> correction_poly_flag{};  // 1: polynomial in use
  Per_Pattern<std::int32_t> correction_poly_count{};
  Per_Pattern<std::array<float, limits::nprc>> correction_poly{};
};

struct Reflection_Phase_State {
  // Filled by the control-file reader (phase block and its commands).
  Per_Phase<bool> eff_moment{};          // EFF_MOMENT
  Per_Phase<std::int32_t> layer_code{};  // 0, 1 LAYER_A, 2 LAYER_B, 3 LAYER_C
  Per_Phase<std::int32_t> layer_order{};
  Per_Phase<bool> magnetic_symmetry{};    // symmetry line with "Mag"
  Per_Phase<rt::FixedText<20>> symbol{};  // space-group symbol text of the phase
  // Per phase and pattern ([phase-1][pattern-1]).
  std::array<Per_Pattern<std::int32_t>, limits::npht> npr{};            // profile code of the phase
  std::array<Per_Pattern<std::int32_t>, limits::npht> nrefl{};          // reflections of the phase
  std::array<Per_Pattern<float>, limits::npht> layer_thickness{};       // mu.t of the layered geometries
  std::array<Per_Pattern<std::int32_t>, limits::npht> texture_axes{};   // NORI 2, 3: axes
  std::array<Per_Pattern<std::int32_t>, limits::npht> azimuth_steps{};  // NORI 3: D
  std::array<Per_Pattern<std::array<Texture_Axis, 8>>, limits::npht> texture{};
  std::array<Per_Pattern<std::vector<Special_Reflection>>, limits::npht> special{};
  // Reflection-file name of the phase for the pattern (blank: the
  // catalogue's name).
  std::array<Per_Pattern<std::string>, limits::npht> file_name{};
  // ATZ of the phase (a reflection file's "ATZ:" replaces it).
  Per_Phase<float> atz{};
  // Extinction model of the phase (Ext-Model, 0 .. 4).
  Per_Phase<std::int32_t> ext_model{};
  // Per phase and pattern: iPow of the integrated-intensity file and the
  // job code Jtyp of the phase (0 X-rays, -1 time of flight, ...).
  std::array<Per_Pattern<std::int32_t>, limits::npht> ipow{};
  std::array<Per_Pattern<std::int32_t>, limits::npht> jtyp{};
  // Integrated-intensity lists: the wavelength of the phase for the pattern,
  // the count of the list (from row MaxREFLX downward), the generation count
  // and the statistics of the observations.
  std::array<Per_Pattern<float>, limits::npht> lambda{};
  std::array<Per_Pattern<std::int32_t>, limits::npht> nrefl_int{};
  std::array<Per_Pattern<std::int32_t>, limits::npht> gen_count{};
  std::array<Per_Pattern<std::int32_t>, limits::npht> nobs{};
  std::array<Per_Pattern<float>, limits::npht> sumf{}, sumf2{}, sumf2w{};
};

inline Reflection_Pattern_State reflection_patterns;

// The shared warning line of the per-reflection routines (120 characters)
// and its pending flag; the cycles write it out.
inline std::string reflection_warning_line = rt::ftext(120);
inline bool reflection_warning_pending = false;
inline Reflection_Phase_State reflection_phases;

// Coefficients k1 .. k10 of the cylinder absorption formulas
// (cylinder_absorption_coefficients).
inline std::array<float, 10> cylinder_coefficients{};

// ---------------------------------------------------------------------------
// Hooks to the profile and structure-factor code. A hook that is needed
// while unset stops the run with a message naming it.
// ---------------------------------------------------------------------------
struct Reflection_Hooks {
  // (HG, HL, H out, eta out)
  void (*tch_fwhm_eta)(float hg, float hl, float& h, float& eta) = nullptr;
  // (pattern, reflection, vx, vy, vz, phase, result, 1/d^2)
  void (*strain_broadening_laue)(int pattern, int n, float vx, float vy, float vz, int phase, float& result,
                                 float dd) = nullptr;
  // (pattern, reflection, component, vx, vy, vz, phase, result, 1/d^2)
  void (*strain_broadening_model)(int pattern, int n, int component, float vx, float vy, float vz, int phase,
                                  float& result, float dd) = nullptr;
  // (pattern, reflection, component, vx, vy, vz, phase, x, result, 1/d^2)
  void (*size_broadening)(int pattern, int n, int component, float vx, float vy, float vz, int phase, float x,
                          float& result, float dd) = nullptr;
  // (pattern, reflection, phase, two symmetry integers, Nat, atom offset,
  //  reciprocal vector, s^2, result)
  void (*structure_factor_nuclear)(int pattern, int n, int phase, int isym1, int isym2, int nat, int atom_offset,
                                   const rt::Vec3<float>& v, float s2, float& result) = nullptr;
  // Instrumental values of a reflection from the resolution file.
  void (*instrumental_widths)(int pattern, int component, int n, float x, float tan2, float tant, float cost) = nullptr;
  void (*instrumental_tof_values)(int pattern, int n, float d) = nullptr;
};

inline Reflection_Hooks reflection_hooks;

// Back to the starting state (the hooks are kept).
void reset_reflection_state();

}  // namespace tessaro
