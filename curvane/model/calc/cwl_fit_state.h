// The state of Curvane's constant-wavelength peak fit (PEKRA): the model's
// parameters and conditions, shared with Curvix's model of the same name
// (library/profile_fit/peak_fit_models.h: one copy of the model), the
// texts and numbers of a fit-input block, and the program's flags of a
// fit. Layout of vs.value (element k is [k - 1]): 1 Ka2/Ka1 ratio, 2-3 S_L
// D_L, 4-9 U V W Z Eta0 X, 10 .. 9 + n_ba the background, then four per
// peak (position, intensity, FWHM shift, mixing shift);
// np = 4 npeak + n_ba + 9.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/shell/command_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "library/profile_fit/peak_fit_models.h"

namespace curvane {

namespace cw_diffraction_pv {

namespace lsq = klvr_optimization_lsq;

// The records of the least-squares run (Curvix's, shared).
inline lsq::Lsq_Params_Type& vs = klvr_profile_fit::fitparams;
inline lsq::Lsq_Setup_Type& c = klvr_profile_fit::fitconditions;

inline constexpr int max_background = klvr_profile_fit::max_fit_bkg;  // 100
inline constexpr int max_peaks = klvr_profile_fit::max_model_peaks;    // 100

inline std::string title;     // first line of the fit-input block
inline std::string filecode;  // stem of every output name of the fit
inline float& ain = curvane::ain;  // the fit range, the shell's
inline float& afin = curvane::afin;
inline int& n_ba = klvr_profile_fit::fit_nbkg;
// bac_pos(i), i = 1 .. n_ba, is bac_pos_store[i - 1].
inline std::array<float, klvr_profile_fit::max_fit_bkg>& bac_pos_store = klvr_profile_fit::fit_bx;
inline float& bac_pos(int i) { return bac_pos_store[static_cast<std::size_t>(i - 1)]; }
inline int npeakx = 0, inter = 1, itype = 0, icont = 0;
inline int& jobtyp = klvr_profile_fit::cw_diffraction_pv::jobtyp;
inline float rla1 = 1.54060f, rla2 = 1.54439f;
inline float& rla = klvr_profile_fit::cw_diffraction_pv::wave_ratio;
inline float astep = 0.0f;
// Scratch values of the T.C.H. split: total width, Lorentzian and
// Gaussian widths, mixing.
inline float h = 0.0f, hl = 0.0f, hg = 0.0f, eta = 0.0f;

// Peak j's (1-based) first element of vs.value, 1-based.
inline int peak_index(int j) { return n_ba + 10 + 4 * (j - 1); }
// vs.value(k), vs.code(k), 1-based.
inline float& pv(int k) { return vs.value[static_cast<std::size_t>(k - 1)]; }
inline float& spv(int k) { return vs.sigma[static_cast<std::size_t>(k - 1)]; }
inline int& code(int k) { return vs.refine_code[static_cast<std::size_t>(k - 1)]; }

// The asymmetry switches of prof_val from S_L and D_L (D_L not above
// 1e-6 is set to 0): after a block is read and after the dialog closes.
void set_asymmetry_switches();

}  // namespace cw_diffraction_pv

// The program's flags of a fit.
inline bool pekra_again = false, load_irf_file = false, fit_from_pik = false;
inline bool create_IRF_file = false, create_IRF_file_previous_run = false, IPC_file_exist = false;
inline int pekra_selected_point = 0, nb_item_fit = 0;
// fit_file_name: the shell's (command_state.h).
inline int fit_file_format = 0;
// The smallest and largest observed value of the final fit plots so far,
// and their difference: they place the difference curve and the position
// marks below the data.
inline float Yobs_mini = 1.0e9f, Yobs_maxi = -1.0e9f, Y_delta = 0.0f;

// What the fit asks of its windows and of the other parts of the
// program. The screens set them; each does nothing while empty (the
// "Continue ?" question then answers No, the dialog Cancel).
struct Cwl_Fit_Hooks {
  // A line of the scroll window "L.S. refinement of CWL data:" and of the
  // result window "Constant wavelength data profile refinement:".
  std::function<void(std::string_view line)> chi2_window_line, result_window_line;
  // The parameter dialog (sets pekra_calcul, add_peaks or load_irf_file).
  std::function<void()> parameter_dialog;
  // The open-file dialog: title, filter description and pattern; the
  // chosen path, or blank on Cancel.
  std::function<std::string(std::string_view title, std::string_view description, std::string_view pattern)>
      choose_file;
  // The resolution file's choice (select_irf_file "fit").
  std::function<void(std::string_view text)> select_irf_file;
  // The fit-result file current_file_name read as the displayed pattern
  // (format 100; sets Lecture_ok).
  std::function<void()> load_fit_result;
  // The status bar: the point-selection text, or the general bar.
  std::function<void(std::string_view text)> point_status;
  std::function<void()> general_status;
};
inline Cwl_Fit_Hooks cwl_fit_hooks;

}  // namespace curvane
