/*
 * Carries values between the fit state and the parameter dialog in both directions.
 * cwl_dialog_values() sets defaults in the state, then lists texts and boxes in a fixed order;
 * cwl_dialog_closed() reads them back by that same order, so the two must change together. On OK
 * the peaks outside the range or not kept are squeezed out and the job type is chosen, which
 * prepares the state for the fit.
 */
#include "curvane/model/calc/cwl_dialog_values.h"

#include <algorithm>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace cw = cw_diffraction_pv;

namespace {

// The parameter and flag of each edit box before the peaks (0: no flag);
// 11 stands for the right background, the last background point's.
constexpr int edit_param[] = {0, 0, 0, 0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9};
// Box b of the flags belongs to parameter flag_param[b]; for example box 7 is parameter 6 (W) and
// box 9 is parameter 8 (Eta0).
constexpr int flag_param[] = {1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9};
// Background heights start at parameter 10, so the last one is 9 + n_ba: 11 with two points, 14
// with five.
int parameter_of(int k) { return k == 11 ? 9 + cw::n_ba : k; }

}  // namespace

// next advances even when the text does not read, and a text beyond the end counts as empty,
// giving 0. Infinite and not-a-number values are refused like unreadable text.
bool read_dialog_number(const std::vector<std::string>& edits, std::size_t& next, float& target) {
  std::string t = next < edits.size() ? edits[next] : std::string();
  ++next;
  if (std::string(rt::trim(t)).empty()) t = "0.0";
  float x = 0.0f;
  if (rt::list_read(t, rt::InList(&x)) != 0 || !rt::all_finite(rt::InList(&x))) return false;
  target = x;
  return true;
}

// Packs the record in place. kept never exceeds j, so a copy goes to the same or an earlier slot
// and cannot overwrite a peak still to be examined. With three peaks and boxes on, off, on, peak 3
// moves to slot 2 and the result is 2. Slots after the last kept peak hold their old values, so
// the caller must lower its peak count.
int keep_peaks_inside(const std::vector<bool>& keep, int npeaks, int width, int (*first)(int), float lo, float hi) {
  auto& value = klvr_profile_fit::fitparams.value;
  auto& code = klvr_profile_fit::fitparams.refine_code;
  const bool any_kept = std::find(keep.begin(), keep.end(), true) != keep.end();
  int kept = 0;
  for (int j = 1; j <= npeaks; ++j) {
    const bool keep_j = !any_kept || (static_cast<std::size_t>(j - 1) < keep.size() && keep[j - 1]);
    const float p = value[static_cast<std::size_t>(first(j) - 1)];
    if (!keep_j || !(lo < p && p < hi)) continue;
    ++kept;
    for (int m = 0; m < width; ++m) {
      const std::size_t to = static_cast<std::size_t>(first(kept) - 1 + m), from = static_cast<std::size_t>(first(j) - 1 + m);
      value[to] = value[from];
      code[to] = code[from];
    }
  }
  return kept;
}

Cwl_Dialog_Values cwl_dialog_values() {
  create_IRF_file_previous_run = create_IRF_file;
  nb_item_fit = nb_item;
  // A new fit starts from the dialog's defaults; a fit made before (by the
  // mouse, a peak search or a .PIK file) is shown as it was left, its
  // background points and widths included.
  if (!pekra_again) {
    // A fresh fit has just the two end points as background, which puts the right one at parameter
    // 11 and the first peak's values after it.
    cw::n_ba = 2;
    if (!IRF_known) {
      cw::pv(4) = cw::pv(5) = 0.0f;
      cw::code(4) = cw::code(5) = 0;
    }
    cw::pv(7) = 0.0f;
    cw::code(7) = 0;
    if (IRESO != -1) cw::pv(9) = 0.0f;
    cw::code(9) = 0;
  }
  if (cw::pv(8) < 1.0e-4f) {
    cw::pv(8) = 1.0e-4f;
    cw::code(8) = 0;
  }
  if (cw::c.max_cycles == 0) cw::c.max_cycles = 30;
  // A ratio that is practically zero is replaced by the remembered one, so the box shows ratio_I.
  if (cw::pv(1) < eps) cw::pv(1) = ratio_I;

  Cwl_Dialog_Values v;
  const auto text = [](float x) { return transf_variable_text_formate(x); };
  v.edits = {text(cw::ain), text(cw::afin), text(alpha1), text(alpha2)};
  // The first four boxes come from the range and the wavelengths, not from the parameter record,
  // so the table is used from entry 4.
  for (int k = 4; k < 15; ++k) v.edits.push_back(text(cw::pv(parameter_of(edit_param[k]))));
  for (int k : flag_param) v.flags.push_back(cw::code(parameter_of(k)) != 0);
  if (!pekra_again) {
    v.flags[1] = v.flags[2] = true;
    // With several peaks the common width parameter W is ticked; with a single peak its own width
    // shift is ticked instead, in the peak loop below. Refining both for one peak would let two
    // parameters describe one width.
    if (npeak > 1 && IRESO == 0) v.flags[7] = true;
    if (IRESO != -1 && IRESO != 1) v.flags[9] = true;
  } else {
    v.flags[1] = cw::code(10) != 0;
    v.flags[2] = cw::code(parameter_of(11)) != 0;
  }
  for (int j = 1; j <= npeak; ++j) {
    const int k = cw::peak_index(j);
    for (int m = 0; m < 4; ++m) {
      v.edits.push_back(text(cw::pv(k + m)));
      bool f = cw::code(k + m) != 0;
      if (!pekra_again && (m < 2 || (m == 2 && npeak == 1))) f = true;
      v.flags.push_back(f);
    }
    v.keep.push_back(true);
  }
  v.edits.push_back(std::to_string(cw::c.max_cycles));
  v.output = create_IRF_file ? 1 : create_IPC_file ? 2 : 0;
  return v;
}

// Cancel, loading a resolution file and adding peaks leave the typed values unused and just set
// the flags that steer what follows. OK takes the values in the order in which cwl_dialog_values()
// listed them.
void cwl_dialog_closed(int button, const Cwl_Dialog_Values& v) {
  const auto after_every_close = [] {
    if (cw::pv(8) < 1.0e-4f) cw::pv(8) = 2.0e-4f;
    cw::set_asymmetry_switches();
  };
  if (button == cwl_button_cancel) {
    add_peaks = load_irf_file = pekra_calcul = false;
    after_every_close();
    return;
  }
  if (button == cwl_button_load_irf) {
    add_peaks = pekra_calcul = false;
    load_irf_file = true;
    if (cwl_fit_hooks.select_irf_file) cwl_fit_hooks.select_irf_file("fit");
    after_every_close();
    return;
  }
  if (button != cwl_button_ok) {
    add_peaks = pekra_calcul = true;
    load_irf_file = false;
    after_every_close();
    return;
  }
  // Each box in free format ("0.0" when empty); the first that does not
  // read ends the close, keeping what was read.
  std::size_t next = 0;
  const auto read = [&](float& target) { return read_dialog_number(v.edits, next, target); };
  if (!read(cw::ain) || !read(cw::afin)) return;
  // The outer background points are tied to the limits of the range, so they move with Xmin and
  // Xmax.
  cw::bac_pos(1) = cw::ain;
  cw::bac_pos(cw::n_ba) = cw::afin;
  if (!read(alpha1) || !read(alpha2)) return;
  cw::rla1 = alpha1;
  cw::rla2 = alpha2;
  if (!read(cw::pv(1))) return;
  ratio_I = cw::pv(1);
  // Starts at 5 because entry 4, the ratio, was read just above to update ratio_I as well.
  for (int k = 5; k < 15; ++k)
    if (!read(cw::pv(parameter_of(edit_param[k])))) return;
  for (int j = 1; j <= npeak; ++j)
    for (int m = 0; m < 4; ++m)
      if (!read(cw::pv(cw::peak_index(j) + m))) return;
  float cycles = 0.0f;
  if (!read(cycles)) return;
  // Read as a real number and cut to a whole one: 12.7 gives 12, and 250 gives 99.
  cw::c.max_cycles = std::min(static_cast<int>(cycles), 99);
  // The flags of U, V, Z and X are shown but not taken over.
  for (std::size_t b = 0; b < 11 && b < v.flags.size(); ++b) {
    const int k = flag_param[b];
    if (k == 4 || k == 5 || k == 7 || k == 9) continue;
    cw::code(parameter_of(k)) = v.flags[b] ? 1 : 0;
  }
  for (int j = 1; j <= npeak; ++j)
    for (int m = 0; m < 4; ++m) {
      // Eleven boxes precede the peaks, with four for each peak: the intensity of peak 2 is box 11
      // + 4 + 1 = 16.
      const std::size_t b = 11 + 4 * static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(m);
      if (b < v.flags.size()) cw::code(cw::peak_index(j) + m) = v.flags[b] ? 1 : 0;
    }
  // Must follow the reading of the boxes, since values and codes are moved together and the typed
  // positions decide which peaks lie inside the range.
  const int kept = keep_peaks_inside(v.keep, npeak, 4, cw::peak_index, cw::ain, cw::afin);
  if (kept < npeak) pekra_selected_point = 2 * kept + 2;
  npeak = kept;
  if (npeak == 0) {
    message_box(" !! No reflexions in the angular range !!", "Curvane warning:");
    if (log_file) {
      write_log_file(" => !! No reflexions in the angular range !!");
      write_log_file(" ");
    }
  }
  create_IRF_file = v.output == 1;
  create_IPC_file = v.output == 2;
  if (v.output == 2) {
    if (!IRF_known) {
      message_box("!! I.R.F. missing : intrinsic components can not be calculated !!", "Curvane message:");
    } else if (!Lecture_ok) {
      message_box("Problem reading the " + std::string(rt::trim(scroll_name.irf)) + " IRF file", "Curvane message:");
      IRF_known = create_IPC_file = false;
    }
  }
  // Without two wavelengths and a ratio there is no doublet: job type 2 makes
  // cwl_profile_fitting() zero and fix the ratio. Otherwise rla is the wavelength ratio, for
  // example 1.5444 / 1.5406 = 1.00247.
  if (alpha1 < eps || alpha2 < eps || cw::pv(1) < eps) {
    cw::jobtyp = 2;
    cw::rla = 1.0f;
  } else {
    cw::rla = cw::rla2 / cw::rla1;
    cw::jobtyp = 1;
  }
  cw::icont = 0;
  cw::inter = 1;
  cw::astep = step;
  add_peaks = load_irf_file = false;
  pekra_calcul = true;
  after_every_close();
}

}  // namespace curvane
