// GDensel's map viewer (see gdensel_plot.h).
#include "programs/gdensel/screens/gdensel_plot.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/cursors.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/gui/toolbars.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/gui/plain/hardcopy.h"
#include "programs/gdensel/model/gdensel_text.h"
#include "programs/gdensel/model/map_export.h"
#include "programs/gdensel/model/map_iso.h"
#include "programs/gdensel/model/map_levels.h"
#include "programs/gdensel/model/map_view.h"
#include "programs/gdensel/screens/gdensel_plot_dialogs.h"
#include "programs/gdensel/screens/gdensel_window.h"

namespace gdensel_window {

namespace {

namespace mw = klvr_message_windows;

// True from plot_window until leave_plot; plot_window_open hands it to callers outside.
bool open = false;
// Set by plot_window before its first draw. leave_plot does not reset it, so the number counts
// only while open is true.
int pane = -1;

// The entries that end in true are buttons whose pressed look follows a state: toolbar_check sets
// them for the plot types, the pointer and the atoms here, and for the legends in the second row.
const std::array<gui::ToolButton, 17> first_row = {{
    {plot_contour, "Contour 2D", nullptr, true}, {plot_fill, "Fill Contour 2D", nullptr, true},
    {plot_relief, "Contour 3D", nullptr, true}, {plot_iso, "Isosurface", nullptr, true},
    {plot_direction, "X, Y, Z Perspective"}, {plot_layer_up, "Actual Layer +1"},
    {plot_layer_down, "Actual Layer -1"}, {plot_add_layers, "Adding layers to one"},
    {plot_animation, "Simulation Show"}, {plot_pointer, "Active the Pointer", nullptr, true},
    {plot_atoms, "Active the Atoms Representation", nullptr, true}, {plot_print, "Print the actual view"},
    {plot_metafile, "Create a Windows Metafile of the actual vision"},
    {plot_postscript, "Create a Postscript File of the actual vision"},
    {plot_ascii, "Create an ASCII File of the actual vision"}, {plot_reset, "Initialize all graphics parameters"},
    {plot_exit, "Exit on Graphics part"},
}};
const std::array<gui::ToolButton, 7> second_row = {{
    {plot_limits, "Limits of the Fourier Map"}, {plot_plane, "Defining a Plane"},
    {plot_levels, "Defining Levels on Maps"}, {plot_perspective, "Defining Perspective of Graphics"},
    {plot_legends, "On/OFF Legends", nullptr, true}, {plot_background, "Background colours"},
    {plot_foreground, "Foreground Colours"},
}};

// Looks the palette up anew at each call, so a changed entry shows at the next redraw without
// further work.
uint32_t colour(int index) { return front_end().palette[index]; }

// Makes the four plot type buttons act as one group: since plot_type holds a single number, at
// most one of them is left pressed. Call it after each change of plot_type.
void check_plot_type() {
  const int t = front_end().view.plot_type;
  gui::toolbar_check(plot_contour, t == 1);
  gui::toolbar_check(plot_fill, t == 2);
  gui::toolbar_check(plot_relief, t == 3);
  gui::toolbar_check(plot_iso, t == 4);
}

// Draws each atom as a filled disc with its label. The caller must have set the graphics area to
// the plot's area first, because the units chosen here are spread over whatever area is current.
void draw_atoms(const std::array<float, 4>& area, int width) {
  Front_End& f = front_end();
  const auto atoms = gdensel::atoms_on_section(f.map, f.view, f.plane, f.expanded_atoms, f.expanded_built);
  // section_units gives left, right, bottom, top, while gr_units takes the two corners, hence the
  // order 0, 2, 1, 3. The radius below turns pixels into these units: a section from 0 to 1 across
  // 0.8 of a 1000 pixel target gives 15 / 800 = 0.01875.
  const auto u = gdensel::section_units(f.map, f.view, f.plane);
  // 15 pixels across, in the plot's horizontal units.
  const float radius = 15.0f * (u[1] - u[0]) / ((area[2] - area[0]) * static_cast<float>(width));
  gui::gr_units(u[0], u[2], u[1], u[3]);
  gui::gr_text_font(102);
  gui::gr_text_size(0.02f, 0.03f);
  for (const auto& a : atoms) {
    gui::gr_fill_style(gui::FillStyle::solid);
    gui::gr_colour_rgb(colour(a.colour));
    gui::gr_ellipse(a.u, a.v, radius, 1.0f);
    // Back to the foreground colour, so that the label stands out from the disc it is written on.
    gui::gr_colour_rgb(colour(gdensel::palette_foreground));
    gui::gr_text(a.u, a.v, a.label, gui::TextAlign::centre);
  }
  // Leaves the units at 0 to 1, as render_section had set them before the call.
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_units(0, 0, 1, 1);
}

// Contours are traced over the whole rectangle of the plot, but a true-shape section is a
// parallelogram inside it. This paints the corners left over in the background colour, wiping out
// what was drawn there.
void mask_outside_parallelogram() {
  Front_End& f = front_end();
  const auto u = gdensel::section_units(f.map, f.view, f.plane);
  gui::gr_units(u[0], u[2], u[1], u[3]);
  gui::PixelStyle st;
  // Pen and brush share the background colour, so the triangles show no outline of their own.
  st.pen_colour = st.brush_colour = colour(gdensel::palette_background);
  st.brush = gui::BrushKind::solid;
  for (const auto& t : gdensel::outside_triangles(f.view)) {
    std::vector<gui::PixelPoint> p;
    for (const auto& c : t) {
      int x = 0, y = 0;
      // The conversion uses the units set at the top of this function, so they may be reset only
      // after the last triangle.
      gui::gr_to_pixel(c[0], c[1], x, y);
      p.push_back({x, y});
    }
    gui::px_polygon(st, p);
  }
  gui::gr_units(0, 0, 1, 1);
}

// The frame of a true-shape or plane section: its outline, 11 ticks 4
// pixels outside along c1-c4 (below) and c1-c2 (left), and outside plane
// mode the corner values 15 pixels off.
void draw_section_frame() {
  Front_End& f = front_end();
  const auto& v = f.view;
  // A copy, since plane mode replaces the corners by those of its own window without touching the
  // view.
  std::array<std::array<float, 2>, 4> c = v.corners;
  if (v.plane_mode) {
    const auto& w = f.plane.plane_window;
    // The corners run up the left side, over the top and down the right. A window of -5, 5, -5, 5
    // gives c1 (-5,-5), c2 (-5,5), c3 (5,5) and c4 (5,-5), so c1-c4 is the lower edge in this mode
    // too.
    c = {{{w[0], w[2]}, {w[0], w[3]}, {w[1], w[3]}, {w[1], w[2]}}};
  }
  const auto u = gdensel::section_units(f.map, v, f.plane);
  gui::gr_units(u[0], u[2], u[1], u[3]);
  // The index wraps at 4, so the last line runs from c4 back to c1 and closes the outline.
  for (std::size_t i = 0; i < 4; ++i) gui::gr_line(c[i][0], c[i][1], c[(i + 1) % 4][0], c[(i + 1) % 4][1]);
  // One pixel in plot units, each way.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Measures a pixel by converting two neighbouring ones to plot units. The absolute values below
  // make the result independent of the direction in which pixels are counted; 20 units over 400
  // pixels give 0.05.
  gui::gr_from_pixel(0, 0, x0, y0);
  gui::gr_from_pixel(1, 1, x1, y1);
  const float px = std::fabs(x1 - x0), py = std::fabs(y1 - y0);
  // Runs to 10 inclusive, so both ends of an edge get a tick. The ticks point straight down and
  // straight left even when the edges are slanted, and their length stays at 4 pixels whatever the
  // units.
  for (int k = 0; k <= 10; ++k) {
    const float t = 0.1f * static_cast<float>(k);
    const float ax = c[0][0] + t * (c[3][0] - c[0][0]), ay = c[0][1] + t * (c[3][1] - c[0][1]);
    gui::gr_line(ax, ay, ax, ay - 4 * py);
    const float bx = c[0][0] + t * (c[1][0] - c[0][0]), by = c[0][1] + t * (c[1][1] - c[0][1]);
    gui::gr_line(bx, by, bx - 4 * px, by);
  }
  // The numbers are the section's own limits, so the corner c1 gets two of them: u_min below it
  // and v_min at its left.
  if (!v.plane_mode) {
    auto text = [](float x) { return rt::fmt("(f4.1)", x); };
    gui::gr_text(c[0][0], c[0][1] - 15 * py, text(v.u_min), gui::TextAlign::centre);
    gui::gr_text(c[3][0], c[3][1] - 15 * py, text(v.u_max), gui::TextAlign::centre);
    gui::gr_text(c[0][0] - 15 * px, c[0][1], text(v.v_min), gui::TextAlign::right);
    gui::gr_text(c[1][0] - 15 * px, c[1][1], text(v.v_max), gui::TextAlign::right);
  }
  gui::gr_units(0, 0, 1, 1);
}

}  // namespace

bool plot_window_open() { return open; }

namespace {

void draw_relief(const std::array<float, 2>& limits, int n);
void draw_legends(int n, const std::vector<uint32_t>& level_colours);
void render_iso();

// The view of plot types 1 to 3 drawn on a target of width x height pixels.
void render_section(int target, int width, int height) {
  // Everything is drawn from the target's size given by the caller, not the window's, because the
  // same code serves the off-screen bitmap and the hard copies.
  Front_End& f = front_end();
  gdensel::Map_View_Type& v = f.view;
  gui::gr_select(target);
  // The area is opened to the whole target before clearing; the plot's smaller area is set further
  // down.
  gui::gr_area(0, 0, 1, 1);
  gui::gr_units(0, 0, 1, 1);
  gui::gr_background_rgb(colour(gdensel::palette_background));
  gui::gr_clear();
  // The section and the levels are prepared here, before the drawing below reads v.section and the
  // level values.
  gdensel::section_frame(f.map, v);
  const auto area = gdensel::drawing_area(f.map, v, f.plane, width, height);
  gdensel::build_section(f.map, v, f.plane);
  const auto limits = gdensel::compute_levels(f.levels, f.map, v.show_legends);
  // At least 1, because bands.back() below and the division by n in draw_legends need one level;
  // at most max_levels, because n bounds the index into the level arrays.
  const int n = std::clamp(f.levels.n_levels, 1, gdensel::max_levels);
  const auto units = gdensel::section_units(f.map, v, f.plane);
  gui::gr_area(area[0], area[1], area[2], area[3]);
  gui::gr_units(0, 0, 1, 1);
  // The plotting area is a fraction of the graphics area just set, so 0 to 1 fills it; its units
  // are the section's ranges, in the same 0, 2, 1, 3 order as for gr_units.
  gui::pg_area(0, 0, 1, 1);
  gui::pg_units(units[0], units[2], units[1], units[3]);
  const std::vector<float> x = gdensel::section_columns(v, f.plane), y = gdensel::section_rows(v, f.plane);
  // These views are built on the storage of x and y, so both vectors must stay alive and keep
  // their size until the last use.
  const rt::View1<const float> xv(x.data(), static_cast<int>(x.size())), yv(y.data(), static_cast<int>(y.size()));
  std::vector<uint32_t> level_colours;
  for (int i = 0; i < n; ++i)
    level_colours.push_back(colour(f.levels.level_style[static_cast<std::size_t>(i)].colour));
  // The relief draws its own box, axes and titles in three dimensions, so it leaves before the
  // contours, the atoms and the flat frame. Legends are shared and come last here as well.
  if (v.plot_type == 3) {
    draw_relief(limits, n);
    draw_legends(n, level_colours);
    return;
  }
  if (v.plot_type == 2) {
    // Bands: below level 1 in the background, band k above level k in its colour.
    std::vector<float> bands(f.levels.level_values.begin(), f.levels.level_values.begin() + n);
    // The top band needs an upper bound. It lies 1 above the larger of the upper limit and the
    // last level, so the band has a width even when the last level is above the map: levels 1, 2,
    // 3 with an upper limit of 7.5 give 1, 2, 3, 8.5.
    bands.push_back(std::max(limits[1], bands.back()) + 1.0f);
    // One colour more than there are levels: three levels give four fills, the background for what
    // lies below level 1 and then the colours of the levels in order.
    std::vector<uint32_t> fills{colour(gdensel::palette_background)};
    fills.insert(fills.end(), level_colours.begin(), level_colours.end());
    gui::pg_contour_fill(xv, yv, v.section.view(), rt::View1<const float>(bands.data(), static_cast<int>(bands.size())),
                         fills, 0);
  }
  // Reached by both flat types: alone they are the contour plot, and over the fill they outline
  // its bands.
  const auto contours = gdensel::trace_contours(v, f.plane, f.levels);
  std::vector<gui::DataSetStyle> styles;
  for (int i = 0; i < n; ++i) {
    gui::DataSetStyle st;
    const auto& ls = f.levels.level_style[static_cast<std::size_t>(i)];
    // The stored types count from 1 and the plotting ones from 0, so "Dot/Dash" 4 becomes 3; the
    // lower bound turns a stored 0 into solid.
    st.line_type = std::max(ls.line_type - 1, 0);  // 1 "Solid" .. 4 "Dot/Dash"
    st.line_colour = level_colours[static_cast<std::size_t>(i)];  // lines and the outlines of the bands
    styles.push_back(st);
  }
  // Clipping holds for the contour lines alone. Ticks, numbers and titles lie outside the plot's
  // area and would be cut off if it stayed on.
  gui::pg_clip(true);
  gui::pg_contour_lines(contours.segments.view(), contours.npoints, styles);
  gui::pg_clip(false);
  if (v.show_atoms) draw_atoms(area, width);
  // The order matters: the mask must follow the lines and atoms it covers, and precede the frame,
  // whose ticks and corner values lie outside the parallelogram.
  if (gdensel::true_shape(f.map, v)) mask_outside_parallelogram();
  // Set again because draw_atoms, when it ran, left its own text size behind.
  gui::gr_colour_rgb(colour(gdensel::palette_foreground));
  gui::gr_text_font(102);
  gui::gr_text_size(0.025f, 0.035f);
  static const char* titles[] = {"x/a", "y/b", "z/c"};
  const gdensel::View_Axes axes = gdensel::view_axes(v.view_direction);
  if (v.plane_mode || gdensel::true_shape(f.map, v)) {
    draw_section_frame();
  } else {
    gui::pg_frame();
    gui::pg_scale_x();
    gui::pg_scale_y();
  }
  // A plane through three points need not follow any cell axis, so it has no axis names to show.
  if (!v.plane_mode) gui::pg_axis_titles(titles[axes.u], titles[axes.v]);
  // Last, because with the legends on it reopens the area to the whole target and the plot's area
  // is lost.
  draw_legends(n, level_colours);
}

// With the legends on: the map's title over the plot and the key of the
// levels at the right of the window, in the foreground colour.
void draw_legends(int n, const std::vector<uint32_t>& level_colours) {
  Front_End& f = front_end();
  if (!f.view.show_legends) return;
  gui::gr_colour_rgb(colour(gdensel::palette_foreground));
  gui::gr_text_font(102);
  gui::gr_text_size(0.025f, 0.035f);
  // The title is drawn while the plot's area still holds, so it sits over the plot; only then is
  // the area opened to the whole window for the key.
  gui::pg_title(rt::trim(f.map.title));
  gui::gr_area(0, 0, 1, 1);
  gui::gr_units(0, 0, 1, 1);
  std::vector<std::string> labels;  // the 15-character labels without their blanks
  for (int i = 0; i < n; ++i) labels.push_back(gdensel::left_adjusted(f.levels.level_labels[static_cast<std::size_t>(i)]));
  gui::gr_text_size(0.012f, 0.025f);
  // The height of an entry is shared out, so the key is 0.8 of the window high for any number of
  // levels: 8 levels get 0.1 each. n is never 0 here, as render_section clamps it.
  gui::pg_colour_key(0.85f, 0.1f, 0.03f, 0.8f / static_cast<float>(n), level_colours, labels);
}

// The relief of the section, v along the first horizontal axis.
void draw_relief(const std::array<float, 2>& limits, int n) {
  Front_End& f = front_end();
  gdensel::Map_View_Type& v = f.view;
  const int nu = v.section.rows(), nv = v.section.cols();
  // A surface patch needs two points each way; a thinner section draws no relief, though the
  // caller still adds the legends.
  if (nu < 2 || nv < 2) return;
  const std::vector<float> x = gdensel::section_columns(v, f.plane), y = gdensel::section_rows(v, f.plane);
  // The section is stored with u as its row and is turned over here, so that v becomes the first
  // index and thus the first horizontal axis. Indices start at 1.
  rt::Array2<float> t(nv, nu);
  for (int i = 1; i <= nu; ++i)
    for (int j = 1; j <= nv; ++j) t(j, i) = v.section(i, j);
  // One colour for each cell between four neighbouring points, with v running fastest as in t: 3
  // by 4 points give 2 x 3 = 6 patches.
  std::vector<uint32_t> patches;
  for (int i = 1; i < nu; ++i)
    for (int j = 1; j < nv; ++j) {
      const float mean = 0.25f * (t(j, i) + t(j + 1, i) + t(j, i + 1) + t(j + 1, i + 1));
      // Counts the levels that the mean exceeds, which relies on their rising order. With levels
      // 1, 2, 3 a mean of 2.4 stops at band 2 and takes the colour of level 2; 0.5 stays at band
      // 0, the background. A mean equal to a level counts as below it.
      int band = 0;
      while (band < n && mean > f.levels.level_values[static_cast<std::size_t>(band)]) ++band;
      patches.push_back(band == 0 ? colour(gdensel::palette_background)
                                  : colour(f.levels.level_style[static_cast<std::size_t>(band - 1)].colour));
    }
  // A map with a single density would give a box without height, so its top is then put 1 above
  // its bottom.
  const float lo = limits[0], hi = limits[1] > limits[0] ? limits[1] : limits[0] + 1;
  // The ranges are ordered like the indices of t: v, then u, then density. Swapping one without
  // the other would stretch the surface over the wrong axis.
  gui::pg3_view({y.front(), y.back(), x.front(), x.back(), lo, hi}, v.surface_azimuth, v.surface_elevation);
  gui::pg3_surface(rt::View1<const float>(y.data(), nv), rt::View1<const float>(x.data(), nu), t.view(), patches, true,
                   colour(gdensel::palette_foreground));
  gui::gr_colour_rgb(colour(gdensel::palette_relief_axis));
  gui::pg3_box();
  // The numbers of the three axes, the vertical one in the axis colour;
  // the titles: the section's v axis along the first horizontal axis, its
  // u axis along the second, "Density" upright.
  static const char* titles[] = {"x/a", "y/b", "z/c"};
  const gdensel::View_Axes axes = gdensel::view_axes(v.view_direction);
  // (offsets in the units of the drawing area, 0 to 1 across it)
  gui::gr_text_font(102);
  gui::gr_text_size(0.02f, 0.03f);
  gui::pg3_axis_numbers(2, -0.015f, -0.01f, gui::TextAlign::right);
  gui::gr_colour_rgb(colour(gdensel::palette_foreground));
  // A horizontal axis that the view shows mostly upright (seen along its
  // length) has its numbers and title at its left, the others below it.
  const auto upright = [&](int axis) {
    // Starts from the edge of the box that carries the axis and moves its own coordinate to both
    // ends. The box holds pairs of limits, so axis 1 takes entries 2 and 3, the first and last u.
    std::array<float, 3> a = gui::pg3_axis_edge(axis), b = a;
    const std::array<float, 6> box{y.front(), y.back(), x.front(), x.back(), lo, hi};
    a[static_cast<std::size_t>(axis)] = box[static_cast<std::size_t>(2 * axis)];
    b[static_cast<std::size_t>(axis)] = box[static_cast<std::size_t>(2 * axis + 1)];
    float ax, ay, bx, by;
    gui::pg3_project(a[0], a[1], a[2], ax, ay);
    gui::pg3_project(b[0], b[1], b[2], bx, by);
    // Compares the projected edge's extent across and up: ends 0.05 apart across and 0.3 apart up
    // make the axis upright.
    return std::fabs(bx - ax) < std::fabs(by - ay);
  };
  for (int axis = 0; axis < 2; ++axis) {
    const char* title = titles[axis == 0 ? axes.v : axes.u];
    if (upright(axis)) {
      gui::pg3_axis_numbers(axis, -0.06f, -0.01f, gui::TextAlign::right);
      if (!v.plane_mode) gui::pg3_axis_title(axis, -0.2f, 0.0f, title, 0.0f);
    } else {
      gui::pg3_axis_numbers(axis, 0.0f, -0.045f, gui::TextAlign::centre);
      if (!v.plane_mode) gui::pg3_axis_title(axis, 0.0f, -0.1f, title, 0.0f);
    }
  }
  gui::pg3_axis_title(2, -0.12f, 0.0f, "Density", 90.0f);
}

// The isosurface view: the environment's lines, then the figures by depth.
void render_iso() {
  Front_End& f = front_end();
  const auto& v = f.view;
  // Expects the target to be selected and cleared, as render_view does. The units are the frame
  // kept in the view, which plot_handle also uses to scale mouse movements.
  gui::gr_units(v.x_min, v.y_min, v.x_max, v.y_max);
  if (f.iso.environment_loaded) {
    // A copy is sorted by depth, lowest cart[2] first, so the stored list keeps its order. The
    // stable sort keeps atoms of equal depth in the same order from one redraw to the next.
    auto order = f.iso.environment;
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.cart[2] < b.cart[2]; });
    gui::gr_colour_rgb(colour(gdensel::palette_foreground));
    for (const auto& p : order)
      for (int k = 0; k < p.n_partners; ++k) {
        // Partners are atom numbers, not positions in the list, so the list is searched for them.
        // A line is drawn only towards an entry at the same or a greater cart[2], which avoids
        // drawing a bond twice when its ends differ in depth and each names the other.
        const int q = p.partners[static_cast<std::size_t>(k)];
        for (const auto& o : f.iso.environment)
          if (o.atom == q && o.cart[2] >= p.cart[2]) gui::gr_line(p.cart[0], p.cart[1], o.cart[0], o.cart[1]);
      }
  }
  // Drawn in the order in which iso_figures returns them, so later figures cover earlier ones and
  // also the environment's lines above.
  for (const auto& fig : gdensel::iso_figures(f.iso)) {
    const uint32_t c = colour(fig.colour);
    // A figure is either a line, of which the first two points are used, or a filled polygon with
    // all its points.
    if (fig.line) {
      gui::gr_colour_rgb(c);
      gui::gr_line(fig.points[0][0], fig.points[0][1], fig.points[1][0], fig.points[1][1]);
      continue;
    }
    std::vector<gui::PixelPoint> p;
    for (const auto& q : fig.points) {
      int x = 0, y = 0;
      gui::gr_to_pixel(q[0], q[1], x, y);
      p.push_back({x, y});
    }
    gui::PixelStyle st;
    // The outline has the colour of the face, so a polygon shows no border of another colour.
    st.pen_colour = st.brush_colour = c;
    st.brush = gui::BrushKind::solid;
    gui::px_polygon(st, p);
  }
  gui::gr_colour_rgb(colour(gdensel::palette_foreground));
  gui::gr_units(0, 0, 1, 1);
}

// The current view on a target.
void render_view(int target, int width, int height) {
  Front_End& f = front_end();
  if (f.view.plot_type != 4) {
    render_section(target, width, height);
    return;
  }
  // render_section clears its own target, but render_iso does not, so it is done here.
  gui::gr_select(target);
  gui::gr_area(0, 0, 1, 1);
  gui::gr_units(0, 0, 1, 1);
  gui::gr_background_rgb(colour(gdensel::palette_background));
  gui::gr_clear();
  render_iso();
}

}  // namespace

// Draws the view off screen and copies it to the window in one step, so that no half-drawn picture
// shows. The bitmap is kept in the view between calls. Needs the pane that plot_window sets.
void draw_map_view() {
  Front_End& f = front_end();
  gdensel::Map_View_Type& v = f.view;
  // The lower bound of 16 keeps the bitmap at a usable size when the window has shrunk to almost
  // nothing.
  const int width = std::max(gui::target_width(pane), 16), height = std::max(gui::target_height(pane), 16);
  // The existence test comes before the size tests, so a bitmap that is gone is never asked for
  // its size. A changed window size brings a new bitmap, and the old one is destroyed first.
  if (v.bitmap == 0 || !gui::bitmap_exists(v.bitmap) || gui::target_width(v.bitmap) != width ||
      gui::target_height(v.bitmap) != height) {
    if (v.bitmap != 0 && gui::bitmap_exists(v.bitmap)) gui::bitmap_destroy(v.bitmap);
    v.bitmap = gui::bitmap_create(width, height);
  }
  render_view(v.bitmap, width, height);
  // render_view has left the bitmap selected, so the window has to be selected again.
  gui::gr_select(pane);
  gui::bitmap_put(v.bitmap, pane, 0, 0);
  if (v.plot_type != 4) gui::status_put(1, gdensel::status_line(f.map, v, f.plane));
}

namespace {

// Commands the isosurface view disables, the pointer aside.
constexpr std::array<int, 10> iso_disabled = {plot_direction, plot_layer_up, plot_layer_down, plot_add_layers,
                                              plot_animation, plot_atoms,    plot_ascii,      plot_legends,
                                              plot_foreground, plot_plane};

// Mouse movements serve three users: the pointer's readout, turning the relief and dragging the
// isosurface. Whoever leaves one of these must leave the reports on if the next view still needs
// them.
void mouse_reports(bool on) {
  gui::enable_message(gui::msg_mouse_up, on);
  gui::enable_message(gui::msg_mouse_move, on);
}

// Serves types 1 to 3; the isosurface has its own entry, as it must be computed first. The steps
// for leaving the old type come before those for entering the new one.
void switch_plot_type(int t) {
  Front_End& f = front_end();
  const int old = f.view.plot_type;
  if (old == t) return;
  if (old == 4) {
    // Going from the isosurface to the relief keeps the reports, since the relief is turned with
    // the mouse too.
    if (t != 3) mouse_reports(false);
    for (int id : iso_disabled) gui::command_enable(id, true);
    f.iso.iso_limited = false;
  }
  if (old == 3 && t != 3) mouse_reports(false);
  f.view.plot_type = t;
  check_plot_type();
  // In the relief the mouse turns the surface, so the pointer is not offered there; on the way to
  // a flat type this enables it again.
  gui::command_enable(plot_pointer, t != 3);
  if (t == 3) mouse_reports(true);
  draw_map_view();
}

void isosurface_command() {
  Front_End& f = front_end();
  // Pressing the button again must not start the surface anew.
  if (f.view.plot_type == 4) return;
  f.view.plot_type = 4;
  check_plot_type();
  for (int id : iso_disabled) gui::command_enable(id, false);
  gui::command_enable(plot_pointer, false);
  // draw_map_view writes no status line for this type, so the last section's text is blanked here.
  gui::status_put(1, std::string(14, ' '));
  // The third name is the map's code file with ".enl" added: a code file "abc" gives "abc.enl".
  gdensel::start_isosurface(f.iso, f.map, f.view, f.map.code_file + ".enl");
  mouse_reports(true);
  draw_map_view();
}

void toggle_pointer() {
  Front_End& f = front_end();
  gdensel::Map_View_Type& v = f.view;
  v.pointer_active = !v.pointer_active;
  // The relief is on offer only while neither the pointer nor the atoms are active. With atoms
  // shown the command is already disabled and must stay so; toggle_atoms makes the same test the
  // other way round.
  if (!v.show_atoms) gui::command_enable(plot_relief, !v.pointer_active);
  gui::toolbar_check(plot_pointer, v.pointer_active);
  mouse_reports(v.pointer_active);
  gui::window_set_cursor(pane, v.pointer_active ? gui::cursor_cross : gui::cursor_arrow);
}

void toggle_atoms() {
  Front_End& f = front_end();
  gdensel::Map_View_Type& v = f.view;
  if (v.show_atoms) {
    if (!v.pointer_active) gui::command_enable(plot_relief, true);
    gui::toolbar_check(plot_atoms, false);
    v.show_atoms = false;
  } else {
    if (!v.pointer_active) gui::command_enable(plot_relief, false);
    // Asked each time the atoms are switched on. Only the first choice, "Yes", gives 1 and adds
    // the peaks.
    v.show_peaks = gui::choice_box("Do you want plot also Peaks? ", "Showing Peaks", {"Yes", "No"}, 2) == 1;
    gui::toolbar_check(plot_atoms, true);
    v.show_atoms = true;
  }
  draw_map_view();
}

void choose_colour(int32_t& packed, int index) {
  Front_End& f = front_end();
  // Starts as zeros at each call, so custom colours are not carried over from one choice to the
  // next.
  std::array<uint32_t, 16> custom{};
  if (const auto c = gui::choose_colour(gdensel::packed_to_rrggbb(packed), custom, "Colour")) {
    // The chooser gives red in the high byte, the settings keep it in the low one. Orange 0xFF8000
    // becomes 0x0080FF, which is 33023.
    packed = static_cast<int32_t>(((*c >> 16) & 255) | (*c & 0xff00) | ((*c & 255) << 16));
    // Both forms are updated together: the palette for drawing now, the packed value for the next
    // plot_window, which fills the palette from it.
    f.palette.rgb[static_cast<std::size_t>(index)] = *c;
    f.state.settings_changed = true;
  }
  if (f.state.settings_changed) draw_map_view();
}

void reset_view() {
  Front_End& f = front_end();
  // The isosurface has its own reset; levels, limits and buttons of the sections are left as they
  // are.
  if (f.view.plot_type == 4) {
    gdensel::reset_iso(f.iso, f.map, f.view);
    draw_map_view();
    return;
  }
  gdensel::reset_view_flags(f.view);
  f.levels.user_levels = false;
  for (int id : {plot_direction, plot_layer_up, plot_layer_down, plot_add_layers, plot_animation, plot_pointer,
                 plot_atoms, plot_ascii})
    gui::command_enable(id, true);
  gui::toolbar_check(plot_atoms, false);
  gui::toolbar_check(plot_legends, false);
  // The relief keeps its mouse reports, without which it could no longer be turned.
  if (f.view.plot_type != 3) mouse_reports(false);
  gdensel::reset_map_limits(f.map);
  draw_map_view();
}

// The layers one after the other (or the plane moved through 2 angstrom).
void animation() {
  Front_End& f = front_end();
  gdensel::Map_View_Type& v = f.view;
  // Each frame shows a single layer, so adding layers is switched off first; the legends go as
  // well.
  v.add_layers = false;
  v.n_layer_ranges = 1;
  v.show_legends = false;
  gui::toolbar_check(plot_legends, false);
  if (v.plane_mode) {
    // The height is kept and put back after the loop. The 21 frames run from 1 below it to 1
    // above: 0.5 goes from -0.5 to 1.5. Each is computed from the kept height, so rounding errors
    // do not add up.
    const float h = f.plane.plane_height;
    for (int k = -10; k <= 10; ++k) {
      f.plane.plane_height = h + 0.1f * static_cast<float>(k);
      draw_map_view();
      gui::pump_display();
    }
    f.plane.plane_height = h;
    return;
  }
  // Intervals, not layers: 20 intervals have 21 layers, counted from 1. The view stays on the last
  // one afterwards.
  const int n = gdensel::view_intervals(f.map, v.view_direction)[2];
  for (int k = 1; k <= n + 1; ++k) {
    gdensel::current_layer(v) = k;
    draw_map_view();
    // Lets the display catch up, so that each frame can be seen before the next is drawn.
    gui::pump_display();
  }
}

// A name for an export: the proposal, the save dialog, the extension
// forced; empty when the dialog was cancelled.
std::string export_name(const std::string& extension) {
  Front_End& f = front_end();
  const std::string proposal = gdensel::export_proposal(f.map.code_file, extension);
  const auto chosen = gui::select_save_file("Graphics File", proposal, "Fourier Graphic File|*." + extension + "|");
  if (!chosen) return {};
  return gdensel::forced_extension(*chosen, extension);
}

void hard_copy(gui::HardcopyFormat format, const std::string& path) {
  // The printer gets an upright page and the files a sideways one. A4 is 210 by 297 mm, or 8.27 by
  // 11.69 inches, which at 150 dots an inch makes 1240 by 1754.
  const bool printer = format == gui::HardcopyFormat::printer;
  // The device's page: an A4 sheet at 150 dots an inch for the files, the
  // printer's page fitted by the layer.
  const auto size = gdensel::hardcopy_size(gui::target_width(pane), gui::target_height(pane), printer ? 1240 : 1754,
                                           printer ? 1754 : 1240, printer);
  const int target = gui::hardcopy_begin(format, path, size[0], size[1], "GDensel Program");
  // Without a target nothing was begun, so there is nothing to draw or to end.
  if (target == 0) return;
  // Leaves the hard copy selected as target; the next draw_map_view selects its own.
  render_view(target, size[0], size[1]);
  std::string message;  // the hard copy shows no message of its own
  gui::hardcopy_end(message);
}

void export_command(int id) {
  Front_End& f = front_end();
  if (id == plot_print) {
    hard_copy(gui::HardcopyFormat::printer, "");
    return;
  }
  const std::string extension = id == plot_metafile ? "wmf" : id == plot_postscript ? "ps" : "asc";
  const std::string name = export_name(extension);
  // An empty name means that the save dialog was cancelled; the names kept in the map then stay as
  // they were.
  if (name.empty()) return;
  if (id == plot_ascii) {
    f.map.text_map_file = name;
    // The text file is written from the map's data and not drawn, so it needs no hard copy. An
    // empty message means success.
    const std::string message = gdensel::write_section_ascii(f.map, f.view, name);
    if (!message.empty()) {
      mw::error_box(message);
      f.state.error_flag = true;
    }
    return;
  }
  (id == plot_metafile ? f.map.wmf_file : f.map.ps_file) = name;
  hard_copy(id == plot_metafile ? gui::HardcopyFormat::emf : gui::HardcopyFormat::postscript, name);
}

void leave_plot() {
  Front_End& f = front_end();
  // The list and its flag go together: with the flag cleared, the next opening expands the atoms
  // again instead of trusting a freed list.
  klvr_atom_lists::free_atom_site_list(f.expanded_atoms);
  f.expanded_built = false;
  if (f.view.bitmap != 0 && gui::bitmap_exists(f.view.bitmap)) gui::bitmap_destroy(f.view.bitmap);
  // Zero makes draw_map_view create a new bitmap when the viewer opens again.
  f.view.bitmap = 0;
  // The pointer may still be active, in which case the window would keep the cross.
  gui::window_set_cursor(pane, gui::cursor_arrow);
  mouse_reports(false);
  gui::toolbar_remove(2);
  gui::toolbar_remove(1);
  open = false;
  // Undoes hide_root_bars, after the viewer's own toolbars have gone.
  restore_root_bars();
  gui::window_set_title(0, "GDensel Program");
  gui::status_put(1, std::string(14, ' '));
}

// Commands that break out of the switch changed the view and share the redraw at the end. Those
// that return have drawn for themselves, need no redraw, or were refused or cancelled in their
// dialog.
void run_plot_command(int id) {
  Front_End& f = front_end();
  gdensel::Map_View_Type& v = f.view;
  const bool iso = v.plot_type == 4;
  switch (id) {
    case plot_background: choose_colour(f.state.background_rgb, gdensel::palette_background); return;
    case plot_foreground: choose_colour(f.state.foreground_rgb, gdensel::palette_foreground); return;
    case plot_pointer: toggle_pointer(); return;
    case plot_atoms: toggle_atoms(); return;
    case plot_exit: leave_plot(); return;
    case plot_direction: gdensel::next_direction(v); break;
    case plot_layer_up: gdensel::step_layer(f.map, v, f.plane, +1); break;
    case plot_layer_down: gdensel::step_layer(f.map, v, f.plane, -1); break;
    case plot_reset: reset_view(); return;
    case plot_animation: animation(); return;
    case plot_legends:
      v.show_legends = !v.show_legends;
      gui::toolbar_check(plot_legends, v.show_legends);
      break;
    case plot_contour: switch_plot_type(1); return;
    case plot_fill: switch_plot_type(2); return;
    case plot_relief: switch_plot_type(3); return;
    case plot_iso: isosurface_command(); return;
    case plot_add_layers:
      if (!add_layers_dialog()) return;
      break;
    case plot_limits:
      // The Limits and Levels buttons open other dialogs for the isosurface than for the sections.
      if (!(iso ? define_iso_limits() : define_map_limits())) return;
      break;
    case plot_plane:
      if (!define_plane()) return;
      break;
    case plot_levels:
      if (!(iso ? define_iso_level() : define_levels())) return;
      break;
    case plot_print:
    case plot_metafile:
    case plot_postscript:
    case plot_ascii: export_command(id); return;
    default: return;
  }
  draw_map_view();
}

}  // namespace

void plot_window() {
  Front_End& f = front_end();
  hide_root_bars();
  gui::window_set_title(0, "GDensel Program: " + rt::ftext(80, f.map.title));
  gui::toolbar_place(1, first_row);
  gui::toolbar_place(2, second_row);
  open = true;
  // Must come before draw_map_view, which draws into this pane.
  pane = drawing_pane();
  gui::command_enable(plot_perspective, false);
  check_plot_type();
  // the colours the settings file keeps (black and white without one)
  f.palette.rgb[gdensel::palette_background] = gdensel::packed_to_rrggbb(f.state.background_rgb);
  f.palette.rgb[gdensel::palette_foreground] = gdensel::packed_to_rrggbb(f.state.foreground_rgb);
  // The plot type outlives a closed viewer, so it may open straight into the isosurface. The
  // toolbars are new each time, so its commands are disabled again here.
  if (f.view.plot_type == 4) {
    for (int id : iso_disabled) gui::command_enable(id, false);
    gui::command_enable(plot_pointer, false);
  }
  // Types 3 and 4 are both moved with the mouse; the flat types wait for the pointer to be
  // switched on.
  if (f.view.plot_type >= 3) mouse_reports(true);
  draw_map_view();
}

bool plot_handle(const gui::Message& m) {
  Front_End& f = front_end();
  gdensel::Map_View_Type& v = f.view;
  switch (m.type) {
    case gui::msg_menu: run_plot_command(m.value1); break;
    case gui::msg_mouse_down:
      // Notes where a drag starts; the moves that follow are measured from there.
      v.mouse_button = m.value1;
      v.mouse_x = m.gx;
      v.mouse_y = m.gy;
      break;
    case gui::msg_mouse_up: v.mouse_button = 0; break;
    case gui::msg_mouse_move:
      if (v.plot_type <= 2) {
        // Window units to plot units through the drawing area.
        const int w = std::max(gui::target_width(pane), 1), h = std::max(gui::target_height(pane), 1);
        const auto a = gdensel::drawing_area(f.map, v, f.plane, w, h);
        const auto u = gdensel::section_units(f.map, v, f.plane);
        // Maps the area's part of the window onto the section's range. With the area from 0.1 to
        // 0.9 and u from 0 to 2, the middle 0.5 gives 0.4 / 0.8 x 2 = 1. Positions outside the
        // area run on beyond the limits.
        const float p = u[0] + (m.gx - a[0]) / (a[2] - a[0]) * (u[1] - u[0]);
        const float q = u[2] + (m.gy - a[1]) / (a[3] - a[1]) * (u[3] - u[2]);
        gui::status_put(1, gdensel::cursor_text(f.map, v, f.plane, p, q));
      } else if (v.plot_type == 3) {
        const float dx = m.gx - v.mouse_x, dy = m.gy - v.mouse_y;
        // Moved along with each message, pressed or not, so that dx and dy are the step since the
        // last message and not since the start.
        v.mouse_x = m.gx;
        v.mouse_y = m.gy;
        if (v.mouse_button == 1) {
          // Only the direction of the step counts: each message turns the surface by 1 degree and
          // tilts it by 0.75, held between 0 and 45. fmod keeps the angle within one turn, so
          // 359.5 goes on to 0.5.
          v.surface_azimuth = std::fmod(v.surface_azimuth + (dx > 0 ? 1.0f : -1.0f), 360.0f);
          v.surface_elevation = dy > 0 ? std::min(v.surface_elevation + 0.75f, 45.0f)
                                       : std::max(v.surface_elevation - 0.75f, 0.0f);
          draw_map_view();
        }
      } else {
        // Drawing units of the isosurface frame.
        const float sx = v.x_max - v.x_min, sy = v.y_max - v.y_min;
        // The mouse position is a fraction of the window, so it is scaled to the frame's units: a
        // step of 0.1 in a frame from -10 to 10 is 2 units.
        const float dx = (m.gx - v.mouse_x) * sx, dy = (m.gy - v.mouse_y) * sy;
        v.mouse_x = m.gx;
        v.mouse_y = m.gy;
        gdensel::iso_mouse_drag(f.iso, v, dx, dy, v.mouse_button);
        draw_map_view();
      }
      break;
    case gui::msg_expose:
    case gui::msg_resize: draw_map_view(); break;
    case gui::msg_close_request:
      // Only closing the root window, number 0, leaves the viewer.
      if (m.window == 0) leave_plot();
      break;
    default: break;
  }
  return true;
}

}  // namespace gdensel_window
