/*
 * Gives the pattern readers their questions and windows by filling file_hooks. The two questions
 * wrapped here return an optional value, empty when the user did not confirm, so a reader can tell
 * a Cancel from an answer. The normalisation summary has one window at a time, its handle kept in
 * CTN_window.
 */
#include "curvane/screens/files/reading_screens.h"

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/vendor_state.h"
#include "curvane/model/plot/format_dialogs.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/dialogs/range_dialogs.h"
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

using namespace panelo;

void show_normalisation_window(std::string_view title, const std::vector<std::string>& lines) {
  // The user may have closed the window already, so a handle other than 0 is checked before it is
  // destroyed.
  if (CTN_window != 0 && window_exists(CTN_window)) destroy_window(CTN_window);
  const int font = select_font(nullptr, {.face = "courier", .size = 8.0f});
  CTN_window = create_window(title, {.x = 0.2f, .y = 0.05f, .width = 0.6f, .height = 0.35f,
                                     .paint_mode = paint_scroll_text});
  redefine_window(CTN_window, {.font = font});
  for (const std::string& line : lines) write_scroll_line({.window = CTN_window}, line);
}

void install_reading_screen_hooks() {
  file_hooks.instrm11_data_type = []() -> std::optional<int> {
    bool normalised = true;
    // Confirmation is judged by click_on_ok after the dialog; without this reset, a true left by
    // an earlier dialog could turn a Cancel into an answer.
    click_on_ok = false;
    instrm11_data_type(normalised);
    if (!click_on_ok) return std::nullopt;
    return normalised ? instrm11_normalised : instrm11_raw;
  };
  file_hooks.gsas_data_kind = dialog_box_2theta_tof;
  file_hooks.select_files = dialog_box_select_files;
  file_hooks.uxd_counts_per_second = []() -> std::optional<bool> {
    int cps = data_CPS ? 1 : 0;
    click_on_ok = false;
    dialog_box_cps(cps);
    if (!click_on_ok) return std::nullopt;
    return cps != 0;
  };
  file_hooks.normalisation_window = show_normalisation_window;
  // The plot's redraw and the file-information window, as the commands
  // reach them.
  file_hooks.redraw = [] {
    // command_hooks is looked up at each call, so it may be filled after this installation; while
    // the hook is empty the redraw does nothing.
    if (command_hooks.dessin) command_hooks.dessin();
  };
  file_hooks.display_file_infos = [] {
    if (command_hooks.display_file_infos) command_hooks.display_file_infos();
  };
}

}  // namespace curvane
