// Refinement of integrated intensities and flipping ratios: the calculated
// value of one reflection, the normal equations of a pattern (plain scale
// codes and twin domains), the simulations of a run without observations,
// and the agreement factors with their listings and files (reflection
// profile, flipping-ratio reflections, bad reflections, calculated
// intensities, Fourier structure factors).
//
// Reflection layout of an intensity pattern: the reflections of phase 1
// occupy the top of the reflection arrays (rows MaxREFLX downward), each
// later phase the block below; the half-wavelength companions lie below all
// phases, counted from 1 again for every phase. FF holds the unscaled
// calculated value, CORR the extinction factor, ICOD the scale code (or the
// twin domain), IWW the companion's code and BK(r + MaxPOINT - MaxREFLX)
// the magnetic part of reflection r.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/array.h"
#include "refinement/state/global_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {

// Kernels built by other modules, reached through hooks: the rigid-body
// kernel and its value form, the flipping-ratio kernel, the value forms of
// the nuclear and symmetry-mode kernels (the second argument is the highest
// index of the phase's reflection block) and the atom-by-reflection table
// they read. A hook that is needed while unset stops the run through
// routine_not_available (refinement/sinks.h).
using Value_Kernel = void (*)(int p, int first, int i, int phase, int nsym, int nat, int offset, int cen,
                              const rt::Vec3<float>& h, float s2, float& result);
struct Intensity_Kernel_Hooks {
  Structure_Factor_Kernel<float> structure_factor_rigid_body = nullptr;
  Structure_Factor_Kernel<float> structure_factor_rigid_body_value = nullptr;
  Structure_Factor_Kernel<float> structure_factor_multipolar = nullptr;
  Value_Kernel structure_factor_nuclear_value = nullptr;
  Value_Kernel structure_factor_modes_value = nullptr;
  void (*precompute_atom_reflection_terms)(int p, int phase, int offset, int highest, int lowest) = nullptr;
};
inline Intensity_Kernel_Hooks intensity_kernel_hooks;

// Unit of the magnetic-domain listing (code + "_mdom.hkl"), opened and
// headed by the run set-up; nothing is written while it is not connected.
inline constexpr int magnetic_domain_unit = 28;

// Values kept between calls of the agreement routine.
struct Intensity_Agreement_State {
  // Largest |delta/sigma| of the last agreement pass (mode 0), shared by
  // every phase and pattern.
  float largest_weighted_difference = 0.0f;
  // Sum of w o^2 of the last call: all, fundamental and satellite groups
  // ([phase-1][pattern-1]).
  Per_Phase<Per_Pattern<float>> sum_wo2{}, sum_wo2_k0{}, sum_wo2_k1{};
  // Factors of the last call, in percent: RF2, RF2w, RF, Chi2; the flipping
  // ratio factors; fundamental and satellite RF2, RF, RF2w.
  float rf2 = 0.0f, rf2w = 0.0f, rf = 0.0f, chi2 = 0.0f;
  float r_flip = 0.0f, r_flip_w = 0.0f;
  std::array<float, 3> fundamental{}, satellite{};
  // Observed-over-calculated ratio of each phase left by the flipping-ratio
  // simulation when the cycle driver runs it.
  Per_Phase<float> scale_ratio{};
};
inline Intensity_Agreement_State intensity_agreement_state;

// Slot of phase_pattern_parameters that scales a reflection of scale code
// c (0 .. 24); 0 for a code outside the table.
int scale_code_slot(int code);
// Domain populations of phase phi in pattern p, f[0] = 0 and f[d] the
// population of domain d (d = 1 .. 24), the last domain taking 1 minus the
// others.
std::array<float, 25> domain_population_table(int phi, int p);
// First and last row of the block of phase phi in pattern p, and the count
// of reflections of all phases.
struct Intensity_Block {
  int first = 1, last = 0, total = 0;
};
Intensity_Block intensity_block(int phi, int p);

// Calculated value of reflection r of phase phi (unscaled): squared
// structure factor, magnetic part or flipping ratio by the phase kind;
// adds the domain-population and chirality derivatives to DERIV.
void calculated_intensity(int p, int r, int phi, int nsym, int nat, int offset, int cen, const rt::Vec3<int>& hkl,
                          const rt::Vec3<float>& h, float s2, float& result);

// Normal equations of integrated-intensity pattern p (n_refined
// parameters): scale codes, and twin domains.
void intensity_normal_equations(int p, int n_refined);
void twin_intensity_normal_equations(int p, int n_refined);
// Calculated values without derivatives; ratio(phi) = observed over
// calculated sums of each phase that takes part.
void simulate_flipping_ratios(int p, Per_Phase<float>& ratio);
// Values, extinction and magnetic parts of a run without observations.
void simulate_crystal_intensities(int p);

// Agreement factors of phase phi in pattern p. mode 0 agreement pass, 1
// end-of-run listing with the files, 2 silent (every cycle); plot is handed
// to the live plot. Returns Chi2 of the phase in the pattern.
float intensity_agreement_factors(int p, int phi, int mode, int plot);

// The standard deviation of an amplitude |Fo| of the Fourier files, taken
// from the observed value o = k |Fo|^2 (k the reflection's scale times its
// correction) and its sigma: sigma / (2 |Fo| k), never below 0.1 % of |Fo|;
// sqrt(sigma / k) at |Fo| = 0.
float fourier_amplitude_sigma(float sigma, float fo, float k);

}  // namespace tessaro
