// The screens the pattern readers ask for: the summary window of a
// constant-time normalisation. install_reading_screen_hooks sets it, with
// the dialogs the readers ask (the ".UXD data:" counts question, the kind
// of a variable-time file, the GSAS data kind, the columns of a
// many-column file) and the redraw, into the model's file hooks; the
// reading notice is the dialogs' (install_dialog_hooks).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

void install_reading_screen_hooks();

// The normalisation's summary: the window left from the last call closed,
// a new scrolling text window (Courier 8) with these lines; CTN_window.
void show_normalisation_window(std::string_view title, const std::vector<std::string>& lines);

}  // namespace curvane
