// The sequential mode of the console program: one control file refined
// against a numbered series of data files, one run per existing file, every
// message going to the log file job_code + ".log"; one result line per file
// on the screen; listing and summary of each run deleted, chosen result
// files kept under the data file's name.
#pragma once

#include <string_view>

#include "refinement/front_console/console_state.h"

namespace tessaro {

// rest: the command line after the word that selected the mode (blank: the
// parameters are asked on the console). Returns after the series and after
// an unusable number format, with the status the program ends with: 0 when
// every file of the series was processed, 1 when one could not be (or the
// names matched no file); a command-line error stops the program.
int sequential_mode_console(std::string_view rest, const Run_Routine& run);

}  // namespace tessaro
