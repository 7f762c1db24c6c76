/*
 * Runs the two commands that start from a unit cell: one generates a list of reflections and shows
 * it in a window, the other shows the cell volume in a box. Both build an item table from the same
 * cell rows, fill it from the model's stored texts, show it, and read the texts back by item
 * position. The model then checks and takes the texts before it computes. Row order and item
 * numbers therefore depend on each other and must change together.
 */
#include "curvane/screens/tools/reflections_gen_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "curvane/model/shell/hooks.h"
#include "curvane/model/tools/cell_volume.h"
#include "curvane/model/tools/reflections_gen.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/tools/molecular_weight_screen.h"
#include "panelo/services.h"
#include "panelo/windows.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

using namespace panelo;

// Labels and fields alternate, which cell_of and put_cell rely on: field i stands at first + 2 * i
// + 1. With first = 2, gamma (i = 5) is item 13.
constexpr Item_Row cell_rows[] = {
    {DLG_STATIC, "a (A):"},       {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 60},
    {DLG_STATIC, "b (A):"},       {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 60},
    {DLG_STATIC, "c (A):"},       {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 60},
    {DLG_STATIC, "alpha (deg):"}, {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 60},
    {DLG_STATIC, "beta (deg) :"}, {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 60},
    {DLG_STATIC, "gamma (deg):"}, {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 60},
};
constexpr Item_Row hkl_head_rows[] = {
    {DLG_STATIC, "TITLE :"},
    {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 120},
};
// These follow 2 head items and 12 cell items, so they begin at item 14: the fields are items 15,
// 17 and 19, and the space-group list is item 21.
constexpr Item_Row hkl_tail_rows[] = {
    {DLG_STATIC, "Enter wavelength (A):", DLG_AUTO, DLG_AUTO, 100}, {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 60},
    {DLG_STATIC, "2Theta_min (deg):"},     {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 60},
    {DLG_STATIC, "2Theta_max (deg):"},     {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 60},
    {DLG_STATIC, "Space group:"},          {DLG_COMBOBOX, {}, DLG_AUTO, DLG_AUTO, 120},
};

void add_rows(Items& items, std::span<const Item_Row> rows) {
  for (const auto& r : rows) add_item(items, r);
}

// The six cell fields from the item at first (labels and fields in turn).
std::array<std::string, 6> cell_of(const Items& items, std::size_t first) {
  std::array<std::string, 6> t;
  for (std::size_t i = 0; i < 6; ++i) t[i] = field(items[first + 2 * i + 1]);
  return t;
}
void put_cell(Items& items, std::size_t first, const std::array<std::string, 6>& t) {
  for (std::size_t i = 0; i < 6; ++i) put_field(items[first + 2 * i + 1], rt::trim(rt::adjustl(t[i])));
}

int hkl_window = 0;

}  // namespace

void hkl_generation() {
  if (!hkl_gen_module::hkl_initialised) init_hkl_generation_parameters();
  Hkl_Dialog_Fields f = hkl_dialog_fields();
  Items items;
  add_rows(items, hkl_head_rows);
  add_rows(items, cell_rows);
  add_rows(items, hkl_tail_rows);
  add_item(items, {DLG_OK});
  add_item(items, {DLG_CANCEL});
  put_field(items[1], f.title);
  put_cell(items, 2, f.cell);
  put_field(items[15], rt::trim(rt::adjustl(f.wavelength)));
  put_field(items[17], f.two_theta_min);
  put_field(items[19], f.two_theta_max);
  set_dialog_item(items[21], {.list = f.entries, .modify = true});
  items[21].style |= 0x3;  // a drop-down list, shown as the others
  // The selection counts from 1 and the entries from 0, so f.selected must lie between 1 and the
  // number of entries.
  rt::assign(items[21].value_text, f.entries[static_cast<std::size_t>(f.selected - 1)]);
  const int button = show_items(items, {.title = "Enter HKL generation parameters:"});
  Hkl_Dialog_Fields typed = f;
  typed.title = field(items[1]);
  typed.cell = cell_of(items, 2);
  // An empty cell field ends the command without a message, whichever button closed the dialog.
  for (const auto& c : typed.cell)
    if (rt::trim(c).empty()) return;
  if (button != DLG_OK) return;
  typed.wavelength = field(items[15]);
  typed.two_theta_min = field(items[17]);
  typed.two_theta_max = field(items[19]);
  const std::string chosen(rt::trim(items[21].value_text));
  const auto at = std::find(f.entries.begin(), f.entries.end(), chosen);
  // The text shown in the list decides first: a match with the first entry gives 1. Without a
  // match the item's own number counts if it is from 1 to 230, and failing that the former
  // selection stays.
  typed.selected = at != f.entries.end()                   ? static_cast<int>(at - f.entries.begin()) + 1
                   : items[21].value >= 1 && items[21].value <= 230 ? items[21].value
                                                                     : f.selected;
  if (!take_hkl_generation_fields(typed)) return;
  std::string message;
  const auto files = generate_hkl_files(current_directory(), &message);
  if (!files) {
    message_box(message, "Curvane message:");
    return;
  }
  hkl_window = open_tool_window("HKL list: " + files->out, 0.5f, 0.05f, 0.45f, 0.45f, files->out);
  message_box(hkl_stored_message(*files), "Curvane message:");
}

void uc_volume() {
  Items items;
  add_rows(items, cell_rows);
  add_item(items, {DLG_OK});
  add_item(items, {DLG_CANCEL});
  put_cell(items, 0, unit_cell_fields());
  const int button = show_items(items, {.title = "Enter unit cell parameters:"});
  const auto typed = cell_of(items, 0);
  for (const auto& c : typed)
    if (rt::trim(c).empty()) return;
  // The order of the two tests matters: after Cancel the typed cell never reaches the model.
  if (button != DLG_OK || !get_unit_cell_parameters(typed)) return;
  if (!volume_calculation()) {
    message_box(impossible_cell_message, "Curvane message: ");
    return;
  }
  message_box(unit_cell_volume_text(), "");
}

}  // namespace curvane
