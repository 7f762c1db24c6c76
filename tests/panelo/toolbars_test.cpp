// Toolbars from records offscreen: image indices across bitmap records,
// the pictures of the program's bitmap, states that grey and hide,
// clicks, tooltips, and the record checks.
#include "panelo/toolbars.h"

#include <gtest/gtest.h>

#include <vector>

#include "panelo/windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/toolbars.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

using namespace panelo;

// Clicked command ids in order of arrival. The list is at namespace scope because the handler is a
// plain function and has no other place to leave them.
std::vector<int> commands;
bool record_command(int& command, int&, int&, int&) {
  commands.push_back(command);
  return true;
}

// The command list outlives a single test, so it is emptied before each one, and the recording
// handler is installed after the base set-up.
class PaneloToolbars : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    commands.clear();
    set_pn_control(record_command);
  }
};

TEST_F(PaneloToolbars, ImagesStatesClicksAndTooltips) {
  create_main_window("Tools", {.pixel_width = 500, .pixel_height = 300});
  // The program's bitmap: three 16 x 16 images side by side, each of its own colour.
  const int bitmap = gui::bitmap_create(48, 16);
  gui::gr_select(bitmap);
  const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
  for (int k = 0; k < 3; ++k) {
    gui::gr_colour_rgb(colours[k]);
    // Coordinates are fractions of the bitmap: for k = 1 the line runs from 1/3 to 2/3, pixel
    // columns 16 to 31. The added 0.5 aims at the middle of a pixel row, so y = 0 gives 0.96875.
    for (int y = 0; y < 16; ++y) gui::gr_line(k / 3.0f, 1.0f - (y + 0.5f) / 16, (k + 1) / 3.0f, 1.0f - (y + 0.5f) / 16);
  }
  tool_bitmap_t own;
  ASSERT_TRUE(set_tool_bitmap_item(own, {.bitmap = bitmap, .images = 3}));
  std::vector<toolbar_t> items(4);
  set_toolbar_item(items[0], {.bitmaps = &std_small_bitmaps, .image = 3, .id = 501, .tooltip = "Paste"});
  set_toolbar_item(items[1], {.style = tbstyle_sep});
  set_toolbar_item(items[2], {.bitmaps = &own, .image = 2, .id = 502, .tooltip = "Green   "});
  set_toolbar_item(items[3], {.bitmaps = &std_small_bitmaps, .image = 1, .id = 503, .style = tbstyle_check,
                              .state = tbstate_enabled | tbstate_checked, .tooltip = "Cut"});
  ASSERT_TRUE(set_toolbar(items));
  const ToolbarData* t = toolbar_data();
  ASSERT_NE(t, nullptr);
  // Image numbers in the records count from 1 and the indices from 0: Paste is 0 + 3 - 1 = 2 and
  // Green is 15 + 2 - 1 = 16. The separator holds 0, the same value as the first image.
  EXPECT_EQ(t->images, (std::vector<int>{2, 0, 16, 0})) << "15 standard images first, then the program's";
  EXPECT_EQ(std_small_bitmaps.first_image, 0);
  EXPECT_EQ(own.first_image, 15);
  // Positions count from 1 and include the separator, so the third record has position 3.
  EXPECT_EQ(items[2].position, 3);

  // The picture of the button is the second image of the bitmap, pixel for pixel.
  const gui::Image shown = gui::toolbar_button_image(502);
  // A wrong width ends the test here, before the loop reads pixels by that size.
  ASSERT_EQ(shown.width, 16);
  const gui::Image all = gui::grab(bitmap);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(shown.at(x, y), all.at(16 + x, y)) << x << "," << y;
  EXPECT_TRUE(gui::toolbar_button_checked(503));

  // The click reaches record_command only while messages are being handled, hence run_for before
  // the check.
  klvr_gui_test::click_toolbar(502);
  run_for(30);
  EXPECT_EQ(commands, (std::vector<int>{502}));
  // The record was given "Green" with three trailing spaces, which the tooltip drops.
  EXPECT_EQ(gui::toolbar_tip(502), "Green");
  EXPECT_EQ(toolbar_tooltip_of(502), "Green");

  // Greying and hiding are separate: without the enabled bit the button stays visible but takes no
  // clicks.
  update_toolbar_item(items[0], {.state = 0});
  EXPECT_FALSE(gui::command_enabled(501)) << "state 0 greys";
  EXPECT_FALSE(gui::toolbar_button_hidden(501));
  // 12 is 4 + 8. As state 4 alone shows the button enabled again below, the 8 is what hides it.
  update_toolbar_item(items[2], {.state = 12, .tooltip = "Hidden green"});
  EXPECT_TRUE(gui::toolbar_button_hidden(502)) << "state 12 enables and hides";
  EXPECT_EQ(items[2].state, 12);
  EXPECT_EQ(gui::toolbar_tip(502), "Hidden green");
  update_toolbar_item(items[2], {.state = 4});
  EXPECT_FALSE(gui::toolbar_button_hidden(502));
  EXPECT_TRUE(gui::command_enabled(502)) << "shown again, still enabled";
  klvr_gui_test::click_toolbar(501);
  run_for(30);
  // The list is not cleared within the test, so the single 502 is still the earlier click.
  EXPECT_EQ(commands, (std::vector<int>{502})) << "a grey button posts nothing";

  // Built again: one toolbar, the images added again.
  ASSERT_TRUE(set_toolbar(items));
  // The indices start afresh at a rebuild. Had the 15 + 3 images been added behind the old ones,
  // Paste would have moved from 2 to 20.
  EXPECT_EQ(toolbar_data()->images, (std::vector<int>{2, 0, 16, 0}));
  // Position 0 takes the toolbar away, even though valid records are passed.
  set_toolbar(items, {.position = 0});
  EXPECT_FALSE(gui::toolbar_present(1));
}

TEST_F(PaneloToolbars, RecordChecks) {
  create_main_window("Tools", {.pixel_width = 300, .pixel_height = 200});
  tool_bitmap_t both;
  int stat = 0;
  // The call fails, yet the record still takes over the values it was given.
  EXPECT_FALSE(set_tool_bitmap_item(both, {.id = 0, .bitmap = 7}, &stat));
  EXPECT_EQ(stat, 0x10000);
  EXPECT_EQ(both.id, 0);
  EXPECT_EQ(both.bitmap, 7) << "both are kept";
  toolbar_t never;
  // stat is set back to 0 before each call, so that an earlier 0x10000 cannot satisfy the next
  // check.
  stat = 0;
  update_toolbar_item(never, {.state = 4}, &stat);
  EXPECT_EQ(stat, 0x10000);
  // A bitmap record never filled: its button has no picture, the rest is built.
  tool_bitmap_t empty;
  std::vector<toolbar_t> items(1);
  set_toolbar_item(items[0], {.bitmaps = &empty, .id = 601, .tooltip = "Lone"});
  stat = 0;
  // A true result does not mean a clean stat: the toolbar is built, and the unfilled bitmap record
  // is reported through stat alone.
  EXPECT_TRUE(set_toolbar(items, {}, &stat));
  EXPECT_EQ(stat, 0x10000);
  EXPECT_EQ(gui::toolbar_tip(601), "Lone");
  const int scrolling = create_window("Text", {.pixel_width = 200, .pixel_height = 100, .paint_mode = 0x6800});
  stat = 0;
  // The same records were accepted just above, so the refusal here comes from the window they are
  // meant for.
  EXPECT_FALSE(set_toolbar(items, {.window = scrolling}, &stat));
  EXPECT_EQ(stat, 0x10000);
}

}  // namespace
