// The reflection generation and the unit-cell volume on the screen: the
// dialogs as they open, the group chosen from the list, what OK writes
// and shows, a blank field and Cancel doing nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <filesystem>

#include "curvane/model/tools/cell_volume.h"
#include "curvane/model/tools/reflections_gen.h"
#include "curvane/screens/tools/molecular_weight_screen.h"
#include "curvane/screens/tools/reflections_gen_screen.h"
#include "platform/gui/panes.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

// Each test queues a handler with on_next_modal, then calls the tool; the handler fills in the
// dialog and presses a button while that call runs. Message boxes don't open: they are collected
// in boxes and answered at once, so the size of boxes after a call tells whether the tool spoke or
// did nothing.
class CurvaneToolScreens : public PlotScreenTest {
 protected:
  std::vector<Recorded_Box> boxes;
  void SetUp() override {
    PlotScreenTest::SetUp();
    // These values are global and outlast a call, so one test's cell and group would otherwise
    // greet the next test in place of the defaults.
    hkl_gen_module::hkl_initialised = false;
    hkl_gen_module::hkl_spg_number = 0;
    shell_hooks.box = [this](std::string_view text, std::string_view caption, int) {
      boxes.push_back({std::string(text), std::string(caption)});
      return answer_ok;
    };
  }
};

TEST_F(CurvaneToolScreens, HklListOfNaclTypedIn) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Enter HKL generation parameters:");
    EXPECT_EQ(m.field_text(item(3)), "10.00000");
    EXPECT_EQ(m.field_text(item(15)), "1.54060");
    EXPECT_EQ(m.field_text(item(19)), "180");
    const auto options = m.options(item(21));
    ASSERT_EQ(options.size(), 230u);
    // The vector counts from 0 and the groups from 1, so group 225 is at index 224; option and
    // choose_option take the group's own number.
    EXPECT_EQ(options[224], "225. F M 3 M");
    EXPECT_EQ(m.option(item(21)), 1);
    QWidget* groups = control(item(21));
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(groups->isVisible()) << "the list of groups is shown";
    m.set_field_text(item(1), "NaCl");
    // Only the three edges are typed; the angles keep the values the dialog opened with.
    for (int k : {3, 5, 7}) m.set_field_text(item(k), "5.6402");
    m.set_field_text(item(15), "1.54056");
    m.set_field_text(item(17), "20");
    m.set_field_text(item(19), "120");
    m.choose_option(item(21), 225);
    m.press("OK");
  });
  hkl_generation();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Curvane message:");
  EXPECT_NE(boxes[0].text.find("gen_hkl.out and "), std::string::npos);
  EXPECT_EQ(hkl_gen_module::hkl_spg_number, 225);
  EXPECT_EQ(hkl_gen_module::hkl_count, 16);
  const std::string out = klvr_test::read_file("gen_hkl.out");
  // The last of the 16 lines can be worked by hand: for (6 2 0), d = 5.6402 / sqrt(36 + 4) =
  // 0.89179, 1/(2d) = 0.56067, and 2 asin(1.54056 x 0.56067) = 119.48 degrees, just under the
  // limit of 120.
  EXPECT_NE(out.find("    16    6   2   0    24       0.56067     0.89179        119.479"), std::string::npos) << out;

  // Opened again: the values kept; a blank cell field then OK does nothing.
  std::filesystem::remove("gen_hkl.out");
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.field_text(item(1)), "NaCl");
    EXPECT_EQ(m.option(item(21)), 225);
    m.set_field_text(item(9), "");
    m.press("OK");
  });
  hkl_generation();
  EXPECT_FALSE(std::filesystem::exists("gen_hkl.out"));
  // Still the box of the first run: a blank field is passed over without a message.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(CurvaneToolScreens, HklListOfACellOfNoLatticeIsRefused) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    for (int k : {3, 5, 7}) m.set_field_text(item(k), "10");
    // Three angles of 130 add up to 390, over the 360 that three edges from one corner can span; 1
    // - 3 cos² + 2 cos³ is about -0.77, so the volume has no real root.
    for (int k : {9, 11, 13}) m.set_field_text(item(k), "130");
    m.choose_option(item(21), 1);
    m.press("OK");
  });
  hkl_generation();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, impossible_cell_text({10, 10, 10, 130, 130, 130}));
  EXPECT_EQ(boxes[0].caption, "Curvane message:");
  EXPECT_FALSE(std::filesystem::exists("gen_hkl.out"));
  EXPECT_FALSE(std::filesystem::exists("gen_hkl_out.txt"));
}

TEST_F(CurvaneToolScreens, UnitCellVolume) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Enter unit cell parameters:");
    // A hexagonal cell: 3 x 3 x 5 x sin 120 = 45 x 0.86603 = 38.971.
    for (int k : {1, 3}) m.set_field_text(item(k), "3");
    m.set_field_text(item(5), "5");
    for (int k : {7, 9}) m.set_field_text(item(k), "90");
    m.set_field_text(item(11), "120");
    m.press("OK");
  });
  uc_volume();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(">>>> VOLUME (A3) =          38.971"), std::string::npos) << boxes[0].text;
  // Impossible angles: the message and no volume; Cancel: nothing.
  klvr_gui_test::on_next_modal([&](Modal& m) {
    for (int k : {7, 9, 11}) m.set_field_text(item(k), "130");
    m.press("OK");
  });
  uc_volume();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, impossible_cell_message);
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press("Cancel"); });
  uc_volume();
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(CurvaneToolScreens, ListingTextMarkedGoesToTheClipboard) {
  klvr_test::write_file("listing.out", " Space group symbol: F m -3 m\n Number of operators: 192\n");
  const int listing = open_tool_window("Space group infos (sg.out): ", 0.15f, 0.05f, 0.7f, 0.6f, "listing.out");
  run_for(30);
  // Emptied first, so that text found at the end can only come from this drag.
  QApplication::clipboard()->clear();
  const int text_area = gui::window_drawing_area(listing - 1);
  // Press, two moves and release go in this order, with the loop run after each so that it is
  // handled before the next is sent.
  klvr_gui_test::mouse(text_area, gui::msg_mouse_down, 2, 2);
  run_for(10);
  klvr_gui_test::mouse(text_area, gui::msg_mouse_move, 80, 20);
  run_for(10);
  klvr_gui_test::mouse(text_area, gui::msg_mouse_move, 300, 40);
  run_for(10);
  klvr_gui_test::mouse(text_area, gui::msg_mouse_up, 300, 40);
  run_for(30);
  EXPECT_NE(QApplication::clipboard()->text().toStdString().find("Space group symbol"), std::string::npos);
}

}  // namespace
