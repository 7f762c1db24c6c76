// State of the console front end of the refinement program (the settings of
// a sequential series that the engine reads are in the engine's global
// state).
//
// The job itself (file_code, the data-file names and extensions of the
// patterns, message_unit, run_mode, the system code) lives in the engine's
// global state (refinement/state/global_state.h); the console front end sets it
// before every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

// The run routine of the program: one complete run of the current job with
// the given mode (the console front end always passes 0). The program's main
// passes the engine's run driver; tests pass routines of their own.
using Run_Routine = std::function<void(std::int32_t mode)>;

// Version of the program, shown in the banners.
inline constexpr std::string_view program_version = "1.00";

// Unit of the console log file (third command-line word, or the series log).
inline constexpr std::int32_t log_unit = 34;

// The program's arguments joined by blanks (256 characters); arguments that
// hold a blank are put in double quotes.
inline std::string command_line = rt::ftext(256);
// Wait for Enter before the program ends ("lprompt" as third word).
inline bool end_prompt = false;
// Answer to the continue question of interactive single runs.
inline char continue_answer = 's';

}  // namespace tessaro
