// Lumeno's main program, its event loop and handlers, and the window
// services they share.
#include "programs/lumeno/screens/lumn_gen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "library/message_windows/message_windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/keys.h"
#include "platform/gui/menu_help.h"
#include "platform/gui/toolbars.h"
#include "platform/gui/panel.h"
#include "platform/gui/panes.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_commands.h"
#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/model/lumn_mouse.h"
#include "programs/lumeno/model/lumn_profile.h"
#include "programs/lumeno/screens/resources.h"
#include "programs/lumeno/screens/lumn_commands_run.h"

namespace lumn_gen {

namespace {

using namespace lumn_param;
namespace lp = lumn_plot;
namespace cs = lumn_commands;
namespace rs = lumn_resources;

// Set once by lumeno_start after the root window is opened. The mouse handlers compare a message's
// window with it, and redraw draws on it.
int root_pane_handle = 0;
// The buttons held since their press (lumn_mouse's state bits).
int held_buttons = 0;
// The drawing area of the profile window.
int profile_pane = 0;
// Engaged while the wait cursor is shown; show_wait_cursor fills and empties it, and lumeno_end
// empties it once more.
std::optional<gui::WaitCursor> wait;

void show_error_box(std::string_view text) { klvr_message_windows::error_box(text); }

void show_wait_cursor(bool on) {
  if (on) {
    // emplace destroys a cursor already held before it makes the new one, so two calls with true
    // still need a single call with false to end the wait.
    wait.emplace();
  } else {
    wait.reset();
  }
}

// A figure under a pixel across is the pixel of its centre, as the window
// shows the smallest nodes.
float pixel_radius(float r) { return r < 1.0f ? 0.0f : r; }

gui::TextAlign layer_align(lp::Align a) {
  return a == lp::Align::right ? gui::TextAlign::right : a == lp::Align::centre ? gui::TextAlign::centre : gui::TextAlign::left;
}

// A mouse message's place: pixel (y downwards) and user units of the view.
struct Pointer {
  int x = 0, y = 0;
  float gx = 0, gy = 0;
};
// The root pane is selected before the conversion to pixels, because the call names no window
// itself. The view's left and bottom edges are then added: with left at -5, a message at gx 3
// gives -2.
Pointer pointer_of(const gui::Message& m) {
  Pointer p;
  gui::gr_select(root_pane_handle);
  gui::gr_to_pixel(m.gx, m.gy, p.x, p.y);
  p.gx = m.gx + lp::view_units.left;
  p.gy = m.gy + lp::view_units.bottom;
  return p;
}

// An unknown button gives 0, which changes nothing when it is set in or cleared from held_buttons.
int button_bit(int button) {
  return button == 1 ? lumn_mouse::left_held : button == 3 ? lumn_mouse::right_held : button == 2 ? lumn_mouse::middle_held : 0;
}

// The codes are the platform's virtual keys for Ctrl (0x11) and Shift (0x10). Their bits may be
// added rather than or-ed, since held_buttons takes its bits from button_bit alone.
int key_state() {
  int s = held_buttons;
  if (gui::key_held(0x11)) s += lumn_mouse::ctrl_held;
  if (gui::key_held(0x10)) s += lumn_mouse::shift_held;
  return s;
}

}  // namespace

// Swaps the lowest and third bytes and drops the top one: 0xFF8040 becomes 0x4080FF. The shifts
// are done on an unsigned value, so a negative colour brings no sign bits down.
uint32_t layer_colour(int32_t rgb) {
  const uint32_t c = static_cast<uint32_t>(rgb);
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

int pane() { return root_pane_handle; }

// Replays a drawing's items in their stored order, so later ones cover earlier ones. The units run
// from 0 to the drawing's own width and height, whatever the target, so the same items fill the
// window or any area given. The gr and pg calls keep separate units and both must be set, as the
// marks go through pg.
void render(const lp::Drawing& d, int target, const Target_Area& area) {
  gui::gr_select(target);
  gui::gr_plot_mode(gui::PlotMode::normal);
  gui::gr_line_type(0);
  gui::gr_area(area.left, area.bottom, area.right, area.top);
  gui::gr_units(0.0f, 0.0f, static_cast<float>(d.width), static_cast<float>(d.height));
  gui::pg_area(0.0f, 0.0f, static_cast<float>(d.width), static_cast<float>(d.height));
  gui::pg_units(0.0f, 0.0f, static_cast<float>(d.width), static_cast<float>(d.height));
  gui::pg_clip(false);
  gui::gr_line_width(1);
  gui::gr_text_angle(0.0f);
  for (const lp::Plot_Item& it : d.items) {
    gui::gr_colour_rgb(layer_colour(it.colour));
    switch (it.kind) {
      case lp::Plot_Item::Kind::clear:
        gui::gr_background_rgb(layer_colour(it.colour));
        gui::gr_clear();
        break;
      case lp::Plot_Item::Kind::segment:
        gui::gr_line(it.x1, it.y1, it.x2, it.y2);
        break;
      case lp::Plot_Item::Kind::disc:
        gui::gr_fill_style(gui::FillStyle::solid);
        // A positive min_disc is a floor that replaces the one-pixel rule: a radius of 0.4 is
        // drawn as 2 when min_disc is 2, and as 0 when min_disc is 0.
        gui::gr_ellipse(it.x1, it.y1, area.min_disc > 0.0f ? std::max(it.radius, area.min_disc) : pixel_radius(it.radius),
                        1.0f);
        break;
      case lp::Plot_Item::Kind::circle:
        gui::gr_fill_style(gui::FillStyle::outline);
        gui::gr_ellipse(it.x1, it.y1, pixel_radius(it.radius), 1.0f);
        break;
      case lp::Plot_Item::Kind::mark: {
        // Marker 1: the layer's plus, its arms half the character width.
        gui::DataSetStyle style;
        style.line_colour = style.marker_colour = layer_colour(it.colour);
        style.marker = 226;
        style.marker_width = it.char_width;
        gui::pg_set_style(style);
        // The marker call takes arrays, so the item's two coordinates are passed as views of
        // length one.
        gui::pg_markers(rt::View1<const float>(&it.x1, 1), rt::View1<const float>(&it.y1, 1));
        break;
      }
      case lp::Plot_Item::Kind::text:
        gui::gr_text_size(it.char_width, it.char_height);
        // The style is a bit sum: 1 for bold, 2 for italic, 3 for both.
        gui::gr_text_font(it.family, (it.bold ? 1 : 0) | (it.italic ? 2 : 0));
        gui::gr_text(it.x1, it.y1, it.text, layer_align(it.align));
        break;
    }
  }
  // The last item's fill style and font would otherwise carry over into whatever is drawn next.
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_text_font(101, 0);
}

// The plane view and the start page are built anew for the present window size, whereas the space
// view is only copied from its bitmap. A change to the space view therefore shows only after
// draw_plot_3d_window. Plane mode wins if both flags are set.
void redraw() {
  const int p = root_pane_handle;
  if (!gui::window_exists(p)) return;
  const int w = gui::window_width(p), h = gui::window_height(p);
  if (plane_mode) {
    lp::begin_page(w, h);
    lp::draw_plot();
    render(lp::drawing, p);
  } else if (space_mode) {
    if (view_bitmap != 0 && gui::bitmap_exists(view_bitmap)) gui::bitmap_put(view_bitmap, p, 0, 0);
  } else {
    lp::begin_page(w, h);
    lp::init_display();
    lp::write_logo_lumeno();
    render(lp::drawing, p);
  }
}

void evento_expose() { redraw(); }

void evento_resize() {
  const int p = root_pane_handle;
  if (!gui::window_exists(p)) return;
  if (plane_mode) {
    lp::set_scale_limits(gui::window_width(p), gui::window_height(p));
  } else if (space_mode) {
    // The bitmap is renewed and drawn into before anything is shown, and the return skips redraw.
    renew_view_bitmap();
    draw_plot_3d_window();
    return;
  }
  redraw();
}

// A negative profile_window means that none is open, so the window is created at the first call
// and reused by later ones. The record is written into the shared lp::drawing, which redraw
// refills for the plane view.
void plot_contour(const Vec3i& hkl, int mode) {
  if (profile_window < 0) {
    profile_window = gui::child_open("Reflection profile", 400, 400);
    if (profile_window > 0) {
      // Its close button comes to the handler, which forgets the window.
      gui::child_close_requests(profile_window, true);
      profile_pane = gui::window_drawing_area(profile_window);
      gui::content_resize(profile_window, 400, 400);
    }
  }
  if (profile_window <= 0) return;
  lumn_profile::plot_contour_record(hkl, mode);
  render(lp::drawing, profile_pane);
}

void evento_mousebutdown(const gui::Message& m) {
  const bool in_profile = profile_window > 0 && m.window == profile_window;
  if (m.window != root_pane_handle && !in_profile) return;
  held_buttons |= button_bit(m.value1);
  if (space_mode) {
    // The middle button starts no drag, but its bit is already in held_buttons and so reaches
    // drag_3d through key_state.
    if (in_profile || (m.value1 != 1 && m.value1 != 3)) return;
    const Pointer p = pointer_of(m);
    gui::enable_message(gui::msg_mouse_up, true);
    lumn_mouse::start_drag(p.x, p.y, p.gx, p.gy);
  } else if (plane_mode) {
    if (m.value1 == 1) {
      if (in_profile) {
        gui::enable_message(gui::msg_mouse_up, true);
        dragging = true;
        // The starting point of the drag that turns the profile surface, kept in the message's own
        // coordinates, as turn_surface also receives them.
        last_pointer = {m.gx, m.gy};
        return;
      }
      const Pointer p = pointer_of(m);
      lumn_mouse::pick_node(p.gx, p.gy);
    } else if (m.value1 == 3) {
      // The right button plots the node stored in picked_hkl, wherever the pointer is.
      plot_contour(picked_hkl, 0);
    }
  }
}

void evento_mousebutup(const gui::Message& m) {
  // Releases come whatever view took the press (their messages stay on),
  // so that no button is left held for the next drag.
  held_buttons &= ~button_bit(m.value1);
  // In the space view the release of any button ends the drag, even if another is still held.
  if (space_mode || (plane_mode && profile_window > 0 && m.window == profile_window)) dragging = false;
}

void evento_mousemove(const gui::Message& m) {
  if (space_mode) {
    if (m.window != root_pane_handle || !dragging) return;
    const Pointer p = pointer_of(m);
    lumn_mouse::drag_3d(p.x, p.y, gui::window_width(root_pane_handle), gui::window_height(root_pane_handle), p.gx, p.gy,
                        key_state());
    draw_plot_3d_window();
  } else if (plane_mode) {
    if (m.window == root_pane_handle) {
      const Pointer p = pointer_of(m);
      // The status bar is written only when hover_node reports true, not at each move.
      if (lumn_mouse::hover_node(p.gx, p.gy)) write_hkl_statusbar(hovered_hkl(1), hovered_hkl(2), hovered_hkl(3));
    }
    if (dragging && profile_window > 0 && m.window == profile_window) {
      lumn_mouse::turn_surface(m.gx, m.gy);
      plot_contour(hovered_hkl, 1);
    }
  }
}

// The values go into the even parts 2, 4 and 6, beside the labels that create_statusbar puts in 1,
// 3 and 5.
void write_cell_statusbar(const Cell_Type& cell) { gui::status_put(2, lumn_init::cell_status_text(cell)); }
void write_spgr_statusbar(const Spg_Type& spg) {
  gui::select_window(0);
  gui::status_put(4, lumn_init::spgr_status_text(spg));
}
void write_hkl_statusbar(int32_t h, int32_t k, int32_t l) { gui::status_put(6, lumn_init::hkl_status_text(h, k, l)); }

// input_file is emptied before the choice is looked at, so a cancelled dialog leaves it blank.
// Otherwise it gets the name after the last slash: "/data/run.qzf" gives "run.qzf".
void select_file() {
  const std::string cwd = rt::current_directory();
  rt::assign(work_path, cwd + std::string(rt::trim(path_separator)) + "*.qzf");
  const std::optional<std::string> chosen = gui::select_open_file("Lumeno Files", cwd, "Lumeno File|*.qzf|", false);
  rt::assign(input_file, "");
  if (!chosen) return;
  const std::size_t p = chosen->rfind('/');
  rt::assign(input_file, p == std::string::npos ? *chosen : chosen->substr(p + 1));
}

// The help text of a highlighted menu item in its status part; none when
// the item has none or the menus closed (id 0).
void show_menu_help(int id) {
  std::string_view text;
  for (const rs::MenuHelp& h : rs::menu_help)
    if (h.id == id) text = h.text;
  gui::status_put(rs::help_part, text);
}

void create_statusbar() {
  gui::status_bar_parts(rs::status_widths);
  gui::status_put(1, "Cell Parameters:");
  gui::status_put(3, "Space group:");
  gui::status_put(5, "HKL:");
}

// Settings and command-line arguments are read before the window system starts. The root pane must
// be known before redraw, which does nothing without an existing window.
bool lumeno_start() {
  lumn_init::load_settings_lumn();
  lumn_init::line_arguments();
  if (!gui::init()) return false;
  // main_window: the root window with its menu, toolbar and status bar.
  gui::root_open("Lumeno Program", 800, 600);
  gui::menu_install(rs::menu_30001);
  gui::accelerators_install(rs::accelerators_30001);
  cs::reset();
  cs::enable_hook = [](int id, bool on) { gui::command_enable(id, on); };
  cs::check_hook = [](int id, bool on) {
    gui::menu_set_check(id, on);
    gui::toolbar_check(id, on);
  };
  show_toolbar_slot2(0);
  create_statusbar();
  root_pane_handle = gui::root_pane();
  // Must be negative, not 0: plot_contour opens the window only for a value below zero.
  profile_window = -1;
  error_box_hook = show_error_box;
  install_settings_dialogs();
  wait_cursor_hook = show_wait_cursor;
  // The start of the loop.
  quit_requested = 0;
  lumn_init::init_global_parameters();
  gui::enable_message(gui::msg_field_changed, true);
  gui::enable_message(gui::msg_mouse_move, true);
  gui::enable_message(gui::msg_mouse_up, true);
  gui::menu_hover_enable(true);
  redraw();
  for (int id : {rs::cmd::close, rs::cmd::print, rs::cmd::view_2d, rs::cmd::view_3d}) cs::set_enabled(id, false);
  dragging = false;
  gui::pump_display(true);
  return true;
}

// Returns false to end the loop, which happens after a menu command that sets quit_requested to 1,
// or on a close request for a window other than the profile and information windows.
bool lumeno_handle(const gui::Message& m) {
  switch (m.type) {
    case gui::msg_menu:
      if (m.dialog != 0) return true;
      evento_menu(m.value1);
      return quit_requested != 1;
    case gui::msg_expose:
      evento_expose();
      return true;
    case gui::msg_field_changed:
      evento_fieldchanged(m);
      return true;
    case gui::msg_push_button:
      evento_pushbutton(m);
      return true;
    case gui::msg_mouse_down:
      evento_mousebutdown(m);
      return true;
    case gui::msg_mouse_up:
      evento_mousebutup(m);
      return true;
    case gui::msg_mouse_move:
      evento_mousemove(m);
      return true;
    case gui::msg_resize:
      evento_resize();
      return true;
    case gui::msg_timer:
      dynamiccell_timer(m);
      return true;
    case gui::msg_menu_hover:
      // A value2 of 1 is turned into id 0, which blanks the help text.
      show_menu_help(m.value2 == 1 ? 0 : m.value1);
      return true;
    case gui::msg_close_request:
      if (profile_window > 0 && m.window == profile_window) {
        gui::child_close(profile_window);
        // Back to the closed state, so that the next plot_contour opens a new window instead of
        // drawing on a dead handle.
        profile_window = -1;
        profile_pane = 0;
        return true;
      }
      if (klvr_message_windows::info_window_handle > 0 && m.window == klvr_message_windows::info_window_handle) {
        klvr_message_windows::close_info_window();
        return true;
      }
      return false;
    default:
      return true;
  }
}

void lumeno_end() {
  gui::enable_message(gui::msg_mouse_move, false);
  gui::enable_message(gui::msg_field_changed, false);
  lumn_init::save_settings_lumn();
  if (view_bitmap != 0 && gui::bitmap_exists(view_bitmap)) gui::bitmap_destroy(view_bitmap);
  view_bitmap = 0;
  error_box_hook = nullptr;
  wait_cursor_hook = nullptr;
  cs::enable_hook = nullptr;
  cs::check_hook = nullptr;
  // The cursor object is released while the window system still runs, hence before finish.
  wait.reset();
  gui::finish();
}

void general_proc() {
  // The body is empty because the condition does the work: it waits for a message, handles it and
  // tests the result.
  while (lumeno_handle(gui::wait_message())) {
  }
}

int lumeno_main() {
  // A failed start returns 1 without lumeno_end, so the settings are not saved then.
  if (!lumeno_start()) return 1;
  general_proc();
  lumeno_end();
  return 0;
}

}  // namespace lumn_gen
