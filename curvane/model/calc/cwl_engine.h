// The engine of the constant-wavelength fit: one least-squares fit of the
// fit state to the points of the data pattern inside [ain, afin], with its
// listing <stem>_PF.OUT, and, for a usable result, the result files
// (<stem>_PF.new, _PF.PKR), the per-peak records (_PF.REF, _PF.IRF when
// asked, _PF.RST on a 2theta axis) and the result window's lines.
//
// Weights are 1/sigma^2; a point with sigma <= 0 (a zero count read with
// sigma = sqrt(y)) is weighted with sigma = 1, and the listing says how
// many were. The per-peak files grow by one group per fit; a repeated fit
// (pekra_again) replaces its previous group whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "platform/runtime/array.h"

namespace curvane {

// The points of the last fit and, for fewer than 16 peaks, the single peak
// profiles (background plus that peak), sub(i, j), n x npeak.
// The points a peak fit takes: abscissa, counts, weight 1/sigma^2 and the
// calculated counts.
struct Fit_Points {
  std::vector<float> x, y, w, yc;
  int zero_sigma = 0;  // points whose sigma was not above 0 (weighted as sigma 1)
};
struct Cwl_Fit_Points : Fit_Points {
  rt::Array2<float> sub;
};
inline Cwl_Fit_Points cwl_fit_points;
inline float cwl_chi2 = 0.0f;

// One fit; ierr 1 when it gave no usable result (chi2 below 1e-6, no point
// in range, a failed allocation), else left as it was.
void cwl_profile_fitting(int& ierr);

// The refined fit-input file and the fit-result file.
void cwl_output_files(int n, const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc,
                      int itype, float chi2);

// The result window's lines and the per-peak records.
void cwl_pkr_output_window(float chi2, int n, const std::vector<float>& y, const std::vector<float>& yc,
                           const std::vector<float>& w);

// The lines of Rp, Rwp, Rexp and chi2 (heading and values, chi2 in the
// edit descriptor given): "undefined" in place of the three factors when
// the sum of the ordinates is 0.
std::vector<std::string> cwl_agreement_lines(float chi2, int n, const std::vector<float>& y,
                                             const std::vector<float>& yc, const std::vector<float>& w, int npvar,
                                             std::string_view chi2_edit = "g14.6");

// The data file of a fit on the plot: the plotted pattern's, or for a
// plotted fit result (format 100) the one its _PF.PKR names; nothing for a
// file-driven fit.
void fit_data_file_of_plot();
// The first pattern holds the fit's data file as it was read (not a final
// fit plot, a fit result or another file): the fit takes its points there.
bool fit_data_on_screen();
// The cycles of a fit of the shared records (klvr_profile_fit::fitparams and
// fitconditions) until convergence or a No to "Continue ?" (no question
// from a command file): the cycle lines to the window, the convergence box,
// [lo, hi] as an excluded region of the fitted pattern (the first) after
// the first fit of a selection. The final chi2. A converged run whose
// values fail `acceptable` (when given) is no convergence: no box, no
// excluded region, is_converged false.
float run_fit_cycles(const klvr_optimization_lsq::Point_Model& model, const std::vector<float>& x,
                     const std::vector<float>& y, std::vector<float>& w, std::vector<float>& yc, int unit,
                     const std::function<void(std::string_view)>& window_line, std::string_view converged_text,
                     std::string_view converged_caption, float lo, float hi,
                     const std::function<bool()>& acceptable = {});
// Point i's sigma in pattern pat: its own column, else sqrt(max(y, 0)).
float fit_point_sigma(int i, int pat);
// The points of pattern pat with lo <= x <= hi into pts (emptied first);
// false when their room could not be had (pts left empty).
bool take_fit_points(Fit_Points& pts, int pat, float lo, float hi);

// The fit's listing (_PF.OUT) opened for writing, replaced, on a free
// channel that is not the data files' (a fit reading its data after the
// listing's head would close it); the channel, or -1 after a message.
int open_fit_listing(const std::string& path);

// Why the fit's background points cannot be fitted (two of them at one
// abscissa: that interval has no width), or empty.
std::string background_points_refusal();

// Forgets where the per-peak files' last groups started (a new session).
void cwl_reset_result_groups();

}  // namespace curvane
