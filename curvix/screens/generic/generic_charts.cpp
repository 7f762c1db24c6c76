// crv_generic_graphics: the four generic charts and the title screen.
// Curve i takes style record ((i - 1) mod 12) + 1 of the preferences; the
// titles, scales and legend take the 2-D graph's text settings.
#include "curvix/screens/generic/generic_charts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "curvix/model/generic/generic_graph.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_text_style.h"
#include "platform/gui/graphics.h"

namespace crv {

namespace {

// Draws the chart held in generic_graph on the current graphics target; genericgraphics_draw_chart
// picks the plot function from the graph's kind. A plot function clears the page, sets the area
// and then the units, and draws title, data and legend. That order matters, because drawing in
// data coordinates depends on the area and units in force. The ranges or slice angles used are
// left in generic_drawn. Pen, font and fill settings persist between calls, so the functions set
// or restore them as they go.
const Generic_Graph& g() { return generic_graph; }

// Gives a view of column c, counted from 1, without copying. Columns lie one after another: with
// 100 rows, column 3 starts at element 200. n is limited to the rows present, so a larger point
// count cannot run into the next column; c is not checked. The view must not outlive the array.
rt::View1<const float> column(const rt::Array2<float>& a, int c, int n) {
  return rt::View1<const float>(a.data() + static_cast<std::ptrdiff_t>(c - 1) * a.rows(), std::clamp(n, 0, a.rows()));
}

// Starts from a fresh record, so assigning the result also drops the slices and boundaries of an
// earlier pie. rmax stays 0 except for the polar chart.
Generic_Drawn drawn(float xlo, float xhi, float ylo, float yhi, float rmax = 0.0f) {
  Generic_Drawn d;
  d.xlo = xlo;
  d.xhi = xhi;
  d.ylo = ylo;
  d.yhi = yhi;
  d.rmax = rmax;
  return d;
}

// Puts back the settings an earlier drawing may have left, and makes area and units the full page
// from 0 to 1 before clearing.
void clear() {
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_line_type(0);
  gui::gr_line_width(1);
  gui::gr_text_angle(0.0f);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_background_rgb(0xffffff);
  gui::gr_clear();
}

// Position 1 means that no title is drawn; the axis titles follow the same rule.
void chart_title() {
  const Graph2D_Preferences& p = pref_graph2d;
  if (p.titlepos == 1) return;
  text_style(p.titlecolour, p.titlefont, p.titlestyle, p.titlesize);
  gui::pg_title_coded(g().plot_title.trimmed(), option(title_position_options, p.titlepos).code);
}

// Axis titles, frame and both scales of the line chart and the histogram.
void axes() {
  const Graph2D_Preferences& p = pref_graph2d;
  if (p.xlabelpos != 1) {
    text_style(p.xlabelcolour, p.xlabelfont, p.xlabelstyle, p.xlabelsize);
    gui::pg_x_title(g().x_title.trimmed(), option(title_position_options, p.xlabelpos).code);
  }
  if (p.ylabelpos != 1) {
    text_style(p.ylabelcolour, p.ylabelfont, p.ylabelstyle, p.ylabelsize);
    gui::pg_y_title(g().y_title.trimmed(), option(ylabel_position_options, p.ylabelpos).code);
  }
  // The width of 2 is meant for the frame alone and goes back to 1 before the scales.
  gui::gr_line_width(2);
  gui::gr_colour_rgb(0x000000);
  gui::pg_frame();
  gui::gr_line_width(1);
  text_style(p.xscalecolour, p.xscalefont, p.xscalestyle, p.xscalesize);
  gui::pg_scale_x();
  text_style(p.yscalecolour, p.yscalefont, p.yscalestyle, p.yscalesize);
  gui::pg_scale_y();
}

gui::DataSetStyle set_style(int c, bool markers) {
  const ProfileStyle& s = profile_style(c);
  const Marker_Option& m = option(marker_options, s.markertype);
  gui::DataSetStyle st;
  // A negative line style stands for no line and cannot be passed on as a type. It becomes 0 here,
  // and plot_genericlines tests the original value before drawing the line.
  st.line_type = std::max(s.linestyle, 0);
  st.line_width = s.linewidth;
  st.line_colour = rgb_to_layer(s.linecolour);
  st.marker_colour = rgb_to_layer(s.markercolour);
  st.marker = markers ? m.code : 0;
  st.marker_filled = m.fill == 4;
  // The size is kept in thousandths: 15 gives a width of 0.015.
  st.marker_width = static_cast<float>(s.markersize) / 1000.0f;
  return st;
}

// The legend at the right of the frame, one key per curve (texts given).
void legend(int n, bool solid_samples) {
  // One flag that is set brings up the keys of all n curves; the flags do not select single keys.
  bool any = false;
  for (bool b : g().show_legend) any = any || b;
  if (!any) return;
  const Graph2D_Preferences& p = pref_graph2d;
  // Up to 11 curves the keys are 0.03 apart. From 12 on the step shrinks so that they share a
  // height of 0.35: 20 curves give 0.0175. The max avoids a division by zero.
  const float step = std::min(0.03f, 0.35f / static_cast<float>(std::max(n, 1)));
  for (int c = 1; c <= n; ++c) {
    text_style(0, p.legendfont, p.legendstyle, p.legendsize);
    gui::DataSetStyle st = set_style(c, !solid_samples);
    // Histogram bars have no markers or line pattern, so their key is a thick solid line in the
    // bar colour.
    if (solid_samples) {
      st.line_width = 4;
      st.line_type = 0;
    }
    gui::pg_set_style(st);
    const std::string text =
        c <= generic_max_curves ? std::string(g().curve_name[static_cast<std::size_t>(c - 1)].trimmed()) : "";
    gui::pg_legend_key(0.86f, 0.84f - step * static_cast<float>(c - 1), text);
  }
}

}  // namespace

void plot_genericlines() {
  const auto& gg = g();
  Generic_Drawn& d = generic_drawn;
  // The limits start inverted so that the first point replaces them; if xlo is still above xhi
  // afterwards, there was no point.
  float xlo = 1.0e36f, xhi = -1.0e36f, ylo = 1.0e36f, yhi = -1.0e36f;
  for (int c = 1; c <= gg.nplots; ++c)
    for (int p = 1; p <= std::min(gg.npoints[static_cast<std::size_t>(c - 1)], gg.x.rows()); ++p) {
      xlo = std::min(xlo, gg.x(p, c));
      xhi = std::max(xhi, gg.x(p, c));
      ylo = std::min(ylo, gg.y(p, c));
      yhi = std::max(yhi, gg.y(p, c));
    }
  // One curve with error bars is enough to widen the y range, by the largest absolute value in the
  // whole error table, including curves that show no bars.
  if (std::any_of(gg.show_errbar.begin(), gg.show_errbar.end(), [](bool b) { return b; })) {
    float e = 0.0f;
    for (int c = 1; c <= gg.e.cols(); ++c)
      for (int p = 1; p <= gg.e.rows(); ++p) e = std::max(e, std::fabs(gg.e(p, c)));
    ylo -= e;
    yhi += e;
  }
  // No drawn point (an empty chart): a unit range.
  if (xlo > xhi) xlo = 0.0f, xhi = 1.0f, ylo = 0.0f, yhi = 1.0f;
  clear();
  gui::pg_area(frame_lo_fraction, frame_lo_fraction, frame_hi_fraction, frame_hi_fraction);
  gui::pg_units(xlo, ylo, xhi, yhi);
  d = drawn(xlo, xhi, ylo, yhi);
  chart_title();
  axes();
  for (int c = 1; c <= gg.nplots; ++c) {
    const auto i = static_cast<std::size_t>(c - 1);
    const int n = gg.npoints[i];
    const auto x = column(gg.x, c, n), y = column(gg.y, c, n);
    gui::DataSetStyle st = set_style(c, gg.show_marker[i] || gg.markers_only[i]);
    gui::pg_set_style(st);
    // The line is left out for a markers-only curve and for a negative line style; a marker code
    // of 0 leaves out the markers.
    if (!gg.markers_only[i] && profile_style(c).linestyle >= 0) gui::pg_polyline(x, y);
    if (st.marker != 0) gui::pg_markers(x, y);
    if (gg.show_errbar[i]) {
      std::vector<float> half(static_cast<std::size_t>(x.size()));
      // Half the stored value is passed on: 4 becomes 2, while the range above was widened by up
      // to the full 4.
      for (int p = 1; p <= x.size(); ++p) half[static_cast<std::size_t>(p - 1)] = 0.5f * gg.e(p, c);
      gui::gr_colour_rgb(rgb_to_layer(profile_style(c).linecolour));
      gui::gr_line_type(0);
      gui::gr_line_width(1);
      gui::pg_error_bars(x, y, rt::View1<const float>(half.data(), x.size()));
    }
  }
  gui::gr_line_width(1);
  legend(gg.nplots, false);
}

void plot_generichistogram() {
  const auto& gg = g();
  // Unlike the line chart, this uses every row of the table and not the point counts.
  const int m = gg.x.rows(), sets = std::min(gg.nplots, gg.x.cols());
  // ylo starts at 0 so that the range reaches down to the foot of positive bars.
  float xlo = 1.0e36f, xhi = -1.0e36f, ylo = 0.0f, yhi = -1.0e36f;
  for (int c = 1; c <= sets; ++c)
    for (int p = 1; p <= m; ++p) {
      xlo = std::min(xlo, gg.x(p, c));
      xhi = std::max(xhi, gg.x(p, c));
      ylo = std::min(ylo, gg.y(p, c));
      yhi = std::max(yhi, gg.y(p, c));
    }
  if (xlo > xhi) xlo = 0.0f, xhi = 1.0f, yhi = 1.0f;
  // The bars of one point stand side by side in 80 % of the point spacing
  // (the closest two distinct abscissae); the x range is widened by half a
  // spacing so the outer bars stay inside.
  std::vector<float> xs;
  for (int c = 1; c <= sets; ++c)
    for (int p = 1; p <= m; ++p) xs.push_back(gg.x(p, c));
  std::sort(xs.begin(), xs.end());
  float spacing = 0.0f;
  // Equal neighbours are skipped, as sets often share their abscissae: 1, 1, 2, 4 gives a spacing
  // of 1. With a single distinct abscissa the spacing stays 0 and is replaced by 1.
  for (std::size_t k = 1; k < xs.size(); ++k)
    if (xs[k] > xs[k - 1] && (spacing == 0.0f || xs[k] - xs[k - 1] < spacing)) spacing = xs[k] - xs[k - 1];
  if (spacing == 0.0f) spacing = 1.0f;
  const float width = 0.8f * spacing / static_cast<float>(std::max(sets, 1));
  clear();
  gui::pg_area(frame_lo_fraction, frame_lo_fraction, frame_hi_fraction, frame_hi_fraction);
  // The same widened range must go into generic_drawn, or the record would not match the drawn
  // scale.
  gui::pg_units(xlo - 0.5f * spacing, ylo, xhi + 0.5f * spacing, yhi);
  generic_drawn = drawn(xlo - 0.5f * spacing, xhi + 0.5f * spacing, ylo, yhi);
  chart_title();
  axes();
  gui::gr_fill_style(gui::FillStyle::solid);
  for (int c = 1; c <= sets; ++c) {
    gui::gr_colour_rgb(rgb_to_layer(profile_style(c).linecolour));
    // Centres the group of bars on its point. With spacing 1 and two sets the width is 0.4 and the
    // offsets are -0.2 and 0.2, so the bars meet at the abscissa.
    const float off = (static_cast<float>(c) - 0.5f * static_cast<float>(sets + 1)) * width;
    for (int p = 1; p <= m; ++p) {
      if (gg.y(p, c) == 0.0f) continue;  // a bar of height 0 shows nothing
      const float xc = gg.x(p, c) + off;
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      // A bar runs between 0 and its value; min and max keep the lower edge first for negative
      // values too.
      gui::data_to_gr(xc - 0.5f * width, std::min(0.0f, gg.y(p, c)), x1, y1);
      gui::data_to_gr(xc + 0.5f * width, std::max(0.0f, gg.y(p, c)), x2, y2);
      gui::gr_rectangle(x1, y1, x2, y2);
    }
  }
  // The fill style persists, so solid must not be left on for later drawing.
  gui::gr_fill_style(gui::FillStyle::outline);
  legend(sets, true);
}

void plot_genericpolar() {
  const auto& gg = g();
  // In this chart x is the radius and y the angle in degrees. The largest radius is taken over the
  // whole table, and a chart without a positive one gets radius 1 so that the units do not
  // collapse.
  float rmax = 0.0f;
  for (int c = 1; c <= gg.x.cols(); ++c)
    for (int p = 1; p <= gg.x.rows(); ++p) rmax = std::max(rmax, gg.x(p, c));
  if (rmax <= 0.0f) rmax = 1.0f;
  clear();
  // A square region in pixels inside (0.1, 0.1) to (0.8, 0.8).
  const int t = gui::gr_selected();
  const float w = static_cast<float>(std::max(gui::target_width(t), 1));
  const float h = static_cast<float>(std::max(gui::target_height(t), 1));
  const float side = 0.7f * std::min(w, h);
  // Turns the pixel side back into page fractions. On 1000 by 500 pixels the side is 350, so hw is
  // 0.175 and hh is 0.35, and both directions span 350 pixels.
  const float hw = 0.5f * side / w, hh = 0.5f * side / h;
  gui::pg_area(0.45f - hw, 0.45f - hh, 0.45f + hw, 0.45f + hh);
  gui::pg_units(-rmax, -rmax, rmax, rmax);
  generic_drawn = drawn(-rmax, rmax, -rmax, rmax, rmax);
  chart_title();
  // The grid: circles at the radius ticks, rays every 30 degrees, the
  // radius numbers along the ray at 0 degrees.
  const Graph2D_Preferences& p = pref_graph2d;
  gui::gr_line_type(0);
  gui::gr_line_width(1);
  gui::gr_colour_rgb(0x808080);
  std::vector<float> cx(181), cy(181);
  std::vector<float> ticks = gui::axis_ticks(0.0f, rmax, 5);
  // Makes sure a circle closes the grid: if the last tick is 4 and rmax is 4.7, a circle at 4.7 is
  // added.
  if (ticks.empty() || ticks.back() < rmax) ticks.push_back(rmax);
  for (float r : ticks) {
    if (r <= 0.0f) continue;
    // Steps of 2 degrees; the point at k = 180 repeats the first and closes the circle.
    for (int k = 0; k <= 180; ++k) {
      const double a = 2.0 * std::numbers::pi * k / 180.0;
      cx[static_cast<std::size_t>(k)] = r * static_cast<float>(std::cos(a));
      cy[static_cast<std::size_t>(k)] = r * static_cast<float>(std::sin(a));
    }
    // The exact comparison finds the outer circle because rmax itself was appended when the ticks
    // fell short of it.
    gui::gr_colour_rgb(r == rmax ? 0x000000 : 0x808080);
    gui::pg_polyline(rt::View1<const float>(cx.data(), 181), rt::View1<const float>(cy.data(), 181));
  }
  gui::gr_colour_rgb(0x808080);
  for (int k = 0; k < 12; ++k) {
    const double a = std::numbers::pi * k / 6.0;
    gui::pg_line(0.0f, 0.0f, rmax * static_cast<float>(std::cos(a)), rmax * static_cast<float>(std::sin(a)));
  }
  text_style(p.xlabelcolour, p.xscalefont, p.xscalestyle, p.xscalesize);
  for (float r : ticks) {
    float gx = 0, gy = 0;
    gui::data_to_gr(r, 0.0f, gx, gy);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(r));
    gui::gr_text(gx, gy - 0.04f, buf, gui::TextAlign::centre);
  }
  for (int c = 1; c <= gg.nplots; ++c) {
    const int n = std::min(gg.npoints[static_cast<std::size_t>(c - 1)], gg.x.rows());
    std::vector<float> px(static_cast<std::size_t>(std::max(n, 0))), py(px.size());
    for (int q = 1; q <= n; ++q) {
      // Degrees become radians: radius 2 at 90 degrees lands at about (0, 2).
      const double a = gg.y(q, c) * std::numbers::pi / 180.0;
      px[static_cast<std::size_t>(q - 1)] = gg.x(q, c) * static_cast<float>(std::cos(a));
      py[static_cast<std::size_t>(q - 1)] = gg.x(q, c) * static_cast<float>(std::sin(a));
    }
    gui::DataSetStyle st = set_style(c, true);
    // Points are not joined by a line here, so a curve whose style has no marker would be
    // invisible without this substitute.
    if (st.marker == 0) st.marker = 221;
    st.line_colour = st.marker_colour;
    gui::pg_set_style(st);
    gui::pg_markers(rt::View1<const float>(px.data(), n), rt::View1<const float>(py.data(), n));
  }
  legend(gg.nplots, false);
}

void plot_genericpie() {
  const auto& gg = g();
  // A pie takes the first curve alone, and its points are the slices. Without a curve there are no
  // slices.
  const int n = gg.nplots >= 1 ? std::min(gg.npoints[0], gg.y.rows()) : 0;
  clear();
  gui::pg_area(0.2f, 0.2f, 0.8f, 0.8f);
  gui::pg_units(0.0f, 0.0f, 1.0f, 1.0f);
  chart_title();
  Generic_Drawn& d = generic_drawn;
  d = Generic_Drawn{};
  d.slices = n;
  double total = 0.0;
  // Negative values count as 0 here and in the sweep below, so the sweeps still add up to 360
  // degrees.
  for (int i = 1; i <= n; ++i) total += std::max(0.0f, gg.y(i, 1));
  // The pie: the circle inscribed in the charting area, in pixels.
  const int t = gui::gr_selected();
  int l = 0, top = 0, r = 0, b = 0;
  // Pixel rows grow downwards, so the page height 0.8 gives the top and 0.2 the bottom.
  gui::gr_to_pixel(0.2f, 0.8f, l, top);
  gui::gr_to_pixel(0.8f, 0.2f, r, b);
  const int side = std::min(r - l, b - top);
  const int cxp = (l + r) / 2, cyp = (top + b) / 2;
  const int left = cxp - side / 2, ptop = cyp - side / 2;
  (void)t;
  double angle = d.start_angle;
  for (int i = 1; i <= n && total > 0.0; ++i) {
    // Values 1, 1, 2 have the total 4 and give sweeps of 90, 90 and 180 degrees.
    const double sweep = 360.0 * std::max(0.0f, gg.y(i, 1)) / total;
    const double a0 = angle, a1 = angle + sweep;
    angle = a1;
    // Stored before empty slices are skipped, so that entry i still belongs to slice i.
    d.boundary.push_back(static_cast<float>(a1));
    if (sweep <= 0.0) continue;
    gui::PixelStyle st;
    st.brush = gui::BrushKind::solid;
    st.brush_colour = rgb_to_layer(profile_style(i).linecolour);
    st.pen_colour = st.brush_colour;
    // A point four sides away from the centre, so that rounding to whole pixels hardly turns the
    // ray. The sine is subtracted because pixel rows grow downwards.
    const auto ray = [&](double a) {
      const double rad = a * std::numbers::pi / 180.0;
      return gui::PixelPoint{cxp + static_cast<int>(std::lround(4.0 * side * std::cos(rad))),
                             cyp - static_cast<int>(std::lround(4.0 * side * std::sin(rad)))};
    };
    // For a slice that fills the circle the two rays coincide and would not define an arc, so an
    // ellipse is drawn.
    if (sweep >= 360.0)
      gui::px_ellipse(st, left, ptop, left + side, ptop + side);
    else
      gui::px_arc(st, gui::ArcKind::pie, left, ptop, left + side, ptop + side, ray(a0), ray(a1));
  }
  // The legend of slice labels, a solid sample of each colour.
  const Graph2D_Preferences& p = pref_graph2d;
  // The pie has its own legend because its keys follow slices and not curves; the flags and the
  // spacing work as in legend().
  bool any = false;
  for (bool v : gg.show_legend) any = any || v;
  if (!any) return;
  const float step = std::min(0.03f, 0.35f / static_cast<float>(std::max(n, 1)));
  for (int i = 1; i <= n; ++i) {
    text_style(0, p.legendfont, p.legendstyle, p.legendsize);
    gui::DataSetStyle st;
    st.line_type = 0;
    st.line_width = 4;
    st.line_colour = rgb_to_layer(profile_style(i).linecolour);
    st.marker = 0;
    gui::pg_set_style(st);
    const std::string text = i <= generic_max_curves ? std::string(gg.curve_name[static_cast<std::size_t>(i - 1)].trimmed()) : "";
    gui::pg_legend_key(0.82f, 0.84f - step * static_cast<float>(i - 1), text);
  }
}

// Both polyl and scatt go to the same function, which never looks at the kind. An unknown kind
// draws nothing and leaves the page uncleared.
void genericgraphics_draw_chart() {
  const std::string_view k = g().kind.trimmed();
  if (k == "polyl" || k == "scatt") plot_genericlines();
  if (k == "histo") plot_generichistogram();
  if (k == "polar") plot_genericpolar();
  if (k == "piech") plot_genericpie();
}

// The heights and sizes are fractions of the page, which clear() has just set to run from 0 to 1.
// The last call resets the font flags.
void genericgraphics_title_chart() {
  clear();
  gui::gr_colour("Blue");
  const auto centred = [](float fy, int flags, float tw, float th, std::string_view text) {
    gui::gr_text_font(101, flags);
    gui::gr_text_size(tw, th);
    gui::gr_text(0.5f, fy, text, gui::TextAlign::centre);
  };
  centred(0.6f, 1, 0.05f, 0.07f, rt::trim(progname));
  centred(0.5f, 3, 0.02f, 0.04f, "Generic Graphics Mode");
  centred(0.2f, 1, 0.015f, 0.03f, std::string(rt::trim(progversion)) + "  " + std::string(rt::trim(progdate)));
  gui::gr_text_font(101, 0);
}

}  // namespace crv
