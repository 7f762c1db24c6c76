// The two models of the single-peak fits, with the parameter list and the
// fit conditions they share: a stretch of a pattern as a linear background
// and a few peaks, evaluated point by point for the library's Marquardt
// fit (marquardt_fit_v1, the first form).
//
// - cw_diffraction_pv (constant wavelength): each peak a K-alpha1 and a
//   K-alpha2 component of the library's pseudo-Voigt profile with the
//   axial-divergence asymmetry (prof_val); widths from the Caglioti line
//   plus Z / cos(theta) plus a shift per peak.
// - tof_diffraction (time of flight): each peak the library's
//   back-to-back exponentials convoluted with a pseudo-Voigt function
//   (tof_jorgensen_vondreele); the Gaussian variance from the d-spacing.
//
// Both models prepare their per-peak values on the first observation of a
// pass (i = 1: the engine evaluates the observations in order) and keep
// them until the next pass. Layout, j from 1:
//   cw:  1 Ka2/Ka1 ratio, 2-3 S_L D_L, 4-9 U V W Z Eta0 X, 10.. background,
//        then 4 per used peak (position, intensity, FWHM shift, eta shift);
//   tof: 1-6 alpha beta Sig-2 Sig-1 Sig-0 eta, 7.. background, then 6 per
//        used peak (position, intensity, sigma^2 alpha beta eta shifts).
// No windows and no program state: every program that fits peaks links it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "library/lsq/optimization_lsq.h"
#include "platform/runtime/array.h"

namespace klvr_profile_fit {

namespace lsq = klvr_optimization_lsq;

// The parameters, conditions and last reduced chi-square of a fit.
inline lsq::Lsq_Params_Type fitparams;
inline lsq::Lsq_Setup_Type fitconditions;
inline float fitchi2 = 0.0f;

// The background points of both models (Curvix's fits use two, the ends
// of the background line; Curvane's up to 100) and their abscissas.
inline constexpr int max_fit_bkg = 100;
inline int fit_nbkg = 2;
inline std::array<float, max_fit_bkg> fit_bx{};

// The first background interval k (1 .. fit_nbkg - 1) whose two abscissas
// fit_bx[k - 1] and fit_bx[k] are equal, or 0 when there is none: such an
// interval has no width to interpolate over, and a fit is refused.
int zero_width_background_interval();

// Largest number of peaks of a fit.
inline constexpr int max_model_peaks = 100;

namespace cw_diffraction_pv {

// Wavelength ratio lambda2 / lambda1, and the switches handed to prof_val.
inline float wave_ratio = 1.0f;
inline bool use_asym = false, use_hps = false;
// The job: 1 fit, 3 simulation, with the K-alpha doublet; 2 and 4 the same
// with one wavelength (no K-alpha2 component).
inline int jobtyp = 1;

// Per peak, as last prepared: K-alpha1 FWHM and mixing (the resolution
// list reads them after the fit) and the derivatives of that FWHM with
// respect to U, V, W, Z and of the mixing with respect to X.
inline std::array<float, max_model_peaks> fwhm1{}, eta1{};
inline std::array<float, max_model_peaks> der_u{}, der_v{}, der_w{}, der_z{}, der_x{};

// The doublet is drawn for job types 1 and 3 only.
inline bool doublet() { return jobtyp != 2 && jobtyp != 4; }

// Writes the names of the layout (every other name blank).
void set_nampar(int nbkg, int npeaks);

// The model routine: ycalc at observation i (abscissa x, 2theta degrees)
// for the free values a; the derivatives with respect to them when asked.
void sum_pv_peaks(int32_t i, float x, float& ycalc, rt::View1<const float> a, std::optional<rt::View1<float>> der);

// The first used peak (1..npeaks) at which the Caglioti argument
// (U tan + V) tan + W of the current values is negative for K-alpha1 or
// K-alpha2, or 0 when there is none.
int negative_caglioti_peak(int npeaks);

// The single peaks of the last prepared model at n abscissas: sub(i, j) the
// background at x(i) plus peak j's components, each only where
// |2 (x - position) / FWHM| < 25; sub is n x npeaks, 1-based.
void cwl_sub_profile(int n, rt::View1<const float> x, int npeaks, rt::View2<float> sub);

}  // namespace cw_diffraction_pv

namespace tof_diffraction {

// The d-to-TOF coefficient (positive; the dialog refuses others).
inline float dtt1 = 1.0f;

void set_nampar(int nbkg, int npeaks);

// The model routine: x is the time of flight of observation i.
void sum_jorgensen_vondreele_peaks(int32_t i, float x, float& ycalc, rt::View1<const float> a,
                                   std::optional<rt::View1<float>> der);

// The single peaks of the last prepared model at n abscissas: sub(i, j) the
// background at x(i) plus peak j's profile, within the peak's reach; sub
// is n x npeaks, 1-based.
void tof_sub_profile_jorgensen_vondreele(int n, rt::View1<const float> x, int npeaks, rt::View2<float> sub);

}  // namespace tof_diffraction

}  // namespace klvr_profile_fit
