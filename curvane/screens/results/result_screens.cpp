#include "curvane/screens/results/result_screens.h"

#include "curvane/model/plot/format_dialogs.h"
#include "curvane/model/results/result_commands.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/format_dialogs.h"
#include "curvane/screens/shell/menu_updates.h"

namespace curvane {

namespace {

using namespace panelo;

constexpr Item_Row plot_type_rows[] = {
    {DLG_RADIOBUTTON, "F2calc = F2obs plot", 10, 10, 150},
    {DLG_RADIOBUTTON, "Intensity = f(sinTheta/lambda) plot", 10, 22, 150},
    {DLG_RADIOBUTTON, "Flipping ratio: I+/I-", 10, 34, 150},
    {DLG_CHECKBOX, "Sort data by increasing X values", 10, 58, 150},
    {DLG_OK, {}, 35, 82},
    {DLG_CANCEL, {}, 95, 82},
};

}  // namespace

bool select_plot_type() {
  // Opens with the first kind and the box unchecked, whatever was chosen
  // before.
  Items items = items_of(plot_type_rows);
  items[0].value = 1;
  if (show_items(items, {.title = "Select your plot type:", .width = 200}) != DLG_OK) {
    click_on_ok = false;
    return false;
  }
  click_on_ok = true;
  F2calc_F2obs_plot = items[0].value != 0;
  sintheta_plot = items[1].value != 0;
  Flipping_ratio_plot = items[2].value != 0;
  sort_X_values = items[3].value != 0;
  return true;
}

void install_result_hooks() {
  results_hooks.select_plot_type = select_plot_type;
  results_hooks.toggle_prf_buttons = [] { modif_toolbar("prf"); };
  results_hooks.select_rietveld_format = [] {
    Filter_Pair filter = file_filter;
    select_rietveld_format(filter);
    if (Num_file_format != 0) file_filter = filter;
  };
}

void open_rietveld_file_command() {
  install_result_hooks();
  open_rietveld_file();
}

bool result_commands_ready() { return static_cast<bool>(command_hooks.select_open_file); }

}  // namespace curvane
