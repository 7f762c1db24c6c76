// Pseudo-Voigt width and mixing functions shared by every profile branch:
// the Thompson-Cox-Hastings combination of a Gaussian and a Lorentzian
// FWHM into one width H and mixing eta with its derivatives, the value of
// the pseudo-Voigt at a point, and the split of (H, eta) back into Voigt
// widths through the integral breadths.
//
// Everything is single precision and keeps no state.
//
// The functions live in tessaro::pseudo_voigt and are brought into
// tessaro by the using-declarations below, except breadth_to_gauss_lorentz:
// tessaro::breadth_to_gauss_lorentz is the hook of the resolution-file code
// (refinement/patterns/resolution_file.h), which install_profile_hooks
// points at pseudo_voigt::breadth_to_gauss_lorentz.
#pragma once

namespace tessaro {
namespace pseudo_voigt {

// H and eta of the TCH rule; eta is floored at 1e-6.
void tch_fwhm_eta(float hg, float hl, float& h, float& eta);

// The same work in steps chosen by mode: 0 writes H (from |S|) and q = HL/H
// and, when eta is given, eta; 1 reads h and writes dH/dHG and dH/dHL (both
// must be given); 2 reads q and writes deta/dq. Other modes, or a mode
// whose outputs are absent, write nothing.
void tch_fwhm_eta_by_mode(int mode, float hg, float hl, float& h, float& q, float* eta = nullptr,
                          float* dh_dhg = nullptr, float* dh_dhl = nullptr, float* deta_dq = nullptr);

// dH/dHG, dH/dHL, deta/dHG and deta/dHL at H (the floor of eta is ignored).
void tch_fwhm_eta_derivatives(float hg, float hl, float h, float& dh_dhg, float& dh_dhl, float& deta_dhg,
                              float& deta_dhl);

// x = ((position - centre) / H)^2.
float pv_normalised(float eta, float x);     // unit area for H = 1
float pv_normalised_dx(float eta, float x);  // -d(pv_normalised)/dx
float pv_normalised_deta(float x);           // d(pv_normalised)/d(eta)
float pv_unit_height(float eta, float x);    // peak height 1
float pv_unit_height_deta(float x);          // d(pv_unit_height)/d(eta)

// Gaussian and Lorentzian FWHM of the Voigt profile with the integral
// breadth and shape of the pseudo-Voigt (H, eta). Neither width is ever
// negative.
void breadth_to_gauss_lorentz(float h, float eta, float& hg, float& hl);

}  // namespace pseudo_voigt

using pseudo_voigt::pv_normalised;
using pseudo_voigt::pv_normalised_deta;
using pseudo_voigt::pv_normalised_dx;
using pseudo_voigt::pv_unit_height;
using pseudo_voigt::pv_unit_height_deta;
using pseudo_voigt::tch_fwhm_eta;
using pseudo_voigt::tch_fwhm_eta_by_mode;
using pseudo_voigt::tch_fwhm_eta_derivatives;

}  // namespace tessaro
