// The main program of the console refinement program.
//
// The job comes from the command line (job code, data file, and a third
// word: "lprompt" to wait for Enter at the end, or the name of a log file
// that receives every message) or, without arguments, from one question on
// the console; a first word beginning "seq" or "cyc" starts the sequential
// mode. Single runs may be repeated or replaced by another job when the
// program was started without arguments.
#pragma once

#include "refinement/front_console/console_state.h"

namespace tessaro {

// Installs the console sinks, runs the job(s) through run and ends the
// program with " END " and status 0 (a stop on an error, or a series of
// which a file could not be processed, ends it with status 1); it never
// returns.
[[noreturn]] void console_main(const Run_Routine& run);

// The banner of the console program: eight lines through the message writer.
void write_console_banner();

}  // namespace tessaro
