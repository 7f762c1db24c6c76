#include "curvix/screens/main/model_hooks.h"
#include "curvix/screens/main/curvix_main.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "curvix/screens/hklgen/hklgen_dialogs.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/quickview/quick_view.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "curvix/screens/run/win_programs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// A quote as the first character and one at the last non-blank position
// become blanks; then the name is left-justified.
std::string unquoted(std::string name) {
  name = rt::ftext(256, name);
  if (name[0] == '"') name[0] = ' ';
  const int last = rt::len_trim(name);
  if (last > 0 && name[last - 1] == '"') name[last - 1] = ' ';
  return rt::adjustl(name);
}

// An integer read in free format from a command-line argument; fallback
// when it does not read.
int size_argument(int n, int fallback) {
  const std::string text = rt::ftext(30, rt::get_command_argument(n));
  int value = 0;
  if (rt::list_read(text, rt::InList(&value)) != 0) return fallback;
  return value;
}

void preferences_box(const std::string& text) { gui::message_box(0, 4, 1, text, "Loading preferences file"); }

// The file of the command line, by its extension.
void open_command_file() {
  rt::set_current_directory(trimmed(startdir));
  const std::string name = trimmed(cmddatafile);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    gui::message_box(0, 4, 1, "ERROR: Unkown Data File format", "Curvix");
    return;
  }
  std::string ext = rt::ftext(3, name.substr(dot + 1, 3));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "prf") {
    command_line_prf_opener(name);
    plot_remake();
  } else if (ext == "dat" || ext == "xys" || ext == "xy ") {
    open_pattern_files(name);
    plot_remake();
  }
}

}  // namespace

bool curvix_start() {
  main_window = Main_Window{};
  const int n = rt::command_argument_count();
  cmddatafile = rt::ftext(256);
  if (n >= 1) cmddatafile = unquoted(rt::get_command_argument(1));
  if (!gui::init()) return false;
  install_model_hooks();
  init_configure();
  int width = mainwidth, height = mainheight;
  if (n > 2) {
    width = size_argument(2, mainwidth);
    height = size_argument(3, mainheight);
  }
  rt::assign(startdir, rt::current_directory());
  read_suite_settings();
  default_preferences();
  const std::string path = preferences_file_path("global", false);
  const bool found = !path.empty() && rt::file_exists(path);
  bool error = false;
  std::string message = rt::ftext(512);
  if (found) {
    read_preferences_file(path, error, message);
    if (error) {
      default_preferences();
    } else {
      width = mainwidth;
      height = mainheight;
    }
  } else {
    default_preferences();
  }
  gui::root_open(trimmed(progname) + " " + trimmed(progversion) + "-2012", width, height);
  constexpr int parts[] = {4500, 1500, 1500, 1500, 1000};
  gui::status_bar_parts(parts);
  gui::menu_install(main_menu);
  // Web items without an address (the suite has no web site) are greyed.
  gui::command_enable(menu_ids::web_site, !trimmed(progwebsite).empty());
  for (int id : {menu_ids::download_curvix, menu_ids::download_suite})
    gui::command_enable(id, !trimmed(progdownloadpage).empty());
  toolbar_at = {};
  place_toolbar(toolbar_start, 1);
  main_window.pane = gui::root_pane();
  read_recent_files();
  update_recent_files_menu();
  gui::pump_display(true);
  if (!found) {
    preferences_box(
        "WARNING: No preferences file.\r\nDefault preferences will be used\r\n"
        "Go to <Options> menu, click on <Preferences>\r\nand then on <Save global preferences>");
  } else if (error) {
    preferences_box("ERROR: loading preferences file.\r\n" + trimmed(message) + "\r\nDefault preferences will be used");
  }
  plot_emptyscreen();
  reset_profiles();
  set_graphmode_none();
  plot_emptyscreen();
  gui::select_window(0);
  if (!rt::trim(cmddatafile).empty()) open_command_file();
  return true;
}

bool curvix_handle(const gui::Message& m) {
  // The Quick View window, by its window while it exists (a reset clears
  // its flag, not the window): its own messages to its handler, the main
  // window's target afterwards; its close box only hides it, which counts
  // as its close request before the message at hand is served.
  if (child_window_hidden(quickview_window))
    ihand_winqvprf(gui::Message{gui::msg_close_request, quickview_window.handle});
  if (child_window_concerns(quickview_window, m)) {
    ihand_winqvprf(m);
    gui::gr_select(main_window.pane);
    return true;
  }
  if (m.dialog == clipboard_dialog) {
    ihand_clipboard(m);
    return true;
  }
  if (m.dialog == hklgen_ids::cell_dialog) {
    ihand_crystcalc(m);
    return true;
  }
  // Other dialogs' and windows' messages are dropped.
  if (m.dialog != 0) return true;
  if (is_editor_window(m.window)) {
    ihand_wineditor(m);
    return true;
  }
  if (m.window == 0 || m.window == main_window.pane) return ihand_winroot(m);
  return true;
}

void curvix_end() {
  if (main_window.bitmap != 0 && gui::bitmap_exists(main_window.bitmap)) gui::bitmap_destroy(main_window.bitmap);
  main_window.bitmap = 0;
  gui::finish();
}

int curvix_main() {
  if (!curvix_start()) return 1;
  while (curvix_handle(gui::wait_message())) {
  }
  curvix_end();
  return 0;
}

}  // namespace crv
