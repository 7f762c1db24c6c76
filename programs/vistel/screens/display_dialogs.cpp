// The display-option dialogs Graphics (117) and Lamp (118): loaded at
// start, shown modeless by their commands, filled from the model, and
// every change of a track bar or a field taking effect at the next frame.
#include <cmath>

#include "platform/gui/dialogs.h"
#include "programs/vistel/model/vistel_model.h"
#include "programs/vistel/screens/resources.h"
#include "programs/vistel/screens/vistel_screens.h"

namespace vistel {

using namespace resources;

namespace {

int percent(float v) { return static_cast<int>(std::trunc(100.0f * v)); }

// A real field into the model; a blank field, or one holding no number,
// changes nothing.
void read_real(int id, float& target) {
  const double v = gui::dialog_get_real(id);
  if (!gui::take_no_value()) target = static_cast<float>(v);
}

}  // namespace

void refresh_display_dialogs() {
  const Viewer_Model& m = model();
  if (gui::dialog_select(graphics_117.number)) {
    gui::dialog_put_integer(f_quality, m.quadric.saved_sphere_slices);
    gui::dialog_put_integer(f_shininess, m.shininess);
    gui::dialog_put_integer(f_specular_red, percent(m.specular_colour[0]));
    gui::dialog_put_integer(f_specular_green, percent(m.specular_colour[1]));
    gui::dialog_put_integer(f_specular_blue, percent(m.specular_colour[2]));
  }
  if (gui::dialog_select(lamp_118.number)) {
    gui::dialog_put_real(f_lamp_x, m.lamp_position[0], "(f10.4)");
    gui::dialog_put_real(f_lamp_y, m.lamp_position[1], "(f10.4)");
    gui::dialog_put_real(f_lamp_z, m.lamp_position[2], "(f10.4)");
    gui::dialog_put_integer(f_lamp_red, percent(m.lamp_colour[0]));
    gui::dialog_put_integer(f_lamp_green, percent(m.lamp_colour[1]));
    gui::dialog_put_integer(f_lamp_blue, percent(m.lamp_colour[2]));
  }
}

void load_display_dialogs() {
  gui::dialog_load(graphics_117);
  gui::dialog_load(lamp_118);
  refresh_display_dialogs();
}

void show_dialog(int number) {
  if (!gui::dialog_select(number)) return;
  gui::dialog_show_modeless();
}

void display_dialog_message(const gui::Message& m) {
  Viewer_Model& v = model();
  const bool changed = m.type == gui::msg_field_changed;
  if (m.dialog == graphics_117.number && changed && gui::dialog_select(graphics_117.number)) {
    switch (m.value1) {
      case f_quality: set_quadric_quality(gui::dialog_get_integer(f_quality)); break;
      case f_shininess: v.shininess = gui::dialog_get_integer(f_shininess); break;
      case f_specular_red: v.specular_colour[0] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f; break;
      case f_specular_green: v.specular_colour[1] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f; break;
      case f_specular_blue: v.specular_colour[2] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f; break;
      default: break;
    }
  }
  if (m.dialog == lamp_118.number && gui::dialog_select(lamp_118.number)) {
    const bool ok = m.type == gui::msg_push_button && m.value1 == gui::dialog_ok;
    // The position stays a direction: its fourth component is 0.
    if (ok || (changed && m.value1 == f_lamp_x)) read_real(f_lamp_x, v.lamp_position[0]);
    if (ok || (changed && m.value1 == f_lamp_y)) read_real(f_lamp_y, v.lamp_position[1]);
    if (ok || (changed && m.value1 == f_lamp_z)) read_real(f_lamp_z, v.lamp_position[2]);
    if (changed && m.value1 == f_lamp_red) v.lamp_colour[0] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f;
    if (changed && m.value1 == f_lamp_green) v.lamp_colour[1] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f;
    if (changed && m.value1 == f_lamp_blue) v.lamp_colour[2] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f;
  }
  // OK and Cancel put the dialog away; it stays loaded.
  if ((m.dialog == graphics_117.number || m.dialog == lamp_118.number) && m.type == gui::msg_push_button &&
      gui::dialog_select(m.dialog))
    gui::dialog_hide();
}

}  // namespace vistel
