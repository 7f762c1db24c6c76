/*
 * Draws the surface grid as a contour graph into the bitmap behind the main pane and then copies
 * it there. plot_graph2dcontour leads: it records the drawn limits, has a new bitmap made and
 * selected, sets the charting units from the grid, calls draw_contour_type and
 * draw_contour_decorations, and ends with the copy. The order is binding, because the drawing
 * calls name no target but use the one selected, with its current units. The bitmap, pane and
 * drawn limits live in main_window, where set_plot_frame reads the limits again at the end.
 */
#include "curvix/screens/plot/plot_contour.h"

#include <algorithm>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_text_style.h"
#include "curvix/model/plot/surface_grid.h"
#include "library/maps/density_maps.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// Contour lines of the fine and gross types: ten levels evenly inside the
// intensity range, coloured along the ramp from the lowest to the highest
// intensity colour.
constexpr int line_levels = 10;

// Kept between drawings so that the large buffer is allocated once, on first use; npoints tells
// how much of it belongs to the current graph.
rt::Array2<float> segments;

void contour_line_graph(const Surface_Grid& g, float zmin, float zmax, int width) {
  const Contour_Preferences& c = pref_contour;
  rt::Array1<float> levels(line_levels);
  std::vector<gui::DataSetStyle> styles(line_levels);
  for (int k = 1; k <= line_levels; ++k) {
    // Dividing by 11 keeps both ends free of a level: a range of 0 to 110 gives 10, 20, ... 100.
    levels(k) = zmin + static_cast<float>(k) * (zmax - zmin) / static_cast<float>(line_levels + 1);
    gui::DataSetStyle& st = styles[static_cast<std::size_t>(k - 1)];
    st.line_type = 0;
    st.line_width = width;
    // The fraction runs from 0 at k = 1 to 1 at k = 10, so the outer lines get exactly the two end
    // colours.
    st.line_colour = gui::colour_ramp(rgb_to_layer(c.minzcolour), rgb_to_layer(c.maxzcolour),
                                      static_cast<float>(k - 1) / static_cast<float>(line_levels - 1));
  }
  contour_levels.assign(levels.data(), levels.data() + line_levels);
  if (segments.rows() != 3) segments = rt::Array2<float>(3, klvr_density_maps::max_contour_points);
  int32_t npoints = 0;
  klvr_density_maps::contour_segments(g.z.view(), 1, g.nx, 1, g.ny, g.x.view(), g.y.view(), levels.view(),
                                      line_levels, npoints, segments.view());
  // Clipping is on for the lines only; left on, it would still hold when the titles and scales
  // outside the frame are drawn.
  gui::pg_clip(true);
  gui::pg_contour_lines(segments.view(), npoints, styles);
  gui::pg_clip(false);
}

void custom_fill_graph(const Surface_Grid& g, float zmin, float zmax) {
  Contour_Preferences& c = pref_contour;
  const Graph2D_Preferences& p = pref_graph2d;
  int n = std::clamp(c.customlevels, 4, n_contour_levels);
  // Rounds down to a multiple of four, 10 to 8 and 7 to 4. The clamp before it ensures at least 4,
  // so the result cannot become 0 and the divisions by n hold.
  n -= n % 4;
  c.customlevels = n;
  c.granularity = std::clamp(c.granularity, 3, 50);
  rt::Array1<float> levels(n);
  std::vector<std::uint32_t> colours(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    // Unlike the line levels, the last one is zmax itself: 0 to 100 with n = 4 gives 25, 50, 75,
    // 100.
    levels(k) = zmin + static_cast<float>(k) * (zmax - zmin) / static_cast<float>(n);
    colours[static_cast<std::size_t>(k - 1)] = rgb_to_layer(c.levelcolour[static_cast<std::size_t>(k - 1)]);
  }
  contour_levels.assign(levels.data(), levels.data() + n);
  gui::pg_contour_fill(g.x.view(), g.y.view(), g.z.view(), levels.view(), colours, c.granularity);
  text_style(p.yscalecolour, p.yscalefont, p.yscalestyle, p.yscalesize, 0.8f, 1.6f);
  // The n boxes of this height add up to the height of the plot frame.
  const float h = (frame_top - frame_bottom) / static_cast<float>(n);
  gui::pg_colour_key(frame_right + 0.02f * unit_width, frame_bottom, 0.025f * unit_width, h, colours,
                     contour_key_labels(n));
}

}  // namespace

std::vector<std::string> contour_key_labels(int n) {
  std::vector<std::string> labels;
  for (int k = 1; k <= n; ++k) {
    std::string t = std::to_string(k);
    // With n = 1 the first test wins and the only label is "1 Min"; n below 1 gives an empty list.
    if (k == 1) t += " Min";
    else if (k == n) t += " Max";
    labels.push_back(t);
  }
  return labels;
}

void draw_contour_type(const Surface_Grid& g, float zmin, float zmax, int type) {
  const Contour_Preferences& c = pref_contour;
  switch (type) {
    case 2: contour_line_graph(g, zmin, zmax, 2); break;
    case 3:
      // The granularity is clamped for this call only; the preference keeps its value, unlike in
      // type 5.
      gui::pg_shade_fill(g.x.view(), g.y.view(), g.z.view(), zmin, zmax, rgb_to_layer(c.minzcolour),
                         rgb_to_layer(c.maxzcolour), std::clamp(c.granularity, 3, 50));
      break;
    case 4:
      // A granularity of 0, which type 3 cannot pass, asks for the smooth fill.
      gui::pg_shade_fill(g.x.view(), g.y.view(), g.z.view(), zmin, zmax, rgb_to_layer(c.minzcolour),
                         rgb_to_layer(c.maxzcolour), 0);
      break;
    case 5: custom_fill_graph(g, zmin, zmax); break;
    case 1: contour_line_graph(g, zmin, zmax, 1); break;
    default: break;
  }
}

void draw_contour_decorations(std::string_view title, std::string_view xtitle, std::string_view ytitle) {
  const Graph2D_Preferences& p = pref_graph2d;
  // The title.
  gui::gr_line_width(1);
  if (p.titlepos != 1) {
    text_style(p.titlecolour, p.titlefont, p.titlestyle, p.titlesize);
    gui::pg_title_coded(title, option(title_position_options, p.titlepos).code);
  }
  // The axis titles.
  if (p.xlabelpos != 1) {
    text_style(p.xlabelcolour, p.xlabelfont, p.xlabelstyle, p.xlabelsize);
    gui::pg_x_title(xtitle, option(title_position_options, p.xlabelpos).code);
  }
  // Position 1 hides this title as well, but the other numbers are looked up in a table of their
  // own, not the one of the graph and x titles.
  if (p.ylabelpos != 1) {
    text_style(p.ylabelcolour, p.ylabelfont, p.ylabelstyle, p.ylabelsize);
    gui::pg_y_title(ytitle, option(ylabel_position_options, p.ylabelpos).code);
  }
  // The scales.
  gui::gr_text_angle(0.0f);
  text_style(p.xscalecolour, p.xscalefont, p.xscalestyle, p.xscalesize);
  gui::pg_scale_x();
  text_style(p.yscalecolour, p.yscalefont, p.yscalestyle, p.yscalesize);
  gui::pg_scale_y();
  // The border of the charting area.
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  // The frame edges are given in the unit box, so the border needs these units and not those of
  // the data.
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::gr_line_width(2);
  gui::gr_colour_rgb(0x000000);
  gui::gr_rectangle(frame_left, frame_bottom, frame_right, frame_top);
  gui::gr_line_width(1);
}

void begin_pane_bitmap(int pane, int& bitmap, std::uint32_t background) {
  // Selecting the pane first ensures that the old bitmap is no longer the drawing target when it
  // is destroyed.
  gui::gr_select(pane);
  if (bitmap != 0 && gui::bitmap_exists(bitmap)) gui::bitmap_destroy(bitmap);
  // A pane shrunk to zero width or height still gets a bitmap of at least one pixel each way.
  bitmap = gui::bitmap_create(std::max(1, gui::window_width(pane)), std::max(1, gui::window_height(pane)));
  gui::gr_select(bitmap);
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_line_type(0);
  gui::gr_line_width(1);
  gui::gr_text_angle(0.0f);
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::pg_area(frame_left, frame_bottom, frame_right, frame_top);
  gui::gr_background_rgb(background);
  gui::gr_clear();
}

void begin_graph_bitmap(int32_t backcolour) {
  Main_Window& w = main_window;
  begin_pane_bitmap(w.pane, w.bitmap, rgb_to_layer(backcolour));
}

void end_graph_bitmap() {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  // After the copy the pane stays selected, and set_plot_frame gives it the frame and the drawn
  // limits for whatever is drawn on it next.
  gui::bitmap_put(w.bitmap, w.pane, 0, 0);
  set_plot_frame();
}

void plot_graph2dcontour(int32_t n, float& xlo, float& xhi, int32_t& first, int32_t& last) {
  (void)n;
  Main_Window& w = main_window;
  const Contour_Preferences& c = pref_contour;
  const Surface_Grid& g = surface_grid;
  if (!gui::window_exists(w.pane) || g.nx < 1 || g.ny < 1) return;
  // 1. The drawn limits, the canvas and the plot area.
  w.drawnxmin = xlo;
  w.drawnxmax = xhi;
  contour_drawn_first = first;
  contour_drawn_last = last;
  begin_graph_bitmap(c.backcolour);
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(rgb_to_layer(c.areacolour));
  gui::gr_rectangle(frame_left, frame_bottom, frame_right, frame_top);
  gui::gr_fill_style(gui::FillStyle::outline);
  // 2. Charting units over the grid; its intensity range.
  const float gxlo = std::min(g.x(1), g.x(g.nx)), gxhi = std::max(g.x(1), g.x(g.nx));
  // The y values are searched row by row, so they may come in any order; for x the two ends are
  // compared, which covers a rising or a falling axis.
  float gylo = g.y(1), gyhi = g.y(1);
  for (int iy = 1; iy <= g.ny; ++iy) {
    gylo = std::min(gylo, g.y(iy));
    gyhi = std::max(gyhi, g.y(iy));
  }
  w.drawnymin = gylo;
  w.drawnymax = gyhi;
  gui::pg_units(gxlo, gylo, gxhi, gyhi);
  float zmin, zmax;
  surface_grid_zrange(zmin, zmax);
  // 3. The grid by contour type.
  draw_contour_type(g, zmin, zmax, c.contourtype >= 1 && c.contourtype <= 5 ? c.contourtype : 1);
  // 4 - 7. Titles, scales and the border.
  const bool patterns = g.ytitle.view().find("Patt") != std::string_view::npos;
  // The y title of the grid is only searched for "Patt"; the word drawn is one of these two.
  draw_contour_decorations(c.title.trimmed(), rt::trim(xaxistitle), patterns ? "Pattern" : "Temperature");
  end_graph_bitmap();
}

}  // namespace crv
