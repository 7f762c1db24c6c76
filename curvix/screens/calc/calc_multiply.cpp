// The Multiply Y / Shift X dialog 159: x shifts and y factors applied to
// the ticked profiles as often as the user asks, the plot redrawn after
// each application, the factors set to bring the maxima to a given value,
// and the shifts and factors applied so far saved as curvix.eff.
#include <string>

#include "curvix/screens/calc/calc_dialogs.h"
#include "curvix/screens/calc/calculations.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace crv {

namespace {

namespace ci = calc_ids;
constexpr std::string_view real_format = "(f14.4)";
// The colour of a row whose profile has no finite normalising factor.
constexpr int no_factor_colour = 0xff8080;

void fill_rows(int rows) {
  gui::grid_rows(ci::multiply_grid, rows);
  for (int i = 1; i <= rows; ++i) {
    gui::grid_put_cell_string(ci::multiply_grid, 1, i, profiles_info(i).filename.trimmed());
    gui::grid_put_cell_check(ci::multiply_grid, 2, i, 0);
    gui::grid_put_cell_real(ci::multiply_grid, 3, i, 0.0, real_format);
    gui::grid_put_cell_real(ci::multiply_grid, 4, i, 1.0, real_format);
  }
}

void put_column(int rows, int column, double value) {
  for (int i = 1; i <= rows; ++i) gui::grid_put_cell_real(ci::multiply_grid, column, i, value, real_format);
}

// Factors that bring each maximum to target; a profile whose maximum is 0
// keeps the factor 1 and its row is marked.
void normalise(int rows, float target) {
  for (int i = 1; i <= rows; ++i) {
    float f = 1.0f;
    const bool finite = normalising_factor(i, target, f);
    gui::grid_put_cell_real(ci::multiply_grid, 4, i, f, real_format);
    gui::grid_colour_cell(ci::multiply_grid, 4, i, -1, finite ? -1 : no_factor_colour);
  }
}

// False when no row is ticked.
bool apply(int rows) {
  bool any = false;
  for (int i = 1; i <= rows; ++i) {
    if (gui::grid_get_cell_check(ci::multiply_grid, 2, i) != 1) continue;
    any = true;
    const float h = static_cast<float>(gui::grid_get_cell_real(ci::multiply_grid, 3, i));
    const float f = static_cast<float>(gui::grid_get_cell_real(ci::multiply_grid, 4, i));
    gui::take_no_value();
    multiply_shift_profile(i, h, f);
  }
  return any;
}

void save(int rows) {
  if (!save_multiply_shifts(rows)) klvr_message_windows::error_box("ERROR writing the file curvix.eff");
}

}  // namespace

void MultiplyShift_Profiles(bool& failed, std::string& message) {
  failed = true;
  message = "Cancelled";
  const int rows = nperfiles;
  gui::dialog_load(dialog_159);
  fill_rows(rows);
  gui::dialog_put_real(ci::shift_value, 0.0, real_format);
  gui::dialog_put_real(ci::mult_value, 1.0, real_format);
  gui::dialog_put_real(ci::norm_value, 0.0, real_format);
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_expose && m.dialog == 0) plot_redraw();
    if (m.dialog != ci::multiply_dialog || m.type != gui::msg_push_button) continue;
    gui::dialog_select(ci::multiply_dialog);
    const int b = m.value1;
    if (b == ci::close || b == gui::dialog_cancel) break;
    if (b == ci::set_shift) put_column(rows, 3, gui::dialog_get_real(ci::shift_value));
    if (b == ci::set_mult) put_column(rows, 4, gui::dialog_get_real(ci::mult_value));
    if (b == ci::set_norm) normalise(rows, static_cast<float>(gui::dialog_get_real(ci::norm_value)));
    gui::take_no_value();
    if (b == ci::select_all || b == ci::deselect_all)
      for (int i = 1; i <= rows; ++i) gui::grid_put_cell_check(ci::multiply_grid, 2, i, b == ci::select_all ? 1 : 0);
    if (b == ci::save_shifts) save(rows);
    if (b == ci::apply) {
      if (!apply(rows)) {
        message = "ERROR: No profile selected to multiply";
        break;
      }
      plot_redraw();
    }
  }
  gui::dialog_unload(ci::multiply_dialog);
}

}  // namespace crv
