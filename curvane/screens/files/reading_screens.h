// The screens the pattern readers ask for: the modeless reading box with
// its stage text, the ".UXD data:" counts question, and the summary
// window of a constant-time normalisation. install_reading_screen_hooks
// sets them, with the plot dialogs the readers ask (the kind of a
// variable-time file, the GSAS data kind, the columns of a many-column
// file), and the redraw into the model's file hooks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

void install_reading_screen_hooks();

// "Reading and process the data" with "Curvane is reading the data"
// (stage "read") or "Processing data for plot. Please wait ..." (any
// other stage); its window in reading_data_box.
void create_reading_data_box(std::string_view stage);
void close_reading_data_box();
// The text the box shows now ("" when closed).
std::string reading_data_box_text();

// ".UXD data:": "Countings" (preselected) or "Counts per second". OK:
// click_on_ok and data_cps set; Cancel: click_on_ok false, data_cps kept.
void dialog_box_cps(bool& data_cps);

// The normalisation's summary: the window left from the last call closed,
// a new scrolling text window (Courier 8) with these lines; CTN_window.
void show_normalisation_window(std::string_view title, const std::vector<std::string>& lines);

}  // namespace curvane
