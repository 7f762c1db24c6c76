// A window kept above the others, and let go again, stays shown.
#include <gtest/gtest.h>

#include "platform/gui/gui.h"
#include "platform/gui/placement.h"
#include "tests/support/gui_driver.h"

namespace {

TEST(WindowOnTop, SetsAndClearsAndKeepsTheWindowShown) {
  klvr_gui_test::start();
  gui::root_open("On top", 300, 100);
  // The root just opened is window 0 and starts unpinned, so the later true comes from the set
  // call.
  EXPECT_FALSE(gui::window_on_top(0));
  ASSERT_TRUE(gui::window_set_on_top(0, true));
  EXPECT_TRUE(gui::window_on_top(0));
  EXPECT_TRUE(gui::window_visible(0));
  ASSERT_TRUE(gui::window_set_on_top(0, false));
  EXPECT_FALSE(gui::window_on_top(0));
  EXPECT_TRUE(gui::window_visible(0));
  // Only the root was opened, so 77 names no window: both calls answer false.
  EXPECT_FALSE(gui::window_set_on_top(77, true));
  EXPECT_FALSE(gui::window_on_top(77));
  gui::finish();
}

}  // namespace
