// The launcher's window and loop (see sbr_window.h).
#include "programs/sbr/screens/sbr_window.h"

#include <array>
#include <cstdio>
#include <vector>

#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/documents.h"
#include "platform/gui/graphics.h"
#include "platform/gui/placement.h"
#include "platform/gui/toolbars.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/help_pages.h"
#include "platform/runtime/system.h"
#include "programs/sbr/model/sbr_files.h"
#include "programs/sbr/model/sbr_help.h"
#include "programs/sbr/model/sbr_launch.h"
#include "programs/sbr/model/sbr_settings.h"
#include "programs/sbr/screens/sbr_dialogs.h"

namespace sbr_window {

namespace mw = klvr_message_windows;
using gui::MenuItem;
using gui::MenuKind;

// The one shared state of the launcher, made at the first call. Callers get a reference, so a
// change made through it is seen by the window and the dialogs alike.
Launcher& launcher() {
  static Launcher l;
  return l;
}

namespace {

// The place in this list is the index of the user tool: 40117 stands for tool 0, although its
// number is the highest. The menu and the toolbar list the ids in the same order.
constexpr std::array<int, 4> tool_ids = {40117, 40112, 40114, 40115};
// The submenu has an id of its own so that show_user_tools can enable or grey it as a whole.
constexpr int external_programs = 40044;

// The menu bar: the File menu's kinds come from the model's table.
std::vector<MenuItem> menu_items() {
  std::vector<MenuItem> m = {
      {MenuKind::popup, 0, "&File"},
      {MenuKind::popup_item, 40043, "Select Working Directory..."},
      {MenuKind::popup_item, 40055, "Remove current selected file from TB"},
      {MenuKind::separator, 0, ""},
  };
  // One item for each file kind, under the kind's own id, by which run_toolbar_command finds the
  // kind again.
  for (const sbr::File_Kind& k : sbr::file_kinds()) m.push_back({MenuKind::popup_item, k.id, k.menu_text});
  const std::vector<MenuItem> rest = {
      {MenuKind::separator, 0, ""},
      {MenuKind::popup_item, 40009, "&Exit"},
      {MenuKind::popup, 0, "Programs"},
      {MenuKind::popup_item, 40003, "Editor"},
      {MenuKind::separator, 0, ""},
      {MenuKind::popup_item, 40006, "Reduxa"},
      {MenuKind::popup_item, 40007, "Sievra"},
      {MenuKind::popup_item, 40008, "Dicvol"},
      {MenuKind::popup_item, 40109, "Treor-90"},
      {MenuKind::popup_item, 40118, "Wavect"},
      {MenuKind::separator, 0, ""},
      {MenuKind::popup_item, 40103, "Dossel"},
      {MenuKind::popup_item, 40104, "Tessaro"},
      {MenuKind::popup_item, 40108, "Curvane"},
      {MenuKind::popup_item, 40107, "Vistel"},
      {MenuKind::separator, 0, ""},
      {MenuKind::popup_item, 40105, "GDensel"},
      {MenuKind::popup_item, 40101, "Valsum"},
      {MenuKind::popup_item, 40110, "Normode"},
      {MenuKind::popup_item, 40113, "Tabryx"},
      {MenuKind::separator, 0, ""},
      {MenuKind::submenu, external_programs, "External Programs"},
      {MenuKind::popup_item, 40117, "---- Not Defined ----"},
      {MenuKind::popup_item, 40112, "---- Not Defined ----"},
      {MenuKind::popup_item, 40114, "---- Not Defined ----"},
      {MenuKind::popup_item, 40115, "---- Not Defined ----"},
      {MenuKind::submenu_end, 0, ""},
      {MenuKind::command, 40010, "Settings"},
      {MenuKind::command, 40071, "TSX Dimensions"},
      {MenuKind::command, 40070, "Run a Script"},
      {MenuKind::popup, 0, "&Help"},
  };
  m.insert(m.end(), rest.begin(), rest.end());
  // The manuals, one submenu each (the layer holds one level of submenus).
  std::string_view open;
  // A submenu is opened whenever the name differs from the one before. Manuals of one submenu must
  // therefore stand together in the list, or a second submenu of the same name appears.
  for (const sbr::Manual& man : sbr::manuals()) {
    // "Manuals" is not opened as a submenu: its entries go straight into the Help menu, after an
    // open submenu has been closed.
    if (man.submenu == "Manuals") {
      if (!open.empty()) m.push_back({MenuKind::submenu_end, 0, ""});
      open = {};
      m.push_back({MenuKind::popup_item, man.id, man.item});
      continue;
    }
    if (man.submenu != open) {
      if (!open.empty()) m.push_back({MenuKind::submenu_end, 0, ""});
      m.push_back({MenuKind::submenu, 0, man.submenu});
      open = man.submenu;
    }
    m.push_back({MenuKind::popup_item, man.id, man.item});
  }
  const std::vector<MenuItem> tail = {
      {MenuKind::separator, 0, ""},
      {MenuKind::popup_item, 40016, "Tessaro News (Web)"},
      {MenuKind::popup_item, 40013, "Check for Updates"},
      {MenuKind::separator, 0, ""},
      {MenuKind::popup_item, 40014, "About"},
  };
  m.insert(m.end(), tail.begin(), tail.end());
  return m;
}

// An id of 0 marks a gap between two groups; it gets no picture and starts the next tile colour.
struct Button {
  int id;
  std::string_view tip;
};
// The ids are the menu's command ids where both offer the same action, so one dispatcher serves
// both. Dicvol is an exception, with 40102 here and 40008 in the menu.
constexpr std::array<Button, 31> buttons = {{
    {40005, "Search Input Files"},
    {40003, "Run Editor"},
    {0, ""},
    {40006, "Run Reduxa"},
    {40007, "Run Sievra"},
    {40102, "Run DICVOL"},
    {40109, "Run TREOR-90"},
    {40118, "Run  wavect"},
    {0, ""},
    {40103, "Run Dossel"},
    {40119, "Dossel 2.0"},
    {40104, "Run Tessaro"},
    {40108, "Run  Curvane"},
    {40111, "Run Curvix"},
    {40107, "Run Vistel"},
    {0, ""},
    {40105, "Run GDensel"},
    {40101, "Run Valsum"},
    {40110, "Run Normode"},
    {40113, "Run Crystallographic Calculator"},
    {40106, "Info about  XLENS"},
    {0, ""},
    {40117, ""},
    {40112, ""},
    {40114, ""},
    {40115, ""},
    {0, ""},
    {40011, "Help"},
    {0, ""},
    {40013, "Connect to the Tessaro Web"},
    {0, ""},
}};

// A 32 x 32 picture of button k: a framed tile in the colour of its
// group, with k's own mark (a pattern of bars) in white.
gui::Image button_image(int k, int group) {
  static constexpr std::array<std::uint32_t, 7> tiles = {0x2e6db4u, 0x3a8f3au, 0xb4602eu, 0x7a3ab4u,
                                                          0x8f8f3au, 0x3a8f8fu, 0xb42e4fu};
  gui::Image img;
  img.width = img.height = 32;
  // The group number wraps round the seven colours, so group 7 would take the first one again.
  img.pixels.assign(32 * 32, tiles[static_cast<std::size_t>(group) % tiles.size()]);
  // Pixels are stored row by row. There is no range check, so x and y must stay within 0 to 31.
  auto put = [&](int x, int y, std::uint32_t c) { img.pixels[static_cast<std::size_t>(y * 32 + x)] = c; };
  for (int i = 0; i < 32; ++i) {
    put(i, 0, 0x202020u), put(i, 31, 0x202020u), put(0, i, 0x202020u), put(31, i, 0x202020u);
  }
  // One to four bars, which lie flat for every second set of four buttons. Button 5 gets two flat
  // bars, in rows 7 to 9 and 12 to 14. The mark repeats after eight buttons, so 13 looks like 5
  // but for its tile colour.
  const int bars = 1 + k % 4;
  const bool across = (k / 4) % 2 == 1;
  for (int b = 0; b < bars; ++b)
    for (int u = 6; u < 26; ++u)
      for (int v = 0; v < 3; ++v) {
        // Bars are three pixels thick and start five apart. The largest value is 7 + 3 * 5 + 2 =
        // 24, which stays inside the frame.
        const int w = 7 + b * 5 + v;
        across ? put(u, w, 0xffffffu) : put(w, u, 0xffffffu);
      }
  return img;
}

void install_toolbar() {
  // The buttons point into this vector. It is static so that the pictures outlive the call, and it
  // is filled completely before an address is taken, since growing could move them.
  static std::vector<gui::Image> images;
  images.clear();
  images.reserve(buttons.size());
  int group = 0;
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    // The colour changes at each gap. Gaps get a picture as well, which keeps the index in images
    // equal to the one in buttons.
    if (buttons[k].id == 0) ++group;
    images.push_back(button_image(static_cast<int>(k), group));
  }
  std::vector<gui::ToolButton> list;
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    gui::ToolButton b;
    b.id = buttons[k].id;
    b.tip = buttons[k].tip;
    if (b.id != 0) b.image = &images[k];
    list.push_back(b);
  }
  gui::toolbar_place(1, list);
}

// Day, month, year with leading zeros: 7 March 2026 gives "07/03/2026".
std::string today() {
  const rt::DateTime t = rt::date_and_time();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.day, t.month, t.year);
  return buf;
}

// Part 2 of the status bar holds the directory; parts 4 and 6 hold the code and the type. The odd
// parts carry the fixed labels.
void show_directory() { gui::status_put(2, sbr::display_directory(launcher().selection.directory)); }
void show_file() {
  gui::status_put(4, launcher().selection.code);
  gui::status_put(6, launcher().selection.type);
}

// Uses the settings for the on-top state and the selection for the status bar, so both must be
// loaded before this is called.
void open_toolbar_window() {
  Launcher& l = launcher();
  gui::root_open("Tessaro Suite ToolBar", 985, 1);
  gui::window_move(0, 10, 10);
  if (sbr::stays_on_top(l.settings)) gui::window_set_on_top(0, true);
  const std::vector<MenuItem> items = menu_items();
  gui::menu_install(gui::MenuDecl{30001, items});
  install_toolbar();
  // One width for each of the eight status parts, in the order label, value, label, value.
  static constexpr std::array<int, 8> widths = {1200, 4350, 650, 1400, 410, 560, 425, 1004};
  gui::status_bar_parts(widths);
  gui::status_put(1, "Working Directory:");
  show_directory();
  gui::status_put(3, "Code File:");
  gui::status_put(5, "Type:");
  show_file();
  gui::status_put(7, "Date:");
  gui::status_put(8, today());
}

// Reads the settings; a last directory they give becomes the working one
// (the folder the launcher was started in is kept for the command line).
void read_settings() {
  Launcher& l = launcher();
  // The defaults come first because the file is applied over them, and because settings_file_path
  // needs their system word and suite folder.
  l.settings = sbr::default_settings(sbr::opsystem_of_build(), rt::get_environment_variable("TESSARO"));
  const sbr::Settings_Read r = sbr::read_settings_file(l.settings, sbr::settings_file_path(l.settings));
  // The directory becomes the working one only if it could be entered. Otherwise the selection and
  // the current directory stay as they were.
  if (r.last_directory && rt::set_current_directory(*r.last_directory) == 0) l.selection.directory = *r.last_directory;
  // Goes to the error stream because the window is opened only later in the start.
  if (!r.error.empty()) std::fprintf(stderr, "%s\n", r.error.c_str());
}

// A file named on the command line is the one of the folder sbr was
// started in (start_directory); the last directory of the settings counts
// only when no file is named.
void take_command_line(const std::string& start_directory) {
  Launcher& l = launcher();
  const int n = rt::command_argument_count();
  // One or two arguments are accepted and the first is the file. With any other number the path is
  // empty, as if no file had been named.
  const std::string path = n == 1 || n == 2 ? rt::get_command_argument(1) : std::string();
  // read_settings may have moved to the last directory, where a relative name would be looked up
  // in the wrong folder.
  if (!rt::trim(path).empty()) rt::set_current_directory(start_directory);
  // Replaces the whole selection, including a directory that read_settings put there.
  l.selection = sbr::selection_of_argument(path, rt::current_directory(), l.settings.sep);
  rt::set_current_directory(l.selection.directory);
}

}  // namespace

// The directory written is the current one of the process, so callers that change directory must
// do so before they save.
void save_settings(bool with_message) {
  const Launcher& l = launcher();
  const std::string path = sbr::settings_file_path(l.settings, true);
  const std::string error = sbr::write_settings_file(l.settings, path, rt::current_directory());
  if (!error.empty()) {
    // The message box needs a running window system, so it is tried only once that has started.
    if (gui::started()) mw::error_box(error);
    return;
  }
  if (with_message) mw::info_box(" Preferences have been saved in " + path + " setting file");
}

// Enables a kind's menu item only when kind_present finds it. Nothing is remembered between calls,
// so it has to be called again after the directory or its files change.
void refresh_file_kinds() {
  for (const sbr::File_Kind& k : sbr::file_kinds()) gui::command_enable(k.id, sbr::kind_present(k));
}

namespace {

// The commands of pages the suite does not have, and the manuals not
// installed, greyed out.
void grey_out_missing_pages() {
  for (int id : sbr::commands_without_page) gui::command_enable(id, false);
  for (const sbr::Manual& m : sbr::manuals()) gui::command_enable(m.id, sbr::manual_present(m, launcher().settings));
}

}  // namespace

// Sets text and state of all four items each time, so a tool that was removed goes back to the
// placeholder.
void show_user_tools() {
  const sbr::Toolbar_Settings& s = launcher().settings;
  for (std::size_t t = 0; t < tool_ids.size(); ++t) {
    // The tools are packed at the front of the array, so comparing the index with the count is
    // enough.
    const bool defined = static_cast<int>(t) < s.tool_count;
    gui::menu_set_text(tool_ids[t], defined ? std::string(rt::trim(s.tools[t].label)) : "---- Not Defined ----");
    gui::command_enable(tool_ids[t], defined);
  }
  gui::command_enable(external_programs, s.tool_count >= 1);
}

// An empty command does nothing, so callers can pass on a plan that has nothing to start.
void start_command(const std::string& command) {
  if (command.empty()) return;
  if (rt::execute_command_line(command, false) != 0) mw::error_box(sbr::cannot_start_message(command));
}

namespace {

// A cancelled choice, or a path that take_chosen_path refuses, ends the call before the display
// and the file kinds are updated. Only the general search for suite files passes suite as true and
// so saves the settings.
void select_file(std::string_view filter, bool suite) {
  Launcher& l = launcher();
  const auto chosen = gui::select_open_file("Select Tessaro Suite Files", "", filter, false);
  if (!chosen) return;
  if (!sbr::take_chosen_path(l.selection, *chosen, l.settings.sep)) return;
  show_directory();
  show_file();
  refresh_file_kinds();
  if (suite) save_settings(false);
}

void select_directory() {
  Launcher& l = launcher();
  const auto chosen = gui::select_folder("", l.selection.directory);
  if (!chosen) return;
  std::string dir = *chosen;
  // The selection's directory has to end in the separator: a choice of "/data" is kept as
  // "/data/".
  if (dir.empty() || dir.back() != l.settings.sep) dir += l.settings.sep;
  // Tested before anything changes, so a refused folder leaves the selection and the current
  // directory untouched.
  if (!rt::directory_exists(dir)) {
    mw::error_box(" The directory " + dir + " does not exist");
    return;
  }
  // Has to come before save_settings, which writes the current directory as the last one.
  rt::set_current_directory(dir);
  l.selection.directory = dir;
  refresh_file_kinds();
  show_directory();
  save_settings(false);
}

void run_program(int id) {
  Launcher& l = launcher();
  // The folder may have been removed while the launcher was running, so it is tested before each
  // start.
  if (!rt::directory_exists(rt::current_directory())) {
    mw::error_box(" The working directory " + l.selection.directory + " no longer exists");
    return;
  }
  const sbr::Launch_Plan plan = sbr::plan_program_command(id, l.settings, l.selection);
  // A message does not end the call. Whether a program then starts depends on the command in the
  // plan, as an empty one starts nothing.
  if (!plan.message.empty()) plan.error_box ? mw::error_box(plan.message) : mw::info_box(plan.message);
  std::string command = plan.command;
  if (plan.ask_data_file) {
    // Cancelling the file choice leaves before anything is started, and the earlier data file
    // stays in the selection.
    const auto chosen = gui::select_open_file(sbr::data_file_title, "", sbr::data_file_filter, true);
    if (!chosen) return;
    const auto k = chosen->rfind(l.settings.sep);
    // Only the name is kept: "/data/run1.dat" becomes "run1.dat". The command is then built anew
    // with this name and replaces the one from the plan.
    l.selection.data_file = k == std::string::npos ? *chosen : chosen->substr(k + 1);
    command = sbr::refinement_with_data_file(l.settings, l.selection.code, l.selection.data_file);
  }
  start_command(command);
  if (plan.refresh) refresh_file_kinds();
}

}  // namespace

// Starts the editor from the settings. If editor_command gives an empty command, the built-in text
// editor opens instead.
void open_in_editor(const std::string& file) {
  Launcher& l = launcher();
  const std::string command = sbr::editor_command(l.settings.editor, file);
  if (!command.empty()) {
    start_command(command);
    return;
  }
  // There is one built-in editor window at a time, and while it exists a further request is
  // ignored, even for another file. The second test covers a window that is gone although its
  // number is still held.
  if (l.editor_window >= 0 && gui::window_exists(l.editor_window)) return;
  l.editor_window = gui::text_editor_open(file, sbr::editor_title, 700, 500);
}

namespace {

// Three ways to show a manual: in the editor if its entry says so, in the help viewer for names
// ending in ".html" or ".htm" in small letters, and otherwise with open_document.
void open_manual(const sbr::Manual& m) {
  const std::string path = sbr::manual_path(m, launcher().settings);
  if (m.viewer == sbr::Manual_Viewer::editor) {
    open_in_editor(path);
    return;
  }
  const bool html = path.ends_with(".html") || path.ends_with(".htm");
  if (html) {
    if (!gui::help_show(path)) mw::error_box(" The file " + path + " cannot be shown");
    return;
  }
  std::string reason;
  if (!gui::open_document(path, &reason)) mw::error_box(" " + reason);
}

void show_about() {
  gui::message_box(0, 4, 1,
                   "Toolbar Tessaro Suite Program (2.05)\nRelease: December 2026\n"
                   "Tessaro Suite, crystallographic analysis of neutron and X-ray diffraction data",
                   "About...");
}

}  // namespace

// Menu items and toolbar buttons end up here by id. The fixed commands are tried first, then the
// pages not provided, the file kinds, the manuals and last the programs. An id that none of them
// knows does nothing.
void run_toolbar_command(int id) {
  Launcher& l = launcher();
  switch (id) {
    // Only sets the flag; sbr_handle sees it after this call and ends the loop.
    case 40009: l.exit = true; return;
    case 40014: show_about(); return;
    case 40011: {
      const std::string page = rt::help_page("", sbr::toolbar_help_page);
      if (!gui::help_show(page)) mw::error_box(" The file " + page + " cannot be shown");
      return;
    }
    case 40005: select_file(sbr::suite_file_filter(), true); return;
    case 40043: select_directory(); return;
    case 40055:
      sbr::forget_current_file(l.selection);
      show_file();
      refresh_file_kinds();
      return;
    case 40003: open_in_editor(l.selection.file_name); return;
    case 40010: edit_settings(); return;
    case 40071: edit_dimensions_file(); return;
    case 40070: run_script(); return;
    default: break;
  }
  if (sbr::is_command_without_page(id)) return;
  for (const sbr::File_Kind& k : sbr::file_kinds())
    if (k.id == id) return select_file(sbr::kind_filter(k), false);
  if (const sbr::Manual* m = sbr::manual_of(id)) return open_manual(*m);
  if (sbr::is_program_command(id)) run_program(id);
}

// The order matters: the settings give the separator for the command line, the window shows
// settings and selection, and the calls after it change menu items that must already exist.
bool sbr_start() {
  Launcher& l = launcher();
  l = Launcher{};
  // Taken before read_settings, which may change the current directory.
  const std::string start_directory = rt::current_directory();
  read_settings();
  take_command_line(start_directory);
  open_toolbar_window();
  refresh_file_kinds();
  grey_out_missing_pages();
  show_user_tools();
  return true;
}

// Returns false when the loop is to end, which happens after the Exit command or after a confirmed
// close of the main window.
bool sbr_handle(const gui::Message& m) {
  Launcher& l = launcher();
  // Messages of the built-in editor window are kept apart, so that its own menu ids are not taken
  // for toolbar commands.
  const bool editor_message = l.editor_window >= 0 && m.window == l.editor_window;
  if (m.type == gui::msg_menu && !editor_message) {
    run_toolbar_command(m.value1);
    return !l.exit;
  }
  if (editor_message && (m.type == gui::msg_close_request || (m.type == gui::msg_push_button && m.value1 == 2))) {
    gui::child_close(l.editor_window);
    // Marks that no editor is open, so that open_in_editor can open one again.
    l.editor_window = -1;
    return true;
  }
  if (m.type == gui::msg_close_request && m.window == 0) {
    mw::question_box("Do you really want to quit the Tessaro Suite toolbar ?", "Exit");
    // Answer 1 confirms the exit and gives false; any other answer keeps the launcher running.
    return gui::last_answer() != 1;
  }
  return true;
}

// Saving comes before gui::finish, so that a failure to write can still be shown in a box.
void sbr_end() {
  save_settings(false);
  gui::finish();
}

int sbr_main() {
  if (!sbr_start()) return 1;
  // All the work is done in the condition: each turn waits for one message and handles it, and the
  // body stays empty.
  while (sbr_handle(gui::wait_message())) {
  }
  sbr_end();
  return 0;
}

}  // namespace sbr_window
