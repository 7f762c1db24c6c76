// crv_auto_detection: the automatic search of profile 1 between the plot's
// x limits for its background points, its peaks (maxima and shoulders) or
// its satellites (what is left of the observed profile once a refinement's
// calculated profile is taken away). The points of the range go through a
// cubic spline onto a grid at half the mean step; the smoothed first and
// second derivatives of the spline drive every decision. The detection
// conditions live here for the whole run; the search writes background.xy
// or peak.aps in the working folder and hands its findings back in a
// Detection_Result. Arrays are 1-based.
#pragma once

#include <string>
#include <string_view>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/profile_records.h"
#include "platform/runtime/array.h"

namespace crv {

// Detection conditions (set by the detection dialogs).
inline float peak_threshold = 0.02f;
inline float shoulder_threshold = 2.0f;
inline float bkg_threshold = 0.05f;
// `peaktype` (1 single peaks, 2 Cu, 3 Mo, 4 Co doublets) is the peak list's, in calc_overlays.h.
inline int iterations = 3;

// The failure state of the last search (the message 120 characters).
inline bool autosearcherror = false;
inline std::string autosearchmessage;

// What one search found: count values of each array (the background search
// fills position and, as intensity, the background value).
struct Detection_Result {
  int count = 0;
  rt::Array1<float> position, intensity, background;
};

// The module's working storage from one search to the next: the background
// points (bx, by: nbg of them) and the candidates (px, py, pb), whose size
// is the room the locator has.
inline rt::Array1<float> auto_bx, auto_by, auto_px, auto_py, auto_pb;
inline int auto_nbg = 0;

inline constexpr std::string_view too_few_background_message =
    " The number of determined background points is too low, peak search impossible!";

// The search of the given mode ("background", "satellites", anything else
// the peaks) on pat between xmin and xmax. Sets autosearcherror and
// autosearchmessage on failure and then leaves result as it was.
void auto_search_peaks(const Diffraction_Pattern& pat, float xmin, float xmax, std::string_view mode,
                       Detection_Result& result);

// The peak and shoulder locator on the grid gx, gy with the smoothed first
// (d) and second (e) derivatives at 1..n: fills auto_px and auto_py with
// count candidates sorted by position, reading auto_bx(1..nbg). Stops at
// the room of auto_px and returns true when it did; with n < 8 (a range of
// fewer than five points) it finds nothing and reads nothing.
bool new_recherche_de_pics(rt::View1<const float> gx, rt::View1<const float> gy, rt::View1<const float> d,
                           rt::View1<const float> e, int n, int& count, int nbg);

// The lowest points of nb equal intervals of x(1..m) whose three slopes
// d1(2c - 2 .. 2c) on the grid vary by less than bkg_threshold times the
// largest slope change: into auto_bx, auto_by; count in nb, out nbg.
void recherche_du_bruit_de_fond(rt::View1<const float> x, rt::View1<const float> y, int m,
                                rt::View1<const float> d1, int n, int& count);

}  // namespace crv
