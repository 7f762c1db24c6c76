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
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

struct Reflection_Pattern_State {
  // Filled by the control-file reader (pattern block).
  Per_Pattern<std::int32_t> displacement_model{};  // 1: SyCos multiplies cos 2theta
  // Filled by the run set-up from the pattern's correction file.
  Per_Pattern<std::int32_t> correction_points{};  // table points (Cor = 1)
  Per_Pattern<std::array<float, limits::nprc>> correction_x{}, correction_y{};
  Per_Pattern<std::int32_t> correction_poly_flag{};  // 1: polynomial in use
  Per_Pattern<std::int32_t> correction_poly_count{};
  Per_Pattern<std::array<float, limits::nprc>> correction_poly{};
  // Set once the Laue data files of the pattern have been read in the
  // current run set-up (cleared by reset_reflection_state, which the set-up
  // calls before it builds the lists).
  Per_Pattern<bool> laue_data_read{};

  // No longer read by the reflection builders, which take the point count
  // and the constant-step flag from pattern_input; left while the run
  // set-up's closing checks and their tests still name them.
  Per_Pattern<std::int32_t> npts{};
  Per_Pattern<std::int32_t> const_step{};
};

// Statistics of an integrated-intensity or Laue list of a phase in a
// pattern beside the totals nobs, sumf, sumf2, sumf2w: their parts without
// (k0) and with (k1) a propagation vector, the variance and the flipping
// sums. Written by the intensity-file and Laue readers.
struct Intensity_Statistics {
  std::int32_t nobs_k0 = 0, nobs_k1 = 0;
  float sumf_k0 = 0.0f, sumf2_k0 = 0.0f, sumf2w_k0 = 0.0f;
  float sumf_k1 = 0.0f, sumf2_k1 = 0.0f, sumf2w_k1 = 0.0f;
  // Summed variance while reading, the mean variance afterwards (0 when no
  // reflection is observed).
  float variance = 0.0f;
  // Flipping ratios: sums of R and of (R / sigma)^2.
  float sum_r = 0.0f, sum_r2w = 0.0f;
};

struct Reflection_Phase_State {
  // Per phase and pattern ([phase-1][pattern-1]).
  Per_Phase<Per_Pattern<std::int32_t>> nrefl{};     // reflections of the phase
  Per_Phase<Per_Pattern<float>> layer_thickness{};  // mu.t of the layered geometries
  // Header values of the phase's integrated-intensity file: wavelength,
  // kind of observation and iPow.
  Per_Phase<Per_Pattern<float>> lambda{};
  Per_Phase<Per_Pattern<std::int32_t>> itypdata{};
  Per_Phase<Per_Pattern<std::int32_t>> ipow{};
  // Integrated-intensity and Laue lists: the count of the list (from row
  // MaxREFLX downward), the generation count and the statistics.
  Per_Phase<Per_Pattern<std::int32_t>> nrefl_int{};
  Per_Phase<Per_Pattern<std::int32_t>> gen_count{};
  Per_Phase<Per_Pattern<std::int32_t>> nobs{};
  Per_Phase<Per_Pattern<float>> sumf{}, sumf2{}, sumf2w{};
  Per_Phase<Per_Pattern<Intensity_Statistics>> stats{};
  // Orientation matrix of the phase (by columns) read from its
  // integrated-intensity file, with its flag.
  Per_Phase<std::array<float, 9>> ub{};
  Per_Phase<bool> ub_given{};
  // Agreement-factor correction factor of the phase in the pattern (filled
  // by the agreement-factor routines; 0 until then).
  Per_Phase<Per_Pattern<float>> correction_factor{};
  // Flipping-ratio lists: true when the file gave the nuclear structure
  // factors (REFS columns 5 and 6), which the flipping-ratio kernel then
  // takes instead of computing them.
  Per_Phase<Per_Pattern<bool>> nuclear_given{};

  // No longer read by the reflection builders (they read phase_state.npr,
  // phase_control.job_phase, phase_state.sg_symbol and the orientation
  // axes of phase_state / phase_pattern_state); left while the run set-up,
  // its test support and the benchmarks still write them.
  Per_Phase<Per_Pattern<std::int32_t>> npr{};
  Per_Phase<Per_Pattern<std::int32_t>> jtyp{};
  Per_Phase<rt::FixedText<20>> symbol{};
  struct Texture_Axis {
    rt::Vec3<float> p{0.0f, 0.0f, 1.0f};
    float pgp = 0.0f;
  };
  Per_Phase<Per_Pattern<std::array<Texture_Axis, 8>>> texture{};
};

inline Reflection_Pattern_State reflection_patterns;

// The shared warning line of the per-reflection routines (120 characters)
// and its pending flag; the cycles write it out.
inline std::string reflection_warning_line = rt::ftext(120);
inline bool reflection_warning_pending = false;
// The extinction factor y of a single-crystal reflection depends on the
// calculated intensity FF that drives it: the last extinction correction
// (integrated intensities or Laue observations) leaves here
// (FF / y) dy/dFF, so that the structural derivative of S FF y(FF) is
// S y (1 + this) dFF/dp. Zero when no extinction applies.
inline float extinction_intensity_slope = 0.0f;
inline Reflection_Phase_State reflection_phases;

// Coefficients k1 .. k10 of the cylinder absorption formulas
// (cylinder_absorption_coefficients).
inline std::array<float, 10> cylinder_coefficients{};

// The Lorentz-absorption factor of a profile reflection: REFS(k, 3) is the
// factor L times the reflection's multiplicity and weights. A list builder
// stores the L it formed; the abscissa values it was formed at, q (sin^2
// theta at constant wavelength, d in time of flight and energy) and the
// position of the peak, are left unset (NaN) for the first cycle to take,
// whose parameters are those the list was made with. The sort moves the
// entries with their reflections. When a cycle finds q or the position
// moved, it keeps the weight REFS(k, 3) / L of the set-up and forms
// REFS(k, 3) anew from it (follow_lorentz_factor). Where the set-up's L is
// zero (a plate seen edge-on at the starting position), the weight is the
// list builder's, list_weight, times the multiplicity.
struct Lorentz_Basis {
  float setup_factor = 0.0f;
  float list_weight = std::numeric_limits<float>::quiet_NaN();
  float weight = std::numeric_limits<float>::quiet_NaN();
  float q = std::numeric_limits<float>::quiet_NaN();
  float position = std::numeric_limits<float>::quiet_NaN();
};
// Pattern p's entries, reflection k at [k - 1].
inline Per_Pattern<std::vector<Lorentz_Basis>> lorentz_bases{};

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
};

inline Reflection_Hooks reflection_hooks;

// Back to the starting state (the hooks are kept).
void reset_reflection_state();

}  // namespace tessaro
