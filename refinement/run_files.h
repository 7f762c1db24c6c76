// The run-file catalogue: every file of a run is opened through
// open_run_file by an option code, on the option's fixed unit, under a name
// built from the job's code, the pattern's data-file name, the pattern
// suffix and the phase number, with the option's fallback names. A failure
// sets io_error and io_error_message and returns; the caller decides to
// stop. The catalogue never closes a unit.
#pragma once

#include <cstdint>
#include <string>

namespace tessaro {

// Catalogue state, static for the whole process.
inline bool suffix_mode = false;
inline std::string pattern_suffix;  // "" or "_<pattern>"
inline std::int32_t current_unit = 0;
inline std::string current_file_name;  // the last name tried
inline std::int32_t reflection_input_fallback = 0;

// nopf: option code; pattern: 0 .. 50 (option 17: a switch); phase: 1 .. 16
// for the options that name a phase (option 11 also -1 .. -16).
void open_run_file(std::int32_t nopf, std::int32_t pattern, std::int32_t phase);

}  // namespace tessaro
