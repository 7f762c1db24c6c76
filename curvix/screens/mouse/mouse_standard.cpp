/*
 * Turns the mouse messages of the main pane into the read-out, the zoom, the reflection labels and
 * the click actions. A left press starts a rubber band whose corners are kept in main_window,
 * moves stretch it, and the release decides from its extent in x whether it was a zoom or a click.
 * Moves without a drag look up the reflections under the pointer and draw labels only when the
 * list found differs from the remembered one. Conversions need the pane and plot frame selected
 * first, which pointer_to_plot and the button handlers do.
 */
#include "curvix/screens/mouse/mouse_standard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/mouse/mouse_edit_lists.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/plot/plot_graph2d.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_marks.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "library/math/math_general.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

Standard_Mouse_State& state() { return standard_mouse_state; }

// The mode name may be padded with blanks, so it is trimmed before the comparison.
bool mode_is(std::string_view m) { return rt::trim(graphmode) == m; }

// Uses the colour and plot mode set by the caller. In exclusive-or mode a second call with the
// same corners removes the rectangle.
void band(float x1, float y1, float x2, float y2) {
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_rectangle(x1, y1, x2, y2);
}

void redraw_2d() {
  Main_Window& w = main_window;
  plot_graph2d(nperfiles, w.plotxmin, w.plotxmax, w.plotymin, w.plotymax);
}

// The comparison of a new list with the one whose labels are shown.
void compare(Remembered_Reflections& r, const Found_Reflections& f) {
  Standard_Mouse_State& s = state();
  s.show = s.erase = false;
  // Nothing under the pointer: an erase is asked for only if labels were up, and the memory is
  // cleared so that the same reflections count as new when the pointer returns.
  if (f.count == 0) {
    s.erase = r.valid;
    r = Remembered_Reflections{};
    return;
  }
  bool same = r.valid;
  // Unused entries are 0 while found indices start at 1, so a list that gains an entry differs: 5
  // alone is kept as 5, 0 and does not match 5, 6.
  for (int i = 0; same && i < f.count; ++i) same = r.list[i] == f.list[i];
  s.show = !same;
  r.valid = true;
  r.list = f.list;
}

// The label of reflection r, blank when the profile has none.
std::string label_of(const Profile_Info& info, int r) {
  return r >= 1 && r <= info.refl_label.size() ? std::string(info.refl_label(r).trimmed()) : std::string();
}

void live_prf_labels(float px, float py) {
  Standard_Mouse_State& s = state();
  s.foundrefl = Found_Reflections{};
  // The active number indexes the profile records below, so a value outside 1 to nperfiles is
  // reported as an internal fault before any search.
  if (profileprfactive < 1) internal_fault("Fault: /crv_win_root/ ProfilePRFactive=0");
  if (profileprfactive > nperfiles) internal_fault("Fault: /crv_win_root/ ProfilePRFactive>nperfiles");
  search_prf_refl(px, py, s.foundrefl);
  compare(s.prf_labelled, s.foundrefl);
  // Takes the old labels away when the pointer has left the reflections.
  if (s.erase) plot_repaint();
  if (!s.show || s.foundrefl.count < 1) return;
  const Profile_Info& info = profiles_info(profileprfactive);
  std::vector<std::string> labels;
  for (int i = 0; i < s.foundrefl.count; ++i) labels.push_back(label_of(info, s.foundrefl.list[i]).substr(0, 30));
  // The repaint comes before the new ticks and box, since it clears the labels of the previous
  // list and would wipe these too if it came later.
  plot_repaint();
  gui::gr_select(main_window.pane);
  plot_highlightticks(s.foundrefl.count, rt::View1<const int>(s.foundrefl.list.data(), s.foundrefl.count));
  plot_infobox(px, py, s.foundrefl.count, 30, labels);
}

// Works like live_prf_labels but compares with its own remembered list, so each of the two kinds
// of label is tracked separately.
void live_hklgen_labels(float px, float py) {
  Standard_Mouse_State& s = state();
  s.foundrefl = Found_Reflections{};
  search_hklgen_refl(px, py, s.foundrefl);
  compare(s.hklgen_labelled, s.foundrefl);
  if (s.erase) plot_repaint();
  if (!s.show || s.foundrefl.count < 1) return;
  std::vector<std::string> labels;
  for (int i = 0; i < s.foundrefl.count; ++i) {
    const int j = s.foundrefl.list[i];
    // The label list may be shorter than the list of marks; a mark beyond its end gets a blank
    // label, which keeps one label for each mark.
    labels.push_back(j <= static_cast<int>(hklgen_label.size()) ? hklgen_label[j - 1].substr(0, 30) : std::string());
  }
  plot_repaint();
  gui::gr_select(main_window.pane);
  plot_highlighthklgen(s.foundrefl.count, rt::View1<const int>(s.foundrefl.list.data(), s.foundrefl.count));
  plot_infobox(px, py, s.foundrefl.count, 12, labels);
}

void button_down(const gui::Message& m) {
  Main_Window& w = main_window;
  gui::gr_select(w.pane);
  set_plot_frame();
  if (m.value1 == 1) {
    set_mouse_messages(true, true, true);
    w.dragging = true;
    gui::gr_colour("Yellow");
    // Both corners start at the press, and the band of no size is drawn at once so that the first
    // move has something to remove.
    w.start_x = w.last_x = m.gx;
    w.start_y = w.last_y = m.gy;
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    gui::gr_line_type(0);
    gui::gr_line_width(1);
    band(w.start_x, w.start_y, w.last_x, w.last_y);
  } else if (m.value1 == 3) {
    if (mode_is("calculation")) {
      // The whole data range with 5 % of its height added below and above: data from 0 to 1000 are
      // shown from -50 to 1050. The x range gets no margin.
      const float margin = 0.05f * (w.dataymax - w.dataymin);
      w.plotxmin = w.dataxmin;
      w.plotxmax = w.dataxmax;
      w.plotymin = w.dataymin - margin;
      w.plotymax = w.dataymax + margin;
      plot_redraw();
    } else {
      plot_remake();
    }
  }
}

void pointer_move(const gui::Message& m) {
  Main_Window& w = main_window;
  Standard_Mouse_State& s = state();
  float px, py;
  // Runs during a drag as well: it selects the pane and frame for the band drawn below, and its
  // result is kept for the click at release.
  s.pointerinside = pointer_readout(m.gx, m.gy, px, py);
  if (w.dragging) {
    gui::gr_colour("Yellow");
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    // Removes the band at the corner last drawn, then draws it at the pointer. last_x and last_y
    // must hold exactly the corner on the screen, or the next removal would leave lines behind.
    band(w.start_x, w.start_y, w.last_x, w.last_y);
    band(w.start_x, w.start_y, m.gx, m.gy);
    w.last_x = m.gx;
    w.last_y = m.gy;
    // No labels are looked up during a drag; their repaint would upset the exclusive-or band.
    return;
  }
  if (pref_prf.livereflections && profileprfloaded && prfshowticks) live_prf_labels(px, py);
  if (hklgen_shown && numhklgenrefl >= 1) live_hklgen_labels(px, py);
}

void click(float px, float py) {
  Main_Window& w = main_window;
  Standard_Mouse_State& s = state();
  // A click is no zoom, so the requested limits go back to the drawn ones. The edit functions take
  // their deletion tolerances from these.
  w.plotxmin = w.drawnxmin;
  w.plotxmax = w.drawnxmax;
  w.plotymin = w.drawnymin;
  w.plotymax = w.drawnymax;
  if (mode_is("single") || mode_is("multi")) {
    if (!pref_prf.livereflections) {
      // The stored picture is put back to wipe the rectangle that button_up has just drawn in
      // normal mode.
      gui::bitmap_put(w.bitmap, w.pane, 0, 0);
    } else if (profileprfloaded && prfshowticks) {
      // Uses the list left by the last pointer move; no new search is made at the click.
      refl_clipboard_add(s.foundrefl);
    } else {
      redraw_2d();
    }
    if (mode_is("multi")) {
      s.pointed = rt::ftext(20, "Pointed Pattern " + rt::fmt("(i4)", search_pointed_pattern(px, py)));
      gui::status_put(2, s.pointed);
    }
    return;
  }
  // pointerinside also comes from the last move, so a click outside the drawn limits edits
  // nothing.
  if (!mode_is("calculation") || !s.pointerinside) return;
  switch (calcmode) {
    case 1: {
      std::string var(rt::trim(profiles(1).scat_var));
      std::transform(var.begin(), var.end(), var.begin(), [](unsigned char c) { return std::tolower(c); });
      // The flag tells select_fit_peak whether to skip measuring a width. With any other variable
      // the click changes no list.
      if (var == "2theta") select_fit_peak(px, py, false);
      if (var == "tof") select_fit_peak(px, py, true);
      break;
    }
    case 2: edit_peak(px, py, insertpeak, deletepeak); break;
    case 3: edit_background_point(px, py, insertbgrpoint, deletebgrpoint); break;
    default: break;
  }
  plot_redraw();
}

void button_up(const gui::Message& m) {
  Main_Window& w = main_window;
  // A release without a press that began a band in this mode is ignored.
  if (m.value1 != 1 || !w.dragging) return;
  w.dragging = false;
  set_mouse_messages(true, false, true);
  gui::gr_select(w.pane);
  set_plot_frame();
  gui::gr_colour("Yellow");
  gui::gr_plot_mode(gui::PlotMode::exclusive_or);
  // The exclusive-or band is removed at its last corner before the final one is drawn in normal
  // mode.
  band(w.start_x, w.start_y, w.last_x, w.last_y);
  gui::gr_plot_mode(gui::PlotMode::normal);
  band(w.start_x, w.start_y, m.gx, m.gy);
  w.last_x = m.gx;
  w.last_y = m.gy;
  float px0, py0, px1, py1;
  gui::gr_to_data(w.start_x, w.start_y, px0, py0);
  gui::gr_to_data(w.last_x, w.last_y, px1, py1);
  // The choice between zoom and click, in plot x units: a drag from 30.0 to 30.5 zooms, one from
  // 30.000 to 30.001 is a click.
  if (std::fabs(px0 - px1) > 0.002f) {
    // Ordering the corners lets the box be dragged in any direction.
    w.plotxmin = std::min(px0, px1);
    w.plotxmax = std::max(px0, px1);
    // A box of (almost) no height would map the y units as a range of one
    // unit: such a box zooms in x only.
    if (std::fabs(py0 - py1) > 0.002f * (w.drawnymax - w.drawnymin)) {
      // Reached only by a box higher than 0.2 % of the drawn height, which is 20 units for a drawn
      // range of 0 to 10000; otherwise the y limits stay.
      w.plotymin = std::min(py0, py1);
      w.plotymax = std::max(py0, py1);
    }
    redraw_2d();
    if (mode_is("calculation")) plot_redraw();
    return;
  }
  // The click counts at the place of the press, not of the release.
  click(px0, py0);
}

}  // namespace

// False in mode "calculation", although the standard mouse mode serves that one too.
bool graph2d_mode() {
  const std::string_view g = rt::trim(graphmode);
  return g == "single" || g == "multi";
}

void pointer_to_plot(float gx, float gy, float& px, float& py) {
  // The conversion depends on the pane and frame in force, which other drawing may have changed,
  // so both are set anew at each call.
  gui::gr_select(main_window.pane);
  set_plot_frame();
  gui::gr_to_data(gx, gy, px, py);
}

bool pointer_readout(float gx, float gy, float& px, float& py) {
  const Main_Window& w = main_window;
  Standard_Mouse_State& s = state();
  pointer_to_plot(gx, gy, px, py);
  // The limits themselves count as inside. px and py are set in either case, so callers can use
  // them outside the frame as well.
  if (w.drawnxmin <= px && px <= w.drawnxmax && w.drawnymin <= py && py <= w.drawnymax) {
    s.xtext = rt::ftext(20, rt::fmt("(f12.4)", px));
    s.ytext = rt::ftext(20, rt::fmt("(f12.1)", py));
    gui::status_put(3, " X= " + std::string(rt::trim(s.xtext)));
    gui::status_put(4, " Y= " + std::string(rt::trim(s.ytext)));
    return true;
  }
  gui::status_put(3, " ");
  gui::status_put(4, " ");
  return false;
}

void search_prf_refl(float px, float py, Found_Reflections& found) {
  found.count = 0;
  const Main_Window& w = main_window;
  if (profileprfactive < 1 || profileprfactive > nperfiles) return;
  const Profile_Info& info = profiles_info(profileprfactive);
  // The smaller of the stated count and the stored positions, so the loop cannot read past the end
  // of refl_pos.
  const int n = std::min(info.nrefl, info.refl_pos.size());
  if (n < 1 || !(w.plotxmin <= px && px <= w.plotxmax)) return;
  const PRF_Band& b = prf_band;
  // The phase count indexes the row arrays on the next line and so has to be within their range.
  if (b.nphases < 1 || b.nphases > max_tick_rows) return;
  // From the bottom of the last tick row to the top of the first, both relative to diff_base: a
  // base of -200 with top 50 and bottom -100 gives -300 to -150.
  const float lower = b.diff_base + b.bottom[b.nphases - 1], upper = b.diff_base + b.top[0];
  if (!(lower <= py && py <= upper)) return;
  // A window from 10 to 110 gives t = 2. The loop stops at max_found_refl, so in a crowded range
  // the lower indices are kept.
  const float t = 0.02f * (w.plotxmax - w.plotxmin);
  for (int r = 1; r <= n && found.count < max_found_refl; ++r)
    if (px - t < info.refl_pos(r) && info.refl_pos(r) < px + t) found.list[found.count++] = r;
}

void search_hklgen_refl(float px, float py, Found_Reflections& found) {
  found.count = 0;
  const Main_Window& w = main_window;
  if (!(w.plotxmin <= px && px <= w.plotxmax && w.plotymin <= py && py <= w.plotymax)) return;
  // Positions and tops are read side by side, so the shorter of the two bounds the loop along with
  // the stated count.
  const int m = std::min<int>(numhklgenrefl, static_cast<int>(std::min(hklgen_x.size(), hklgen_top.size())));
  const float t = 0.01f * (w.plotxmax - w.plotxmin);
  for (int j = 1; j <= m && found.count < max_found_refl; ++j)
    if (px - t < hklgen_x[j - 1] && hklgen_x[j - 1] < px + t && hklgen_top[j - 1] > py) found.list[found.count++] = j;
}

int search_pointed_pattern(float px, float py) {
  int best = 0;
  float dmin = 1.0e30f;
  for (int i = 1; i <= nperfiles; ++i) {
    const Diffraction_Pattern& p = profiles(i);
    if (p.npts < 1 || !(p.xmin <= px && px <= p.xmax)) continue;
    // The distance is measured to the stored point that locate_r gives, without interpolation to
    // px. An index below 1 means there is no such point, and the profile is passed over.
    const int j = klvr_math_general::locate_r(p.x, p.npts, px);
    if (j < 1) continue;
    const float d = std::fabs(p.y(j) - py);
    if (d < dmin) {
      dmin = d;
      best = i;
    }
  }
  return best;
}

void refl_clipboard_add(const Found_Reflections& found) {
  if (found.count < 1 || profileprfactive < 1 || profileprfactive > nperfiles) return;
  // The dialog is loaded only while it is not open; later blocks go into the same one.
  if (!clipboardopen) {
    gui::dialog_load(clipboard_decl);
    gui::dialog_show_modeless();
    clipboardopen = true;
  }
  gui::dialog_select(clipboard_dialog);
  std::string text = gui::dialog_get_string(clipboard_text).substr(0, 10000);
  const Profile_Info& info = profiles_info(profileprfactive);
  std::string block = " ";
  for (int i = 1; i <= found.count; ++i) {
    const int r = found.list[i - 1];
    const std::string line = std::string(rt::trim(rt::fmt("(i4)", i))) + ") " + rt::fmt("(f10.4)", info.refl_pos(r)) +
                             label_of(info, r) + lineend;
    // Each line goes in front of the earlier ones, so three reflections read 3), 2), 1). The cut
    // at 2000 characters then falls on the lines added first.
    block = (line + std::string(rt::trim(block))).substr(0, 2000);
  }
  // The new block stands above the old text, so the limit of 10000 characters drops the oldest
  // entries at the end.
  text = (std::string(rt::trim(block)) + "---------" + lineend + std::string(rt::trim(text))).substr(0, 10000);
  gui::dialog_put_string(clipboard_text, rt::trim(text));
}

void mousemovement_standard(const gui::Message& m) {
  // Messages of other windows, and all messages while no profile is loaded, are left alone.
  if (nperfiles < 1 || m.window != main_window.pane) return;
  switch (m.type) {
    case gui::msg_mouse_down: button_down(m); break;
    case gui::msg_mouse_move: pointer_move(m); break;
    case gui::msg_mouse_up: button_up(m); break;
    default: break;
  }
}

}  // namespace crv
