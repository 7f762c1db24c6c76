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
#include "library/profile_fit/peak_detection.h"
#include "platform/runtime/array.h"

namespace crv {

// The detection conditions, the working storage and the locators are the
// library's (library/profile_fit/peak_detection.h).
using klvr_profile_fit::auto_bx;
using klvr_profile_fit::auto_by;
using klvr_profile_fit::auto_nbg;
using klvr_profile_fit::auto_pb;
using klvr_profile_fit::auto_px;
using klvr_profile_fit::auto_py;
using klvr_profile_fit::bkg_threshold;
using klvr_profile_fit::new_recherche_de_pics;
using klvr_profile_fit::peak_threshold;
using klvr_profile_fit::recherche_du_bruit_de_fond;
using klvr_profile_fit::shoulder_threshold;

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

inline constexpr std::string_view too_few_background_message =
    " The number of determined background points is too low, peak search impossible!";

// The search of the given mode ("background", "satellites", anything else
// the peaks) on pat between xmin and xmax. Sets autosearcherror and
// autosearchmessage on failure and then leaves result as it was.
void auto_search_peaks(const Diffraction_Pattern& pat, float xmin, float xmax, std::string_view mode,
                       Detection_Result& result);

}  // namespace crv
