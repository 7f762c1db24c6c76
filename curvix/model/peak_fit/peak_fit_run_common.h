// What the two runs of the single-peak fits share (peak_fit_run.cpp,
// peak_fit_run_tof.cpp): the observations of the fit, the engine's calls
// with the question after each set of cycles, the output units and the
// head of the listing, and the result stored, drawn and listed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "curvix/model/peak_fit/peak_fit_library.h"
#include "curvix/model/state/profile_records.h"

namespace crv::fit_detail {

struct Fit_Points {
  std::vector<float> x, y, w, yc;
  int own_sigmas = 0;  // the points weighted by the profile's own variance
};

// The points with xmin < x < xmax, each weighted by 1 / sigma^2: the
// profile's variance, or for a point without one (a profile of counts
// without a sigma column) sigma^2 = max(y, 1); false, with the range in
// the error box, when there is none.
bool select_points(const Diffraction_Pattern& pat, float xmin, float xmax, Fit_Points& pts);
// The start of a run: chi2 0, not converged, correlation limit 50, the
// points inside the background line, the number of used peaks, the
// background abscissas; false (message shown) without points.
bool start_run(const Diffraction_Pattern& pat, Fit_Points& pts, int& npk);
// The listing's line that says how the points were weighted.
std::string weights_line(const Fit_Points& pts);
// The engine's calls until convergence or the user's No.
void run_engine(const lsq::Point_Model& model, Fit_Points& pts, int unit);
// The number of free parameters into the conditions.
void count_free();
std::vector<float> free_values();
// A unit on the file, replaced or appended to; -1 (after an error box) when
// it cannot be opened.
int open_unit_for(const std::string& file, bool append);
void put(int unit, std::string_view line);
// Lines 3 to 9 of the listing (banner, title).
void write_banner(int unit, std::string_view program, std::string_view title);
// The calculated curve into the pattern (observed values outside the
// fitted range), the limits and the band of a refinement profile, the
// reflections at the positions, and the first profile drawn.
void show_fit_result(Diffraction_Pattern& pat, const Fit_Points& pts, float xmin, float xmax,
                     const std::vector<float>& positions);

}  // namespace crv::fit_detail
