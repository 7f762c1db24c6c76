// The editor's main window: start-up, the loop's handler of one message,
// the dispatch of the menu, toolbar and panel commands, and the services
// that refresh the window (status bar, enabling, Editor menu, tools menu).
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>

#include "dossel/model/constraints.h"
#include "dossel/model/refinement_info.h"
#include "dossel/model/restraints.h"
#include "dossel/screens/atom_dialog_frame.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/importers.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/resources.h"
#include "dossel/screens/templates.h"
#include "platform/gui/column_boxes.h"
#include "platform/gui/gui.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"

namespace dossel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view under_construction = "Sorry! This option is under construction!";
constexpr std::string_view error_title = "Error Message";

}  // namespace

void error_box(std::string_view text) { gui::message_box(0, 1, 1, text, error_title); }
void read_error_box(std::string_view text) { gui::message_box_in_columns(0, 1, 1, text, error_title); }
void info_box(std::string_view text) { gui::message_box(0, 4, 1, text, "Information Message"); }
// Message type 3 counts as confirmed only on answer 1, so dismissing the box in any other way is
// taken as a no.
bool question_box(std::string_view text) {
  gui::message_box(3, 2, 1, text, "");
  return gui::last_answer() == 1;
}

// Writes the five status fields from the current state each time it is called. The date and time
// are those of this call and do not run on: they move only when a command, an expose or a resize
// refreshes the bar.
void show_status_bar() {
  const std::string code = model_code();
  // A model without a code, such as one made by New, puts a blank so that the previous name does
  // not stay in the field.
  gui::status_put(1, code.empty() ? " " : code);
  char buf[32];
  std::snprintf(buf, sizeof buf, "Profiles: %2d", model_patterns());
  gui::status_put(2, buf);
  std::snprintf(buf, sizeof buf, "Phases: %2d", model_phases());
  gui::status_put(3, buf);
  const rt::DateTime t = rt::date_and_time();
  std::snprintf(buf, sizeof buf, "%2d/%2d/%4d", t.day, t.month, t.year);
  gui::status_put(4, buf);
  std::snprintf(buf, sizeof buf, "%2d:%2d:%2d", t.hour, t.minute, t.second);
  gui::status_put(5, buf);
}

void set_file_menu_state(bool enabled) {
  for (int id : model_entries) gui::command_enable(id, enabled);
}

// Keeps two records of the same state: the look of the buttons and session.panel_enabled, which
// dispatch_panel consults. panel_enabled is indexed in the order of panel_181, so the array must
// have an entry for each button of that table.
void set_panel_button_state(bool enabled) {
  session.panel_enabled.fill(enabled);
  for (const Panel_Button& b : panel_181) gui::panel_enable(b.id, enabled);
}

// A file matches when its name begins with the code's file name and ends in "." and the extension,
// with anything between. For code "run1" and extension "out" both "run1.out" and "run1_2.out" are
// found, and so is "run10.out".
std::vector<std::string> matching_run_files(std::string_view extension) {
  // The code's own folder, else the working directory.
  const std::string code = model_code();
  const fs::path cp(code);
  const fs::path dir = cp.has_parent_path() ? cp.parent_path() : fs::path(".");
  const std::string stem = cp.filename().string();
  const std::string tail = "." + std::string(extension);
  std::vector<std::string> found;
  // An empty stem is a prefix of every name, so without this return each file with the extension
  // would match.
  if (stem.empty()) return found;
  std::error_code ec;
  // A folder that cannot be opened sets ec and gives an empty range, so the result is an empty
  // list and not an exception.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string n = e.path().filename().string();
    // The length test keeps the beginning and the ending from sharing characters: with stem
    // "ab.out" and tail ".out" the file "ab.out" has 6 characters, fewer than 10, and is refused.
    if (n.size() >= stem.size() + tail.size() && n.compare(0, stem.size(), stem) == 0 &&
        n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
      found.push_back(cp.has_parent_path() ? (dir / n).string() : n);
  }
  // Directory iteration has no defined order, so the names are sorted to give callers the same
  // list each time.
  std::sort(found.begin(), found.end());
  return found;
}

void update_editor_menu() {
  for (const Editor_Entry& entry : editor_entries)
    gui::command_enable(entry.id, !matching_run_files(entry.extension).empty());
}

// Needs the menu installed and the settings read, which is why dossel_start calls it after both.
// The first tool takes over the menu item that is already there, and later ones are inserted with
// ids of their own.
void build_tools_menu() {
  if (session.tool_count == 0) {
    gui::command_enable(cmd_user_defined, false);
    return;
  }
  gui::command_enable(cmd_user_defined, true);
  gui::menu_set_text(cmd_first_tool, session.tools[0].label);
  session.tools[0].id = cmd_first_tool;
  for (int j = 2; j <= session.tool_count; ++j) {
    // The ids follow the tool's number: tool 2 gets 40145 and tool 3 gets 40146. The id is stored
    // with the tool so that a menu command can be traced back to it.
    session.tools[j - 1].id = 40143 + j;
    gui::menu_insert_after(cmd_first_tool, 40143 + j, session.tools[j - 1].label);
  }
}

void dispatch_command(int id) {
  // The Editor entries are looked up in their table first, and a match returns at once, so such an
  // id reaches neither the switch nor start_tool.
  for (const Editor_Entry& e : editor_entries)
    if (e.id == id) {
      view_run_file(e.extension);
      return;
    }
  switch (id) {
    case cmd_new: new_control_file(); break;
    case cmd_open: open_control_file(); break;
    case cmd_close: close_control_file(); break;
    case cmd_save: save_control_file(); break;
    case cmd_save_as: save_control_file_as(); break;
    case cmd_reload: reload_control_file(); break;
    case cmd_print: print_text_file(); break;
    case cmd_unsaved: edit_unsaved_model(); break;
    case cmd_tabryx:
    case cmd_moment: info_box(under_construction); break;
    case cmd_irf_template: edit_irf_template(); break;
    case cmd_simple:
    case cmd_cif:
    case cmd_shelx:
      // Simple goes straight to the template, while the other two open it only when their file
      // selection succeeds. The enabling below looks at the model itself, so it also runs after a
      // cancelled selection and does nothing unless a model with at least one pattern and one
      // phase exists.
      if (id == cmd_simple) run_simple_calculation_template();
      else if (id == cmd_cif ? select_cif_file() : select_shelx_file())
        run_simple_calculation_template(id == cmd_cif ? "cif" : "shelx");
      if (session.has_model && model_patterns() >= 1 && model_phases() >= 1) {
        set_file_menu_state(true);
        set_panel_button_state(true);
        show_status_bar();
      }
      break;
    case cmd_normode: start_program("gnormode", {}, false); break;
    case cmd_gdensel: start_program("gdensel", {}, false); break;
    case cmd_tessaro:
      start_refinement_run();
      update_editor_menu();
      break;
    case cmd_about: show_about_box(); break;
    case cmd_manual: show_help_page("index.htm"); break;
    default: break;
  }
  // Reached by each id that is not an Editor entry, also after one of the cases above has run.
  // Tool ids are handed out in build_tools_menu and pass through the default case to here.
  start_tool(id);
}

void dispatch_panel(int id) {
  // Help is answered before the enabled test, so it works with no model loaded.
  if (id == panel_help) {
    show_help_page("dialog_main.htm");
    return;
  }
  for (std::size_t i = 0; i < panel_181.size(); ++i)
    if (panel_181[i].id == id && session.panel_enabled[i]) {
      if (id == panel_refinement) refinement_info_dialog();
      else if (id == panel_constraints)
        constraints_editor();
      else if (id == panel_restraints)
        restraints_editor();
      else if (!dispatch_job_dialogs(id))
        info_box(under_construction);
    }
}

// The root window comes first because the other parts are installed in it. The default picture is
// put before the model's picture, which leaves the field alone when the model has none.
bool open_main_window() {
  if (!gui::init()) return false;
  gui::root_open("Editor of PCR Files", 760, 560);
  gui::menu_install(menu_30001);
  gui::toolbar_install(toolbar_30102);
  gui::panel_install(panel_decl_181);
  gui::panel_put_text(panel_footer, release_notice);
  show_default_picture();
  gui::status_bar_parts(status_parts);
  show_status_bar();
  show_model_picture();
  return true;
}

bool dossel_start() {
  std::string code;
  // The code of the argument: its directory dropped, then everything from
  // the first "." (at most 250 characters).
  if (rt::command_argument_count() >= 1)
    code = rt::file_code(rt::file_name_part(rt::get_command_argument(1)), rt::Dot::first).substr(0, 250);
  set_model_code(code);
  read_settings();
  // Push button 9 of the atom dialogs opens their help page.
  if (!atom_dialog::help_topic_viewer) atom_dialog::help_topic_viewer = show_help_topic;
  // Everything below works on the open window, so a failed opening leaves before the menus are
  // touched.
  if (!open_main_window()) return false;
  build_tools_menu();
  // Commands that need a model start disabled. load_control_file comes last and enables them again
  // through enter_model_state, so these calls must not move behind it.
  set_file_menu_state(false);
  set_panel_button_state(false);
  update_editor_menu();
  // The limits, names and steps by parameter number live in these arrays.
  if (!tessaro::nampar.allocated()) {
    tessaro::read_dimensions_file();
    tessaro::allocate_refinement_arrays();
  }
  load_control_file();
  return true;
}

// The result drives the loop in dossel_main: false ends the program. The exit paths return
// directly and skip the check for external changes.
bool dossel_handle(const gui::Message& m) {
  switch (m.type) {
    case gui::msg_menu:
      // Exit and the close button ask, as New and Open do, before edits go.
      if (m.value1 == cmd_exit || m.value1 == cmd_exit_bar) return !keep_or_save_edits();
      dispatch_command(m.value1);
      break;
    case gui::msg_push_button:
      if (m.dialog == panel_decl_181.number) dispatch_panel(m.value1);
      break;
    case gui::msg_expose:
    case gui::msg_resize:
      show_status_bar();
      show_model_picture();
      break;
    case gui::msg_close_request: return !keep_or_save_edits();
    default: break;
  }
  // There is no timer: a change of the control file on disk is noticed at the next message of
  // whatever type.
  check_external_change();
  return true;
}

bool dossel_handle_next() { return dossel_handle(gui::wait_message()); }

void dossel_end() {
  write_settings();
  gui::finish();
}

int dossel_main() {
  // A failed start returns without dossel_end, so the settings file is not rewritten in that case.
  if (!dossel_start()) {
    std::fprintf(stderr, "dossel: no display can be opened\n");
    return 1;
  }
  while (dossel_handle_next()) {
  }
  dossel_end();
  return 0;
}

}  // namespace dossel
