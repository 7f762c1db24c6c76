/*
 * Turns menu and toolbar item numbers into calls. rw_control, handed to the window layer at the
 * end of install_command_hooks, looks a number up in the block ranges and the action table, runs
 * the action when its ready test passes and counts it as running meanwhile; other numbers go to
 * unassigned_command. install_command_hooks also fills the hooks through which the model reaches
 * dialogs, menus, drawing and readers, and some ready tests depend on those hooks. File dialogs
 * share file_filter and data_directory, so one command's choice can carry over to the next.
 */
#include "curvane/screens/shell/dispatcher.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/constant_time.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/reflections_file.h"
#include "curvane/model/files/sxtal_scans.h"
#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/shell/profile_commands.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/shell/reading_entry.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/scales.h"
#include "curvane/screens/calc/calculation_dialogs.h"
#include "curvane/screens/calc/peak_search_screens.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plot/selection_dialogs.h"
#include "curvane/screens/exports/export_screens.h"
#include "curvane/model/dialogs/guides.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/dialogs/marker_dialog.h"
#include "curvane/screens/dialogs/range_dialogs.h"
#include "curvane/screens/dialogs/text_dialogs.h"
#include "curvane/screens/dialogs/zoom_dialog.h"
#include "curvane/screens/tools/indexing_screens.h"
#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/mouse/readout_windows.h"
    // Results and microstructure files
#include "curvane/screens/results/result_screens.h"
#include "curvane/model/plotfiles/plot_file_commands.h"
#include "curvane/screens/plotfiles/plotfile_screens.h"
#include "curvane/screens/calc/cwl_fit_screens.h"
#include "curvane/screens/calc/tof_fit_screens.h"
#include "curvane/screens/plot/format_dialogs.h"
#include "curvane/screens/shell/curvane_icon.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_commands.h"
#include "curvane/screens/shell/menu_updates.h"
#include "curvane/screens/shell/menus.h"
#include "curvane/model/tools/user_programs.h"
#include "curvane/model/tools/viewers.h"
#include "curvane/screens/tools/molecular_weight_screen.h"
#include "curvane/screens/tools/reflections_gen_screen.h"
#include "curvane/screens/tools/sg_info_screen.h"
#include "curvane/screens/tools/run_screens.h"
#include "curvane/screens/tools/user_programs_screen.h"
#include "panelo/common_dialogs.h"
#include "panelo/paint_fonts.h"
#include "panelo/records.h"
#include "panelo/services.h"
#include "panelo/windows.h"
#include "panelo/boxes.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace curvane {

namespace {

// Both ends belong to the block. The position in the table below, counted from 1, is the number
// command_block returns, so a block inserted in the middle renumbers those after it.
struct Block {
  int first, last;
};
// The blocks in the order they are tested.
constexpr std::array<Block, 12> blocks{{{101, 134},
                                        {201, 220},
                                        {302, 316},
                                        {401, 417},
                                        {501, 512},
                                        {601, 627},
                                        {701, 709},
                                        {800, 820},
                                        {901, 949},
                                        {1001, 1008},
                                        {1101, 1138},
                                        {2001, 2033}}};

// An open dialog on a name of the data folder, with the filter in
// file_filter (none when it is blank) and the must-exist option.
std::optional<std::string> select_open_file(std::string_view name, std::string_view title) {
  // The name is padded with blanks to 256 characters, and one longer than that is cut, before the
  // dialog edits it in place; the answer is trimmed again on the way out.
  std::string file(rt::trim(name));
  file.resize(256, ' ');
  // The filter is not a parameter: callers set file_filter beforehand, or leave the one that an
  // earlier format choice put there.
  std::array<std::string_view, 2> filter{file_filter[0], file_filter[1]};
  // Only the pattern decides; a description with a blank pattern is passed as no filter at all.
  const bool filtered = !rt::trim(file_filter[1]).empty();
  // A blank data folder would give the dialog no place to start, so "." is passed in its stead.
  const std::string folder = rt::trim(data_directory).empty() ? std::string(".") : data_directory;
  if (!panelo::get_open_file_name(file, {.title = title,
                                         .initial_directory = folder,
                                         .filters = filtered ? std::span<const std::string_view>(filter)
                                                             : std::span<const std::string_view>(),
                                         .flags = panelo::OFN_FILEMUSTEXIST}))
    return std::nullopt;
  return std::string(rt::trim(file));
}

// "&View file": a new scroll-text window on the chosen file each time.
// "&Open reflexions file": the file chosen, read and drawn.
void reflections_file_command() {
  // Must be set before select_open_file, which reads it. It stays in place afterwards, after a
  // cancel too, until another command sets its own.
  file_filter = {"Reflection file", "*.txt"};
  const std::optional<std::string> chosen = select_open_file("", "Select a data file:");
  if (!chosen) return;
  open_reflections_file(*chosen);
  // Lecture_ok is the reader's answer; after a failed read this command does not update the menus.
  if (Lecture_ok) modification_menus();
}

void view_file() {
  log_line("> Open a file to view:");
  // A blank pattern makes select_open_file pass no filter, so that the choice is not tied to one
  // kind of file.
  file_filter = {"", ""};
  // The file viewed last is proposed again; the viewer entries of the action table clear this
  // name.
  const std::optional<std::string> chosen = select_open_file(scroll_name.selected, "Select a file:");
  if (!chosen) return;
  const Name_Directory nd = get_name_directory(*chosen);
  fichier_reduit = nd.name;
  // The folder of the chosen file becomes the data folder, from which the next file dialogs start.
  // A name without a folder keeps the old one, and the final separator lets a file name be
  // appended directly.
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  scroll_name.selected = *chosen;
  const int font = panelo::select_font(nullptr, {.face = "courier new", .size = 8.0f});
  // The icon is looked up by the name under which add_curvane_icon registers it, so that
  // registration has to come first for the picture to be found.
  const int icon = panelo::load_icon(std::string(curvane_icon_name), std::nullopt);
  // scroll_win is overwritten each time and so names the newest viewer; windows opened earlier are
  // not closed here.
  scroll_win = panelo::create_window(*chosen, {.x = 0.5f,
                                               .y = 0.05f,
                                               .width = 0.5f,
                                               .height = 0.5f,
                                               .scroll_text = *chosen,
                                               .paint_mode = panelo::paint_scroll_text,
                                               .icon = icon});
  // create_window is given no font, so it is set on the window once its handle exists.
  panelo::redefine_window(scroll_win, {.font = font});
  log_line("          file name: " + *chosen);
}

void reset_command() {
  log_line("> Reset all the arrays and initialize parameters");
  // These come before the reset, so that they still meet the state it is about to replace. Either
  // hook may be empty and is then skipped.
  if (shell_hooks.save_background_points) shell_hooks.save_background_points();
  if (shell_hooks.save_selected_points) shell_hooks.save_selected_points();
  reinitialisation();
  // Follows the reset, so that the arrays are allocated for the state it leaves.
  allocate_tmp_arrays();
}

void load_setting_command() {
  log_line("> Select and load a Curvane settings file");
  // An all-blank buffer of 256 characters proposes no name.
  std::string file(256, ' ');
  // This dialog keeps its own filter and bypasses select_open_file, so the file_filter of the last
  // data format survives.
  static constexpr std::array<std::string_view, 2> filter{"Curvane settings file", "*.set"};
  const std::string folder = rt::trim(data_directory).empty() ? std::string(".") : data_directory;
  if (!panelo::get_open_file_name(file, {.title = "Select a Curvane setting file:",
                                         .initial_directory = folder,
                                         .filters = filter,
                                         .flags = panelo::OFN_FILEMUSTEXIST}))
    return;
  load_setting_file(std::string(rt::trim(file)));
}

void save_settings_command() {
  log_line("> Save current settings in the Curvane.set file");
  save_curvane_setup();
}

// A format dialog: its filter becomes the open dialog's when a format was
// chosen.
void chosen_format(void (*dialog)(Filter_Pair&)) {
  // The dialog edits a copy. Num_file_format is 0 when no format was chosen, and then file_filter
  // keeps the earlier pair, so a refused dialog does not change what the next open dialog lists.
  Filter_Pair filter = file_filter;
  dialog(filter);
  if (Num_file_format != 0) file_filter = filter;
}

// "Display previous / next (hkl) reflexion": the scan of the neighbouring
// reflection for single-crystal scans, the sequential result of the
// neighbouring reflection after a sequential run, else the plot's
// reflection marker moved with its read-out.
void reflection_step(int step) {
  // The kind of data decides, tested in this order. step is -1 or +1 from toolbar items 2013 and
  // 2014; the scans get it as it is, while the other two branches look only at its sign.
  if (file_type.SXTAL_SCANS) {
    // plot_another_hkl reports back through done; nothing here depends on it.
    bool done = false;
    plot_another_hkl(step, done);
  } else if (file_type.TSXSEQ_hkl || file_type.TSXSEQ_mic) {
    step < 0 ? previous_hkl_menu() : next_hkl_menu();
  } else {
    step < 0 ? previous_reflection_command() : next_reflection_command();
  }
}

// An action and what it needs of routines that other parts of the
// program bring (hooks still empty: not yet wired).
struct Action {
  // Matched exactly by action_of; it must also lie in one of the blocks above, or command_wired
  // turns it down before the table is read.
  int id;
  // A bare function pointer, so a lambda in the table cannot capture anything; arguments such as a
  // guide's name are written into its body.
  void (*run)();
  // Asked at each command and not once at start-up, so an entry becomes usable as soon as its
  // hooks are filled.
  bool (*ready)();
};
// Used for entries that are not held back by a hook.
bool always() { return true; }
// Opening a pattern takes the format dialog and the reader, and with either hook empty the command
// counts as not wired.
bool patterns_readable() {
  return command_hooks.dialog_box_format && static_cast<bool>(lecture_fichier_hook);
}
bool raw_readable() {
  return command_hooks.dialog_box_format_raw_data && static_cast<bool>(lecture_fichier_hook);
}
// A buffer needs the pattern hooks and its own reader as well.
bool buffers_readable() { return patterns_readable() && static_cast<bool>(lecture_fichier_tampon_hook); }

// Order is free, since action_of goes through the table by id, and several ids may share a
// routine, as 509 and 511 do. Where one routine serves several items, a lambda passes the number
// or name that tells them apart. The 201 to 204 given to open_mic_command by items 105 to 108 are
// file formats and have nothing to do with the ids 201 to 204 of the second block.
constexpr Action actions[] = {
    {101, open_pattern_file, patterns_readable},
    {102, open_raw_data_file, raw_readable},
    {110, open_buffer_file, buffers_readable},
    {113, select_files_command, always},
    {114, select_sections_command, always},
    {115, view_file, always},
    // Results and microstructure files
    {103, open_rietveld_file_command, result_commands_ready},
    {105, [] { open_mic_command(201); }, result_commands_ready},
    {106, [] { open_mic_command(202); }, result_commands_ready},
    {107, [] { open_mic_command(203); }, result_commands_ready},
    {108, [] { open_mic_command(204); }, result_commands_ready},
    {109, open_xyy_command, result_commands_ready},
    {127, reset_command, always},
    {128, load_setting_command, always},
    {129, save_settings_command, always},
    {130, print_command, always},
    // Plot
    {201, focus_command, always},
    {203, zero_shift_command, always},
    {204, shifts_command, always},
    {205, offsets_command, always},
    {207, plot_3d_minus_command, always},
    {208, plot_3d_plus_command, always},
    {209, hidden_part_command, always},
    {210, lines_3d_command, always},
    {211, reverse_order_command, always},
    {212, frame_width_command, always},
    {213, error_bars_command, always},
    {214, increase_frame_width_command, always},
    {215, decrease_frame_width_command, always},
    {216, excluded_regions_command, always},
    {217, excluded_regions_color_command, always},
    {218, horizontal_line_command, always},
    {219, vertical_line_command, always},
    {220, select_hkl_command, always},
    // Options
    {302, linear_scale_command, always},
    {303, log_scale_command, always},
    {304, sqrt_scale_command, always},
    {305, iq2_scale_command, always},
    {306, graduations_command, always},
    {307, grid_command, always},
    {308, patterns_colors_command, always},
    {310, patterns_style_command, always},
    {311, patterns_pen_width_command, always},
    {312, background_screen_color_command, always},
    {313, background_text_color_command, always},
    {314, background_plot_color_command, always},
    {315, frame_color_command, always},
    {316, frame_features_command, always},
    // X space
    {501, wavelength_command, always},
    {502, x_to_2theta_command, always},
    {503, x_to_q_command, always},
    {504, x_to_d_command, always},
    {505, x_to_stl_command, always},
    {506, x_to_1sd_command, always},
    {417, cancel_points_display_command, always},  // Points Selection
    {508, whp_plot_command, always},
    {509, save_mic_file_command, always},
    {510, ass_plot_command, always},
    {511, save_mic_file_command, always},
    {512, change_wavelength_command, always},
    // Calculations
    {601, summation_menu_command, always},
    {602, difference_menu_command, always},
    {603, average_menu_command, always},
    {604, multiply_menu_command, always},
    {605, derivative_menu_command, always},
    {606, smoothing_menu_command, always},
    {607, fourier_filtering_menu_command, always},
    {608, normalization_menu_command, always},
    {610, centroid_menu_command, always},
    {401, peak_search_command, always},
    {404, automatic_background_command, always},
    {621, background_points_command, always},
    {622, remove_background_command, always},
    {626, linear_fit_command, always},
    {627, crystallinity_command, always},
    {613, reload_data_file, always},
    // Rietveld plot options
    {702, zero_difference_command, always},
    {703, reload_rietveld_file, always},
    {704, plot_excluded_regions_command, always},
    {705, tics_positions_command, always},
    {706, colored_tics_command, always},
    {707, equi_f2_line_command, always},
    // Text
    {800, reflections_file_command, always},
    {803, file_names_command, always},
    {804, legend_text_command, always},
    {805, write_graduations_command, always},
    {806, negative_graduations_command, always},
    {807, [] { text_color_command(807); }, always},
    {808, [] { text_color_command(808); }, always},
    {809, [] { text_color_command(809); }, always},
    {810, [] { text_color_command(810); }, always},
    {811, [] { text_color_command(811); }, always},
    {812, [] { text_color_command(812); }, always},
    {813, [] { text_font_command(813); }, always},
    {814, [] { text_font_command(814); }, always},
    {815, [] { text_font_command(815); }, always},
    {816, [] { text_font_command(816); }, always},
    {817, [] { text_font_command(817); }, always},
    {818, [] { text_font_command(818); }, always},
    {819, [] { text_font_command(819); }, always},
    // External applications
    {901, dos_window_command, always},
    {902, explorer_command, always},
    {903, [] { edit_file("*.*"); }, always},
    {904, [] { edit_file("*.pcr"); }, always},
    {905, [] { edit_file("*.pik"); }, always},
    {906, [] { edit_file("*.dic"); }, always},
    {907, [] { edit_file("*.inp"); }, always},
    {908, [] { edit_file("*.ito"); }, always},
    {909, [] { edit_file("*.sat"); }, always},
    {910, [] { edit_user_file_command(1); }, always},
    {911, [] { edit_user_file_command(2); }, always},
    {912, [] { edit_user_file_command(3); }, always},
    {913, [] { edit_user_file_command(4); }, always},
    {914, edit_curvane_set_command, always},
    {927, dossel_command, always},
    {930, [] { user_program_command(1); }, always},
    {931, [] { user_program_command(2); }, always},
    {932, [] { user_program_command(3); }, always},
    {933, [] { user_program_command(4); }, always},
    {934, [] { user_program_command(5); }, always},
    {935, [] { user_program_command(6); }, always},
    {936, [] { user_program_command(7); }, always},
    {937, [] { user_program_command(8); }, always},
    {938, [] { user_program_command(9); }, always},
    {939, [] { user_program_command(10); }, always},
    {940, [] { user_program_command(11); }, always},
    {941, [] { user_program_command(12); }, always},
    {942, [] { select_exe_file_to_run("exe"); }, always},
    {944,
     [] {
       // view_file keeps its last file in the same variable; without the clearing, run_viewer
       // would find that name still selected. The four viewer entries after this one do the same.
       scroll_name.selected.clear();
       run_viewer("PDF");
     },
     always},
    {945,
     [] {
       scroll_name.selected.clear();
       run_viewer("POSTSCRIPT");
     },
     always},
    {946,
     [] {
       scroll_name.selected.clear();
       run_viewer("BITMAP");
     },
     always},
    {947,
     [] {
       scroll_name.selected.clear();
       run_viewer("HGL");
     },
     always},
    {948,
     [] {
       scroll_name.selected.clear();
       run_viewer("CIF");
     },
     always},
    {949, calculator_command, always},
    {1121, [] { launch_browser(web_item_page(1121)); }, always},
    {1126, [] { launch_browser(web_item_page(1126)); }, always},
    {1127, [] { launch_browser(web_item_page(1127)); }, always},
    {1128, [] { launch_browser(web_item_page(1128)); }, always},
    {1129, [] { launch_browser(web_item_page(1129)); }, always},
    {1131, [] { launch_browser(web_item_page(1131)); }, always},
    {1132, [] { launch_browser(web_item_page(1132)); }, always},
    {1133, [] { launch_web_site(1); }, always},
    {1134, [] { launch_web_site(2); }, always},
    {1135, [] { launch_web_site(3); }, always},
    {1136, [] { launch_web_site(4); }, always},
    {1137, [] { launch_web_site(5); }, always},
    {1125, curvane_hlp, always},
    {928, gvalsum_command, always},
    {929, gdensel_command, always},
    // Tools and Help
    {917, run_tessaro_menu, always},
    {918, run_tsx_seq_menu, always},
    {919, plot_seq_file_menu, always},
    {920, plot_seq_hkl_menu, always},
    {921, plot_seq_dis_menu, always},
    {922, plot_seq_mic_menu, always},
    {2018, previous_dist_menu, always},
    {2019, next_dist_menu, always},
    {2020, launch_vistel_menu, always},
    {915, dicvol_settings_command, always},
    {916, treor_settings_command, always},
    {1001, buffer_file_command, always},
    {1003,
     [] {
       // Logged here because the message belongs to command files alone; the same routine serves
       // items 942 and 1002 with other kinds.
       log_line("> Run Curvane command file");
       select_exe_file_to_run("cmd");
     },
     always},
    {1002, [] { select_exe_file_to_run("bat"); }, always},
    {1004, pcr_space_group_info, always},
    {1005, space_groups_info, always},
    {1006, hkl_generation, always},
    {1007, uc_volume, always},
    {1008, molecular_weight_command, always},
    {1102, [] { help_document_command(1102); }, always},
    {1104, [] { help_document_command(1104); }, always},
    {1105, [] { help_document_command(1105); }, always},
    {1106, [] { help_document_command(1106); }, always},
    {1107, [] { help_document_command(1107); }, always},
    {1112, [] { help_document_command(1112); }, always},
    {1114, [] { help_document_command(1114); }, always},
    {1116, [] { help_document_command(1116); }, always},
    {1118, [] { help_document_command(1118); }, always},
    {1120, [] { help_document_command(1120); }, always},
    {1123, environment_command, always},
    {1124, help_files_command, always},
    // The toolbar's view steps
    {2001, [] { view_step_command(2001); }, always},
    {2002, [] { view_step_command(2002); }, always},
    {2003, [] { view_step_command(2003); }, always},
    {2004, [] { view_step_command(2004); }, always},
    {2005, [] { view_step_command(2005); }, always},
    {2006, [] { view_step_command(2006); }, always},
    {2007, [] { view_step_command(2007); }, always},
    {2008, [] { view_step_command(2008); }, always},
    {2009, [] { view_step_command(2009); }, always},
    {2010, [] { view_step_command(2010); }, always},
    {2011, [] { view_step_command(2011); }, always},
    {2012, [] { view_step_command(2012); }, always},
    {2015, [] { profile_file_step(-1); }, always},
    {2016, [] { profile_file_step(+1); }, always},
    {2017, open_prf_file, always},
    {2021, launcher_command, always},
    {2022, sievra_command, always},
    // The single-crystal scans' slide show
    {2031, [] { hklrama("rewind"); }, always},
    {2032, [] { hklrama("stop"); }, always},
    {2033, [] { hklrama("forward"); }, always},
    // Exports
    {117, save_sup_file_entry, always},
    {119, save_as_multi_file_entry, always},
    {120, save_as_xyy_file_entry, always},
    {121, save_as_xy_file_entry, always},
    {122, save_as_instrm_0_file_entry, always},
    {123, save_as_single_scans_entry, always},
    {134, create_bmp_file_entry, always},
    {402, save_peaks_entry, always},
    {403, save_peaks_prn_entry, always},
    {406, save_background_points_entry, always},
    {408, save_selected_points_entry, always},
    // Mouse modes, zoom and text dialogs, information windows, guides
    {116, display_file_infos, always},
    {202, new_dialog_box_zoom, always},
    {309, change_patterns_markers, always},
    {507, change_x_space_from_x1_to_x2, always},
    {801, write_reflexions_text_command, always},
    {820, legends_positions_command, always},
    {405, select_background_points_command, always},
    {407, select_points_command, always},
    {415, add_peaks_command, always},
    {416, remove_peaks_command, always},
    {611, integration_command, always},
    {701, liste_hkl_command, always},
    {802, display_liste_reflexions_command, always},
    {2013, [] { reflection_step(-1); }, always},
    {2014, [] { reflection_step(+1); }, always},
    {943, define_applications_command, always},
    {1122, curvane_set, always},
    {1101, [] { edit_user_guide("curvane.ins"); }, always},
    {1103, [] { edit_user_guide("tessaro.ins"); }, always},
    {1108, [] { edit_user_guide(dicvol_guide_name); }, always},
    {1109, [] { edit_user_guide("treor.ins"); }, always},
    {1110, [] { edit_user_guide("ito.ins"); }, always},
    {1111, [] { edit_user_guide("Cellmult.inf"); }, always},
    {1113, [] { edit_user_guide("Normode.inf"); }, always},
    {1115, [] { edit_user_guide("Reduxa.inf"); }, always},
    {1117, [] { edit_user_guide("curvane.new"); }, always},
    {1119, [] { edit_user_guide("tessarun.inf"); }, always},
    {1138, text_about_curvane_box, always},
    {609, constant_time_normalization_command, always},
    // Plot files and graphics exports
    {111, open_cvq_file, patterns_readable},
    {112, open_pgf_file, always},
    {125, save_cvq_file, always},
    {126, save_pgf_file, always},
    {132, postscript_command, always},
    {133, hpgl_command, always},
    {708, save_prf_template, always},
    {709, open_prf_template, always},
    // Constant-wavelength fits
    {612, profile_fitting_command, always},
    {614, cwl_pik_fit_command, always},
    {616, [] { single_peak_command(""); }, always},
    {617, [] { single_peak_command("CU"); }, always},
    {618, [] { single_peak_command("MO"); }, always},
    {619, [] { single_peak_command("CO"); }, always},
    {620, [] { single_peak_command("FE"); }, always},
    // Time-of-flight fit and instrumental resolution
    {615, tof_pik_fit_command, always},
    {623, fwhm_command, always},
    {624, irf_command, always},
    {625, read_irf_command, always},
    // Indexing front ends
    {410, save_points_for_dicvol06_command, always},
    {411, save_points_for_treor_command, always},
    {412, save_points_for_ito_command, always},
    {413, save_points_for_mcmaille_command, always},
    {414, save_points_for_cellmult_command, always},
    {923, run_dicvol_command, always},
    {924, run_treor_command, always},
    {925, run_ito_command, always},
    {926, run_cellmult_command, always},
};

// A linear search from the top: the first entry with the id wins, so a second one with the same id
// would never run. The pointer leads into the constant table and stays valid for the whole run;
// null means no entry.
const Action* action_of(int id) {
  for (const Action& a : actions)
    if (a.id == id) return &a;
  return nullptr;
}

}  // namespace

// The block's place counted from 1, which leaves 0 free for an id in no block. 615 lies in 601 to
// 627, the sixth range, and gives 6; 250 falls between 201 to 220 and 302 to 316 and gives 0.
int command_block(int id) {
  for (std::size_t k = 0; k < blocks.size(); ++k)
    if (id >= blocks[k].first && id <= blocks[k].last) return static_cast<int>(k) + 1;
  return 0;
}

// True when the id lies in a block, has an entry and that entry's ready test passes. A number
// inside a block but without an entry, such as 131, is not wired.
bool command_wired(int id) {
  const Action* a = command_block(id) != 0 ? action_of(id) : nullptr;
  // The null test has to come first, as ready is called through the pointer.
  return a && a->ready();
}

namespace {
// A count and not a flag: if a command is sent while another still runs, the end of the inner one
// must not report the outer as finished.
int running_commands = 0;
}  // namespace

int commands_running() { return running_commands; }

// The result is true for a command that ran; for an id that is not wired it is whatever
// unassigned_command answers. The window and the two message parameters play no part.
bool rw_control(int& command, int& /*window*/, int& /*wparam*/, int& /*lparam*/) {
  // Copied, because command is a reference and both lookups must use the same number.
  const int id = command;
  if (!command_wired(id)) return unassigned_command(id);
  // The destructor takes the count down again however run ends, also when an exception leaves it.
  struct Running {
    Running() { ++running_commands; }
    ~Running() { --running_commands; }
  } running;
  // The pointer is not tested here, since command_wired has just found the entry for the same id.
  action_of(id)->run();
  return true;
}

// Belongs before the first command: until the hooks are filled, the entries tested by
// patterns_readable, raw_readable, buffers_readable and result_commands_ready count as not wired.
void install_command_hooks() {
  command_hooks.select_open_file = select_open_file;
  // Both format dialogs go through chosen_format, so that a chosen format's filter is already in
  // file_filter for a later call of select_open_file.
  command_hooks.dialog_box_format = [] { chosen_format(dialog_box_format); };
  command_hooks.dialog_box_format_raw_data = [] { chosen_format(dialog_box_format_raw_data); };
  command_hooks.dessin = [] { dessin(); };
  command_hooks.transf_x_space = x_space_change;
  command_hooks.y_scale = [](int scale, std::string_view mode) {
    // The order of this list is the meaning of the number: 0 calls linear_y_scale and 2
    // sqrt_y_scale. A number outside 0 to 3 changes nothing.
    void (*const scales[])(std::string_view) = {linear_y_scale, log_y_scale, sqrt_y_scale, y_q2_scale};
    if (scale >= 0 && scale <= 3) scales[scale](mode);
  };
  command_hooks.reinitialisation = [] { reinitialisation(); };
  command_hooks.modification_menus = modification_menus;
  command_hooks.menu_item_state = [](int id, int state) {
    // An id without a menu record is passed over in silence.
    if (panelo::menu_item_t* record = menu_record(id)) panelo::change_menu_item_enable(*record, state);
  };
  shell_hooks.full_reset = [] { reinitialisation(); };
  profile_hooks.lecture_rietveld_file = lecture_rietveld_file;
  profile_hooks.lecture_fichier_cif_profile = lecture_fichier_cif_profile;
  profile_hooks.fetcha_file_features = fetcha_file_features;
  profile_hooks.read_irf_file = [] { read_irf_file("no"); };
  profile_hooks.clear_plot = [] {
    panelo::userpaint ups;
    effacer_ecran(ups);
  };
  // These two, with the format dialogs set above, are what the readable tests look for.
  lecture_fichier_hook = lecture_fichier;
  lecture_fichier_tampon_hook = lecture_fichier_tampon;
  process_hooks.spawn = [](std::string_view line, std::string_view directory) {
    // An empty directory is turned into nullopt, so that spawn gets no directory and not an empty
    // one.
    panelo::spawn(line, {.directory = directory.empty() ? std::nullopt : std::optional<std::string_view>(directory)});
  };
  process_hooks.start_program = [](const Program_Start& s) { return rt::execute_program(s.program, s.args, s.wait); };
  process_hooks.get_extension_box = []() -> std::optional<std::string> {
    // The starting value, which the box edits in place. The box reports a refusal through
    // Lecture_ok, here turned into nullopt so that the caller can tell it from a text.
    std::string extension = "dat";
    get_extension_box(extension);
    if (!Lecture_ok) return std::nullopt;
    return extension;
  };
  install_plot_hooks();
  // Stored after install_plot_hooks, so this one holds whatever that call has put there. Redraws
  // asked through shell_hooks go to dessin_and_bars, while command_hooks and file_hooks call
  // dessin alone.
  shell_hooks.dessin = dessin_and_bars;
  file_hooks.redraw = [] { dessin(); };
  file_hooks.select_files = new_dialog_box_select_files;
  file_hooks.instrm11_data_type = []() -> std::optional<int> {
    // The dialog starts from normalised data. A cancel gives nullopt, so the reader can tell it
    // from either kind.
    bool normalised = true;
    instrm11_data_type(normalised);
    if (!click_on_ok) return std::nullopt;
    return normalised ? instrm11_normalised : instrm11_raw;
  };
  // Comes last, so that a command arriving through rw_control finds the hooks filled.
  panelo::set_pn_control(rw_control);
}

}  // namespace curvane
