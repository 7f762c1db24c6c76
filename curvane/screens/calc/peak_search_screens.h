// The screens of the pattern tools: the results windows of the automatic
// search, the background commands' two choice dialogs, the linear fit's
// questions and listing window, and the entries of the commands (peak
// search, automatic background, background points and subtraction, linear
// fit, crystallinity rate) that the dispatcher calls.
#pragma once

namespace curvane {

// The pattern tools' hooks set to these screens (done by every entry).
void install_peak_search_hooks();
// The results windows of the searches and the linear fit's closed (the
// full reset).
void close_peak_search_windows();

void peak_search_command();           // "Automatic peak search"
void automatic_background_command();  // "&Automatic background"
void background_points_command();     // "&Background points"
void remove_background_command();     // "&Data - background"
void linear_fit_command();            // "&Linear fit"
void crystallinity_command();         // "&Polymer crystallinity rate"

}  // namespace curvane
