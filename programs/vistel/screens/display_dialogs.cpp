// The magnetic dialogs Magnetic phase (110), Magnetic Operators (111,
// inert) and Magnetic moment (120), the display options Graphics (117)
// and Lamp (118), and About (108): loaded at start, shown modeless by
// their commands, filled from the model, and every change of a track bar
// or a field taking effect at the next frame.
#include <cmath>
#include <string>
#include <vector>

#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/fields.h"
#include "platform/runtime/format.h"
#include "programs/vistel/model/vistel_model.h"
#include "programs/vistel/screens/resources.h"
#include "programs/vistel/screens/vistel_screens.h"

namespace vistel {

using namespace resources;

namespace {

// Connects the magnetic, graphics and lamp dialogs with the model in both directions.
// load_display_dialogs loads them and fills them through refresh_display_dialogs; afterwards
// display_dialog_message takes each message and writes the changed field back. Field calls carry
// no dialog number and act on the selected dialog, so a successful dialog_select has to come
// before them. Track bars hold whole percents of the model's fractions. The propagation vectors
// are edited through a list that is filled again after every insertion or deletion.
int percent(float v) { return static_cast<int>(std::trunc(100.0f * v)); }

// A real field into the model; a blank field, or one holding no number,
// changes nothing.
void read_real(int id, float& target) {
  // take_no_value tells whether the reading just made found no number, so it must be asked before
  // any other field is read.
  const double v = gui::dialog_get_real(id);
  if (!gui::take_no_value()) target = static_cast<float>(v);
}

// The entries count from 1; 0 stands for a dialog that cannot be selected.
int chosen_kvector() {
  return gui::dialog_select(magnetic_phase_110.number) ? gui::dialog_get_option(f_kvector_list) : 0;
}

// The number of the vector chosen in the list, 0 for "-New k vector-".
int chosen_vector_number() {
  const int n = chosen_kvector();
  const auto& k = model().magnetic.kvectors;
  // The entry for a new vector comes after the last vector. With two vectors, entries 1 and 2 give
  // 1 and 2, and entry 3 is beyond the size and gives 0; without any vectors the result is 0 too.
  return k && n >= 1 && n <= static_cast<int>(k->size()) ? n : 0;
}

// Needs an n from 1 to the number of vectors, and the phase dialog selected; a nonzero result of
// chosen_vector_number ensures both.
void show_kvector(int n) {
  const Vec3f& k = (*model().magnetic.kvectors)[static_cast<std::size_t>(n - 1)];
  gui::dialog_put_real(f_kx, k(1), "(f10.4)");
  gui::dialog_put_real(f_ky, k(2), "(f10.4)");
  gui::dialog_put_real(f_kz, k(3), "(f10.4)");
}

// A component of a propagation vector in field id: the number it shows
// (whole, while it shows what was put), or a fraction such as 1/2 typed,
// each side a number as fields read them; nothing for anything else, a
// blank field or a component beyond +-1000.
std::optional<float> kvector_component(int id) {
  // Clears a mark left by an earlier reading, which would otherwise be taken for this field's.
  gui::take_no_value();
  double v = gui::dialog_get_real(id);
  if (gui::take_no_value()) {
    // Reached when the field is not a plain number. "1/2" splits into 1 and 2 and gives 0.5;
    // "1/2/3" leaves "2/3" on the right, which is no number, and gives nothing, as does a zero
    // after the slash.
    const std::string typed = gui::dialog_get_string(id);
    const std::size_t slash = typed.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::optional<double> p = gui::real_of_text(std::string_view(typed).substr(0, slash));
    const std::optional<double> q = gui::real_of_text(std::string_view(typed).substr(slash + 1));
    if (!p || !q || *q == 0.0) return std::nullopt;
    v = *p / *q;
  }
  // The limit also keeps a component within the f10.4 of the fields: -1000.0000 takes exactly ten
  // characters.
  if (!std::isfinite(v) || std::fabs(v) > 1000.0) return std::nullopt;
  return static_cast<float>(v);
}

void kvector_insert() {
  const int n = chosen_vector_number();
  if (!gui::dialog_select(magnetic_phase_110.number)) return;
  static constexpr std::array<std::string_view, 3> names{"kx", "ky", "kz"};
  static constexpr std::array<int, 3> fields{f_kx, f_ky, f_kz};
  Vec3f k;
  // All three components are checked before the model is touched, so one bad field leaves the
  // vectors as they were. The first bad one is reported and ends the insertion.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::optional<float> v = kvector_component(fields[i]);
    if (!v) {
      klvr_message_windows::error_box("Propagation vector, " + std::string(names[i]) + ": " +
                                      std::string(rt::trim(gui::dialog_get_string(fields[i]))) +
                                      " is not a number or a fraction such as 1/2 between -1000 and 1000");
      return;
    }
    k(static_cast<int>(i) + 1) = *v;
  }
  // With the entry for a new vector chosen, the vector is appended; otherwise it replaces the
  // chosen one.
  if (n == 0) add_kvector(k);
  else
    replace_kvector(n, k);
  fill_kvector_list();
}

void kvector_delete() {
  const int n = chosen_vector_number();
  // The entry for a new vector has nothing to delete.
  if (n == 0) return;
  delete_kvector(n);
  fill_kvector_list();
}

}  // namespace

void fill_kvector_list() {
  if (!gui::dialog_select(magnetic_phase_110.number)) return;
  std::vector<std::string> entries;
  const auto& k = model().magnetic.kvectors;
  if (k)
    for (std::size_t i = 0; i < k->size(); ++i)
      entries.push_back(rt::fmt("(I2,A,3F7.3)", static_cast<int>(i + 1), "- ", (*k)[i](1), (*k)[i](2), (*k)[i](3)));
  entries.emplace_back(new_kvector_entry);
  gui::dialog_put_options(f_kvector_list, entries);
  // Selects the last entry, the one for a new vector, so a second insertion adds another vector
  // instead of overwriting the one just entered.
  gui::dialog_put_option(f_kvector_list, static_cast<int>(entries.size()));
}

// Copies the model into the fields, skipping a dialog that cannot be selected.
void refresh_display_dialogs() {
  const Viewer_Model& m = model();
  if (gui::dialog_select(magnetic_phase_110.number) && m.magnetic.mag_lattice) {
    // The place of the letter gives the option: C is at index 3, hence option 4. A letter not in
    // the string leaves the choice as it is.
    const std::size_t at = std::string_view("PABCIRF").find(*m.magnetic.mag_lattice);
    if (at != std::string_view::npos) gui::dialog_put_option(f_mag_lattice, static_cast<int>(at) + 1);
  }
  fill_kvector_list();
  if (gui::dialog_select(magnetic_moment_120.number)) {
    gui::dialog_put_integer(f_arrow_width, static_cast<int>(100.0 * m.quadric.head_radius));
    // The field shows the head's share of the arrow, the model keeps the shaft's: a shaft length
    // of 0.75 shows as 25.
    gui::dialog_put_integer(f_arrow_length, static_cast<int>(100.0 * (1.0 - m.quadric.shaft_length)));
    gui::dialog_put_integer(f_moment_radius, static_cast<int>(100.0 * m.quadric.shaft_radius));
  }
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
  gui::dialog_load(about_108);
  gui::dialog_load(magnetic_phase_110);
  gui::dialog_load(magnetic_operators_111);
  gui::dialog_load(magnetic_moment_120);
  if (gui::dialog_select(magnetic_moment_120.number))
    for (int id : {f_arrow_length, f_arrow_width, f_moment_radius}) gui::dialog_put_background(id, trackbar_blue_grey);
  gui::dialog_load(graphics_117);
  gui::dialog_load(lamp_118);
  // Comes last, because only loaded dialogs can be filled.
  refresh_display_dialogs();
}

void show_dialog(int number) {
  show_structure_dialog_values(number);
  // Selected after the values are put, since dialog_show_modeless takes no number and shows
  // whichever dialog is selected.
  if (!gui::dialog_select(number)) return;
  gui::dialog_show_modeless();
}

// Each block tests the sending dialog and selects it before reading, so a message from elsewhere
// passes through without effect, apart from the two button numbers at the end.
void display_dialog_message(const gui::Message& m) {
  Viewer_Model& v = model();
  const bool changed = m.type == gui::msg_field_changed;
  if (m.dialog == graphics_117.number && changed && gui::dialog_select(graphics_117.number)) {
    switch (m.value1) {
      // The quality goes through its setter, while the other fields here are written straight into
      // the model.
      case f_quality: set_quadric_quality(gui::dialog_get_integer(f_quality)); break;
      case f_shininess: v.shininess = gui::dialog_get_integer(f_shininess); break;
      case f_specular_red: v.specular_colour[0] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f; break;
      case f_specular_green: v.specular_colour[1] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f; break;
      case f_specular_blue: v.specular_colour[2] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f; break;
      default: break;
    }
  }
  if (m.dialog == lamp_118.number && gui::dialog_select(lamp_118.number)) {
    // OK reads all three position fields at once; a change reads just the field concerned. The
    // colour bars react to changes only.
    const bool ok = m.type == gui::msg_push_button && m.value1 == gui::dialog_ok;
    // The position stays a direction: its fourth component is 0.
    if (ok || (changed && m.value1 == f_lamp_x)) read_real(f_lamp_x, v.lamp_position[0]);
    if (ok || (changed && m.value1 == f_lamp_y)) read_real(f_lamp_y, v.lamp_position[1]);
    if (ok || (changed && m.value1 == f_lamp_z)) read_real(f_lamp_z, v.lamp_position[2]);
    if (changed && m.value1 == f_lamp_red) v.lamp_colour[0] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f;
    if (changed && m.value1 == f_lamp_green) v.lamp_colour[1] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f;
    if (changed && m.value1 == f_lamp_blue) v.lamp_colour[2] = static_cast<float>(gui::dialog_get_integer(m.value1)) / 100.0f;
  }
  if (m.dialog == magnetic_moment_120.number && changed && gui::dialog_select(magnetic_moment_120.number)) {
    // The setters receive the bar's whole number as it stands, without the division by 100 used
    // for the colours.
    const int value = gui::dialog_get_integer(m.value1);
    if (m.value1 == f_arrow_length) set_arrow_head_length(value);
    if (m.value1 == f_arrow_width) set_arrow_head_radius(value);
    if (m.value1 == f_moment_radius) set_arrow_shaft_radius(value);
  }
  if (m.dialog == magnetic_phase_110.number && changed && m.value1 == f_kvector_list) {
    const int n = chosen_vector_number();
    // Choosing the entry for a new vector leaves the three fields alone, so the last vector shown
    // can serve as a start for the next.
    if (n > 0) show_kvector(n);
  }
  // The buttons by their number alone, whatever dialog sent them.
  if (m.type == gui::msg_push_button && m.value1 == b_kvector_insert) kvector_insert();
  if (m.type == gui::msg_push_button && m.value1 == b_kvector_delete) kvector_delete();
}

}  // namespace vistel
