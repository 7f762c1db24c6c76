/*
 * Asks for the frame width, the graduation numbers, the grid, the written graduations, the legends
 * and the tick positions of a plot. Each dialog turns a constexpr table of rows into items, fills
 * the edit, bar or box records by their index and shows them with show_items. The answers are read
 * back from the same records and passed, with the OK flag, to a closing function of the model,
 * which gets them on Cancel as well. The index numbers used in the functions follow the order of
 * the rows, so a table and its function change together.
 */
#include "curvane/screens/plot/frame_dialogs.h"

#include <array>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/frame_dialogs.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/view_dialogs.h"

namespace curvane {

namespace {

using namespace panelo;

constexpr Item_Row frame_width_rows[] = {
    {DLG_STATIC, "Frame width [0.2-0.8]:", 10, 10, 70, 0, true},
    {DLG_EDIT, {}, 100, 10, 30, 0, false, 0, DLG_REAL | DLG_SPINNER},
    {DLG_OK, {}, 25, 34},
    {DLG_CANCEL, {}, 75, 34},
};

// Three records per line: the caption, the scroll bar and an empty static that receives the number
// as text. dialog_box_graduations finds them by 3 * r + 1 and 3 * r + 2, so an extra record in
// between would shift the bars after it.
constexpr Item_Row graduation_rows[] = {
    {DLG_STATIC, "Number of major X intervals:", 5, 10},  {DLG_SCROLLBAR, {}, 85, 10, 50}, {DLG_STATIC, {}, 140, 10},
    {DLG_STATIC, "Number of major Y intervals:", 5, 21},  {DLG_SCROLLBAR, {}, 85, 21, 50}, {DLG_STATIC, {}, 140, 21},
    {DLG_STATIC, "Number of minor X intervals:", 5, 32},  {DLG_SCROLLBAR, {}, 85, 32, 50}, {DLG_STATIC, {}, 140, 32},
    {DLG_STATIC, "Number of minor Y intervals:", 5, 43},  {DLG_SCROLLBAR, {}, 85, 43, 50}, {DLG_STATIC, {}, 140, 43},
    {DLG_OK, {}, 25, 65},
    {DLG_CANCEL, {}, 75, 65},
};

constexpr Item_Row grid_rows[] = {
    {DLG_CHECKBOX, "X Grid", 50, 10},
    {DLG_CHECKBOX, "Y Grid", 50, 22},
    {DLG_OK, {}, 15, 46},
    {DLG_CANCEL, {}, 75, 46},
};

constexpr Item_Row write_grad_rows[] = {
    {DLG_CHECKBOX, "Write X graduations", DLG_AUTO, DLG_AUTO, 100},
    {DLG_CHECKBOX, "Write Y graduations", DLG_AUTO, DLG_AUTO, 100},
    {DLG_OK},
    {DLG_CANCEL},
};

constexpr Item_Row legend_rows[] = {
    {DLG_STATIC, "X legend:", 10, 10},    {DLG_EDIT, {}, 60, 10, 150},
    {DLG_STATIC, "Y legend:", 10, 30},    {DLG_EDIT, {}, 60, 30, 150},
    {DLG_STATIC, "Main title:", 10, 50},  {DLG_EDIT, {}, 60, 50, 150},
    {DLG_OK, {}, 60, 70},
    {DLG_CANCEL, {}, 110, 70},
};

constexpr Item_Row tics_rows[] = {
    {DLG_STATIC, "Tics shift (for phase #1):", 10, 10, 150, 0, true}, {DLG_EDIT, {}, 150, 10, 50},
    {DLG_STATIC, "Tics interval:", 10, 21, 150, 0, true},             {DLG_EDIT, {}, 150, 21, 50},
    {DLG_STATIC, "Prf diff. shift:", 10, 32, 150, 0, true},           {DLG_EDIT, {}, 150, 32, 50},
    {DLG_OK, {}, 83, 54, 30},
    {DLG_CANCEL, {}, 166, 54, 30},
};

// Two check boxes set from the settings in force, OK and Cancel.
bool two_boxes(std::span<const Item_Row> rows, std::array<bool, 2> state, std::string_view title, int width,
               std::array<bool, 2>& out) {
  // The two check boxes have to be the first two records of rows, since they are set and read by
  // position.
  Items items = items_of(rows);
  items[0].value = state[0] ? 1 : 0;
  items[1].value = state[1] ? 1 : 0;
  const bool ok = show_items(items, {.title = title, .width = width}) == DLG_OK;
  // The states are copied out on Cancel too; only the returned flag tells whether they were
  // accepted.
  out = {items[0].value != 0, items[1].value != 0};
  return ok;
}

}  // namespace

void dialog_box_frame_width() {
  Items items = items_of(frame_width_rows);
  // The limits 0.2 and 0.8 repeat those written in the caption of frame_width_rows.
  update_dialog_item_s(items[1], {.value_text = frame_width_text(), .real_value = cadre.largeur, .real_max = 0.8f,
                                  .real_min = 0.2f, .real_step = 0.01f, .format = "(F4.2)"});
  const bool ok = show_items(items, {.width = 150}) == DLG_OK;
  frame_width_closed(ok, field(items[1]));
}

void dialog_box_graduations() {
  Items items = items_of(graduation_rows);
  const std::array<int, 4> at = graduation_positions();
  for (std::size_t r = 0; r < 4; ++r) {
    // For r = 2, the minor X line, this is record 7 and its label is record 8. A bar runs from 0
    // to 10 in steps of 1.
    update_dialog_item_s(items[3 * r + 1], {.value = at[r], .procedure = horiz_scroll_proc, .int_max = 10,
                                            .int_min = 0, .int_step = 1});
    put_label(items[3 * r + 2], transf_variable_text_formate(static_cast<float>(at[r])));
  }
  const bool ok = show_items(items, {.title = "Select numbers of X and Y graduations:", .width = 160}) == DLG_OK;
  // Bars 1, 4, 7 and 10 stand for major X, major Y, minor X and minor Y, the order in which
  // graduation_positions filled them.
  graduations_closed(ok, {items[1].value, items[4].value, items[7].value, items[10].value});
}

void dialog_box_grille() {
  std::array<bool, 2> boxes{};
  const bool ok = two_boxes(grid_rows, grid_boxes(), "- Plot Grid -", 125, boxes);
  grid_closed(ok, boxes);
}

void dialog_box_write_grad() {
  std::array<bool, 2> boxes{};
  const bool ok = two_boxes(write_grad_rows, write_grad_boxes(), "- Write graduations -", 100, boxes);
  write_grad_closed(ok, boxes);
}

void dialog_box_legende() {
  Items items = items_of(legend_rows);
  put_field(items[1], legend_X.text);
  put_field(items[3], legend_Y.text);
  put_field(items[5], legend_main.text);
  const bool ok = show_items(items, {.title = "Enter plot legend:", .width = 250}) == DLG_OK;
  legend_closed(ok, {field(items[1]), field(items[3]), field(items[5])});
}

void dialog_box_tics_positions() {
  Items items = items_of(tics_rows);
  const std::array<std::string, 3> texts = tics_texts();
  // Captions are even records and edit fields odd ones, so r = 0, 1, 2 gives fields 1, 3 and 5.
  for (std::size_t r = 0; r < 3; ++r) put_field(items[2 * r + 1], texts[r]);
  const bool ok = show_items(items, {.title = "Enter tics and diff. position criteria:", .width = 300}) == DLG_OK;
  tics_closed(ok, {field(items[1]), field(items[3]), field(items[5])});
}

}  // namespace curvane
