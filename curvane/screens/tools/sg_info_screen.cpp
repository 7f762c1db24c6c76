/*
 * Runs the space-group information commands, one interactive in an input window and one for the
 * PCR case without it, and the dialog that asks for a symbol. Both commands give the model a line
 * dialogue for questions and a set of window functions for listings and messages. The two handles
 * at namespace scope let a later command or the full reset close what is still open.
 */
#include "curvane/screens/tools/sg_info_screen.h"

#include <string>

#include "curvane/model/shell/hooks.h"
#include "curvane/model/tools/sg_info.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/tools/molecular_weight_screen.h"
#include "panelo/services.h"
#include "panelo/windows.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

using namespace panelo;

int spg_input_window = 0, spg_info_window = 0;

// An interactive listing starts at 0.25 of the screen height, just where the input window ends
// (0.01 + 0.24), so neither covers the other.
Sg_Windows listing_windows() {
  return {[](std::string_view title, std::string_view file, bool interactive) {
            spg_info_window = interactive ? open_tool_window(title, 0.15f, 0.25f, 0.7f, 0.6f, file)
                                          : open_tool_window(title, 0.15f, 0.05f, 0.7f, 0.6f, file);
          },
          [] { close_open_window(spg_info_window); },
          [](std::string_view message) { message_box(message, "Curvane message: "); }};
}

constexpr Item_Row select_rows[] = {
    {DLG_STATIC, " Please enter space group (H-M / Hall / number): "},
    {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_OK},
    {DLG_CANCEL},
};

}  // namespace

void close_sg_info_windows() {
  close_open_window(spg_input_window);
  close_open_window(spg_info_window);
}

void pcr_space_group_info() {
  // A handle of 0 makes a silent dialogue: writes are dropped and reads return nothing.
  int none = 0;
  get_spg_info("PCR", scroll_window_dialogue(none), listing_windows(), current_directory());
}

void space_groups_info() {
  close_open_window(spg_input_window);
  spg_input_window = open_tool_window("Space group infos (sg.out): ", 0.15f, 0.01f, 0.7f, 0.24f);
  get_spg_info("", scroll_window_dialogue(spg_input_window), listing_windows(), current_directory());
}

void select_sg(std::string& symbol) {
  Items items = items_of(select_rows);
  put_field(items[1], rt::trim(symbol));
  if (show_items(items, {.title = "Space group info:", .width = 150}) != DLG_OK) return;
  symbol = field(items[1]);
}

}  // namespace curvane
