// The program table of the launcher and the command lines it starts: one
// routine builds them all (the console prefix for console programs, the
// program in double quotes, two blanks and the argument); the refinement
// program's command follows its build and the head of its control file.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/runtime/system.h"
#include "programs/sbr/model/sbr_state.h"

namespace sbr {

// The command line; "" when the program is empty (nothing starts). An
// absent argument is a blank.
std::string launch_command(std::string_view program, const std::string* argument, bool console,
                           std::string_view prefix);

// What a program command does. The screen shows the box (an information
// box, or an error box before the start), asks for the data file when
// told, starts the command (not waiting) and refreshes the file kinds.
struct Launch_Plan {
  std::string command;       // "" starts nothing
  std::string message;       // a box shown first ("" none)
  bool error_box = false;    // the box is an error box (else information)
  bool ask_data_file = false;  // the refinement program needs a data file
  bool refresh = false;
};

// Where a program named plainly (one word, no folder, no quote) is found:
// beside sbr first, then in PATH (rt::find_sibling_program).
using Program_Finder = rt::ProgramLookup (*)(const std::string& name);
inline rt::ProgramLookup beside_then_path(const std::string& name) { return rt::find_sibling_program(name); }

// Whether the identifier is one of the program commands.
bool is_program_command(int id);
// The plan of a program command on the current code (files are looked for
// in the current directory). A program named plainly is started by the
// path find gives; one it does not find starts nothing and its message is
// the error box (checked before a console program is put behind the
// prefix). A program text with a folder or with quotes is started as
// written.
Launch_Plan plan_program_command(int id, const Toolbar_Settings& s, const Current_Selection& sel,
                                 Program_Finder find = beside_then_path);
// The refinement program on the code with the data file chosen (its name),
// the program found as above ("" when it is not: plan_program_command has
// given its message already).
std::string refinement_with_data_file(const Toolbar_Settings& s, std::string_view code, std::string_view data_file,
                                      Program_Finder find = beside_then_path);

// The commands that would open the suite's web pages or name an outside
// program's site: the suite has no web site, so the window shows them
// greyed out and they do nothing.
inline constexpr std::array<int, 3> commands_without_page = {40016, 40013, 40106};
bool is_command_without_page(int id);

// The data-file dialog's title and filter.
inline constexpr std::string_view data_file_title = "Select data file";
inline constexpr std::string_view data_file_filter = "Data files|*.dat; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|";
// The message of a program that could not be started.
std::string cannot_start_message(std::string_view command);

// Whether the control file's head (at most five lines) asks for no data
// file: a line holding "NPATT", or a "!Job" line followed by a job code J
// with |J| > 1.
bool control_file_needs_no_data(const std::string& pcr_path);

}  // namespace sbr
