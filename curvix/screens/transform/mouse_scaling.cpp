/*
 * Turns left-button drags over the plot into a change of the selected profiles' data. The exported
 * handlers are called per mouse message and keep their progress in file-level state between calls,
 * the x and y scaling sharing one body with a state each. A scaling needs a first click that sets
 * a reference and then a press, drag and release; the offset needs only the drag. While dragging,
 * marks are drawn in exclusive-or, so each is erased by repeating it with the old position before
 * the state moves on. On release the mode is left first, then the change is confirmed, applied and
 * the plot redrawn.
 */
#include "curvix/screens/transform/mouse_scaling.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/mouse/mouse_standard.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/transform/transformations.h"
#include "curvix/screens/state/win_root.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// One scaling mode's state; positions in graphics units.
struct Scaling_State {
  // Result of the latest move message; presses and releases carry no test of their own and rely on
  // it.
  bool inside = false;
  // 1 from an accepted left press until its release, else 0.
  int drag = 0;
  // True once the first click has been accepted, which makes the next press start the real drag.
  bool refsel = false;
  // Reference point (rx, ry) and current end (cx, cy) of the arrow.
  float rx = 0.0f, ry = 0.0f, cx = 0.0f, cy = 0.0f;
  // Where the moving guide was last drawn, needed to erase it.
  float prev = 0.0f;
  // True when the pivot is above 0; the target is then kept from going below 0, and the other way
  // round.
  bool sign = false;
  // A pivot at 0 was refused: part 1 says so until the next press.
  bool zero_refused = false;
};
Scaling_State scaling_x_state, scaling_y_state;

// State of the shift mode: the arrow runs from (sx, sy) to (cx, cy), both in graphics units, with
// inside and drag as in the scaling state.
struct Offset_State {
  bool inside = false;
  int drag = 0;
  float sx = 0.0f, sy = 0.0f, cx = 0.0f, cy = 0.0f;
};
Offset_State offset_state;

// Plot values to graphics units. The pane and the plot frame are set first because the conversion
// is meant for that frame.
void to_units(float px, float py, float& gx, float& gy) {
  gui::gr_select(main_window.pane);
  set_plot_frame();
  gui::data_to_gr(px, py, gx, gy);
}

// An arrow from (x1, y1) to (x2, y2) in graphics units: its shaft and a
// head of two strokes at the end.
void arrow(float x1, float y1, float x2, float y2) {
  gui::gr_line(x1, y1, x2, y2);
  const float len = std::hypot(x2 - x1, y2 - y1);
  // Returns before the division below, so a drag that has not moved yet draws no head.
  if (len < 1.0f) return;
  const float ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  const float head = std::min(12.0f, len), c = 0.9063f, s = 0.4226f;  // 25 degrees
  // Each stroke runs back from the tip, turned 25 degrees to one side. From (0, 0) to (100, 0) the
  // head is 12 long and its strokes end near (89.1, -5.1) and (89.1, 5.1).
  gui::gr_line(x2, y2, x2 - head * (ux * c - uy * s), y2 - head * (uy * c + ux * s));
  gui::gr_line(x2, y2, x2 - head * (ux * c + uy * s), y2 - head * (uy * c - ux * s));
}

// The guide across the frame at graphics x (scaling X) or y (scaling Y).
void guide(bool is_x, float g) {
  if (is_x) {
    gui::gr_line(g, frame_bottom, g, frame_top);
  } else {
    gui::gr_line(frame_left, g, frame_right, g);
  }
}

// The moving arrow from the reference to the current point and the guide
// at the current position, in exclusive-or yellow (drawn twice, gone).
void moving_marks(bool is_x, const Scaling_State& st) {
  // Erasing works only if st has not changed since the last call, so callers repeat the call
  // before they update cx, cy or prev. The exclusive-or mode stays on afterwards.
  gui::gr_colour("Yellow");
  gui::gr_plot_mode(gui::PlotMode::exclusive_or);
  gui::gr_line_width(2);
  arrow(st.rx, st.ry, st.cx, st.cy);
  gui::gr_line_width(1);
  guide(is_x, st.prev);
}

// The text of a value written with a format, its leading blanks moved
// behind it and the trailing ones removed.
std::string left_adjusted(std::string_view fmt, float v) { return std::string(rt::trim(rt::adjustl(rt::fmt(fmt, v)))); }

std::string selected_files(std::span<const int32_t> sel) {
  std::string t;
  // sel counts from 0 and the profiles from 1; the smaller of both sizes bounds the loop, so a
  // selection shorter than the profile list is not read past its end.
  for (int i = 1; i <= std::min<int>(nperfiles, static_cast<int>(sel.size())); ++i)
    if (sel[i - 1] == 1) t += std::string(profiles_info(i).filename.trimmed()) + "\r";
  return t;
}

// The confirmation box; true when the user pressed OK.
bool confirmed(const std::string& text) {
  // Only the text is cut to 500 characters: names beyond that are not listed, yet their profiles
  // are still changed on OK.
  gui::message_box(1, 2, 0, text.substr(0, 500), "Confirmation");
  return gui::last_answer() == 1;
}

void redraw_after_change() {
  if (!graph2d_mode()) internal_fault("Fault /crv_win_root/MouseMovement_OffsetAlign/029 mode invalid for this subroutine");
  plot_redraw();
}

// Back to movemode 0, with the release messages that a drag switched on turned off again and
// normal drawing instead of exclusive-or.
void leave_mode() {
  movemode = 0;
  set_mouse_messages(true, false, true);
  gui::gr_plot_mode(gui::PlotMode::normal);
}

// The two scaling modes, along x or along y.
void scaling(const gui::Message& m, std::span<const int32_t> sel, bool is_x, Scaling_State& st) {
  const std::string n = is_x ? "X" : "Y";
  const Main_Window& w = main_window;
  // These two pick the scaled coordinate and the one across it, which lets the same steps serve
  // both axes.
  const auto along = [&](float px, float py) { return is_x ? px : py; };
  const auto other = [&](float px, float py) { return is_x ? py : px; };
  // A reference this close to 0 along the scaled axis gives no factor.
  const float zero_band = 0.002f * (is_x ? w.drawnxmax - w.drawnxmin : w.drawnymax - w.drawnymin);
  const std::string refused = "Pivot reference at " + n + " = 0 gives no factor. Select another point.";
  gui::gr_select(w.pane);
  set_plot_frame();
  if (m.type == gui::msg_mouse_down && m.value1 == 3) {
    st.drag = 0;
    st.refsel = false;
    st.zero_refused = false;
    gui::status_put(1, " ");
    leave_mode();
    return;
  }
  if (m.type == gui::msg_mouse_move) {
    float px, py;
    st.inside = pointer_readout(m.gx, m.gy, px, py);
    if (!st.inside) {
      gui::status_put(1, "Warning, out of plotting zone.");
    } else if (st.zero_refused) {
      gui::status_put(1, refused);
    } else {
      gui::status_put(1, st.refsel ? "Select multiply factor to scaling " + n + "."
                                   : "Select pivot reference point to scaling " + n + ".");
    }
    // During the first click nothing is drawn; marks exist only in the drag that follows an
    // accepted reference.
    if (st.drag != 1 || !st.refsel) return;
    // Erases the marks at their old place; the second call below draws them at the new one, and no
    // return may come between the two.
    moving_marks(is_x, st);
    // The target along the axis, inside the window and on the pivot's
    // side of 0.
    float v = along(px, py);
    if (!st.inside) v = is_x ? std::clamp(px, w.plotxmin, w.plotxmax) : std::clamp(py, w.plotymin, w.plotymax);
    // With a pivot of 20 and the pointer at -3 the target is held at 0, so the arrow does not
    // cross to the other sign.
    if (st.sign && v <= 0.0f) {
      v = 0.0f;
      gui::status_put(1, "Warning, " + n + " final value can't be lower that " + n + " ref selected.");
    } else if (!st.sign && v >= 0.0f) {
      v = 0.0f;
      gui::status_put(1, "Warning, " + n + " final value can't be upper that " + n + " ref selected.");
    }
    float gx, gy;
    to_units(is_x ? v : px, is_x ? py : v, gx, gy);
    // The end keeps the reference's coordinate across the axis, which keeps the arrow parallel to
    // the scaled axis however the pointer wanders.
    if (is_x) {
      st.cx = gx;
      st.cy = st.ry;
    } else {
      st.cx = st.rx;
      st.cy = gy;
    }
    st.prev = is_x ? st.cx : st.cy;
    moving_marks(is_x, st);
    return;
  }
  // From here on only the left button counts, and only if the last move found the pointer inside
  // the plot.
  if (!st.inside || m.value1 != 1) return;
  if (m.type == gui::msg_mouse_down && !st.refsel) {
    st.zero_refused = false;
    set_mouse_messages(true, true, true);
    st.drag = 1;
    st.rx = st.cx = m.gx;
    st.ry = st.cy = m.gy;
    gui::status_put(1, "Select multiply factor to scaling " + n + ".");
  } else if (m.type == gui::msg_mouse_up && !st.refsel && st.drag == 1) {
    st.drag = 0;
    set_mouse_messages(true, false, true);
    st.cx = m.gx;
    st.cy = m.gy;
    float rpx, rpy, cpx, cpy;
    pointer_to_plot(st.rx, st.ry, rpx, rpy);
    pointer_to_plot(st.cx, st.cy, cpx, cpy);
    // The first click must stay in place across the axis: for x scaling, a press at y = 100.0
    // released at 100.5 is rejected. The reference is still unset then, so the user simply clicks
    // again.
    if (std::fabs(other(rpx, rpy) - other(cpx, cpy)) > 0.02f) {
      klvr_message_windows::error_box("Error selecting " + n + " ref. Try again!");
      return;
    }
    // The pivot becomes the divisor of the factor. With a drawn range of 100 the band is 0.2, so a
    // pivot between -0.2 and 0.2 is refused.
    if (std::fabs(along(rpx, rpy)) <= zero_band) {
      st.zero_refused = true;
      gui::status_put(1, refused);
      return;
    }
    st.refsel = true;
    gui::gr_plot_mode(gui::PlotMode::normal);
    gui::gr_colour_rgb(0x000000);
    gui::gr_line_type(1);
    gui::gr_line_width(2);
    guide(is_x, is_x ? st.rx : st.ry);
    gui::gr_line_type(0);
    gui::gr_line_width(1);
  } else if (m.type == gui::msg_mouse_down && st.refsel) {
    float rpx, rpy;
    pointer_to_plot(m.gx, m.gy, rpx, rpy);
    // Tested again because this press supplies its own pivot, replacing the one from the first
    // click.
    if (std::fabs(along(rpx, rpy)) <= zero_band) {
      st.zero_refused = true;
      gui::status_put(1, refused);
      return;
    }
    st.zero_refused = false;
    st.rx = st.cx = m.gx;
    st.ry = st.cy = m.gy;
    st.prev = is_x ? m.gx : m.gy;
    st.sign = along(rpx, rpy) > 0.0f;
    set_mouse_messages(true, true, true);
    st.drag = 1;
    gui::gr_plot_mode(gui::PlotMode::normal);
    gui::gr_colour_rgb(0x000000);
    gui::gr_line_type(0);
    gui::gr_line_width(1);
    guide(is_x, st.prev);
    // First half of the exclusive-or pair; the next move erases it, so prev and the arrow's end
    // had to be set before.
    moving_marks(is_x, st);
  } else if (m.type == gui::msg_mouse_up && st.refsel && st.drag == 1) {
    st.drag = 0;
    st.refsel = false;
    gui::status_put(1, " ");
    leave_mode();
    gui::gr_line_type(0);
    gui::gr_line_width(1);
    float rpx, rpy, cpx, cpy;
    // The end comes from the last move, already limited to the window and the pivot's side, not
    // from the release message.
    pointer_to_plot(st.rx, st.ry, rpx, rpy);
    pointer_to_plot(st.cx, st.cy, cpx, cpy);
    // A pivot of 20 dragged to 30 gives 1.5, which multiplies the selected profiles' values with
    // no added constant.
    const float f = along(cpx, cpy) / along(rpx, rpy);
    std::string eq = n + "' = " + left_adjusted("(f12.4)", f) + n + " ";
    eq = std::string(rt::trim(eq)) + left_adjusted("(f12.4)", 0.0f);
    const std::string text = "The following profiles will be scaling at " + n + " according\rto following equation: " +
                             std::string(rt::trim(eq)) + "\r" + selected_files(sel);
    if (confirmed(text)) {
      for (int i = 1; i <= std::min<int>(nperfiles, static_cast<int>(sel.size())); ++i) {
        if (sel[i - 1] != 1) continue;
        if (is_x) {
          scale_profile_x(i, f, 0.0f);
        } else {
          scale_profile_y(i, f, 0.0f);
        }
      }
    }
    // Redrawn also when the user declines, which clears the guides and arrow left on the plot.
    redraw_after_change();
  }
}

}  // namespace

void mousemovement_scalingx(const gui::Message& m, std::span<const int32_t> sel) {
  scaling(m, sel, true, scaling_x_state);
}
void mousemovement_scalingy(const gui::Message& m, std::span<const int32_t> sel) {
  scaling(m, sel, false, scaling_y_state);
}

void mousemovement_offsetalign(const gui::Message& m, std::span<const int32_t> sel) {
  Offset_State& st = offset_state;
  const Main_Window& w = main_window;
  gui::gr_select(w.pane);
  set_plot_frame();
  if (m.type == gui::msg_mouse_down && m.value1 == 3) {
    st.drag = 0;
    leave_mode();
    return;
  }
  if (m.type == gui::msg_mouse_move) {
    float px, py;
    st.inside = pointer_readout(m.gx, m.gy, px, py);
    // The readout above is kept up to date even without a drag.
    if (st.drag != 1) return;
    gui::gr_colour("Yellow");
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    gui::gr_line_width(2);
    arrow(st.sx, st.sy, st.cx, st.cy);
    st.cx = m.gx;
    st.cy = m.gy;
    // Outside the frame the arrow's end is limited in plot values and converted back, so the shift
    // stays within the window shown.
    if (!st.inside) to_units(std::clamp(px, w.plotxmin, w.plotxmax), std::clamp(py, w.plotymin, w.plotymax), st.cx, st.cy);
    arrow(st.sx, st.sy, st.cx, st.cy);
    return;
  }
  if (m.value1 != 1) return;
  // Only the press has to be inside; a release outside is accepted because the arrow's end is
  // already limited.
  if (m.type == gui::msg_mouse_down && st.inside) {
    set_mouse_messages(true, true, true);
    st.drag = 1;
    gui::gr_colour("Yellow");
    st.sx = st.cx = m.gx;
    st.sy = st.cy = m.gy;
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    gui::gr_line_width(2);
    arrow(st.sx, st.sy, st.cx, st.cy);
  } else if (m.type == gui::msg_mouse_up && st.drag == 1) {
    st.drag = 0;
    leave_mode();
    gui::gr_line_width(1);
    float spx, spy, cpx, cpy;
    pointer_to_plot(st.sx, st.sy, spx, spy);
    pointer_to_plot(st.cx, st.cy, cpx, cpy);
    // Differences in plot values: from (10, 200) to (10.5, 150) shifts x by 0.5 and y by -50. The
    // box shows them rounded, but the unrounded values are applied.
    const float dx = cpx - spx, dy = cpy - spy;
    const std::string xt = rt::fmt("(f8.3)", dx), yt = rt::fmt("(f8.1)", dy);
    const std::string text = "The following profiles will be shift to\rthe relative position: " +
                             std::string(rt::trim(xt)) + " , " + std::string(rt::trim(yt)) + "\r" + selected_files(sel);
    if (confirmed(text)) {
      for (int i = 1; i <= std::min<int>(nperfiles, static_cast<int>(sel.size())); ++i) {
        if (sel[i - 1] == 1) offset_profile(i, dx, dy);
      }
    }
    redraw_after_change();
  }
}

}  // namespace crv
