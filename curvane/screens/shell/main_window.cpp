/*
 * Starts the program, builds its main window and brings that window back to the introduction page
 * when the data are reset. MAIN installs the hooks, sets up the arrays and settings and handles
 * the command line, then enters rw_main unless the run belongs to the command line. rw_main
 * defines the menus and bars, creates the window and hands control to the message loop, from which
 * the paint and close procedures are called. reinitialisation undoes what a loaded file has opened
 * and works with or without a window; it tells which by fenetre_principale, the handle that the
 * status bar and the closing check use too.
 */
#include "curvane/screens/shell/main_window.h"

#include <string>

#include "curvane/model/files/vendor_state.h"
#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/shutdown.h"
#include "curvane/model/shell/status_layouts.h"
#include "curvane/screens/calc/calculation_dialogs.h"
#include "curvane/screens/calc/cwl_fit_screens.h"
#include "curvane/screens/calc/peak_search_screens.h"
#include "curvane/screens/calc/tof_fit_screens.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/exports/export_screens.h"
#include "curvane/screens/files/reading_screens.h"
#include "curvane/screens/files/slide_show.h"
#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/mouse/readout_windows.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plotfiles/plotfile_screens.h"
#include "curvane/screens/results/result_screens.h"
#include "curvane/screens/script/command_line_start.h"
#include "curvane/screens/tools/indexing_screens.h"
#include "curvane/screens/tools/molecular_weight_screen.h"
#include "curvane/screens/tools/run_screens.h"
#include "curvane/screens/tools/sg_info_screen.h"
#include "curvane/screens/shell/curvane_icon.h"
#include "curvane/screens/shell/dispatcher.h"
#include "curvane/screens/shell/menu_updates.h"
#include "curvane/screens/shell/menus.h"
#include "curvane/screens/shell/toolbar_pictures.h"
#include "curvane/screens/shell/toolbars.h"
#include "panelo/autopaint.h"
#include "panelo/boxes.h"
#include "panelo/message_boxes.h"
#include "panelo/mouse.h"
#include "panelo/paint_colours.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_fonts.h"
#include "panelo/records.h"
#include "panelo/scroll_text.h"
#include "panelo/startup.h"
#include "panelo/windows.h"
#include "platform/runtime/stop.h"

namespace curvane {

namespace {

inline constexpr int arrow_cursor = 32512;
inline constexpr std::uint32_t transparent = 0xFFFFFFFF;

// Fits the layer's message box, which takes its options in a record, to the plain three-argument
// form of shell_hooks.box; the answer goes back to the caller unchanged.
int screen_box(std::string_view text, std::string_view caption, int style) {
  return panelo::message_box(text, {.caption = caption, .style = style});
}

}  // namespace

// Gives the model its way to boxes and to the log window through function pointers, so that a
// model routine can use them without naming the window layer.
void install_screen_hooks() {
  shell_hooks.box = screen_box;
  shell_hooks.log_window_line = write_log_window_line;
}

// Creates the log window on the first line and again whenever its handle no longer names an
// existing window, so a log window closed in between comes back with the next line. Font and icon
// are loaded only on that path; later lines go straight to the scroll text.
void write_log_window_line(std::string_view line) {
  if (log_file_window == 0 || !panelo::window_exists(log_file_window)) {
    const int font = panelo::select_font(nullptr, {.face = "courier", .size = 8.0f});
    const int icon = panelo::load_icon(std::string(curvane_icon_name), std::nullopt);
    log_file_window = panelo::create_window("Log file:", {.x = 0.55f,
                                                          .y = 0.05f,
                                                          .width = 0.40f,
                                                          .height = 0.35f,
                                                          .paint_mode = panelo::paint_scroll_text,
                                                          .icon = icon});
    panelo::redefine_window(log_file_window, {.font = font});
  }
  panelo::write_scroll_line({.window = log_file_window}, line);
  // Done for each line, so writing to the log brings its window in front of the others.
  panelo::set_foreground(log_file_window);
}

void install_program_hooks() {
  // The commands' own first, in the order the commands set them; the
  // main window's last (the command hooks set the plot's and the
  // dialogs', and the redraw that brings the bars up to date).
  install_export_hooks();
  install_plotfile_hooks();
  install_reading_screen_hooks();
  install_calculation_hooks();
  install_tof_fit_hooks();  // the constant-wavelength fit's too
  install_peak_search_hooks();
  install_result_hooks();
  install_run_screen_hooks();
  install_indexing_hooks();
  install_script_hooks();
  install_screen_hooks();
  install_command_hooks();
  install_file_screen_hooks();
}

// The order matters: the hooks go in before the routines that may call them, and the dimensions
// are read before the arrays are allocated. command_line runs while there is no main window yet,
// which is why reinitialisation has a branch for that case. With run_Curvane_by_command_line set,
// rw_main is skipped and the program stops with code 0, the same code as after a normal session.
void MAIN() {
  panelo::initialize_panelo();
  add_curvane_icon();
  install_program_hooks();
  quiet_start_on_command_file();
  read_dimensions();
  allocate_arrays();
  allocate_tmp_arrays();
  init_param();
  read_curvane_set(true);
  definition_couleurs();
  command_line();
  if (!run_Curvane_by_command_line) rw_main();
  rt::stop_program(0);
}

// Copies the model's status items into the layer's, entry k to entry k, then attaches them to the
// main window. Both callers run general_status_bar first and call this only once
// fenetre_principale exists; panelo_status_bar must have at least as many entries as status_bar.
void install_status_bar() {
  for (std::size_t k = 0; k < status_bar.size(); ++k)
    panelo::set_status_item(panelo_status_bar[k], status_bar[k].code, status_bar[k].portion, status_bar[k].text);
  panelo::set_status_bar(panelo_status_bar, {.window = fenetre_principale});
}

// Menus and toolbars are defined before the window because create_main_window receives pointers to
// menu_bar and powder_toolbar; the status bar comes after it because it needs the window's handle.
int rw_main() {
  add_toolbar_pictures();
  panelo::install_painting();
  menu_definition();
  general_status_bar();
  powder_toolbar_definition();
  single_crystal_toolbar_definition();
  // Takes its colour from back_screen_color at this moment, so the settings have to be read before
  // rw_main is entered.
  introduction_brush = panelo::create_brush(static_cast<std::uint32_t>(back_screen_color));
  curseur = panelo::load_cursor(std::nullopt, arrow_cursor);
  const int icon = panelo::load_icon(std::string(curvane_icon_name), std::nullopt);
  fenetre_principale = panelo::create_main_window(program_title, {.x = cvq_window.x,
                                                                  .y = cvq_window.y,
                                                                  .width = cvq_window.width,
                                                                  .height = cvq_window.height,
                                                                  .paint_mode = panelo::paint_user,
                                                                  .close_proc = shutdown_check,
                                                                  .paint_proc = introduction_proc,
                                                                  .menu = &menu_bar,
                                                                  .toolbar = &powder_toolbar,
                                                                  .icon = icon});
  // Cursor and background brush are set in a second step, on the handle that the creation has just
  // returned.
  panelo::redefine_window(fenetre_principale, {.cursor = curseur, .background = introduction_brush});
  install_status_bar();
  panelo::update_window(fenetre_principale);
  if (log_file)
    for (const std::string& line : opening_lines(rt::date_and_time())) write_log_file(line);
  // The flag is tested here as well as in MAIN: with it set, rw_main returns once the window is
  // built instead of waiting in the message loop.
  if (!run_Curvane_by_command_line) panelo::panelo_loop();
  return 0;
}

// Paint procedure of the main window while no plot is shown. The lines and their sizes are fixed
// in the table, but the text colour is read at each call, so a changed back_text_color shows at
// the next paint.
int introduction_proc(panelo::userpaint& ups) {
  struct Line {
    const char* text;
    float size;
    bool italic;
    float y;
  };
  static constexpr Line lines[] = {{"Curvane,", 50.0f, true, 0.3f},
                                   {"a graphic tool for powder diffraction", 20.0f, true, 0.5f},
                                   {"[Version: Sept. 2013] ", 16.0f, false, 0.7f}};
  for (const Line& l : lines) {
    // The font is set before each text because size and slant differ from line to line: 50 and
    // italic for the name, 16 and upright for the version.
    panelo::new_font(ups, {.face = "Calibri", .size = l.size, .italic = l.italic ? 1 : 0, .bold = 1});
    panelo::write_text(ups, {.text = l.text,
                             .x = 0.0f,
                             .y = l.y,
                             .color = static_cast<std::uint32_t>(back_text_color),
                             .background = transparent,
                             .format = 1});
  }
  return 0;
}

// Close procedure given to the layer by rw_main. It only tells shutdown_model whether the window
// being closed is the main one and passes the model's answer back.
int shutdown_check(int& window) { return shutdown_model(window == fenetre_principale); }

// Turns the four toolbar flags back on, then opens and ends an autopaint with nothing drawn in
// between, which leaves the main window without a plot. The main window must exist;
// reinitialisation has checked that before calling.
int effacer_ecran(panelo::userpaint& ups) {
  powder_toolbar_enabled = hkl_buttons = PRF_buttons = dist_buttons = true;
  panelo::start_autopaint({.window = fenetre_principale}, ups);
  panelo::end_autopaint(ups);
  return 0;
}

// The handle is taken by reference and set to 0 even when the window was already gone, so a second
// call on the same variable does nothing and later tests see no window.
void close_open_window(int& window) {
  if (window > 0 && panelo::window_exists(window)) panelo::destroy_window(window);
  window = 0;
}

int reinitialisation() {
  // Before the main window exists (a command line's or a command file's
  // load, which a multi-analyser file resets) there are no windows to
  // reset: the model's part with the last-folder file.
  if (fenetre_principale == 0 || !panelo::window_exists(fenetre_principale)) {
    write_last_directory(Last_Directory_Name::full_path);
    reset_state();
    return 0;
  }
  // Every secondary window, in this order; the log window and the guides
  // of the indexing programs and of Cellmult stay.
  for (int* window : {&Curvane_ins_window, &Tessaro_ins_window, &centroide_window, &integration_window,
                      &liste_hkl_window, &hkl_info_window, &reflexions_list_window})
    close_open_window(*window);
  // The windows of the fits, the peak search and the two tools are closed by their own modules'
  // routines; the others are closed here through their handles.
  close_cwl_fit_windows();
  close_tof_fit_windows();
  for (int* window : {&background_points_window, &selected_points_window, &peaks_window, &background_window,
                      &pkr_info_window, &file_infos_window})
    close_open_window(*window);
  close_peak_search_windows();
  close_sg_info_windows();
  close_molecular_weight_window();
  for (int* window : {&CTN_window, &reading_data_box, &tmp_window, &tmp_window_2}) close_open_window(*window);
  // Ends the mouse handling on the main window before the data it could act on are reset.
  panelo::release_mouse_events(fenetre_principale);
  for (int* window : {&reading_data_box, &tmp_window}) close_open_window(*window);
  write_last_directory(Last_Directory_Name::full_path);
  panelo::userpaint ups;
  effacer_ecran(ups);
  // The status bar, menus and toolbar are set after this call, so that they are built from the
  // reset state and not from that of the file just dropped.
  reset_state();
  general_status_bar();
  install_status_bar();
  // Puts the introduction back as the paint procedure, in place of whatever the plot had set; the
  // update at the end then shows it.
  panelo::redefine_window(fenetre_principale,
                          {.paint_mode = panelo::paint_user, .paint_proc = introduction_proc});
  redefinition_menus();
  set_powder_toolbar();
  panelo::update_window(fenetre_principale);
  return 0;
}

}  // namespace curvane
