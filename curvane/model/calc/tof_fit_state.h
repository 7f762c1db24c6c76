// The state of Curvane's time-of-flight peak fit: the model's parameters
// and conditions, shared with Curvix's model of the same name
// (library/profile_fit/peak_fit_models.h: one copy of the model and of
// its records, which the constant-wavelength fit uses too), the range,
// background points and columns of a fit-input job, and what the fit asks
// of its windows. Layout of the values (1-based): 1-6 Global-alpha,
// Global-beta, Sig-2, Sig-1, Sig-0, Global-eta; 6 + i the background at
// bkg_tof(i); then six per peak (position, intensity, sigma^2, alpha,
// beta and eta shifts): np = 6 npeak + nbac + 6.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "library/profile_fit/peak_fit_models.h"

namespace curvane {

namespace tof_diffraction {

namespace lsq = klvr_optimization_lsq;

inline lsq::Lsq_Params_Type& tof_params = klvr_profile_fit::fitparams;
inline lsq::Lsq_Setup_Type& tof_conditions = klvr_profile_fit::fitconditions;
inline float& tof_dtt1 = klvr_profile_fit::tof_diffraction::dtt1;
inline int& nbac = klvr_profile_fit::fit_nbkg;

inline constexpr int max_background = 60;
inline constexpr int max_selected_peaks = 15;

inline float tof_init = 0.0f, tof_fin = 0.0f;
inline int tof_npeak = 0, inst_code = 0, job_type = 0, cont_flag = 0;
inline std::string fit_title, fit_base;

inline float& bkg_tof(int i) { return klvr_profile_fit::fit_bx[static_cast<std::size_t>(i - 1)]; }
inline float& pv(int k) { return tof_params.value[static_cast<std::size_t>(k - 1)]; }
inline float& spv(int k) { return tof_params.sigma[static_cast<std::size_t>(k - 1)]; }
inline int& code(int k) { return tof_params.refine_code[static_cast<std::size_t>(k - 1)]; }
// Peak j's (1-based) first value, 1-based.
inline int peak_index(int j) { return nbac + 7 + 6 * (j - 1); }
// The parameter count of a job.
inline int parameter_count(int npeaks, int nbkg) { return 6 * npeaks + nbkg + 6; }

}  // namespace tof_diffraction

// What the fit asks of its windows; each does nothing while empty (the
// "Continue ?" question is the message box's; the dialog then counts as
// Cancel).
struct Tof_Fit_Hooks {
  // A line of "L.S. refinement of T.O.F. data: " and of "Time of flight
  // data profile refinement: ".
  std::function<void(std::string_view line)> chi2_window_line, result_window_line;
  // tof_dialog_box_pekra_parameters.
  std::function<void()> parameter_dialog;
  // The diffractometer dialog before a fit after the peak search.
  std::function<void()> diffractometer_dialog;
  // The data-reading boxes closed after a failed fit.
  std::function<void()> close_reading_boxes;
  // The fit's menu item: its check mark cleared.
  std::function<void()> uncheck_fit_item;
};
inline Tof_Fit_Hooks tof_fit_hooks;

}  // namespace curvane
