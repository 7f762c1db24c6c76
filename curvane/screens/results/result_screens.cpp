/*
 * Runs the dialogs that the result readers ask for and puts them in results_hooks. Each open
 * command fills the hooks first and then calls the model's reader, which can come back here
 * through them for file names, formats and plot choices. The answers travel through shared state:
 * the plot-kind flags, TSXSEQ, legend_X and file_filter, with click_on_ok telling whether the
 * reflection or plot-type dialog was confirmed.
 */
#include "curvane/screens/results/result_screens.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/plot/format_dialogs.h"
#include "curvane/model/results/microstructure.h"
#include "curvane/model/results/result_commands.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/dialogs/text_dialogs.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/format_dialogs.h"
#include "curvane/screens/shell/menu_updates.h"
#include "panelo/common_dialogs.h"
#include "panelo/paint_fonts.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

using namespace panelo;

// select_plot_type reads these rows by index: 0 to 2 are the kinds, 3 the sorting box.
constexpr Item_Row plot_type_rows[] = {
    {DLG_RADIOBUTTON, "F2calc = F2obs plot", 10, 10, 150},
    {DLG_RADIOBUTTON, "Intensity = f(sinTheta/lambda) plot", 10, 22, 150},
    {DLG_RADIOBUTTON, "Flipping ratio: I+/I-", 10, 34, 150},
    {DLG_CHECKBOX, "Sort data by increasing X values", 10, 58, 150},
    {DLG_OK, {}, 35, 82},
    {DLG_CANCEL, {}, 95, 82},
};

}  // namespace

void mic_hkl_list_dialog_box(std::string_view phase) {
  // A phase starting with '?' gets a title without a number; otherwise the second character is the
  // number shown, so "#2" gives "phase #2:".
  const std::string title = !phase.empty() && phase[0] == '?'
                                ? std::string("Select reflexion to plot:")
                                : "Select reflexion to plot for phase #" + std::string(phase.substr(1, 1)) + ": ";
  Items items;
  add_item(items, {DLG_LISTBOX, {}, DLG_AUTO, DLG_AUTO, 100, 80});
  std::vector<std::string> list;
  for (int r = 1; r <= TSXSEQ.nb_ref; ++r) list.push_back(H_ref(r).hkl);
  set_list_box(list, items[0]);
  // Reflections count from 1, so a selection of 0 or less opens the list on the first one.
  items[0].value = TSXSEQ.selected_hkl > 0 ? TSXSEQ.selected_hkl : 1;
  items[0].font = select_font(nullptr, {.face = "Courier New", .size = 10.0f});
  add_item(items, {DLG_RADIOBUTTON, "Size", DLG_AUTO, 100});
  items.back().value = 1;
  add_item(items, {DLG_RADIOBUTTON, "Max_strain", DLG_AUTO, 115});
  add_item(items, {DLG_STATIC, "X legend:", DLG_AUTO, 130, 150});
  add_item(items, {DLG_EDIT, {}, 60, 130, 80, 10});
  put_field(items.back(), legend_X.text);
  add_item(items, {DLG_OK, {}, 20, 155});
  add_item(items, {DLG_CANCEL, {}, 70, 155});
  // Cleared before the dialog, so that the early return of a cancel leaves it false, with TSXSEQ
  // and the legend untouched.
  click_on_ok = false;
  if (show_items(items, {.title = title}) != DLG_OK) return;
  TSXSEQ.selected_hkl = items[0].value;
  // Only the Size button is read; when it is off, the mode is Max_strain. Item 4 below is the edit
  // field, by the order of the add_item calls: list, two buttons, label, field.
  TSXSEQ.mode = items[1].value != 0 ? "Size" : "Max_strain";
  legend_X.text = field(items[4]);
  click_on_ok = true;
}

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
  // Shown whenever a folder holds several profiles, a reload included.
  results_hooks.toggle_prf_buttons = [] {
    PRF_buttons = false;
    modif_toolbar("prf");
  };
  results_hooks.tsxmic_dialog_box = tsxmic_dialog_box;
  results_hooks.mic_hkl_list_dialog_box = mic_hkl_list_dialog_box;
  results_hooks.save_file_name = [](std::string_view filter_name, std::string_view pattern) -> std::optional<std::string> {
    std::string file(256, ' ');
    const std::array<std::string_view, 2> filter{filter_name, pattern};
    const std::string folder = rt::trim(data_directory).empty() ? std::string(".") : data_directory;
    if (!get_save_file_name(file, {.initial_directory = folder, .filters = filter, .flags = OFN_OVERWRITEPROMPT}))
      return std::nullopt;
    return std::string(rt::trim(file));
  };
  results_hooks.select_rietveld_format = [] {
    // The dialog works on a copy; file_filter takes it over only if a format was chosen,
    // Num_file_format 0 meaning none.
    Filter_Pair filter = file_filter;
    select_rietveld_format(filter);
    if (Num_file_format != 0) file_filter = filter;
  };
}

void open_rietveld_file_command() {
  install_result_hooks();
  open_rietveld_file();
}

void open_mic_command(int format) {
  install_result_hooks();
  open_mic_file(format);
}

void open_xyy_command() {
  install_result_hooks();
  open_xyy_file();
}

// The select_open_file hook stands for the whole set: once it is filled, the dispatcher lets the
// result commands run.
bool result_commands_ready() { return static_cast<bool>(command_hooks.select_open_file); }

}  // namespace curvane
