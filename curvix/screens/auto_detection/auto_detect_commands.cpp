/*
 * Runs the automatic searches on profile 1 within the plotted x limits and stores what they find
 * in shared lists. Each search first shows a dialog, whose settings are written back only on OK.
 * The peak and satellite commands share one routine and so one peak list, and the fit command
 * turns that list into fit peaks. A list is replaced only once the search has succeeded and its
 * count fits; until then failed stays set, with the reason in message.
 */
#include "curvix/screens/auto_detection/auto_detect_commands.h"

#include <algorithm>
#include <string_view>

#include "curvix/model/auto_detection/auto_detection.h"
#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/peak_fit/peak_fit_settings.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/message_windows/message_windows.h"
#include "library/patterns/pattern_files.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace ids = detect_ids;
constexpr std::string_view real_format = "(f10.4)";

// Dialog 148 with the conditions; on OK the five settings read back.
bool peaks_dialog() {
  gui::dialog_load(peaks_detection_decl);
  gui::dialog_put_real(ids::peak_threshold, peak_threshold, real_format);
  gui::dialog_put_real(ids::shoulder_threshold, shoulder_threshold, real_format);
  gui::dialog_put_real(ids::bkg_threshold, bkg_threshold, real_format);
  gui::dialog_put_integer(ids::iterations, iterations);
  // The radio group is addressed by its first button and a position counted from 1, so peaktype 3
  // ticks the Mo doublets. A value outside 2 to 4 is shown as single peaks.
  gui::dialog_put_radio(ids::single, peaktype >= 2 && peaktype <= 4 ? peaktype : 1);
  if (gui::dialog_show_modal() != gui::dialog_ok) {
    gui::dialog_unload();
    return false;
  }
  peak_threshold = static_cast<float>(gui::dialog_get_real(ids::peak_threshold));
  shoulder_threshold = static_cast<float>(gui::dialog_get_real(ids::shoulder_threshold));
  bkg_threshold = static_cast<float>(gui::dialog_get_real(ids::bkg_threshold));
  iterations = gui::dialog_get_integer(ids::iterations);
  // The floor of 1 turns a reported 0 into single peaks.
  peaktype = std::max(1, gui::dialog_get_radio(ids::single));
  gui::dialog_unload();
  return true;
}

// Sets the two wavelengths and their ratio from peaktype, so it has to run after the dialog has
// stored the user's choice. Single peaks take the first wavelength of profile 1 twice with ratio
// 1; the doublets give the second line half the intensity of the first.
void set_wavelengths() {
  Peak_Fit_Settings& s = peakfitsettings;
  switch (peaktype) {
    case 2: s = {1.540599f, 1.54439f, 0.5f}; break;
    case 3: s = {0.70926f, 0.71354f, 0.5f}; break;
    case 4: s = {1.78892f, 1.79285f, 0.5f}; break;
    default: s = {profiles(1).wavelengths[0], profiles(1).wavelengths[0], 1.0f};
  }
}

// The peak and satellite detections: the dialog, the search, the list.
void detect_peak_list(std::string_view mode, bool wavelengths, bool& failed, std::string& message) {
  failed = true;
  message = " ";
  if (!peaks_dialog()) {
    message = "Cancelled";
    return;
  }
  if (wavelengths) set_wavelengths();
  Detection_Result r;
  auto_search_peaks(profiles(1), main_window.plotxmin, main_window.plotxmax, mode, r);
  if (autosearcherror) {
    message = std::string(rt::trim(autosearchmessage));
    return;
  }
  // The count is checked before anything is copied, so an oversized result leaves the previous
  // list whole.
  if (r.count > max_peaks) {
    message = "Maximum number of peaks reached!";
    return;
  }
  // A search that finds nothing still succeeds and empties the list.
  numpeaks = r.count;
  for (int i = 1; i <= r.count; ++i) {
    // Results are counted from 1, the arrays from 0.
    peak_x[i - 1] = r.position(i);
    peak_intensity[i - 1] = r.intensity(i);
    peak_background[i - 1] = r.background(i);
  }
  failed = false;
}

// The message of a failed command in the error box unless cancelled; the
// plot redrawn after success.
void report_or_redraw(bool failed, const std::string& message) {
  if (!failed) {
    plot_redraw();
    return;
  }
  if (message != "Cancelled") klvr_message_windows::error_box(rt::trim(message));
}

}  // namespace

void autodetect_peaks(bool& failed, std::string& message) { detect_peak_list(" ", true, failed, message); }

void autodetect_satellites(bool& failed, std::string& message) {
  // The false leaves the fit wavelengths as they are, although the dialog can still change
  // peaktype.
  detect_peak_list("satellites", false, failed, message);
}

void autodetect_background(bool& failed, std::string& message) {
  failed = true;
  message = " ";
  gui::dialog_load(background_detection_decl);
  gui::dialog_put_real(ids::bkg_threshold, bkg_threshold, real_format);
  gui::dialog_put_integer(ids::iterations, iterations);
  if (gui::dialog_show_modal() != gui::dialog_ok) {
    gui::dialog_unload();
    message = "Cancelled";
    return;
  }
  bkg_threshold = static_cast<float>(gui::dialog_get_real(ids::bkg_threshold));
  iterations = gui::dialog_get_integer(ids::iterations);
  gui::dialog_unload();
  Detection_Result r;
  auto_search_peaks(profiles(1), main_window.plotxmin, main_window.plotxmax, "background", r);
  if (autosearcherror) {
    message = std::string(rt::trim(autosearchmessage));
    return;
  }
  if (r.count > max_bgr_points) {
    message = "Max num. points for background";
    return;
  }
  numbackground = r.count;
  for (int i = 1; i <= r.count; ++i) {
    // A background point is the position and intensity of a result; its background value is not
    // used here.
    bgr_x[i - 1] = r.position(i);
    bgr_y[i - 1] = r.intensity(i);
  }
  failed = false;
}

// Sets the fit range from the plot limits, then runs the peak search and copies its list into
// fitpeaks. The range is written before the dialog opens and so changes even after a cancel,
// whereas fitpeaks and numfitpeaks keep their old contents after a failure or an empty result.
void autodetect_fitpeaks() {
  const Diffraction_Pattern& p = profiles(1);
  // The ends of the fitting range at the plot's limits, on the profile.
  const auto end_point = [&p](float x, Fit_Point& pt) {
    int j = p.npts >= 1 ? klvr_math_general::locate_r(p.x, p.npts, x) : 0;
    // The index is held within 1 to npts: with 500 points, 0 becomes 1 and 501 becomes 500. An
    // empty profile ends at 0, but then y is set to 0 without reading a point.
    if (j <= 0) j = 1;
    if (j > p.npts) j = p.npts;
    pt.x = x;
    pt.y = p.npts >= 1 ? p.y(j) : 0.0f;
    pt.set = true;
  };
  end_point(main_window.plotxmin, fitrange.a);
  end_point(main_window.plotxmax, fitrange.b);
  bool failed = true;
  std::string message;
  detect_peak_list(" ", true, failed, message);
  if (failed) {
    if (message != "Cancelled") klvr_message_windows::error_box(rt::trim(message.substr(0, 80)));
    return;
  }
  if (numpeaks > max_fit_peaks) {
    klvr_message_windows::info_box("The maximum number of peaks to fit was reached!");
    // This shortens the shared peak list as well, keeping its first max_fit_peaks entries.
    numpeaks = max_fit_peaks;
  }
  if (numpeaks < 1) return;
  const std::string sv = klvr_string_utilities::l_case(p.scat_var.trimmed());
  for (int i = 0; i < numpeaks; ++i) {
    Fit_Peak& f = fitpeaks[i];
    f.x = peak_x[i];
    f.height = peak_intensity[i];
    f.set = true;
    if (sv == "2theta") {
      const float w = klvr_pattern_files::peak_fwhm(p, peak_x[i], peak_intensity[i], peak_background[i]);
      f.fwhm = w;
      // The half-height point lies on the left flank: a peak at 30 with width 0.2, intensity 1100
      // and background 100 gives x 29.9 and y 600.
      f.half = {peak_x[i] - w / 2.0f, peak_background[i] + (peak_intensity[i] - peak_background[i]) / 2.0f, true};
    } else if (sv == "tof") {
      f.fwhm = 0.0f;
      f.half = {0.0f, 0.0f, false};
    }
  }
  numfitpeaks = numpeaks;
}

void autodetect_peaks_command() {
  bool failed = true;
  std::string message;
  autodetect_peaks(failed, message);
  report_or_redraw(failed, message);
}
void autodetect_satellites_command() {
  bool failed = true;
  std::string message;
  autodetect_satellites(failed, message);
  report_or_redraw(failed, message);
}
void autodetect_background_command() {
  bool failed = true;
  std::string message;
  autodetect_background(failed, message);
  report_or_redraw(failed, message);
}
void autodetect_fitpeaks_command() {
  gui::menu_set_check(menu_ids::fit_auto, true);
  gui::status_put(1, "Insert or delete peaks can be done before to fit procedure");
  autodetect_fitpeaks();
  plot_redraw();
}

}  // namespace crv
