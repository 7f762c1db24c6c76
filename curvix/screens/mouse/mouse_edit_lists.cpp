/*
 * Changes, at a click in plot units, the peak list, the background points and the range and peaks
 * of the single-peak fit. Each list is kept as arrays with a separate count and a maximum, so an
 * insertion checks the count first and a deletion closes the gap and then lowers the count.
 * Nothing is drawn here; the click handler redraws after the call.
 */
#include "curvix/screens/mouse/mouse_edit_lists.h"

#include <cmath>
#include <utility>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/model/state/profile_records.h"
#include "library/math/math_general.h"
#include "library/message_windows/message_windows.h"
#include "library/patterns/pattern_files.h"
#include "platform/gui/gui.h"

namespace crv {

namespace {

// Removes element k (from 0) of the first n, the later ones moving down.
template <class A>
void remove_at(A& a, int k, int n) {
  // With n = 4 and k = 1, elements 2 and 3 move to 1 and 2. Slot n - 1 keeps its old value, so the
  // caller has to lower the count itself.
  for (int i = k; i + 1 < n; ++i) a[i] = a[i + 1];
}

}  // namespace

void edit_peak(float x, float y, bool insert, bool del) {
  if (insert == del) return;
  const Main_Window& w = main_window;
  if (insert) {
    if (numpeaks >= max_peaks) {
      klvr_message_windows::error_box("The limit number of peaks has been attained!");
      return;
    }
    const int n = numpeaks;
    const int j = klvr_math_general::locate_r(rt::View1<const float>(peak_x.data(), n), n, x);
    // The background of the new peak from its neighbours; an empty list
    // has none to give, and the peak stands on 0.
    float bgr = 0.0f;
    // The index j counts from 1, so the neighbours are elements j - 1 and j: with j = 2, the mean
    // of elements 1 and 2. Beyond the last peak its background is taken unchanged.
    if (n >= 1) bgr = j >= n ? peak_background[n - 1] : 0.5f * (peak_background[j - 1] + peak_background[j]);
    peak_x[n] = x;
    peak_intensity[n] = y;
    peak_background[n] = bgr;
    numpeaks = n + 1;
    // The three arrays are sorted together so that a position keeps its own intensity and
    // background; locate_r needs peak_x in order at the next insertion.
    sort_points(peak_x, peak_intensity, numpeaks, peak_background);
    return;
  }
  // A window from 20 to 120 gives t = 1, so a click at 50 removes the first listed peak between 49
  // and 51, which need not be the nearest.
  const float t = 0.01f * (w.plotxmax - w.plotxmin);
  for (int k = 0; k < numpeaks; ++k) {
    if (!(x - t < peak_x[k] && peak_x[k] < x + t)) continue;
    remove_at(peak_x, k, numpeaks);
    remove_at(peak_intensity, k, numpeaks);
    remove_at(peak_background, k, numpeaks);
    --numpeaks;
    return;
  }
  klvr_message_windows::error_box("No peaks found in this position for removing");
}

void edit_background_point(float x, float y, bool insert, bool del) {
  if (insert == del) return;
  const Main_Window& w = main_window;
  if (insert) {
    if (numbackground >= max_bgr_points) {
      klvr_message_windows::error_box("The limit number of background points has been attained!");
      return;
    }
    bgr_x[numbackground] = x;
    bgr_y[numbackground] = y;
    ++numbackground;
    sort_points(bgr_x, bgr_y, numbackground);
    return;
  }
  const float tx = 0.01f * (w.plotxmax - w.plotxmin), ty = 0.01f * (w.plotymax - w.plotymin);
  for (int k = 0; k < numbackground; ++k) {
    if (!(x - tx < bgr_x[k] && bgr_x[k] < x + tx && y - ty < bgr_y[k] && bgr_y[k] < y + ty)) continue;
    remove_at(bgr_x, k, numbackground);
    remove_at(bgr_y, k, numbackground);
    --numbackground;
    return;
  }
  klvr_message_windows::error_box("No background point found in this position for removing");
}

// The set flags of the two range points decide what a click means: lower limit, then upper limit,
// then peaks.
void select_fit_peak(float x, float y, bool tof) {
  Fit_Point& lo = fitrange.a;
  Fit_Point& hi = fitrange.b;
  if (!lo.set) {
    lo = Fit_Point{x, y, true};
    gui::status_put(1, "Select now the upper limit on background points");
    return;
  }
  if (!hi.set) {
    hi = Fit_Point{x, y, true};
    // Clearing the flag makes the next click choose the upper limit again. An equal x is refused
    // too, which keeps the divisor hi.x - lo.x above zero for a range chosen by clicks.
    if (lo.x >= x) {
      klvr_message_windows::error_box(
          "ERROR: The maximal X-value CANNOT\r"
          "       be lower than the minimal X-value");
      hi.set = false;
    }
    gui::status_put(1, "From now, you only need add/delete peaks into the range define previously");
    return;
  }
  if (numfitpeaks >= max_fit_peaks) {
    klvr_message_windows::info_box("The maximum number of peaks to fit was reached!");
    return;
  }
  if (x < lo.x || x > hi.x) return;
  // The background under the click, on the line between the range points: from (10, 100) to (20,
  // 200), x = 15 gives 150.
  const float yb = lo.y + (x - lo.x) / (hi.x - lo.x) * (hi.y - lo.y);
  float width = 0.0f;
  if (!tof) {
    width = klvr_pattern_files::peak_fwhm(profiles(1), x, y, yb);
    if (width < 0.0f) return;
  }
  // A click within 0.1 % of the range of a listed peak removes it instead of adding another: 0.01
  // for a range of 10 to 20.
  const float t = 0.001f * (hi.x - lo.x);
  for (int k = 0; k < numfitpeaks; ++k) {
    if (!(std::fabs(fitpeaks[k].x - x) <= t)) continue;
    remove_at(fitpeaks, k, numfitpeaks);
    --numfitpeaks;
    // The vacated last record is no peak any more.
    fitpeaks[numfitpeaks] = Fit_Peak{};
    gui::status_put(1, "A peak was deleted");
    return;
  }
  Fit_Peak& p = fitpeaks[numfitpeaks];
  p = Fit_Peak{};
  p.x = x;
  p.height = y;
  p.set = true;
  if (!tof) {
    p.fwhm = width;
    // The left point at half height above the background: x 15, y 550, yb 150 and width 0.2 give
    // (14.9, 350).
    p.half = Fit_Point{x - 0.5f * width, yb + 0.5f * (y - yb), true};
  }
  ++numfitpeaks;
  gui::status_put(1, "A peak was added");
}

}  // namespace crv
