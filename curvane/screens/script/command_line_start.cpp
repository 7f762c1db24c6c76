/*
 * Prepares and runs the start on a command line. Three steps follow in order:
 * offscreen_without_display picks the drawing platform or ends the program,
 * quiet_start_on_command_file replaces the message box, and command_line puts the box back, fills
 * script_hooks and hands over to ligne_commande. box_before_run carries the saved box between the
 * last two.
 */
#include "curvane/screens/script/command_line_start.h"

#include <optional>
#include <string>

#include "curvane/model/exports/exports.h"
#include "curvane/model/files/constant_time.h"
#include "curvane/model/graphics/postscript.h"
#include "curvane/model/plotfiles/pgf_file.h"
#include "curvane/model/results/microstructure.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/script/command_line.h"
#include "curvane/model/script/script_hooks.h"
#include "curvane/model/script/script_state.h"
#include "curvane/screens/exports/export_screens.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/shutdown.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_updates.h"
#include "panelo/windows.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace curvane {

void install_script_hooks() {
  script_hooks.save_as_xy_file = [](std::string_view origin, std::string_view mode, float factor) {
    save_as_xy_file(origin, mode, factor);
  };
  script_hooks.save_as_instrm_0_file = [](std::string_view origin) { save_as_instrm_0_file(origin); };
  script_hooks.create_bmp_file = [](std::string_view mode) { create_bmp_file(mode); };
  script_hooks.constant_time_normalization = [](std::string_view mode) { constant_time_normalization(mode); };
  script_hooks.create_postscript_file = [](std::string_view mode) { create_postscript_file(mode); };
  script_hooks.lecture_fichier_pgf = [](std::string_view mode) { lecture_fichier_pgf(mode); };
  script_hooks.lecture_rietveld_file = lecture_rietveld_file;
  script_hooks.lecture_mic_file = lecture_mic_file;
  script_hooks.lecture_fichier_xyy = [] { lecture_fichier_xyy(); };
  script_hooks.dir_prf_files = dir_prf_files;
  script_hooks.multi_profile_buttons = [] { modif_toolbar("prf"); };
  // A command file runs without a user: its messages cannot wait for one.
  script_hooks.unattended_box = [](std::string_view text, std::string_view caption, int style) {
    rt::write_record(0, "curvane: " + std::string(rt::trim(caption)) + " " + std::string(text));
    // The low four bits of style hold the button set and the higher ones are masked off; a yes/no
    // question is answered yes and every other box OK, so no answer is waited for.
    return (style & 0xF) == box_yes_no ? answer_yes : answer_ok;
  };
  script_hooks.rw_main = [] { rw_main(); };
  script_hooks.panelo_loop = [] { panelo::panelo_loop(); };
  script_hooks.reinitialisation = [] { reinitialisation(); };
}

namespace {
// Holds a value only between quiet_start_on_command_file and command_line; an absent one is thus
// told apart from a saved hook that was itself empty.
std::optional<decltype(Shell_Hooks::box)> box_before_run;

// A variable holding only blanks counts as not set.
bool set_in_environment(const char* name) {
  const std::optional<std::string> v = rt::get_environment_variable(name);
  return v && !rt::trim(*v).empty();
}
}  // namespace

void offscreen_without_display() {
  if (set_in_environment("DISPLAY") || set_in_environment("WAYLAND_DISPLAY")) return;
  if (started_on_command_file()) {
    no_display = true;
    // A platform already chosen in the environment is kept.
    if (!set_in_environment("QT_QPA_PLATFORM"))
      rt::set_environment_variable("QT_QPA_PLATFORM", std::string("offscreen"));
    return;
  }
  // The windows of an interactive run need a screen (unless a platform
  // was chosen): said, instead of the toolkit's abort.
  if (set_in_environment("QT_QPA_PLATFORM")) return;
  rt::write_record(0, "curvane: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                      "a command file (.cmd) runs without one");
  rt::stop_program(1);
}

void quiet_start_on_command_file() {
  if (!started_on_command_file()) return;
  // Needed before the swap below, which takes unattended_box from script_hooks.
  install_script_hooks();
  box_before_run = shell_hooks.box;
  shell_hooks.box = script_hooks.unattended_box;
}

void command_line() {
  // Puts the ordinary box back before the command line is handled; after a start without a command
  // file there is nothing to restore.
  if (box_before_run) {
    shell_hooks.box = *box_before_run;
    box_before_run.reset();
  }
  install_script_hooks();
  ligne_commande();
  // A command file ends the program here, with status 1 if it was stopped and 0 if it was not;
  // otherwise control returns to the caller.
  if (run_curvane_by_command_file) rt::stop_program(command_file_stopped ? 1 : 0);
}

}  // namespace curvane
