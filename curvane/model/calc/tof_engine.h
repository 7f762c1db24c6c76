// The engine of the time-of-flight fit: one least-squares fit of the fit
// state to the points of the data pattern inside [tof_init, tof_fin], its
// listing <base>_PF.OUT and, for a usable result, the refined fit-input
// file <base>_PF.new, the profiles <base>_TOF.prf (read back as format
// 101), the peak table appended to <base>_PF.REF, the result window's
// lines and, for a fit on the plot, the final plot.
//
// Weights are 1/sigma^2; a point with sigma <= 0 is weighted with sigma =
// 1, and the listing says how many were.
#pragma once

#include <string>
#include <vector>

#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/exports/exports.h"

namespace curvane {

// The points of the last fit.
struct Tof_Fit_Points : Fit_Points {};
inline Tof_Fit_Points tof_fit_points;
inline float tof_chi2 = 0.0f;

// One fit; fit_failed 1 when it gave no usable result (chi2 below 1e-5, no
// point in range or too few, a failed allocation), else left as it was.
void tof_profile_fitting(int& fit_failed);

// The head of the summary file: for the file, or in the log's form.
std::vector<std::string> tof_summary_head(const std::string& title, bool log_form);

// The fit state as a fit-input job's record (the exports' form).
tof_fit_t tof_fit_record();

// <base>_PF.new and <base>_TOF.prf.
void tof_output_files(int n, const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc);
// The lines of <base>_TOF.prf.
std::vector<std::string> tof_profile_lines(int n, const std::vector<float>& x, const std::vector<float>& y,
                                           const std::vector<float>& yc);

// The result window's lines and the peak table of <base>_PF.REF.
void tof_pkr_output_window(float chi2, int n, const std::vector<float>& y, const std::vector<float>& yc,
                           const std::vector<float>& w);

// The final plot of a fit on the plot: observed, calculated, difference
// and the ticks of the peaks inside the range, with their files.
void tof_fit_final_plot(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc, int n,
                        int fit_failed);

}  // namespace curvane
