#include "curvane/model/calc/cwl_pekra_clicks.h"

#include <algorithm>
#include <cmath>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pik.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"

namespace curvane {

namespace cw = cw_diffraction_pv;

namespace {

// The straight background through the two first clicks.
float slope = 0.0f, intercept = 0.0f;
// The first peak clicked after "Add peak(s)" (0: none yet): the peaks
// before it already hold their starting or refined values.
int first_added_peak = 0;

// The global parameters give a peak at 2theta t2 no width (as after the
// fit of a lone peak, whose width its FWHM shift carries).
bool no_global_width(float t2) {
  const float t = std::tan(0.5f * t2 / 57.29578f);
  return !((cw::pv(4) * t + cw::pv(5)) * t + cw::pv(6) > 0.0f) && !(cw::pv(7) > 0.0f);
}

void status(const char* text) {
  if (cwl_fit_hooks.point_status) cwl_fit_hooks.point_status(text);
}

}  // namespace

Cwl_Click cwl_pekra_left_click(float x, float y) {
  cw::n_ba = 2;
  if (npeak >= 15) {
    message_box("!! Maximum peaks number = 15 !!", "Curvane message: Profile fitting procedure");
    return Cwl_Click::refused;
  }
  const auto outside = [](float v, float a, float b) { return v < std::fmin(a, b) || v > std::fmax(a, b); };
  if (outside(x, first_X, last_X) || outside(y, first_y, last_y)) return Cwl_Click::ignored;
  const int s = ++pekra_selected_point;
  const int n = npeak;
  if (s == 1) {
    first_added_peak = 0;
    cw::ain = cw::bac_pos(1) = x;
    cw::pv(10) = y;
    status("Mouse: Left : select right background / Right: cancel");
    return Cwl_Click::range_start;
  }
  if (s == 2) {
    cw::afin = cw::bac_pos(2) = x;
    cw::pv(11) = y;
    status("Mouse: Left : select intensity / Right: cancel");
    slope = cw::afin != cw::ain ? (cw::pv(11) - cw::pv(10)) / (cw::afin - cw::ain) : 0.0f;
    intercept = cw::pv(10) - cw::ain * slope;
    return Cwl_Click::range_end;
  }
  const int k = cw::peak_index(n + 1);
  if (s == 2 * n + 3) {
    if (!peak_search) status("Mouse: Left : select Fwhm / Right: cancel");
    if (add_peaks && first_added_peak == 0) first_added_peak = n + 1;
    cw::pv(k) = x;
    cw::pv(k + 1) = y - cwl_click_background(x);
    cw::pv(k + 3) = 0.0f;
    return Cwl_Click::peak_top;
  }
  const float fwhm = 2.0f * std::fabs(cw::pv(k) - x);
  cw::pv(k + 2) = fwhm;
  klvr_profile_fit::cw_diffraction_pv::fwhm1[static_cast<std::size_t>(n)] = fwhm;
  status("Mouse: Left : select intensity / Right: cancel");
  npeak = n + 1;
  return Cwl_Click::half_height;
}

float cwl_click_background(float x) { return intercept + slope * x; }

void cwl_pekra_right_click() {
  status("");
  if (npeak == 0) {
    pekra_calcul = pekra_again = false;
    if (cwl_fit_hooks.general_status) cwl_fit_hooks.general_status();
    if (shell_hooks.dessin) shell_hooks.dessin();
    return;
  }
  const auto& fw = klvr_profile_fit::cw_diffraction_pv::fwhm1;
  // After "Add peak(s)" the peaks already there keep their values, and so
  // do the global widths: only the new peaks get a start from their clicks,
  // position and intensity refined. A new peak's FWHM shift starts at 0,
  // its width the global one, as every peak's does, unless the global
  // parameters give it no width (the width is then its shift).
  const int first = add_peaks ? (first_added_peak > 0 ? std::min(first_added_peak, npeak + 1) : npeak + 1) : 1;
  first_added_peak = 0;
  if (first == 1) {
    float mean = 0.0f;
    for (int j = 0; j < npeak; ++j) mean += fw[static_cast<std::size_t>(j)];
    mean /= static_cast<float>(npeak);
    cw::pv(6) = npeak == 1 ? 0.0f : mean * mean;
  }
  for (int j = first; j <= npeak; ++j) {
    const int k = cw::peak_index(j);
    const float h = fw[static_cast<std::size_t>(j - 1)];
    cw::pv(k + 1) = h * cw::pv(k + 1);
    if (first == 1) {
      cw::pv(k + 2) = npeak == 1 ? h : 0.0f;
    } else {
      cw::pv(k + 2) = no_global_width(cw::pv(k)) ? h : 0.0f;
      cw::code(k) = cw::code(k + 1) = 1;
    }
  }
  cw::vs.n_par = 4 * npeak + cw::n_ba + 9;
  add_peaks = false;
  if (pekra_calcul) cwl_pekra_procedure("");
}

}  // namespace curvane
