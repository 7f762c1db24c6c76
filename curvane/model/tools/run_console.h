// Console programs of the program table: their argument files asked and
// appended to the command line, then the line written into the script
// cvq_temp.sh (in CURVANE's folder when it is set, else in the current
// one: a change to the working folder, then the line), which /bin/sh runs.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace curvane {

// The argument files of program k (as many as its nb_dos_arg entry) asked
// and appended: two blanks before the first, one between the others.
// click_on_ok is cleared and the line left unchanged when a dialog is
// cancelled. A command naming a program "inel..." takes two files; the
// arguments of a user program named INEL... or MCMAILLE... lose their
// extension.
void get_dos_arguments(int k, std::string& command_line, std::array<std::string, 3>& dos_argument);
// The script written; its full name in batch_file_name. A script that
// cannot be written: "! Problem to create ..." and the log's warning.
void execute_dos_progr(std::string_view command, std::string& batch_file_name);
// The line that runs the script.
std::string dos_script_command(std::string_view batch_file_name);

}  // namespace curvane
