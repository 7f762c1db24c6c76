// The actions of Curvane's menu items and toolbar buttons, one entry per
// command, each as the dispatcher runs it: its log echo, its dialog or
// routine, then the redraw and the menus where the command says so. The
// entries are grouped by menu in files of their own (file_commands.cpp,
// plot_commands.cpp, ...).
#pragma once

#include <optional>
#include <string>

namespace curvane {

// A menu item's check mark put on or off.
void check_menu_item(int id, bool on);
// The main window given again its background brush and start-screen
// painting, and repainted.
void repaint_background();

// File
void select_files_command();     // "&Select files"
void select_sections_command();  // "&select section"
void print_command();            // "&Print"

// Plot
void focus_command();
void zero_shift_command();
void shifts_command();
void offsets_command();
void plot_3d_minus_command();
void plot_3d_plus_command();
void hidden_part_command();
void lines_3d_command();
void reverse_order_command();
void frame_width_command();
void error_bars_command();
void increase_frame_width_command();
void decrease_frame_width_command();
void excluded_regions_command();
void excluded_regions_color_command();
void horizontal_line_command();
void vertical_line_command();
void select_hkl_command();

// Options
void linear_scale_command();
void log_scale_command();
void sqrt_scale_command();
void iq2_scale_command();
void graduations_command();
void grid_command();
void patterns_colors_command();
void patterns_style_command();
void patterns_pen_width_command();
void background_screen_color_command();
void background_text_color_command();
void background_plot_color_command();
void frame_color_command();
void frame_features_command();

// X space
void wavelength_command();
void x_to_2theta_command();
void x_to_q_command();
void x_to_d_command();
void x_to_stl_command();
void x_to_1sd_command();
void change_wavelength_command();

// Calculations
void summation_menu_command();
void difference_menu_command();
void average_menu_command();
void multiply_menu_command();
void derivative_menu_command();
void smoothing_menu_command();
void fourier_filtering_menu_command();
void normalization_menu_command();
void centroid_menu_command();

// Rietveld plot options and Text
void zero_difference_command();
void plot_excluded_regions_command();
void tics_positions_command();
void colored_tics_command();
void equi_f2_line_command();
void file_names_command();
void legend_text_command();
void write_graduations_command();
void negative_graduations_command();
// The colour (807 to 812) and font (813 to 819) of a text of the plot.
void text_color_command(int id);
void text_font_command(int id);

// External applications
void dos_window_command();
void explorer_command();
void dossel_command();
void gvalsum_command();
void gdensel_command();
void calculator_command();
// The settings files of the indexing programs in the editor (nothing when unset).
void dicvol_settings_command();
void treor_settings_command();
// The toolbar's suite launcher and space-group program.
void launcher_command();
void sievra_command();


// Tools and Help
void buffer_file_command();
void environment_command();
void help_files_command();
// The Help menu's PDF manuals and pages of the suite's docs folders.
void help_document_command(int id);
// A Help item's file handed to its viewer, the way of every Help item: a
// document to the desktop's viewer; a guide (`in_editor`) to the editor of
// the settings, which is the desktop's viewer too while that editor is the
// desktop's opener. A file no viewer takes is said in a box that names it
// and the reason.
void open_help_file(const std::string& file, bool in_editor);

// "Cancel display of peaks/background points" (417).
void cancel_points_display_command();
// The microstructure plots: to a Williamson-Hall plot (508), to an
// average size-strain plot (510), the view written as its file (509, 511).
void whp_plot_command();
void ass_plot_command();
void save_mic_file_command();

// The toolbar's view steps (2001 to 2012).
void view_step_command(int id);

}  // namespace curvane
