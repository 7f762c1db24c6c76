// The constants of the x space: the wavelength (dialog 124) or dtt1, dtt2
// (dialog 134) a profile lacks for its admission, and the tables of every
// loaded profile's two constants (129, 135).
#include <string>
#include <string_view>

#include "curvix/model/state/profile_records.h"
#include "curvix/screens/xspace/xspace_dialogs.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialog_kit.h"
#include "platform/gui/dialogs.h"

namespace crv {

namespace xi = xspace_ids;

// Lets the user supply the two constants kept in a pattern's wavelengths array, which hold dtt1
// and dtt2 when tof is true and wavelengths otherwise. One function prompts for a single pattern
// and writes the fields back whichever button closes the dialog. The other edits a grid over all
// loaded profiles and stores nothing until OK. Both return whether the user went ahead, so callers
// must look at the result and not only at the array.
bool ask_xspace_constants(Diffraction_Pattern& pat, const Profile_Info& info, bool tof) {
  gui::dialog_load(tof ? dtt_dialog_decl : lambda_dialog_decl);
  gui::dialog_put_string(xi::file_name, std::string(info.filename.trimmed()));
  if (tof) {
    gui::dialog_put_real(xi::dtt1, pat.wavelengths[0], "(f8.2)");
    gui::dialog_put_real(xi::dtt2, pat.wavelengths[1], "(f8.4)");
  } else {
    gui::dialog_put_real(xi::lambda, pat.wavelengths[0], "(f12.4)");
  }
  int button;
  // Only the wavelength prompt can repeat; the tof branch leaves after one showing, with no range
  // check.
  for (;;) {
    button = gui::dialog_show_modal();
    if (tof) {
      pat.wavelengths[0] = static_cast<float>(gui::dialog_get_real(xi::dtt1));
      pat.wavelengths[1] = static_cast<float>(gui::dialog_get_real(xi::dtt2));
      break;
    }
    const double v = gui::dialog_get_real(xi::lambda);
    pat.wavelengths[0] = static_cast<float>(v);
    // The field holds 0.0000 to 50.000: OK with a value outside keeps the
    // dialog up.
    if (button != gui::dialog_ok || (v >= xi::lambda_low && v <= xi::lambda_high)) break;
    klvr_message_windows::error_box("The wavelength must lie between 0.0000 and 50.000");
  }
  gui::dialog_unload(tof ? xi::dtt_dialog : xi::lambda_dialog);
  return button != gui::dialog_cancel;
}

bool edit_xspace_constants(bool tof) {
  const int number = tof ? xi::dtt_table : xi::lambda_table;
  const int grid = tof ? xi::dtt_grid : xi::lambda_grid;
  const std::string_view format1 = tof ? "(f8.2)" : "(f12.4)";
  const std::string_view format2 = tof ? "(f8.4)" : "(f12.4)";
  gui::dialog_load(tof ? dtt_table_decl : lambda_table_decl);
  gui::grid_rows(grid, nperfiles);
  for (int i = 1; i <= nperfiles; ++i) {
    gui::grid_put_cell_string(grid, 1, i, profiles_info(i).filename.trimmed());
    gui::grid_state_cell(grid, 1, i, gui::CellState::read_only);
    gui::grid_put_cell_real(grid, 2, i, profiles(i).wavelengths[0], format1);
    gui::grid_put_cell_real(grid, 3, i, profiles(i).wavelengths[1], format2);
  }
  bool confirmed = false;
  // The handler returns true to keep the loop running and false to end it.
  gui::run_own_loop(number, [&](const gui::Message& m) {
    if (m.type != gui::msg_push_button || m.dialog != number) return true;
    // Set all changes only the grid, so Cancel still discards it. For wavelengths it fills column
    // 2 alone and leaves each profile's second wavelength as it was.
    if (m.value1 == xi::set_all) {
      const double v1 = gui::dialog_get_real(tof ? xi::set_dtt1 : xi::set_lambda);
      const double v2 = tof ? gui::dialog_get_real(xi::set_dtt2) : 0.0;
      for (int i = 1; i <= nperfiles; ++i) {
        gui::grid_put_cell_real(grid, 2, i, v1, format1);
        if (tof) gui::grid_put_cell_real(grid, 3, i, v2, format2);
      }
      return true;
    }
    // The cells are read back here, so edits made by hand after Set all are what gets stored,
    // narrowed to float.
    if (m.value1 == gui::dialog_ok) {
      for (int i = 1; i <= nperfiles; ++i) {
        profiles(i).wavelengths[0] = static_cast<float>(gui::grid_get_cell_real(grid, 2, i));
        profiles(i).wavelengths[1] = static_cast<float>(gui::grid_get_cell_real(grid, 3, i));
      }
      gui::take_no_value();
      confirmed = true;
      return false;
    }
    // Cancel ends the loop with confirmed still false; any other button is ignored.
    return m.value1 != gui::dialog_cancel;
  });
  return confirmed;
}

}  // namespace crv
