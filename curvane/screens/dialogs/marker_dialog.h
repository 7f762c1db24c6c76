// The marker dialog (one curve, or all shown curves at once), the command
// that shows it, and the file-extension box of the buffer-file command.
#pragma once

#include <string>

namespace curvane {

void dialog_box_select_marker(int n);
// "> Change patterns markers": the same-for-all question when several
// curves are shown, the dialog once or curve by curve, the redraw.
void change_patterns_markers();
// The typed extension as a wildcard pattern into extension (Lecture_ok
// tells whether one was returned).
void get_extension_box(std::string& extension);

}  // namespace curvane
