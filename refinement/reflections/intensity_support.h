// Pieces shared by the integrated-intensity and Laue readers: the stop
// box, the count limits, the statistics listing and the end-of-data note.
#pragma once

#include <string>
#include <string_view>

namespace tessaro::intensity_lists {

inline constexpr int listing = 7;
inline constexpr int data_unit = 15;

// Shows the text in the stop box and ends the run.
[[noreturn]] void stop_text(std::string_view text);
// The integer as iw columns while it fits, else with the digits it needs.
std::string count_text(long long v, int iw);
// The per-reflection flags (IWW) are written by reflection row: a run whose
// IWW holds fewer rows than MaxREFLX is refused before anything is stored.
void require_flag_rows(int max_reflx);
// Stops with the too-many-reflections messages when the n reflections of
// the intensity lists and the m of the other lists do not fit.
void check_reflection_room(int n, int m, int pattern);
// Mean variance, the Iwg = 1 normalisation and the closing listing of a
// phase's list (count: the phase's reflections).
void finish_statistics(int pattern, int phase, int count, bool with_kvectors);
// Counts the data lines (neither blank nor comments) left on the unit and
// names the file, the line where the data ended and the reason. An end
// marker (unreadable false) with data lines after it is a note; a line that
// cannot be read stops the run, the last line as any other: the data would
// be cut short at a damaged line.
void report_data_end(std::string_view file, int line, std::string_view reason, int unit, bool unreadable = false);

}  // namespace tessaro::intensity_lists
