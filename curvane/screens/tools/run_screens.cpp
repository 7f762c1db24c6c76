#include "curvane/screens/tools/run_screens.h"

#include <array>
#include <string>
#include <string_view>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/run_command.h"
#include "curvane/model/tools/run_hooks.h"
#include "curvane/model/tools/seq_command.h"
#include "panelo/common_dialogs.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

std::optional<std::string> open_file(const Open_Request& r) {
  std::string file(rt::trim(r.name));
  file.resize(256, ' ');
  // The dialog's patterns are separated by ";" and may hold blanks.
  std::string pattern;
  for (char c : r.pattern)
    if (c != ' ') pattern += c;
  const std::array<std::string_view, 2> filter{r.filter_name, pattern};
  const std::string folder = rt::trim(r.directory).empty() ? std::string(".") : std::string(rt::trim(r.directory));
  if (!panelo::get_open_file_name(
          file, {.title = r.title,
                 .initial_directory = folder,
                 .filters = pattern.empty() ? std::span<const std::string_view>() : std::span<const std::string_view>(filter),
                 .flags = panelo::OFN_FILEMUSTEXIST}))
    return std::nullopt;
  return std::string(rt::trim(file));
}

bool skip_background() {
  return message_box("Do you want to skip refined background parameters  ?", "Curvane \\ Plot of SEQ file parameters:",
                     box_yes_no | box_icon_question) != answer_no;
}

void select_kind(std::string_view kind) {
  install_run_screen_hooks();
  if (kind == "seq" && !file_type.TSXSEQ_SEQ) reset_program();
  select_tsxseq_file(kind);
}

}  // namespace

void install_run_screen_hooks() {
  if (!run_hooks.open_file) run_hooks.open_file = open_file;
  if (!run_hooks.skip_background_box) run_hooks.skip_background_box = skip_background;
}

void run_tessaro_menu() {
  install_run_screen_hooks();
  run_tessaro_command();
}
void run_tsx_seq_menu() {
  install_run_screen_hooks();
  run_tsx_seq_command();
}
void plot_seq_file_menu() { select_kind("seq"); }
void plot_seq_hkl_menu() { select_kind("hkl"); }
void plot_seq_dis_menu() { select_kind("dis"); }
void plot_seq_mic_menu() { select_kind("mic"); }
void previous_hkl_menu() { plot_following_hkl(-1); }
void next_hkl_menu() { plot_following_hkl(+1); }
void previous_dist_menu() { plot_next_dist(-1); }
void next_dist_menu() { plot_next_dist(+1); }
void launch_vistel_menu() {
  install_run_screen_hooks();
  launch_vistel("manu");
}

}  // namespace curvane
