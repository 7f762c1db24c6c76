/*
 * Opens the settings, guides and notices in windows whose handles are shared variables, 0 meaning
 * none. A window is closed before its successor is created, so showing the same guide twice does
 * not leave two copies. Whole files go through file_window, which also sets the first line shown,
 * while a guide section is written line by line. The reading notice is a modeless dialog with its
 * own parent window, and the two are opened and closed as a pair. install_dialog_hooks hands the
 * notice and the guide section to the code that reads files and plots.
 */
#include "curvane/screens/dialogs/guide_windows.h"

#include <array>
#include <filesystem>
#include <span>
#include <vector>

#include "curvane/model/dialogs/guides.h"
#include "curvane/model/tools/help_pages.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/commands.h"
#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/mouse/readout_windows.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/shell/menu_commands.h"
#include "panelo/autopaint.h"
#include "panelo/dialogs.h"
#include "panelo/dialogs_shown.h"
#include "panelo/paint_draw.h"
#include "panelo/scroll_text.h"
#include "panelo/services.h"
#include "panelo/windows.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

namespace fs = std::filesystem;
using namespace panelo;

bool exists(const std::string& file) {
  std::error_code ec;
  // The error_code form does not throw: a missing file, a folder or a path that cannot be read all
  // give false.
  return fs::is_regular_file(file, ec);
}

void close(int& window) {
  if (window != 0 && window_exists(window)) destroy_window(window);
  // Reset even when the user has already closed the window, so that a stale handle is not kept.
  window = 0;
}

// A window showing a file, scrolled so that the line is the first shown.
void file_window(int& window, const std::string& title, const std::string& file, float x, float y, float w, float h,
                 int first_line) {
  close(window);
  window = create_window(title, {.x = x, .y = y, .width = w, .height = h, .scroll_text = file,
                                 .paint_mode = paint_scroll_text});
  watch_text_drags(window);
  set_scroll_position({.window = window}, {.line = first_line, .column = 1});
}

// A guide of the Curvane docs folder; nothing when the folder is blank.
void curvane_guide(int& window, const std::string& name, const std::string& title, float y, int first_line,
                   const char* caption) {
  if (rt::len_trim(curvane_path_name) == 0) return;
  const std::string file = docs_file(curvane_path_name, name);
  // Closed before the file is checked, so a missing guide leaves the message and no outdated
  // window.
  close(window);
  if (!exists(file)) {
    info_box = message_box(file + " does not exist ", caption);
    return;
  }
  file_window(window, title + file, file, 0.4f, y, 0.57f, 0.4f, first_line);
}

}  // namespace

void curvane_set() {
  // The old window goes first in both cases, whether the file is shown or the defaults are
  // painted.
  close(settings_window);
  if (exists(curvane_file_setup)) {
    file_window(settings_window, "Curvane.set: " + curvane_file_setup, curvane_file_setup, 0.5f, 0.05f, 0.47f, 0.5f, 1);
    return;
  }
  message_box(missing_settings_text, "Curvane message:");
  settings_window = create_window("Curvane settings:", {.x = 0.5f, .y = 0.05f, .width = 0.47f, .height = 0.5f,
                                                        .paint_mode = paint_auto});
  userpaint ups;
  start_autopaint({.window = settings_window}, ups);
  new_pen(ups, {.color = 0});
  float y = 0.02f;
  for (const std::string& line : default_settings_lines()) {
    write_text(ups, {.text = line, .x = 0.02f, .y = y});
    // Lines are placed by hand at a fixed pitch: the first at 0.02, the second at 0.07, the third
    // at 0.12. Default settings that grow longer also need more height.
    y += 0.05f;
  }
  end_autopaint(ups);
}

void edit_user_guide(const std::string& name) {
  const std::string file = user_guide_to_edit(name);
  if (!exists(file)) {
    info_box = message_box(file + " does not exist", "Curvane message:");
    return;
  }
  open_help_file(file, true);
}

void curvane_ins_text(const std::string& first_key, const std::string& last_key) {
  const std::string file = docs_file(curvane_path_name, "curvane.ins");
  close(Curvane_ins_window);
  if (!exists(file)) return;
  // No result means the section was not found. The earlier section is closed by then, so the
  // window never shows text for other keys.
  const auto lines = guide_section(file, first_key, last_key);
  if (!lines) return;
  Curvane_ins_window = create_window("Curvane.ins: " + file, {.x = 0.4f, .y = 0.05f, .width = 0.57f, .height = 0.4f,
                                                              .paint_mode = paint_scroll_text});
  watch_text_drags(Curvane_ins_window);
  for (const std::string& l : *lines) write_scroll_line({.window = Curvane_ins_window}, l, false);
  // Writing the lines may leave the view further down, so it is put back to the top before the
  // window is updated.
  set_scroll_position({.window = Curvane_ins_window}, {.line = 1, .column = 1});
  update_window(Curvane_ins_window);
}

void tessaro_ins_affichage() {
  const std::string file = docs_file(tessaro_path_name, "tessaro.ins");
  close(Tessaro_ins_window);
  if (!exists(file)) {
    info_box = message_box(file + " does not exist ", "Curvane message:");
    return;
  }
  file_window(Tessaro_ins_window, "Tessaro user's guide: " + file, file, 0.4f, 0.05f, 0.57f, 0.4f, 492);
}

void windic_ins_affichage() {
  curvane_guide(dicvol_ins_window, dicvol_guide_name, "DICVOL06 user's guide: ", 0.0f, 67, "Curvane message:");
}
void treor_ins_affichage() {
  curvane_guide(treor_ins_window, "treor.ins", "TREOR90 user's guide: ", 0.0f, 300, "Curvane message");
}
void cellmult_ins_affichage() {
  curvane_guide(cellmult_ins_window, "cellmult.ins", "Cellmult user's guide: ", 0.0f, 1, "Curvane message");
}

void text_about_curvane_box() {
  const std::string text = text_about_curvane();
  message_box(text, "About Curvane:", box_icon_information);
  if (!log_file) return;
  write_log_file(" ");
  std::size_t start = 0;
  // Logs the text one line at a time. "A\nB" gives "A" and then "B"; with <= in the test, a text
  // ending in a line break also logs its last, empty line, and an empty text logs one blank line.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    write_log_file(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  write_log_file(" ");
}

namespace {
// Kept outside the function because the dialog is modeless: it is still on the screen after
// create_reading_data_box returns, so its item record must outlive the call.
std::array<dialog_t, 1> notice{};
}  // namespace

void create_reading_data_box(const std::string& kind) {
  // A run from the command line shows no notice, and neither handle is touched.
  if (run_Curvane_by_command_line) return;
  // Files may be read and then prepared in succession, so the earlier notice is replaced rather
  // than left without a handle.
  close_reading_data_box();
  const reading_notice_t n = reading_notice(kind);
  tmp_window = create_window("", {.x = 0.4f, .y = 0.5f, .width = 0.0f, .height = 0.5f});
  set_dialog_item(notice[0], {.item_type = DLG_STATIC, .text = n.text, .width = n.width});
  reading_data_box = dialog_box(notice, {.title = n.title, .parent = tmp_window, .width = 250, .modeless = true,
                                         .font = dialog_font()});
}

void close_reading_data_box() {
  // The dialog goes before the window that is its parent. Both handles end at 0, so a second call
  // finds nothing to close.
  close(reading_data_box);
  close(tmp_window);
}

void install_dialog_hooks() {
  command_hooks.display_file_infos = display_file_infos;
  file_hooks.display_file_infos = display_file_infos;
  // Wrapped because the hook passes a string_view while the function takes a std::string.
  file_hooks.reading_box = [](std::string_view stage) { create_reading_data_box(std::string(stage)); };
  file_hooks.close_reading_box = close_reading_data_box;
  plot_hooks.curvane_ins_text = [](std::string_view a, std::string_view b) {
    curvane_ins_text(std::string(a), std::string(b));
  };
  plot_hooks.close_guide_window = [] {
    if (Curvane_ins_window != 0 && window_exists(Curvane_ins_window)) destroy_window(Curvane_ins_window);
    Curvane_ins_window = 0;
  };
}

}  // namespace curvane
