/*
 * Shows the plot limits and graduations for editing and returns the answer to the model. The
 * fields are filled from zoom_dialog_fields, read back once the box closes, and passed to
 * zoom_dialog_closed together with the values first shown. Both axes share the same two helpers
 * and differ only in the item they start from.
 */
#include "curvane/screens/dialogs/zoom_dialog.h"

#include <array>

#include "curvane/model/dialogs/zoom_dialog.h"
#include "curvane/screens/plot/dialog_tables.h"

namespace curvane {

namespace {

using namespace panelo;

// A row: its label at 10, its field at 120 and its Auto box at 200.
#define ZOOM_ROW(label, y) {DLG_STATIC, label, 10, y, 120}, {DLG_EDIT, {}, 120, y, 50}, {DLG_CHECKBOX, {}, 200, y, 10}

// Item 0 is the Auto heading, then each ZOOM_ROW adds three items: the X rows start at 1, 4, 7, 10
// and 13, the Y rows at 16 to 28, and the minor interval fields are 32 and 34. Rows with an empty
// label get theirs when the dialog opens.
constexpr Item_Row zoom_rows[] = {
    {DLG_STATIC, "Auto", 200, 10},
    ZOOM_ROW({}, 21),
    ZOOM_ROW({}, 32),
    ZOOM_ROW("Number of major X intervals:", 43),
    ZOOM_ROW("First X graduation:", 54),
    ZOOM_ROW("Last X graduation:", 65),
    ZOOM_ROW({}, 87),
    ZOOM_ROW({}, 98),
    ZOOM_ROW("Number of major Y intervals:", 109),
    ZOOM_ROW("First Y graduation:", 120),
    ZOOM_ROW("Last Y graduation:", 131),
    {DLG_STATIC, "Number of minor X intervals:", 10, 153, 120},
    {DLG_EDIT, {}, 120, 153, 50},
    {DLG_STATIC, "Number of minor Y intervals:", 10, 164, 120},
    {DLG_EDIT, {}, 120, 164, 50},
    {DLG_OK, {}, 83, 186},
    {DLG_CANCEL, {}, 166, 186},
};
#undef ZOOM_ROW

// The first item of each row of an axis (X from 1, Y from 16).
void put_axis(Items& items, std::size_t first, const zoom_axis_fields_t& f) {
  const std::array<const std::string*, 5> texts{&f.min, &f.max, &f.major, &f.first, &f.last};
  const std::array<bool, 5> boxes{f.auto_min, f.auto_max, f.auto_major, f.auto_first, f.auto_last};
  for (std::size_t r = 0; r < 5; ++r) {
    // With first = 16 and r = 3, the first Y graduation, the field is item 26 and its box item 27.
    put_field(items[first + 3 * r + 1], *texts[r]);
    items[first + 3 * r + 2].value = boxes[r] ? 1 : 0;
  }
}
zoom_axis_fields_t axis_of(const Items& items, std::size_t first) {
  auto box = [&](std::size_t r) { return items[first + 3 * r + 2].value != 0; };
  auto text = [&](std::size_t r) { return field(items[first + 3 * r + 1]); };
  // The values are matched by position, five texts then five boxes, so this order must follow the
  // members of zoom_axis_fields_t.
  return {text(0), text(1), text(2), text(3), text(4), box(0), box(1), box(2), box(3), box(4)};
}

}  // namespace

void new_dialog_box_zoom() {
  Items items = items_of(zoom_rows);
  const std::array<std::string, 4> labels = zoom_limit_labels();
  put_label(items[1], labels[0]);
  put_label(items[4], labels[1]);
  put_label(items[16], labels[2]);
  put_label(items[19], labels[3]);
  const zoom_fields_t shown = zoom_dialog_fields();
  put_axis(items, 1, shown.x);
  put_axis(items, 16, shown.y);
  put_field(items[32], shown.minor_x);
  put_field(items[34], shown.minor_y);
  const bool ok = show_items(items, {.title = "Select plot extrema and graduations:"}) == DLG_OK;
  zoom_fields_t typed{axis_of(items, 1), axis_of(items, 16), field(items[32]), field(items[34])};
  zoom_dialog_closed(ok, typed, shown);
}

}  // namespace curvane
