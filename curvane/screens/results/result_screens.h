// The screens of the result readers: the single-crystal plot-kind dialog
// "Select your plot type:", and the commands that open a result with the
// model's hooks given the program's dialogs.
#pragma once

namespace curvane {

// The dialog; OK sets the three plot-kind flags and sort_X_values.
bool select_plot_type();

// The result readers' hooks set to the screens' dialogs and toolbar.
void install_result_hooks();

// "Open &Rieveld/profile file" (103) and whether its routines are there.
void open_rietveld_file_command();
bool result_commands_ready();

}  // namespace curvane
