// Curvane's log: each line goes to the log window (through the hook) and
// is appended to the log file log_file_name. A blank text is a line of one
// blank; a text beginning with ">" (a user's command) is preceded by a
// line of one blank; every other text is written trimmed after one blank
// (the window shows the texts without that blank). A log file that
// cannot be opened for appending is said once in a box; the window goes
// on logging.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/system.h"

namespace curvane {

void write_log_file(std::string_view text);

// " Date: dd/mm/yyyy     Time: hh:mm:ss" of a local date and time.
std::string date_line(const rt::DateTime& now);
// The opening of the log: two blank lines, the box of six lines, a blank,
// the date line and a blank, in that order.
std::vector<std::string> opening_lines(const rt::DateTime& now);
// The window's title and the box's credit lines.
inline constexpr char program_title[] = "Curvane [Tessaro suite, crystallographic analysis]";

// Forgets that the failure to append was said (tests, a new run).
void reset_log_file_state();

}  // namespace curvane
