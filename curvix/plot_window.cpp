#include "curvix/plot_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "curvix/initialize_preferences.h"
#include "curvix/modes.h"
#include "curvix/profile_records.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// The unit box of the window and the plot frame at 0.15 and 0.85 of it.
constexpr float unit_width = 1200.0f, unit_height = 800.0f;
constexpr float frame_left = 0.15f * unit_width, frame_right = 0.85f * unit_width;
constexpr float frame_bottom = 0.15f * unit_height, frame_top = 0.85f * unit_height;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// The window's units and plot frame on the selected pane or bitmap.
void set_plot_frame() {
  const Main_Window& w = main_window;
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::pg_area(frame_left, frame_bottom, frame_right, frame_top);
  gui::pg_units(w.plotxmin, w.plotymin, w.plotxmax, w.plotymax);
}

// The plot window of the whole pattern: its x range, its intensities with
// a twentieth of their range above and below.
void data_limits() {
  Main_Window& w = main_window;
  const Diffraction_Pattern& p = profiles(1);
  float x0 = p.x(1), x1 = p.x(p.npts), y0 = p.y(1), y1 = p.y(1);
  for (int k = 1; k <= nperfiles; ++k) {
    const Diffraction_Pattern& q = profiles(k);
    for (int i = 1; i <= q.npts; ++i) {
      x0 = std::min(x0, q.x(i));
      x1 = std::max(x1, q.x(i));
      y0 = std::min(y0, q.y(i));
      y1 = std::max(y1, q.y(i));
    }
  }
  w.dataxmin = x0;
  w.dataxmax = x1;
  w.dataymin = y0;
  w.dataymax = y1;
}

void whole_pattern() {
  Main_Window& w = main_window;
  const float margin = w.dataymax > w.dataymin ? 0.05f * (w.dataymax - w.dataymin) : 1.0f;
  w.plotxmin = w.dataxmin;
  w.plotxmax = w.dataxmax;
  if (!(w.plotxmin < w.plotxmax)) w.plotxmax = w.plotxmin + 1.0f;
  w.plotymin = w.dataymin - margin;
  w.plotymax = w.dataymax + margin;
}

// The graph of the shown profiles into the window's bitmap, then onto the window.
void draw_plot() {
  Main_Window& w = main_window;
  if (!gui::window_exists(w.pane)) return;
  if (w.bitmap != 0) gui::bitmap_destroy(w.bitmap);
  w.bitmap = gui::bitmap_create(gui::window_width(w.pane), gui::window_height(w.pane));
  gui::gr_select(w.bitmap);
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_line_type(0);
  set_plot_frame();
  gui::gr_clear();
  if (nperfiles >= 1 && rt::trim(graphmode) != "none") {
    const Diffraction_Pattern& p = profiles(1);
    // The frame and axes first, so that the curve shows up to its ends.
    gui::gr_colour("Black");
    gui::pg_frame();
    gui::gr_text_size(0.011f, 0.03f);
    gui::pg_axes(w.plotymin);
    gui::pg_axis_titles(trimmed(p.scat_var), "Intensity");
    gui::pg_title(trimmed(profiles_info(1).filename));
    gui::pg_clip(true);
    for (int k = 1; k <= nperfiles; ++k) {
      if (!profileshown(k)) continue;
      const Diffraction_Pattern& q = profiles(k);
      const rt::View1<const float> x(q.x.data(), q.npts), y(q.y.data(), q.npts);
      gui::gr_colour_rgb(rgb_to_layer(profile_style(k).linecolour));
      gui::pg_polyline(x, y);
    }
    gui::pg_clip(false);
  }
  gui::bitmap_put(w.bitmap, w.pane, 0, 0);
  gui::gr_select(w.pane);
  set_plot_frame();
}

void rubber_band(float x1, float y1, float x2, float y2) { gui::gr_rectangle(x1, y1, x2, y2); }

void mouse_down(const gui::Message& m) {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  set_plot_frame();
  if (m.value1 == 1) {
    set_mouse_messages(true, true, true);
    w.start_x = w.last_x = m.gx;
    w.start_y = w.last_y = m.gy;
    gui::gr_colour("Black");
    gui::gr_line_type(0);
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    rubber_band(w.start_x, w.start_y, w.last_x, w.last_y);
    w.dragging = true;
  } else if (m.value1 == 3) {
    whole_pattern();
    draw_plot();
  }
}

void mouse_move(const gui::Message& m) {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  rubber_band(w.start_x, w.start_y, w.last_x, w.last_y);
  rubber_band(w.start_x, w.start_y, m.gx, m.gy);
  w.last_x = m.gx;
  w.last_y = m.gy;
}

void mouse_up(const gui::Message& m) {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  set_mouse_messages(true, false, true);
  rubber_band(w.start_x, w.start_y, w.last_x, w.last_y);
  gui::gr_plot_mode(gui::PlotMode::normal);
  w.dragging = false;
  // A click without a drag zooms nothing.
  if (std::fabs(m.gx - w.start_x) < 1.0f || std::fabs(m.gy - w.start_y) < 1.0f) return;
  float x1, y1, x2, y2;
  set_plot_frame();
  gui::gr_to_data(w.start_x, w.start_y, x1, y1);
  gui::gr_to_data(m.gx, m.gy, x2, y2);
  w.plotxmin = std::min(x1, x2);
  w.plotxmax = std::max(x1, x2);
  w.plotymin = std::min(y1, y2);
  w.plotymax = std::max(y1, y2);
  draw_plot();
}

}  // namespace

void plot_remake() {
  if (nperfiles >= 1) {
    data_limits();
    whole_pattern();
    set_calcmode(0);
    if (nperfiles == 1) {
      set_graphmode_single();
    } else {
      set_graphmode_multi();
    }
  }
  draw_plot();
}

void plot_redraw() { draw_plot(); }

void plot_repaint() {
  if (main_window.bitmap != 0) gui::bitmap_put(main_window.bitmap, main_window.pane, 0, 0);
}

void plot_emptyscreen() { draw_plot(); }

void plot_focus() {
  if (nperfiles >= 1) whole_pattern();
}

void mousemovement_standard(const gui::Message& m) {
  if (nperfiles < 1 || m.window != main_window.pane) return;
  switch (m.type) {
    case gui::msg_mouse_down: mouse_down(m); break;
    case gui::msg_mouse_move:
      if (main_window.dragging) mouse_move(m);
      break;
    case gui::msg_mouse_up:
      if (main_window.dragging) mouse_up(m);
      break;
    default: break;
  }
}

}  // namespace crv
