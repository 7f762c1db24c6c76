// The program table of the launcher and the command lines it starts: one
// routine builds them all (the console prefix for console programs, the
// program in double quotes, two blanks and the argument); the refinement
// program's command follows its build and the head of its control file.
#pragma once

#include <string>
#include <string_view>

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

// Whether the identifier is one of the program commands.
bool is_program_command(int id);
// The plan of a program command on the current code (files are looked for
// in the current directory).
Launch_Plan plan_program_command(int id, const Toolbar_Settings& s, const Current_Selection& sel);
// The refinement program on the code with the data file chosen (its name).
std::string refinement_with_data_file(const Toolbar_Settings& s, std::string_view code, std::string_view data_file);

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
