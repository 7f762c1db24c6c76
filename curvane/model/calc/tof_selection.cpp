/*
 * Turns clicks on the plot into the start of a time-of-flight fit and carries the fit's numbers to
 * and from the parameter dialog. The first two accepted left clicks set the range and a straight
 * background between its ends, later ones append peaks to the shared parameter vector, and a right
 * click cancels or hands over to the driver. Filling and closing the dialog walk the same row
 * order, because a value is known only by its position in the lists. The result of a close is left
 * in the shared flags and fit state for the caller to act on.
 */
#include "curvane/model/calc/tof_selection.h"

#include <algorithm>
#include <cmath>

#include "curvane/model/calc/cwl_dialog_values.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/calc/tof_pik.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/calc/tof_engine.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace td = tof_diffraction;

namespace {

// Background line through the first two clicks, kept between calls so that each peak click can
// subtract it.
float slope = 0.0f, intercept = 0.0f;

void status(const char* text) {
  if (cwl_fit_hooks.point_status) cwl_fit_hooks.point_status(text);
}

// The globals of the dialog in the order of its rows, and the order of the
// refinement boxes before the peaks.
constexpr int global_edit[] = {7, 8, 1, 2, 3, 4, 5, 6};

}  // namespace

// The role of a click comes from pekra_selected_point, which must be 0 when a selection starts. It
// is raised only after the frame test, so a stray click does not use up a step.
Tof_Click tof_pekra_left_click(float x, float y) {
  td::nbac = 2;
  if (npeak >= td::max_selected_peaks) {
    message_box("!! Maximum peaks number = 15 !!", "Curvane message: Profile fitting procedure");
    return Tof_Click::refused;
  }
  // fmin and fmax accept frame limits in either order, as on an axis whose values descend.
  const auto outside = [](float v, float a, float b) { return v < std::fmin(a, b) || v > std::fmax(a, b); };
  if (outside(x, first_X, last_X) || outside(y, first_y, last_y)) return Tof_Click::ignored;
  const int s = ++pekra_selected_point;
  if (s == 1) {
    td::tof_init = td::bkg_tof(1) = x;
    td::pv(7) = y;
    status("Mouse: Left : select right background / Right: cancel");
    return Tof_Click::range_start;
  }
  if (s == 2) {
    td::tof_fin = td::bkg_tof(2) = x;
    td::pv(8) = y;
    status("Mouse: Left: select intensity and position / Right: cancel");
    // Clicks at (1000, 50) and (3000, 90) give slope 0.02 and intercept 30; a peak click at (2000,
    // 170) then stores the intensity 170 - 70 = 100. Two clicks at the same x would divide by
    // zero, so the line is flat at the left level.
    slope = td::tof_fin != td::tof_init ? (td::pv(8) - td::pv(7)) / (td::tof_fin - td::tof_init) : 0.0f;
    intercept = td::pv(7) - slope * td::tof_init;
    return Tof_Click::range_end;
  }
  const int q = td::peak_index(npeak + 1);
  td::pv(q) = x;
  td::pv(q + 1) = y - (slope * x + intercept);
  ++npeak;
  // The parameter count depends on npeak and must be renewed whenever a peak is added or dropped.
  td::tof_params.n_par = td::parameter_count(npeak, td::nbac);
  return Tof_Click::peak;
}

void tof_pekra_right_click() {
  status("");
  if (npeak == 0) {
    pekra_calcul = pekra_again = false;
    if (tof_fit_hooks.uncheck_fit_item) tof_fit_hooks.uncheck_fit_item();
    if (cwl_fit_hooks.general_status) cwl_fit_hooks.general_status();
    if (shell_hooks.dessin) shell_hooks.dessin();
    return;
  }
  if (pekra_calcul) tof_pekra_procedure();
}

// Besides building the texts this writes to the fit state: two background points, 30 cycles when
// none are set, and the recomputed globals.
Tof_Dialog_Values tof_dialog_values() {
  td::nbac = 2;
  if (td::tof_conditions.max_cycles == 0) td::tof_conditions.max_cycles = 30;
  // The mean d needs the d-to-TOF coefficient; without one the globals keep their values. A range
  // of 1000 to 3000 with coefficient 1000 gives dm = 2, so pv(1) = a[0] + a[2] / 2 and pv(2) =
  // a[1] + a[3] / 16.
  if (td::tof_dtt1 > eps) {
    const float dm = (td::tof_fin + td::tof_init) / (2.0f * td::tof_dtt1), d2 = dm * dm;
    const auto& a = tof_alfbe;  // alfa0, beta0, alfa1, beta1
    td::pv(1) = a[0] + a[2] / dm;
    td::pv(2) = a[1] + a[3] / (d2 * d2);
    // fabs keeps the square root real when the coefficients make the sum negative.
    const float hg = std::sqrt(std::fabs(5.5451774f * (tof_sigma[0] * d2 * d2 + tof_sigma[1] * d2 + tof_sigma[2])));
    const float hl = tof_gamma[0] * d2 + tof_gamma[1] * dm + tof_gamma[2];
    const float h = tch_total_width(hg, hl);
    const float q = h > 0.0f ? hl / h : 0.0f;
    // Mixing parameter from the Lorentzian share q of the total width: q = 0 gives 0 and q = 1
    // gives 1.
    td::pv(6) = 1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q;
  }
  Tof_Dialog_Values v;
  const auto text = [](float x) { return transf_variable_text_formate(x); };
  v.edits = {text(td::tof_init), text(td::tof_fin), text(td::tof_dtt1)};
  // The two background values, pv(7) and pv(8), come before pv(1) to pv(6), so a row number is not
  // a parameter number.
  for (int k : global_edit) v.edits.push_back(text(td::pv(k)));
  for (int k : global_edit) v.flags.push_back(td::code(k) != 0);
  // Until pekra_again is set, the background boxes and each peak's position and intensity are
  // shown ticked whatever their codes; afterwards the boxes follow the codes.
  if (!pekra_again) v.flags[0] = v.flags[1] = true;
  for (int j = 1; j <= npeak; ++j) {
    const int q = td::peak_index(j);
    for (int m = 0; m < 6; ++m) {
      v.edits.push_back(text(td::pv(q + m)));
      v.flags.push_back((!pekra_again && m < 2) || td::code(q + m) != 0);
    }
    v.keep.push_back(true);
  }
  v.edits.push_back(std::to_string(td::tof_conditions.max_cycles));
  return v;
}

void tof_dialog_closed(int button, const Tof_Dialog_Values& v) {
  Lecture_ok = true;
  if (button == tof_button_cancel) {
    add_peaks = load_irf_file = pekra_calcul = false;
    return;
  }
  if (button == tof_button_load_irf) {
    load_irf_file = true;
    add_peaks = pekra_calcul = false;
    select_irf_file("fit");
    Lecture_ok = true;
    return;
  }
  // The edits are not read on this path, so the fit state stays as it was.
  if (button != tof_button_ok) {
    add_peaks = pekra_calcul = true;
    load_irf_file = false;
    return;
  }
  // One cursor serves all the reads, so they must follow the order in which tof_dialog_values
  // pushed the texts. Values are stored as they are read.
  std::size_t next = 0;
  const auto read = [&](float& target) { return read_dialog_number(v.edits, next, target); };
  if (!read(td::tof_init) || !read(td::tof_fin)) return;
  td::bkg_tof(1) = td::tof_init;
  td::bkg_tof(2) = td::tof_fin;
  if (!read(td::tof_dtt1)) return;
  if (p1.allocated() && num_file_on_screen >= p1.lbound() && num_file_on_screen <= p1.ubound())
    p1(num_file_on_screen) = td::tof_dtt1;
  if (td::tof_dtt1 < eps) {
    message_box(" d to TOF coefficient must absolutely be entered !", "Curvane warning!");
    add_peaks = load_irf_file = pekra_calcul = false;
    Lecture_ok = false;
    return;
  }
  for (int k : global_edit)
    if (!read(td::pv(k))) return;
  for (int j = 1; j <= npeak; ++j)
    for (int m = 0; m < 6; ++m)
      if (!read(td::pv(td::peak_index(j) + m))) return;
  float cycles = 0.0f;
  if (!read(cycles)) return;
  // The cycles are read as a real number, cut to an integer and capped: 12.7 becomes 12 and 150
  // becomes 99.
  td::tof_conditions.max_cycles = std::min(static_cast<int>(cycles), 99);
  for (std::size_t b = 0; b < 8 && b < v.flags.size(); ++b) td::code(global_edit[b]) = v.flags[b] ? 1 : 0;
  for (int j = 1; j <= npeak; ++j)
    for (int m = 0; m < 6; ++m) {
      // Eight boxes precede the peaks and each peak has six, so the intensity box of peak 2 is 8 +
      // 6 + 1 = 15.
      const std::size_t b = 8 + 6 * static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(m);
      if (b < v.flags.size()) td::code(td::peak_index(j) + m) = v.flags[b] ? 1 : 0;
    }
  // The kept peaks strictly inside the range, moved to the front.
  const int kept = keep_peaks_inside(v.keep, npeak, 6, td::peak_index, td::tof_init, td::tof_fin);
  npeak = kept;
  td::tof_params.n_par = td::parameter_count(npeak, td::nbac);
  if (npeak == 0) {
    message_box(" !! No reflexions in the TOF range !!", "Curvane warning!");
    if (log_file) {
      write_log_file(" => !! No reflexions in the TOF range !!");
      write_log_file(" ");
    }
  }
  // A start from the dialog is a single job, with no other to follow.
  td::cont_flag = 0;
  add_peaks = load_irf_file = false;
  pekra_calcul = true;
  Lecture_ok = true;
  if (file_type.PEKRA) {
    // Taken after the peaks are packed and counted, so that the record describes the kept ones.
    tof_fit = tof_fit_record();
    save_as_pekra_tof_file();
  }
}

}  // namespace curvane
