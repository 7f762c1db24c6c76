// The settings file curvane.set: its reader, its writer with the backup,
// and the loading of another settings file.
//
// The reader is lenient: every value has a default, a section that is
// absent or bad gives its defaults (a value line that does not read is
// said in the log window with the file and the line), and reading never
// stops the program. A section is found by a case-insensitive search for
// its keyword anywhere in a line (a comment line holding it ends the
// search unfound); lines are read as their first 132 characters, LF or
// CR LF alike. Every reading resets every section it reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// report_irf: a resolution file named in the settings that does not
// exist is said in a box.
void read_curvane_set(bool report_irf);

// The log of an earlier run has been removed: the first reading with a
// settings file removes it, later readings of the run (a reset, a new set
// of patterns) keep the run's own log.
inline bool old_log_removed = false;

// A "label: value" colour line (an integer or RGB(r,g,b)) into color; a
// blank value changes nothing, one that decodes neither way clears ok.
void read_color(std::string_view line, int& color, bool& ok);

// The lines of the settings file as the current state gives them: the
// curve features of the working families (pattern, PRF_pattern,
// PKR_pattern), LF-ended when written.
std::vector<std::string> curvane_set_lines();

// Writes the settings file curvane_file_setup: the earlier file copied to
// the backup (its name with ".bak" in place of the last four characters),
// then the new file written beside and renamed over it. False when it
// cannot be written: the old file and its backup are then as they were.
bool write_curvane_set();

// "Save settings": the question, the file written, the box saying where.
int save_curvane_setup();

// "Load a setting file": the chosen file (empty: cancelled) becomes the
// settings file and the state is reset from it.
int load_setting_file(const std::string& chosen);

}  // namespace curvane
