// crv_win_qvprf, the Quick View drawing: the profile shown (observed points
// and line, calculated curve, difference curve under the data, one row of
// reflection ticks per phase, excluded regions masked, title, scales and
// axis titles by scattering variable), and the empty page; both are drawn
// into the window's picture and copied onto the window.
#include <algorithm>
#include <string>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/plot/plot_text_style.h"
#include "curvix/screens/quickview/quick_view.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

constexpr std::uint32_t tick_colour = 32768;        // the toolkit's 0x008000
constexpr std::uint32_t difference_colour = 16711680;  // the toolkit's 0xFF0000
constexpr int marker_221 = 221;

rt::View1<const float> head(const rt::Array1<float>& a, int n) {
  return rt::View1<const float>(a.data(), std::clamp(n, 0, a.size()));
}

// The page: units 0 to 1 on the whole picture, filled with the background.
void page() {
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_line_type(0);
  gui::gr_line_width(1);
  gui::gr_text_angle(0.0f);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_background_rgb(rgb_to_layer(pref_quickview.backcolour));
  gui::gr_clear();
}

void set_style(int line_colour, int marker_colour, int marker, int line_type, int line_width) {
  gui::DataSetStyle st;
  st.line_type = std::max(line_type, 0);
  st.line_width = std::max(line_width, 1);
  st.line_colour = rgb_to_layer(line_colour);
  st.marker_colour = rgb_to_layer(marker_colour);
  st.marker = marker;
  st.marker_width = 0.01f;
  gui::pg_set_style(st);
}

}  // namespace

void plot_quickview(float xmin, float xmax, float ymin, float ymax) {
  Child_Window& w = quickview_window;
  if (!w.open()) return;
  set_mouse_messages(mouse_messages[0], mouse_messages[1], true);
  quickview.drawn = {xmin, ymin, xmax, ymax};
  // A degenerate view (one point, a flat profile) gets a unit span.
  if (!(xmax > xmin)) xmax = xmin + 1.0f;
  if (!(ymax > ymin)) ymax = ymin + 1.0f;
  child_window_begin(w);
  const Diffraction_Pattern& p = quickview.profile;
  const Profile_Info& info = quickview.info;
  const float offset = quickview_offset(p);
  page();
  // The frame in the foreground colour.
  pref_quickview.regioncolour = pref_quickview.areacolour;
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(rgb_to_layer(pref_quickview.areacolour));
  gui::gr_rectangle(qv_frame_lo, qv_frame_lo, qv_frame_hi, qv_frame_hi);
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::pg_area(qv_frame_lo, qv_frame_lo, qv_frame_hi, qv_frame_hi);
  gui::pg_units(xmin, ymin, xmax, ymax);
  // The data sets.
  const int n = std::clamp(p.npts, 0, std::min({p.x.size(), p.y.size(), p.ycalc.size()}));
  const bool mono = rt::trim(info.prof_type) == "MONO";
  const ProfileStyle& obs = profile_style(1);
  const PRF_Preferences& calc = pref_prf;
  gui::pg_clip(true);
  if (n > 0) {
    const rt::View1<const float> x = head(p.x, n), y = head(p.y, n), yc = head(p.ycalc, n);
    set_style(obs.linecolour, obs.markercolour, marker_221, obs.linestyle, obs.linewidth);
    gui::pg_markers(x, y);
    if (!mono) gui::pg_polyline(x, y);
    if (mono) {
      set_style(calc.calccolour, calc.calccolour, marker_221, calc.calclinestyle, calc.calclinewidth);
      gui::pg_markers(x, yc);
    } else {
      set_style(calc.calccolour, calc.calccolour, -1, calc.calclinestyle, calc.calclinewidth);
      gui::pg_polyline(x, yc);
      rt::Array1<float> diff(n);
      for (int i = 1; i <= n; ++i) diff(i) = offset + p.y(i) - p.ycalc(i);
      gui::DataSetStyle st;
      st.line_colour = rgb_to_layer(static_cast<int32_t>(difference_colour));
      st.marker = -1;
      gui::pg_set_style(st);
      gui::pg_polyline(x, head(diff, n));
    }
  }
  gui::pg_clip(false);
  // The reflection ticks, one row per phase.
  gui::gr_colour_rgb(rgb_to_layer(static_cast<int32_t>(tick_colour)));
  gui::gr_line_type(0);
  gui::gr_line_width(1);
  for (const Qv_Tick& t : quickview_ticks(info, offset, xmin, xmax, ymin)) gui::pg_line(t.x, t.y1, t.x, t.y2);
  // The excluded regions, masked in the foreground colour.
  if (pref_quickview.maskregions && info.nexcl > 0) {
    gui::pg_clip(true);
    gui::gr_fill_style(gui::FillStyle::solid);
    gui::gr_colour_rgb(rgb_to_layer(pref_quickview.regioncolour));
    for (const auto& [lo, hi] : quickview_masked_regions(info, xmin, xmax)) {
      float gx1, gy1, gx2, gy2;
      gui::data_to_gr(lo, ymin, gx1, gy1);
      gui::data_to_gr(hi, ymax, gx2, gy2);
      gui::gr_rectangle(gx1, gy1, gx2, gy2);
    }
    gui::gr_fill_style(gui::FillStyle::outline);
    gui::pg_clip(false);
    gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
    gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  }
  // The title, the scales and the axis titles.
  const Graph2D_Preferences& g = pref_graph2d;
  text_style(g.titlecolour, g.titlefont, g.titlestyle, g.titlesize);
  gui::gr_text_size(0.013333f, 0.04f);
  gui::pg_title(rt::trim(p.title));
  text_style(g.xscalecolour, g.xscalefont, g.xscalestyle, g.xscalesize);
  gui::pg_scale_x();
  text_style(g.yscalecolour, g.yscalefont, g.yscalestyle, g.yscalesize);
  gui::pg_scale_y();
  const auto [xt, yt] = quickview_axis_titles(rt::trim(p.scat_var));
  text_style(g.xlabelcolour, g.xlabelfont, g.xlabelstyle, g.xlabelsize);
  gui::pg_x_title(xt, "R");
  text_style(g.ylabelcolour, g.ylabelfont, g.ylabelstyle, g.ylabelsize);
  gui::pg_y_title(yt, "9");
  child_window_show(w);
}

void plot_quickview_empty(int width, int height) {
  Child_Window& w = quickview_window;
  if (!w.open()) return;
  (void)width;
  (void)height;  // the picture takes the drawing area's present size
  child_window_begin(w);
  page();
  gui::gr_colour("black");
  gui::gr_text_font(102, 0);
  gui::gr_text_size(0.02f, 0.05f);
  gui::gr_text(0.5f, 0.5f, "Select the directory to view", gui::TextAlign::centre);
  child_window_show(w);
}

}  // namespace crv
