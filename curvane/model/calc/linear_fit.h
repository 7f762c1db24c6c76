// The straight line through the points of the current curve (all of them
// or those ticked in fit_point), added as the computed curve after the
// loaded ones and listed; on an average size-strain plot the listing turns
// slope and intercept into the apparent size and strain.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "platform/runtime/array.h"

namespace curvane {

// A fitted line is shown.
// plot_linear_fit: plot_state.h.

struct Line_Fit {
  float a = 0.0f, b = 0.0f;  // intercept and slope of y = a + b x
  float siga = 0.0f, sigb = 0.0f, chi2 = 0.0f;
};
// The least-squares line through the points i with fit_point(i) set
// (weighted by 1 / sig(i)**2 when mwt is not 0), in single precision;
// none with fewer than three used points or one abscissa among them.
std::optional<Line_Fit> line_fit(rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> sig,
                                 int n, int mwt);

// The listing of a fit (slope, intercept, chi2), with the Halder-Wagner
// lines when ASS_plot is set.
std::vector<std::string> affichage_info_linear_fit(float a, float b, float chi2);

inline constexpr char linear_fit_refusal[] =
    " ! The linear fit needs at least three points with two different abscissae !";

// The command: the points asked, the line fitted, listed (the hook's
// window) and drawn as curve Npat + 1.
void linear_fit();

}  // namespace curvane
