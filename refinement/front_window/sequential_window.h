// Sequential mode of the windowed refinement program: one control file
// refined against a numbered series of data files, one run per existing
// file, each run starting from the control file the previous one rewrote.
// The messages of the runs go to the log file code + ".log"; one result
// line per file reaches the text pane; listing and summary of each run are
// deleted and the chosen result files kept under the data file's name.
#pragma once

#include <string>

namespace tessaro {

// command_line: the options after the word that selected the mode (code,
// data file of the series, first and last number, five option letters, a
// starting count, "-temp" and a temperature file); blank shows the options
// dialog. It is changed while being parsed. A command line that cannot be
// read shows the stop box and ends the program.
void sequential_mode(std::string& command_line);

}  // namespace tessaro
