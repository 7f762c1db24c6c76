// The marker dialog and the extension box on the screen: their items
// where the tables put them, what they open with, the user's choices.
#include <QLineEdit>

#include <gtest/gtest.h>

#include "curvane/screens/dialogs/marker_dialog.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

class CurvaneMarkerDialogScreen : public PlotScreenTest {
 protected:
  void SetUp() override {
    PlotScreenTest::SetUp();
    load_curves(2, {1.0f, 2.0f});
    for (int i = 1; i <= 2; ++i) pattern(i) = {.type = 4, .size = 2.0f};
    file_type = {};
    prof_fit_type = {};
  }
};

TEST_F(CurvaneMarkerDialogScreen, AllCurvesWithTheSizeEmptied) {
  // The same-for-all question first (its first choice ticked), then the dialog.
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press_button(1); });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Same marker for all curves");
    EXPECT_EQ(m.radio(item(1)), 4);  // Circle, the curves' type
    EXPECT_EQ(geometry(item(1)).topLeft(), units(10, 21, 0, 0).topLeft());
    EXPECT_EQ(geometry(item(8)).topLeft(), units(10, 98, 0, 0).topLeft());
    EXPECT_EQ(geometry(item(10)).topLeft(), units(10, 131, 0, 0).topLeft());
    EXPECT_EQ(geometry(1).topLeft(), units(10, 153, 0, 0).topLeft());
    EXPECT_EQ(geometry(2).topLeft(), units(60, 153, 0, 0).topLeft());
    m.choose_radio(item(7));
    m.set_field_text(item(10), "");
    m.press_button(1);
  });
  change_patterns_markers();
  klvr_gui_test::expect_all_handled();
  EXPECT_TRUE(modif_pattern_marker);
  EXPECT_EQ(pattern(1).type, 7);
  EXPECT_EQ(pattern(2).type, 7);
  EXPECT_FLOAT_EQ(pattern(2).size, 0.0f);
  EXPECT_EQ(redraws, 1);
}

TEST_F(CurvaneMarkerDialogScreen, CancelDoesNotRedraw) {
  nombre_de_points(2) = 0;
  trace_pattern(2) = false;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "  1- curve 1");
    m.press_button(2);
  });
  change_patterns_markers();
  EXPECT_FALSE(modif_pattern_marker);
  EXPECT_EQ(redraws, 0);
}

TEST_F(CurvaneMarkerDialogScreen, ExtensionBox) {
  std::string extension = "dat";
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Curvane: create buffer file");
    EXPECT_EQ(m.field_text(item(1)), "dat");
    // Its label ends past the field's 100 units in the layer's font: the
    // field stands past the text, on its row.
    expect_past_text(item(0), item(1), QRect(units(100, 10, 0, 0).topLeft(), geometry(item(1)).size()));
    m.set_field_text(item(1), "xy;old");
    m.press_button(1);
  });
  get_extension_box(extension);
  EXPECT_EQ(extension, "*.xy");
  EXPECT_TRUE(Lecture_ok);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.set_field_text(item(1), "");
    m.press_button(1);
  });
  get_extension_box(extension);
  EXPECT_EQ(extension, "*.xy");
  EXPECT_FALSE(Lecture_ok);
}

}  // namespace
