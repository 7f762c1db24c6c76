#include "refinement/front_window/live_plot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/files.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/data_file_numbers.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

constexpr std::uint32_t black = 0x000000u, calculated_blue = 0x0000FFu, difference_red = 0xFF0000u,
                        mark_green = 0x008000u, excluded_white = 0xFFFFFFu;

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

// The highest cycle number the refreshes of the run drew, for the caption
// and for redraws from window events: the listing of integrated
// intensities at the end of a run refreshes with the count 1.
std::int32_t last_cycle = 0;
// The run being made has drawn.
bool drawn_in_run = false;

void draw_profile_parts(int p, const Plot_Curves& c) {
  gui::gr_colour_rgb(calculated_blue);
  gui::pg_polyline(view(c.x), view(c.calculated));
  gui::gr_colour_rgb(difference_red);
  gui::pg_polyline(view(c.x), view(c.difference));

  // Reflection marks: one row per phase below y_min.
  const std::vector<Plot_Mark> marks = live_plot_marks(p);
  const std::vector<Plot_Region> regions = live_plot_regions(p);
  if (marks.empty() && regions.empty()) return;
  gui::gr_colour_rgb(mark_green);
  for (const Plot_Mark& m : marks) gui::pg_line(m.x, m.y_top, m.x, m.y_bottom);
  // Excluded regions: white dashed rectangles over the whole height.
  gui::gr_colour_rgb(excluded_white);
  gui::gr_line_type(4);
  for (const Plot_Region& r : regions) gui::pg_rectangle(r.x_low, r.y_low, r.x_high, r.y_high);
  gui::gr_line_type(0);
}

}  // namespace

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

  const Plot_Curves c = live_plot_curves(p);
  // The curves and marks stay inside the plotting region, also when a zoom
  // cuts the peaks.
  gui::pg_clip(true);
  gui::gr_colour_rgb(black);
  gui::pg_markers(view(c.x), view(c.observed));
  const bool integrated = c.integrated;
  if (integrated) {
    gui::gr_colour_rgb(calculated_blue);
    gui::pg_markers(view(c.x), view(c.calculated));
    gui::gr_colour_rgb(difference_red);
    gui::pg_markers(view(c.x), view(c.difference));
    gui::pg_line(z.x_min, c.offset, z.x_max, c.offset);
  } else {
    draw_profile_parts(p, c);
  }

  gui::pg_clip(false);
  gui::gr_colour_rgb(black);
  gui::pg_frame();
  gui::gr_text_size(0.013333f, 0.04f);
  gui::pg_axes(z.y_min - 3.0f * z.y_margin);
  if (const Plot_Titles t = live_plot_titles(p); t.shown) gui::pg_axis_titles(t.x, t.y);
  live_plot.caption = live_plot_caption(p, last_cycle);
  gui::pg_title(rt::trim(live_plot.caption), true);

  gui::bitmap_put(live_plot.plot_bitmap, pane, 0, 0);
  gui::gr_select(pane);
  set_plot_frame();
  gui::pump_display();
}

void refresh_live_plot_window(std::int32_t count) {
  // The first refresh of a run (the program's first one too) fits the
  // zoom box and counts the caption's cycles from 0; the later ones of the
  // run keep both.
  if (!live_plot.plot_ready || live_plot.new_run) {
    live_plot_ranges();
    clear_live_plot();
    live_plot.plot_ready = true;
    live_plot.new_run = false;
    last_cycle = 0;
  }
  if (count > 0) {
    last_cycle = std::max(last_cycle, count);
    drawn_in_run = true;
    draw_live_plot();
  }
}

void live_plot_run_starts() {
  live_plot.new_run = true;
  live_plot.background_in_calculated = false;
  last_cycle = 0;
  drawn_in_run = false;
}

void live_plot_run_ended() {
  live_plot.background_in_calculated = true;
  if (!drawn_in_run) return;
  live_plot_ranges();
  clear_live_plot();
  draw_live_plot();
}

namespace {

// A request acted on is taken out of its file, so that it does not act
// again in a later run: its line is removed, and the file with it when
// nothing else is left in it.
void consume_request(const std::string& name) {
  std::vector<std::string> rest;
  {
    std::ifstream f(name);
    std::string line;
    std::getline(f, line);
    while (std::getline(f, line)) rest.push_back(line);
  }
  const bool blank = std::all_of(rest.begin(), rest.end(), [](const std::string& l) {
    return l.find_first_not_of(" \t\r") == std::string::npos;
  });
  std::error_code ec;
  if (blank) {
    std::filesystem::remove(name, ec);
    return;
  }
  // Written beside and renamed over it: the user's other lines are never
  // lost to a write that fails half-way.
  rt::replace_file_lines(name, rest);
}

}  // namespace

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
  if (request == "TESSARO STOP REQUIRED") {
    consume_request(name);
    user_stop_requested = true;  // the stop ends a series too
    stop_warning_box("TESSARO INTERRUPTED", 1);
  } else if (request == "TESSARO FINISH REQUIRED") {
    consume_request(name);
    cycle = run_control.ncy + 1;
  }
}

void install_live_plot_hooks() {
  Sink_Bodies b;
  b.live_plot = refresh_live_plot_window;
  b.stop_request = check_stop_request_window;
  install_sink_bodies(b);
}

}  // namespace tessaro
