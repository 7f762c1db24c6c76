// The screens of the result readers: the single-crystal plot-kind dialog
// "Select your plot type:", and the commands that open a result with the
// model's hooks given the program's dialogs.
#pragma once

#include <string_view>

namespace curvane {

// The dialog; OK sets the three plot-kind flags and sort_X_values.
bool select_plot_type();

// The result readers' hooks set to the screens' dialogs and toolbar.
void install_result_hooks();

void mic_hkl_list_dialog_box(std::string_view phase);

// The commands with the hooks installed first: "Open &Rieveld/profile
// file" (103), the microstructure files (105 to 108), the multicolumn
// file (109); whether their routines are there.
void open_rietveld_file_command();
void open_mic_command(int format);
void open_xyy_command();
bool result_commands_ready();

}  // namespace curvane
