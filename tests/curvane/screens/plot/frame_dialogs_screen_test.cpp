// The frame, graduation, grid, write-graduations, legend and tick dialogs
// on the screen: what they open with, where their controls stand, and
// what the user's hands leave.
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "curvane/screens/plot/frame_dialogs.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

class CurvaneFrameScreens : public PlotScreenTest {};

TEST_F(CurvaneFrameScreens, FrameWidthTypedOutOfRangeOrEmptied) {
  const struct {
    const char* typed;
    float requested;
  } cases[] = {{"0.6", 0.6f}, {"0.9", 0.7f}, {"", 0.7f}};
  for (const auto& c : cases) {
    cadre = {};
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_EQ(m.title(), "");
      EXPECT_EQ(m.field_text(item(1)), "0.70");
      // The bold heading is wider than its 70 units in the layer's font: it
      // shows whole, and the field its text would run under stands past it.
      EXPECT_EQ(geometry(item(0)).topLeft(), units(10, 10, 70, 8).topLeft());
      EXPECT_GE(geometry(item(0)).right() + 1, text_end(item(0)));
      expect_past_text(item(0), item(1), units(100, 10, 30, 12));
      EXPECT_EQ(geometry(1), units(25, 34, 40, 12));
      EXPECT_TRUE(control(item(0))->font().bold()) << "the heading in the bold font";
      EXPECT_FALSE(control(item(1))->font().bold());
      m.set_field_text(item(1), c.typed);
      m.press_button(1);
    });
    dialog_box_frame_width();
    EXPECT_FLOAT_EQ(cadre.largeur_tmp, c.requested) << c.typed;
    EXPECT_TRUE(click_on_ok) << c.typed;
  }
  EXPECT_EQ(redraws, 0);
}

TEST_F(CurvaneFrameScreens, TheBarsLabelFollowsItAndZeroIsAutomatic) {
  grad_auto_X = false;
  grad_X.nb = 4;
  grad_auto_Y = true;
  grad_Y.nb = 6;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select numbers of X and Y graduations:");
    EXPECT_EQ(control<QLabel>(item(2))->text().toStdString(), "4");
    EXPECT_EQ(control<QLabel>(item(5))->text().toStdString(), "0") << "automatic Y opens at 0";
    // "Number of major X intervals:" runs past the 85 units where its bar
    // starts: the bars and their counts move right past the labels' texts.
    expect_past_text(item(0), item(1),
                     units(85, 10, 50, geometry(item(1)).height() * 8 / gui::dialog_font_units().y));
    EXPECT_EQ(geometry(item(2)).x() - geometry(item(1)).x(), units(140, 10, 0, 0).x() - units(85, 10, 0, 0).x())
        << "the count keeps its place after its bar";
    EXPECT_GT(geometry(item(11)).x(), text_end(item(9)));
    drag_bar(item(1), 0);
    EXPECT_EQ(control<QLabel>(item(2))->text().trimmed().toStdString(), "0");
    drag_bar(item(7), 9);
    EXPECT_EQ(control<QLabel>(item(8))->text().trimmed().toStdString(), "9");
    m.press_button(1);
  });
  dialog_box_graduations();
  EXPECT_TRUE(grad_auto_X);
  EXPECT_EQ(grad_X.nb, 0);
  EXPECT_EQ(X_tics_number, 9);
  EXPECT_EQ(redraws, 1);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(control<QLabel>(item(2))->text().toStdString(), "0");
    m.press_button(2);
  });
  dialog_box_graduations();
  EXPECT_EQ(redraws, 1);
}

TEST_F(CurvaneFrameScreens, WriteGraduationsAndGridShowTheSettingsInForce) {
  // Both labels off at the first opening: the boxes are clear, and OK
  // unchanged keeps them off.
  grad_X.write = grad_Y.write = false;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "- Write graduations -");
    EXPECT_FALSE(m.checked(item(0)));
    EXPECT_FALSE(m.checked(item(1)));
    m.press_button(1);
  });
  dialog_box_write_grad();
  EXPECT_FALSE(grad_X.write);
  EXPECT_FALSE(grad_Y.write);

  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.set_check(item(0), true);
    m.press_button(2);
  });
  dialog_box_grille();
  EXPECT_FALSE(grille_X);
  grille_X = true;  // as a .PGF file sets it
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "- Plot Grid -");
    EXPECT_TRUE(m.checked(item(0)));
    EXPECT_FALSE(m.checked(item(1)));
    EXPECT_EQ(geometry(item(1)).topLeft(), units(50, 22, 0, 0).topLeft());
    m.set_check(item(1), true);
    m.press_button(1);
  });
  dialog_box_grille();
  EXPECT_TRUE(grille_X && grille_Y);
  EXPECT_EQ(redraws, 2);
}

TEST_F(CurvaneFrameScreens, LegendsAndTicksAsTyped) {
  legend_X.text = "2 Theta (deg.)";
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Enter plot legend:");
    EXPECT_EQ(m.field_text(item(1)), "2 Theta (deg.)");
    m.set_field_text(item(1), "");
    m.set_field_text(item(5), "NaCl at 300 K");
    m.press_button(1);
  });
  dialog_box_legende();
  EXPECT_TRUE(change_legende);
  EXPECT_EQ(legend_X.text, "");
  EXPECT_EQ(legend_main.text, "NaCl at 300 K");

  tics_space = {20.0f, 1.0f};
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.field_text(item(1)), "20");
    EXPECT_EQ(m.field_text(item(5)), "0.1875");
    m.set_field_text(item(1), "25");
    m.set_field_text(item(3), "b");
    m.press_button(1);
  });
  log.clear();
  dialog_box_tics_positions();
  EXPECT_EQ(tics_space[0], 25.0f);
  EXPECT_EQ(tics_space[1], 1.0f);
  EXPECT_EQ(redraws, 0);
  EXPECT_TRUE(log.empty());
}

}  // namespace
