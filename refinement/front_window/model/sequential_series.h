// Sequential mode of the windowed refinement program: one control file
// refined against a numbered series of data files, one run per existing
// file, each run starting from the control file the previous one rewrote.
// The messages of the runs go to the log file code + ".log"; one result
// line per file reaches the text pane; listing and summary of each run are
// deleted and the chosen result files kept under the data file's name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessaro {

// What the series needs of the window front, set by it at start-up (each
// left empty does nothing, the result lines then go to the message
// writer): the options dialog (clears every output, and when it is left
// with OK, fills code, data code, extension, the numbers and the five
// save choices; the texts keep their sizes), the error box, one run of
// the current job, and a result line of the text pane.
struct Sequential_Hooks {
  std::function<void(std::string& code, std::string& data_code, std::string& extension, std::int32_t& first,
                     std::int32_t& last, bool& save_prf, bool& save_hkl, bool& save_mic_str_siz, bool& save_dis,
                     bool& save_calc)>
      options_dialog;
  std::function<void(std::string_view text)> error_box;
  std::function<void()> run;
  std::function<void(std::string_view line)> result_line;
};
inline Sequential_Hooks sequential_hooks;

// command_line: the options after the word that selected the mode (code,
// data file of the series, first and last number, five option letters, a
// starting count, "-temp" and a temperature file); blank shows the options
// dialog (the options_dialog hook). It is changed while being parsed. A command line that cannot be
// read shows the stop box and ends the program.
void sequential_mode(std::string& command_line);

// The data file (name and extension) whose run the series is making; empty
// between the runs and outside a series.
std::string_view series_file_running();

// The program line of the banners ("** PROGRAM ..." with version and month
// and " **", after indent blanks) for a version text such as "5.30 - March 2012".
std::string program_line(int indent, std::string_view version, std::size_t width);

// Copies a file onto another through a temporary beside the target,
// renamed over it when complete; false (target untouched) on failure.
bool copy_file_over(const std::string& from, const std::string& to);

}  // namespace tessaro
