/*
 * Shows the outside programs' commands in an editable dialog and passes the result on to be
 * stored. application_rows supplies the labels, commands and browse titles, and each row takes
 * three consecutive dialog items, an arrangement on which both the filling loop and browse_exe
 * rely. The command entry saves the settings if click_on_ok is set once the dialog has closed.
 */
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "curvane/model/dialogs/guides.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "panelo/common_dialogs.h"
#include "panelo/dialogs.h"
#include "platform/runtime/ftext.h"

// The system-applications dialog (apart from the windows' drawing: the
// file dialog's header and the drawing's cannot share a unit).
namespace curvane {

using namespace panelo;

namespace {

// Seven groups of label, edit and button, then OK and Cancel. Row r starts at item 3 * r, so an
// eighth application would need its own group before OK and a larger fields array.
constexpr Item_Row application_row_items[] = {
    {DLG_STATIC, {}, 10, 10},  {DLG_EDIT, {}, 75, 10, 200},  {DLG_PUSHBUTTON, "Browse", 290, 10},
    {DLG_STATIC, {}, 10, 30},  {DLG_EDIT, {}, 75, 30, 200},  {DLG_PUSHBUTTON, "Browse", 290, 30},
    {DLG_STATIC, {}, 10, 50},  {DLG_EDIT, {}, 75, 50, 200},  {DLG_PUSHBUTTON, "Browse", 290, 50},
    {DLG_STATIC, {}, 10, 70},  {DLG_EDIT, {}, 75, 70, 200},  {DLG_PUSHBUTTON, "Browse", 290, 70},
    {DLG_STATIC, {}, 10, 90},  {DLG_EDIT, {}, 75, 90, 200},  {DLG_PUSHBUTTON, "Browse", 290, 90},
    {DLG_STATIC, {}, 10, 110}, {DLG_EDIT, {}, 75, 110, 200}, {DLG_PUSHBUTTON, "Browse", 290, 110},
    {DLG_STATIC, {}, 10, 130}, {DLG_EDIT, {}, 75, 130, 200}, {DLG_PUSHBUTTON, "Browse", 290, 130},
    {DLG_OK, {}, 60, 170},     {DLG_CANCEL, {}, 160, 170},
};

// A Browse button: the chosen executable shown in the row's field.
bool browse_exe(int /*window*/, std::span<dialog_t> items, int number) {
  // Item numbers count from 1, so the buttons are 3, 6, 9 and so on. Button 9 gives row 2, and its
  // edit is items[7]. A number below 3 wraps to a huge index, which the next test catches.
  const std::size_t row = static_cast<std::size_t>(number / 3 - 1);
  const auto rows = application_rows();
  if (row >= rows.size()) return true;
  std::string file = browse_start(field(items[static_cast<std::size_t>(number - 2)]));
  // The file dialog writes the chosen path into this string, so it is padded with blanks to at
  // least 256 characters and trimmed afterwards; a longer path is not cut.
  file.resize(std::max<std::size_t>(file.size(), 256), ' ');
  static constexpr std::string_view filters[] = {"executable file", "*.exe"};
  if (!get_open_file_name(file, {.title = rows[row].browse_title, .filters = filters, .flags = OFN_FILEMUSTEXIST}))
    return true;
  dialog_t& edit = items[static_cast<std::size_t>(number - 2)];
  put_field(edit, rt::trim(file));
  update_dialog_item_s(edit, {.value_text = std::string(rt::trim(file))});
  return true;
}

}  // namespace

void define_system_applications() {
  // Lowered first so that an OK left over from an earlier dialog cannot make the command save the
  // settings.
  click_on_ok = false;
  Items items = items_of(application_row_items);
  const auto rows = application_rows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    put_label(items[3 * r], rows[r].label);
    put_field(items[3 * r + 1], rt::trim(*rows[r].command));
    items[3 * r + 2].procedure = browse_exe;
  }
  const bool ok = show_items(items, {.title = "Define system applications:", .width = 350}) == DLG_OK;
  std::array<std::string, 7> fields;
  for (std::size_t r = 0; r < rows.size(); ++r) fields[r] = field(items[3 * r + 1]);
  applications_closed(ok, fields);
}

void define_applications_command() {
  log_line("> Define applications for Curvane.");
  define_system_applications();
  if (click_on_ok) save_curvane_setup();
}

}  // namespace curvane
