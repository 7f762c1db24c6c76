// greduxa's main window and commands: start-up with the command line's
// file, the status bar of the working directory, the code and the date,
// the message loop's handler, Open, Save, Print, Run (reduxa on the code,
// waited for) and the viewers of its results.
//
// A file that cannot be read is named in its box and the program goes on
// with the record it had (an empty one at start); a check of Save that
// fails, or a file that cannot be written, leaves the window as it was. A
// cancelled Open keeps the record and the dialog.
#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/documents.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/greduxa/model/main_dialog.h"
#include "programs/greduxa/model/red_file.h"
#include "programs/greduxa/screens/greduxa_screens.h"
#include "programs/greduxa/screens/resources.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"

namespace greduxa {

using namespace resources;
namespace mw = klvr_message_windows;

namespace {

constexpr std::string_view red_filter = "Reduxa Input Files (*.red) |*.red|";
constexpr std::string_view editor_title = "Reduxa Text Editor";
constexpr std::array<int, 6> status_widths{1000, 5500, 650, 1400, 420, 1030};

bool quit = false;
std::string working_directory;

void enable_file_commands(bool on) {
  for (int id : {cmd_save, cmd_print, cmd_run}) gui::command_enable(id, on);
}

void show_status() {
  gui::status_put(2, working_directory);
  gui::status_put(4, red_data.code);
}

void open_main_window() {
  front_end_shell::open_front_end_window("GUI Reduxa Program", menu_30001, toolbar_30101, status_widths, dialog_102);
  gui::status_put(1, "Work Directory:");
  gui::status_put(3, "Code File:");
  gui::status_put(5, "Date:");
  const std::string d = rt::date_text();
  gui::status_put(6, d.substr(6, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 4));
  gui::dialog_put_options(f_format, format_options);
  gui::dialog_put_options(f_twin_type, twin_type_options);
  front_end_shell::show_front_end_dialog();
}

// Reads the file the parts name into a copy of the cleared record; the
// record, the directory and the status bar take it when it reads, else the
// box and nothing changes.
bool open_named(const Name_Parts& p) {
  Red_File_Data trial;
  clear_red_data(trial);
  trial.file_name = p.file_name;
  trial.code = p.code;
  if (const std::string m = read_red_file(trial); !m.empty()) {
    mw::error_box(m);
    return false;
  }
  red_data = trial;
  if (!p.directory.empty()) working_directory = p.directory;
  show_status();
  fill_dialog();
  enable_file_commands(true);
  return true;
}

void open_command() {
  const auto name = gui::select_open_file("Open Reduxa Files", "", red_filter, true);
  if (!name) return;
  open_named(split_file_name(*name, front_end_shell::shell.path_separator));
}

void save_command() {
  if (!read_dialog()) return;
  if (!red_data.code.empty()) red_data.file_name = red_data.code + ".red";
  const auto name = gui::select_save_file("Save Reduxa Files", red_data.file_name, red_filter, true);
  if (!name) return;
  const Name_Parts p = split_file_name(*name, front_end_shell::shell.path_separator);
  working_directory = p.directory;
  red_data.file_name = p.file_name;
  red_data.code = p.code;
  show_status();
  if (const std::string m = write_red_file(red_data); !m.empty()) {
    mw::error_box(m);
    return;
  }
  red_data.output_code = red_data.code;
}

void show(const std::string& file) { front_end_shell::show_result_file(file, editor_title); }

void run_command() {
  if (red_data.code.empty()) {
    mw::info_box("The input file passed to Reduxa program was empty!");
    return;
  }
  front_end_shell::run_console_program_shown("reduxa", red_data.code);
  show(red_data.output_code + ".out");
}

void browse_reflections() {
  const auto name = gui::select_open_file("Select Reflections Files", "", "Reflection Files (*.hkl)|*.hkl;*.int|", true);
  if (!name) return;
  gui::dialog_select(102);
  gui::dialog_put_string(f_reflections, name->substr(0, 256));
  gui::command_enable(cmd_save, true);
  gui::command_enable(cmd_run, true);
}

void about_box() {
  gui::dialog_load(dialog_104);
  gui::dialog_put_string(1047, "Version: December 2026");
  gui::dialog_show_modal();
  gui::dialog_unload(104);
  gui::dialog_select(102);
}

}  // namespace

void execute_menu_command(int id) {
  switch (id) {
    case cmd_new:
      clear_red_data(red_data);
      enable_file_commands(false);
      fill_dialog();
      break;
    case cmd_open: open_command(); break;
    case cmd_save: save_command(); break;
    case cmd_print:
      if (!red_data.file_name.empty()) gui::print_text_file(red_data.file_name);
      break;
    case cmd_exit: quit = true; break;
    case cmd_run: run_command(); break;
    case cmd_manual: front_end_shell::open_help(front_end_shell::shell, "greduxa"); break;
    case cmd_about: about_box(); break;
    case cmd_out:
    case cmd_view_listing: show(red_data.output_code + ".out"); break;
    case cmd_red: show(red_data.code + ".red"); break;
    case cmd_rej: show(red_data.output_code + ".rej"); break;
    case cmd_int: show(red_data.output_code + ".int"); break;
    default: break;
  }
}

bool greduxa_start() {
  if (!gui::init()) return false;
  rt::set_outputs_written_beside(true);
  quit = false;
  front_end_shell::shell = front_end_shell::Shell_State{};
  front_end_shell::set_operating_system(front_end_shell::shell);
  clear_red_data(red_data);
  working_directory.clear();
  Name_Parts p;
  if (rt::command_argument_count() >= 1) p = split_file_name(rt::get_command_argument(1).substr(0, 256), front_end_shell::shell.path_separator);
  if (!p.directory.empty()) rt::set_current_directory(p.directory);
  working_directory = p.directory.empty() ? rt::current_directory() : p.directory;
  open_main_window();
  enable_file_commands(false);
  show_status();
  if (!p.file_name.empty()) {
    if (open_named(p)) return true;
  }
  fill_dialog();
  return true;
}

bool greduxa_handle(const gui::Message& m) {
  switch (m.type) {
    case gui::msg_menu:
      execute_menu_command(m.value1);
      return !quit;
    case gui::msg_push_button:
      if (m.value1 == gui::dialog_help) front_end_shell::open_help(front_end_shell::shell, "greduxa");
      else if (m.dialog == 102 && m.value1 == f_browse) browse_reflections();
      return true;
    case gui::msg_field_changed:
      if (m.dialog == 102) on_field_changed(m.value1);
      return true;
    case gui::msg_close_request: return false;
    default: return true;
  }
}

bool greduxa_handle_next() { return greduxa_handle(gui::wait_message()); }

void greduxa_end() {
  for (int d : {104, 102})
    if (gui::dialog_loaded(d)) gui::dialog_unload(d);
  gui::finish();
}

int greduxa_main() { return front_end_shell::front_end_main(greduxa_start, greduxa_handle_next, greduxa_end); }

}  // namespace greduxa
