// The map viewer's dialogs (see gdensel_plot_dialogs.h).
#include "programs/gdensel/screens/gdensel_plot_dialogs.h"

#include <array>
#include <string>

#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "programs/gdensel/model/map_iso.h"
#include "programs/gdensel/model/map_levels.h"
#include "programs/gdensel/model/map_plane.h"
#include "programs/gdensel/model/map_view.h"
#include "programs/gdensel/screens/gdensel_plot.h"
#include "programs/gdensel/screens/gdensel_window.h"

namespace gdensel_window {

namespace {

namespace mw = klvr_message_windows;
using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;

// Level Density (114).
constexpr std::array<ControlDecl, 15> levels_controls = {{
    {0, ControlKind::label, "N\xC2\xBA Levels"},
    {1088, ControlKind::spin, "", 20, {}, 1, 20},
    {1, ControlKind::group, "Levels Type"},
    {1179, ControlKind::radio, "Density Values", 1},
    {1180, ControlKind::radio, "Sigma Values"},
    {0, ControlKind::label, "Minimum:"},
    {1089, ControlKind::real, ""},
    {0, ControlKind::label, "Maximum:"},
    {1090, ControlKind::real, ""},
    {0, ControlKind::label, "Increment:"},
    {1183, ControlKind::real, ""},
    {1243, ControlKind::push, "Colours"},
    {1244, ControlKind::push, "Style"},
    {0, ControlKind::ok, "OK"},
    {0, ControlKind::cancel, "Cancel"},
}};
constexpr DialogDecl levels_dialog{114, "Level Density", levels_controls};

// Levels Colours (112): the two fixed sets by name, the user's twenty
// colours as buttons painted in them.
constexpr std::array<ControlDecl, 25> colours_controls = [] {
  // Built by a function because the twenty buttons differ only in their numbers, 1222 to 1241 for
  // levels 1 to 20. choose_level_colours relies on this unbroken run to get from a button to its
  // level.
  std::array<ControlDecl, 25> c{};
  c[0] = {1198, ControlKind::radio, "Use Set #1", 1};
  c[1] = {1221, ControlKind::radio, "Use Set #2"};
  c[2] = {1242, ControlKind::radio, "Use Set User"};
  for (int i = 0; i < 20; ++i) c[static_cast<std::size_t>(3 + i)] = {1222 + i, ControlKind::push, " "};
  c[23] = {0, ControlKind::ok, "OK"};
  c[24] = {0, ControlKind::cancel, "Cancel"};
  return c;
}();
constexpr DialogDecl colours_dialog{112, "Levels Colours", colours_controls};

// Levels Type (117).
constexpr std::array<ControlDecl, 11> types_controls = {{
    {0, ControlKind::label, "Level"},
    {1246, ControlKind::spin, "", 1, {}, 1, 20},
    {0, ControlKind::label, "Width"},
    {1245, ControlKind::spin, "", 1, {}, 1, 5},
    {1247, ControlKind::radio, "Solid", 1},
    {1248, ControlKind::radio, "Dots"},
    {1249, ControlKind::radio, "Dashes"},
    {1250, ControlKind::radio, "Dot/Dash"},
    {0, ControlKind::ok, "OK"},
    {1254, ControlKind::push, "Finish"},
    {0, ControlKind::cancel, "Cancel"},
}};
constexpr DialogDecl types_dialog{117, "Levels Type", types_controls};

// Adding Layers (108).
constexpr std::array<ControlDecl, 9> add_controls = {{
    {0, ControlKind::label, "From:"},
    {1115, ControlKind::real, ""},
    {0, ControlKind::label, "To:"},
    {1173, ControlKind::real, ""},
    {1098, ControlKind::radio, "Sum All", 1},
    {1099, ControlKind::radio, "Sum Positive"},
    {1100, ControlKind::radio, "Sum Negative"},
    {0, ControlKind::ok, "OK"},
    {0, ControlKind::cancel, "Cancel"},
}};
constexpr DialogDecl add_dialog{108, "Adding Layers", add_controls};

// Limits of the Fourier Map (110).
constexpr std::array<ControlDecl, 16> limits_controls = {{
    {1, ControlKind::group, "X"},
    {0, ControlKind::label, "Minimum:"},
    {1071, ControlKind::real, ""},
    {0, ControlKind::label, "Maximum:"},
    {1074, ControlKind::real, ""},
    {2, ControlKind::group, "Y"},
    {0, ControlKind::label, "Minimum:"},
    {1072, ControlKind::real, ""},
    {0, ControlKind::label, "Maximum:"},
    {1075, ControlKind::real, ""},
    {3, ControlKind::group, "Z"},
    {0, ControlKind::label, "Minimum:"},
    {1073, ControlKind::real, ""},
    {0, ControlKind::label, "Maximum:"},
    {1076, ControlKind::real, ""},
    {0, ControlKind::ok, "OK"},
}};
// This dialog has no Cancel button, unlike the others here; define_map_limits treats being left
// without OK as a reason to redraw.
constexpr DialogDecl limits_dialog{110, "Limits of the Fourier Map", limits_controls};

// Plane defined by 3 points (101).
constexpr std::array<ControlDecl, 11> plane_controls = {{
    {0, ControlKind::label, "Visualization radius: (Angstroms)"},
    {1059, ControlKind::real, ""},
    {1, ControlKind::label, "x/a    y/b    z/c"},
    {0, ControlKind::label, "P1:"},
    {1095, ControlKind::edit, ""},
    {0, ControlKind::label, "P2:"},
    {1096, ControlKind::edit, ""},
    {0, ControlKind::label, "P3:"},
    {1097, ControlKind::edit, ""},
    {0, ControlKind::ok, "OK"},
    {0, ControlKind::cancel, "Cancel"},
}};
constexpr DialogDecl plane_dialog{101, "Plane defined by 3 points", plane_controls};

// IsoSurface Level (120) and Limits (121).
constexpr std::array<ControlDecl, 4> iso_level_controls = {{
    {0, ControlKind::label, "Sigma Level:"},
    {1256, ControlKind::real, ""},
    {0, ControlKind::ok, "OK"},
    {0, ControlKind::cancel, "Cancel"},
}};
constexpr DialogDecl iso_level_dialog{120, "IsoSurface Level", iso_level_controls};
constexpr std::array<ControlDecl, 11> iso_limits_controls = {{
    {1, ControlKind::group, "Central Point"},
    {0, ControlKind::label, "x/a"},
    {1261, ControlKind::real, ""},
    {0, ControlKind::label, "y/b"},
    {1262, ControlKind::real, ""},
    {0, ControlKind::label, "z/c"},
    {1263, ControlKind::real, ""},
    {0, ControlKind::label, "Range (\xC3\x85)"},
    {1260, ControlKind::real, ""},
    {0, ControlKind::ok, "OK"},
    {0, ControlKind::cancel, "Cancel"},
}};
constexpr DialogDecl iso_limits_dialog{121, "IsoSurface Limits", iso_limits_controls};

// The reals of fields in order; false when one holds no number.
template <std::size_t N>
bool read_reals(const std::array<int, N>& ids, std::array<float, N>& out) {
  // The first call discards a mark left by an earlier reading, so that the one at the end speaks
  // for these fields alone. All fields are read even after a bad one, so on false the values in
  // out must not be used.
  gui::take_no_value();
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<float>(gui::dialog_get_real(ids[i]));
  return !gui::take_no_value();
}

// Shows the loaded dialog until it is left with OK and its fields hold
// numbers (an unreadable field shows it again); false, the dialog
// unloaded, when it is left otherwise.
template <std::size_t N>
bool show_until_read(int number, const std::array<int, N>& ids, std::array<float, N>& out) {
  for (;;) {
    // On false the dialog is already unloaded. On true it stays loaded, so that the caller can
    // still read its radio buttons and texts, and the caller must then unload it.
    if (gui::dialog_show_modal() != gui::dialog_ok) {
      gui::dialog_unload(number);
      return false;
    }
    if (read_reals(ids, out)) return true;
  }
}

// Fills the limits and the step that follows from them and the number of levels. The step is for
// show only: define_levels disables its field and never reads it.
void show_pair(const std::array<float, 2>& pair, int n) {
  gui::dialog_put_real(1089, pair[0], "(f10.4)");
  gui::dialog_put_real(1090, pair[1], "(f10.4)");
  gui::dialog_put_real(1183, gdensel::level_increment(pair, n), "(f10.4)");
}

void choose_level_colours() {
  Front_End& f = front_end();
  gui::dialog_load(colours_dialog);
  gui::dialog_put_radio(1198, f.levels.colour_set);
  // The choices are made on a copy, which reaches the levels only through OK; Cancel drops it.
  auto work = f.levels.user_rgb;
  auto paint = [&](int i) {
    const auto& c = work[static_cast<std::size_t>(i)];
    // Joins the three parts with red in the high byte: 255, 128, 0 becomes 0xFF8000.
    gui::dialog_put_background(1222 + i, (c[0] << 16) | (c[1] << 8) | c[2]);
  };
  // Until the user has colours of his own the buttons stay unpainted.
  if (f.levels.user_colours_defined)
    for (int i = 0; i < 20; ++i) paint(i);
  // Each push button ends the modal display, so the loop shows the dialog again after a colour
  // button and leaves on OK or Cancel.
  for (;;) {
    const int b = gui::dialog_show_modal();
    if (b >= 1222 && b <= 1241) {
      // The colour buttons act only while the third choice, "Use Set User", is selected; the two
      // fixed sets cannot be edited.
      if (gui::dialog_get_radio(1198) != 3) continue;
      auto& c = work[static_cast<std::size_t>(b - 1222)];
      std::array<uint32_t, 16> custom{};
      if (const auto chosen =
              gui::choose_colour(static_cast<uint32_t>((c[0] << 16) | (c[1] << 8) | c[2]), custom, "Level Colour")) {
        // Splits the chosen colour again, the reverse of paint: 0xFF8000 gives 255, 128, 0.
        c = {static_cast<int32_t>(*chosen >> 16) & 255, static_cast<int32_t>(*chosen >> 8) & 255,
             static_cast<int32_t>(*chosen) & 255};
        paint(b - 1222);
      }
      continue;
    }
    if (b == gui::dialog_ok) {
      const int set = gui::dialog_get_radio(1198);
      // The flag is only ever raised here, so an earlier change that awaits saving is not
      // forgotten.
      if (gdensel::apply_level_colours(f.levels, f.palette, set, work)) f.state.settings_changed = true;
    }
    break;
  }
  gui::dialog_unload(112);
}

void choose_level_types() {
  Front_End& f = front_end();
  // Collects the settings of several levels, which are applied in one go after the dialog.
  gdensel::Level_Type_Work work;
  gui::dialog_load(types_dialog);
  for (;;) {
    const int b = gui::dialog_show_modal();
    // OK stores the level shown and keeps the dialog open for another; "Finish" stores it and
    // closes. Cancel closes without storing the fields shown, but levels stored by an earlier OK
    // are still applied below.
    if (b == gui::dialog_ok || b == 1254) {
      // The clamp keeps the index within the twenty entries: level 1 uses entry 0 and level 20
      // entry 19. A group without a choice counts as 1, "Solid".
      const int level = std::clamp(gui::dialog_get_integer(1246), 1, 20);
      work.width_type[static_cast<std::size_t>(level - 1)] = {std::clamp(gui::dialog_get_integer(1245), 1, 5),
                                                              std::max(gui::dialog_get_radio(1247), 1)};
    }
    if (b != gui::dialog_ok) break;
  }
  gui::dialog_unload(117);
  if (gdensel::apply_level_types(f.levels, work)) f.state.settings_changed = true;
}

}  // namespace

bool define_levels() {
  Front_End& f = front_end();
  auto& l = f.levels;
  // The colour and style dialogs write into the levels at once, so Cancel needs this copy to take
  // back what they changed in them.
  const gdensel::Contour_Levels_Type kept = l;
  const auto shown = gdensel::level_dialog_start(l, f.map);
  gui::dialog_load(levels_dialog);
  gui::dialog_put_integer(1088, l.n_levels);
  gui::dialog_put_radio(1179, l.sigma_levels ? 2 : 1);
  show_pair(l.sigma_levels ? shown.sigma : shown.density, l.n_levels);
  gui::dialog_enable(1183, false);
  // Line styles can be set only from the contour plot, type 1.
  gui::dialog_enable(1244, f.view.plot_type == 1);
  // This dialog runs its own message loop instead of a modal display, because the limits must
  // change as soon as another levels type is picked, before any button is pressed.
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    // Messages for other windows are dropped while the dialog is up.
    if (m.dialog != 114) continue;
    if (m.type == gui::msg_field_changed && (m.value1 == 1179 || m.value1 == 1180)) {
      // Picking a type shows the count and limits last kept for it, so values typed but not yet
      // accepted are replaced.
      gui::dialog_put_integer(1088, l.n_levels);
      const bool sigma = gui::dialog_get_radio(1179) == 2;
      const std::array<float, 2> pair =
          sigma ? std::array<float, 2>{l.sigma_limits[0], l.sigma_limits[1]} : l.density_limits;
      show_pair(pair, l.n_levels);
      continue;
    }
    if (m.type != gui::msg_push_button) continue;
    if (m.value1 == gui::dialog_cancel) {
      l = kept;
      break;
    }
    if (m.value1 == 1243 || m.value1 == 1244) {
      if (m.value1 == 1243)
        choose_level_colours();
      else
        choose_level_types();
      // The inner dialog became the current one when it was loaded; this makes the field calls
      // that follow address dialog 114 again.
      gui::dialog_select(114);
      continue;
    }
    if (m.value1 == gui::dialog_ok) {
      std::array<float, 2> pair{};
      if (!read_reals(std::array<int, 2>{1089, 1090}, pair)) {
        gui::beep();  // a limit that is no number: the dialog stays for it
        continue;
      }
      const bool sigma = gui::dialog_get_radio(1179) == 2;
      gdensel::accept_levels(l, f.map, gui::dialog_get_integer(1088), sigma, pair);
      break;
    }
  }
  gui::dialog_unload(114);
  // True after Cancel as well, so the caller redraws either way.
  return true;
}

bool add_layers_dialog() {
  Front_End& f = front_end();
  auto& v = f.view;
  // Old ranges are cleared before the dialog, so none survives a cancelled or refused entry.
  v.range_from = {0, 0};
  v.range_to = {0, 0};
  gui::dialog_load(add_dialog);
  gui::dialog_put_real(1115, 0.0, "(f6.4)");
  gui::dialog_put_real(1173, 1.0, "(f6.4)");
  std::array<float, 2> ft{};
  // Bounds for both ends of the range; an entry such as 2.0 brings the dialog up again with the
  // typed values still in it.
  auto in_range = [](float t) { return t >= -1.0f && t <= 1.999f; };
  do {
    if (!show_until_read(108, std::array<int, 2>{1115, 1173}, ft)) {
      // Cancel also ends an adding of layers that was active before.
      v.add_layers = false;
      v.n_layer_ranges = 1;
      return false;
    }
  } while (!in_range(ft[0]) || !in_range(ft[1]));
  // 1 sums all densities, 2 the positive ones, 3 the negative ones; no choice counts as 1. It is
  // read before the dialog is unloaded.
  const int filter = std::max(gui::dialog_get_radio(1098), 1);
  gui::dialog_unload(108);
  const std::string message = gdensel::set_added_layers(v, ft[0], ft[1], filter);
  if (!message.empty()) {
    v.range_from = {0, 0};
    v.range_to = {0, 0};
    mw::error_box(message);
    return false;
  }
  return true;
}

bool define_map_limits() {
  Front_End& f = front_end();
  auto& v = f.view;
  // New limits can change the number of layers, so each direction returns to its first layer and
  // the adding of layers ends.
  v.layer = {1, 1, 1};
  v.add_layers = false;
  v.n_layer_ranges = 1;
  gui::dialog_load(limits_dialog);
  // Minimum and maximum of X, Y and Z in turn, though the control numbers are grouped otherwise.
  // Entry 3 is field 1075 and limits[1][1], the maximum of Y; set_map_limits gets its values in
  // the same order.
  const std::array<int, 6> ids{1071, 1074, 1072, 1075, 1073, 1076};
  for (std::size_t i = 0; i < 6; ++i) gui::dialog_put_real(ids[i], f.map.limits[i / 2][i % 2], "(f8.3)");
  std::array<float, 6> limits{};
  // The layers were reset above in any case, so the view has to be redrawn even when no limits
  // were taken.
  if (!show_until_read(110, ids, limits)) return true;
  gui::dialog_unload(110);
  gdensel::set_map_limits(f.map, limits);
  return true;
}

bool define_plane() {
  Front_End& f = front_end();
  auto& p = f.plane;
  // A cancelled or refused plane keeps the angles of the one shown.
  const float phi = p.plane_phi, theta = p.plane_theta;
  // Cleared for the new plane, which is why both ways out with false below put the old angles
  // back.
  p.plane_phi = p.plane_theta = 0;
  gui::dialog_load(plane_dialog);
  // The radius is offered as 5 each time and not as last entered, whereas the three points show
  // their kept texts.
  gui::dialog_put_real(1059, 5.0, "(f5.2)");
  for (int i = 0; i < 3; ++i) gui::dialog_put_string(1095 + i, p.plane_points[static_cast<std::size_t>(i)]);
  std::array<std::array<float, 3>, 3> points{};
  std::array<float, 1> radius{};
  if (!show_until_read(101, std::array<int, 1>{1059}, radius)) {
    p.plane_phi = phi;
    p.plane_theta = theta;
    return false;
  }
  // The points are plain text fields, so show_until_read checks only the radius; plane_point_of
  // turns the texts into coordinates, and set_plane decides whether they make a plane.
  for (int i = 0; i < 3; ++i)
    points[static_cast<std::size_t>(i)] = gdensel::plane_point_of(gui::dialog_get_string(1095 + i));
  gui::dialog_unload(101);
  const auto outcome = gdensel::set_plane(f.map, f.view, p, points, radius[0]);
  if (!outcome.accepted) {
    p.plane_phi = phi;
    p.plane_theta = theta;
    mw::info_box(outcome.message);
    return false;
  }
  return true;
}

bool define_iso_level() {
  Front_End& f = front_end();
  gui::dialog_load(iso_level_dialog);
  gui::dialog_put_real(1256, f.iso.iso_sigma, "(f4.1)");
  std::array<float, 1> s{};
  if (!show_until_read(120, std::array<int, 1>{1256}, s)) return false;
  gui::dialog_unload(120);
  // The model's answer is passed on and decides whether the caller redraws.
  return gdensel::set_iso_level(f.iso, f.map, f.view, s[0]);
}

bool define_iso_limits() {
  Front_End& f = front_end();
  gui::dialog_load(iso_limits_dialog);
  // Each opening offers the origin and a range of 3, not the limits in use.
  for (int id : {1261, 1262, 1263}) gui::dialog_put_real(id, 0.0, "(f8.4)");
  gui::dialog_put_real(1260, 3.0, "(f4.2)");
  std::array<float, 4> r{};
  // The range is listed last, so r[0] to r[2] are the central point and r[3] the range when they
  // are handed on below.
  if (!show_until_read(121, std::array<int, 4>{1261, 1262, 1263, 1260}, r)) return false;
  gui::dialog_unload(121);
  const std::string refused = gdensel::set_iso_limits(f.iso, f.map, f.view, {r[0], r[1], r[2]}, r[3]);
  // A text means that the limits were refused; it is shown, and false keeps the caller from
  // redrawing.
  if (!refused.empty()) {
    mw::info_box(refused);
    return false;
  }
  return true;
}

}  // namespace gdensel_window
