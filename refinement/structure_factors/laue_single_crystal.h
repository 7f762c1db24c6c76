// Single-crystal (Laue and monochromatic) observations: the generated
// reflection list of each phase and the matching of the observed
// reflections to it with the histogram of observed wavelengths; the
// calculated intensity of one observation with magnetic domains; the
// correction product (extinction, incident spectrum, detector efficiency)
// of one observation, filed in the per-observation correction list.
//
// Observed reflections of phase f in pattern p occupy the rows
// MaxREFLX - sum_{q<=f} n_q + 1 .. MaxREFLX - sum_{q<f} n_q of the
// reflection arrays (n_q = reflection_phases.nrefl_int of phase q; the
// lower bound is taken as 0 when the sum exceeds MaxREFLX).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/array.h"
#include "refinement/state/global_state.h"

namespace tessaro {

// ---------------------------------------------------------------------------
// Generated reflection list of a phase (laue_reflection_list). Entry a
// (1-based) of phase f is at [a - 1] of each member of laue_reflection_list[f - 1].
// Other spellings of the members: laue_gen_hkl (hkl), laue_gen_s (s),
// laue_gen_measured (measured, the use flag of the normal equations).
// ---------------------------------------------------------------------------
struct Laue_Reflection_List {
  std::vector<rt::Vec3<std::int32_t>> hkl;
  std::vector<float> s;                // sin theta / lambda, ascending
  std::vector<std::uint8_t> measured;  // an observation was matched to the entry
  std::vector<std::int32_t> ivk;       // propagation-vector index (0 main)
  std::vector<float> intensity;        // I(a), written by the normal equations
  int count() const { return static_cast<int>(s.size()); }
  void clear() { *this = Laue_Reflection_List{}; }
};
inline Per_Phase<Laue_Reflection_List> laue_reflection_list{};

// ---------------------------------------------------------------------------
// Per-observation correction list (laue_correction_list): entry e of the
// observations of a phase, sized by the largest observed block of the
// Laue patterns of the run. Other spellings: laue_lambda (lambda),
// laue_flux (flux), laue_extra_factor (absorption), laue_det_eff
// (efficiency), laue_extinction (extinction), laue_hkl (hkl).
// ---------------------------------------------------------------------------
struct Laue_Correction_List {
  rt::Array1<float> lambda, flux, absorption, efficiency, extinction;
  rt::Array1<rt::Vec3<std::int32_t>> hkl;
  int count = 0;  // K: entries filled by the last pass of the normal equations
  int size() const { return lambda.allocated() ? lambda.size() : 0; }
};
inline Laue_Correction_List laue_correction_list;

// Grows the correction list to at least n entries (never shrinks it), then
// sets the four factor columns to 1 and the indices to 0.
void reset_laue_corrections(int n);

// Switches that the control-file blocks do not hold yet (off until a
// reader sets them): the magnetic part forced onto main reflections of a
// nuclear-and-magnetic phase, and the domain listing on unit 30. (The
// satellite factor Nvk of the corrections follows Nvk given negative and
// the phase's effective-moment switch, as the extinction correction does.)
struct Laue_Phase_Switches {
  Per_Phase<bool> force_magnetic_main{};
  bool domain_listing = false;
};
inline Laue_Phase_Switches laue_phase_switches;

// Routines of modules that this one is not linked with, filled by the
// program's wiring (install_laue_refinement). A hook needed while unset
// stops the run through routine_not_available (refinement/sinks.h).
struct Laue_Hooks {
  void (*structure_factor_rigid_body)(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                      const rt::Vec3<float>& h, float s2, float& result) = nullptr;
  void (*extinction_correction)(int p, int i, int phase, const rt::Vec3<float>& hkl, float s2, float lambda) = nullptr;
};
inline Laue_Hooks laue_hooks;

// First and last row of the observed block of phase f in pattern p (last
// < first when the block is empty).
struct Observed_Block {
  int first = 1, last = 0;
};
Observed_Block laue_observed_block(int p, int phase);

// Slot of phase_pattern_parameters holding the scale of data-set code c
// (0 and 1 -> 1, 2..5 -> 2..5, 6 -> 12, 7..21 -> 20..34, 22..24 -> 36..38);
// 0 for a code outside 0 .. 24.
int laue_scale_slot(int code);

// ---------------------------------------------------------------------------
// Matching and histogram
// ---------------------------------------------------------------------------

// Builds the generated list of every phase that contributes to a Laue
// pattern (unique reflections between the smallest and largest sin theta /
// lambda limits of those patterns), then matches and histograms every Laue
// pattern (declared with the set-up stages).
void set_up_laue_histograms();

// Matches each observed main reflection of pattern p to its generated
// partner (KR(j, p) = entry, 0 unmatched), lists the counts per phase,
// resets the correction list and writes exp_wavelength_histogram.dat.
void write_wavelength_histogram(int p);

// ---------------------------------------------------------------------------
// Intensity and corrections
// ---------------------------------------------------------------------------

// The calculated squared structure factor of one observation (kernel
// contract arguments, hkl the integer indices, x the real indices). kv is
// the propagation-vector index of the observation (0 for a main
// reflection); the magnetic kernels are given kv, or 1 for a main
// reflection of a phase with propagation vectors. The magnetic part goes
// to *magnetic when given, else to BK(MaxPOINT - MaxREFLX + i, p).
void laue_reflection_intensity(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                               const rt::Vec3<std::int32_t>& hkl, const rt::Vec3<float>& x, float s2, float& f2, int kv,
                               float* magnetic = nullptr);

// Does the phase scatter magnetically at main reflections (integer
// indices), as laue_reflection_intensity computes them: a magnetic phase
// (Jbt +-1, +-5), or a nuclear-and-magnetic one (Jbt +-10) with magnetic
// matrices and no propagation vector or with the magnetic part forced onto
// the main reflections. Its generated list then holds the reflections its
// space group makes absent too, where only the moments scatter.
bool laue_magnetic_main(int phase);

// Can the phase give satellites (observations at H + k): a magnetic or
// nuclear-and-magnetic phase with propagation vectors, whose magnetic
// kernels compute them. A satellite of another phase matches nothing the
// phase generates (a nuclear kernel would take its indices for those of a
// main reflection).
bool laue_phase_gives_satellites(int phase);

// Sum Iobs / Sum Icalc over the strong observations of each single-crystal
// phase of pattern p (ratio(f), 0 when Sum Icalc <= 0).
void laue_scale_ratio(int p, rt::View1<float> ratio);

// CORR(i, p) = base x extinction x spectrum x efficiency of observation i
// (s = sin theta / lambda, lambda its wavelength, f2 the calculated squared
// structure factor), the factors into entry m of the correction list (when
// m is within it), the relative derivatives of the refined correction
// parameters assigned into DERIV, and (f2 / y) dy/df2 of the extinction
// factor y in extinction_intensity_slope.
void laue_intensity_corrections(int p, int i, int phase, const rt::Vec3<float>& x, float s, float lambda, float f2,
                                int m);

}  // namespace tessaro
