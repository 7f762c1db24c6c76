// Peak shapes of constant-wavelength powder patterns on the 2theta scale:
// normalised Gaussian, Lorentzian and pseudo-Voigt functions, and the
// pseudo-Voigt function averaged over the axial-divergence weight function
// (prof_val), each with its partial derivatives.
//
// Angles in degrees (2theta scale), widths (FWHM) in degrees; the
// asymmetry parameters S = sample height / radius and D = detector height /
// radius are dimensionless.
//
// The asymmetric profile is the weighted average of the pseudo-Voigt
// function over the sampling angles 2phi of one reflection,
//   h(2phi) = sqrt(cos^2 2phi / cos^2 2theta0 - 1),
//   W(h) = max(0, min(2S, 2D, S + D - h)),
//   weight W(h) / (h |cos 2phi|),
// from 2theta0 to 2phi_min (h = S + D), on the low-angle side below 90
// degrees and on the high-angle side above. The integral is taken by
// Gauss-Legendre rules in u with 2phi = 2theta0 -+ u^2, which removes the
// 1/sqrt edge of the weight at 2theta0, split at the inflection angle
// (h = |D - S|) where W has its kink. The rule of each piece has
// prof_val_nodes_per_fwhm nodes per FWHM of the peak that the piece spans
// and prof_val_nodes_added more, taken up to the next of the rules, at most
// 1000: with the substitution the integrand is smooth, and the width of the
// peak, not the length of the tail, sets the nodes it needs; with that
// many, a change of rule makes no step in the profile beyond its rounding.
// Each rule has at most a third more points than the one before, so that
// a piece takes few nodes beyond those it needs. A height of 0 (S
// or D) is the limit of a vanishing height: the weight is flat out to h =
// the other height. Negative heights count by
// their size. At 90 degrees the tail vanishes and the profile is the
// symmetric one, continuously on both sides.
//
// Everything that depends only on the reflection (node offsets, normalised
// weights and derivative weights) is formed once in double precision and
// stored in single precision (Prof_Val_Nodes); the per-point evaluation is
// single precision and vectorises. prof_val keeps the node records of its
// recent reflections in a per-thread cache, so it may be called from several
// threads once init_prof_val has run; the quadrature tables are read-only
// after that.
#pragma once

#include <array>
#include <cstdint>

namespace klvr_powderprofiles_finger {

// Point counts of the rules, increasing, and the offset of each rule's
// first entry in the tables (entries offset+1 .. offset+n/2, 1-based).
inline constexpr std::array<std::int32_t, 33> prof_val_points = {
    6,  8,  10,  12,  14,  16,  18,  20,  24,  28,  32,  36,  40,  48,  56,  64,  72,
    80, 90, 100, 120, 150, 180, 200, 250, 300, 350, 400, 500, 600, 700, 800, 1000};
inline constexpr int prof_val_rules = static_cast<int>(prof_val_points.size());
inline constexpr std::array<std::int32_t, prof_val_points.size()> prof_val_offsets = [] {
  std::array<std::int32_t, prof_val_points.size()> o{};
  for (std::size_t i = 1; i < o.size(); ++i) o[i] = o[i - 1] + prof_val_points[i - 1] / 2;
  return o;
}();
inline constexpr int prof_val_table_size = prof_val_offsets.back() + prof_val_points.back() / 2;

// Positive abscissas (increasing within each rule) and weights; index 0 is
// entry 1. Zero until init_prof_val.
inline std::array<float, prof_val_table_size> prof_val_abscissas{};
inline std::array<float, prof_val_table_size> prof_val_weights{};
inline bool prof_val_tables_ready = false;

// Nodes of a piece: so many per FWHM of its extent and so many more.
inline constexpr double prof_val_nodes_per_fwhm = 10.0;
inline constexpr double prof_val_nodes_added = 3.0;

// What the nodes of one reflection were formed from.
struct Prof_Val_Setup {
  float key_twoth0 = 0, key_asym1 = 0, key_asym2 = 0;  // the inputs exactly as passed
  float key_gamma = 0;                                 // the FWHM the rules were chosen for
  bool key_hps = false;                                // the sum-and-difference switch
  float s = 0, d = 0;                                  // after the optional conversion
  float twophi_infl = 0;                               // inflection angle (h = |D - S|), degrees
  float twophi_min = 0;                                // end of the tail (h = S + D, or 0 / 180), degrees
  double weight_integral = 0;                          // integral of the weight over 2phi in radians
  std::int32_t n_points_inner = 0;                     // rule of the piece from 2theta0 to 2phi_infl (W flat)
  std::int32_t n_points_outer = 0;                     // rule of the piece from 2phi_infl to 2phi_min
  std::int32_t n_nodes = 0;                            // nodes before the padding to whole blocks
};

// Largest number of nodes of one reflection: two pieces of the largest rule,
// the end-point node of a zero height, padding to whole blocks.
inline constexpr int prof_val_block = 8;
inline constexpr int prof_val_max_nodes = 2 * 1000 + prof_val_block;

// The nodes of one reflection, structure of arrays. With them, for the
// pseudo-Voigt function pV at x_j = (2theta - 2theta0 - offset_j) -
// offset_low_j:
//   P = sum w_j pV_j, dP/dasym1 = sum w1_j pV_j, dP/dasym2 = sum w2_j pV_j
// (in the form the sum-and-difference switch asks), and the position, width
// and mixing derivatives the same weighted sums of those of pV. n is a
// multiple of prof_val_block (padding nodes have zero weights); n = 0: no
// tail, the profile is the symmetric one with zero asymmetry derivatives.
struct Prof_Val_Nodes {
  Prof_Val_Setup setup;
  std::int32_t n = 0;
  // 2phi_j - 2theta0 in degrees, as a float and the float nearest to what
  // it leaves: a single float would place the nodes of a long tail to 2e-7
  // degrees only, 1e-5 of a narrow peak.
  alignas(32) std::array<float, prof_val_max_nodes> offset{};
  alignas(32) std::array<float, prof_val_max_nodes> offset_low{};
  alignas(32) std::array<float, prof_val_max_nodes> weight{};
  alignas(32) std::array<float, prof_val_max_nodes> weight_asym1{};
  alignas(32) std::array<float, prof_val_max_nodes> weight_asym2{};
};

// The nodes of one reflection wherever they are kept (a record above, or
// the store of a cycle that keeps every reflection's nodes side by side):
// n entries from each pointer, n a multiple of prof_val_block.
struct Prof_Val_Node_View {
  const Prof_Val_Setup* setup = nullptr;
  std::int32_t n = 0;
  const float *offset = nullptr, *offset_low = nullptr, *weight = nullptr;
  const float *weight_asym1 = nullptr, *weight_asym2 = nullptr;
};
Prof_Val_Node_View prof_val_view(const Prof_Val_Nodes& nodes);

// Whether nodes formed from setup are those prof_val_nodes forms from these
// inputs (the same inputs, exactly).
bool prof_val_same_inputs(const Prof_Val_Setup& setup, float gamma, float asym1, float asym2, float twoth0,
                          bool use_hps);

// Outputs: derivative with respect to the peak position 2theta0, to the
// FWHM, then the value.
void gaussian(float twoth, float twoth0, float gamma, float& dg_dtwoth0, float& dg_dgamma, float& g);
void lorentzian(float twoth, float twoth0, float gamma, float& dl_dtwoth0, float& dl_dgamma, float& l);
void psvoigtian(float twoth, float twoth0, float eta, float gamma, float& dpv_dtwoth0, float& dpv_dgamma,
                float& dpv_deta, float& pv);

// The pseudo-Voigt profile, averaged over the axial-divergence weight
// function when use_asym is true (init_prof_val must have run). With
// use_hps the asymmetry inputs are S + D and D - S instead of S and D. The
// position derivative holds the weight function fixed.
void prof_val(float eta, float gamma, float asym1, float asym2, float twoth, float twoth0, float& dprdt, float& dprdg,
              float& dprde, float& dprds, float& dprdd, float& profval, bool use_asym, bool use_hps);

// The two halves of prof_val with the asymmetry switch on: the nodes of one
// reflection (for the FWHM gamma: a reflection's width is constant within a
// cycle), and the profile at one point from them (the arguments of prof_val
// in its order).
void prof_val_nodes(float gamma, float asym1, float asym2, float twoth0, bool use_hps, Prof_Val_Nodes& nodes);
void prof_val_eval(const Prof_Val_Nodes& nodes, float eta, float gamma, float twoth, float& dprdt, float& dprdg,
                   float& dprde, float& dprds, float& dprdd, float& profval);
void prof_val_eval_view(const Prof_Val_Node_View& nodes, float eta, float gamma, float twoth, float& dprdt,
                        float& dprdg, float& dprde, float& dprds, float& dprdd, float& profval);

// The profile at the m points twoth[0..m) of one reflection: entry j of
// each output is what prof_val_eval_view gives at twoth[j] (the same
// operations in the same order), the set-up from eta and gamma formed once
// for all of them and the points taken eight at a time.
struct Prof_Val_Points {
  float *profval = nullptr, *dprdt = nullptr, *dprdg = nullptr, *dprde = nullptr, *dprds = nullptr, *dprdd = nullptr;
};
void prof_val_eval_points(const Prof_Val_Node_View& nodes, float eta, float gamma, const float* twoth, int m,
                          const Prof_Val_Points& out);

// The per-point loop of prof_val_eval is built for plain x86-64 and for
// AVX2 (eight lanes instead of four); prof_val_eval takes the AVX2 build
// where the processor has it. Both give the same bits. prof_val_eval_build
// runs the build asked for (only where prof_val_build_available).
enum class Prof_Val_Build { plain, avx2 };
bool prof_val_build_available(Prof_Val_Build build);
void prof_val_eval_build(Prof_Val_Build build, const Prof_Val_Nodes& nodes, float eta, float gamma, float twoth,
                         float& dprdt, float& dprdg, float& dprde, float& dprds, float& dprdd, float& profval);
void prof_val_eval_points_build(Prof_Val_Build build, const Prof_Val_Nodes& nodes, float eta, float gamma,
                                const float* twoth, int m, const Prof_Val_Points& out);

// The node record the last asymmetric prof_val call of this thread used
// (an empty record before the first), and the emptying of this thread's
// cache of node records.
const Prof_Val_Nodes& prof_val_last_nodes();
void prof_val_clear_cache();

// Number of node records the cache of one thread keeps.
inline constexpr int prof_val_cache_size = 64;

// exp(x) in single precision for x <= 0 (0 below -103.9), within 2 ulp of
// std::exp, written so that a loop over it vectorises.
float prof_val_exp(float x);

// Integral functions of the analytic normalisation; angles in radians.
float dfunc_int(float twopsi, float twoth0);
float extra_int(float twopsi);

// Fill the quadrature tables; may be called again (before threads start).
void init_prof_val();

}  // namespace klvr_powderprofiles_finger
