// Reading values out of dialog item records (by number, by identifier,
// item 1 by default, list flags up to the caller's size) and updating a
// record without a shown dialog: values, texts, lists, procedures, images
// and the enabled and shown state kept for the next showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panelo/dialogs.h"
#include "panelo/errors.h"
#include "tests/panelo/window_fixture.h"

namespace {

using namespace panelo;

bool after(int, std::span<dialog_t>, int) { return true; }

class PaneloDialogValues : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    items.resize(3);
    set_dialog_item(items[0], {.item_type = DLG_EDIT, .value_text = "first", .id = 1200, .value = 11,
                               .value_kind = DLG_INTEGER});
    set_dialog_item(items[1], {.item_type = DLG_EDIT, .value_text = "2.5", .id = 1201, .value_kind = DLG_REAL,
                               .real_value = 2.5f, .double_value = 0.125});
    set_dialog_item(items[2], {.item_type = DLG_LISTBOX, .id = 1202,
                               .list = std::vector<std::string>{"a", "b", "c", "d", "e"}});
    items[2].selection = {1, 0, 1, 0, 1};
  }
  std::vector<dialog_t> items;
};

TEST_F(PaneloDialogValues, ByNumberIdentifierOrFirst) {
  EXPECT_EQ(get_dialog_integer(items, std::nullopt), 11);
  EXPECT_EQ(get_dialog_integer(items, std::nullopt, 1200), 11);
  EXPECT_FLOAT_EQ(get_dialog_real(items, 2), 2.5f);
  EXPECT_DOUBLE_EQ(get_dialog_double(items, std::nullopt, 1201), 0.125);
  EXPECT_EQ(unpadded_text(get_dialog_text(items, 2)), "2.5");
  // A text keeps the caller's length.
  std::string shortened(3, '?');
  get_dialog_value(items, {.value_text = &shortened});
  EXPECT_EQ(shortened, "fir");
  // No item with the identifier: reported, nothing copied.
  int v = -5, stat = 0;
  get_dialog_value(items, {.id = 77, .value = &v}, &stat);
  EXPECT_EQ(v, -5);
  EXPECT_EQ(stat, code_no_system_error);
}

TEST_F(PaneloDialogValues, ListFlagsUpToTheCallersSize) {
  std::vector<int> three(3, 9), eight(8, 9);
  get_dialog_value(items, {.item_number = 3, .list_select = three});
  EXPECT_EQ(three, (std::vector<int>{1, 0, 1}));
  get_dialog_value(items, {.id = 1202, .list_select = eight});
  EXPECT_EQ(eight, (std::vector<int>{1, 0, 1, 0, 1, 9, 9, 9}));
  int stat = 0;
  get_dialog_value(items, {.item_number = 1, .list_select = three, .want_list = true}, &stat);
  EXPECT_EQ(stat, code_no_system_error);
}

TEST_F(PaneloDialogValues, UpdatesWithoutAShownDialog) {
  dialog_t& edit = items[0];
  // A value blanks the text, to be written again from the value.
  update_dialog_item_s(edit, {.value = 42});
  EXPECT_EQ(edit.value, 42);
  EXPECT_EQ(unpadded_text(edit.value_text), "");
  EXPECT_EQ(edit.event, DLG_INIT);
  edit.event = DLG_CHANGED;
  // A value text given with it wins.
  update_dialog_item_s(edit, {.value_text = "43", .value = 43});
  EXPECT_EQ(unpadded_text(edit.value_text), "43");
  EXPECT_EQ(edit.event, DLG_INIT);
  // A state changes the record, for the next showing.
  const std::uint32_t style = edit.style;
  update_dialog_item_s(edit, {.state = DLG_DISABLED | DLG_HIDDEN | DLG_FOCUS});
  EXPECT_EQ(edit.style, (style | WS_DISABLED) & ~WS_VISIBLE);
  EXPECT_NE(edit.flags & DLG_FOCUS, 0u);
  update_dialog_item_s(edit, {.state = DLG_ENABLED | DLG_SHOWN});
  EXPECT_EQ(edit.style, style);
  // Flags without a state leave the record's style (a hidden control
  // keeps WS_VISIBLE); with a window and no control, the error.
  int stat = 0;
  update_dialog_item_s(edit, {.window = 5, .flags = DLG_HIDDEN}, &stat);
  EXPECT_NE(edit.style & WS_VISIBLE, 0u);
  EXPECT_EQ(stat, code_no_system_error);
  // Kinds and procedures, as set_dialog_item gives them.
  update_dialog_item_s(edit, {.procedure = after, .value_kind = DLG_HEX});
  EXPECT_EQ(edit.procedure, &dlg_scan_hex);
  EXPECT_EQ(edit.after_procedure, &after);
  EXPECT_EQ(unpadded_text(edit.format), "(z8.1)");
  // A new list replaces the old one.
  update_dialog_item_s(items[2], {.list = std::vector<std::string>{"one", "two"}});
  EXPECT_EQ(items[2].list_count, 2);
  EXPECT_EQ(list_entry(items[2], 2), "two");
  EXPECT_EQ(items[2].selection, std::vector<int>(2, 0));
  // Images: the handle and the button style, the value kind untouched.
  dialog_t button;
  set_dialog_item(button, {.item_type = DLG_PUSHBUTTON});
  update_dialog_item_s(button, {.icon = -2});
  EXPECT_EQ(button.image, -2);
  EXPECT_NE(button.style & BS_ICON, 0u);
  update_dialog_item_s(button, {.bitmap = -6});
  EXPECT_EQ(button.image, -6);
  EXPECT_EQ(button.style & (BS_ICON | BS_BITMAP), BS_BITMAP);
  EXPECT_EQ(button.value_kind, 0);
  // By identifier through update_dialog_item_a.
  update_dialog_item_a(items, std::nullopt, 1201, {.real_value = 7.5f});
  EXPECT_FLOAT_EQ(items[1].real_value, 7.5f);
  stat = 0;
  update_dialog_item_a(items, std::nullopt, 999, {.real_value = 1.0f}, &stat);
  EXPECT_EQ(stat, code_no_system_error);
}

}  // namespace
