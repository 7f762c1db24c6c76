/*
 * Builds the 2-D graph in layers on a fresh window bitmap and copies the finished picture to the
 * pane. plot_graph2d runs the steps in a fixed order, and later layers cover earlier ones: filled
 * background, profiles, title and scales, refinement curves, border, legend. The helpers draw into
 * the target, area and units that are current when they are called, so plot_graph2d sets the data
 * units before the profiles and goes back to canvas units before the centre target and the legend.
 * The excluded regions and the difference curve share two work arrays, which hold valid data only
 * until the next user fills them.
 */
#include "curvix/screens/plot/plot_graph2d.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_text_style.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// Work arrays of the excluded regions and of the difference curve, kept
// between calls.
rt::Array1<float> work_x, work_y;

// Replaces the arrays only when the size differs, and the old contents do not count afterwards.
// Take views of them with head after this call, because a view taken earlier would point into
// released storage.
void fit_work(int n) {
  if (work_x.size() != n) {
    work_x = rt::Array1<float>(n);
    work_y = rt::Array1<float>(n);
  }
}

// A view of the first n elements without a copy, so the array must outlive it. n is cut to the
// array: 500 asked of 300 elements gives 300, and a negative n gives an empty view.
rt::View1<const float> head(const rt::Array1<float>& a, int n) {
  return rt::View1<const float>(a.data(), std::clamp(n, 0, a.size()));
}

// A marker set in the style given (markers only; the line of the set is a
// plot of its own).
void marker_set(rt::View1<const float> x, rt::View1<const float> y, int line_style, int line_colour, int marker_colour,
                int marker, int marker_size) {
  const Marker_Option& m = option(marker_options, marker);
  gui::DataSetStyle st;
  st.line_type = line_style;
  st.line_width = 1;
  st.line_colour = rgb_to_layer(line_colour);
  st.marker_colour = rgb_to_layer(marker_colour);
  st.marker = m.code;
  st.marker_filled = m.fill == 4;
  // The size is kept in thousandths: 12 becomes a width of 0.012.
  st.marker_width = static_cast<float>(marker_size) / 1000.0f;
  gui::pg_set_style(st);
  gui::pg_markers(x, y);
}

void line_set(rt::View1<const float> x, rt::View1<const float> y, int line_style, int line_width, int line_colour) {
  gui::DataSetStyle st;
  // A negative style, which draw_profile takes as "no line", becomes 0 here. draw_prf calls
  // without that test, so its curves are drawn with style 0 in that case.
  st.line_type = std::max(line_style, 0);
  st.line_width = line_width;
  st.line_colour = rgb_to_layer(line_colour);
  st.marker = 0;
  gui::pg_set_style(st);
  gui::pg_polyline(x, y);
}

// One profile with its style record: markers, the error bars of a "MONO"
// profile or its line, and the points of its excluded regions again in
// the excluded-region colour.
void draw_profile(int i, float xlo, float xhi) {
  const Diffraction_Pattern& p = profiles(i);
  const Profile_Info& info = profiles_info(i);
  const ProfileStyle& s = profile_style(i);
  // The point count of the record is limited by both arrays, so the 1-based x(k) and y(k) below
  // stay in range and both views have the same length.
  const int n = std::clamp(p.npts, 0, std::min(p.x.size(), p.y.size()));
  if (n < 1) return;
  const rt::View1<const float> x = head(p.x, n), y = head(p.y, n);
  const bool mono = rt::trim(info.prof_type) == "MONO";
  marker_set(x, y, s.linestyle, s.linecolour, s.markercolour, s.markertype, s.markersize);
  if (mono) {
    gui::gr_colour_rgb(rgb_to_layer(s.linecolour));
    gui::gr_line_type(0);
    // The record holds variances: each bar spans one standard deviation
    // either side of its point.
    std::vector<float> sd(static_cast<std::size_t>(n));
    // Point k goes to element k - 1 of the vector. A negative variance counts as 0, since its
    // square root would be NaN; a variance of 9 gives a deviation of 3.
    for (int k = 1; k <= n; ++k) sd[static_cast<std::size_t>(k - 1)] = std::sqrt(std::max(p.variance(k), 0.0f));
    gui::pg_error_bars(x, y, rt::View1<const float>(sd.data(), n));
  } else if (s.linestyle >= 0) {
    line_set(x, y, s.linestyle, s.linewidth, s.linecolour);
  }
  if (!pref_prf.showexclregions || info.nexcl <= 0) return;
  const int c = pref_prf.exclcolour;
  for (int k = 0; k < std::min(info.nexcl, max_excl_regions); ++k) {
    const float lo = info.excl_min[k], hi = info.excl_max[k];
    // The region must be ordered, overlap the window and overlap the data, with x(1) and x(n)
    // taken as the lowest and highest abscissa. Written as a negated test, it also drops regions
    // with NaN limits. In a window 25 to 60 a region 20 to 25 is skipped, because it only touches
    // the edge (25 < 25 fails).
    if (!(lo <= hi && lo < xhi && xlo < hi && lo <= x(n) && x(1) <= hi)) continue;
    int i1 = 0, i2 = 0;
    // i1 becomes the first and i2 the last point inside the region, limits included. With
    // ascending x everything between them is inside too, so the stretch can be copied as one
    // block.
    for (int j = 1; j <= n; ++j)
      if (lo <= x(j) && x(j) <= hi) {
        if (i1 == 0) i1 = j;
        i2 = j;
      }
    // A region that holds no point or just one is not recoloured.
    if (i1 == 0 || i2 - i1 + 1 < 2) continue;
    const int m = i2 - i1 + 1;
    // The work arrays get exactly m elements before they are filled, and the views are made after
    // that.
    fit_work(m);
    for (int j = 1; j <= m; ++j) {
      work_x(j) = x(i1 + j - 1);
      work_y(j) = y(i1 + j - 1);
    }
    const rt::View1<const float> ex = head(work_x, m), ey = head(work_y, m);
    marker_set(ex, ey, s.linestyle, c, c, s.markertype, s.markersize);
    // The coloured copy lies over the curve already drawn. For a "MONO" profile only the markers
    // are repeated, and the error bars keep the profile's line colour.
    if (!mono && s.linestyle >= 0) line_set(ex, ey, s.linestyle, s.linewidth, c);
  }
}

// The calculated and difference curves and the ticks of the refinement
// profile p.
void draw_prf(int p, float xlo, float xhi, float ylo, float yhi) {
  const Diffraction_Pattern& d = profiles(p);
  const Profile_Info& info = profiles_info(p);
  const PRF_Preferences& r = pref_prf;
  const bool mono = rt::trim(info.prof_type) == "MONO";
  // ycalc limits the count as well, so a profile without calculated values gives n = 0 and both
  // curves are left out, while the ticks can still be drawn.
  const int n = std::clamp(d.npts, 0, std::min({d.x.size(), d.y.size(), d.ycalc.size()}));
  const rt::View1<const float> x = head(d.x, n);
  if (prfshowcalc && n > 0) {
    if (mono) {
      marker_set(x, head(d.ycalc, n), r.calclinestyle, r.calccolour, r.calccolour, r.calcmarker, r.calcmarkersize);
    } else {
      gui::gr_text_size(0.008f, 0.01f);
      line_set(x, head(d.ycalc, n), r.calclinestyle, r.calclinewidth, r.calccolour);
    }
  }
  if (prfshowdiff && n > 0) {
    fit_work(n);
    // Observed minus calculated, shifted to the base level of the band: y = 120, ycalc = 100 and a
    // base of -50 give -30. A perfect fit runs along diff_base itself.
    for (int j = 1; j <= n; ++j) work_y(j) = prf_band.diff_base - d.ycalc(j) + d.y(j);
    if (mono)
      marker_set(x, head(work_y, n), r.difflinestyle, r.diffcolour, r.diffcolour, r.diffmarker, r.diffmarkersize);
    else
      line_set(x, head(work_y, n), r.difflinestyle, r.difflinewidth, r.diffcolour);
  }
  gui::pg_area(frame_left, frame_bottom, frame_right, frame_top);
  // The ticks are placed by reflection position and intensity level, so the units must be the
  // window limits in data units.
  gui::pg_units(xlo, ylo, xhi, yhi);
  gui::gr_colour_rgb(rgb_to_layer(r.tickcolour));
  gui::gr_line_type(0);
  gui::gr_line_width(r.ticklinewidth);
  if (prfshowticks && info.nphases > 0 && info.nrefl > 0) {
    // The reflection count is cut to the shorter of the two arrays read in the loop.
    const int nr = std::min({info.nrefl, info.iphase.size(), info.refl_pos.size()});
    for (int k = 1; k <= nr; ++k) {
      const int q = info.iphase(k);
      // Phases count from 1 and the band rows from 0. A phase number outside the band would index
      // past top and bottom, so its reflection gets no tick.
      if (q < 1 || q > prf_band.nphases) continue;
      const float at = info.refl_pos(k);
      // plot_highlightticks computes the same two levels from prf_band; change both together, or
      // the highlight no longer covers its tick.
      gui::pg_line(at, prf_band.diff_base + prf_band.top[q - 1], at, prf_band.diff_base + prf_band.bottom[q - 1]);
    }
  }
  gui::gr_line_width(1);
}

void centre_target() {
  gui::gr_line_width(1);
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_colour_rgb(0x000000);
  gui::gr_line_type(0);
  gui::gr_line(0.5f * unit_width, frame_bottom, 0.5f * unit_width, frame_top);
  gui::gr_line(frame_left, 0.5f * unit_height, frame_right, 0.5f * unit_height);
  // Both rectangles have fixed corners around (600, 400), 200 by 160 and 400 by 320. They share
  // their centre with the cross only while unit_width is 1200 and unit_height is 800.
  gui::gr_rectangle(500.0f, 320.0f, 700.0f, 480.0f);
  gui::gr_rectangle(400.0f, 240.0f, 800.0f, 560.0f);
}

void legend(int n) {
  const Graph2D_Preferences& g = pref_graph2d;
  static constexpr float xs[] = {0.0f, 0.18f, 0.7f, 0.87f};
  // Position 1 stands for no legend and is filtered out by the caller; 2, 3 and 4 start the legend
  // at 0.18, 0.7 and 0.87 of the width. The clamp keeps the index inside the table for other
  // values.
  const float x = xs[std::clamp(g.legendpos, 1, 4) - 1] * unit_width;
  for (int i = 1; i <= n; ++i) {
    const ProfileStyle& s = profile_style(i);
    const Marker_Option& m = option(marker_options, s.markertype);
    text_style(s.linecolour, g.legendfont, g.legendstyle, g.legendsize);
    gui::DataSetStyle st;
    st.line_type = s.linestyle;
    st.line_width = 1;
    st.line_colour = rgb_to_layer(s.linecolour);
    st.marker_colour = rgb_to_layer(s.markercolour);
    st.marker = m.code;
    st.marker_filled = true;
    st.marker_width = static_cast<float>(s.markersize) / 1000.0f;
    gui::pg_set_style(st);
    // Rows go down by 0.02 of the height from 0.8. Row 32, the last that the caller allows, lies
    // at 0.8 - 0.62 = 0.18.
    gui::pg_legend_key(x, (0.8f - 0.02f * static_cast<float>(i - 1)) * unit_height,
                       profiles_info(i).filename.trimmed());
  }
}

}  // namespace

// The order of the tests decides: two or more profiles take the multi title even if it is blank,
// and a long enough single title is used even for n = 0. Otherwise a pattern title such as "Quartz
// CELL: 4.91" gives "Quartz".
std::string graph2d_title(int n) {
  if (n >= 2) return std::string(pref_graph2d.titlemulti.trimmed());
  if (pref_graph2d.titlesingle.trimmed().size() >= 5) return std::string(pref_graph2d.titlesingle.trimmed());
  if (n < 1) return "";
  std::string title(profiles(n).title.view());
  const std::size_t cell = title.find("CELL:");
  if (cell != std::string::npos) title.resize(cell);
  return std::string(rt::trim(title));
}

void plot_graph2d(int n, float& xlo, float& xhi, float& ylo, float& yhi) {
  Main_Window& w = main_window;
  const Graph2D_Preferences& g = pref_graph2d;
  if (!gui::window_exists(w.pane)) return;
  // 1. A new window bitmap, the canvas and the plot area.
  gui::gr_select(w.pane);
  // The pane is selected at this point, so the bitmap destroyed here is not the current drawing
  // target.
  if (w.bitmap != 0 && gui::bitmap_exists(w.bitmap)) gui::bitmap_destroy(w.bitmap);
  // A pane of zero width or height still gets a bitmap of at least 1 by 1.
  w.bitmap = gui::bitmap_create(std::max(1, gui::window_width(w.pane)), std::max(1, gui::window_height(w.pane)));
  gui::gr_select(w.bitmap);
  w.drawnxmin = xlo;
  w.drawnxmax = xhi;
  w.drawnymin = ylo;
  w.drawnymax = yhi;
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_line_type(0);
  gui::gr_line_width(1);
  gui::gr_text_angle(0.0f);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::pg_area(frame_left, frame_bottom, frame_right, frame_top);
  gui::gr_background_rgb(rgb_to_layer(g.backcolour));
  gui::gr_clear();
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(rgb_to_layer(g.areacolour));
  gui::gr_rectangle(frame_left, frame_bottom, frame_right, frame_top);
  // Back to outline, because the border is drawn late with the same rectangle call and would paint
  // over the whole graph if the fill stayed solid.
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::pg_units(xlo, ylo, xhi, yhi);
  // 2. The shown profiles, clipped to the frame in a zoomed view.
  gui::pg_clip(true);
  for (int i = 1; i <= n; ++i)
    if (profileshown(i)) draw_profile(i, xlo, xhi);
  gui::pg_clip(false);
  // 3. The title.
  gui::gr_line_width(1);
  gui::gr_line_type(0);
  // Position 1 means "not shown", here as for the two axis titles and the legend.
  if (g.titlepos != 1) {
    text_style(g.titlecolour, g.titlefont, g.titlestyle, g.titlesize);
    gui::pg_title_coded(graph2d_title(n), option(title_position_options, g.titlepos).code);
  }
  // 4. The y scale.
  text_style(g.yscalecolour, g.yscalefont, g.yscalestyle, g.yscalesize);
  gui::pg_scale_y();
  // 5. The y numbers below intensity 0 covered.
  if (profileprfloaded && pref_prf.hidenegative) {
    float gx, yz;
    // Finds the height of intensity 0 on the canvas; this works only while the data units are in
    // force.
    gui::data_to_gr(0.0f, 0.0f, gx, yz);
    // If zero lies at or below the frame's lower edge, no negative part of the scale is visible
    // and nothing needs covering.
    if (yz > frame_bottom) {
      gui::gr_fill_style(gui::FillStyle::solid);
      gui::gr_colour_rgb(rgb_to_layer(g.backcolour));
      // The strip left of the frame is painted in the background colour up to 0.9 of the zero
      // height, so the number at 0 itself stays: with zero at 200 it ends at 180. It has to come
      // after the y scale but before the x scale and the y title, which it could otherwise cover.
      gui::gr_rectangle(0.0f, 0.9f * frame_bottom, frame_left, 0.9f * yz);
      gui::gr_fill_style(gui::FillStyle::outline);
    }
  }
  // 6. The x scale along the frame's lower edge.
  text_style(g.xscalecolour, g.xscalefont, g.xscalestyle, g.xscalesize);
  gui::pg_scale_x();
  // 7. The axis titles.
  if (g.ylabelpos != 1) {
    text_style(g.ylabelcolour, g.ylabelfont, g.ylabelstyle, g.ylabelsize);
    gui::pg_y_title(rt::trim(yaxistitle), option(ylabel_position_options, g.ylabelpos).code);
  }
  if (g.xlabelpos != 1) {
    text_style(g.xlabelcolour, g.xlabelfont, g.xlabelstyle, g.xlabelsize);
    gui::pg_x_title(rt::trim(xaxistitle), option(title_position_options, g.xlabelpos).code);
  }
  // 8. The curves and ticks of the refinement profile.
  if (profileprfloaded) {
    const int p = profileprfactive;
    // draw_prf uses the active profile as an index, so it must be one of the n profiles of this
    // graph.
    if (p < 1) internal_fault("Fault /crv_graphics/plot_graph2d/034");
    if (p > n) internal_fault("Fault /crv_graphics/plot_graph2d/035");
    gui::pg_clip(true);
    draw_prf(p, xlo, xhi, ylo, yhi);
    gui::pg_clip(false);
  }
  // 9. The centre target.
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  // draw_prf leaves data units behind; the target, border and legend below are given in canvas
  // units.
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  if (viewtargetcentre) centre_target();
  // 10. The border of the plot frame.
  gui::gr_line_width(2);
  gui::gr_line_type(0);
  gui::gr_colour_rgb(0x000000);
  gui::gr_rectangle(frame_left, frame_bottom, frame_right, frame_top);
  gui::gr_line_width(1);
  // 11. The legend.
  if (g.legendpos != 1 && n <= 32) legend(n);
  gui::gr_text_font(102, 0);
  // 12. Onto the window.
  gui::gr_select(w.pane);
  // The pane stays selected after the copy, so marks drawn next go onto the window and not into
  // the bitmap.
  gui::bitmap_put(w.bitmap, w.pane, 0, 0);
  set_plot_frame();
}

}  // namespace crv
