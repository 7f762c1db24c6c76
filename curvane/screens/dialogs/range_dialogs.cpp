/*
 * Shows small dialogs, each built from an item table or a computed layout, and hands the answers
 * on. A table becomes an Items record, the model's opening function supplies texts or starting
 * choices, show_items runs the box, and the matching closed function receives the OK flag with the
 * contents. The count-unit and yes/no boxes skip the model and answer through their reference
 * argument. Items are addressed by their position, so a table and the indexes that read it must
 * change together.
 */
#include "curvane/screens/dialogs/range_dialogs.h"

#include <array>
#include <string>

#include "curvane/model/dialogs/range_dialogs.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "panelo/dialogs.h"

namespace curvane {

namespace {

using namespace panelo;

// Items 0 to 5 are three label and field pairs, 6 and 7 the two formats, 8 and 9 the buttons;
// put_rows and dialog_box_2theta_limits count on these positions.
constexpr Item_Row step_rows[] = {
    {DLG_STATIC, {}, 10, 10, 100},
    {DLG_EDIT, {}, 120, 10, 50},
    {DLG_STATIC, {}, 10, 21, 100},
    {DLG_EDIT, {}, 120, 21, 50},
    {DLG_STATIC, {}, 10, 32, 100},
    {DLG_EDIT, {}, 120, 32, 50},
    {DLG_RADIOBUTTON, "Tessaro/Curvane format", 10, 54, 125},
    {DLG_RADIOBUTTON, "Checkcell format", 10, 65, 125},
    {DLG_OK, {}, 73, 87, 30},
    {DLG_CANCEL, {}, 146, 87, 30},
};

constexpr Item_Row xy_rows[] = {
    {DLG_STATIC, {}, 10, 10, 120}, {DLG_EDIT, {}, 120, 10, 50},          {DLG_STATIC, {}, 10, 21, 120},
    {DLG_EDIT, {}, 120, 21, 50},   {DLG_CHECKBOX, "Write header", 10, 32, 100},
    {DLG_OK, {}, 73, 54, 30},      {DLG_CANCEL, {}, 146, 54, 30},
};

constexpr Item_Row cps_rows[] = {
    {DLG_RADIOBUTTON, "Countings", 30, 10, 100},
    {DLG_RADIOBUTTON, "Counts per second", 30, 20, 100},
    {DLG_OK, {}, 30, 50},
    {DLG_CANCEL, {}, 80, 50},
};

constexpr Item_Row yes_no_rows[] = {
    {DLG_YES, "YES", 10, 10, 50},
    {DLG_NO, "NO", 70, 10, 50},
};

// Each group box stands just before its five buttons, so space n (1 to 5) is item n on the initial
// side and item 6 + n on the final side: final space 3 is item 9, the d button.
constexpr Item_Row x_space_rows[] = {
    {DLG_GROUPBOX, "Initial space:", 5, 10, 90, 0, true},
    {DLG_RADIOBUTTON, "2theta/tof/Energy", 10, 21, 80},
    {DLG_RADIOBUTTON, "Q (\u00c5-1)", 10, 32, 80},
    {DLG_RADIOBUTTON, "d (\u00c5)", 10, 43, 80},
    {DLG_RADIOBUTTON, "SinTheta/l (\u00c5-1)", 10, 54, 80},
    {DLG_RADIOBUTTON, "s=1/d (\u00c5-1)", 10, 65, 80},
    {DLG_GROUPBOX, "Final space:", 105, 10, 90, 0, true},
    {DLG_RADIOBUTTON, "2theta/tof/Energy", 110, 21, 80},
    {DLG_RADIOBUTTON, "Q (\u00c5-1)", 110, 32, 80},
    {DLG_RADIOBUTTON, "d (\u00c5)", 110, 43, 80},
    {DLG_RADIOBUTTON, "SinTheta/l (\u00c5-1)", 110, 54, 80},
    {DLG_RADIOBUTTON, "s=1/d (\u00c5-1)", 110, 65, 80},
    {DLG_OK, {}, 30, 87},
    {DLG_CANCEL, {}, 130, 87},
};

// The labels and fields of the first n rows (label, field) from the opening.
void put_rows(Items& items, const step_range_opening_t& o, std::size_t n) {
  // Row k takes items 2k and 2k + 1, so the table must begin with n such pairs; row 2 is items 4
  // and 5.
  for (std::size_t k = 0; k < n; ++k) {
    put_label(items[2 * k], o.labels[k]);
    put_field(items[2 * k + 1], o.fields[k]);
  }
}
// The choice taken when the fields were read; a refusal in its box.
void take(const range_result_t& r, int& choice) {
  // Without a choice the caller's variable keeps its value, whether or not a message follows.
  if (r.choice) choice = *r.choice;
  if (!r.message.empty()) info_box = message_box(r.message, "Curvane message:");
}

// The selected button among items first ... first + 4 (1 ... 5; 0 none).
int selected(const Items& items, std::size_t first) {
  int chosen = 0;
  for (std::size_t k = 0; k < 5; ++k)
    if (items[first + k].value != 0) chosen = static_cast<int>(k) + 1;
  return chosen;
}

}  // namespace

void dialog_box_2theta_limits(int& layout) {
  Items items = items_of(step_rows);
  put_rows(items, step_range_opening(), 3);
  items[6].value = 1;
  const bool ok = show_items(items, {.title = "Create INSTRM_0 file:", .width = 220}) == DLG_OK;
  take(step_range_closed(ok, {field(items[1]), field(items[3]), field(items[5])}, items[6].value != 0), layout);
}

void dialog_box_2theta_limits_xy(int& header) {
  Items items = items_of(xy_rows);
  put_rows(items, xy_range_opening(), 2);
  items[4].value = 1;
  const bool ok = show_items(items, {.title = "Save data as XY file in a selected X range:", .width = 220}) == DLG_OK;
  take(xy_range_closed(ok, {field(items[1]), field(items[3])}, items[4].value != 0), header);
}

// click_on_ok is cleared before the box opens and set only on DLG_OK, so a caller can tell an
// answer from a Cancel, which also leaves cps unchanged. Countings gives 0, counts per second 1.
void dialog_box_cps(int& cps) {
  Items items = items_of(cps_rows);
  items[0].value = 1;
  click_on_ok = false;
  if (show_items(items, {.title = ".UXD data:", .width = 150, .height = 70}) != DLG_OK) return;
  click_on_ok = true;
  cps = items[0].value != 0 ? 0 : 1;
}

void fit_all_points_dialog_box(bool& all) {
  Items items = items_of(yes_no_rows);
  // Closing the box in any way other than YES gives false.
  all = show_items(items, {.title = "Fit all points ?", .width = 150, .place = Place{0.4f, 0.4f}}) == DLG_YES;
}

void fit_points_dialog_box() {
  const int n = num_file_on_screen >= 1 ? nombre_de_points(num_file_on_screen) : 0;
  fit_points_opening(n);
  const fit_points_layout_t l = fit_points_layout(n);
  Items items;
  for (const auto& b : l.boxes) {
    add_item(items, {DLG_CHECKBOX, {}, b.x, b.y, 100});
    put_label(items.back(), b.text);
    items.back().value = 1;
  }
  // The buttons come after the check boxes, so item k is still box k when the states are read back
  // below.
  add_item(items, {DLG_OK, {}, l.ok_x, l.ok_y});
  add_item(items, {DLG_CANCEL, {}, l.cancel_x, l.cancel_y});
  const bool ok = show_items(items, {.title = "Select points for the linear fit", .width = l.width}) == DLG_OK;
  std::vector<bool> checked;
  for (std::size_t k = 0; k < l.boxes.size(); ++k) checked.push_back(items[k].value != 0);
  fit_points_closed(ok, checked);
}

void change_x_space_from_x1_to_x2() {
  const std::array<int, 2> at = x_space_opening();
  Items items = items_of(x_space_rows);
  items[static_cast<std::size_t>(at[0])].value = 1;
  items[static_cast<std::size_t>(6 + at[1])].value = 1;
  const bool ok = show_items(items, {.title = "X space transformation", .width = 220}) == DLG_OK;
  x_space_closed(ok, selected(items, 1), selected(items, 7));
}

}  // namespace curvane
