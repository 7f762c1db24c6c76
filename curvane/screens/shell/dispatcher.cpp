#include "curvane/screens/shell/dispatcher.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/reading_entry.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/screens/calc/cwl_fit_screens.h"
#include "curvane/screens/plot/format_dialogs.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_updates.h"
#include "curvane/screens/shell/menus.h"
#include "panelo/common_dialogs.h"
#include "panelo/paint_fonts.h"
#include "panelo/records.h"
#include "panelo/windows.h"
#include "panelo/boxes.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

struct Block {
  int first, last;
};
// The blocks in the order they are tested.
constexpr std::array<Block, 12> blocks{{{101, 134},
                                        {201, 220},
                                        {302, 316},
                                        {401, 417},
                                        {501, 512},
                                        {601, 627},
                                        {701, 709},
                                        {800, 820},
                                        {901, 949},
                                        {1001, 1008},
                                        {1101, 1138},
                                        {2001, 2033}}};

// An open dialog on a name of the data folder, with the filter in
// file_filter (none when it is blank) and the must-exist option.
std::optional<std::string> select_open_file(std::string_view name, std::string_view title) {
  std::string file(rt::trim(name));
  file.resize(256, ' ');
  std::array<std::string_view, 2> filter{file_filter[0], file_filter[1]};
  const bool filtered = !rt::trim(file_filter[1]).empty();
  const std::string folder = rt::trim(data_directory).empty() ? std::string(".") : data_directory;
  if (!panelo::get_open_file_name(file, {.title = title,
                                         .initial_directory = folder,
                                         .filters = filtered ? std::span<const std::string_view>(filter)
                                                             : std::span<const std::string_view>(),
                                         .flags = panelo::OFN_FILEMUSTEXIST}))
    return std::nullopt;
  return std::string(rt::trim(file));
}

// "&View file": a new scroll-text window on the chosen file each time.
void view_file() {
  log_line("> Open a file to view:");
  file_filter = {"", ""};
  const std::optional<std::string> chosen = select_open_file(scroll_name.selected, "Select a file:");
  if (!chosen) return;
  const Name_Directory nd = get_name_directory(*chosen);
  fichier_reduit = nd.name;
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  scroll_name.selected = *chosen;
  scroll_win = panelo::create_window(*chosen, {.x = 0.5f,
                                               .y = 0.05f,
                                               .width = 0.5f,
                                               .height = 0.5f,
                                               .scroll_text = *chosen,
                                               .paint_mode = panelo::paint_scroll_text});
  const int font = panelo::select_font(nullptr, {.face = "courier new", .size = 8.0f});
  panelo::redefine_window(scroll_win, {.font = font});
  log_line("          file name: " + *chosen);
}

void reset_command() {
  log_line("> Reset all the arrays and initialize parameters");
  if (shell_hooks.save_background_points) shell_hooks.save_background_points();
  if (shell_hooks.save_selected_points) shell_hooks.save_selected_points();
  reinitialisation();
  allocate_tmp_arrays();
}

void load_setting_command() {
  log_line("> Select and load a Curvane settings file");
  std::string file(256, ' ');
  static constexpr std::array<std::string_view, 2> filter{"Curvane settings file", "*.set"};
  const std::string folder = rt::trim(data_directory).empty() ? std::string(".") : data_directory;
  if (!panelo::get_open_file_name(file, {.title = "Select a Curvane setting file:",
                                         .initial_directory = folder,
                                         .filters = filter,
                                         .flags = panelo::OFN_FILEMUSTEXIST}))
    return;
  load_setting_file(std::string(rt::trim(file)));
}

void save_settings_command() {
  log_line("> Save current settings in the Curvane.set file");
  save_curvane_setup();
}

// A format dialog: its filter becomes the open dialog's when a format was
// chosen.
void chosen_format(void (*dialog)(Filter_Pair&)) {
  Filter_Pair filter = file_filter;
  dialog(filter);
  if (Num_file_format != 0) file_filter = filter;
}

// An action and what it needs of routines that other parts of the
// program bring (hooks still empty: not yet wired).
struct Action {
  int id;
  void (*run)();
  bool (*ready)();
};
bool always() { return true; }
bool patterns_readable() {
  return command_hooks.dialog_box_format && static_cast<bool>(lecture_fichier_hook);
}
bool raw_readable() {
  return command_hooks.dialog_box_format_raw_data && static_cast<bool>(lecture_fichier_hook);
}
bool buffers_readable() { return patterns_readable() && static_cast<bool>(lecture_fichier_tampon_hook); }

constexpr Action actions[] = {
    {101, open_pattern_file, patterns_readable}, {102, open_raw_data_file, raw_readable},
    {110, open_buffer_file, buffers_readable},   {115, view_file, always},
    {127, reset_command, always},                {128, load_setting_command, always},
    {129, save_settings_command, always},
    {614, cwl_pik_fit_command, always},          {616, [] { single_peak_command(""); }, always},
    {617, [] { single_peak_command("CU"); }, always}, {618, [] { single_peak_command("MO"); }, always},
    {619, [] { single_peak_command("CO"); }, always}, {620, [] { single_peak_command("FE"); }, always},
};

const Action* action_of(int id) {
  for (const Action& a : actions)
    if (a.id == id) return &a;
  return nullptr;
}

}  // namespace

int command_block(int id) {
  for (std::size_t k = 0; k < blocks.size(); ++k)
    if (id >= blocks[k].first && id <= blocks[k].last) return static_cast<int>(k) + 1;
  return 0;
}

bool command_wired(int id) {
  const Action* a = command_block(id) != 0 ? action_of(id) : nullptr;
  return a && a->ready();
}

bool rw_control(int& command, int& /*window*/, int& /*wparam*/, int& /*lparam*/) {
  const int id = command;
  if (!command_wired(id)) return unassigned_command(id);
  action_of(id)->run();
  return true;
}

void install_command_hooks() {
  command_hooks.select_open_file = select_open_file;
  command_hooks.dialog_box_format = [] { chosen_format(dialog_box_format); };
  command_hooks.dialog_box_format_raw_data = [] { chosen_format(dialog_box_format_raw_data); };
  command_hooks.dessin = [] { dessin(); };
  command_hooks.reinitialisation = [] { reinitialisation(); };
  command_hooks.modification_menus = modification_menus;
  command_hooks.menu_item_state = [](int id, int state) {
    if (panelo::menu_item_t* record = menu_record(id)) panelo::change_menu_item_enable(*record, state);
  };
  shell_hooks.full_reset = [] { reinitialisation(); };
  lecture_fichier_hook = lecture_fichier;
  lecture_fichier_tampon_hook = lecture_fichier_tampon;
  panelo::set_pn_control(rw_control);
}

}  // namespace curvane
