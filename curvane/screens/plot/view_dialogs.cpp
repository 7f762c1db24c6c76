/*
 * Fills a dialog table's rows with the current values, shows them and passes the answers, with a
 * flag for OK, to the model's closing function, which is called after a cancel as well. The step
 * and orientation dialogs keep their items in statics filled at the first call, while the X limits
 * are read afresh at each opening. The scroll-bar procedure stands apart and works on a dialog
 * already shown.
 */
#include "curvane/screens/plot/view_dialogs.h"

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/view_dialogs.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {

using namespace panelo;

constexpr Item_Row step_rows[] = {
    {DLG_EDIT, {}, DLG_AUTO, DLG_AUTO, 40, 0, false, 0, DLG_INTEGER | DLG_SPINNER},
    {DLG_OK},
    {DLG_CANCEL},
};

constexpr Item_Row orientation_rows[] = {
    {DLG_RADIOBUTTON, "Lanscape", DLG_AUTO, DLG_AUTO, 100},
    {DLG_RADIOBUTTON, "Portrait (Half)", DLG_AUTO, DLG_AUTO, 100},
    {DLG_OK},
};

// Labels stand at indices 0 and 2 and their edit fields at 1 and 3; dialog_box_focus fills and
// reads them by these numbers, so a row put in between must be matched there.
constexpr Item_Row focus_rows[] = {
    {DLG_STATIC, {}, 10, 10, 100}, {DLG_EDIT, {}, 100, 10, 50},
    {DLG_STATIC, {}, 10, 21, 100}, {DLG_EDIT, {}, 100, 21, 50},
    {DLG_OK, {}, 66, 43, 30},
    {DLG_CANCEL, {}, 133, 43, 30},
};

}  // namespace

bool horiz_scroll_proc(int window, std::span<dialog_t> items, int number) {
  // number counts from 1: bar 3 of 5 items is items[2] and its label items[3]. The size test below
  // leaves the label out when the bar is the last item.
  dialog_t& bar = items[static_cast<std::size_t>(number - 1)];
  if (static_cast<std::size_t>(number) < items.size())
    update_dialog_item_s(items[static_cast<std::size_t>(number)],
                         {.window = window, .text = rt::fmt("(I4)", bar.value) + " "});
  update_dialog_item_s(bar, {.window = window, .value = bar.value});
  return true;
}

void dialog_box_3dlines_step() {
  // Built at the first call; later calls show what the last OK left.
  static Items items;
  static int n = 0;
  if (items.empty()) {
    if (lines3D_step == 0) lines3D_step = 1;
    n = Npat >= 1 && Npat <= nombre_de_points.size() ? nombre_de_points(Npat) : 0;
    items = items_of(step_rows);
    update_dialog_item_s(items[0], {.value_text = std::to_string(lines3D_step), .value = lines3D_step,
                                    .int_max = n - 1, .int_min = 0, .int_step = 1});
  }
  const int last = Npat >= 1 && Npat <= nombre_de_points.size() ? nombre_de_points(Npat) : 0;
  const bool ok = show_items(items, {.title = lines3d_step_title(last), .width = 150, .place = std::nullopt}) == DLG_OK;
  // An emptied field becomes "0" before it is handed on, so the closing function does not get an
  // empty text.
  if (field(items[0]).empty()) put_field(items[0], "0");
  lines3d_step_closed(ok, field(items[0]), last);
}

void orientation_box() {
  static Items items;
  if (items.empty()) {
    items = items_of(orientation_rows);
    items[0].value = orientation_paysage ? 1 : 0;
    items[1].value = orientation_paysage ? 0 : 1;
  }
  const bool ok = show_items(items, {.title = "      Orientation", .width = 100}) == DLG_OK;
  orientation_closed(ok, items[0].value != 0);
}

void dialog_box_focus() {
  Items items = items_of(focus_rows);
  const auto labels = focus_labels();
  const auto texts = focus_texts();
  put_label(items[0], labels[0]);
  put_label(items[2], labels[1]);
  put_field(items[1], texts[0]);
  put_field(items[3], texts[1]);
  const bool ok = show_items(items, {.title = "Select X plot extrema:", .width = 200}) == DLG_OK;
  focus_closed(ok, {field(items[1]), field(items[3])});
}

}  // namespace curvane
