#include "curvane/model/shell/shutdown.h"

#include <filesystem>
#include <fstream>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace curvane {

std::vector<std::string> last_directory_lines(Last_Directory_Name name) {
  const std::string selected(rt::trim(scroll_name.selected));
  if (selected.empty()) return {std::string(rt::trim(data_directory))};
  const Name_Directory parts = get_name_directory(selected);
  // A name given relative to the folder the program was started in (on
  // the command line, say) leaves that folder's full name: the next start
  // may be elsewhere.
  std::filesystem::path dir(parts.dir);
  if (!dir.empty() && dir.is_relative() && !start_folder.empty())
    dir = (std::filesystem::path(start_folder) / dir).lexically_normal();
  if (!dir.empty()) data_directory = with_final_separator(dir.string());
  current_file = parts.name;
  return {std::string(rt::trim(data_directory)), name == Last_Directory_Name::name_only ? current_file : selected,
          rt::fmt("(I4)", Num_file_format)};
}

void write_last_directory(Last_Directory_Name name) {
  if (rt::trim(data_directory).empty()) return;
  const std::string folder = rt::user_settings_folder(true);
  if (folder.empty()) return;
  curvane_dir = folder + "/curvane.dir";
  const std::vector<std::string> lines = last_directory_lines(name);
  // A file that cannot be made is passed over; one that cannot be written
  // is said (and stays as it was).
  const std::string probe = rt::create_temporary_beside(curvane_dir);
  if (probe.empty()) return;
  rt::delete_file(probe);
  if (!rt::replace_file_lines(curvane_dir, lines))
    message_box(" Curvane.dir can not be updated: please check the file properties !!", message_caption);
}

int shutdown_model(bool main_window) {
  click_on_ok = true;
  if (main_window && !skip_exit_message &&
      message_box("Do you really want to quit Curvane?", message_caption, box_yes_no | box_icon_question) != answer_yes) {
    click_on_ok = false;
    return 0;
  }
  // The last plot as the user leaves it: the questions on the point lists
  // that follow take a list left unsaved off the plot.
  if (Npat != 0 && shell_hooks.save_last_pgf)
    shell_hooks.save_last_pgf(curvane_getenv ? curvane_path_name + "/last.pgf" : std::string("last.pgf"));
  if (BG_num != 0 && shell_hooks.save_background_points) shell_hooks.save_background_points();
  if (selected_points_number != 0 && shell_hooks.save_selected_points) shell_hooks.save_selected_points();
  write_last_directory(Last_Directory_Name::name_only);
  // The temporary reflection lists of the program, in the current folder.
  std::error_code ec;
  for (const char* list : {"bragg.hkl", "info.hkl"})
    if (std::filesystem::is_regular_file(list, ec)) std::filesystem::remove(list, ec);
  if (log_file) {
    write_log_file("> Quit Curvane");
    write_log_file(date_line(rt::date_and_time()));
    write_log_file(" ");
  }
  return 1;
}

}  // namespace curvane
