#include "refinement/front_window/live_plot.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "library/math/math_general.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/agreement.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace {

constexpr std::uint32_t black = 0x000000u, calculated_blue = 0x0000FFu, difference_red = 0xFF0000u,
                        mark_green = 0x008000u, excluded_white = 0xFFFFFFu;

int points(int p) { return std::clamp(pattern_input.npts(p), 0, txv.rows()); }

bool integrated_presentation(int p) { return run_control.cry > 0 || run_identity.integrated_data(p); }

std::vector<float> column(const rt::Array2<float>& a, int p, int n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) v[static_cast<std::size_t>(i - 1)] = a(i, p);
  return v;
}

rt::View1<const float> view(const std::vector<float>& v) {
  return rt::View1<const float>(v.data(), static_cast<int>(v.size()));
}

// The frame of the plot on the selected pane or bitmap: the whole target
// in units 0 to 1, the plotting region from 0.15 to 0.85, the data units of
// the zoom box with room below it for the difference curve and the marks.
void set_plot_frame() {
  const Zoom_Box& z = live_plot.zoom_box;
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  gui::pg_area(0.15f, 0.15f, 0.85f, 0.85f);
  gui::pg_units(z.x_min, z.y_min - 3.0f * z.y_margin, z.x_max, z.y_max + z.y_margin);
}

std::string caption(int p, std::int32_t cycle) {
  const std::string name =
      std::string(rt::trim(run_identity.data_file_name(p))) + std::string(rt::trim(run_identity.data_file_ext(p)));
  std::string c = " ";
  if (run_control.cry == 3) {
    c = "Function evaluations: " + rt::fmt("(i10)", cycle) + std::string(11, ' ') + name;
  } else {
    if (pattern_input.tsamp(p) > 1.0e-6f) c = "Temperature: " + rt::fmt("(f8.2)", pattern_input.tsamp(p)) + "    ";
    else
      c.clear();
    c += "Cycle:" + rt::fmt("(i3)", cycle) + "     Chi2:" + rt::fmt("(g10.3)", live_plot_chi2(p)) + name;
  }
  return rt::ftext(120, c);
}

// The last cycle number a refresh drew, for redraws from window events.
std::int32_t last_cycle = 0;

void draw_profile_parts(int p, int n, const std::vector<float>& x, const std::vector<float>& yo,
                        const std::vector<float>& yc_v) {
  const Zoom_Box& z = live_plot.zoom_box;
  const float off = z.y_min - 2.0f * z.y_margin;
  const int cry = run_control.cry;
  const int ipr = pattern_control.ipr(p);
  std::vector<float> b(static_cast<std::size_t>(n), 0.0f);
  if (cry == 0 || (cry < 0 && ipr >= 0))
    for (int i = 1; i <= n; ++i) b[static_cast<std::size_t>(i - 1)] = background_at_point(i, p);
  // The calculated profile never holds the background: it is added for
  // every drawing, during a run and after it alike.
  std::vector<float> calc(yc_v), diff(yo);
  for (std::size_t i = 0; i < calc.size(); ++i) {
    calc[i] = yc_v[i] + b[i];
    diff[i] = yo[i] - yc_v[i] - b[i] + off;
  }
  gui::gr_colour_rgb(calculated_blue);
  gui::pg_polyline(view(x), view(calc));
  gui::gr_colour_rgb(difference_red);
  gui::pg_polyline(view(x), view(diff));
  if (ipr < 0 && cry != 0) return;

  // Reflection marks: one row per phase below y_min.
  gui::gr_colour_rgb(mark_green);
  const float h = z.y_margin / static_cast<float>(std::max(run_control.nph + 1, 4));
  int total = 0;
  for (int k = 1; k <= limits::npht; ++k) total += reflection_phases.nrefl(k)(p);
  total = std::min(total, irefs.rows());
  for (int j = 1; j <= total; ++j) {
    const float xr = refs_at(j, 2, p);
    if (!(z.x_min < xr && xr < z.x_max)) continue;
    const float phase = static_cast<float>(unpack_reflection_word(irefs(j, p)).phase);
    const float top = z.y_min - phase * h;
    gui::pg_line(xr, top, xr, top - 2.0f * h);
  }
  // Excluded regions: white dashed rectangles over the whole height.
  gui::gr_colour_rgb(excluded_white);
  gui::gr_line_type(4);
  for (int k = 1; k <= pattern_control.nex(p); ++k) {
    const float xl = std::max(z.x_min, control_file_head.exc_low(k, p));
    const float xr = std::min(z.x_max, control_file_head.exc_high(k, p));
    if (z.x_min < xr && xl < z.x_max) gui::pg_rectangle(xl, z.y_min - 3.0f * z.y_margin, xr, z.y_max + z.y_margin);
  }
  gui::gr_line_type(0);
}

}  // namespace

float live_plot_chi2(int p) { return pattern_agreement(p).all.chi2; }

int live_plot_pattern() {
  const int p = tail_state.plot_pattern;
  return p >= 1 && p <= limits::npatt ? p : 1;
}

void live_plot_ranges() {
  const int p = live_plot_pattern();
  const int n = points(p);
  Zoom_Box& z = live_plot.zoom_box;
  if (n <= 0) {
    z = Zoom_Box{};
    return;
  }
  if (integrated_presentation(p)) {
    float lo = txv(1, p), hi = txv(1, p), ymax = -1.0e10f;
    for (int i = 1; i <= n; ++i) {
      lo = std::min(lo, txv(i, p));
      hi = std::max(hi, txv(i, p));
      ymax = std::max(ymax, y(i, p));
    }
    z.x_min = lo - 0.02f;
    z.x_max = hi + 0.02f;
    z.y_min = 0.0f;
    z.y_max = ymax;
    z.y_margin = 0.08f * z.y_max;
    return;
  }
  const float lower = tail_state.th1_tof1(p), upper = tail_state.th2_tof2(p);
  const rt::View1<const float> x(&txv(1, p), n);
  const int i1 = klvr_math_general::locate_r(x, n, lower);
  const int i2 = klvr_math_general::locate_r(x, n, upper);
  z.x_min = z.y_min = 1.0e10f;
  z.x_max = z.y_max = -1.0e10f;
  for (int i = std::max(i1, 1); i <= std::min(i2, n); ++i) {
    z.x_min = std::min(z.x_min, txv(i, p));
    z.y_min = std::min(z.y_min, y(i, p));
    z.x_max = std::max(z.x_max, txv(i, p));
    z.y_max = std::max(z.y_max, y(i, p));
  }
  if (z.y_min < 0.0f) z.y_min = 0.0f;
  z.x_min = std::max(z.x_min, lower);
  z.x_max = std::min(z.x_max, upper);
  z.y_margin = 0.08f * (z.y_max - z.y_min);
  // Limits that leave nothing to show (both below the first point, or in
  // the wrong order) show the whole pattern.
  if (!(z.x_min < z.x_max) || !(z.y_min <= z.y_max)) {
    z.x_min = z.y_min = 1.0e10f;
    z.x_max = z.y_max = -1.0e10f;
    for (int i = 1; i <= n; ++i) {
      z.x_min = std::min(z.x_min, txv(i, p));
      z.x_max = std::max(z.x_max, txv(i, p));
      z.y_min = std::min(z.y_min, y(i, p));
      z.y_max = std::max(z.y_max, y(i, p));
    }
    if (z.y_min < 0.0f) z.y_min = 0.0f;
    z.y_margin = 0.08f * (z.y_max - z.y_min);
  }
  // A flat pattern still gets a height.
  if (!(z.y_margin > 0.0f)) z.y_margin = 1.0f;
  if (!(z.x_min < z.x_max)) z.x_max = z.x_min + 1.0f;
}

void clear_live_plot() {
  if (!gui::window_exists(live_plot.plot_window)) return;
  gui::gr_select(live_plot.plot_window);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_clear();
  set_plot_frame();
}

void draw_live_plot() {
  const int pane = live_plot.plot_window;
  if (!gui::window_exists(pane)) return;
  const int p = live_plot_pattern();
  const int n = points(p);
  const Zoom_Box& z = live_plot.zoom_box;
  gui::gr_select(pane);
  set_plot_frame();
  if (live_plot.plot_bitmap != 0) gui::bitmap_destroy(live_plot.plot_bitmap);
  live_plot.plot_bitmap = gui::bitmap_create(gui::window_width(pane), gui::window_height(pane));
  gui::gr_select(live_plot.plot_bitmap);
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_line_type(0);
  set_plot_frame();
  gui::gr_clear();
  gui::gr_text_size(0.004f, 0.005f);

  const std::vector<float> x = column(txv, p, n), yo = column(y, p, n), yc_v = column(yc, p, n);
  // The curves and marks stay inside the plotting region, also when a zoom
  // cuts the peaks.
  gui::pg_clip(true);
  gui::gr_colour_rgb(black);
  gui::pg_markers(view(x), view(yo));
  const bool integrated = integrated_presentation(p) && pattern_control.ipr(p) >= 0;
  if (integrated) {
    const float off = z.y_min - 2.0f * z.y_margin;
    std::vector<float> diff(yo);
    for (std::size_t i = 0; i < diff.size(); ++i) diff[i] = yo[i] - yc_v[i] + off;
    gui::gr_colour_rgb(calculated_blue);
    gui::pg_markers(view(x), view(yc_v));
    gui::gr_colour_rgb(difference_red);
    gui::pg_markers(view(x), view(diff));
    gui::pg_line(z.x_min, off, z.x_max, off);
  } else {
    draw_profile_parts(p, n, x, yo, yc_v);
  }

  gui::pg_clip(false);
  gui::gr_colour_rgb(black);
  gui::pg_frame();
  gui::gr_text_size(0.013333f, 0.04f);
  gui::pg_axes(z.y_min - 3.0f * z.y_margin);
  if (integrated) {
    gui::pg_axis_titles("sin(Theta)/Lambda", "Intensity (arb. units)");
  } else {
    switch (pattern_control.uni(p)) {
      case 0: gui::pg_axis_titles("2Theta", "Intensity (arb. units)"); break;
      case 1: gui::pg_axis_titles("TOF (usec)", "Intensity (arb. units)"); break;
      case 2: gui::pg_axis_titles("Energy (KeV)", ""); break;
      default: break;
    }
  }
  live_plot.caption = caption(p, last_cycle);
  gui::pg_title(rt::trim(live_plot.caption), true);

  gui::bitmap_put(live_plot.plot_bitmap, pane, 0, 0);
  gui::gr_select(pane);
  set_plot_frame();
  gui::pump_display();
}

void refresh_live_plot_window(std::int32_t count) {
  if (!live_plot.plot_ready) {
    live_plot_ranges();
    clear_live_plot();
    live_plot.plot_ready = true;
  } else if (live_plot.new_run) {
    live_plot_ranges();
    clear_live_plot();
    live_plot.new_run = false;
  }
  if (count > 0) {
    last_cycle = count;
    draw_live_plot();
  }
}

void check_stop_request_window(std::int32_t& cycle) {
  const std::string dir(rt::trim(rt::ftext(256, rt::get_environment_variable("TESSARO").value_or(""))));
  const std::string name = dir.empty() ? std::string("tessaro.tmp")
                                       : dir + std::string(rt::trim(run_identity.path_separator)) + "tessaro.tmp";
  if (!rt::file_exists(name)) return;
  std::string line;
  {
    std::ifstream f(name);
    if (!f || !std::getline(f, line)) return;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const std::string_view request = rt::trim(std::string_view(line).substr(first));
  if (request == "TESSARO STOP REQUIRED") stop_warning_box("TESSARO INTERRUPTED", 1);
  else if (request == "TESSARO FINISH REQUIRED")
    cycle = run_control.ncy + 1;
}

void install_live_plot_hooks() {
  Sink_Bodies b;
  b.live_plot = refresh_live_plot_window;
  b.stop_request = check_stop_request_window;
  install_sink_bodies(b);
}

}  // namespace tessaro
