/*
 * Shows one diffraction pattern in a window where a dragged box zooms in and another button brings
 * the whole pattern back. Start-up sets the defaults, opens the window and reads the file named on
 * the command line; after that a loop hands each message to the handler until a close is
 * requested. The handlers change the plot limits in main_window, and draw_plot makes the graph
 * from them in a bitmap, which is then copied to the pane. Profile 1 holds the pattern, and
 * nperfiles is 1 when there is one to draw and 0 otherwise.
 */
#include "curvix/curvix_main.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "curvix/initialize.h"
#include "curvix/initialize_preferences.h"
#include "curvix/io_files.h"
#include "curvix/profile_records.h"
#include "library/message_windows/message_windows.h"
#include "library/patterns/pattern_files.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

namespace pf = klvr_pattern_files;

// The unit box of the window and the plot frame at 0.15 and 0.85 of it.
constexpr float unit_width = 1200.0f, unit_height = 800.0f;
// In units of the box the frame runs from 180 to 1020 across and from 120 to 680 upwards.
constexpr float frame_left = 0.15f * unit_width, frame_right = 0.85f * unit_width;
constexpr float frame_bottom = 0.15f * unit_height, frame_top = 0.85f * unit_height;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// The text strictly between the first and the last double quote of a name
// that holds two; the name itself otherwise.
std::string unquoted(const std::string& name) {
  // A name with no quote or a single one comes back whole, since both searches then give the same
  // position.
  const std::size_t i = name.find('"');
  const std::size_t j = name.rfind('"');
  if (i == std::string::npos || i == j) return name;
  return name.substr(i + 1, j - i - 1);
}

// The window's units and plot frame on the selected pane or bitmap.
void set_plot_frame() {
  // The unit box is set before the frame because the frame's corners are given in its units. The
  // calls act on the selected target, so select the pane or bitmap first.
  const Main_Window& w = main_window;
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::pg_area(frame_left, frame_bottom, frame_right, frame_top);
  gui::pg_units(w.plotxmin, w.plotymin, w.plotxmax, w.plotymax);
}

// The plot window of the whole pattern: its x range, its intensities with
// a twentieth of their range above and below.
void whole_pattern() {
  // Needs at least one point, as point 1 is read before the loop. Intensities from 0 to 1000 give
  // limits of -50 and 1050; a flat pattern gets a margin of 1.
  const Diffraction_Pattern& p = profiles(1);
  Main_Window& w = main_window;
  float y0 = p.y(1), y1 = p.y(1);
  for (int i = 1; i <= p.npts; ++i) {
    y0 = std::min(y0, p.y(i));
    y1 = std::max(y1, p.y(i));
  }
  const float margin = y1 > y0 ? 0.05f * (y1 - y0) : 1.0f;
  w.plotxmin = p.x(1);
  w.plotxmax = p.x(p.npts);
  // A single point, or ends that do not increase, would leave no width to plot, so the range
  // becomes one unit: 10 gives 10 to 11.
  if (!(w.plotxmin < w.plotxmax)) w.plotxmax = w.plotxmin + 1.0f;
  w.plotymin = y0 - margin;
  w.plotymax = y1 + margin;
}

// The graph of profile 1 into the window's bitmap, then onto the window.
void draw_plot() {
  Main_Window& w = main_window;
  if (!gui::window_exists(w.pane)) return;
  if (w.bitmap != 0) gui::bitmap_destroy(w.bitmap);
  // The bitmap is made anew at the pane's present size, so a resize needs only another draw_plot.
  w.bitmap = gui::bitmap_create(gui::window_width(w.pane), gui::window_height(w.pane));
  gui::gr_select(w.bitmap);
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_line_type(0);
  set_plot_frame();
  gui::gr_clear();
  if (nperfiles >= 1) {
    const Diffraction_Pattern& p = profiles(1);
    const rt::View1<const float> x(p.x.data(), p.npts), y(p.y.data(), p.npts);
    // The frame and axes first, so that the curve shows up to its ends.
    gui::gr_colour("Black");
    gui::pg_frame();
    gui::gr_text_size(0.011f, 0.03f);
    gui::pg_axes(w.plotymin);
    gui::pg_axis_titles(trimmed(p.scat_var), "Intensity");
    gui::pg_title(trimmed(profiles_info(1).filename));
    // After a zoom the pattern still holds points outside the limits; clipping keeps the curve
    // inside the frame.
    gui::pg_clip(true);
    gui::gr_colour_rgb(rgb_to_layer(profile_style(1).linecolour));
    gui::pg_polyline(x, y);
    gui::pg_clip(false);
  }
  gui::bitmap_put(w.bitmap, w.pane, 0, 0);
  // The pane gets the same frame as the bitmap, so that positions on it convert to the data shown.
  gui::gr_select(w.pane);
  set_plot_frame();
}

// Reads the named XYSIGMA file into profile 1; the reader's message in the
// error box when it fails, and the store stays empty.
void open_pattern_file(const std::string& name) {
  clear_diffraction_pattern(profiles(1));
  clear_profile_info(profiles_info(1));
  nperfiles = 1;
  pf::init_err_pattern_files();
  pf::read_pattern_file(name, profiles(1), "XYSIGMA");
  // A read without error but without points is turned into an error here, so whole_pattern below
  // always has a point to start from.
  if (!pf::err_pattern_files && profiles(1).npts < 1) {
    pf::err_pattern_files = true;
    rt::assign(pf::err_pattern_files_mess, " No points in the file " + name);
  }
  if (pf::err_pattern_files) {
    std::string text = trimmed(pf::err_pattern_files_mess);
    if (!rt::trim(pf::err_pattern_files_where).empty()) text += "\r\n" + trimmed(pf::err_pattern_files_where);
    nperfiles = 0;
    clear_diffraction_pattern(profiles(1));
    klvr_message_windows::error_box(text);
    return;
  }
  Profile_Info& info = profiles_info(1);
  // "runs/a.xy", with "/" as separator, gives the file name "a.xy" and the path "runs". A name
  // with no separator, or with its last one in front, is kept whole as the file name.
  const std::size_t cut = name.find_last_of(trimmed(pathsep));
  if (cut == std::string::npos || cut == 0) {
    info.filename = name;
  } else {
    info.filename = name.substr(cut + 1);
    info.pathname = name.substr(0, cut);
  }
  info.prof_type = "DATA";
  info.format_name = "XYSIGMA";
  resize_pattern_arrays(profiles(1));
  whole_pattern();
}

// The preferences file of the settings directory, or the defaults with
// the box that says why.
void read_preferences() {
  const std::string path = preferences_file_path("global", false);
  if (path.empty() || !rt::file_exists(path)) {
    gui::message_box(0, 3, 1,
                     "WARNING: No preferences file.\r\nDefault preferences will be used\r\n"
                     "Go to <Options> menu, click on <Preferences>\r\nand then on <Save global preferences>",
                     "Loading preferences file");
    return;
  }
  bool error = false;
  std::string message = rt::ftext(512);
  read_preferences_file(path, error, message);
  if (!error) return;
  // A failed read may already have changed some preferences, so the defaults are set again. The
  // missing file above needs no such step, because curvix_start set them just before.
  default_preferences();
  gui::message_box(0, 3, 1,
                   "ERROR: loading preferences file.\r\n" + trimmed(message) + "\r\nDefault preferences will be used",
                   "Loading preferences file");
}

// Drawn in exclusive-or mode, so the same rectangle drawn a second time removes itself and
// restores the plot beneath.
void rubber_band(float x1, float y1, float x2, float y2) { gui::gr_rectangle(x1, y1, x2, y2); }

// Button value 1 starts a zoom box and 3 returns to the whole pattern. Move and release messages
// are enabled only for the length of a drag.
void mouse_down(const gui::Message& m) {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  set_plot_frame();
  if (m.value1 == 1) {
    gui::enable_message(gui::msg_mouse_move, true);
    gui::enable_message(gui::msg_mouse_up, true);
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
  // The first call erases the box at its last position, the second draws it at the new one; last_x
  // and last_y must then follow, or the next erase would miss.
  rubber_band(w.start_x, w.start_y, w.last_x, w.last_y);
  rubber_band(w.start_x, w.start_y, m.gx, m.gy);
  w.last_x = m.gx;
  w.last_y = m.gy;
}

void mouse_up(const gui::Message& m) {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  gui::enable_message(gui::msg_mouse_move, false);
  gui::enable_message(gui::msg_mouse_up, false);
  // The last box has to be erased before the plot mode returns to normal, where a second drawing
  // would no longer remove it.
  rubber_band(w.start_x, w.start_y, w.last_x, w.last_y);
  gui::gr_plot_mode(gui::PlotMode::normal);
  w.dragging = false;
  // A click without a drag zooms nothing.
  if (std::fabs(m.gx - w.start_x) < 1.0f || std::fabs(m.gy - w.start_y) < 1.0f) return;
  float x1, y1, x2, y2;
  // The frame still has the old limits here, so both corners are converted in the scale the user
  // saw while dragging.
  set_plot_frame();
  gui::gr_to_data(w.start_x, w.start_y, x1, y1);
  gui::gr_to_data(m.gx, m.gy, x2, y2);
  // The box may be dragged in any direction: from x = 30 back to 20 still gives 20 to 30.
  w.plotxmin = std::min(x1, x2);
  w.plotxmax = std::max(x1, x2);
  w.plotymin = std::min(y1, y2);
  w.plotymax = std::max(y1, y2);
  draw_plot();
}

}  // namespace

// The order counts: the defaults come before the preferences file, which may be missing, and
// gui::init comes before read_preferences, which may show a box. The pane must exist before
// draw_plot, which returns at once without it.
bool curvix_start() {
  main_window = Main_Window{};
  init_configure();
  default_preferences();
  if (!gui::init()) return false;
  read_suite_settings();
  read_preferences();
  gui::root_open(trimmed(progname), mainwidth, mainheight);
  main_window.pane = gui::root_pane();
  gui::pump_display(true);
  nperfiles = 0;
  if (rt::command_argument_count() >= 1) {
    const std::string name = trimmed(rt::adjustl(unquoted(rt::get_command_argument(1))));
    // An argument without ".xy" in it, in lower case, is passed over and the window starts empty.
    if (name.find(".xy") != std::string::npos) open_pattern_file(name);
  }
  draw_plot();
  return true;
}

// Returns false only for a close request, which ends the loop. Mouse messages count only on the
// pane with a pattern loaded, and moves and releases only during a drag.
bool curvix_handle(const gui::Message& m) {
  const bool plot = nperfiles >= 1 && m.window == main_window.pane;
  switch (m.type) {
    case gui::msg_mouse_down:
      if (plot) mouse_down(m);
      return true;
    case gui::msg_mouse_move:
      if (plot && main_window.dragging) mouse_move(m);
      return true;
    case gui::msg_mouse_up:
      if (plot && main_window.dragging) mouse_up(m);
      return true;
    case gui::msg_expose:
      // The kept bitmap is copied back, so uncovering the window needs no new drawing.
      if (main_window.bitmap != 0) gui::bitmap_put(main_window.bitmap, main_window.pane, 0, 0);
      return true;
    case gui::msg_resize: draw_plot(); return true;
    case gui::msg_close_request: return false;
    default: return true;
  }
}

void curvix_end() {
  if (main_window.bitmap != 0 && gui::bitmap_exists(main_window.bitmap)) gui::bitmap_destroy(main_window.bitmap);
  main_window.bitmap = 0;
  gui::finish();
}

int curvix_main() {
  if (!curvix_start()) return 1;
  // The body is empty because waiting and handling both happen in the condition.
  while (curvix_handle(gui::wait_message())) {
  }
  curvix_end();
  return 0;
}

}  // namespace crv
