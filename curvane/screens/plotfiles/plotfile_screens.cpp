/*
 * Joins the plot-file writers to the screen. The install function stores the save dialog, the
 * viewer launch and the last.pgf writer in the model's hooks; the two export commands log their
 * name, ask for the orientation and then call their writer.
 */
#include "curvane/screens/plotfiles/plotfile_screens.h"

#include <array>
#include <string>

#include "curvane/model/graphics/hpgl.h"
#include "curvane/model/graphics/postscript.h"
#include "curvane/model/plotfiles/pgf_file.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/tools/viewers.h"
#include "curvane/screens/plot/view_dialogs.h"
#include "panelo/common_dialogs.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace curvane {

namespace {

std::optional<std::string> save_dialog(const Save_Request& r) {
  // The proposed name is padded with blanks to 256 characters, or cut there if longer, for the
  // dialog to edit in place; the result is trimmed again on return. A cancel gives nullopt.
  std::string file(rt::trim(r.proposed));
  file.resize(256, ' ');
  const std::array<std::string_view, 2> filter{r.filter_description, r.filter_pattern};
  const std::string folder = rt::trim(r.folder).empty() ? std::string(".") : r.folder;
  if (!panelo::get_save_file_name(file, {.title = r.title,
                                         .initial_directory = folder,
                                         .filters = filter,
                                         .flags = panelo::OFN_OVERWRITEPROMPT}))
    return std::nullopt;
  return std::string(rt::trim(file));
}

}  // namespace

void install_plotfile_hooks() {
  plotfile_hooks.get_save_file_name = save_dialog;
  plotfile_hooks.launch_appli = [](std::string_view kind) { launch_appli(kind); };
  shell_hooks.save_last_pgf = [](const std::string& path) { write_pgf_file(path, false); };
}

void postscript_command() {
  if (log_file) write_log_file("> Save current plot as a PostScript file:");
  // Nothing comes back from the orientation dialog, so the export goes on after a cancel too.
  orientation_box();
  create_postscript_file("");
}

void hpgl_command() {
  if (log_file) write_log_file("> Save current plot as a HPGL file:");
  orientation_box();
  create_hpgl_file();
}

}  // namespace curvane
