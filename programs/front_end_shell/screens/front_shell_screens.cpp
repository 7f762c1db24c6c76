// The shell's screens: run, viewer, help, directory.
#include "programs/front_end_shell/screens/front_shell_screens.h"

#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/documents.h"
#include "platform/gui/gui.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/runtime/files.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace front_end_shell {

namespace mw = klvr_message_windows;

// Puts the front-end shell on the screen: the run of a console program with its note, the result
// viewer, the help page, and the main window with its loop. The work itself is left to the model
// functions, whose messages are shown here in boxes. A front end opens its window first, then
// shows the dialog, and front_end_main calls the handler until it returns false.
bool run_console_program_shown(const std::string& program, const std::string& argument, const Running_Note& note,
                               const std::string& directory) {
  Console_Run r;
  {
    // The cursor object lives in this inner block, so the wait cursor is gone before the error box
    // opens.
    gui::WaitCursor busy;
    // Loading the note's dialog changes the current dialog, so the earlier one is remembered and
    // selected again after the run if it is still loaded.
    const int current = gui::dialog_current();
    if (!note.status.empty()) gui::status_put(1, note.status);
    if (note.dialog) {
      gui::dialog_load(*note.dialog);
      gui::dialog_show_modeless();
    }
    // The call below blocks until the program ends, so the note has to be drawn now or it would
    // not be seen during the run.
    gui::pump_display(true);
    r = run_console_program(program, argument, directory);
    if (note.dialog) gui::dialog_unload(note.dialog->number);
    if (!note.status.empty()) gui::status_put(1, "");
    if (current > 0 && gui::dialog_loaded(current)) gui::dialog_select(current);
  }
  if (!r.message.empty()) mw::error_box(r.message);
  return r.message.empty();
}

void show_result_file(const std::string& file, std::string_view title, bool check_exists) {
  if (check_exists && !rt::file_exists(file)) {
    mw::info_box("The file " + file + " does not exist!");
    return;
  }
  gui::text_editor(file, title);
}

namespace {

void show_help_page(const std::string& file) {
  if (!gui::help_show(file)) mw::error_box("The help page " + file + " cannot be shown");
}

}  // namespace

void open_help(const Shell_State& s, std::string_view program) {
  show_help_page(program_help_file(s, program, rt::executable_folder()));
}

void open_help(std::string_view program) { show_help_page(program_help_file(program)); }

void open_front_end_window(std::string_view caption, const gui::MenuDecl& menu, std::span<const gui::ToolItem> toolbar,
                           std::span<const int> status_widths, const gui::DialogDecl& dialog) {
  // Multiplying before dividing keeps the integer result close: 1920 pixels give 1536.
  gui::root_open(caption, gui::screen_width() * 4 / 5, gui::screen_height() * 4 / 5);
  gui::menu_install(menu);
  gui::toolbar_install(toolbar);
  gui::status_bar_parts(status_widths);
  gui::dialog_load(dialog);
  // Only the suite directory is filled in here; the system word and separator keep the values they
  // already have in shell.
  read_suite_directory(shell);
}

void show_front_end_dialog() { gui::dialog_show_as_body(0); }

int front_end_main(bool (*start)(), bool (*handle_next)(), void (*end)()) {
  // When start fails, end is not called, so start must itself undo whatever it had set up.
  if (!start()) return 1;
  while (handle_next()) {
  }
  end();
  return 0;
}

void show_code_and_directory(int code_field, int directory_field) {
  gui::dialog_put_string(code_field, shell.code);
  // The process's current directory replaces the stored one, so the field shows where files will
  // really be written.
  shell.working_directory = rt::current_directory();
  gui::dialog_put_string(directory_field, shell.working_directory);
}

void grid_rows_for_count(int grid, std::string_view prefix, int n, int empty_rows) {
  // An empty list keeps empty_rows rows on view but disabled. With the prefix "P" and n = 3 the
  // rows are enabled and labelled P1, P2 and P3.
  if (n == 0) {
    gui::grid_rows(grid, empty_rows);
    gui::dialog_enable(grid, false);
    return;
  }
  gui::dialog_enable(grid, true);
  gui::grid_rows(grid, n);
  for (int r = 1; r <= n; ++r) gui::grid_put_row_header(grid, r, std::string(prefix) + std::to_string(r));
}

std::string select_working_directory(std::string_view start) {
  // A cancelled chooser holds no value, which becomes the empty text.
  return gui::select_folder("Select Working Directory", start).value_or(std::string());
}

}  // namespace front_end_shell
