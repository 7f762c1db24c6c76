/*
 * Shows the forms for a curve's line style and pen width and for the frame, and runs the colour
 * chooser over the curves. The forms read and write their controls by position in the item list,
 * so the tables, the loops that build items and the loops that read them must agree. The closing
 * functions of the model get the result with the OK flag, after Cancel as well. Colours use no
 * such form: each chooser result goes straight to the model.
 */
#include "curvane/screens/plot/style_dialogs.h"

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/style_dialogs.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/view_dialogs.h"
#include "panelo/common_dialogs.h"

namespace curvane {

namespace {

using namespace panelo;

constexpr std::uint32_t in = DLG_IN_GROUP;

// The group box is item 0, so the radio buttons are items 1 to 6 and their index is the style
// position itself.
constexpr Item_Row style_rows[] = {
    {DLG_GROUPBOX, "Select pattern style:", DLG_AUTO, DLG_AUTO, 90, 0, true},
    {DLG_RADIOBUTTON, "Non-continuous line", 10, 21, 90, 0, false, in},
    {DLG_RADIOBUTTON, "Continuous line", 10, 32, 90, 0, false, in},
    {DLG_RADIOBUTTON, "Dashed line", 10, 43, 90, 0, false, in},
    {DLG_RADIOBUTTON, "Dotted line", 10, 54, 90, 0, false, in},
    {DLG_RADIOBUTTON, "Histogram", 10, 65, 90, 0, false, in},
    {DLG_RADIOBUTTON, "Filled area", 10, 76, 90, 0, false, in},
    {DLG_OK, {}, 10, 98},
    {DLG_CANCEL, {}, 60, 98},
};

constexpr Item_Row pen_width_rows[] = {
    {DLG_STATIC, "Select pen width:", 5, 10, 100, 0, true},
    {DLG_EDIT, {}, 30, 21, 25, 0, false, 0, DLG_INTEGER | DLG_SPINNER},
    {DLG_OK, {}, 5, 43},
    {DLG_CANCEL, {}, 55, 43},
};

// The order is that of Frame_Features::values, because label r is shown beside value r.
constexpr std::string_view feature_labels[9] = {
    "Frame line thickness:",   "Major X tics thickness:", "Major Y tics thickness:",
    "Minor X tics thickness:", "Minor Y tics thickness:", "Major X tics length:",
    "Major Y tics length:",    "Minor X tics length:",    "Minor Y tics length:"};
constexpr std::string_view side_captions[4] = {"Draw down X line", "Draw up X line", "Draw left Y line",
                                               "Draw right Y line"};

}  // namespace

void dialog_box_select_style(int i) {
  Items items = items_of(style_rows);
  const int selected = style_opening(i);
  // A position of 0 or less leaves every button off; 3 selects the dashed line.
  if (selected > 0) items[static_cast<std::size_t>(selected)].value = 1;
  const bool ok = show_items(items, {.title = style_title(i), .width = 120}) == DLG_OK;
  // Stays 0 when no button is selected.
  int position = 0;
  for (int k = 1; k <= 6; ++k)
    if (items[static_cast<std::size_t>(k)].value != 0) position = k;
  style_closed(ok, i, position);
}

void dialog_box_select_pen_width(int i) {
  pen_width_opening();
  Items items = items_of(pen_width_rows);
  // The spinner opens at 1 whatever the curve's present width, and runs from 1 to 5 in steps of 1.
  update_dialog_item_s(items[1], {.value_text = "1", .value = 1, .int_max = 5, .int_min = 1, .int_step = 1});
  const bool ok = show_items(items, {.title = pen_width_title(i), .width = 100}) == DLG_OK;
  pen_width_closed(ok, i, field(items[1]));
}

void change_pattern_color() {
  modif_pattern_color = false;
  // One choice serves all curves, so the walk below, which asks once for each drawn curve, is
  // skipped.
  if (same_for_all) {
    colour_for_all(choose_color({.title = "Select color for all curves"}));
    return;
  }
  // Curve numbers start at 1, and the sup curves come after the Npat patterns.
  for (int j = 1; j <= Npat + sup; ++j) {
    if (!trace_pattern(j)) continue;
    const std::string title = curve_title(j);
    colour_of_curve(j, choose_color({.title = title}));
  }
}

void dialog_box_frame_features() {
  const Frame_Features now = frame_features();
  Items items;
  for (std::size_t r = 0; r < 9; ++r) {
    const int y = 10 + 11 * static_cast<int>(r);
    add_item(items, {DLG_STATIC, feature_labels[r], 5, y});
    // Each feature adds a label, a bar and a number, so the bar of feature r is item 3 * r + 1:
    // feature 4 has its bar at item 13.
    add_item(items, {DLG_SCROLLBAR, {}, 85, y, 50});
    update_dialog_item_s(items.back(), {.value = now.values[r], .procedure = horiz_scroll_proc, .int_max = 9,
                                        .int_min = 0, .int_step = 1});
    add_item(items, {DLG_STATIC, {}, 140, y});
    // Gives the number its opening text; the bar's own value is what is read back after the dialog
    // closes.
    put_label(items.back(), transf_variable_text_formate(static_cast<float>(now.values[r])));
  }
  for (std::size_t s = 0; s < 4; ++s) {
    add_item(items, {DLG_CHECKBOX, side_captions[s], 5, 120 + 11 * static_cast<int>(s), 150});
    items.back().value = now.sides[s] ? 1 : 0;
  }
  add_item(items, {DLG_OK, {}, 25, 175});
  add_item(items, {DLG_CANCEL, {}, 75, 175});
  const bool ok = show_items(items, {.title = "Select frame features:", .width = 160}) == DLG_OK;
  Frame_Features f;
  for (std::size_t r = 0; r < 9; ++r) f.values[r] = items[3 * r + 1].value;
  // The nine features take items 0 to 26, so the four side boxes are items 27 to 30. A feature
  // added above would move this start by 3.
  for (std::size_t s = 0; s < 4; ++s) f.sides[s] = items[27 + s].value != 0;
  frame_features_closed(ok, f);
}

}  // namespace curvane
