// The zero-shift, shift, offset, X-space, wavelength and question dialogs
// and the view dialogs on the screen.
#include <QLabel>

#include <gtest/gtest.h>

#include "curvane/screens/plot/shift_dialogs.h"
#include "curvane/screens/plot/style_dialogs.h"
#include "curvane/screens/plot/view_dialogs.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

// The dialogs are opened one after another over the same loaded curves, often twice in a row,
// because much of what is checked is memory: which values a dialog offers again after an OK, and
// what a Cancel resets or leaves. Handlers are registered before the dialog function is called and
// run while it is open; the state and the redraw count are read once it has returned. X(i, k) is
// point i of curve k, and load_curves gives every curve the same X values.
class CurvaneShiftScreens : public PlotScreenTest {};

TEST_F(CurvaneShiftScreens, ZeroShiftTwiceAndALetterInTheSecondField) {
  load_curves(2, {20.0f, 60.0f});
  // The shift is taken off the current X values, not the ones first loaded, so confirming the same
  // 0.05 twice adds up: 20 becomes 19.95, then 19.9. Each round redraws once.
  for (int round = 1; round <= 2; ++round) {
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_EQ(m.title(), "Enter 2theta zero shift values:");
      EXPECT_EQ(m.field_text(item(1)), round == 1 ? "0" : "0.05");
      EXPECT_EQ(geometry(item(2)).topLeft(), units(10, 21, 150, 8).topLeft());
      EXPECT_GE(geometry(item(2)).width(), units(10, 21, 150, 8).width()) << "a label keeps at least its units";
      // The bold "Cos(Theta) dependent shift (z2):" ends past the 150 units
      // of its field in the layer's font: that field moves on, and the
      // fields above and below it with it, so that they stay a column.
      expect_past_text(item(2), item(3), units(150, 21, 50, 12));
      // How many pixels the middle field has moved right of its 150 units. If it moved by 12, the
      // fields above and below must have moved by 12 too, with their sizes unchanged, while button
      // 2 stays at its own units.
      const int column = geometry(item(3)).x() - units(150, 0, 0, 0).x();
      EXPECT_EQ(geometry(item(1)), units(150, 10, 50, 12).translated(column, 0));
      EXPECT_EQ(geometry(item(5)), units(150, 32, 50, 12).translated(column, 0));
      EXPECT_EQ(geometry(2), units(166, 54, 30, 12));
      m.set_field_text(item(1), "0.05");
      m.press_button(1);
    });
    dialog_box_zero_shifts();
  }
  EXPECT_FLOAT_EQ(X(1, 1), 19.9f);
  EXPECT_FLOAT_EQ(X(2, 2), 59.9f);
  EXPECT_EQ(redraws, 2);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.set_field_text(item(1), "0.01");
    // The first field is stored before the second is found not to be a number: GLB1 becomes 0.01,
    // yet no curve is shifted and nothing is redrawn.
    m.set_field_text(item(3), "abc");
    m.press_button(1);
  });
  dialog_box_zero_shifts();
  EXPECT_EQ(GLB1, 0.01f);
  EXPECT_FLOAT_EQ(X(1, 1), 19.9f);
  EXPECT_EQ(redraws, 2);
}

TEST_F(CurvaneShiftScreens, ShiftsOverFourCurvesWithTheThirdHidden) {
  load_curves(4, {10.0f});
  // A hidden curve is not shifted but still counts as a step. Curve k moves by (k-1) times 0.5, so
  // curve 4 goes from 10 to 11.5, not to 11, and curve 3 stays at 10.
  trace_pattern(3) = false;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Enter X and Y shift values:");
    m.set_field_text(item(1), "0.5");
    m.press_button(1);
  });
  dialog_box_shifts();
  EXPECT_FLOAT_EQ(X(1, 3), 10.0f);
  EXPECT_FLOAT_EQ(X(1, 4), 11.5f);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.field_text(item(1)), "0.5");
    m.press_button(2);
  });
  dialog_box_shifts();
  // Cancel turns the X shift off, although the field had offered the 0.5 of the last OK.
  EXPECT_FALSE(shift_X_input);
}

TEST_F(CurvaneShiftScreens, OffsetsXSpaceWavelengthAndTheQuestion) {
  load_curves(2, {10.0f});
  data_file(2).title = "Si standard";
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "  2- Si standard");
    m.set_field_text(item(1), "1.5");
    m.set_field_text(item(3), "0");
    m.press_button(1);
  });
  dialog_box_offsets(2);
  EXPECT_TRUE(click_on_ok);
  EXPECT_EQ(total_offset_X(2), 1.5f);

  // 3 means choose the third button and press OK; 0 means press Cancel without choosing. The
  // energy space checked after the loop must therefore survive the Cancel.
  for (const int choice : {3, 0}) {
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_EQ(m.title(), "Select the X data space:");
      EXPECT_EQ(m.radio(item(0)), choice == 3 ? 1 : 3) << "the last choice kept";
      if (choice) m.choose_radio(item(choice - 1));
      m.press_button(choice ? 1 : 2);
    });
    dialog_box_x_space();
  }
  EXPECT_TRUE(data_energy);
  EXPECT_EQ(legend_X.text, "Energy (Kev)");

  longueur_d_onde(1) = 0.0f;
  // The state is checked only after both values, so the second entry has to take effect whatever
  // the first one left behind.
  for (const char* typed : {"0.05", "1.5406"}) {
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_EQ(m.title(), " Enter wavelength (\u00c5):");
      m.set_field_text(item(1), typed);
      m.press_button(1);
    });
    select_longueurdonde(1);
  }
  EXPECT_TRUE(wl);
  EXPECT_EQ(longueur_d_onde(1), 1.5406f);
  // A pattern with none (a peak list, a curve of another program): the
  // first pattern's is offered, not 0.
  longueur_d_onde(2) = 0.0f;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.field_text(item(1)), "1.5406");
    m.press_button(2);
  });
  select_longueurdonde(2);

  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select pen width");
    EXPECT_EQ(m.radio(item(0)), 1);
    m.choose_radio(item(1));
    m.press_button(1);
  });
  // The flag starts true so that the false found afterwards must come from the second button.
  same_for_all = true;
  dialog_box_same_for_all("pen width");
  EXPECT_FALSE(same_for_all);
}

TEST_F(CurvaneShiftScreens, StepFocusAndOrientation) {
  // The curve has 1000 points, and the largest step the title offers is one less, 999.
  load_curves(1, std::vector<float>(1000, 1.0f));
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Enter the step to plot 3D lines (1-   999):");
    EXPECT_EQ(m.field_text(item(0)), "1");
    // Without position fractions: centred on the main window.
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == "Curvane") main = w;
    ASSERT_NE(main, nullptr);
    const QPoint centre = control(item(0))->window()->frameGeometry().center();
    // frameGeometry includes the window's frame and title bar while geometry leaves them out, so
    // the centres need not match exactly; the vertical tolerance is the wider one.
    EXPECT_NEAR(centre.x(), main->geometry().center().x(), 12);
    EXPECT_NEAR(centre.y(), main->geometry().center().y(), 40);
    // A step of 0 is accepted as an OK but switches the 3D lines off.
    m.set_field_text(item(0), "0");
    m.press_button(1);
  });
  dialog_box_3dlines_step();
  EXPECT_FALSE(lines_3d);
  EXPECT_TRUE(click_on_ok);

  Xmini = -1.0f;
  Xmaxi = 10.0f;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select X plot extrema:");
    EXPECT_EQ(control<QLabel>(item(0))->text().toStdString(), "Xmin (-1) :");
    // Equal limits would leave a range of no width, so it is opened around the value: 5 and 5
    // become 4.75 and 5.25. The single redraw counted below also shows that the step dialog before
    // drew nothing.
    m.set_field_text(item(1), "5");
    m.set_field_text(item(3), "5");
    m.press_button(1);
  });
  dialog_box_focus();
  EXPECT_FLOAT_EQ(zoom_Xmin, 4.75f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 5.25f);
  EXPECT_EQ(redraws, 1);

  orientation_paysage = true;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "      Orientation");
    m.choose_radio(item(1));
    m.press_button(1);
  });
  orientation_box();
  EXPECT_FALSE(orientation_paysage);
  // The dialog does not look at this flag when it opens: it shows the choice of its last OK, and
  // confirming that choice writes it back over the flag.
  orientation_paysage = true;  // as a command-file export sets it
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.radio(item(0)), 2) << "the state of its own last OK";
    m.press_button(1);
  });
  orientation_box();
  EXPECT_FALSE(orientation_paysage);
}

TEST_F(CurvaneShiftScreens, StylePenWidthAndFrameFeatures) {
  load_curves(2, {1.0f});
  // The buttons stand for styles 0 to 5 from item 1 on, so 7 matches none and the group opens with
  // nothing chosen. Item 3 is the third button, style 2.
  pattern(1).style = 7;
  pattern(1).pen_width = 4;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "  1- curve 1");
    EXPECT_EQ(m.radio(item(1)), 0) << "no button for a style outside 0-5";
    m.choose_radio(item(3));
    m.press_button(1);
  });
  dialog_box_select_style(1);
  EXPECT_EQ(pattern(1).style, 2);
  EXPECT_TRUE(modif_pattern_style);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.field_text(item(1)), "1") << "opens at 1 whatever the curve has";
    m.set_field_text(item(1), "3");
    m.press_button(1);
  });
  dialog_box_select_pen_width(1);
  EXPECT_EQ(pattern(1).pen_width, 3);

  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select frame features:");
    EXPECT_EQ(geometry(item(27)).topLeft(), units(5, 120, 0, 0).topLeft());
    drag_bar(item(1), 9);
    // The label follows the bar while the dialog is still open; the thickness itself is checked
    // after OK.
    EXPECT_EQ(control<QLabel>(item(2))->text().trimmed().toStdString(), "9");
    m.set_check(item(28), false);
    m.press_button(1);
  });
  dialog_box_frame_features();
  EXPECT_EQ(frame_line_thickness, 9);
  EXPECT_FALSE(X_line_up);
  EXPECT_TRUE(click_on_ok);
}

}  // namespace
