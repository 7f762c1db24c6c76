/*
 * Prepares and starts the fit of the chosen peaks of the first profile. peak_fit_command picks the
 * 2theta or the TOF path; each path fills a dialog from the shared records, runs its message loop
 * and, on OK, copies the cells back into those records and into the flat vector fitparams. The
 * vector holds the global values and the background first, then a block of four (2theta) or six
 * (TOF) values for each used peak. The status becomes 0 only when the entries were taken, and the
 * fit runs only then.
 */
#include "curvix/screens/peak_fit/peak_fit_dialogs.h"

#include <algorithm>
#include <array>
#include <string>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/peak_fit/peak_fit_irf.h"
#include "curvix/model/peak_fit/peak_fit_library.h"
#include "curvix/model/peak_fit/peak_fit_run.h"
#include "curvix/model/peak_fit/peak_fit_settings.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/peak_fit/resources_peakfit.h"
#include "library/math/string_utilities.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialog_kit.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace ids = peakfit_ids;
namespace cw = cw_diffraction_pv;
constexpr std::string_view one_row_format = "(f12.6)", bgr_format = "(f12.4)", tof_format = "(g12.3)";
constexpr float intensity_factor = 1.6064467f;

// Both dialogs call this before loading anything, as they show the two range points and need at
// least one peak to fit.
bool preconditions() {
  if (!fitrange.a.set || !fitrange.b.set) {
    klvr_message_windows::error_box("ERROR: The background line is not yet selected!");
    return false;
  }
  if (numfitpeaks == 0) {
    klvr_message_windows::error_box("ERROR: No peak has been selected!");
    return false;
  }
  return true;
}

// The grid has one row: x, y and flag of the lower point in columns 1 to 3, those of the upper
// point in columns 4 to 6.
void put_background(int grid) {
  gui::grid_put_cell_real(grid, 1, 1, fitrange.a.x, bgr_format);
  gui::grid_put_cell_real(grid, 2, 1, fitrange.a.y, bgr_format);
  gui::grid_put_cell_check(grid, 3, 1, fitrange_flags[0]);
  gui::grid_put_cell_real(grid, 4, 1, fitrange.b.x, bgr_format);
  gui::grid_put_cell_real(grid, 5, 1, fitrange.b.y, bgr_format);
  gui::grid_put_cell_check(grid, 6, 1, fitrange_flags[1]);
}

// The background cells into the line and parameters j, j + 1 (0-based);
// false on an invalid entry.
bool take_background(int grid, int j) {
  // This call drops a mark left by earlier reads; the one after the four reads then tells whether
  // any of these cells gave no value.
  gui::take_no_value();
  const float x1 = static_cast<float>(gui::grid_get_cell_real(grid, 1, 1));
  const float y1 = static_cast<float>(gui::grid_get_cell_real(grid, 2, 1));
  const float x2 = static_cast<float>(gui::grid_get_cell_real(grid, 4, 1));
  const float y2 = static_cast<float>(gui::grid_get_cell_real(grid, 5, 1));
  // Nothing has been stored up to here, so an invalid cell leaves the line and its flags as they
  // were.
  if (gui::take_no_value()) return false;
  fitrange.a.x = x1, fitrange.a.y = y1, fitrange.b.x = x2, fitrange.b.y = y2;
  fitrange_flags = {gui::grid_get_cell_check(grid, 3, 1), gui::grid_get_cell_check(grid, 6, 1)};
  // Only the two y values are parameters. The x values stay fixed during the fit and go to fit_bx,
  // and fit_nbkg enters the parameter count later.
  fitparams.value[j] = y1, fitparams.value[j + 1] = y2;
  fitparams.refine_code[j] = fitrange_flags[0], fitparams.refine_code[j + 1] = fitrange_flags[1];
  fit_nbkg = 2;
  fit_bx = {x1, x2};
  return true;
}

// Six values with their flags in columns 1, 3, .. 11 and 2, 4, .. 12.
void put_six(int grid, const std::array<float, 6>& v, const std::array<int, 6>& f, std::string_view format) {
  for (int k = 0; k < 6; ++k) {
    gui::grid_put_cell_real(grid, 2 * k + 1, 1, v[k], format);
    gui::grid_put_cell_check(grid, 2 * k + 2, 1, f[k]);
  }
}
bool take_six(int grid, std::array<float, 6>& v, std::array<int, 6>& f) {
  gui::take_no_value();
  // Read into a local array first, so that v and f change only when all six cells are valid.
  std::array<float, 6> r{};
  for (int k = 0; k < 6; ++k) r[k] = static_cast<float>(gui::grid_get_cell_real(grid, 2 * k + 1, 1));
  if (gui::take_no_value()) return false;
  v = r;
  for (int k = 0; k < 6; ++k) f[k] = gui::grid_get_cell_check(grid, 2 * k + 2, 1);
  return true;
}

// The peak table: max(numfitpeaks, 5) rows, the rows without a peak
// read-only.
void size_peak_grid(int grid, int columns) {
  // With 2 peaks the table has 5 rows, of which 3 to 5 are read-only; with 7 peaks it has 7 rows
  // and none is locked.
  const int rows = std::max(numfitpeaks, 5);
  gui::grid_rows(grid, rows);
  for (int i = numfitpeaks + 1; i <= rows; ++i)
    for (int c = 1; c <= columns; ++c) gui::grid_state_cell(grid, c, i, gui::CellState::read_only);
}

void bad_row(int i) {
  klvr_message_windows::error_box(" Error in the Peak parameters on line: " + rt::fmt("(i2)", i) + "!");
}

// The file chosen with "Load IRF file" read into the record; false when
// cancelled or unreadable.
bool load_irf(int name_field) {
  const std::optional<std::string> file =
      gui::select_open_file("Curvane: TOF Fitting Procedure", "", "Instrumental Resolution Files|*.irf|");
  if (!file) {
    // A cancelled choice also blanks the name shown from an earlier load.
    gui::dialog_put_string(name_field, " ");
    return false;
  }
  gui::dialog_put_string(name_field, *file);
  if (rt::trim(*file).empty()) return false;
  std::string base = *file;
  // Removes the extension only if the last dot comes after the last slash: "/a.b/run.irf" becomes
  // "/a.b/run", while "/a.b/run" stays whole.
  if (const std::size_t dot = base.find_last_of('.'), slash = base.find_last_of('/');
      dot != std::string::npos && (slash == std::string::npos || dot > slash))
    base.resize(dot);
  int status = 0;
  Read_Fit_IRF(base, status);
  return status == 0;
}

// Writes the cells from the records, both when the dialog opens and after a file is loaded. Values
// typed but not yet taken by OK are replaced by those of the records.
void put_cw_globals() {
  const Peak_Fit_Settings& w = peakfitsettings;
  const Peak_Fit_Profile& s = peakfitprofile;
  gui::grid_put_cell_real(ids::cw_waves, 1, 1, w.lambda1, one_row_format);
  gui::grid_put_cell_real(ids::cw_waves, 2, 1, w.lambda2, one_row_format);
  gui::grid_put_cell_real(ids::cw_waves, 3, 1, w.ratio, one_row_format);
  gui::grid_put_cell_check(ids::cw_waves, 4, 1, s.ratio_flag);
  put_six(ids::cw_profile, s.profile, s.profile_flags, one_row_format);
  gui::grid_put_cell_real(ids::cw_asym, 1, 1, s.sl, one_row_format);
  gui::grid_put_cell_check(ids::cw_asym, 2, 1, s.asym_flags[0]);
  gui::grid_put_cell_real(ids::cw_asym, 3, 1, s.dl, one_row_format);
  gui::grid_put_cell_check(ids::cw_asym, 4, 1, s.asym_flags[1]);
}

// The intensity the table shows for a peak record (the height slot holds
// the intensity itself when the width slot is 0).
float shown_intensity(const Fit_Peak& p) { return p.fwhm != 0.0f ? p.height * intensity_factor * p.fwhm : p.height; }

// Everything of dialog 170 after OK; false (message shown) on an invalid
// entry.
bool take_cw() {
  Peak_Fit_Profile& s = peakfitprofile;
  // Cleared so that no value or code of an earlier fit with more peaks remains. The slots are then
  // 0 for the ratio, 1 and 2 for the asymmetry, 3 to 8 for the profile, 9 and 10 for the
  // background, and from 11 on four for each used peak.
  fitparams = {};
  s.ncycles = gui::dialog_get_integer(ids::cw_cycles);
  fitconditions.max_cycles = s.ncycles;
  // The buttons count from 1: 1 is no file, 2 the IRF file and 3 the IPC file, so at most one of
  // the two switches is on.
  const int radio = gui::dialog_get_radio(ids::cw_none);
  s.irf_file = radio == 2;
  s.ipc_file = radio == 3;
  if (!take_background(ids::cw_background, 9)) {
    klvr_message_windows::error_box(" Error in the limits of Background definitions!");
    return false;
  }
  gui::take_no_value();
  const float l1 = static_cast<float>(gui::grid_get_cell_real(ids::cw_waves, 1, 1));
  const float l2 = static_cast<float>(gui::grid_get_cell_real(ids::cw_waves, 2, 1));
  const float ratio = static_cast<float>(gui::grid_get_cell_real(ids::cw_waves, 3, 1));
  // The first wavelength divides the second below, so zero and negative values are refused here.
  if (gui::take_no_value() || l1 <= 0.0f) {
    klvr_message_windows::error_box(" Error in the wavelength fields!");
    return false;
  }
  // Stored only once all three cells are valid; a refused entry leaves the earlier wavelengths in
  // place.
  peakfitsettings = {l1, l2, ratio};
  s.ratio_flag = gui::grid_get_cell_check(ids::cw_waves, 4, 1);
  fitparams.refine_code[0] = s.ratio_flag;
  cw::wave_ratio = l2 / l1;
  fitparams.value[0] = ratio;
  if (!take_six(ids::cw_profile, s.profile, s.profile_flags)) {
    klvr_message_windows::error_box(" Errors in the Profiles parameters!");
    return false;
  }
  for (int k = 0; k < 6; ++k) fitparams.value[3 + k] = s.profile[k], fitparams.refine_code[3 + k] = s.profile_flags[k];
  gui::take_no_value();
  const float sl = static_cast<float>(gui::grid_get_cell_real(ids::cw_asym, 1, 1));
  const float dl = static_cast<float>(gui::grid_get_cell_real(ids::cw_asym, 3, 1));
  if (gui::take_no_value()) {
    klvr_message_windows::error_box(" Errors in the Asymmetry parameters!");
    return false;
  }
  s.sl = sl, s.dl = dl;
  s.asym_flags = {gui::grid_get_cell_check(ids::cw_asym, 2, 1), gui::grid_get_cell_check(ids::cw_asym, 4, 1)};
  fitparams.value[1] = sl, fitparams.value[2] = dl;
  fitparams.refine_code[1] = s.asym_flags[0], fitparams.refine_code[2] = s.asym_flags[1];
  const int g = ids::cw_peaks;
  for (int i = 1; i <= numfitpeaks; ++i) {
    Fit_Peak& p = fitpeaks[i - 1];
    Fit_Peak_Flags& f = fit_peak_flags(i);
    gui::take_no_value();
    // Column 1 holds the use flag, the even columns 2 to 8 the four values, and the column after
    // each value its refinement flag.
    const float pos = static_cast<float>(gui::grid_get_cell_real(g, 2, i));
    const float inten = static_cast<float>(gui::grid_get_cell_real(g, 4, i));
    const float width = static_cast<float>(gui::grid_get_cell_real(g, 6, i));
    const float eta = static_cast<float>(gui::grid_get_cell_real(g, 8, i));
    if (gui::take_no_value()) {
      bad_row(i);
      // An invalid row is reported and its peak left out of the fit, but the loop goes on and the
      // dialog's entries as a whole are still accepted.
      f.use = 0;
      f.refine = {};
      continue;
    }
    p.x = pos, p.height = inten, p.fwhm = width;
    f = Fit_Peak_Flags{pos, true, eta, gui::grid_get_cell_check(g, 1, i), {}};
    // Value k has its flag in column 3 + 2k: the flag of the width, k = 2, is in column 7.
    for (int k = 0; k < 4; ++k) f.refine[k] = gui::grid_get_cell_check(g, 3 + 2 * k, i);
  }
  int m = 0;
  for_used_fit_peaks([&m](Fit_Peak& p, Fit_Peak_Flags& f, int) {
    // m counts used peaks only, so their blocks follow each other without gaps: with peaks 1 and 3
    // used, peak 1 takes slots 11 to 14 and peak 3 slots 15 to 18.
    const int j = 11 + 4 * m++;
    const std::array<float, 4> v{p.x, p.height, p.fwhm, f.eta_shift};
    for (int k = 0; k < 4; ++k) fitparams.value[j + k] = v[k], fitparams.refine_code[j + k] = f.refine[k];
  });
  // Nine leading slots, the background and four for each used peak: two peaks give 9 + 2 + 8 = 19.
  // Peaks not in use do not count.
  fitparams.n_par = 9 + fit_nbkg + 4 * m;
  // Comes after the parameters are filled in. The number returned counts used peaks, not table
  // rows, so the position for the message is read from the vector: for 2, slot 15.
  if (const int bad = cw::negative_caglioti_peak(m); bad > 0) {
    klvr_message_windows::error_box(" The widths of peak " + std::to_string(bad) + " at " +
                                    std::string(rt::trim(klvr_string_utilities::pack_string(
                                        rt::fmt("(f10.3)", fitparams.value[11 + 4 * (bad - 1)])))) +
                                    " are undefined: (U tan + V) tan + W is negative. Please check U, V, W!");
    return false;
  }
  cw::set_nampar(fit_nbkg, m);
  return true;
}

}  // namespace

void CWLFit_Config(int& status) {
  // Stays -1 when a precondition fails, the dialog is cancelled or an entry is refused; the caller
  // then starts no fit.
  status = -1;
  if (!preconditions()) return;
  Peak_Fit_Profile& s = peakfitprofile;
  gui::dialog_load(fit_cw_decl);
  gui::dialog_put_integer(ids::cw_cycles, s.ncycles);
  // The choice of file is not carried over from the last fit; the switches are cleared to agree
  // with the first radio button set next.
  s.irf_file = s.ipc_file = false;
  gui::dialog_put_radio(ids::cw_none, 1);
  put_background(ids::cw_background);
  // The wavelengths (and the ratio) of the fitted profile's header, when
  // it gives them.
  if (nperfiles >= 1 && profiles(1).wavelengths[0] > 0.0f) {
    const std::array<float, 3>& w = profiles(1).wavelengths;
    peakfitsettings.lambda1 = w[0];
    // A header with only a first wavelength gives it to both: 1.5, 0, 0 sets 1.5 and 1.5. The
    // ratio then keeps its earlier value.
    peakfitsettings.lambda2 = w[1] > 0.0f ? w[1] : w[0];
    if (w[2] > 0.0f) peakfitsettings.ratio = w[2];
  }
  put_cw_globals();
  const int g = ids::cw_peaks;
  // Nine columns: the use flag, then four values each with its own flag.
  size_peak_grid(g, 9);
  for (int i = 1; i <= numfitpeaks; ++i) {
    const Fit_Peak& p = fitpeaks[i - 1];
    const Fit_Peak_Flags& f = fit_peak_flags(i);
    gui::grid_put_cell_check(g, 1, i, f.use);
    gui::grid_put_cell_real(g, 2, i, p.x, "(f10.2)");
    gui::grid_put_cell_check(g, 3, i, f.refine[0]);
    gui::grid_put_cell_real(g, 4, i, shown_intensity(p), "(f10.2)");
    gui::grid_put_cell_check(g, 5, i, f.refine[1]);
    gui::grid_put_cell_real(g, 6, i, p.fwhm, "(f10.3)");
    gui::grid_put_cell_check(g, 7, i, f.refine[2]);
    gui::grid_put_cell_real(g, 8, i, f.eta_shift, "(f10.3)");
    gui::grid_put_cell_check(g, 9, i, f.refine[3]);
  }
  // The handler returns true to keep the loop running and false to end it. Messages that are not
  // button presses of this dialog are passed over.
  gui::run_own_loop(ids::cw_dialog, [&status](const gui::Message& m) {
    if (m.type != gui::msg_push_button || m.dialog != ids::cw_dialog) return true;
    if (m.value1 == ids::load_irf) {
      if (load_irf(ids::cw_irf_name)) {
        const IrfFit_Info& r = irffit_info;
        // Only the groups that the file contained replace the settings; the others keep their
        // values.
        if (r.found[irf_wave]) peakfitsettings = {r.wave[0], r.wave[1], r.wave[2]};
        if (r.found[irf_asym]) peakfitprofile.sl = r.asym[0], peakfitprofile.dl = r.asym[1];
        if (r.found[irf_six]) {
          // U, V, W, X, Eta0, Z in the order of the line.
          std::array<float, 6>& p = peakfitprofile.profile;
          // The fourth and sixth values of the file change places, so the assignment cannot be a
          // plain copy. The refinement flags are not touched.
          p = {r.six[0][0], r.six[1][0], r.six[2][0], r.six[5][0], r.six[4][0], r.six[3][0]};
        }
        put_cw_globals();
      }
      return true;
    }
    if (m.value1 == gui::dialog_ok) {
      // OK ends the loop whether the entries were taken or not; only the status tells the two
      // apart.
      status = take_cw() ? 0 : -1;
      return false;
    }
    return m.value1 != gui::dialog_cancel;
  });
}

namespace {

// Used when the dialog opens and again after a file is loaded, so that the cells show the values
// just read.
void put_tof_globals() {
  const Peak_Fit_Profile& s = peakfitprofile;
  gui::dialog_put_real(ids::tof_dtt1, s.dtt1, "(g12.3)");
  put_six(ids::tof_profile, s.profile, s.profile_flags, one_row_format);
}

// Everything of dialog 178 after OK; false (message shown) on an invalid
// entry.
bool take_tof() {
  Peak_Fit_Profile& s = peakfitprofile;
  // The slots here are 0 to 5 for the profile, 6 and 7 for the background, and from 8 on six for
  // each used peak. Starting from an empty vector keeps values of an earlier fit out.
  fitparams = {};
  gui::take_no_value();
  s.ncycles = gui::dialog_get_integer(ids::tof_cycles);
  fitconditions.max_cycles = s.ncycles;
  const float dtt1 = static_cast<float>(gui::dialog_get_real(ids::tof_dtt1));
  // Written as a negated comparison so that a value that is not a number is refused along with
  // zero and negative ones.
  if (gui::take_no_value() || !(dtt1 > 0.0f)) {
    klvr_message_windows::error_box("ERROR: d to TOF Coeff: must be a positive number!");
    return false;
  }
  s.dtt1 = dtt1;
  // The record keeps the coefficient for the next opening of the dialog; this copy is the one in
  // the namespace of the TOF model.
  tof_diffraction::dtt1 = dtt1;
  if (!take_background(ids::tof_background, 6)) {
    klvr_message_windows::error_box("Background values were undefined! Please check it!");
    return false;
  }
  if (!take_six(ids::tof_profile, s.profile, s.profile_flags)) {
    klvr_message_windows::error_box("Profiles values were undefined! Please check it!");
    return false;
  }
  for (int k = 0; k < 6; ++k) fitparams.value[k] = s.profile[k], fitparams.refine_code[k] = s.profile_flags[k];
  const int g = ids::tof_peaks;
  for (int i = 1; i <= numfitpeaks; ++i) {
    Fit_Peak& p = fitpeaks[i - 1];
    Fit_Peak_Flags& f = fit_peak_flags(i);
    gui::take_no_value();
    std::array<float, 6> v{};
    // Values are in the even columns 2 to 12 and their flags in the odd columns 3 to 13; k = 5
    // reads column 12.
    for (int k = 0; k < 6; ++k) v[k] = static_cast<float>(gui::grid_get_cell_real(g, 2 + 2 * k, i));
    if (gui::take_no_value()) {
      bad_row(i);
      // As in the 2theta dialog, a bad row takes only its own peak out of the fit.
      f.use = 0;
      f.refine = {};
      continue;
    }
    p.x = v[0], p.height = v[1], p.half.x = v[2], p.half.y = v[3], p.fwhm = v[4];
    f = Fit_Peak_Flags{v[0], true, v[5], gui::grid_get_cell_check(g, 1, i), {}};
    for (int k = 0; k < 6; ++k) f.refine[k] = gui::grid_get_cell_check(g, 3 + 2 * k, i);
  }
  int m = 0;
  for_used_fit_peaks([&m](Fit_Peak& p, Fit_Peak_Flags& f, int) {
    // The used peaks are packed in order: the first starts at slot 8, the second at 14, whatever
    // their rows in the table.
    const int j = 8 + 6 * m++;
    const std::array<float, 6> v{p.x, p.height, p.half.x, p.half.y, p.fwhm, f.eta_shift};
    for (int k = 0; k < 6; ++k) fitparams.value[j + k] = v[k], fitparams.refine_code[j + k] = f.refine[k];
  });
  // Two used peaks give 6 + 2 + 12 = 20 parameters.
  fitparams.n_par = 6 + fit_nbkg + 6 * m;
  tof_diffraction::set_nampar(fit_nbkg, m);
  return true;
}

}  // namespace

void TOFFit_Config(int& status) {
  status = -1;
  if (!preconditions()) return;
  Peak_Fit_Profile& s = peakfitprofile;
  gui::dialog_load(fit_tof_decl);
  gui::dialog_put_integer(ids::tof_cycles, s.ncycles);
  put_background(ids::tof_background);
  put_tof_globals();
  const int g = ids::tof_peaks;
  // Thirteen columns: the use flag, then six values each with its flag.
  size_peak_grid(g, 13);
  for (int i = 1; i <= numfitpeaks; ++i) {
    const Fit_Peak& p = fitpeaks[i - 1];
    const Fit_Peak_Flags& f = fit_peak_flags(i);
    gui::grid_put_cell_check(g, 1, i, f.use);
    const std::array<float, 6> v{p.x, p.height, p.half.x, p.half.y, p.fwhm, f.eta_shift};
    for (int k = 0; k < 6; ++k) {
      gui::grid_put_cell_real(g, 2 + 2 * k, i, v[k], k == 0 ? "(g14.4)" : tof_format);
      gui::grid_put_cell_check(g, 3 + 2 * k, i, f.refine[k]);
    }
  }
  gui::run_own_loop(ids::tof_dialog, [&status](const gui::Message& m) {
    if (m.type != gui::msg_push_button || m.dialog != ids::tof_dialog) return true;
    if (m.value1 == ids::load_irf) {
      if (load_irf(ids::tof_irf_name)) {
        const IrfFit_Info& r = irffit_info;
        Peak_Fit_Profile& p = peakfitprofile;
        // The file may give the coefficient, the three sigma values or both. The sigmas go to
        // profile slots 2 to 4, and the other profile values stay as they are.
        if (r.found[irf_d2tof]) p.dtt1 = r.d2tof[0];
        if (r.found[irf_sigma]) p.profile[2] = r.sigma[0], p.profile[3] = r.sigma[1], p.profile[4] = r.sigma[2];
        put_tof_globals();
      }
      return true;
    }
    if (m.value1 == gui::dialog_ok) {
      status = take_tof() ? 0 : -1;
      return false;
    }
    // Cancel ends the loop with the status still -1; any other button leaves the dialog open.
    return m.value1 != gui::dialog_cancel;
  });
}

void peak_fit_command() {
  if (nperfiles < 1) return;
  Diffraction_Pattern& pat = profiles(1);
  const Profile_Info& info = profiles_info(1);
  std::string name(rt::trim(info.filename));
  // The path is put in front only when the profile has one; otherwise the bare file name is passed
  // on.
  if (!rt::trim(info.pathname).empty()) name = std::string(rt::trim(info.pathname)) + "/" + name;
  const std::string sv = klvr_string_utilities::l_case(pat.scat_var.trimmed());
  int status = -1;
  // The variable is compared in lower case. A profile with any other variable gets neither a
  // dialog nor a fit.
  if (sv == "2theta") {
    CWLFit_Config(status);
    if (status == 0) CWLFit_Run(name, pat, status);
  } else if (sv == "tof") {
    TOFFit_Config(status);
    if (status == 0) TOFFit_Run(name, pat, status);
  }
}

}  // namespace crv
