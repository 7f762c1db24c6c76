// The screens of the refinement runs: the open dialog and the questions
// the model asks through run_hooks, and the menu commands that install
// them before running the model's routine.
#pragma once

namespace curvane {

void install_run_screen_hooks();

// The menu commands (ids 917, 918, 919 to 922, 2013, 2014, 2018, 2019, 2020).
void run_tessaro_menu();
void run_tsx_seq_menu();
void plot_seq_file_menu();
void plot_seq_hkl_menu();
void plot_seq_dis_menu();
void plot_seq_mic_menu();
void previous_hkl_menu();
void next_hkl_menu();
void previous_dist_menu();
void next_dist_menu();
void launch_vistel_menu();

}  // namespace curvane
