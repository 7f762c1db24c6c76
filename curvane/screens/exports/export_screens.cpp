/*
 * Connects the export commands of the menus to their dialogs and to outside programs. An entry
 * goes through with_hooks, which fills export_hooks and shell_hooks and then runs the export, so
 * that its questions can reach the screens through those hooks. The file name hook ends in
 * save_as_dialog, and a file to be opened in another program goes to start_program_on.
 */
#include "curvane/screens/exports/export_screens.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/exports/export_dialogs.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "curvane/screens/dialogs/range_dialogs.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/selection_dialogs.h"
#include "panelo/common_dialogs.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

using namespace panelo;


// Items 1 and 3 are the fields; the ranges are label text only, and what was typed goes unchanged
// to bitmap_sizes_closed.
constexpr Item_Row bitmap_rows[] = {
    {DLG_STATIC, "Bitmap width [50-1600]:", 10, 10, 90, 0, true},
    {DLG_EDIT, {}, 105, 10, 40},
    {DLG_STATIC, "Bitmap height [50-1200]:", 10, 24, 90, 0, true},
    {DLG_EDIT, {}, 105, 24, 40},
    {DLG_OK, {}, 30, 44},
    {DLG_CANCEL, {}, 95, 44},
};

std::optional<std::string> save_file_name(std::string_view name, std::string_view title, std::string_view folder,
                                          std::string_view description, std::string_view pattern) {
  // A default argument is not part of a function's type, so this five-argument form matches how
  // the hook is called; ask_overwrite stays false.
  return save_as_dialog(name, title, folder, description, pattern);
}

void edit_in_editor(const std::string& file) { start_program_on(my_editor, file); }

// Runs an export with the hooks in place.
template <class F>
void with_hooks(F f) {
  // The hooks are plain assignments, so installing them before each export is harmless to repeat,
  // and no entry depends on another having run first.
  install_export_hooks();
  f();
}

}  // namespace

int start_program_on(std::string_view command, const std::string& file) {
  // The first word is the program and the others its leading arguments; the file goes last as one
  // argument, so a path with spaces is not split. The command "view -r" with "a b.bmp" runs view
  // with the two arguments "-r" and "a b.bmp".
  std::vector<std::string> words = rt::split_command_line(command);
  if (words.empty()) return -1;
  const std::string program = words.front();
  words.erase(words.begin());
  words.push_back(file);
  return rt::execute_program(program, words, false);
}

void install_export_hooks() {
  export_hooks.save_file_name = save_file_name;
  export_hooks.dialog_box_2theta_limits_xy = dialog_box_2theta_limits_xy;
  export_hooks.dialog_box_2theta_limits = dialog_box_2theta_limits;
  export_hooks.save_colonnes_dialog_box = [](std::vector<bool>& x, std::vector<bool>& y) {
    save_colonnes_dialog_box(x, y);
  };
  export_hooks.save_colonnes_yy_dialog_box = [](std::vector<bool>& y) { save_colonnes_yy_dialog_box(y); };
  export_hooks.edition_fichier = edit_in_editor;
  shell_hooks.save_background_points = save_background_points;
  shell_hooks.save_selected_points = save_selected_points;
}

void bitmap_sizes_dialog_box(int& width, int& height) {
  Items items = items_of(bitmap_rows);
  const std::array<std::string, 2> texts = bitmap_sizes_texts();
  put_field(items[1], texts[0]);
  put_field(items[3], texts[1]);
  const bool ok = show_items(items, {.title = "Bitmap size:", .width = 160}) == DLG_OK;
  bitmap_sizes_closed(ok, {field(items[1]), field(items[3])}, width, height);
}

void save_sup_file_entry() { with_hooks(save_sup_command); }
void save_as_multi_file_entry() { with_hooks(save_as_multi_file); }
void save_as_xyy_file_entry() { with_hooks(save_as_xyy_file); }
void save_as_xy_file_entry() {
  with_hooks([] { save_as_xy_file("", "", 1.0f); });
}
void save_as_instrm_0_file_entry() {
  with_hooks([] { save_as_instrm_0_file(""); });
}
void save_as_single_scans_entry() { with_hooks(save_as_single_scans); }
void create_bmp_file_entry() {
  with_hooks([] { create_bmp_file(""); });
}
void save_peaks_entry() { with_hooks(save_peaks_command); }
void save_peaks_prn_entry() { with_hooks(save_peaks_prn_command); }
void save_background_points_entry() { with_hooks(save_background_command); }
void save_selected_points_entry() { with_hooks(save_selected_command); }

std::optional<std::string> save_as_dialog(std::string_view name, std::string_view title, std::string_view folder,
                                          std::string_view description, std::string_view pattern, bool ask_overwrite) {
  std::string file(rt::trim(name));
  // The dialog gets the name in a blank-padded buffer of at least 256 characters; a 10-character
  // name gains 246 blanks, and the trim at the end takes the padding off the chosen path.
  file.resize(std::max<std::size_t>(file.size(), 256), ' ');
  const std::array<std::string_view, 2> filter{description, pattern};
  // A blank folder starts in the current directory. Both start and filter live until the dialog
  // has returned, so options may refer to them without owning copies.
  const std::string start = rt::trim(folder).empty() ? std::string(".") : std::string(folder);
  FileDialogOptions options{.initial_directory = start, .filters = filter};
  if (!title.empty()) options.title = title;
  if (ask_overwrite) options.flags = OFN_LONGNAMES | OFN_CREATEPROMPT | OFN_OVERWRITEPROMPT;
  if (!get_save_file_name(file, options)) return std::nullopt;
  return std::string(rt::trim(file));
}

}  // namespace curvane
