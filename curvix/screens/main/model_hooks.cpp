/*
 * Connects the model's callbacks to the screen code, so that model routines can show boxes, ask
 * questions, draw and update menus while calling only the function objects in hooks. Hooks whose
 * arguments or result need adapting get a small lambda; the others take the screen routine
 * directly.
 */
#include "curvix/screens/main/model_hooks.h"

#include <string_view>

#include "curvix/model/state/hooks.h"
#include "curvix/screens/plot/plot_graph2d.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/xspace/xspace_dialogs.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/gui.h"

namespace crv {

void install_model_hooks() {
  hooks.box = [](int buttons, int icon, int default_button, std::string_view text, std::string_view title) {
    gui::message_box(buttons, icon, default_button, text, title);
    return gui::last_answer();
  };
  hooks.error = [](std::string_view text) { klvr_message_windows::error_box(text); };
  hooks.info = [](std::string_view text) { klvr_message_windows::info_box(text); };
  // The box itself returns nothing here, so the answer is fetched with gui::last_answer straight
  // after it. Answer 1 becomes true and any other answer false.
  hooks.question = [](std::string_view text) {
    klvr_message_windows::question_box(text);
    return gui::last_answer() == 1;
  };
  hooks.draw_first_profile = [](float xmin, float xmax, float ymin, float ymax) {
    plot_graph2d(1, xmin, xmax, ymin, ymax);
  };
  hooks.ask_constants = ask_xspace_constants;
  hooks.edit_constants = edit_xspace_constants;
  hooks.xspace_changed = show_xspace_menu;
  hooks.status = [](int part, std::string_view text) { gui::status_put(part, text); };
  hooks.recent_files_changed = update_recent_files_menu;
  hooks.store_emptied = clear_store_views;
}

}  // namespace crv
