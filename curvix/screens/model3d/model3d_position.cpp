// crv_3dmodel, the observer and light control dialogs.
#include "curvix/screens/model3d/model3d_position.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "curvix/screens/model3d/model3d.h"
#include "curvix/screens/model3d/model3d_picture.h"
#include "curvix/screens/model3d/model3d_window.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "platform/gui/panel.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace mi = model3d_ids;

// Tells which of the two dialogs the functions here act on. model3d_control_open sets it, and it
// keeps its value after the dialog closes.
bool observer_open = true;

std::string f8_2(float v) { return rt::format_text("(F8.2)", rt::OutList(v)); }

// A track bar's value from a real: truncated towards zero.
int bar_value(float v) { return static_cast<int>(std::trunc(v)); }

int dialog_number() { return observer_open ? mi::observer_dialog : mi::light_dialog; }

void show() {
  if (observer_open) Show_Observer_Position();
  else Show_Light_Position();
}

}  // namespace

// The put calls name only a field, so the dialog is selected first. The status bar parts are
// written only while a model window exists; the point must be up to date before this is called.
void Show_Observer_Position() {
  gui::dialog_select(mi::observer_dialog);
  gui::dialog_put_string(mi::obs_x, f8_2(observer_point[0]));
  gui::dialog_put_string(mi::obs_y, f8_2(observer_point[1]));
  gui::dialog_put_string(mi::obs_z, f8_2(observer_point[2]));
  if (model_window != 0) {
    gui::window_status_put(model_window, 3, " Rotation : " + f8_2(observer_rotation));
    gui::window_status_put(model_window, 4, " Elevation : " + f8_2(observer_elevation));
  }
  gui::picture_put(mi::obs_picture, model3d_position_picture(true));
}

void Show_Light_Position() {
  gui::dialog_select(mi::light_dialog);
  gui::dialog_put_string(mi::light_x, f8_2(light_point[0]));
  gui::dialog_put_string(mi::light_y, f8_2(light_point[1]));
  gui::dialog_put_string(mi::light_z, f8_2(light_point[2]));
  gui::picture_put(mi::light_picture, model3d_position_picture(false));
}

// observer_open is set first because show and dialog_number depend on it, and the dialog is loaded
// before its bars are filled. Observer_Position or Light_Position runs before show, which prints
// the point.
void model3d_control_open(bool observer) {
  observer_open = observer;
  if (observer) {
    gui::dialog_load(dialog_123);
    // Only the bar gets the truncated value: an elevation of 35.7 puts the bar at 35, while
    // observer_elevation keeps 35.7 until that bar is moved.
    gui::dialog_put_integer(mi::obs_elevation, bar_value(observer_elevation));
    gui::dialog_put_integer(mi::obs_rotation, bar_value(observer_rotation));
    gui::dialog_put_integer(mi::obs_distance, bar_value(observer_distance));
    Observer_Position();
  } else {
    gui::dialog_load(dialog_130);
    gui::dialog_put_integer(mi::light_elevation, bar_value(light_elevation));
    gui::dialog_put_integer(mi::light_rotation, bar_value(light_rotation));
    Light_Position();
  }
  gui::dialog_show_modeless();
  show();
}

// This loop takes the messages of the whole program while the dialog is open. Exposed windows are
// still repainted, but other messages that do not carry this dialog's number are dropped, with
// true to keep the loop going.
bool model3d_control_handle(const gui::Message& m) {
  if (m.type == gui::msg_expose && m.dialog == 0) {
    if (m.window == model_window) model3d_redraw();
    else plot_repaint();
    return true;
  }
  if (m.dialog != dialog_number()) return true;
  if (m.type == gui::msg_push_button) return !(m.value1 == gui::dialog_cancel || m.value1 == mi::close);
  if (m.type != gui::msg_field_changed) return true;
  gui::dialog_select(dialog_number());
  const int id = m.value1;
  // The bar delivers whole numbers, so moving it replaces any fraction the stored value had.
  const float value = static_cast<float>(gui::dialog_get_integer(id));
  if (observer_open) {
    // The observer is held short of the vertical at 89.9 degrees. The bar itself runs from -89 to
    // 89, so its values pass unchanged.
    if (id == mi::obs_elevation) observer_elevation = std::clamp(value, -89.9f, 89.9f);
    else if (id == mi::obs_rotation)
      observer_rotation = value;
    else if (id == mi::obs_distance)
      observer_distance = value;
    else
      return true;
    Observer_Position();
  } else {
    if (id == mi::light_elevation) light_elevation = value;
    else if (id == mi::light_rotation)
      light_rotation = value;
    else
      return true;
    Light_Position();
  }
  // The point has been recomputed by now, so the dialog and the model are both brought up to the
  // new value; a field that is not a bar has returned earlier and costs no redraw.
  show();
  model3d_redraw();
  return true;
}

// The test allows for a dialog that is already gone, so the call can follow either way out of the
// loop.
void model3d_control_close() {
  if (gui::dialog_loaded(dialog_number())) gui::dialog_unload(dialog_number());
}

void Model3D_Control(bool observer) {
  model3d_control_open(observer);
  // Whether the dialog is still loaded is tested before waiting, so the loop does not wait for a
  // message on behalf of a dialog that no longer exists.
  while (gui::dialog_loaded(dialog_number()) && model3d_control_handle(gui::wait_message())) {
  }
  model3d_control_close();
}

}  // namespace crv
