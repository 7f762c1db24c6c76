// crv_2d_detector: the drawing of the frame viewer: the title screen, the
// image of the map as a contour graph (the look of the main program's
// contour graph, its preferences), and the line graphs of the cross
// section and the omega scan. Every picture goes to an off-screen bitmap
// first and is copied into its pane in one go.
#include <algorithm>
#include <cmath>
#include <limits>

#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_text_style.h"
#include "curvix/model/plot/surface_grid.h"
#include "library/math/math_general.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

constexpr std::uint32_t blue = 0x0000ff;

// Every picture of the viewer's panes is drawn into its bitmap first.
void begin_pane_bitmap(int pane, std::uint32_t background) {
  crv::begin_pane_bitmap(pane, frame_viewer.bitmap, background);
}
// The pane is selected again before the copy, because everything since begin_pane_bitmap was
// directed at the off-screen bitmap. Each drawing method must end here, otherwise its picture
// stays in the bitmap and the pane keeps its old content.
void end_pane_bitmap(int pane) {
  gui::gr_select(pane);
  gui::bitmap_put(frame_viewer.bitmap, pane, 0, 0);
}

// Pixel positions are whole numbers, so a coordinate belongs to the pixel whose number is nearest:
// 10.4 gives 10 and 10.6 gives 11.
long nearest_index(float x) { return std::lround(x); }

// The grid axes of the view: x and y of the section on show.
const rt::Array1<float>& view_x_axis(const Frame_Viewer& v) { return v.view_l || v.view_k ? v.grid_h : v.grid_k; }
// Together with view_x_axis this yields h across and k up for an l section, h across and l up for
// a k section, and k across and l up for an h section. The mouse code uses the same pairing, and
// the two must stay equal or the readout would name other coordinates than those drawn.
const rt::Array1<float>& view_y_axis(const Frame_Viewer& v) { return v.view_l ? v.grid_k : v.grid_l; }

}  // namespace

// Positions and offsets are fractions of unit_width and unit_height, so the layout follows the
// units of the bitmap. Without an existing pane nothing is drawn and the shared bitmap is left
// alone.
void Detector2D_TitleScreen() {
  const Frame_Viewer& v = frame_viewer;
  if (!gui::window_exists(v.pane_draw)) return;
  begin_pane_bitmap(v.pane_draw, 0xc0c0c0);
  gui::gr_colour_rgb(blue);
  gui::gr_text_font(101, 1);
  gui::gr_text_size(0.05f, 0.07f);
  gui::gr_text(0.5f * unit_width, 0.6f * unit_height, rt::trim(progname), gui::TextAlign::centre);
  gui::gr_text_font(101, 3);
  gui::gr_text_size(0.02f, 0.04f);
  gui::gr_text(0.5f * unit_width, 0.5f * unit_height, "2D/3D Image Visualisation of 2D-detectors",
               gui::TextAlign::centre);
  gui::gr_text_font(101, 1);
  gui::gr_text_size(0.015f, 0.03f);
  gui::gr_text(0.5f * unit_width, 0.2f * unit_height,
               std::string(rt::trim(progversion)) + "  " + std::string(rt::trim(progdate)), gui::TextAlign::centre);
  gui::gr_text_font(0, 0);
  end_pane_bitmap(v.pane_draw);
}

// The pixel titles are set first and stay unless the map has reciprocal-lattice axes. The titles
// then follow the same choice as view_x_axis and view_y_axis; with view_k set they are H across
// and L up.
void image_axis_titles(std::string& xtitle, std::string& ytitle) {
  const Frame_Viewer& v = frame_viewer;
  xtitle = "X-Horizontal PIXEL";
  ytitle = "Y-Vertical PIXEL";
  if (!v.rlu_axes) return;
  xtitle = v.view_l || v.view_k ? " H-(r.l.u.)" : " K-(r.l.u.)";
  ytitle = v.view_h || v.view_k ? " L-(r.l.u.)" : " K-(r.l.u.)";
}

// Turns a window in plot coordinates into inclusive, 1-based index ranges of frame_image. A window
// that lies outside the map comes back with a first index above the last, which the caller has to
// treat as empty: on a map of 100 rows, 120 to 130 gives i1 = 120 and i2 = 100.
void image_index_window(float xmin, float xmax, float ymin, float ymax, int& i1, int& i2, int& j1, int& j2) {
  const Frame_Viewer& v = frame_viewer;
  if (!v.rlu_axes) {
    i1 = static_cast<int>(nearest_index(xmin));
    i2 = static_cast<int>(nearest_index(xmax));
    j1 = static_cast<int>(nearest_index(ymin));
    j2 = static_cast<int>(nearest_index(ymax));
  } else {
    const rt::Array1<float>& ax = view_x_axis(v);
    const rt::Array1<float>& ay = view_y_axis(v);
    // Without an axis the range is set to 1 to 0, an empty one, instead of searching an array that
    // has no elements.
    i1 = ax.size() > 0 ? klvr_math_general::locate_rb(ax.view(), xmin) : 1;
    i2 = ax.size() > 0 ? klvr_math_general::locate_rb(ax.view(), xmax) : 0;
    j1 = ay.size() > 0 ? klvr_math_general::locate_rb(ay.view(), ymin) : 1;
    j2 = ay.size() > 0 ? klvr_math_general::locate_rb(ay.view(), ymax) : 0;
  }
  // Never outside the map.
  i1 = std::max(i1, 1);
  j1 = std::max(j1, 1);
  i2 = std::min(i2, v.frame_image.rows());
  j2 = std::min(j2, v.frame_image.cols());
}

void Detector2D_DrawImage(float xmin, float xmax, float ymin, float ymax) {
  Frame_Viewer& v = frame_viewer;
  Main_Window& w = main_window;
  if (!gui::window_exists(v.pane_draw)) return;
  Contour_Preferences& c = pref_contour;
  // The limits are shared through main_window: the mouse code tests the pointer against them and
  // falls back on them when a drag is too short for a zoom. They have to be set on each drawing,
  // even when the section turns out empty.
  w.drawnxmin = xmin;
  w.drawnxmax = xmax;
  w.drawnymin = ymin;
  w.drawnymax = ymax;
  // 2. The section of the map.
  int i1, i2, j1, j2;
  image_index_window(xmin, xmax, ymin, ymax, i1, i2, j1, j2);
  // Both ends count, so indices 11 to 20 make 10 columns. Zero or a negative number means that no
  // pixel falls into the window; the grid then stays unfilled and the value range is 0 to 0.
  const int nx = i2 - i1 + 1, ny = j2 - j1 + 1;
  Surface_Grid g;
  float zmin = 0.0f, zmax = 0.0f;
  if (nx >= 1 && ny >= 1) {
    // In pixel mode the axes are those stored with the image, otherwise the two grid axes of the
    // section on show.
    const rt::Array1<float>& ax = v.rlu_axes ? view_x_axis(v) : v.image_x;
    const rt::Array1<float>& ay = v.rlu_axes ? view_y_axis(v) : v.image_y;
    g.nx = nx;
    g.ny = ny;
    g.x = rt::Array1<float>(nx);
    g.y = rt::Array1<float>(ny);
    g.z = rt::Array2<float>(nx, ny);
    // The grid counts from 1 while the map counts from i1, hence the offset: with i1 = 11, grid
    // column 1 is map index 11. Where the axis is shorter than the map, the index itself serves as
    // the coordinate.
    for (int i = 1; i <= nx; ++i) g.x(i) = i1 + i - 1 <= ax.size() ? ax(i1 + i - 1) : static_cast<float>(i1 + i - 1);
    for (int j = 1; j <= ny; ++j) g.y(j) = j1 + j - 1 <= ay.size() ? ay(j1 + j - 1) : static_cast<float>(j1 + j - 1);
    // The search starts from the opposite extremes so that the first ordinary value replaces both.
    // A NaN fails both comparisons and leaves the range as it is, though it is still copied into
    // the grid.
    zmin = std::numeric_limits<float>::max();
    zmax = -std::numeric_limits<float>::max();
    for (int j = 1; j <= ny; ++j)
      for (int i = 1; i <= nx; ++i) {
        const float z = v.frame_image(i1 + i - 1, j1 + j - 1);
        g.z(i, j) = z;
        zmin = std::min(zmin, z);
        zmax = std::max(zmax, z);
      }
  }
  // 3 - 5. The bitmap, the plot area, background and foreground.
  begin_pane_bitmap(v.pane_draw, rgb_to_layer(c.backcolour));
  // Slot 0 belongs to the image. It is cleared and refilled on each drawing, because
  // select_pane_units rebuilds the plot coordinates from its area and plot limits when the mouse
  // moves; a stale slot would shift the readout and the zoom.
  Plot_Layout_Slot& s = v.plot_layout[0];
  s = Plot_Layout_Slot{};
  s.units = {0.0f, unit_width, 0.0f, unit_height};
  // The left, right and lower margins are all frame_lo_fraction; just the upper edge has a
  // fraction of its own.
  const float y1 = frame_lo_fraction, x1 = y1, x2 = 1.0f - y1, y2 = frame_hi_fraction;
  gui::pg_area(x1 * unit_width, y1 * unit_height, x2 * unit_width, y2 * unit_height);
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(rgb_to_layer(c.areacolour));
  gui::gr_rectangle(x1 * unit_width, y1 * unit_height, x2 * unit_width, y2 * unit_height);
  // The outline style is put back once the background is filled, so that rectangles drawn later
  // are not painted solid over the picture.
  gui::gr_fill_style(gui::FillStyle::outline);
  // 6, 7. Plot units and value range.
  gui::pg_units(xmin, ymin, xmax, ymax);
  s.area = {x1, x2, y1, y2};
  s.plot = {xmin, xmax, ymin, ymax};
  s.zrange = {zmin, zmax};
  // 8. The contours; the custom fill's stored values clamped first.
  if (c.contourtype == 5) {
    // c refers to pref_contour itself, so the corrected values remain in the preferences after
    // this drawing.
    c.customlevels = std::clamp(c.customlevels, 4, 20);
    // Rounds down to a multiple of four: 10 becomes 8 and 7 becomes 4. The clamp comes first, so
    // the result stays between 4 and 20.
    c.customlevels -= c.customlevels % 4;
    c.granularity = std::clamp(c.granularity, 3, 50);
  }
  // An empty section skips the contours, but titles, scales and border are still drawn, so the
  // pane shows an empty plot instead of the previous picture.
  if (g.nx >= 1 && g.ny >= 1) draw_contour_type(g, zmin, zmax, c.contourtype);
  // 9 - 13. Titles, scales and border, then one copy to the pane.
  std::string xt, yt;
  image_axis_titles(xt, yt);
  // A title that is blank after trimming counts as missing, and the one from the contour
  // preferences takes its place.
  const std::string_view title = rt::trim(v.plot_title).empty() ? c.title.trimmed() : rt::trim(v.plot_title);
  draw_contour_decorations(title, xt, yt);
  end_pane_bitmap(v.pane_draw);
}

// Draws one of two line graphs by view_mode: 0 is the cross section in its own window, 1 the omega
// scan in the main drawing pane. Both fill x and y and their limits, then share the layout and
// drawing below. Any other mode, or a target window that does not exist, draws nothing.
void Detector2D_DrawCut() {
  Frame_Viewer& v = frame_viewer;
  Main_Window& w = main_window;
  // The cross section goes to the drawing area of its own window.
  const int target = v.view_mode != 0 ? v.pane_draw : v.win_cut > 0 ? gui::window_drawing_area(v.win_cut) : -1;
  if (v.view_mode != 0 && v.view_mode != 1) return;
  if (!gui::window_exists(target)) return;
  begin_pane_bitmap(target, 0xffffff);
  rt::Array1<float> x, y;
  float xmin, xmax, ymin, ymax;
  std::string title, xtitle;
  if (v.view_mode == 0) {
    const int n = static_cast<int>(v.cut_profile.size());
    x.resize(n);
    y.resize(n);
    xmin = std::numeric_limits<float>::max();
    xmax = -xmin;
    // Both limits start at zero, so the intensity axis of a cross section includes zero whatever
    // the data: values from 50 to 200 are drawn from 0 to 220. The omega scan below starts from
    // the extremes and follows its data instead.
    float lo = 0.0f, hi = 0.0f;
    // The profile along the line, against the coordinate that varies on
    // it (a vertical cut against y).
    const std::vector<float> along = cut_abscissa();
    for (int k = 1; k <= n; ++k) {
      // Points beyond the end of the abscissa list are placed at 0 instead of reading past it.
      x(k) = k <= static_cast<int>(along.size()) ? along[static_cast<std::size_t>(k - 1)] : 0.0f;
      xmin = std::min(xmin, x(k));
      xmax = std::max(xmax, x(k));
      y(k) = v.cut_profile[static_cast<std::size_t>(k - 1)];
      lo = std::min(lo, y(k));
      hi = std::max(hi, y(k));
    }
    ymin = 0.9f * lo;
    ymax = 1.1f * hi;
    title = "Cross Section";
    xtitle = "Pixels";
  } else {
    const int n = v.omega_profile.size();
    x.resize(n);
    y.resize(n);
    float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    for (int f = 1; f <= n; ++f) {
      x(f) = static_cast<float>(f);
      y(f) = v.omega_profile(f);
      lo = std::min(lo, y(f));
      hi = std::max(hi, y(f));
    }
    xmin = 1.0f;
    // The axis covers the frames of the numor, not the length of the profile, and the lower bound
    // of 1 keeps the limit valid when there are no frames.
    xmax = static_cast<float>(std::max(v.nframes, 1));
    ymin = 0.9f * lo;
    ymax = 1.1f * hi;
    title = "Omega Scan";
    xtitle = "Frames";
  }
  // Slot 1 is the omega scan, which select_pane_units reads back for the mouse; slot 2 is the
  // cross section. Slot 0 stays untouched, so the image keeps its coordinates while a cross
  // section is drawn beside it.
  Plot_Layout_Slot& s = v.plot_layout[v.view_mode == 0 ? 2 : 1];
  s = Plot_Layout_Slot{};
  s.area = {0.15f, 0.9f, 0.15f, 0.9f};
  s.plot = {xmin, xmax, ymin, ymax};
  // Only the omega scan occupies the main pane, so only it may replace the drawn limits. If the
  // cross section did so too, the mouse over the image would be tested against the limits of
  // another graph.
  if (v.view_mode == 1) {
    w.drawnxmin = xmin;
    w.drawnxmax = xmax;
    w.drawnymin = ymin;
    w.drawnymax = ymax;
  }
  gui::pg_area(0.15f * unit_width, 0.15f * unit_height, 0.9f * unit_width, 0.9f * unit_height);
  // An empty range (a vertical cut, no frames) is drawn over a unit width.
  const float ux = xmax > xmin ? xmax : xmin + 1.0f;
  // A cut with nothing but zeros has ymin = ymax = 0 and is drawn over 0 to 1, since a range of no
  // height cannot be scaled.
  const float uy = ymax > ymin ? ymax : ymin + 1.0f;
  gui::pg_units(xmin, ymin, ux, uy);
  gui::gr_colour_rgb(0x000000);
  gui::gr_text_font(101, 0);
  gui::gr_text_size(0.0133f, 0.04f);
  gui::pg_title_coded(title, "C");
  gui::pg_x_title(xtitle, "C");
  gui::pg_y_title("Intensity", "CV");
  gui::pg_frame();
  gui::pg_scale_x();
  gui::pg_scale_y();
  gui::DataSetStyle st;
  st.line_type = 0;
  st.line_width = 1;
  st.line_colour = 0x000000;
  gui::pg_set_style(st);
  if (x.size() > 0) gui::pg_polyline(x.view(), y.view());
  end_pane_bitmap(target);
}

// Title and map are built for the current axes before the drawing, which reads both from
// frame_viewer. The whole extent is drawn, so an earlier zoom is not kept. Setting frame_shown
// last is what lets handle_pane_mouse respond to the left button and to movement.
void plot_frame_map() {
  Frame_Viewer& v = frame_viewer;
  if (v.rlu_axes) {
    v.plot_title = grid_section_title();
    build_grid_section();
  } else {
    v.plot_title = frame_map_title();
    build_frame_image();
  }
  Detector2D_DrawImage(v.image_extent[0], v.image_extent[1], v.image_extent[2], v.image_extent[3]);
  v.frame_shown = true;
}

}  // namespace crv
