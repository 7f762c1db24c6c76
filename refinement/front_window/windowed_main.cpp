/*
 * Drives the windowed program: it finds the suite and work folders, opens the window with its text
 * and plot panes, starts a job named on the command line and then serves messages until one of
 * them ends the loop. windowed_main calls windowed_start, hands each message to windowed_handle
 * and leaves through windowed_end. The handlers share window_front, live_plot, screen_state and
 * run_identity; job_loaded and dragging decide which mouse and redraw messages have an effect. The
 * path separator has to be set before folder names are built, and the sinks and hooks before a job
 * runs.
 */
#include "refinement/front_window/windowed_main.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/gui/graphics.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "refinement/front_window/job_selection.h"
#include "refinement/front_window/live_plot.h"
#include "refinement/front_window/model/sequential_series.h"
#include "refinement/front_window/resources.h"
#include "refinement/front_window/window_sinks.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

// The unit stays open from open_last_dir_file until write_last_dir closes it, so the number must
// not be used for another file meanwhile.
constexpr int last_dir_unit = 33;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

std::string left_adjusted(std::string_view s) {
  const std::size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(rt::trim(s.substr(i)));
}

// Needs path_separator from set_system. An empty folder stays empty, so a file name appended to it
// remains relative; with the separator "/", "/home/work" becomes "/home/work/" and "/home/work/"
// is left alone.
std::string with_separator(std::string_view dir) {
  std::string d = trimmed(dir);
  const std::string sep = trimmed(run_identity.path_separator);
  if (!d.empty() && d.compare(d.size() - sep.size(), sep.size(), sep) != 0) d += sep;
  return d;
}

// A blank folder means no change. A failure goes into ec instead of being thrown, and the current
// folder then stays as it was.
void change_directory(std::string_view dir) {
  const std::string d = trimmed(dir);
  if (d.empty()) return;
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::path(d), ec);
}

void set_system() {
#if defined(_WIN32)
  rt::assign(run_identity.os_code, "WIND");
  rt::assign(run_identity.system_name, "WIN");
  rt::assign(run_identity.path_separator, "\\");
#elif defined(__APPLE__)
  rt::assign(run_identity.os_code, "UNIX");
  rt::assign(run_identity.system_name, "MAC");
  rt::assign(run_identity.path_separator, "/");
#else
  rt::assign(run_identity.os_code, "UNIX");
  rt::assign(run_identity.system_name, "LIN");
  rt::assign(run_identity.path_separator, "/");
#endif
}

// The window size factor "shorten" of the dimensions file (0.7 when the
// file, the key or a readable value is missing).
float read_shorten(const std::string& dim_file) {
  float shorten = 0.7f;
  std::ifstream f(dim_file);
  std::string line;
  while (f && std::getline(f, line)) {
    // The first line that holds the key decides: "shorten = 0.5" leaves " 0.5" after the equals
    // sign, and later lines are not looked at.
    if (line.find("shorten") == std::string::npos) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) break;
    // The default is set again on failure because the read may already have stored something.
    if (rt::list_read(rt::trim(line.substr(eq + 1)), rt::InList(&shorten)) != 0) shorten = 0.7f;
    break;
  }
  return shorten;
}

void open_last_dir_file(bool with_arguments) {
  const std::string name = trimmed(run_identity.last_dir_file);
  rt::OpenOptions o;
  o.action = rt::OpenAction::readwrite;
  // With arguments the file starts empty, since the work folder then comes from the current path
  // and not from the last session. Without them a missing file is created and work_dir stays
  // blank.
  if (with_arguments || !rt::file_exists(name)) {
    o.status = rt::OpenStatus::replace;
    screen_state.last_dir_open = rt::open_unit(last_dir_unit, name, o) == 0;
    return;
  }
  o.status = rt::OpenStatus::old_;
  screen_state.last_dir_open = rt::open_unit(last_dir_unit, name, o) == 0;
  if (!screen_state.last_dir_open) return;
  std::string line;
  // Only the folder on the first line is read back, not the job code that write_last_dir puts on
  // the second.
  if (rt::read_record(last_dir_unit, line) == 0) rt::assign(run_identity.work_dir, with_separator(left_adjusted(line)));
}

// The folder and the code of the job as the two lines of the
// last-directory file.
void write_last_dir(bool close) {
  if (!screen_state.last_dir_open) return;
  // Rewinding makes the new pair of lines replace the earlier one instead of following it.
  if (rt::rewind_unit(last_dir_unit) != 0) return;
  rt::write_record(last_dir_unit, trimmed(run_identity.work_dir));
  rt::write_record(last_dir_unit, trimmed(run_identity.file_code));
  if (close) {
    rt::close_unit(last_dir_unit);
    // With the flag cleared, a later call returns at once instead of writing to a closed unit.
    screen_state.last_dir_open = false;
  } else {
    rt::flush_unit(last_dir_unit);
  }
}

void set_mode_checks(int run_mode) {
  gui::menu_set_check(menu_sequential, run_mode == 1);
  gui::menu_set_check(menu_normal, run_mode == 0);
}

// The text strictly between the first and the last double quote of a word
// that holds one (blank when there is only one).
std::string unquoted(const std::string& word) {
  const std::size_t i = word.find('"');
  if (i == std::string::npos) return word;
  const std::size_t j = word.rfind('"');
  return i == j ? std::string() : word.substr(i + 1, j - i - 1);
}

bool is_pcr_spelling(std::string_view ext) { return ext == "pcr" || ext == "PCR" || ext == "Pcr" || ext == "PCr"; }

// Tries the second argument, then find_data_file_by_code, then choose_data_file. With fewer than
// two arguments exists stays false, so the first step is passed over.
void data_file_of_command_line(int n) {
  bool exists = false;
  if (n >= 2) {
    const std::string arg = left_adjusted(unquoted(rt::get_command_argument(2)));
    if (const std::size_t j = arg.rfind('.'); j != std::string::npos) {
      rt::assign(run_identity.data_file_name(1), arg.substr(0, j));
      // The extension keeps its dot and has at most six characters with it: "run1.xye" gives the
      // name "run1" and the extension ".xye".
      rt::assign(run_identity.data_file_ext(1), rt::trim(arg.substr(j, 6)));
    } else {
      rt::assign(run_identity.data_file_name(1), arg);
      rt::assign(run_identity.data_file_ext(1), ".dat");
    }
    const std::string name = trimmed(run_identity.data_file_name(1));
    exists = rt::file_exists(name + trimmed(run_identity.data_file_ext(1))) || rt::file_exists(name + ".int");
  }
  if (!rt::trim(run_identity.data_file_name(1)).empty() && exists) return;
  if (find_data_file_by_code()) return;
  choose_data_file();
}

void command_line_job(int n) {
  std::string arg = rt::get_command_argument(1);
  // Three letters in either case select the sequential mode. The words after the first are joined
  // by single blanks, so "seq job 1 10" leaves "job 1 10".
  std::string head = arg.substr(0, 3);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head == "cyc" || head == "seq") {
    std::string rest;
    for (int i = 2; i <= n; ++i) rest += (i > 2 ? " " : "") + rt::get_command_argument(i);
    rt::assign(screen_state.seq_command_line, left_adjusted(rest));
    screen_state.run_mode = 1;
    set_mode_checks(1);
    std::string line = screen_state.seq_command_line;
    sequential_mode(line);
    screen_state.job_loaded = true;
    return;
  }
  arg = unquoted(arg);
  // The path is joined into a new string first, so split_path can overwrite work_dir, which is
  // part of its input.
  split_path(trimmed(run_identity.work_dir) + trimmed(arg), run_identity.file_code, run_identity.work_dir);
  change_directory(run_identity.work_dir);
  std::string code = trimmed(run_identity.file_code);
  // The code is the stem to which extensions are added later, so "lab6.pcr" becomes "lab6". Other
  // extensions remain part of the code.
  if (const std::size_t dot = code.rfind('.'); dot != std::string::npos && is_pcr_spelling(code.substr(dot + 1, 3))) {
    code.resize(dot);
    rt::assign(run_identity.file_code, code);
  }
  // Cleared before the scan, so the test below does not see a value left by an earlier selection.
  window_front.job.skip_data_file = false;
  scan_command_line_head(window_front.job);
  if (!window_front.job.skip_data_file) data_file_of_command_line(n);
  screen_state.run_mode = 0;
  set_mode_checks(0);
  run_with_banner();
  screen_state.job_loaded = true;
}

void rubber_box(float x1, float y1, float x2, float y2) {
  gui::gr_line_type(0);
  gui::gr_rectangle(x1, y1, x2, y2);
}

// A value1 of 1 starts a zoom box, and 3 redraws the plot after live_plot_ranges. Move and up
// messages are enabled for the length of a drag; mouse_up disables them again.
void mouse_down(const gui::Message& m) {
  const int pane = live_plot.plot_window;
  gui::gr_select(pane);
  if (m.value1 == 1) {
    Window_Front& w = window_front;
    gui::enable_message(gui::msg_mouse_move, true);
    gui::enable_message(gui::msg_mouse_up, true);
    gui::gr_colour("Red");
    w.start_x = w.last_x = m.gx;
    w.start_y = w.last_y = m.gy;
    // In exclusive-or mode drawing a box twice restores the pixels beneath it, so the box can move
    // without a new plot. This first box has no size, but it must be drawn because the next move
    // erases it by drawing it again.
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    rubber_box(w.start_x, w.start_y, w.last_x, w.last_y);
    w.dragging = true;
  } else if (m.value1 == 3) {
    live_plot_ranges();
    clear_live_plot();
    draw_live_plot();
  }
}

void mouse_move(const gui::Message& m) {
  Window_Front& w = window_front;
  gui::gr_select(live_plot.plot_window);
  // The old box is erased before the new one is drawn. last_x and last_y must hold exactly the box
  // on the screen, or the next erase leaves traces.
  rubber_box(w.start_x, w.start_y, w.last_x, w.last_y);
  rubber_box(w.start_x, w.start_y, m.gx, m.gy);
  w.last_x = m.gx;
  w.last_y = m.gy;
}

void mouse_up(const gui::Message& m) {
  Window_Front& w = window_front;
  gui::gr_select(live_plot.plot_window);
  gui::enable_message(gui::msg_mouse_move, false);
  gui::enable_message(gui::msg_mouse_up, false);
  // The last box has to be erased while exclusive-or mode is still on; the final one is then drawn
  // in normal mode.
  rubber_box(w.start_x, w.start_y, w.last_x, w.last_y);
  gui::gr_plot_mode(gui::PlotMode::normal);
  rubber_box(w.start_x, w.start_y, m.gx, m.gy);
  w.last_x = m.gx;
  w.last_y = m.gy;
  w.dragging = false;
  // A click with hardly any movement on both axes is no zoom and leaves zoom_box unchanged.
  if (std::fabs(m.gx - w.start_x) <= 0.001f && std::fabs(m.gy - w.start_y) <= 0.001f) return;
  float x1, y1, x2, y2;
  gui::gr_to_data(w.start_x, w.start_y, x1, y1);
  gui::gr_to_data(m.gx, m.gy, x2, y2);
  Zoom_Box& z = live_plot.zoom_box;
  // Sorting the corners allows a drag in any direction. The margin is 8 percent of the height: a
  // box from 100 to 600 gives 0.08 * 500 = 40.
  z.x_min = std::min(x1, x2);
  z.x_max = std::max(x1, x2);
  z.y_min = std::min(y1, y2);
  z.y_max = std::max(y1, y2);
  z.y_margin = 0.08f * (z.y_max - z.y_min);
  clear_live_plot();
  draw_live_plot();
}

void menu_command(int id) {
  switch (id) {
    case menu_load:
      if (screen_state.run_mode == 0) {
        // A nonzero result leaves without a run, and job_loaded keeps its earlier value.
        if (select_control_file(window_front.job)) return;
        run_with_banner();
      } else {
        rt::assign(screen_state.seq_command_line, "");
        std::string line = screen_state.seq_command_line;
        sequential_mode(line);
      }
      screen_state.job_loaded = true;
      return;
    case menu_run:
      // Saved before the run, so the folder and code are in the file even if the run does not come
      // back.
      write_last_dir(false);
      run_with_banner();
      return;
    case menu_sequential:
      set_mode_checks(1);
      screen_state.run_mode = 1;
      return;
    case menu_normal:
      set_mode_checks(0);
      screen_state.run_mode = 0;
      return;
    case menu_edit_pcr: {
      if (!screen_state.job_loaded) return;
      // The editor opens the named file in its own current folder: a code
      // with a folder (as the sequential dialog takes it) starts the
      // editor in that folder on the file's name.
      const std::filesystem::path pcr(trimmed(run_identity.file_code) + ".pcr");
      const rt::ProgramLookup editor = rt::find_sibling_program("dossel");
      if (!editor.found()) {
        window_message_writer(" => " + editor.message);
        return;
      }
      std::error_code ec;
      // The current folder belongs to the whole process, so it is noted here and put back after
      // the launch. The code "data/lab6" starts the editor in data with "lab6.pcr".
      const std::filesystem::path here = std::filesystem::current_path(ec);
      if (pcr.has_parent_path()) change_directory(pcr.parent_path().string());
      const int started = rt::execute_program(editor.path, {pcr.filename().string()}, false);
      if (pcr.has_parent_path()) std::filesystem::current_path(here, ec);
      if (started != 0)
        window_message_writer(" => The control-file editor dossel could not be started for " + pcr.string());
      return;
    }
    case menu_help: front_end_shell::open_help("wtessarun"); return;
    default: return;
  }
}

}  // namespace

bool windowed_start() {
  // The process.
  screen_state.message_unit = 6;
  rt::assign(screen_state.seq_command_line, "");
  for (int p = 1; p <= limits::npatt; ++p) rt::assign(run_identity.data_file_ext(p), "");
  // Has to come before the lines below: os_code picks the environment variable and the file name,
  // and with_separator needs path_separator.
  set_system();
  const bool windows = trimmed(run_identity.os_code) == "WIND";
  const auto suite = rt::get_environment_variable(windows ? "TESSARO" : "HOME");
  // An unset variable gives an empty suite folder, and the two files below are then looked for in
  // the current folder.
  rt::assign(run_identity.suite_dir, with_separator(suite.value_or("")));
  const std::string suite_dir = trimmed(run_identity.suite_dir);
  rt::assign(run_identity.last_dir_file, left_adjusted(suite_dir + (windows ? "tessaro.dir" : ".tessaro_dir")));
  const float shorten = read_shorten(suite_dir + "tessaro.dim");

  const int n = rt::command_argument_count();
  if (n >= 1) {
    std::error_code ec;
    rt::assign(run_identity.work_dir, with_separator(std::filesystem::current_path(ec).string()));
  } else {
    rt::assign(run_identity.work_dir, "");
  }
  open_last_dir_file(n >= 1);
  // Has to follow open_last_dir_file, which may fill work_dir, and read_shorten, whose file name
  // can be relative to the starting folder.
  change_directory(run_identity.work_dir);

  // The window.
  if (!gui::init()) return false;
  // Sinks and hooks go in before command_line_job, which can run a whole job before the event loop
  // begins.
  install_window_sinks();
  install_live_plot_hooks();
  sequential_hooks.options_dialog = sequential_dialog;
  sequential_hooks.error_box = [](std::string_view text) { error_message_box(text); };
  sequential_hooks.run = [] { window_run(0); };
  sequential_hooks.result_line = text_pane_line;
  // On a 1920 by 1080 screen the default 0.7 gives 1344 by 756.
  const int width = static_cast<int>(std::lround(gui::screen_width() * shorten));
  const int height = static_cast<int>(std::lround(gui::screen_height() * shorten));
  gui::root_open("Tessaro Program", width, height);
  gui::menu_install(menu_30001);
  const gui::PaneHandles panes = gui::root_split();
  window_front.text_pane = text_window = panes.text;
  window_front.plot_pane = live_plot.plot_window = panes.draw;
  gui::select_window(text_window);
  // The window comes up with its panes laid out before a job draws in them.
  gui::pump_display(true);

  // A blank name tells data_file_of_command_line that no data file has been named yet.
  rt::assign(run_identity.data_file_name(1), "");
  rt::assign(run_identity.data_file_ext(1), "");
  if (n >= 1) command_line_job(n);
  return true;
}

bool windowed_handle(const gui::Message& m) {
  // Before a plot pane exists and a job is loaded, plot messages are accepted but ignored.
  const bool plot = live_plot.plot_window > 0 && screen_state.job_loaded;
  switch (m.type) {
    case gui::msg_menu:
      if (m.value1 == menu_exit) return false;
      menu_command(m.value1);
      return true;
    case gui::msg_mouse_down:
      if (plot) mouse_down(m);
      return true;
    case gui::msg_mouse_move:
      if (window_front.dragging && screen_state.job_loaded) mouse_move(m);
      return true;
    case gui::msg_mouse_up:
      if (plot && window_front.dragging) mouse_up(m);
      return true;
    case gui::msg_expose:
      // Uncovered areas are restored from the stored picture without drawing the plot again; 0
      // means that no picture is held.
      if (plot && live_plot.plot_bitmap != 0) gui::bitmap_put(live_plot.plot_bitmap, live_plot.plot_window, 0, 0);
      return true;
    case gui::msg_resize:
      if (plot) {
        clear_live_plot();
        draw_live_plot();
      }
      return true;
    case gui::msg_close_request: return false;
    default: return true;
  }
}

void windowed_end() {
  write_last_dir(true);
  live_plot.plot_bitmap = 0;
  gui::finish();
}

int windowed_main() {
  if (!windowed_start()) return 1;
  while (windowed_handle(gui::wait_message())) {
  }
  windowed_end();
  return 0;
}

}  // namespace tessaro
