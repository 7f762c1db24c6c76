/*
 * Lays out tick-box dialogs for choosing patterns, sections, counters and export columns, shows
 * them, and hands the ticks with the OK or Cancel result to the model's closing functions. The two
 * file dialogs are built afresh at each call, while the others keep their items in function
 * statics and so reopen with the boxes as they were left. Boxes are found again by position in the
 * item list, so the order in which items are added and the index arithmetic that reads them must
 * change together.
 */
#include "curvane/screens/plot/selection_dialogs.h"

#include <array>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/selection_dialogs.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"

namespace curvane {

namespace {

using namespace panelo;

constexpr int rows_per_column = 20;

// The seven boxes come first, so section s is item s - 1; the captions are filled in when the
// dialog is built.
constexpr Item_Row section_rows[] = {
    {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100}, {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100}, {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100}, {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100}, {DLG_OK}, {DLG_CANCEL},
};

constexpr Item_Row counter_rows[] = {
    {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100}, {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100}, {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100}, {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100}, {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100}, {DLG_CHECKBOX, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_OK}, {DLG_CANCEL},
};

// Takes a position from 0: k = 19 is still in the first column at x = 10, and k = 20 starts the
// second at x = 110.
int column_x(int k) { return 10 + 100 * (k / rows_per_column); }
// One column is the least, even for an empty list; 20 patterns need one column and 21 need two.
int columns_of(int n) { return n <= 0 ? 1 : (n - 1) / rows_per_column + 1; }

// Reads the box of each of n patterns, the first at item first and the next ones stride items
// apart; first 2 and stride 3 read items 2, 5, 8 and so on.
std::vector<bool> boxes_of(const Items& items, std::size_t first, std::size_t stride, int n) {
  std::vector<bool> boxes;
  for (int i = 0; i < n; ++i) boxes.push_back(items[first + stride * static_cast<std::size_t>(i)].value != 0);
  return boxes;
}

// One column dialog's items, kept with the count they were built for.
struct Column_Items {
  Items items;
  // No real count is negative, so -1 forces the build at the first call.
  int count = -1;
};

// Builds (when the count changed) and shows a column dialog: per pattern
// its label and one box (Y) or two (X and Y).
bool show_columns(Column_Items& kept, bool with_x, int n) {
  // The items are the heading, two or three per pattern, then OK and Cancel: 4 patterns with X and
  // Y make 3 * 4 + 3 = 15.
  const int count = (with_x ? 3 : 2) * n + 3;
  if (kept.count != count) {
    kept.count = nb_item_multi = count;
    kept.items.clear();
    add_item(kept.items, {DLG_STATIC, with_x ? "X    Y" : "Y", 85, 10, 100});
    int last_y = 10;
    for (int i = 1; i <= n; ++i) {
      const int k = i - 1, x = column_x(k), y = 20 + 10 * (k % rows_per_column);
      last_y = y;
      add_item(kept.items, {DLG_STATIC, {}, x, y, 100});
      add_item(kept.items, {DLG_CHECKBOX, {}, x + 75, y, 10});
      // The curves drawn now give the first ticks, at a build only; with X and Y both boxes of a
      // pattern start alike.
      kept.items.back().value = trace_pattern(i) ? 1 : 0;
      if (with_x) {
        add_item(kept.items, {DLG_CHECKBOX, {}, x + 85, y, 10});
        kept.items.back().value = trace_pattern(i) ? 1 : 0;
      }
    }
    // The buttons go under the last column, which may be short: with 25 patterns the last row is
    // at x = 110, y = 60, and OK lands at x = 110, y = 80.
    const int ok_x = 10 + 100 * (columns_of(n) - 1);
    add_item(kept.items, {DLG_OK, {}, ok_x, last_y + 20});
    add_item(kept.items, {DLG_CANCEL, {}, ok_x + 50, last_y + 20});
  }
  // Kept items keep their ticks, but name the curves as they are now (a
  // calculated curve may have replaced another in its place).
  const std::size_t stride = with_x ? 3 : 2;
  // Item 0 is the heading, so with a stride of 3 the labels are items 1, 4, 7 and so on.
  for (int i = 1; i <= n; ++i) put_label(kept.items[1 + stride * static_cast<std::size_t>(i - 1)], column_label(i));
  return show_items(kept.items, {.title = with_x ? "Select X and Y columns to save:" : "Select Y columns to save:",
                                 .width = 100 * columns_of(n) + 100}) == DLG_OK;
}

}  // namespace

void dialog_box_select_files() {
  const int n = listed_patterns();
  Items items;
  int last_y = 10;
  for (int i = 1; i <= n; ++i) {
    const int k = i - 1, x = column_x(k), y = 10 + 10 * (k % rows_per_column);
    last_y = y;
    add_item(items, {DLG_CHECKBOX, {}, x, y, 10});
    items.back().value = trace_pattern(i) ? 1 : 0;
    add_item(items, {DLG_STATIC, {}, x + 10, y, 100});
    put_label(items.back(), curve_title(i));
  }
  const int ok_x = column_x(n - 1) + 10;
  add_item(items, {DLG_OK, {}, ok_x, last_y + 15});
  add_item(items, {DLG_CANCEL, {}, ok_x + 50, last_y + 15});
  const bool ok = show_items(items, {.title = select_files_title(), .width = 150 * columns_of(n)}) == DLG_OK;
  // Box and title are separate items here, hence the stride of 2; the variant below puts the title
  // on the box itself and reads with a stride of 1.
  select_files_closed(ok, boxes_of(items, 0, 2, n));
}

void new_dialog_box_select_files() {
  const int n = listed_patterns();
  Items items;
  int last_y = 11;
  for (int i = 1; i <= n; ++i) {
    const int k = i - 1, x = column_x(k), y = 11 * (k % rows_per_column + 1);
    last_y = y;
    add_item(items, {DLG_CHECKBOX, {}, x, y, 100});
    put_label(items.back(), curve_title(i));
    items.back().value = trace_pattern(i) ? 1 : 0;
  }
  const int ok_x = column_x(n - 1);
  add_item(items, {DLG_OK, {}, ok_x, last_y + 20});
  add_item(items, {DLG_CANCEL, {}, ok_x + 50, last_y + 20});
  const bool ok = show_items(items, {.title = select_files_title(), .width = 105 * columns_of(n)}) == DLG_OK;
  new_select_files_closed(ok, boxes_of(items, 0, 1, n));
}

void dialog_box_select_sections() {
  static Items items;
  if (items.empty()) {
    items = items_of(section_rows);
    for (int s = 1; s <= 7; ++s) {
      put_label(items[static_cast<std::size_t>(s - 1)], section_caption(s));
      items[static_cast<std::size_t>(s - 1)].value = trace_section(s) ? 1 : 0;
    }
  }
  const bool ok = show_items(items, {.title = "- Select sections to plot -", .width = 100}) == DLG_OK;
  std::array<bool, 7> boxes{};
  for (std::size_t s = 0; s < 7; ++s) boxes[s] = items[s].value != 0;
  sections_closed(ok, boxes);
}

void dialog_box_select_detecteurs() {
  static Items items;
  if (items.empty()) {
    items = items_of(counter_rows);
    for (int c = 1; c <= 10; ++c) {
      // Each section has ten counters in a row in the pattern numbering: counter 4 of section 3 is
      // pattern 10 * 2 + 4 = 24.
      const int p = 10 * (num_section_to_plot - 1) + c;
      put_label(items[static_cast<std::size_t>(c - 1)], counter_caption(c));
      // The size test comes first, so that trace_pattern is not indexed past its end when the last
      // section has fewer than ten counters.
      items[static_cast<std::size_t>(c - 1)].value = p <= trace_pattern.size() && trace_pattern(p) ? 1 : 0;
    }
  }
  const bool ok = show_items(items, {.title = "- Select detectors to plot -", .width = 100}) == DLG_OK;
  std::array<bool, 10> boxes{};
  for (std::size_t c = 0; c < 10; ++c) boxes[c] = items[c].value != 0;
  counters_closed(ok, boxes);
}

void save_colonnes_dialog_box(std::vector<bool>& x_selected, std::vector<bool>& y_selected) {
  static Column_Items kept;
  const int n = listed_patterns();
  const bool ok = show_columns(kept, true, n);
  // Each pattern holds a label, an X box and a Y box after the heading, so X starts at item 2 and
  // Y at item 3.
  columns_closed(ok, boxes_of(kept.items, 2, 3, n), boxes_of(kept.items, 3, 3, n), &x_selected, y_selected);
}

void save_colonnes_yy_dialog_box(std::vector<bool>& y_selected) {
  static Column_Items kept;
  const int n = listed_patterns();
  const bool ok = show_columns(kept, false, n);
  // With no X boxes the stride falls to 2, and the null pointer stands for the absent X selection.
  columns_closed(ok, {}, boxes_of(kept.items, 2, 2, n), nullptr, y_selected);
}

}  // namespace curvane
