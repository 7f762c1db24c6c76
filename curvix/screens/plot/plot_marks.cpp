/*
 * Draws the start screen and the marks that lie over a finished graph. The start screen goes
 * through a new window bitmap like a graph, while the highlighted ticks and lines go straight onto
 * the pane and are therefore lost when the window is painted again from its bitmap. The highlight
 * functions switch to data units through frame_units and call set_plot_frame when done. Both info
 * box functions end in info_box, which relies on the drawing target and data units it finds.
 */
#include "curvix/screens/plot/plot_marks.h"

#include <algorithm>
#include <string>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/model/state/profile_records.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// Area and units of the plot frame with the window limits, for marks in
// data units on the window.
void frame_units() {
  // These are the current window limits in main_window, so a mark fits the picture only if the
  // graph was drawn with the same limits.
  const Main_Window& w = main_window;
  gui::gr_area(frame_lo_fraction, frame_lo_fraction, frame_hi_fraction, frame_hi_fraction);
  gui::gr_units(w.plotxmin, w.plotymin, w.plotxmax, w.plotymax);
}

// The window bitmap made again at the pane's size and selected.
void new_window_bitmap() {
  Main_Window& w = main_window;
  // A handle of 0 means that no bitmap has been made yet. The pane must exist, which
  // plot_emptyscreen checks before calling.
  if (w.bitmap != 0 && gui::bitmap_exists(w.bitmap)) gui::bitmap_destroy(w.bitmap);
  w.bitmap = gui::bitmap_create(std::max(1, gui::window_width(w.pane)), std::max(1, gui::window_height(w.pane)));
  gui::gr_select(w.bitmap);
}

// The box with its lines, in the units (0, 0) to (units_w, count).
void info_box(float x, float y, int count, float box_w, float units_w, const std::vector<std::string>& labels) {
  // With no lines the box height would be 0, and the text size below divides by it.
  if (count <= 0) return;
  float gx, gy;
  // The anchor comes in data units and must be converted before the area and units change below.
  gui::data_to_gr(x, y, gx, gy);
  // Each line takes 20 canvas units, so five lines make a box 100 high, growing up and to the
  // right from the anchor.
  const float x2 = gx + box_w, y2 = gy + 20.0f * static_cast<float>(count);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(0xdcdcdc);
  gui::gr_rectangle(gx, gy, x2, y2);
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_colour_rgb(0x000000);
  // Black lower and right edges with white left and upper ones make the box look raised.
  gui::gr_line(gx, gy, x2, gy);
  gui::gr_line(x2, gy, x2, y2);
  gui::gr_colour_rgb(0xffffff);
  gui::gr_line(gx, gy, gx, y2);
  gui::gr_line(gx, y2, x2, y2);
  // The box becomes an area of its own with one unit of height per line, so text rows need no
  // canvas arithmetic.
  gui::gr_area(gx / unit_width, gy / unit_height, x2 / unit_width, y2 / unit_height);
  gui::gr_units(0.0f, 0.0f, units_w, static_cast<float>(count));
  gui::gr_colour("Black");
  gui::gr_text_font(101, 0);
  // The text size is of the whole window, the layer's of the area.
  gui::gr_text_size(0.007f * unit_width / box_w, 0.015f * unit_height / (y2 - gy));
  // Label i sits in the middle of its row, the first at 0.5 in the lowest one. Missing labels
  // leave their rows blank, and labels beyond count are ignored.
  for (int i = 1; i <= count && i <= static_cast<int>(labels.size()); ++i)
    gui::gr_text(0.5f, static_cast<float>(i) - 0.5f, rt::trim(labels[static_cast<std::size_t>(i - 1)]),
                 gui::TextAlign::left);
  set_plot_frame();
}

}  // namespace

// Draws onto whatever target is selected and leaves the canvas units in force, so a caller that
// goes on in data units has to set them again.
void plot_programtitle() {
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::gr_colour("Blue");
  gui::gr_text_font(101, 0);
  gui::gr_text_angle(0.0f);
  gui::gr_text_size(0.006f, 0.015f);
  gui::gr_text(unit_width - 0.01f * unit_width, 0.02f * unit_height, trimmed(progname) + " " + trimmed(progversion),
               gui::TextAlign::right);
}

void plot_emptyscreen() {
  Main_Window& w = main_window;
  if (!gui::window_exists(w.pane)) return;
  new_window_bitmap();
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, unit_width, unit_height);
  gui::pg_area(frame_left, frame_bottom, frame_right, frame_top);
  gui::gr_background_rgb(rgb_to_layer(startbackcolour));
  gui::gr_clear();
  gui::gr_colour_rgb(rgb_to_layer(starttextcolour));
  gui::gr_text_angle(0.0f);
  // Takes the position as fractions of the canvas and sets font and size on each call, so the
  // lines do not depend on their order.
  const auto centred = [](float fx, float fy, int flags, float tw, float th, const std::string& text) {
    gui::gr_text_font(101, flags);
    gui::gr_text_size(tw, th);
    gui::gr_text(fx * unit_width, fy * unit_height, text, gui::TextAlign::centre);
  };
  centred(0.5f, 0.6f, 1, 0.05f, 0.07f, trimmed(progname));
  centred(0.5f, 0.5f, 3, 0.02f, 0.04f, trimmed(progabout1));
  centred(0.5f, 0.45f, 3, 0.02f, 0.04f, trimmed(progabout2));
  centred(0.5f, 0.2f, 1, 0.015f, 0.03f, trimmed(progversion) + "  " + trimmed(progdate));
  gui::gr_text_font(102, 0);
  gui::gr_select(w.pane);
  // The start screen also stays in the bitmap, from which the window can be painted again.
  gui::bitmap_put(w.bitmap, w.pane, 0, 0);
  set_plot_frame();
}

float textsize_width(int size) { return static_cast<float>(size) / 1000.0f; }
// Letters are twice as high as wide: size 20 gives a width of 0.02 and a height of 0.04.
float textsize_height(int size) { return 2.0f * static_cast<float>(size) / 1000.0f; }

void plot_highlightticks(int count, rt::View1<const int> list) {
  if (count <= 0 || !profileprfloaded || profileprfactive < 1) return;
  const Profile_Info& info = profiles_info(profileprfactive);
  gui::gr_select(main_window.pane);
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_colour_rgb(0xff0000);
  gui::gr_line_width(3);
  frame_units();
  for (int k = 1; k <= std::min(count, list.size()); ++k) {
    const int r = list(k);
    // The list holds reflection numbers from 1; a number outside the record is skipped and the
    // rest are still drawn.
    if (r < 1 || r > info.nrefl) continue;
    const int q = info.iphase(r);
    if (q < 1 || q > prf_band.nphases) continue;
    // Same levels as the tick drawn by draw_prf, so the wider red line covers it exactly.
    gui::gr_line(info.refl_pos(r), prf_band.diff_base + prf_band.top[q - 1], info.refl_pos(r),
                 prf_band.diff_base + prf_band.bottom[q - 1]);
  }
  set_plot_frame();
  gui::gr_line_width(1);
}

void plot_highlighthklgen(int count, rt::View1<const int> list) {
  if (count <= 0) return;
  gui::gr_select(main_window.pane);
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_colour_rgb(0xff00ff);
  gui::gr_line_width(3);
  frame_units();
  // Lines are drawn only for positions that have both an abscissa and a top.
  const int n = static_cast<int>(std::min(hklgen_x.size(), hklgen_top.size()));
  for (int k = 1; k <= std::min(count, list.size()); ++k) {
    const int r = list(k);
    if (r < 1 || r > n) continue;
    // The list counts from 1 and the arrays from 0. The line rises from the lower window limit to
    // the top stored for that reflection, and no refinement profile is needed.
    gui::gr_line(hklgen_x[r - 1], main_window.plotymin, hklgen_x[r - 1], hklgen_top[r - 1]);
  }
  set_plot_frame();
  gui::gr_line_width(1);
}

void plot_infobox(float x, float y, int count, int width, const std::vector<std::string>& labels) {
  // One unit of width is 6 canvas units, so a width of 30 makes a box 180 wide.
  info_box(x, y, count, 6.0f * static_cast<float>(width), static_cast<float>(width), labels);
}

void plot_infobox_reflections(float x, float y, int count, rt::View1<const int> list) {
  if (count <= 0 || !profileprfloaded || profileprfactive < 1) return;
  const Profile_Info& info = profiles_info(profileprfactive);
  std::vector<std::string> labels;
  for (int k = 1; k <= std::min(count, list.size()); ++k) {
    const int r = list(k);
    // An invalid number adds an empty label instead of being dropped, so the other labels keep
    // their rows.
    labels.push_back(r >= 1 && r <= info.nrefl ? std::string(info.refl_label(r).trimmed()) : std::string());
  }
  info_box(x, y, count, 160.0f, 30.0f, labels);
}

}  // namespace crv
