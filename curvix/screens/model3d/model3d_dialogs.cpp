// crv_3dmodel, the model window's own dialogs.
#include "curvix/screens/model3d/model3d_dialogs.h"

#include <array>
#include <cstdint>
#include <string>

#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/model3d/model3d.h"
#include "curvix/screens/model3d/model3d_controls.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/run/win_programs.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace di = model3d_dialog_ids;

// The custom colours of the two choosers, as the user left them.
std::array<std::uint32_t, 16> custom_colours{};

}  // namespace

// Shows the present scales with two decimals, 1.5 as 1.50, and hands the edited ones to
// model3d_scale. True means that new scales were accepted. False covers both a cancelled dialog
// and refused values, but only the second shows a box.
bool model3d_scale_dialog() {
  gui::dialog_load(dialog_131);
  gui::dialog_put_real(di::scale_x, model_scale[0], "(f4.2)");
  gui::dialog_put_real(di::scale_y, model_scale[1], "(f4.2)");
  gui::dialog_put_real(di::scale_z, model_scale[2], "(f4.2)");
  const int button = gui::dialog_show_modal();
  // The fields are read before the dialog is unloaded, whichever button was pressed; the button is
  // looked at afterwards.
  const auto sx = static_cast<float>(gui::dialog_get_real(di::scale_x));
  const auto sy = static_cast<float>(gui::dialog_get_real(di::scale_y));
  const auto sz = static_cast<float>(gui::dialog_get_real(di::scale_z));
  gui::dialog_unload(di::scale);
  if (button != gui::dialog_ok) return false;
  if (model3d_scale(sx, sy, sz)) return true;
  klvr_message_windows::error_box("Invalid value. Try again.");
  return false;
}

// The sizes and limits are read once from model_store as the dialog opens; the modal dialog then
// holds them until it is closed.
void model3d_info_dialog() {
  gui::dialog_load(dialog_132);
  gui::dialog_put_string(di::vertices, std::to_string(model_store.vertices.size()));
  gui::dialog_put_string(di::facets, std::to_string(model_store.facets.size()));
  gui::dialog_put_string(di::max_vertices, std::to_string(model_store.max_vertices));
  gui::dialog_put_string(di::max_facets, std::to_string(model_store.max_facets));
  gui::dialog_show_modal();
  gui::dialog_unload(di::info);
}

void about_dialog() {
  gui::dialog_load(dialog_103);
  // The texts as they are held, padded to their 30 characters.
  gui::dialog_put_string(di::about_title, progname);
  gui::dialog_put_string(di::about_version, progversion + progdate);
  // The credits are the program's own two lines.
  gui::dialog_put_string(di::about_text1, rt::trim(progabout1));
  gui::dialog_put_string(di::about_text2, rt::trim(progabout2));
  gui::dialog_show_modal();
  gui::dialog_unload(di::about);
}

bool model3d_choose_colour(bool material) {
  // A reference, so the assignment below changes the chosen global itself. Both colours share one
  // set of custom colours.
  std::int32_t& colour = material ? material_colour : edge_colour;
  const auto c = gui::choose_colour(rgb_to_layer(colour), custom_colours, "Color");
  // A cancelled chooser leaves the colour as it was, and false tells the caller that nothing
  // changed.
  if (!c) return false;
  // rgb_to_layer is applied on the way into the chooser and again on the way back, so the colour
  // is stored in the form it had before.
  colour = static_cast<std::int32_t>(rgb_to_layer(static_cast<std::int32_t>(*c)));
  return true;
}

// Uses the same route as the root window's menu entry, so both open the site alike.
void model3d_web_site() { run_program_command(menu_ids::web_site); }

}  // namespace crv
