/*
 * Prepares a console program's command line and runs it to its end. The argument step extends the
 * line, the script step writes that line to a shell script, and a last helper gives the command
 * that runs the script, so they are called in this order. The folder of the files chosen travels
 * in data_directory, and click_on_ok tells whether the dialogs were completed.
 */
#include "curvane/model/tools/run_console.h"

#include <filesystem>
#include <fstream>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/run_hooks.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace curvane {

namespace {

// The file name of the program a command line starts, in lower case.
std::string program_name_of(std::string_view command_line) {
  // For "/opt/bin/Inel2 a.dat" this gives "inel2".
  const auto words = rt::split_command_line(command_line);
  return words.empty() ? std::string() : l_case(rt::file_name_part(words.front()));
}

}  // namespace

int execute_and_wait(std::string_view line, std::string_view directory) {
  return rt::execute_command_line(line, true, std::string(rt::trim(directory)), true);
}

int run_and_wait(std::string_view line, std::string_view directory) {
  // A hook that is set replaces the real start.
  if (run_hooks.run_and_wait) return run_hooks.run_and_wait(line, directory);
  return execute_and_wait(line, directory);
}

void get_dos_arguments(int k, std::string& command_line, std::array<std::string, 3>& dos_argument) {
  dos_argument = {};
  // A row outside the table or one without arguments counts as accepted, with the line unchanged.
  const bool known = k >= 1 && k <= nb_dos_arg.size();
  if (!known || nb_dos_arg(k) <= 0) {
    click_on_ok = true;
    return;
  }
  const std::string program = program_name_of(command_line);
  // The count is changed in the table itself and stays 2 for later calls; a row of 0 has already
  // returned above.
  if (program.starts_with("inel")) nb_dos_arg(k) = 2;
  // dos_argument has room for three, whatever the table says.
  const int count = std::min(nb_dos_arg(k), 3);
  std::string user_name;
  // User programs follow the built-in rows, so row max_program_entries + 1 is user entry 1.
  if (k > max_program_entries && k - max_program_entries <= user_progr_name.size())
    user_name = u_case(rt::trim(rt::adjustl(user_progr_name(k - max_program_entries))));
  for (int j = 1; j <= count; ++j) {
    Open_Request request;
    request.title = "Select argument " + std::to_string(j) + " for " + std::string(rt::trim(command_line));
    request.directory = data_directory;
    if (program.starts_with("vofrin") || (program.starts_with("inel") && j == 1)) {
      request.filter_name = "Raw INEL data file";
      request.pattern = "*.dat";
    } else if (program.starts_with("inel") && j == 2) {
      request.filter_name = "INEL calibration file";
      request.pattern = "*.cal";
    }
    // Cleared before each dialog, so cancelling the second one also discards the first file; a
    // change of data_directory stays.
    click_on_ok = false;
    const auto chosen = run_hooks.open_file ? run_hooks.open_file(request) : std::nullopt;
    if (!chosen) {
      dos_argument = {};
      return;
    }
    const Name_Directory split = get_name_directory(*chosen);
    if (!split.dir.empty()) data_directory = split.dir;
    // Only the bare name is kept: the script changes to data_directory before the program looks
    // for it, and the last file chosen sets that folder.
    std::string argument = split.name;
    if (user_name.starts_with("INEL") || user_name.starts_with("MCMAILLE")) {
      const std::size_t dot = argument.rfind('.');
      argument = dot == std::string::npos ? std::string() : argument.substr(0, dot);
    }
    dos_argument[static_cast<std::size_t>(j - 1)] = argument;
    click_on_ok = true;
  }
  std::string arguments;
  for (int j = 0; j < count; ++j) arguments += " " + dos_argument[static_cast<std::size_t>(j)];
  command_line = std::string(rt::trim(command_line)) + " " + arguments;
}

void execute_dos_progr(std::string_view command, std::string& batch_file_name) {
  const std::string folder = curvane_getenv ? without_final_separator(curvane_path_name) : std::string();
  // A full name: the script is started in the working folder.
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  batch_file_name = (folder.empty() ? here : folder) + "/cvq_temp.sh";
  std::ofstream out(batch_file_name, std::ios::trunc);
  if (out) {
    out << "#!/bin/sh\n";
    const std::string dir = without_final_separator(rt::trim(data_directory));
    // The exit after a failed cd keeps the program from running in the wrong folder.
    if (!dir.empty()) out << "cd \"" << dir << "\" || exit 1\n";
    out << rt::trim(command) << '\n';
    // Closing before the test lets a failed last write show up there as well as a failed opening.
    out.close();
  }
  if (!out) {
    message_box("Define an environment variable for Curvane in the Curvane.set file",
                "Curvane message: ! Problem to create " + batch_file_name + " file !", box_icon_exclamation);
    if (log_file) {
      write_log_file(" => WARNING: Problem to create " + batch_file_name + " file ! ");
      write_log_file("             Please Define an environment variable for Curvane in the Curvane.set file");
      write_log_file(" ");
    }
  }
}

std::string dos_script_command(std::string_view batch_file_name) {
  // Quoting keeps a folder with blanks in one word, and calling the shell by name spares the
  // script an execute permission.
  return "/bin/sh " + quoted(batch_file_name);
}

}  // namespace curvane
