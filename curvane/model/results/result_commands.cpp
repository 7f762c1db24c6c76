#include "curvane/model/results/result_commands.h"

#include <optional>
#include <string>

#include "curvane/model/results/results_reading.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"

namespace curvane {

namespace {
void call(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

void open_rietveld_file() {
  if (log_file) write_log_file("> Open a Rietveld file:");
  call(command_hooks.reinitialisation);
  Num_file_format = 0;
  click_on_ok = false;
  call(results_hooks.select_rietveld_format);
  if (!click_on_ok || Num_file_format < file_format.PROF_start || Num_file_format > file_format.PROF_end) return;
  if (!command_hooks.select_open_file) return;
  const std::optional<std::string> chosen = command_hooks.select_open_file(scroll_name.rietveld, "Select a Rietveld file:");
  if (!chosen) return;
  scroll_name.rietveld = scroll_name.selected = current_file_name = *chosen;
  const Name_Directory where = get_name_directory(*chosen);
  fichier_reduit = where.name;
  if (!where.dir.empty()) data_directory = with_final_separator(where.dir);
  lecture_rietveld_file();
  if (Lecture_ok) call(command_hooks.dessin);
  sup = 0;
  peak_search = background_search = false;
  call(command_hooks.modification_menus);
  if (prof_fit_type.CIF && multi_pattern) {
    PRF_buttons = false;
    call(results_hooks.toggle_prf_buttons);
  }
}

}  // namespace curvane
