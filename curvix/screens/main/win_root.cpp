/*
 * Carries out what the user does in the root window. ihand_winroot receives each message and sends
 * menu choices first to the exit sequence, then to the outside programs, then to the commands
 * table, whose row names a routine and the plot update that follows it. Mouse messages go by
 * graphmode and movemode to the routine of the current mouse mode. The commands work on shared
 * state, chiefly main_window's limits, the profile store, graphmode and movemode, so they set the
 * mode before they draw. A false result travels back to the message loop and ends the program.
 */
#include "curvix/screens/state/win_root.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/screens/auto_detection/auto_detect_commands.h"
#include "curvix/screens/calc/calculations.h"
#include "curvix/screens/transform/excluded_regions.h"
#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "curvix/screens/generic/generic_main.h"
#include "curvix/model/hklgen/hklgen.h"
#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/files/io_files_numors.h"
#include "curvix/screens/model3d/model3d_dialogs.h"
#include "curvix/screens/model3d/model3d_window.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/run/pdf_input.h"
#include "curvix/screens/peak_fit/peak_fit_dialogs.h"
#include "curvix/model/peak_fit/peak_fit_settings.h"
#include "curvix/screens/transform/playing.h"
#include "curvix/screens/plot/plot_print.h"
#include "curvix/screens/main/plot_window.h"
#include "curvix/screens/preferences/preferences_dialog.h"
#include "curvix/screens/transform/profile_list_dialogs.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/quickview/quick_view.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/run/run_programs.h"
#include "curvix/screens/run/run_programs_sequential.h"
#include "curvix/model/plot/surface_grid.h"
#include "curvix/screens/transform/transformations.h"
#include "curvix/screens/run/win_programs.h"
#include "curvix/model/xspace/xspace.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/open_files.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"

namespace crv {

namespace {

namespace ids = menu_ids;

// What ihand_winroot does once the routine has returned: rebuild calls plot_remake, redraw calls
// plot_redraw. Rows with nothing leave any drawing to the routine itself.
enum class After { nothing, rebuild, redraw };

// One command of the root window: its routine, then what the plot needs.
struct Command {
  int id;
  // A plain function pointer without arguments, so a routine that needs a parameter is put in the
  // table as a template instance, such as view<ids::left> or open_recent<1>.
  void (*run)();
  After after;
};

bool in_2d_mode() {
  // Trimmed before the comparison, since trailing blanks in the mode word would make each of these
  // tests fail.
  const std::string_view g = rt::trim(graphmode);
  return g == "single" || g == "multi" || g == "calculation";
}

// The view commands of the navigation bar: the plot window shifted,
// widened or narrowed (single precision, as the limits are).
void view_shift(int id) {
  Main_Window& w = main_window;
  // Both sizes are taken before a limit moves, so the two ends of an axis change by the same step.
  const float width = w.plotxmax - w.plotxmin, height = w.plotymax - w.plotymin;
  switch (id) {
    case ids::left: {
      // A tenth of the visible width: a window from 20 to 70 moves by 5, to 15 and 65. The width
      // stays the same, and nothing here stops the window at the ends of the data.
      const float d = 0.1f * width;
      w.plotxmin -= d;
      w.plotxmax -= d;
      break;
    }
    case ids::right: {
      const float d = 0.1f * width;
      w.plotxmin += d;
      w.plotxmax += d;
      break;
    }
    case ids::all_left:
      // The upper limit comes first because it needs the old lower one. With a window of 40 to 60
      // and data from 10, plotxmax becomes 60 - 40 + 10 = 30 and then plotxmin 10, so the width of
      // 20 is kept.
      w.plotxmax = w.plotxmax - w.plotxmin + w.dataxmin;
      w.plotxmin = w.dataxmin;
      break;
    case ids::right_end:
      // The lower limit moves by the gap between the data's end and the old upper limit, so it
      // must be set before plotxmax is overwritten. A window of 40 to 60 with data up to 100
      // becomes 80 to 100.
      w.plotxmin = w.plotxmin + (w.dataxmax - w.plotxmax);
      w.plotxmax = w.dataxmax;
      break;
    case ids::go_up: {
      const float d = 0.05f * height;
      w.plotymin -= d;
      w.plotymax -= d;
      break;
    }
    case ids::go_down: {
      const float d = 0.05f * height;
      w.plotymin += d;
      w.plotymax += d;
      break;
    }
    case ids::contract: {
      // Each end moves outwards by a twentieth of the width, so more of the data is shown: 0 to
      // 100 becomes -5 to 105, a range 1.1 times as wide.
      const float d = 0.05f * width;
      w.plotxmax += d;
      w.plotxmin -= d;
      break;
    }
    case ids::expand: {
      // Each end moves inwards, so 0 to 100 becomes 5 to 95. It does not exactly undo contract,
      // because each step is taken from the width at that moment: contract then gives 0.5 to 99.5.
      const float d = 0.05f * width;
      w.plotxmax -= d;
      w.plotxmin += d;
      break;
    }
    // An id that is not a view command leaves here, before the mode is tested or anything is
    // drawn.
    default: return;
  }
  if (in_2d_mode()) {
    plot_redraw();
    return;
  }
  const bool shifts = id == ids::left || id == ids::right || id == ids::right_end || id == ids::all_left;
  internal_fault(shifts ? "/Fault: /crv_win_root/ihand_winroot/035 Op. not permitted"
                        : "/Fault: /crv_win_root/ihand_winroot/035 Op. not permited");
}

// Turns the id into part of the function's type, which gives each navigation button its own
// routine without arguments for the commands table.
template <int Id>
void view() {
  view_shift(Id);
}

void focus() {
  // The mode is tested before plot_focus is called, as focusing belongs to the 2-D graphs; in
  // another mode internal_fault stops the program.
  if (!in_2d_mode()) internal_fault("Fault: crv_win_root/ihand_win_root/017 focus no permited");
  plot_focus();
}

void reset() {
  reset_profiles();
  effcorrection = false;
  set_graphmode_none();
  plot_emptyscreen();
}

// File > Open Rietveld/Profile file: the chosen file opened; a choice of
// several reaches the opener as the dialog's folder and names joined by
// NULs, which it refuses.
void open_profile_file() {
  const std::vector<std::string> files =
      gui::select_open_files("Select PRF files to open", "", "Input PRF File (*.prf)|*.prf|");
  if (files.empty()) return;
  if (files.size() == 1) {
    open_prf_file(files.front());
    return;
  }
  // The folder is taken from the first file only. For a.prf and b.prf in /data the string is
  // /data, NUL, a.prf, NUL, b.prf, NUL, NUL. The closing pair is built with an explicit length,
  // because a literal would end at its first NUL.
  std::string joined = std::filesystem::path(files.front()).parent_path().string();
  for (const std::string& f : files) joined += '\0' + std::filesystem::path(f).filename().string();
  open_prf_file(joined + std::string(2, '\0'));
}

// The pattern, buffer and raw files, the exports, the recent files.
void open_patterns() { open_pattern_files(""); }
void open_buffer() { open_buf_file(""); }
void open_raw() {
  // The dialog gives an optional: without a chosen file nothing is opened, though the command's
  // row still has the plot rebuilt afterwards.
  const auto file = gui::select_open_file("Select RawData file to open", "",
                                          "Input RawData File (*.raa,*.rab,*.raao)|*.raa;*.rab|");
  if (file) open_raw_file(*file);
}
// The numor commands, after the raw-data folder is recorded.
void numor_file() {
  record_numor_home();
  open_numor_file();
}
void numors_instrument() {
  record_numor_home();
  open_numors_instrument();
}
void numor_header() {
  record_numor_home();
  view_numor_header();
}
void save_background() {
  bool error = false;
  std::string message;
  save_bgr_file(error, message);
  // The saver reports a cancelled dialog as an error with exactly this text, so it is filtered out
  // here and the user sees a box only for other failures.
  if (error && message != "Cancelled") klvr_message_windows::error_box(message);
}
// K counts from 1 while ids::recent counts from 0, so the row for ids::recent[0] holds
// open_recent<1>.
template <int K>
void open_recent() {
  open_file_byext(recentfiles(K));
}

void graph_2d() {
  set_graphmode_multi();
  Main_Window& w = main_window;
  plot_graph2d(nperfiles, w.plotxmin, w.plotxmax, w.plotymin, w.plotymax);
}

// The contour and 3-D graphs; the grid first where they draw it, its
// refusal shown and the graph left as it was.
bool grid_built() {
  Main_Window& w = main_window;
  int32_t status;
  std::string message;
  build_surfacegrid(w.plotxmin, w.plotxmax, w.first_profile, w.last_profile, status, message);
  if (status != 0) klvr_message_windows::error_box("ERROR: " + std::string(rt::trim(message)));
  return status == 0;
}
void graph_2d_contour() {
  if (!grid_built()) return;
  set_graphmode_graph2dcontour();
  Main_Window& w = main_window;
  plot_graph2dcontour(nperfiles, w.plotxmin, w.plotxmax, w.first_profile, w.last_profile);
}
// Draws from the profiles without building the surface grid, unlike graph_3d_surface. Both put the
// view back to rotation 0 and elevation 22, so an earlier viewing angle is not kept.
void graph_3d() {
  view_rotation = 0.0f;
  view_elevation = 22.0f;
  set_graphmode_graph3d();
  Main_Window& w = main_window;
  plot_graph3d(nperfiles, w.plotxmin, w.plotxmax, w.dataymin, w.dataymax, view_rotation, view_elevation);
}
// The 3-D model of the grid; its window returns the main window to its mode.
void opengl_model() {
  if (!grid_built()) return;
  Model3D_Main();
}
void graph_3d_surface() {
  if (!grid_built()) return;
  view_rotation = 0.0f;
  view_elevation = 22.0f;
  set_graphmode_graph3dsurf();
  plot_graph3dsurf(view_rotation, view_elevation);
}

// A copy of profile 1 as the new last profile, then the plot rebuilt;
// refused, and nothing changed, when the store is full.
void copy_profile() {
  if (nperfiles >= max_profiles) {
    klvr_message_windows::error_box("The maximum number of profiles has been attained!");
    return;
  }
  // The store is numbered from 1, so with three profiles the copy goes to slot 4. The slot is
  // cleared before it is filled, so that nothing of an earlier profile there remains.
  const int n = nperfiles + 1;
  clear_diffraction_pattern(profiles(n));
  clear_profile_info(profiles_info(n));
  copy_diffraction_pattern(profiles(1), profiles(n));
  copy_profile_info(profiles_info(1), profiles_info(n));
  // The title is made from the file name of profile 1, not from its title, and replaces the one
  // just copied; it must therefore follow the copying.
  profiles(n).title = "Copy of " + std::string(profiles_info(1).filename.trimmed());
  profiles_info(n).filename = "<copy>";
  profiles_info(n).prof_type = "COPY";
  // The count goes up only once the slot is complete, and before plot_remake, so that the rebuilt
  // plot includes the new profile.
  nperfiles = n;
  plot_remake();
}

// The insertion and deletion switches of the peaks and background points.
void allocation(bool& set, bool& cleared, std::string_view text) {
  set = true;
  cleared = false;
  set_cursor_shape(1);
  gui::status_put(1, text);
}
void insert_peak() { allocation(insertpeak, deletepeak, "Peaks allocation: Insert peak"); }
void delete_peak() { allocation(deletepeak, insertpeak, "Peaks allocation: Delete peak"); }
void insert_point() { allocation(insertbgrpoint, deletebgrpoint, "Background allocation: Insert point"); }
void delete_point() { allocation(deletebgrpoint, insertbgrpoint, "Background allocation: Delete point"); }

// Only the count is set to zero. The row's redraw then takes the peaks off the plot;
// clear_background works the same way.
void clear_peaks() { numpeaks = 0; }
void clear_background() { numbackground = 0; }

// Starts with both switches off, so the user still has to choose insertion or deletion. The
// calculation modes set here are 1 for fitting, 2 for peaks, 3 for background and 0 for none.
void peaks_enable() {
  insertpeak = deletepeak = false;
  set_calcmode(2);
  gui::status_put(1, "Peaks allocation: ");
}
void background_enable() {
  insertbgrpoint = deletebgrpoint = false;
  set_calcmode(3);
  gui::status_put(1, "Background allocation: ");
}
// Leaving a calculation: back to one profile's graph.
void calculation_off() {
  set_calcmode(0);
  set_graphmode_single();
  // allocation may have changed the cursor, so leaving peaks or background puts shape 0 back;
  // fitting_off has no such step, as fitting_enable leaves the cursor alone.
  set_cursor_shape(0);
  gui::status_put(1, "");
}
void fitting_off() {
  set_calcmode(0);
  set_graphmode_single();
  gui::status_put(1, "");
}
constexpr const char* fit_range_prompt = "Select the range for fitting procedure on two Background points";
void fitting_enable() {
  reset_fit_state();
  set_calcmode(1);
  gui::status_put(1, fit_range_prompt);
}
// Clear all: the fit starts again from its range, also after an automatic
// detection of the peaks to fit.
void fitting_clear() {
  gui::menu_set_check(ids::fit_auto, false);
  reset_fit_state();
  gui::status_put(1, fit_range_prompt);
}

// movemode 1 makes mouse_dispatch send mouse messages to the dragging routine. The two commands
// are enabled in opposition, so the one offered is the one that leaves the present mode;
// standard_mouse reverses all of this.
void shift_all() {
  set_cursor_shape(2);
  gui::command_enable(ids::standard_mouse, true);
  gui::command_enable(ids::shift_all, false);
  movemode = 1;
}
void standard_mouse() {
  set_cursor_shape(0);
  gui::command_enable(ids::standard_mouse, false);
  gui::command_enable(ids::shift_all, true);
  movemode = 0;
}
void select_excluded() {
  // From the next mouse message on, mouse_dispatch uses the routine that selects an excluded
  // region.
  movemode = 2;
  gui::command_enable(ids::select_excl, false);
}

void view_target_centre() {
  viewtargetcentre = !viewtargetcentre;
  gui::menu_set_check(ids::view_target_centre, viewtargetcentre);
}

void nothing() {}

void generic_graphs() { genericgraphics_main(); }
// The Quick View window runs until it is closed.
void quick_view() {
  // Disabled before the window opens, so that the menu cannot ask for a second one meanwhile.
  gui::command_enable(ids::quick_view, false);
  open_quickview();
  // A window that did not open leaves the command free again.
  quickviewopen = quickview_window.open();
  if (!quickviewopen) gui::command_enable(ids::quick_view, true);
}
void sequential_results() { genericgraphics_main(true); }

// The X space commands: all profiles converted, a refusal in a box, then
// the plot rebuilt; 2theta and TOF are refused at once when the profiles
// come from different scattering variables.
template <const char* Target>
void to_space() {
  const std::string_view target = Target;
  // The check comes before convert_xspace, so a refused conversion leaves the profiles and the
  // plot untouched. The d, q and s targets are accepted for mixed profiles too.
  if ((target == "2theta" || target == "TOF") && mixedscatvar) {
    klvr_message_windows::error_box(
        "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of origin.");
    return;
  }
  bool error = false;
  std::string message;
  convert_xspace(target, error, message);
  if (error) klvr_message_windows::error_box(message);
  // Runs after a reported error as well, so the plot follows whatever state the conversion left.
  plot_remake();
}
// Named arrays rather than literals, because a string literal cannot be a template argument while
// the address of a namespace-scope array can.
constexpr char word_2theta[] = "2theta", word_tof[] = "TOF", word_d[] = "d-space", word_q[] = "q-space",
               word_s[] = "s-space";
void change_wavelength_command() {
  bool error = false;
  change_wavelength(error);
}
void change_dtt_command() {
  bool error = false;
  change_dtt(error);
}

// ihand_winroot takes the first row with a matching id, so an id should appear once. Openers have
// rebuild and run it even when the user cancels the dialog. A new row enters handled_ids by
// itself.
constexpr Command commands[] = {
    {ids::print, plot_print, After::nothing},
    {ids::save_graphic, plot_savegraphic, After::nothing},
    {ids::left, view<ids::left>, After::nothing},
    {ids::right, view<ids::right>, After::nothing},
    {ids::all_left, view<ids::all_left>, After::nothing},
    {ids::right_end, view<ids::right_end>, After::nothing},
    {ids::go_up, view<ids::go_up>, After::nothing},
    {ids::go_down, view<ids::go_down>, After::nothing},
    {ids::contract, view<ids::contract>, After::nothing},
    {ids::expand, view<ids::expand>, After::nothing},
    {ids::focus, focus, After::redraw},
    {ids::reset, reset, After::nothing},
    {ids::graph2d, graph_2d, After::nothing},
    {ids::open_prf, open_profile_file, After::rebuild},
    {ids::open_pattern, open_patterns, After::rebuild},
    {ids::open_buffer, open_buffer, After::rebuild},
    {ids::open_raw, open_raw, After::rebuild},
    {ids::open_numor, numor_file, After::rebuild},
    {ids::open_numors_instrument, numors_instrument, After::rebuild},
    {ids::view_numor_header, numor_header, After::nothing},
    {ids::save_dat, save_dat_file, After::nothing},
    {ids::save_xys, save_xys_file, After::nothing},
    {ids::save_buffer, save_buf_file, After::nothing},
    {ids::save_bgr, save_background, After::nothing},
    {ids::recent[0], open_recent<1>, After::rebuild},
    {ids::recent[1], open_recent<2>, After::rebuild},
    {ids::recent[2], open_recent<3>, After::rebuild},
    {ids::recent[3], open_recent<4>, After::rebuild},
    {ids::recent[4], open_recent<5>, After::rebuild},
    {ids::graph2dcontour, graph_2d_contour, After::nothing},
    {ids::graph3d, graph_3d, After::nothing},
    {ids::graph3dsurf, graph_3d_surface, After::nothing},
    {ids::opengl_model, opengl_model, After::nothing},
    {ids::copy_profile, copy_profile, After::nothing},
    {ids::insert_peak, insert_peak, After::nothing},
    {ids::delete_peak, delete_peak, After::nothing},
    {ids::insert_point, insert_point, After::nothing},
    {ids::delete_point, delete_point, After::nothing},
    {ids::peaks_clear, clear_peaks, After::redraw},
    {ids::bgr_clear, clear_background, After::redraw},
    {ids::peaks_enable, peaks_enable, After::redraw},
    {ids::peaks_disable, calculation_off, After::redraw},
    {ids::bgr_enable, background_enable, After::redraw},
    {ids::bgr_disable, calculation_off, After::redraw},
    {ids::fit_enable, fitting_enable, After::redraw},
    {ids::fit_disable, fitting_off, After::redraw},
    {ids::fit_clear, fitting_clear, After::redraw},
    {ids::about, about_dialog, After::nothing},
    {ids::shift_all, shift_all, After::nothing},
    {ids::standard_mouse, standard_mouse, After::nothing},
    {ids::select_excl, select_excluded, After::nothing},
    {ids::view_target_centre, view_target_centre, After::redraw},
    {ids::crystcalc, nothing, After::nothing},
    {ids::hkl_gen, hklgen_command, After::nothing},
    {ids::preferences, preferences_dialog, After::nothing},
    {ids::to_2theta, to_space<word_2theta>, After::nothing},
    {ids::to_tof, to_space<word_tof>, After::nothing},
    {ids::to_d, to_space<word_d>, After::nothing},
    {ids::to_q, to_space<word_q>, After::nothing},
    {ids::to_s, to_space<word_s>, After::nothing},
    {ids::change_wavelength, change_wavelength_command, After::nothing},
    {ids::change_dtt, change_dtt_command, After::nothing},
    {ids::summation, calc_summation, After::nothing},
    {ids::difference, calc_difference, After::nothing},
    {ids::multiply_shift, calc_multiply_shift, After::nothing},
    {ids::average, calc_average, After::nothing},
    {ids::efficiency, calc_efficiency, After::nothing},
    {ids::fourier, calc_fourier, After::nothing},
    {ids::polynomial, calc_polynomial, After::nothing},
    {ids::peaks_auto, autodetect_peaks_command, After::nothing},
    {ids::satellites, autodetect_satellites_command, After::nothing},
    {ids::bgr_auto, autodetect_background_command, After::nothing},
    {ids::fit_auto, autodetect_fitpeaks_command, After::nothing},
    {ids::generic_graphs, generic_graphs, After::nothing},
    {ids::quick_view, quick_view, After::nothing},
    {ids::view_sequential, sequential_results, After::nothing},
    {ids::curvane_2d, Detector2D_Main, After::nothing},
    {ids::fit_start, peak_fit_command, After::nothing},
    {ids::offset_align, offset_align_command, After::nothing},
    {ids::scaling_x, scaling_x_command, After::nothing},
    {ids::scaling_y, scaling_y_command, After::nothing},
    {ids::shift, shift_profiles_command, After::nothing},
    {ids::normalize, normalize_monitor_command, After::nothing},
    {ids::insert_excl, insert_excluded_command, After::nothing},
    {ids::admin_excl, admin_excluded_command, After::nothing},
    {ids::show, show_profiles_command, After::nothing},
    {ids::del, delete_profiles_command, After::nothing},
    {ids::sorting, sort_profiles_command, After::nothing},
    {ids::playing, playing_command, After::nothing},
    {ids::run_sequential, sequential_refinement_command, After::nothing},
    {ids::run_tessaro, run_refinement_command, After::nothing},
    {ids::run_gofar, run_gofar_command, After::nothing},
    {ids::prepare_qzf, prepare_qzf_command, After::nothing},
};

// The identifiers the table above carries out, with Exit.
constexpr auto handled_ids = [] {
  // One place more than the table has rows: exit is handled ahead of the table and has no row, so
  // it is added at the end.
  std::array<int, std::size(commands) + 1> a{};
  for (std::size_t i = 0; i < std::size(commands); ++i) a[i] = commands[i].id;
  a[std::size(commands)] = ids::exit;
  return a;
}();

// The exit sequence; false when the program is to end, true when the
// user answers No.
bool exit_sequence() {
  const std::string lastworkdir = rt::current_directory();
  // curvane.dir in the settings folder, where the next start reads it;
  // nothing without one.
  if (const std::string cdir = curvane_dir_file(true); !cdir.empty()) write_lines_replacing(cdir, {lastworkdir});
  // The working folder is already written by now, so it is kept even if the user stays. Without
  // confirmexit no question is asked.
  if (confirmexit) {
    gui::message_box(3, 2, 2, "Are you sure?", "Exit");
      if (gui::last_answer() != 1) return true;
  }
  // Reached only when the program really ends.
  write_recent_files();
  return false;
}

void mouse_dispatch(const gui::Message& m) {
  // Messages of a kind that is not switched on are dropped before a mode is looked at.
  if (!mouse_message_on(m.type)) return;
  const std::string_view g = rt::trim(graphmode);
  if (g == "single" || g == "multi") {
    // movemode counts only for the single and multi graphs and must be 0 to 5; another value is an
    // internal fault. Modes 3 to 5 also receive profile_selection, the profiles they act on.
    switch (movemode) {
      case 0: mousemovement_standard(m); return;
      case 1: mousemovement_dragplot(m); return;
      case 2: mousemovement_selexclreg(m); return;
      case 3: mousemovement_offsetalign(m, profile_selection); return;
      case 4: mousemovement_scalingy(m, profile_selection); return;
      case 5: mousemovement_scalingx(m, profile_selection); return;
      default: internal_fault("Fault: /crv_win_root/Ihand_WinRoot/17 Unknown MoveMode ");
    }
  }
  // A calculation uses the standard mouse whatever movemode holds. A mode word that matches none
  // of these tests, such as that of the empty screen, ignores the mouse.
  if (g == "calculation") mousemovement_standard(m);
  if (g == "graph2dcontour") mousemovement_graph2dcontour(m);
  if (g == "graph3d" || g == "graph3dsurf") mousemovement_graph3d(m);
}

}  // namespace

std::span<const int> handled_commands() {
  // With the rows of the outside programs, documents and peak exports.
  static const std::vector<int> all = [] {
    std::vector<int> v(handled_ids.begin(), handled_ids.end());
    for (int id : program_command_ids()) v.push_back(id);
    return v;
  }();
  return all;
}

void internal_fault(std::string_view text) {
  // The box comes first, since nothing after stop_program would be shown to the user.
  klvr_message_windows::error_box(text);
  rt::stop_program(1, text);
}

// True keeps the message loop going. False can come only from exit_sequence, reached through the
// Exit command or the window's close request.
bool ihand_winroot(const gui::Message& m) {
  switch (m.type) {
    case gui::msg_menu: {
      if (m.value1 == ids::exit) return exit_sequence();
      if (run_program_command(m.value1)) return true;
      const auto* c = std::find_if(std::begin(commands), std::end(commands),
                                   [&](const Command& k) { return k.id == m.value1; });
      // An id without a row is ignored.
      if (c == std::end(commands)) return true;
      c->run();
      if (c->after == After::rebuild) plot_remake();
      if (c->after == After::redraw) plot_redraw();
      return true;
    }
    case gui::msg_mouse_down:
    case gui::msg_mouse_up:
    case gui::msg_mouse_move: mouse_dispatch(m); return true;
    case gui::msg_expose: plot_repaint(); return true;
    case gui::msg_resize: plot_redraw(); return true;
    case gui::msg_close_request: return exit_sequence();
    default: return true;
  }
}

void ihand_clipboard(const gui::Message& m) {
  const bool close = m.type == gui::msg_close_request || (m.type == gui::msg_push_button && m.value1 == clipboard_close);
  if (close) {
    // The dialog is unloaded only if it can be selected, but clipboardopen is cleared in either
    // case, so the flag cannot stay set for a dialog that is gone.
    if (gui::dialog_select(clipboard_dialog)) gui::dialog_unload();
    clipboardopen = false;
  } else if (m.type == gui::msg_push_button && m.value1 == clipboard_clear) {
    if (gui::dialog_select(clipboard_dialog)) gui::dialog_put_string(clipboard_text, " ");
  }
}

}  // namespace crv
