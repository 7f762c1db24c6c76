// The status bar offscreen: the layout of the parts on the widgets, the
// time and date texts over the test clock, and a later installation with
// fewer parts.
#include "panelo/statusbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/status_parts.h"
#include "platform/gui/text_rows.h"
#include "platform/runtime/clock.h"
#include "tests/panelo/window_fixture.h"

namespace {

using namespace panelo;

// Each test may pin the clock, so the teardown unpins it before the base teardown runs. Otherwise
// the fixed time would carry over into the next test.
class PaneloStatusBar : public PaneloWindowTest {
 protected:
  void TearDown() override {
    rt::set_test_clock(std::nullopt);
    PaneloWindowTest::TearDown();
  }
};

rt::DateTime at(int year, int month, int day, int hour, int minute, int second = 0) {
  return rt::DateTime{year, month, day, hour, minute, second, 0, 0};
}

// Three parts go on a 400 pixel window and are read back from the widgets: a wide text part, an
// empty one of fraction 0 and a time part.
TEST_F(PaneloStatusBar, PartsLaidOutOnTheWidgets) {
  const int main = create_main_window("Status", {.pixel_width = 400, .pixel_height = 200});
  std::vector<status_item_t> items(3);
  set_status_item(items[0], 12, 0.5f, "general");
  set_status_item(items[1], 12, 0.0f);
  set_status_item(items[2], 4, 0.0f);
  ASSERT_TRUE(set_status_bar(items, {.window = main}));
  const int cw = gui::text_row_cell().char_width;
  struct Place {
    int x, width;
  };
  // Each part begins 10 pixels after the end of the one before: 10 + 182 + 10 = 202, then 202 + 0
  // + 10 = 212. The last width is counted in character cells, so it follows the font in use.
  const std::vector<Place> expected = {{10, 182}, {202, 0}, {212, 7 * cw}};
  for (int part = 1; part <= 3; ++part) {
    SCOPED_TRACE(part);
    // Starting at -1 matters because 0 is an expected width: a call that left its outputs alone
    // would otherwise pass for part 2.
    int x = -1, width = -1;
    ASSERT_TRUE(gui::status_part_geometry(part, x, width));
    EXPECT_EQ(x, expected[static_cast<std::size_t>(part - 1)].x);
    EXPECT_EQ(width, expected[static_cast<std::size_t>(part - 1)].width);
  }
  EXPECT_EQ(gui::status_text(1), "general");
  EXPECT_TRUE(MinuteTimerRunning) << "the time part starts the minute clock";
  EXPECT_FALSE(SecondTimerRunning);
  int stat = 0;
  // Only parts 1 to 3 exist. As stat starts at 0, the 0x10000 must come from this call.
  EXPECT_FALSE(update_status_bar(99, &stat));
  EXPECT_EQ(stat, 0x10000);
}

TEST_F(PaneloStatusBar, TimeAndDateTexts) {
  struct Case {
    int style;
    rt::DateTime when;
    const char* text;
  };
  // Style 5 turns 13:07 into 1:07 PM but keeps hour 0 as 0:05 AM, not 12:05. The weekday of style
  // 10 has to follow from the date, since at() passes the same trailing zeros for the Saturday and
  // the Monday.
  const std::vector<Case> cases = {
      {4, at(2024, 2, 3, 9, 5), " 9:05"},       {5, at(2024, 2, 3, 0, 5), " 0:05 AM"},
      {5, at(2024, 2, 3, 12, 30), "12:30 PM"},  {5, at(2024, 2, 3, 13, 7), " 1:07 PM"},
      {6, at(2024, 2, 3, 7, 8, 9), "07:08:09"}, {7, at(2024, 2, 3, 9, 5), "02-03-2024"},
      {8, at(2024, 2, 3, 9, 5), "Feb  3, 2024"}, {9, at(2024, 2, 3, 9, 5), " 3 Feb 2024"},
      {10, at(2024, 2, 3, 9, 5), "Sat  3 Feb 2024"}, {10, at(2026, 12, 28, 9, 5), "Mon 28 Dec 2026"},
      {11, at(2024, 12, 25, 18, 0), "18:00   Dec 25, 2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(date_time_text(c.style, c.when), c.text);
  }
  // On the bar, from the test clock.
  const int main = create_main_window("Status", {.pixel_width = 600, .pixel_height = 200});
  // The clock is pinned before the bar is installed, because the installation itself writes the
  // first texts and they are checked without running the message loop.
  rt::set_test_clock(at(2024, 2, 3, 13, 7, 42));
  std::vector<status_item_t> items(3);
  set_status_item(items[0], 5);
  set_status_item(items[1], 10);
  set_status_item(items[2], 6);
  set_status_bar(items, {.window = main});
  EXPECT_EQ(gui::status_text(1), " 1:07 PM");
  EXPECT_EQ(gui::status_text(2), "Sat  3 Feb 2024");
  EXPECT_EQ(gui::status_text(3), "13:07:42");
  EXPECT_TRUE(SecondTimerRunning);
  // The second clock's tick writes the new time.
  rt::set_test_clock(at(2024, 2, 3, 13, 7, 43));
  // Posting the tick by hand spares a wait for the real timer. The text changes once run_for has
  // handled the message.
  gui::post_message(gui::Message{gui::msg_timer, 0, 2});
  run_for(30);
  EXPECT_EQ(gui::status_text(3), "13:07:43");
}

TEST_F(PaneloStatusBar, SixPartsThenThree) {
  const int main = create_main_window("Status", {.pixel_width = 600, .pixel_height = 200});
  std::vector<status_item_t> six(6);
  for (int i = 0; i < 6; ++i) set_status_item(six[static_cast<std::size_t>(i)], 12, 1.0f / 6, "first " + std::to_string(i + 1));
  set_status_bar(six, {.window = main});
  // Four records give three parts: the style 0 record uses up no part number, so three[2] becomes
  // part 2.
  std::vector<status_item_t> three(4);
  set_status_item(three[0], 12, 0.2f, "second 1");
  set_status_item(three[1], 0);  // skipped
  set_status_item(three[2], 12, 0.2f, "second 2");
  set_status_item(three[3], 12, 0.2f, "second 3");
  set_status_bar(three, {.window = main});
  std::vector<std::string> shown;
  for (int part = 1; part <= 6; ++part) shown.push_back(gui::status_text(part));
  // The shorter installation overwrites parts 1 to 3 only. Parts 4 to 6 keep their earlier texts
  // and the part count stays at 6.
  EXPECT_EQ(shown, (std::vector<std::string>{"second 1", "second 2", "second 3", "first 4", "first 5", "first 6"}));
  EXPECT_EQ(StatusBarPntData().part_count, 6);
}

}  // namespace
