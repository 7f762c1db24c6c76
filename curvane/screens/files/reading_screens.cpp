#include "curvane/screens/files/reading_screens.h"

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/vendor_state.h"
#include "curvane/model/plot/format_dialogs.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/format_dialogs.h"
#include "curvane/screens/plot/selection_dialogs.h"
#include "curvane/screens/plot/treatment_dialogs.h"
#include "panelo/boxes.h"
#include "panelo/dialogs.h"
#include "panelo/dialogs_shown.h"
#include "panelo/paint_fonts.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"

namespace curvane {

namespace {

using namespace panelo;

int reading_box_dialog = 0;
dialog_t reading_text;
std::string shown_text;

constexpr Item_Row cps_rows[] = {
    {DLG_RADIOBUTTON, "Countings", 20, 10, 100},
    {DLG_RADIOBUTTON, "Counts per second", 20, 22, 100},
    {DLG_OK, {}, 20, 45},
    {DLG_CANCEL, {}, 70, 45},
};

}  // namespace

void create_reading_data_box(std::string_view stage) {
  close_reading_data_box();
  shown_text = stage == "read" ? "Curvane is reading the data" : "Processing data for plot. Please wait ...";
  reading_data_box = create_window("Reading and process the data",
                                   {.x = 0.3f, .y = 0.3f, .pixel_width = 320, .pixel_height = 70});
  set_dialog_item(reading_text, {.item_type = DLG_STATIC, .text = shown_text, .width = 180, .height = 10});
  reading_box_dialog = dialog_one_item(reading_text, {.parent = reading_data_box});
}

void close_reading_data_box() {
  // The redraw may have closed the window (and its box) already.
  if (reading_box_dialog != 0 && reading_data_box != 0 && window_exists(reading_data_box))
    end_dialog(reading_box_dialog, 0);
  reading_box_dialog = 0;
  if (reading_data_box != 0 && window_exists(reading_data_box)) destroy_window(reading_data_box);
  reading_data_box = 0;
  shown_text.clear();
}

std::string reading_data_box_text() { return shown_text; }

void dialog_box_cps(bool& data_cps) {
  Items items = items_of(cps_rows);
  items[0].value = 1;
  click_on_ok = show_items(items, {.title = ".UXD data:", .width = 130, .height = 70}) == DLG_OK;
  if (click_on_ok) data_cps = items[1].value != 0;
}

void show_normalisation_window(std::string_view title, const std::vector<std::string>& lines) {
  if (CTN_window != 0 && window_exists(CTN_window)) destroy_window(CTN_window);
  const int font = select_font(nullptr, {.face = "courier", .size = 8.0f});
  CTN_window = create_window(title, {.x = 0.2f, .y = 0.05f, .width = 0.6f, .height = 0.35f,
                                     .paint_mode = paint_scroll_text});
  redefine_window(CTN_window, {.font = font});
  for (const std::string& line : lines) write_scroll_line({.window = CTN_window}, line);
}

void install_reading_screen_hooks() {
  file_hooks.reading_box = create_reading_data_box;
  file_hooks.close_reading_box = close_reading_data_box;
  file_hooks.instrm11_data_type = []() -> std::optional<int> {
    bool normalised = true;
    click_on_ok = false;
    instrm11_data_type(normalised);
    if (!click_on_ok) return std::nullopt;
    return normalised ? instrm11_normalised : instrm11_raw;
  };
  file_hooks.gsas_data_kind = dialog_box_2theta_tof;
  file_hooks.select_files = dialog_box_select_files;
  file_hooks.uxd_counts_per_second = []() -> std::optional<bool> {
    bool cps = data_CPS;
    dialog_box_cps(cps);
    if (!click_on_ok) return std::nullopt;
    return cps;
  };
  file_hooks.normalisation_window = show_normalisation_window;
  // The plot's redraw and the file-information window, as the commands
  // reach them.
  file_hooks.redraw = [] {
    if (command_hooks.dessin) command_hooks.dessin();
  };
  file_hooks.display_file_infos = [] {
    if (command_hooks.display_file_infos) command_hooks.display_file_infos();
  };
}

}  // namespace curvane
