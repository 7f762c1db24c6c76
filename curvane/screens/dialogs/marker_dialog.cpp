/*
 * Asks for the marker type and size of the displayed patterns, and for a file extension.
 * change_patterns_markers finds which patterns are drawn, opens one dialog for all or one for
 * each, and redraws at the end if modif_pattern_marker is set.
 */
#include "curvane/screens/dialogs/marker_dialog.h"

#include "curvane/model/dialogs/marker_dialog.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/shift_dialogs.h"
#include "panelo/dialogs.h"

namespace curvane {

namespace {

using namespace panelo;

// Item positions carry meaning: radio buttons 1 to 8 are the marker types themselves, so "Circle"
// is type 4, and item 10 is the size. A row inserted among them would shift both.
constexpr Item_Row marker_rows[] = {
    {DLG_GROUPBOX, "Select type of marker:", DLG_AUTO, DLG_AUTO, 80, 0, true},
    {DLG_RADIOBUTTON, "Plus sign", 10, 21, 80},
    {DLG_RADIOBUTTON, "Cross", 10, 32, 80},
    {DLG_RADIOBUTTON, "Star", 10, 43, 80},
    {DLG_RADIOBUTTON, "Circle", 10, 54, 80},
    {DLG_RADIOBUTTON, "Filled Circle", 10, 65, 80},
    {DLG_RADIOBUTTON, "Square", 10, 76, 80},
    {DLG_RADIOBUTTON, "Filled square", 10, 87, 80},
    {DLG_RADIOBUTTON, "Vertical bar", 10, 98, 80},
    {DLG_STATIC, "Select size of marker:", 10, 120, 100, 0, true},
    {DLG_EDIT, {}, 10, 131, 25, 0, false, 0, DLG_REAL | DLG_SPINNER},
    {DLG_OK, {}, 10, 153},
    {DLG_CANCEL, {}, 60, 153},
};

constexpr Item_Row extension_rows[] = {
    {DLG_STATIC, "Enter files extension:", 10, 10, 100, 0, true},
    {DLG_EDIT, {}, 100, 10, 50},
    {DLG_OK, {}, 66, 32, 30},
    {DLG_CANCEL, {}, 133, 32, 30},
};

}  // namespace

void dialog_box_select_marker(int n) {
  const marker_opening_t o = marker_dialog_opening(n);
  Items items = items_of(marker_rows);
  for (int k = 1; k <= 8; ++k) items[static_cast<std::size_t>(k)].value = k == o.type ? 1 : 0;
  update_dialog_item_s(items[10], {.value_text = o.size, .real_value = o.size_value, .real_max = 5.0f,
                                   .real_min = 0.0f, .real_step = 0.5f, .format = "(F3.1)"});
  const bool ok = show_items(items, {.title = o.title, .width = 110}) == DLG_OK;
  // Type stays 0 if no button is selected. The result is handed over on Cancel too, with ok false.
  int type = 0;
  for (int k = 1; k <= 8; ++k)
    if (items[static_cast<std::size_t>(k)].value != 0) type = k;
  marker_dialog_closed(ok, n, type, field(items[10]));
}

void change_patterns_markers() {
  log_line("> Change patterns markers");
  int shown = 0, first = 0;
  // Finds the number of drawn patterns and the first of them. If 2 and 4 are drawn, shown is 2 and
  // first is 2.
  for (int i = 1; i <= Npat + sup; ++i)
    if (trace_pattern(i)) {
      ++shown;
      if (first == 0) first = i;
    }
  if (first == 0) return;
  // Cleared because the question is skipped for a single pattern, which then goes through the loop
  // below.
  same_for_all = false;
  if (shown > 1) {
    dialog_box_same_for_all("marker");
    if (!click_on_ok) return;
  }
  if (same_for_all) {
    dialog_box_select_marker(first);
  } else {
    for (int i = 1; i <= Npat + sup; ++i)
      if (trace_pattern(i)) dialog_box_select_marker(i);
  }
  if (modif_pattern_marker) dessin();
}

void get_extension_box(std::string& extension) {
  Lecture_ok = false;
  Items items = items_of(extension_rows);
  put_field(items[1], extension);
  if (show_items(items, {.title = "Curvane: create buffer file", .width = 200}) != DLG_OK) return;
  // The caller's extension is replaced only by an accepted entry; Cancel or a refused text leaves
  // it as it was.
  if (const auto e = extension_pattern(field(items[1]))) extension = *e;
}

}  // namespace curvane
