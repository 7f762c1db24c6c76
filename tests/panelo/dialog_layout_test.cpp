// The flow layout of dialog items in dialog units: stacked rows, label and
// field columns beside and below earlier items, automatic group boxes
// growing round their radio buttons with the tab stop on the selected
// one, new columns, combo boxes counted closed, a width given, the places
// kept for a second layout, and dialog units in pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panelo/dialogs.h"
#include "panelo/errors.h"
#include "tests/panelo/window_fixture.h"

namespace {

using namespace panelo;

class PaneloDialogLayout : public PaneloWindowTest {
 protected:
  static dialog_t item(const DialogItemOptions& o) {
    dialog_t d;
    set_dialog_item(d, o);
    return d;
  }
  static void expect_at(const dialog_t& d, int x, int y) {
    EXPECT_EQ(d.x, x) << "item " << d.number;
    EXPECT_EQ(d.y, y) << "item " << d.number;
  }
};

TEST_F(PaneloDialogLayout, ThreeStackedItems) {
  std::vector<dialog_t> items = {item({.item_type = DLG_STATIC, .text = "Title"}), item({.item_type = DLG_EDIT}),
                                 item({.item_type = DLG_OK})};
  const DialogExtent e = layout_dialog(items);
  expect_at(items[0], 7, 7);
  expect_at(items[1], 7, 7 + 8 + 4);
  expect_at(items[2], 7, 19 + 12 + 4);
  EXPECT_EQ(e.width, 80 + 14);
  EXPECT_EQ(e.height, 35 + 12 + 7);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i].number, i + 1);
  // The places are written back: a second layout keeps them.
  const DialogExtent again = layout_dialog(items);
  expect_at(items[2], 7, 35);
  EXPECT_EQ(again.width, e.width);
  EXPECT_EQ(again.height, e.height);
  // A new column outside a group starts at the top, right of the extent.
  items.push_back(item({.item_type = DLG_CHECKBOX, .x = DLG_NEW_COLUMN}));
  layout_dialog(items);
  expect_at(items[3], 94 + 7, 7);
}

TEST_F(PaneloDialogLayout, LabelAndFieldColumns) {
  std::vector<dialog_t> items = {
      item({.item_type = DLG_STATIC, .text = "a", .width = 40}),
      item({.item_type = DLG_EDIT, .x = DLG_NEXT_TO}),
      item({.item_type = DLG_STATIC, .text = "b", .x = DLG_BELOW, .width = 40}),
      item({.item_type = DLG_EDIT, .x = DLG_NEXT_TO}),
  };
  const DialogExtent e = layout_dialog(items);
  expect_at(items[0], 7, 7);
  expect_at(items[1], 7 + 40 + 4, 7);
  expect_at(items[2], 7, 7 + 8 + 4);  // under the first label, two items back
  expect_at(items[3], 51, 19);
  EXPECT_EQ(e.width, 51 + 80 + 7);
  EXPECT_EQ(e.height, 19 + 12 + 4 + 3);
}

TEST_F(PaneloDialogLayout, AutomaticGroupGrowsRoundItsRadioButtons) {
  std::vector<dialog_t> items = {
      item({.item_type = DLG_GROUPBOX, .text = "Radiation"}),
      item({.item_type = DLG_RADIOBUTTON, .text = "X-ray"}),
      item({.item_type = DLG_RADIOBUTTON, .text = "Neutron"}),
      item({.item_type = DLG_RADIOBUTTON, .text = "Electron", .value = 1}),
      item({.item_type = DLG_OK}),
  };
  const DialogExtent e = layout_dialog(items);
  expect_at(items[0], 7, 7);
  expect_at(items[1], 11, 19);
  expect_at(items[2], 11, 31);
  expect_at(items[3], 11, 43);
  EXPECT_EQ(items[0].height, 43 - 7 + 8 + 4);
  EXPECT_EQ(items[0].width, 64);
  // The tab stop moved from the first button to the selected one.
  EXPECT_EQ(items[1].style & WS_TABSTOP, 0u);
  EXPECT_EQ(items[2].style & WS_TABSTOP, 0u);
  EXPECT_NE(items[3].style & WS_TABSTOP, 0u);
  // After the group: below its last member (y + h + 9), at the group's x.
  expect_at(items[4], 7, 43 + 8 + 9);
  EXPECT_EQ(e.width, 7 + 64 + 7);
  EXPECT_EQ(e.height, 60 + 12 + 4 + 3);

  // Without a selected one the first member keeps the tab stop; a new
  // column inside the group starts right of it, under its header.
  std::vector<dialog_t> two = {
      item({.item_type = DLG_GROUPBOX}),
      item({.item_type = DLG_RADIOBUTTON}),
      item({.item_type = DLG_RADIOBUTTON, .x = DLG_NEW_COLUMN}),
  };
  layout_dialog(two);
  EXPECT_NE(two[1].style & WS_TABSTOP, 0u);
  expect_at(two[2], 7 + 64, 19);
  EXPECT_EQ(two[0].width, 7 + 64 + 56 - 7 + 4);
}

TEST_F(PaneloDialogLayout, ComboCountsClosedAndWidthGiven) {
  std::vector<dialog_t> items = {
      item({.item_type = DLG_COMBOBOX, .list = std::vector<std::string>{"a", "b", "c", "d", "e"}}),
      item({.item_type = DLG_OK}),
  };
  ASSERT_EQ(items[0].height, 42);
  DialogExtent e = layout_dialog(items, 200);
  expect_at(items[1], 7, 7 + 12 + 4);
  EXPECT_EQ(e.width, 200);
  EXPECT_EQ(e.height, 23 + 12 + 7);
  e = layout_dialog(items, std::nullopt, 150);
  EXPECT_EQ(e.width, 94);
  EXPECT_EQ(e.height, 150);
}

TEST_F(PaneloDialogLayout, UnsetRecordsAreReported) {
  std::vector<dialog_t> items(2);
  set_dialog_item(items[0], {.item_type = DLG_OK});
  items[1].height = 12;
  int stat = 0;
  layout_dialog(items, std::nullopt, std::nullopt, &stat);
  EXPECT_EQ(stat, 0x10000);
  expect_at(items[1], 7, 23);  // still laid out
}

TEST_F(PaneloDialogLayout, DialogUnitsInPixels) {
  const Rect r = dialog_units_to_pixels({10, 10, 20, 30}, 8, 16);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 60);
  const Rect s = dialog_units_to_pixels({7, 7, 47, 19}, 6, 13);
  EXPECT_EQ(s.left, 10);
  EXPECT_EQ(s.top, 11);
  EXPECT_EQ(s.right, 70);
  EXPECT_EQ(s.bottom, 30);
}

}  // namespace
