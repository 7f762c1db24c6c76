#include "curvane/screens/tools/user_programs_screen.h"

#include <string>

#include "curvane/model/tools/user_programs.h"
#include "curvane/screens/tools/run_screens.h"
#include "panelo/services.h"
#include "panelo/windows.h"

namespace curvane {

void user_program_command(int i) {
  install_run_screen_hooks();
  run_progr(i);
}

void edit_user_file_command(int i) {
  install_run_screen_hooks();
  edit_user_file(i);
}

void edit_curvane_set_command() {
  // Posted: the close runs once this command has returned to the loop.
  if (edit_curvane_set()) panelo::post_command(panelo::command_close_main);
}

void curvane_hlp() {
  const std::string file = curvane_help_file();
  panelo::start_win_help({.help_file = file, .command = 11});
}

}  // namespace curvane
