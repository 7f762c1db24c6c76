/*
 * Chooses by graphmode what the main pane shows and keeps the limits it is shown with. plot_remake
 * starts over for the loaded profiles: limits, refinement band, menu commands and mode, then the
 * drawing. plot_redraw draws again from the limits already in main_window, while plot_repaint only
 * copies the finished bitmap. The marks of a calculation are drawn straight on the pane and not
 * into that bitmap, so both add them again afterwards. plot_focus and profiles_range change limits
 * and leave the drawing to the caller.
 */
#include "curvix/screens/plot/plot_dispatch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/screens/plot/plot_graph2d.h"
#include "curvix/screens/plot/plot_graph3d.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_marks.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

// Uses the drawn limits, not the plot limits: the latter may already have been changed for the
// next drawing, while the units must fit the graph on the screen.
void set_plot_frame() {
  const Main_Window& w = main_window;
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::pg_area(frame_left, frame_bottom, frame_right, frame_top);
  gui::pg_units(w.drawnxmin, w.drawnymin, w.drawnxmax, w.drawnymax);
}

namespace {

namespace ids = menu_ids;

// graphmode is a text of fixed length, so its padding is trimmed before the comparison.
bool mode_is(std::string_view m) { return rt::trim(graphmode) == m; }

// Steps 3 to 5 of the rebuild: the abscissa range of all profiles, without
// the excluded regions at their ends when the preferences say so.
void x_limits() {
  Main_Window& w = main_window;
  // Profile 1 is read without a test; both callers rule out nperfiles = 0 first.
  float xmin = profiles(1).x(1), xmax = profiles(1).x(profiles(1).npts);
  for (int k = 1; k <= nperfiles; ++k) {
    const Diffraction_Pattern& p = profiles(k);
    // An empty profile has no first or last point to read.
    if (p.npts < 1) continue;
    xmin = std::min(xmin, p.x(1));
    xmax = std::max(xmax, p.x(p.npts));
  }
  if (pref_prf.excltrimsides) {
    float tmin = 0.0f, tmax = 0.0f;
    for (int k = 1; k <= nperfiles; ++k) {
      const Profile_Info& info = profiles_info(k);
      float lo = profiles(k).xmin, hi = profiles(k).xmax;
      // The count comes with the profile; the clamp keeps the loops inside the fixed region
      // tables.
      const int n = std::clamp(info.nexcl, 0, max_excl_regions);
      // A region that reaches the lower end moves it up: lo = 5 with a region 0 to 10 becomes 10,
      // while a region 40 to 50 changes nothing. The second loop does the same downwards, hi = 120
      // with 110 to 130 becoming 110.
      for (int r = 0; r < n; ++r)
        if (info.excl_min[r] <= 0.0f || info.excl_min[r] <= lo) lo = std::max(info.excl_max[r], lo);
      for (int r = 0; r < n; ++r)
        if (info.excl_max[r] >= hi) hi = std::min(info.excl_min[r], hi);
      // The first profile replaces the starting zeros, which would otherwise count as a limit.
      tmin = k == 1 ? lo : std::min(tmin, lo);
      tmax = k == 1 ? hi : std::max(tmax, hi);
    }
    // When the regions leave no range at all, the full one found above stays.
    if (tmin < tmax) {
      xmin = tmin;
      xmax = tmax;
    }
  }
  w.dataxmin = xmin;
  w.dataxmax = xmax;
  // The plot limits follow the data limits, so an earlier zoom in x is lost here.
  w.plotxmin = xmin;
  w.plotxmax = xmax;
}

// Step 9: the conversions of the X-space menu by the scattering variables.
void x_space_menu() {
  mixedscatvar = false;
  const std::string_view first = rt::trim(profiles(1).scat_var);
  for (int k = 2; k <= nperfiles; ++k)
    if (rt::trim(profiles(k).scat_var) != first) mixedscatvar = true;
  if (mixedscatvar) {
    gui::command_enable(ids::to_2theta, false);
    gui::command_enable(ids::to_tof, false);
  } else if (first == "2theta") {
    gui::command_enable(ids::to_2theta, true);
  } else if (first == "TOF") {
    gui::command_enable(ids::to_tof, true);
  } else {
    gui::command_enable(ids::to_2theta, false);
    gui::command_enable(ids::to_tof, false);
  }
}

// A point marker of radius r (x units of the current units): two filled
// ellipses of height/width ratio 0.75.
void point_marker(float x, float y, float r) {
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(rgb_to_layer(rgb(128, 128, 0)));
  // The larger ellipse has to come first: the second covers all but a rim of it.
  gui::gr_ellipse(x, y, 1.2f * r, 0.75f);
  gui::gr_colour_rgb(rgb_to_layer(rgb(0, 0, 200)));
  gui::gr_ellipse(x, y, r, 0.75f);
  gui::gr_fill_style(gui::FillStyle::outline);
}

}  // namespace

void plot_remake() {
  // A file opened in a mode the rebuild does not draw (a calculation, a
  // contour map or a 3-D graph: the numor and recent-file commands stay
  // usable there) leaves that mode: the calculation ends, and the rebuild
  // sets the 2-D graph of the profiles, or none without any.
  const bool left_mode = !mode_is("none") && !mode_is("single") && !mode_is("multi");
  if (left_mode) {
    if (mode_is("calculation")) {
      set_calcmode(0);
      gui::status_put(1, "");  // the calculation's prompt goes with it
    }
    graphmode = rt::ftext(20, "none");
  }
  // Has to come before x_limits and the y range, which read profile 1.
  if (nperfiles == 0) {
    if (left_mode) set_graphmode_none();
    plot_emptyscreen();
    return;
  }
  gui::gr_select(main_window.pane);
  Main_Window& w = main_window;
  x_limits();
  float ymin = profiles(1).ymin, ymax = profiles(1).ymax;
  for (int k = 2; k <= nperfiles; ++k) {
    ymin = std::min(ymin, profiles(k).ymin);
    ymax = std::max(ymax, profiles(k).ymax);
  }
  const float dy = ymax - ymin;
  w.dataymin = ymin;
  w.dataymax = ymax;
  // Five per cent of the range is left free on either side: data from 0 to 1000 give a window from
  // -50 to 1050.
  w.plotymax = ymax + 0.05f * dy;
  w.plotymin = ymin - 0.05f * dy;
  w.first_profile = 1;
  w.last_profile = nperfiles;
  gui::command_enable(ids::open_prf, true);
  // The refinement profile: the first of type PRF or MONO.
  profileprfloaded = false;
  // Profiles count from 1, so 0 stands for no refinement profile.
  profileprfactive = 0;
  for (int k = 1; k <= nperfiles; ++k) {
    const std::string_view t = rt::trim(profiles_info(k).prof_type);
    if (t == "PRF" || t == "MONO") {
      profileprfactive = k;
      profileprfloaded = true;
      break;
    }
  }
  // Done with or without a refinement profile, so that no tick rows of earlier files remain in the
  // band; with one, the band is set again below for its phases.
  set_prf_band(ymin, dy, 0);
  if (profileprfloaded) {
    const int32_t n = profiles_info(profileprfactive).nphases;
    // The reader refuses such files: a profile that gets here all the same
    // is a fault of the program, never a row past the table.
    if (n > max_tick_rows) internal_fault("Fault /crv_graphics/Plot_ReMake/03 more than 16 phases in the profile");
    w.plotymin = prf_band.lowered_low;
    set_prf_band(ymin, dy, std::max(n, 0));
  }
  x_space_menu();
  if (nperfiles == 1) {
    set_calcmode(0);
    set_graphmode_single();
    // Peaks, background points and reflections belong to the profile they were made on; with the
    // counts at 0 plot_calculation_overlay draws none of them over the new one.
    numpeaks = 0;
    numbackground = 0;
    numhklgenrefl = 0;
    if (profileprfloaded)
      for (int id : {40024, 40095, 40099, 40120, 40138, 40139, 40154}) gui::command_enable(id, true);
  } else {
    set_graphmode_multi();
  }
  plot_graph2d(nperfiles, w.plotxmin, w.plotxmax, w.plotymin, w.plotymax);
}

void profiles_range() {
  if (nperfiles >= 1) x_limits();
}

void plot_redraw() {
  Main_Window& w = main_window;
  const std::string_view g = rt::trim(graphmode);
  if (g == "none") {
    plot_emptyscreen();
  } else if (g == "single" || g == "multi") {
    plot_graph2d(nperfiles, w.plotxmin, w.plotxmax, w.plotymin, w.plotymax);
  } else if (g == "calculation") {
    // The graph goes first, since its copy onto the pane would cover the marks.
    plot_graph2d(nperfiles, w.plotxmin, w.plotxmax, w.plotymin, w.plotymax);
    plot_calculation_overlay();
  } else if (g == "graph2dcontour") {
    plot_graph2dcontour(nperfiles, w.plotxmin, w.plotxmax, w.first_profile, w.last_profile);
  } else if (g == "graph3d") {
    // This graph gets the data limits, so a zoom held in the plot limits has no effect on it.
    plot_graph3d(nperfiles, w.dataxmin, w.dataxmax, w.dataymin, w.dataymax, view_rotation, view_elevation);
  } else if (g == "graph3dsurf") {
    plot_graph3dsurf(view_rotation, view_elevation);
  }
}

void plot_repaint() {
  if (quickviewopen && quickview_bitmap != 0) gui::bitmap_put(quickview_bitmap, quickview_pane, 0, 0);
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  const std::string_view g = rt::trim(graphmode);
  // The modes are those plot_redraw knows; in another mode the pane is left as it is.
  const bool copied = g == "none" || g == "single" || g == "multi" || g == "graph3d" || g == "graph2dcontour" ||
                      g == "graph3dsurf" || g == "calculation";
  if (!copied) return;
  if (w.bitmap != 0) gui::bitmap_put(w.bitmap, w.pane, 0, 0);
  if (g == "calculation") plot_calculation_overlay();
}

// Fits the y window to the points inside the current x window, over all profiles. Only plotymin
// and plotymax change, apart from the refinement band, which is set anew to match.
void plot_focus() {
  Main_Window& w = main_window;
  bool any = false;
  float big = 0.0f, small = 0.0f;
  for (int k = 1; k <= nperfiles; ++k) {
    const Diffraction_Pattern& p = profiles(k);
    for (int i = 1; i <= p.npts; ++i) {
      // Strict on both sides: a point exactly on the edge of the window does not count.
      if (!(w.plotxmin < p.x(i) && p.x(i) < w.plotxmax)) continue;
      if (!any) big = small = p.y(i);
      big = std::max(big, p.y(i));
      small = std::min(small, p.y(i));
      any = true;
    }
  }
  // Without a point in the window, or with equal heights only, there is no range to fit and the
  // old y window stays.
  if (!any || small >= big) return;
  // Heights from 200 to 1200 give pad = 50, a window from 150 to 1250 and, for the band below,
  // range = 1100.
  const float pad = 0.05f * (big - small);
  w.plotymax = big + pad;
  const float lo = small - pad;
  if (!profileprfloaded) {
    w.plotymin = lo;
    return;
  }
  const float range = w.plotymax - lo;
  const int32_t n = profileprfactive >= 1 ? profiles_info(profileprfactive).nphases : 0;
  set_prf_band(lo, range, std::clamp(n, 0, max_tick_rows));
  if (prfshowdiff) {
    w.plotymin = prf_band.lowered_low;
  } else if (prfshowticks && prf_band.nphases > 0) {
    // The lower edge of the last tick row; without phases there is no row,
    // and the window ends at the data as with the ticks hidden.
    w.plotymin = prf_band.diff_base + prf_band.bottom[prf_band.nphases - 1];
  } else {
    w.plotymin = lo;
  }
}

void plot_fitmarks(float& xlo, float& xhi, float& ylo, float& yhi) {
  (void)ylo;
  (void)yhi;
  const Fit_Point& a = fitrange.a;
  const Fit_Point& b = fitrange.b;
  if (!a.set) return;
  // Line through the two end points, y = m * x + c; equal x values give a level line instead of a
  // division by zero. With a = (10, 50) and b = (20, 70), m = 2 and c = 30, so the stick of a peak
  // at x = 15 ends at 60.
  const float m = b.x != a.x ? (b.y - a.y) / (b.x - a.x) : 0.0f;
  const float c = a.y - m * a.x;
  // The radius follows the width of the window, so the markers keep their size on the screen at
  // any zoom.
  const float r = 0.003f * (xhi - xlo);
  point_marker(a.x, a.y, r);
  if (!b.set) return;
  point_marker(b.x, b.y, r);
  gui::gr_line_width(1);
  gui::gr_colour_rgb(0x000000);
  gui::gr_line(a.x, a.y, b.x, b.y);
  // Records 1 .. count only: a record past the count is no peak to fit,
  // whatever its flag says.
  for (int k = 0; k < std::clamp(numfitpeaks, 0, max_fit_peaks); ++k) {
    const Fit_Peak& p = fitpeaks[k];
    if (!p.set) continue;
    point_marker(p.x, p.height, r);
    gui::gr_colour_rgb(rgb_to_layer(rgb(0, 0, 255)));
    gui::gr_line(p.x, p.height, p.x, m * p.x + c);
    if (p.half.set) {
      point_marker(p.half.x, p.half.y, r);
      // Only one half-height point is stored; the other is its mirror image about the peak: 29.5
      // for a peak at 30 gives 30.5.
      point_marker(2.0f * p.x - p.half.x, p.half.y, r);
      // point_marker leaves its own colour set, so the line colour is chosen again after it.
      gui::gr_colour_rgb(rgb_to_layer(rgb(0, 0, 255)));
      gui::gr_line(p.half.x, p.half.y, 2.0f * p.x - p.half.x, p.half.y);
    }
  }
}

void plot_calculation_overlay() {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_line_type(0);
  // Places the plot limits on the frame in plain graphics units, so that the marks below can be
  // given in data coordinates.
  gui::gr_area(frame_lo_fraction, frame_lo_fraction, frame_hi_fraction, frame_hi_fraction);
  gui::gr_units(w.plotxmin, w.plotymin, w.plotxmax, w.plotymax);
  switch (calcmode) {
    case 1: plot_fitmarks(w.plotxmin, w.plotxmax, w.plotymin, w.plotymax); break;
    case 2:
      if (numpeaks > 0) {
        gui::gr_colour_rgb(0x000000);
        gui::gr_line_width(2);
        for (int i = 0; i < std::min(numpeaks, max_peaks); ++i)
          gui::gr_line(peak_x[i], w.plotymin, peak_x[i], peak_intensity[i]);
        gui::gr_line_width(1);
      }
      break;
    case 3:
      // A single point makes no line and is not shown at all.
      if (numbackground >= 2) {
        const int n = std::min(numbackground, max_bgr_points);
        const float r = 0.005f * (w.plotxmax - w.plotxmin);
        gui::gr_colour_rgb(rgb_to_layer(rgb(0, 0, 255)));
        gui::gr_line_width(2);
        for (int i = 1; i < n; ++i) gui::gr_line(bgr_x[i], bgr_y[i], bgr_x[i - 1], bgr_y[i - 1]);
        // The markers come after the lines so that they lie on top of them.
        for (int i = 0; i < n; ++i) point_marker(bgr_x[i], bgr_y[i], r);
        gui::gr_line_width(1);
      }
      break;
    case 4: {
      // Position and top come from two separate lists; the shorter one bounds the loop, whatever
      // the counter says.
      const int n = std::min<int>(numhklgenrefl, static_cast<int>(std::min(hklgen_x.size(), hklgen_top.size())));
      gui::gr_colour_rgb(rgb_to_layer(rgb(0, 128, 0)));
      gui::gr_line_width(1);
      for (int i = 0; i < n; ++i) gui::gr_line(hklgen_x[i], w.plotymin, hklgen_x[i], hklgen_top[i]);
      break;
    }
    default: break;
  }
  // Undoes the area and units set above, which would otherwise stay in force on the pane.
  set_plot_frame();
}

}  // namespace crv
