// The window, box, message-unit and object tables.
#include "panelo/records.h"

#include <gtest/gtest.h>

#include "panelo/errors.h"
#include "tests/support/gui_driver.h"

namespace {

class PaneloRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    panelo::reset_records();
    panelo::SelfDiagnose = 1;
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    panelo::reset_records();
  }
};

// The shown error box, answered Yes; its text is kept.
void expect_box(std::string* text) {
  klvr_gui_test::on_next_modal([text](klvr_gui_test::Modal& m) {
    *text = m.text();
    EXPECT_EQ(m.title(), "Error diagnosed by Panelo");
    m.press("Yes");
  });
}

TEST_F(PaneloRecords, WindowTableGrowsBySixteenAndReusesOnlyWhenFull) {
  using namespace panelo;
  for (int h = 1; h <= 16; ++h) NewWindowData(h);
  EXPECT_EQ(WindowDataAllocated, 16);
  EXPECT_EQ(WindowDataIndex, 16);
  // Window 5 closes: its entry stays free while the table has room.
  DeleteWindowData(5);
  EXPECT_EQ(FindWindowData(5), nullptr);
  EXPECT_EQ(FindWindowData(0), &WindowDatas[4]) << "0 finds the free entry";
  // Full: the free entry is taken before the table grows.
  WindowData* w = NewWindowData(17);
  EXPECT_EQ(w, &WindowDatas[4]);
  EXPECT_EQ(WindowDataAllocated, 16);
  // The 17th window held at once grows it by 16; the new entry is the next.
  w = NewWindowData(18);
  EXPECT_EQ(WindowDataAllocated, 32);
  EXPECT_EQ(WindowDataIndex, 17);
  EXPECT_EQ(w, &WindowDatas[16]);
  // A window closed now leaves a gap that is not reused while there is room.
  DeleteWindowData(3);
  EXPECT_EQ(NewWindowData(19), &WindowDatas[17]);
  EXPECT_EQ(FindWindowData(18)->hwnd, 18);
}

TEST_F(PaneloRecords, MainWindowEntryKeepsItsHandle) {
  using namespace panelo;
  EXPECT_EQ(get_main_hwnd(), 0) << "no window yet";
  NewWindowData(7);
  NewWindowData(8);
  EXPECT_EQ(get_main_hwnd(), 7);
  DeleteWindowData(7);
  EXPECT_EQ(get_main_hwnd(), 7) << "answers after the main window is gone";
  // Its entry is never handed out again.
  for (int h = 9; h <= 30; ++h) NewWindowData(h);
  EXPECT_EQ(WindowDatas[0].hwnd, 7);
}

TEST_F(PaneloRecords, BoxListsAndForeignBoxes) {
  using namespace panelo;
  NewWindowData(1);
  NewWindowData(2);
  boxdata* a = new_box();
  boxdata* b = new_box();
  boxdata* c = new_box();
  AppendToList(FindWindowData(1)->boxes, a);
  AppendToList(FindWindowData(1)->boxes, b);
  AppendToList(FindWindowData(2)->boxes, c);
  EXPECT_EQ(FindWindowData(1)->boxes, a);
  EXPECT_EQ(a->next, b);
  EXPECT_TRUE(box_valid(c));
  // Unlinking the other window's box from window 1 is refused with the message.
  std::string shown;
  expect_box(&shown);
  EXPECT_EQ(DeleteFromList(FindWindowData(1)->boxes, c), 0);
  EXPECT_EQ(shown, "Trying to destroy a box that doesn't exist!#00010000 ... Continue?");
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(DeleteFromList(FindWindowData(1)->boxes, a), 1);
  EXPECT_EQ(FindWindowData(1)->boxes, b);
  free_box(a);
  EXPECT_FALSE(box_valid(a)) << "a freed box is no box";
  // A window's entry released frees its boxes.
  DeleteWindowData(2);
  EXPECT_FALSE(box_valid(c));
  EXPECT_TRUE(box_valid(b));
}

TEST_F(PaneloRecords, SixtyFifthUnitBindingFailsEvenAfterReleases) {
  using namespace panelo;
  for (int u = 1; u <= 64; ++u) ASSERT_NE(NewMessageUnitData(100 + u), nullptr);
  DeleteMessageUnitData(101);
  DeleteMessageUnitData(150);
  EXPECT_EQ(FindMessageUnitData(101), nullptr);
  EXPECT_NE(FindMessageUnitData(102), nullptr);
  std::string shown;
  expect_box(&shown);
  EXPECT_EQ(NewMessageUnitData(7), nullptr);
  EXPECT_EQ(shown, "Maximum number of Message Box Units exceeded ... Continue?");
}

TEST_F(PaneloRecords, ScrollUnitsFoundWindowFirstThenBoxes) {
  using namespace panelo;
  NewWindowData(1)->scroll.output_unit = 9;
  boxdata* b = new_box();
  b->scroll.output_unit = 10;
  b->scroll.input_unit = 9;
  AppendToList(FindWindowData(1)->boxes, b);
  EXPECT_EQ(FindScrollOutputUnit(9).window, FindWindowData(1));
  EXPECT_EQ(FindScrollOutputUnit(9).box, nullptr);
  EXPECT_EQ(FindScrollOutputUnit(10).box, b);
  EXPECT_EQ(FindScrollInputUnit(9).scroll, &b->scroll);
  EXPECT_EQ(FindScrollInputUnit(11).scroll, nullptr);
}

TEST_F(PaneloRecords, ObjectTableGrowsByTwentyAndReusesFreeEntries) {
  using namespace panelo;
  for (int h = 1; h <= 20; ++h) NewObjectData(h, 1);
  EXPECT_EQ(ObjectDataEntries, 20);
  NewObjectData(21, 7);
  EXPECT_EQ(ObjectDataEntries, 40);
  DeleteObjectData(3);
  EXPECT_EQ(FindObjectData(3), nullptr);
  EXPECT_EQ(NewObjectData(22, 2), &ObjectData[2]);
  EXPECT_EQ(FindObjectData(21)->kind, 7);
}

}  // namespace
