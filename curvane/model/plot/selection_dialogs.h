// The choice of the patterns to plot (two layouts), of the sections of
// multi-counter data and of the counters of the section plotted, and of
// the columns of a multicolumn export: the captions, and what OK and
// Cancel leave in the selection state.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace curvane {

// Patterns listed by the selection dialogs (Npat + sup).
int listed_patterns();

// The two-item layout (dispatcher) and the one-item layout (the shell's
// command): the boxes of patterns 1 .. listed_patterns().
void select_files_closed(bool ok, const std::vector<bool>& boxes);
void new_select_files_closed(bool ok, const std::vector<bool>& boxes);
std::string select_files_title();

// "section  3", "counter 21" (counters of the section plotted).
std::string section_caption(int s);
std::string counter_caption(int c);
// The sections chosen: trace_section and the ten patterns of each, then
// the main title of the sections plotted (after OK and Cancel alike).
void sections_closed(bool ok, const std::array<bool, 7>& boxes);
// The counters chosen among the ten of the section plotted.
void counters_closed(bool ok, const std::array<bool, 10>& boxes);

// The label of a column dialog's row: the first 22 characters of the
// pattern's title line.
std::string column_label(int i);
// OK copies the boxes (no x boxes: the Y dialog); none ticked: the message
// "! No selected column !" and click_on_ok false.
void columns_closed(bool ok, const std::vector<bool>& x_boxes, const std::vector<bool>& y_boxes,
                    std::vector<bool>* x_selected, std::vector<bool>& y_selected);

}  // namespace curvane
