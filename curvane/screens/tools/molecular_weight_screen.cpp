/*
 * Opens the scroll-text windows in which the tools print and ask, and wraps such a window as a
 * line dialogue of three functions that write a line, read a line and close. They share the
 * caller's int handle, where 0 means that no window is open. The molecular-weight command closes
 * its former window, opens a new one and hands its dialogue to the calculation.
 */
#include "curvane/screens/tools/molecular_weight_screen.h"

#include <optional>
#include <string>

#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/shell/main_window.h"
#include "panelo/boxes.h"
#include "panelo/paint_fonts.h"
#include "panelo/records.h"
#include "panelo/scroll_text.h"
#include "panelo/services.h"
#include "panelo/windows.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {
int mol_window = 0;
}

int open_tool_window(std::string_view title, float x, float y, float width, float height, std::string_view file) {
  panelo::MainWindowOptions o{.x = x, .y = y, .width = width, .height = height,
                              .paint_mode = panelo::paint_scroll_text};
  if (!file.empty()) o.scroll_text = file;
  const int w = panelo::create_window(title, o);
  const int font = panelo::select_font(nullptr, {.face = "courier new", .size = 8.0f});
  panelo::redefine_window(w, {.font = font});
  // A listing's text marked with the mouse goes to the clipboard.
  if (!file.empty()) watch_text_drags(w);
  return w;
}

// The functions hold a reference to the caller's handle, not a copy, so that variable must outlive
// the dialogue.
Line_Dialogue scroll_window_dialogue(int& window) {
  return {[&window](std::string_view text) {
            if (window > 0) panelo::write_scroll_line({.window = window}, text);
          },
          [&window]() -> std::optional<std::string> {
            if (window <= 0 || !panelo::window_exists(window)) return std::nullopt;
            std::string line(80, ' ');
            // The window may be gone by the time the read returns, so it is looked up again. With
            // the handle at 0, later writes are dropped and later reads return nothing at once.
            if (!panelo::read_scroll_line({.window = window}, line) || !panelo::window_exists(window)) {
              window = 0;
              return std::nullopt;
            }
            return line;
          },
          [&window] {
            if (window > 0 && panelo::window_exists(window)) panelo::destroy_window(window);
            window = 0;
          }};
}

std::string current_directory() {
  std::string dir(256, ' ');
  if (!panelo::get_current_directory(dir)) return ".";
  return std::string(rt::trim(dir));
}

void close_molecular_weight_window() { close_open_window(mol_window); }

void molecular_weight_command() {
  close_molecular_weight_window();
  mol_window = open_tool_window("Molecular weight calculation: ", 0.25f, 0.01f, 0.5f, 0.4f);
  molecular_weight(scroll_window_dialogue(mol_window));
}

}  // namespace curvane
