// The screens of the pattern readers: the slide show of single-crystal
// scans with its window and its Stop button, and the wait of one second
// between two scans during which the window layer handles that button.
// install_file_screen_hooks sets the model's file hooks that belong here.
#pragma once

namespace curvane {

void install_file_screen_hooks();

// The show's box with the button "Stop HKLrama" in the window
// tmp_window_2; its dialog window (0 when closed).
void open_stop_box();
void close_stop_box();
int stop_box_window();
// One second during which the window layer's messages are handled (ends
// early once the Stop button is pressed).
void wait_one_second();

}  // namespace curvane
