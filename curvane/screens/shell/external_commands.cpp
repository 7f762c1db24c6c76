// The "&External applications" menu's commands that start a program
// themselves: a terminal, the file manager, the suite's Dossel, GValsum
// and GDensel, and the desktop's calculator.
#include <string>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/screens/shell/menu_commands.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace curvane {

namespace {

void start(const std::string& line) {
  if (process_hooks.spawn) process_hooks.spawn(line, {});
}

// A program of the suite: found beside Curvane or on PATH, else in the
// program folder (the name alone when there is none).
std::string suite_program(const std::string& name) {
  const std::string trimmed(rt::trim(name));
  if (const rt::ProgramLookup found = rt::find_sibling_program(trimmed); found.found()) return found.path;
  const std::string folder(rt::trim(curvane_path_name));
  return folder.empty() ? trimmed : folder + "/" + trimmed;
}

}  // namespace

void dos_window_command() {
  log_line(" Open a DOS window:");
  open_dos_window();
}

void explorer_command() {
  log_line(" Run Windows Explorer in the current directory");
  const std::string folder(rt::trim(data_directory));
  start("xdg-open " + quoted(folder.empty() ? "." : folder));
}

void dossel_command() {
  log_line("> Run Dossel program");
  start(quoted(suite_program(dossel)));
}

void gvalsum_command() {
  log_line("> Run GValsum program");
  start(quoted(suite_program(gvalsum)));
}

void dicvol_settings_command() {
  log_line("> Edit the DICVOL settings file: " + std::string(rt::trim(dicvol_ini_file)));
  if (!rt::trim(dicvol_ini_file).empty()) edition_fichier(dicvol_ini_file);
}

void treor_settings_command() {
  log_line("> Edit the TREOR settings file: " + std::string(rt::trim(treor_ini_file)));
  if (!rt::trim(treor_ini_file).empty()) edition_fichier(treor_ini_file);
}

void launcher_command() {
  log_line("> Launch Tessaro toolbar");
  start(quoted(suite_program("sbr")));
}

void sievra_command() {
  log_line("> Launch Sievra program");
  start(quoted(suite_program("sievra")));
}

void gdensel_command() {
  log_line("> Run GDensel program");
  start(quoted(suite_program(gdensel)));
}

void calculator_command() {
  log_line("> Run the Windows calculator.");
  const std::string calculator = calculator_program();
  if (!calculator.empty()) {
    start(quoted(calculator));
    return;
  }
  std::string names;
  for (const char* name : calculator_programs) names += (names.empty() ? "" : ", ") + std::string(name);
  message_box("! No calculator found in PATH (" + names + ") !", message_caption);
}

}  // namespace curvane
