// vistel's root window, titled with the file read, its pane showing the
// scene, and the mouse's drag on it.
#include "programs/vistel/screens/vistel_screens.h"

#include <algorithm>
#include <cmath>

#include "library/math/string_utilities.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/gl.h"
#include "platform/gui/menu_help.h"
#include "platform/gui/panes.h"
#include "platform/gui/placement.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "programs/vistel/model/vistel_model.h"
#include "programs/vistel/scene/vistel_scene.h"
#include "programs/vistel/screens/resources.h"

namespace vistel {

using klvr_string_utilities::u_case;

Window_State& window_state() {
  static Window_State s;
  return s;
}

namespace {

// The scene in a framebuffer of the pane's size (a new one, with the
// scene's lists compiled anew, when the size changed), copied into the
// pane.
void redraw() {
  Window_State& w = window_state();
  ++w.redraws;
  const int width = std::max(gui::window_width(w.pane), 1), height = std::max(gui::window_height(w.pane), 1);
  if (width != w.frame_width || height != w.frame_height) {
    if (w.frame_width > 0) release_scene();
    if (!gui::gl_offscreen_begin(width, height)) {
      w.frame_width = w.frame_height = 0;
      return;
    }
    init_scene();
    w.frame_width = width;
    w.frame_height = height;
  }
  model().viewport_width = width;
  model().viewport_height = height;
  draw_scene();
  w.frame = gui::gl_offscreen_grab();
  const int bitmap = gui::bitmap_from_image(w.frame);
  gui::gr_select(w.pane);
  gui::bitmap_put(bitmap, w.pane, 0, 0);
  gui::bitmap_destroy(bitmap);
}

void pixel_of(const gui::Message& m, int& x, int& y) {
  gui::gr_select(window_state().pane);
  gui::gr_to_pixel(m.gx, m.gy, x, y);
}

void drag(int x, int y) {
  Window_State& w = window_state();
  Viewer_Model& v = model();
  if (w.mouse_mode == 1) {
    const std::array<float, 3> p = project_to_trackball(x, y, v.viewport_width, v.viewport_height);
    v.view_quaternion = quat_product(trackball_rotation(w.trackball_last, p), v.view_quaternion);
    w.trackball_last = p;
  } else if (w.mouse_mode == 2) {
    // Down widens the volume (smaller); up, and a level move, narrows it.
    v.zoom_factor *= y > w.last_y ? 1.05f : 0.95f;
    w.last_y = y;
  } else {
    translate_view(w.last_x, w.last_y, x, y);
    w.last_x = x;
    w.last_y = y;
  }
}

// The view turned by a key: the arrows turn it by a fixed step about the
// screen's vertical (left, right) or horizontal (up, down) axis, + and -
// narrow and widen it as a zoom drag does. False for any other key.
bool view_key(const gui::Message& m) {
  Viewer_Model& v = model();
  if (m.type == gui::msg_char && (m.value1 == '+' || m.value1 == '=')) {
    v.zoom_factor *= 0.95f;
    return true;
  }
  if (m.type == gui::msg_char && m.value1 == '-') {
    v.zoom_factor *= 1.05f;
    return true;
  }
  if (m.type != gui::msg_key_down || m.value1 < 0x25 || m.value1 > 0x28) return false;
  constexpr float step = 5.0f;  // degrees
  const float half = step * 3.14159265f / 360.0f;
  // As a drag that way would turn it.
  Quaternion turn{std::cos(half), 0.0f, 0.0f, 0.0f};
  const float s = std::sin(half);
  switch (m.value1) {
    case 0x25: turn[2] = -s; break;  // left
    case 0x27: turn[2] = s; break;   // right
    case 0x26: turn[1] = -s; break;  // up
    default: turn[1] = s; break;     // down
  }
  v.view_quaternion = quat_product(turn, v.view_quaternion);
  return true;
}

// A message that leaves the view and the scene as they were: a pointer
// moving with no button held, a release with none pressed, a key that
// does not turn the view, the window's focus or place, an idle pass with
// nothing to read.
bool leaves_picture(const gui::Message& m, bool was_down) {
  switch (m.type) {
    case gui::msg_mouse_move:
    case gui::msg_mouse_up: return !was_down;
    case gui::msg_none: return !window_state().continuous_read;
    case gui::msg_key_down:
    case gui::msg_key_up:
    case gui::msg_char:
    case gui::msg_moved:
    case gui::msg_focus_gained:
    case gui::msg_focus_lost:
    case gui::msg_menu_hover: return true;
    default: return false;
  }
}

// READ CONTINUOUS: the file again, as another program keeps rewriting
// it, in the orientation and the box the user has.
void idle_pass() {
  const std::optional<Box_Limits> box = model().box_limits;
  read_viewer_file(window_state().structure_file);
  if (box) set_box(box->xmin, box->xmax, box->ymin, box->ymax, box->zmin, box->zmax);
}

}  // namespace

void main_panel_changed() {
  Window_State& w = window_state();
  if (!gui::dialog_select(resources::panel_101.number)) return;
  w.mouse_mode = std::max(1, gui::dialog_get_radio(resources::f_rotate));
  w.continuous_read = gui::dialog_get_check(resources::f_continuous) == 1;
  gui::dialog_put_string(resources::f_file, w.continuous_read ? resources::continuous_text : w.structure_file);
}

std::string command_line_structure_file(std::string_view argument) {
  std::string name(rt::trim(argument));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty()) return name;
  const std::string upper = u_case(name);
  if (upper.find(".QVX") == std::string::npos && upper.find(".QZF") == std::string::npos) name += ".qvx";
  return name;
}

bool vistel_start() {
  if (!gui::init()) return false;
  reset_model();
  Window_State& w = window_state();
  w = Window_State{};
  w.structure_file = command_line_structure_file(rt::get_command_argument(1));
  std::string title = "Vistel";
  if (!w.structure_file.empty()) title += " - " + w.structure_file;
  gui::root_open(title, 800, 600);
  install_commands();
  w.pane = gui::root_pane();
  gui::pump_display(true);  // the pane laid out at its size
  gui::enable_message(gui::msg_mouse_move, true);
  gui::enable_message(gui::msg_mouse_up, true);
  gui::keys_enable(true);
  gui::window_events_enable(0, true);  // whether the keys are the window's or a dialog's
  show_splash();
  if (!w.structure_file.empty()) {
    read_viewer_file(w.structure_file, &model().view_quaternion);
    report_reading();
  }
  load_display_dialogs();
  load_structure_dialogs();
  gui::dialog_load(resources::panel_101);
  gui::dialog_show_modeless();
  // At the top-left corner of the window's body, over the scene's corner.
  gui::dialog_place_in(0);
  main_panel_changed();
  redraw();
  return true;
}

bool vistel_handle(const gui::Message& m) {
  Window_State& w = window_state();
  if (m.type == gui::msg_close_request && m.window == 0) return false;
  if (m.type == gui::msg_menu && !vistel_command(m.value1)) return false;
  if (m.type == gui::msg_none && w.continuous_read) idle_pass();
  display_dialog_message(m);
  structure_dialog_message(m);
  // Cancel puts a dialog away; it stays loaded.
  const bool own_dialog = m.dialog != resources::panel_101.number &&
                          std::ranges::find(resources::loaded_dialogs, m.dialog) != resources::loaded_dialogs.end();
  if (m.type == gui::msg_push_button && m.value1 == gui::dialog_cancel && own_dialog && gui::dialog_select(m.dialog))
    gui::dialog_hide();
  gui::dialog_select(resources::panel_101.number);
  if (m.dialog == resources::panel_101.number) {
    if (m.type == gui::msg_field_changed || (m.type == gui::msg_push_button && m.value1 == gui::dialog_ok))
      main_panel_changed();
    if (m.type == gui::msg_push_button && m.value1 == resources::f_centre) model().view_offset = {0, 0};
  }
  // The editor child: its close button or its Close.
  const bool close_asked = m.type == gui::msg_close_request || (m.type == gui::msg_push_button && m.value1 == 2);
  if (close_asked && w.editor_open && m.window == w.editor_window) close_editor();
  if (close_asked && w.listing_window >= 0 && m.window == w.listing_window) close_listing();
  const bool on_pane = m.window == w.pane;
  const bool was_down = w.button_down;
  // Keys of the root window or the pane while it is the active window;
  // those typed into a dialog (which come as the root's: the dialogs are
  // its own) stay there.
  if (m.window == 0 && m.type == gui::msg_focus_gained) w.root_active = true;
  if (m.window == 0 && m.type == gui::msg_focus_lost) w.root_active = false;
  const bool turned = w.root_active && (m.window == 0 || on_pane) && m.dialog == 0 && view_key(m);
  int x = 0, y = 0;
  if (on_pane && (m.type == gui::msg_mouse_down || m.type == gui::msg_mouse_move)) pixel_of(m, x, y);
  if (on_pane && m.type == gui::msg_mouse_down) {
    // The coarse shapes while the button is held.
    set_draft_quadric_quality();
    w.trackball_last = project_to_trackball(x, y, model().viewport_width, model().viewport_height);
    w.last_x = x;
    w.last_y = y;
    w.button_down = true;
  } else if (m.type == gui::msg_mouse_up && w.button_down) {
    w.button_down = false;
    restore_quadric_quality();
  } else if (on_pane && m.type == gui::msg_mouse_move && w.button_down) {
    drag(x, y);
  }
  if (turned || !leaves_picture(m, was_down)) redraw();
  return true;
}

void vistel_end() {
  Window_State& w = window_state();
  close_editor();
  close_listing();
  for (int number : resources::loaded_dialogs_and_splash)
    if (gui::dialog_loaded(number)) gui::dialog_unload(number);
  if (w.frame_width > 0) {
    release_scene();
    gui::gl_offscreen_end();
  }
  w.frame_width = w.frame_height = 0;
  gui::finish();
}

int vistel_main() {
  if (!vistel_start()) return 1;
  while (vistel_handle(window_state().continuous_read ? gui::poll_message() : gui::wait_message())) {
  }
  vistel_end();
  return 0;
}

}  // namespace vistel
