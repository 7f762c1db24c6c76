// The final plot of a constant-wavelength fit: the program's curves
// replaced by the fit's (observed points of the range, each peak's profile
// with two or more peaks, the calculated pattern, the difference, the peak
// positions), each in a curve slot with its features and written to a
// two-column file: "cvq_fit.dom" in the current folder, "peak_<N>.xy",
// "cvq_fit.cal", "obs_calc.xy" and "peaks.xy" in data_directory. Peak files
// of an earlier fit with more peaks are removed from data_directory.
#pragma once

#include <vector>

#include "platform/runtime/array.h"

namespace curvane {

// ypeaks(i, N) the single profiles (background plus peak N), empty when
// the fit has 16 or more peaks.
void cwl_fit_final_plot(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc,
                        const rt::Array2<float>& ypeaks, int n, int ierr);

// The same plot for any fit: its peaks' positions (those strictly inside
// (lo, hi) are marked), the single profiles when ypeaks holds them.
void fit_final_plot(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc,
                    const rt::Array2<float>& ypeaks, int n, int ierr, const std::vector<float>& positions, float lo,
                    float hi);

}  // namespace curvane
