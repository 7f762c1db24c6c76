// The Patterns dialog and its data-file and geometry dialogs on the screen.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "dossel/screens/editor.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/resources.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/ftext.h"
#include "refinement/count_changes/count_changes.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/state/global_state.h"

// ---- dialog 107 on the screen

namespace dossel {

using namespace tessaro;

namespace {

constexpr std::array<int, 5> sub_dialog_buttons{1022, 1133, 1134, 1039, 1129};

void enable_all(std::initializer_list<int> ids, bool on) {
  for (int id : ids) gui::dialog_enable(id, on);
}

void show_pattern(int c) {
  gui::dialog_put_string(1035, "Pattern: " + std::to_string(c) + "/" + std::to_string(run_dimensions.npatt));
  if (c > 0) gui::dialog_put_real(1132, control_file_head.w_pat(c), "(f6.4)");
}

void take_weight(int c) {
  if (c <= 0 || !gui::dialog_enabled(1132)) return;
  const float w = static_cast<float>(gui::dialog_get_real(1132));
  if (!gui::take_no_value()) control_file_head.w_pat(c) = std::clamp(w, 0.0f, 1.0f);
}

// The walking buttons for pattern c of NPATT.
void set_walk_buttons(int c) {
  const int n = run_dimensions.npatt;
  enable_all({1136, 1137}, c > 1);
  enable_all({1140, 1141}, c >= 1 && c < n);
  gui::dialog_enable(1139, c >= 1);
  for (int id : sub_dialog_buttons) gui::dialog_enable(id, n > 0);
  gui::dialog_enable(1133, n > 0);
  gui::dialog_enable(1132, n > 0 && !(n == 1 && control_file_head.single_pattern_layout));
}

}  // namespace

void edit_patterns() {
  gui::dialog_load(dialog_107);
  int c = run_dimensions.npatt >= 1 ? 1 : 0;
  set_walk_buttons(c);
  show_pattern(c);
  if (run_control.cry != 0) gui::dialog_enable(1133, false);
  run_own_loop(dialog_patterns, [&](const gui::Message& m) {
    if (m.type != gui::msg_push_button || m.dialog != dialog_patterns) return true;
    const int n = run_dimensions.npatt;
    switch (m.value1) {
      case 1136:
        take_weight(c);
        c = 1;
        break;
      case 1137:
        take_weight(c);
        c = std::max(c - 1, 1);
        break;
      case 1140:
        take_weight(c);
        c = std::min(c + 1, n);
        break;
      case 1141:
        take_weight(c);
        c = n;
        break;
      case 1138: {
        take_weight(c);
        const std::string refused = add_pattern(c);
        if (!refused.empty()) error_box(refused);
        mark_modified();
        break;
      }
      case 1139: {
        take_weight(c);
        const std::string refused = delete_pattern_at(c);
        if (!refused.empty()) error_box(refused);
        mark_modified();
        break;
      }
      // The sub-dialogs leave the fields of this one as the user left them.
      case 1133: edit_background_kind(c); return true;
      case 1134: edit_excluded_regions(c); return true;
      case 1022: edit_pattern_data(c); return true;
      case 1039: edit_pattern_geometry(c); return true;
      case 1129: edit_scattering_sets(c); return true;
      case gui::dialog_ok:
        take_weight(c);
        if (run_dimensions.npatt != 1) control_file_head.single_pattern_layout = false;
        mark_modified();
        return false;
      case gui::dialog_cancel: return false;
      default: return true;
    }
    gui::dialog_select(dialog_patterns);
    show_pattern(c);
    set_walk_buttons(c);
    if (run_control.cry != 0 && run_dimensions.npatt > 1) gui::dialog_enable(1133, false);
    return true;
  });
}

}  // namespace dossel

// ---- dialogs 300 and 302 on the screen

namespace dossel {

namespace {

void wavelength_fields(bool on) {
  for (int id : {1159, 1160, 1161, 1207}) gui::dialog_enable(id, on);
}

void put_wavelengths(float l1, float l2, float ratio) {
  gui::dialog_put_real(1159, l1, "(f9.6)");
  gui::dialog_put_real(1160, l2, "(f9.6)");
  gui::dialog_put_real(1161, ratio, "(f8.4)");
}

void variable_fields(int position) {
  static constexpr std::array<std::array<std::string_view, 2>, 3> labels{
      {{"Theta_min:", "Theta_max:"}, {"TOF_min:", "TOF_max:"}, {"E_min:", "E_max:"}}};
  const auto& l = labels[static_cast<std::size_t>(std::clamp(position, 1, 3) - 1)];
  gui::dialog_put_string(1098, l[0]);
  gui::dialog_put_string(1130, l[1]);
  gui::dialog_enable(1169, position == 1);
}

}  // namespace

void edit_pattern_data(int c) {
  if (c < 1) return;
  Pattern_Data d = open_pattern_data(c);
  load_numbered(dialog_300, "Pattern ", c);
  gui::dialog_select(304);
  gui::dialog_put_string(1099, d.file);
  put_choice(1100, d.format, true);
  gui::dialog_select(303);
  put_choice(1153, d.job, true);
  wavelength_fields(d.wavelengths_enabled);
  if (d.wavelengths_enabled) {
    put_wavelengths(d.lambda1, d.lambda2, d.ratio);
    gui::dialog_put_option(1207, d.anode);
  }
  gui::dialog_select(109);
  put_choice(1162, d.variable, true);
  variable_fields(d.variable.position);
  if (d.variable.position == 1) gui::dialog_put_real(1169, d.psd, "(f8.3)");
  gui::dialog_put_real(1165, d.thmin, "(f11.4)");
  gui::dialog_put_real(1166, d.thmax, "(f11.4)");
  gui::dialog_put_real(1167, d.step, "(f11.4)");
  gui::dialog_put_real(1168, d.wdt, "(f8.4)");
  gui::dialog_enable(1168, run_control.cry == 0);
  put_choice(1107, d.peak_shape, false);
  const bool numerical = d.peak_shape.position == 5;
  gui::dialog_enable(1286, numerical);
  gui::dialog_enable(1288, numerical);
  if (numerical) gui::dialog_put_radio(1286, found_data_extension(model_code()).empty() ? 2 : 1);
  std::string last_file = d.file;
  run_own_loop(dialog_pattern_data, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed && m.dialog == 109 && (m.value1 >= 1162 && m.value1 <= 1164)) {
      gui::dialog_select(109);
      const int position = gui::dialog_get_radio(1162);
      variable_fields(position);
      gui::dialog_select(303);
      wavelength_fields(position == 1 && run_control.cry == 0);
    }
    if (m.type == gui::msg_field_changed && m.dialog == 303 && m.value1 == 1207) {
      gui::dialog_select(303);
      const int entry = gui::dialog_get_option(1207);
      if (entry >= 2) put_wavelengths(anode_wavelengths(entry)[0], anode_wavelengths(entry)[1], 0.5f);
      else
        put_wavelengths(d.lambda1, d.lambda2, d.ratio);
    }
    if (m.type == gui::msg_field_changed && m.dialog == 109 && m.value1 == 1107) {
      gui::dialog_select(109);
      const bool on = gui::dialog_get_option(1107) == 5;
      gui::dialog_enable(1286, on);
      gui::dialog_enable(1288, on);
    }
    if (m.type == gui::msg_push_button && m.dialog == 304 && m.value1 == 1105) {
      const auto chosen = gui::select_open_file("Tessaro Input Files", "", "Name of Profile Data|*.dat;*.csv;*.xrdml|");
      gui::dialog_select(304);
      if (chosen) {
        std::string name = *chosen;
        if (name.find('.', name.find_last_of('/') + 1) == std::string::npos) name += found_data_extension(model_code());
        last_file = name;
      }
      gui::dialog_put_string(1099, last_file);
    }
    if (m.type != gui::msg_push_button || m.dialog != dialog_pattern_data) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    if (m.value1 != gui::dialog_ok) return true;
    gui::dialog_select(304);
    d.file = gui::dialog_get_string(1099);
    take_choice(1100, d.format, true);
    gui::dialog_select(303);
    take_choice(1153, d.job, true);
    d.lambda1 = static_cast<float>(gui::dialog_get_real(1159));
    d.lambda2 = static_cast<float>(gui::dialog_get_real(1160));
    d.ratio = static_cast<float>(gui::dialog_get_real(1161));
    gui::dialog_select(109);
    take_choice(1162, d.variable, true);
    d.psd = static_cast<float>(gui::dialog_get_real(1169));
    d.thmin = static_cast<float>(gui::dialog_get_real(1165));
    d.thmax = static_cast<float>(gui::dialog_get_real(1166));
    d.step = static_cast<float>(gui::dialog_get_real(1167));
    d.wdt = static_cast<float>(gui::dialog_get_real(1168));
    take_choice(1107, d.peak_shape, false);
    gui::take_no_value();
    store_pattern_data(d);
    mark_modified();
    return false;
  });
  gui::dialog_select(dialog_patterns);
}

void edit_pattern_geometry(int c) {
  if (c < 1) return;
  Pattern_Geometry g = open_pattern_geometry(c);
  load_numbered(dialog_302, "Pattern ", c);
  put_choice(1114, g.geometry, false);
  gui::dialog_select(121);
  put_choice(1108, g.resolution, true);
  gui::dialog_enable(1185, g.resolution.code != 0);
  gui::dialog_enable(1105, g.resolution.code != 0);
  gui::dialog_put_string(1185, g.irf_name);
  const int uni = pattern_control.uni(c), npr = pattern_control.npr(c);
  gui::dialog_enable(1298, uni != 0 && npr != 10);
  gui::dialog_enable(1299, uni != 0 && npr != 9);
  gui::dialog_select(301);
  put_choice(1291, g.correction, true);
  put_choice(1110, g.orientation, true);
  gui::dialog_enable(1183, uni == 0);
  if (uni == 0) gui::dialog_put_real(1183, g.sent0, "(f8.3)");
  const bool powder = run_control.cry == 0;
  for (int id : {1095, 1096, 1036, 1037}) gui::dialog_enable(id, powder);
  gui::dialog_enable(1095, powder && g.rpolarz.has_value());
  if (powder) {
    if (pattern_control.ilo(c) == 3) gui::dialog_put_string(1184, "Polarisation factor (Synchroton):");
    if (g.rpolarz) gui::dialog_put_real(1095, *g.rpolarz, "(f9.4)");
    gui::dialog_put_real(1096, g.cthm, "(f8.4)");
    gui::dialog_put_real(1036, g.mur, "(f8.4)");
    gui::dialog_put_real(1037, g.asylim, "(f8.2)");
  }
  gui::dialog_enable(1109, uni != 0);
  if (uni != 0) put_choice(1109, g.absorption, false);
  run_own_loop(dialog_pattern_geometry, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed && m.dialog == 121) {
      gui::dialog_select(121);
      const bool file = gui::dialog_get_radio(1108) != 1;
      gui::dialog_enable(1185, file);
      gui::dialog_enable(1105, file);
    }
    if (m.type == gui::msg_field_changed && m.dialog == dialog_pattern_geometry && m.value1 == 1114 && powder) {
      const bool synchrotron = gui::dialog_get_option(1114) == 5;
      gui::dialog_select(301);
      gui::dialog_put_string(
          1184, synchrotron ? "Polarisation factor (Synchroton):" : "Fraction of mosaic-crystal(transmission):");
      const int position = gui::dialog_get_option(1114);
      gui::dialog_enable(1095, position == 4 || position == 5);
    }
    if (m.type == gui::msg_push_button && m.dialog == 121 && m.value1 == 1105) {
      const auto chosen = gui::select_open_file("Tessaro Input Files", "", "Instrumental Resolution File|*.irf|");
      std::string name = chosen.value_or("");
      if (chosen && name.find('.', name.find_last_of('/') + 1) == std::string::npos) name += ".irf";
      gui::dialog_select(121);
      gui::dialog_put_string(1185, name);
    }
    if (m.type != gui::msg_push_button || m.dialog != dialog_pattern_geometry) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    if (m.value1 != gui::dialog_ok) return true;
    gui::dialog_select(dialog_pattern_geometry);
    take_choice(1114, g.geometry, false);
    gui::dialog_select(121);
    take_choice(1108, g.resolution, true);
    g.irf_name = gui::dialog_get_string(1185);
    gui::dialog_select(301);
    take_choice(1291, g.correction, true);
    take_choice(1110, g.orientation, true);
    g.sent0 = static_cast<float>(gui::dialog_get_real(1183));
    g.cthm = static_cast<float>(gui::dialog_get_real(1096));
    g.mur = static_cast<float>(gui::dialog_get_real(1036));
    g.asylim = static_cast<float>(gui::dialog_get_real(1037));
    const std::optional<float> rpolarz = g.rpolarz;
    g.rpolarz.reset();
    if (gui::dialog_enabled(1095)) {
      const float r = static_cast<float>(gui::dialog_get_real(1095));
      if (!gui::take_no_value()) g.rpolarz = r;
    }
    take_choice(1109, g.absorption, false);
    gui::take_no_value();
    mark_modified();
    const std::string refused = store_pattern_geometry(g, session.new_model);
    if (refused.empty()) return false;
    error_box(refused);
    gui::dialog_select(dialog_pattern_geometry);
    return true;
  });
  gui::dialog_select(dialog_patterns);
}

}  // namespace dossel
