// Peak shapes of constant-wavelength powder patterns on the 2theta scale:
// normalised Gaussian, Lorentzian and pseudo-Voigt functions, and the
// pseudo-Voigt convoluted with the axial-divergence weight function by
// Gauss-Legendre quadrature (prof_val), each with its partial derivatives.
//
// Angles in degrees (2theta scale), widths (FWHM) in degrees; the
// asymmetry parameters S = sample height / radius and D = detector height /
// radius are dimensionless. Single-precision arithmetic; degree-radian
// conversions and the cosines of the sampling angles in double precision.
//
// Module state: the quadrature tables (filled by init_prof_val) and the
// set-up of the last asymmetric call, reused while the peak position and
// the two asymmetry parameters stay within 1e-6 of it. Not reentrant.
#pragma once

#include <array>
#include <cstdint>

namespace klvr_powderprofiles_finger {

// Point counts of the fourteen rules and the offset of each rule's first
// entry in the tables (entries offset+1 .. offset+n/2, 1-based).
inline constexpr std::array<std::int32_t, 14> prof_val_points = {6,   10,  20,  40,  60,  80,  100,
                                                                 150, 200, 300, 400, 600, 800, 1000};
inline constexpr std::array<std::int32_t, 14> prof_val_offsets = {0,   3,   8,   18,  38,  68,  108,
                                                                  158, 233, 333, 483, 683, 983, 1383};
inline constexpr int prof_val_table_size = 1883;

// Positive abscissas (increasing within each rule) and weights; index 0 is
// entry 1. Zero until init_prof_val.
inline std::array<float, prof_val_table_size> prof_val_abscissas{};
inline std::array<float, prof_val_table_size> prof_val_weights{};
inline bool prof_val_tables_ready = false;

// The asymmetry set-up of the last call with the asymmetry switch on.
struct Prof_Val_Setup {
  float key_twoth0 = 0, key_asym1 = 0, key_asym2 = 0;  // the inputs exactly as passed
  float cos_twoth0 = 0;
  float s = 0, d = 0, s_plus_d = 0;                   // after the optional sum-and-difference conversion
  float twophi_infl = 0;                              // inflection angle, degrees
  float cos_infl = 0;                                 // cosine used by the derivative test
  float twophi_min = 0;                               // lowest angle, degrees
  float f = 0, df_ds = 0, df_dd = 0;                  // normalisation integral and its derivatives
  bool no_detector = false;                           // D = 0: f, df_ds, df_dd hold F = f/k and its derivatives
  std::int32_t n_points = 0, n_half = 0, offset = 0;  // chosen rule
};
inline thread_local Prof_Val_Setup prof_val_setup{};

// Outputs: derivative with respect to the peak position 2theta0, to the
// FWHM, then the value.
void gaussian(float twoth, float twoth0, float gamma, float& dg_dtwoth0, float& dg_dgamma, float& g);
void lorentzian(float twoth, float twoth0, float gamma, float& dl_dtwoth0, float& dl_dgamma, float& l);
void psvoigtian(float twoth, float twoth0, float eta, float gamma, float& dpv_dtwoth0, float& dpv_dgamma,
                float& dpv_deta, float& pv);

// The pseudo-Voigt profile, convoluted with the axial-divergence weight
// function when use_asym is true (init_prof_val must have run). With
// use_hps the asymmetry inputs are S + D and D - S instead of S and D.
// With S = D = 0 the profile is the symmetric one; a detector height of 0
// alone still leaves the sample's tail, with finite derivatives.
void prof_val(float eta, float gamma, float asym1, float asym2, float twoth, float twoth0, float& dprdt, float& dprdg,
              float& dprde, float& dprds, float& dprdd, float& profval, bool use_asym, bool use_hps);

// Integral functions of the normalisation; angles in radians.
float dfunc_int(float twopsi, float twoth0);
float extra_int(float twopsi);

// Fill the quadrature tables; may be called again.
void init_prof_val();

}  // namespace klvr_powderprofiles_finger
