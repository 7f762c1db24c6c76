#include "curvane/screens/tools/user_programs_screen.h"

#include <string>

#include "curvane/model/shell/hooks.h"
#include "curvane/model/tools/help_pages.h"
#include "curvane/model/tools/user_programs.h"
#include "curvane/screens/tools/run_screens.h"
#include "panelo/services.h"
#include "panelo/windows.h"
#include "platform/runtime/help_pages.h"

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
  // The document beside curvane.hlp, else the suite's page.
  const std::string own = curvane_help_file();
  const std::string file = panelo::help_document(own).empty() ? rt::help_page("", curvane_page) : own;
  std::string reason;
  if (!panelo::start_win_help({.help_file = file, .command = 11, .reason = &reason}) && !reason.empty())
    message_box(reason, "Curvane message: ");
}

}  // namespace curvane
