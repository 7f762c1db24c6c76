// Command files: a text file of keyword lines that Curvane runs without
// dialogs (run_command_file), given as the one argument "run.cmd". Each
// line is one keyword and its arguments; keywords are matched as whole
// words without regard to case, file names keep their case. A blank line
// ends the file; a keyword outside the table is skipped; a keyword that
// needs data does nothing while no data file is named. Every message of a
// line (the runner's and the readers') names the command file and line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace curvane {

enum class Script_Command {
  file, substract, save_as_xy, save_as_instrm_0, reset, plot, bitmap, postscript, normalisation, shift_x, shift_y,
  offset_x, offset_y, multiply_x, multiply_y, fit_single_peak, wave, transf
};
// A keyword of the table: its command, whether it needs data, and its
// mode ("CMD", "CMD_CU", ... of the fits) or, for TRANSF, the two spaces
// ("2theta", "q", "d", "stl", "1sd").
struct Script_Keyword {
  Script_Command command;
  bool needs_data = false;
  std::string_view mode{}, from{}, to{};
};
// The row of a keyword given in any case; none outside the table.
std::optional<Script_Keyword> script_keyword(std::string_view word);

void run_command_file(std::string_view name);
// a <= b afterwards.
void permut_real(float& a, float& b);

// A box of the command file's routines, logged as " => " + text when the
// log is on; and the log line of a routine this program does not hold.
void script_report(std::string_view text, std::string_view caption);
void missing_routine(std::string_view what);

}  // namespace curvane
