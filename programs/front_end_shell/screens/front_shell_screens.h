// The screens of the front-end shell, shared by gvalsum, gnormode and
// greduxa (the help page by Sievra, Orbitra and wtessarun too): the run of
// a console program under the wait cursor (with an optional note while it
// runs), the result viewer, the help page and the working-directory
// chooser.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "programs/front_end_shell/model/front_shell.h"

namespace front_end_shell {

// What the window shows while the program runs: a status-bar text in part
// 1 and a dialog shown modeless; either may be absent.
struct Running_Note {
  std::string_view status{};
  const gui::DialogDecl* dialog = nullptr;
};

// Runs the program on the argument and waits; a program not found, not
// started or failing is named in an error box. True when it ran and ended
// well.
bool run_console_program_shown(const std::string& program, const std::string& argument,
                               const Running_Note& note = {}, const std::string& directory = {});

// The text editor on a file, titled. With check_exists a missing file is
// reported in the information box "The file <name> does not exist!".
void show_result_file(const std::string& file, std::string_view title, bool check_exists = true);

// The program's help page (program_help_file) in the help window; a page
// that cannot be shown is said in a box.
void open_help(const Shell_State& s, std::string_view program);
// The same for a program that keeps no shell state: the system and the
// suite directory read from the environment.
void open_help(std::string_view program);

// The root window of a front end (where the window manager puts it): its caption, menu, toolbar
// and status bar (widths in ten-thousandths), the dialog loaded (the
// current one); the suite directory read. show_front_end_dialog then makes
// the dialog the window's body (one window: the form between its bars),
// the window at the size the form asks.
void open_front_end_window(std::string_view caption, const gui::MenuDecl& menu, std::span<const gui::ToolItem> toolbar,
                           std::span<const int> status_widths, const gui::DialogDecl& dialog);
void show_front_end_dialog();
// A front end's whole run: start, the loop over its handler, the end. The
// exit status.
int front_end_main(bool (*start)(), bool (*handle_next)(), void (*end)());

// The shell's code into its field, the current directory into the
// working directory and its field (of the current dialog).
void show_code_and_directory(int code_field, int directory_field);
// A grid of one text column following its count: n rows labelled by the
// prefix and the row number, or, for 0, empty_rows rows disabled.
void grid_rows_for_count(int grid, std::string_view prefix, int n, int empty_rows);

// The directory chooser "Select Working Directory" starting at start; the
// chosen directory becomes the current one. Empty when cancelled.
std::string select_working_directory(std::string_view start);

}  // namespace front_end_shell
