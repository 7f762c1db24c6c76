// The settings file curvane.set and its reader. The reader is lenient:
// every value has a default, a section that is absent or bad gives its
// defaults, and reading never stops the program. A section is found by a
// case-insensitive search for its keyword anywhere in a line (a comment
// line holding it ends the search unfound).
//
// The sections read so far: the main window's position and size, the old
// log option (with the log file named and an old log removed), the old
// sigma option, the option flags, the window colours; the sigma arrays are
// allocated again after the options.
#pragma once

namespace curvane {

// report_irf: a resolution file named in the settings that does not
// exist is said in a box.
void read_curvane_set(bool report_irf);

// The log of an earlier run has been removed: the first reading with a
// settings file removes it, later readings of the run (a reset, a new set
// of patterns) keep the run's own log.
inline bool old_log_removed = false;

}  // namespace curvane
