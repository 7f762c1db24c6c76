// The instrumental resolution of the fits: the modified Caglioti FWHM and
// its table, the Gaussian and Lorentzian widths of the resolution function
// for each kind IRESO, their curves, and the resolution file (.irf) with
// its reader and listing.
//
// IRESO kinds: -2 FWHM^2 = U t^2 + V t + W + Z / cos, HL = 0; -1 H^2 =
// (U t + V) t + W with eta = X + Y 2theta + Z 2theta^2 split by T.C.H.; 1
// HG^2 = U t^2 + V t + W, HL = X t + Y / cos + Z; 2 and 3 read and listed
// only; 4 and 8 HG and HL tabulated against 2theta (8 with S_L, D_L); 5
// time of flight (D2TOF, SIGMA, GAMMA, ALFBE, ALFBT). t = tan(theta).
//
// U, V, W, X, Y, Z are my_U .. my_Z of curvane_params; the kind is IRESO,
// the file scroll_name.irf, the flag of a known resolution IRF_known.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// The tables of IRESO 4 and 8 (100 points each once allocated; never
// shrunk) and the number of points in use.
inline constexpr int irf_table_size = 100;
inline std::vector<float> X_IRESO_4, HG_IRESO_4, HL_IRESO_4;
inline int irf_point_count = 0;

// What a resolution file gave beside U .. Z: S_L and D_L; the time-of-
// flight coefficients Sig2 Sig1 Sig0, Gamma2 Gamma1 Gamma0, Alpha0 Beta0
// Alpha1 Beta1 and the four ALFBT values (kept, not used).
inline std::array<float, 2> irf_asym{};
inline std::array<float, 3> tof_sigma{}, tof_gamma{};
inline std::array<float, 4> tof_alfbe{}, tof_alfbt{};

// The keywords of a resolution file whose line is remembered: the text
// after the keyword and whether the line was met.
enum Irf_Keyword { irf_WAVE, irf_JOBT, irf_THRG, irf_CTHM, irf_RKK, irf_GEOM, irf_PROF, irf_ASYM, irf_TOFRG,
                   irf_D2TOF, irf_TWOTH, irf_keyword_count };
inline std::array<std::string, irf_keyword_count> irf_texts;
inline std::array<bool, irf_keyword_count> irf_seen{};
// Whether read_irf_file ends with the listing.
inline bool irf_info_wanted = false;

// What the resolution routines ask of the windows. Each does nothing while
// empty (a dialog then counts as cancelled). Files are chosen through
// the fits' open-file dialog (cwl_fit_hooks.choose_file).
struct Irf_Hooks {
  // "Select IRESO value:": the IRESO of the button confirmed, none on
  // Cancel; the button selected first is IRESO 5 in time-of-flight mode.
  std::function<std::optional<int>(int preselected)> ireso_dialog;
  // The dialogs of the tables' ranges (they set click_on_ok): the
  // Caglioti parameters, the resolution function of kind 1 or -1, and the
  // range alone (IRESO 4 and 8).
  std::function<void(float& tth_min, float& tth_max)> caglioti_dialog;
  std::function<void(float& tth_min, float& tth_max, int kind)> irf_dialog;
  std::function<void(float& tth_min, float& tth_max)> irf_range_dialog;
  // The window " Instrumental Resolution Function:  " with these lines
  // (replacing the one shown before), and its closing.
  std::function<void(const std::vector<std::string>& lines)> info_window;
  std::function<void()> close_info_window;
};
inline Irf_Hooks irf_hooks;

// FWHM at 2theta (degrees) by the modified Caglioti law over the
// constant-wavelength fit's U, V, W, Z; -0.1 after the box "! Square of
// FWHM negative: check your U,V,W,Z parameters !".
float caglioti_formula(float two_theta);

// The whole degrees from the integer part of the lower to that of the
// upper limit (10.7 .. 12.9 gives 10, 11, 12).
std::vector<int> irf_degree_grid(float tth_min, float tth_max);

// The lines of "caglioti.xy" over [tth_min, tth_max] with my_U .. my_Z;
// the table stops at the first angle whose width is negative ("problem").
std::vector<std::string> caglioti_table_lines(float tth_min, float tth_max);

// The menu command "&FWHM (Caglioti)": the dialog (when the first pattern
// has no diffractometer), "caglioti.xy" and its load as a new pattern.
void fwhm_calculation();

// HG and HL (degrees) of the resolution at 2theta for IRESO 1, -2 and -1
// (-1 splits H at the eta target cw_diffraction_pv::eta the caller has
// set); other kinds leave them. -0.1 after a box when the width cannot be
// computed.
void calcul_hg_hl(float two_theta, float& hg, float& hl);

// The three files of the resolution curves "IRF_HG.xy", "IRF_HL.xy" and
// "IRF_Hpv.xy" over the range for the current IRESO (1, -1, 4 or 8).
struct Irf_Curves {
  std::vector<std::string> hg, hl, hpv;
};
Irf_Curves irf_curve_lines(float tth_min, float tth_max);
// The menu command "&I.R.F. (U,V,W,X,Y,Z) [IRESO=+1]" and the end of the
// "calc" choice of a file: the dialog, the three files and their load.
void irf_calculation();

// The total width of HG and HL by the T.C.H. rule.
float tch_total_width(float hg, float hl);

// The kind of resolution: the dialog's answer into IRESO, the mode flags
// (data_tof for IRESO 5, data_2theta otherwise) and click_on_ok.
void select_ireso_value();
// The open-file dialog "Select an IRF file:" then the kind, the file read
// (listed) and, for the mode "calc", the curves.
void select_irf_file(std::string_view mode);

// Reads the file scroll_name.irf for the current IRESO and program mode;
// info "yes" lists it afterwards, "no" does not, any other keeps the last
// choice. Lecture_ok tells whether it was read; every failure shows a box
// naming the file and the line.
void read_irf_file(std::string_view info);
// The wavelengths of a WAVE line (one to three numbers) into alpha1,
// alpha2, ratio_I; Lecture_ok false when it does not read.
void read_wave(std::string_view text);
// The lines of the listing of the file last read, and its window.
std::vector<std::string> irf_info_lines();
void write_irf_info();

// The menu command "&I.R.F. (U,V,W,X,Y,Z) [IRESO=+1]": IRESO 1, then
// the curves.
void irf_calculation_command();

}  // namespace curvane
