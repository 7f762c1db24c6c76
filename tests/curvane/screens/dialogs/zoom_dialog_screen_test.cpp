// The zoom dialog on the screen: its items where the table puts them,
// the values it opens with, a window and a first graduation typed.
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "curvane/model/dialogs/zoom_dialog.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/screens/dialogs/zoom_dialog.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

class CurvaneZoomDialogScreen : public PlotScreenTest {
 protected:
  void SetUp() override {
    PlotScreenTest::SetUp();
    Xmini = 10.0f, Xmaxi = 50.0f, Ymini = 0.0f, Ymaxi = 1000.0f;
    user_zoom_xmin = 10.0f, user_zoom_xmax = 50.0f, user_zoom_ymin = 0.0f, user_zoom_ymax = 1000.0f;
    auto_Xmin = auto_Xmax = auto_Ymin = auto_Ymax = true;
    grad_auto_X = grad_auto_Y = auto_first_grad_X = auto_last_grad_X = true;
  }
};

TEST_F(CurvaneZoomDialogScreen, TypedWindowAndFirstGraduation) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select plot extrema and graduations:");
    EXPECT_EQ(control<QLabel>(item(1))->text().toStdString(), "Xmin (10) :");
    EXPECT_EQ(m.field_text(item(2)), "10");
    EXPECT_TRUE(m.checked(item(3)));
    EXPECT_EQ(geometry(item(0)).x(), units(200, 10, 0, 0).x());
    // "Number of minor X intervals:" runs past the 120 units of its field in
    // the layer's font: the column of fields (Xmin's at its top) stands
    // past it, each on its row and at its size.
    const QRect xmin = units(120, 21, 50, geometry(item(2)).height() * 8 / gui::dialog_font_units().y);
    EXPECT_EQ(geometry(item(2)).size(), xmin.size());
    EXPECT_EQ(geometry(item(2)).y(), xmin.y());
    EXPECT_GT(geometry(item(2)).x(), xmin.x());
    EXPECT_EQ(geometry(item(2)).x(), geometry(item(5)).x()) << "Xmin's and Xmax's fields one column";
    EXPECT_EQ(geometry(item(34)).y(), units(0, 164, 0, 0).y());
    EXPECT_EQ(geometry(1).topLeft(), units(83, 186, 0, 0).topLeft());
    EXPECT_EQ(geometry(2).topLeft(), units(166, 186, 0, 0).topLeft());
    m.set_field_text(item(2), "30");
    m.set_field_text(item(5), "50");
    m.set_check(item(12), false);
    m.set_field_text(item(11), "32");
    m.press_button(1);
  });
  new_dialog_box_zoom();
  EXPECT_TRUE(zoom);
  EXPECT_FLOAT_EQ(zoom_Xmin, 30.0f);
  EXPECT_FLOAT_EQ(first_grad_X, 32.0f);
  EXPECT_FALSE(auto_first_grad_X);
  EXPECT_EQ(grad_X.nb, 5);
  EXPECT_EQ(redraws, 1);

  // Cancel: zoom off, nothing stored.
  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.set_field_text(item(2), "35");
    m.press_button(2);
  });
  new_dialog_box_zoom();
  EXPECT_FALSE(zoom);
  EXPECT_FLOAT_EQ(user_zoom_xmin, 30.0f);
  EXPECT_EQ(redraws, 1);
}

TEST_F(CurvaneZoomDialogScreen, ARefusalShowsItsBox) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.set_field_text(item(2), "abc");
    m.press_button(1);
  });
  std::string said;
  shell_hooks.box = [&](std::string_view text, std::string_view, int) {
    said = text;
    return answer_ok;
  };
  new_dialog_box_zoom();
  EXPECT_EQ(said, " ! Erroneous value for Xmin !");
  EXPECT_FALSE(zoom);
  EXPECT_EQ(redraws, 0);
}

}  // namespace
