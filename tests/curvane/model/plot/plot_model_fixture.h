// The fixture of the plot model's tests: the plot dialogs' fixture with the
// redraw's own state at its start values, data loaded, the frame at its
// defaults and no zoom.
#pragma once

#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/plot/plot_fixture.h"

class PlotModelTest : public PlotDialogTest {
 protected:
  void SetUp() override {
    PlotDialogTest::SetUp();
    using namespace curvane;
    zoom = focus = trace_sigma = fichier_cvq = false;
    plot_in_positive_order = true;
    plot_in_excluded_regions = false;
    nombre_de_regions_exclues = fit_plot_curves = fit_regions_first = fit_regions_curves = 0;
    user_zoom_xmin = user_zoom_ymin = 1.0e9f;
    user_zoom_xmax = user_zoom_ymax = -1.0e9f;
    auto_first_grad_X = auto_last_grad_X = auto_first_grad_Y = auto_last_grad_Y = true;
    file_type = {};
    prof_fit_type = {};
    scale_Y = {};
    scale_kept_points.clear();
    TSX_Xtal = false;
    sigma_arrays = false;
    Lecture_ok = true;
    X_range = Y_range = -1.0f;
    NPHASE = 1;
    for (int i = 1; i <= MaxCourbes; ++i) trace_pattern(i) = false;
  }
  // Curve i set to these points, shown.
  static void set_curve(int i, const std::vector<float>& x, const std::vector<float>& y) {
    using namespace curvane;
    nombre_de_points(i) = static_cast<int>(x.size());
    trace_pattern(i) = true;
    for (std::size_t j = 0; j < x.size(); ++j) {
      X(static_cast<int>(j) + 1, i) = x[j];
      Y(static_cast<int>(j) + 1, i) = y[j];
    }
  }
};
