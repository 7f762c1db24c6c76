// The calculations' dialogs on the screen through the commands' entries:
// the difference's order, the coefficients of each pattern, the counts of
// the smoothing and the filtering, the wavelength change and the
// normalisation rate, each with what the answer computes.
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/screens/calc/calculation_dialogs.h"
#include "panelo/message_boxes.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

class CurvaneCalculationScreens : public PlotScreenTest {
 protected:
  void TearDown() override {
    // The hooks are global, so a function left in them by one test would still be in place for the
    // next one in the same process.
    calculation_hooks = {};
    PlotScreenTest::TearDown();
  }
};

TEST_F(CurvaneCalculationScreens, DifferenceOrderAndCancel) {
  load_curves(2, {1.0f, 2.0f, 3.0f});
  // The answer is queued before the command runs, because the command only returns once its dialog
  // is closed. Radio positions count from 1: the dialog opens on the first order, and item(1)
  // picks the second.
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "- Difference curve -");
    EXPECT_EQ(m.radio(item(0)), 1);
    const std::vector<std::string> texts = m.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "curve 2 - curve 1"), texts.end());
    m.choose_radio(item(1));
    m.press_button(1);
  });
  difference_command();
  ASSERT_EQ(sup, 1);
  EXPECT_EQ(Y(1, 3), 100.0f) << "b - a";
  EXPECT_EQ(sup_comment, "! curve 2 - curve 1");
  // Button 2 cancels. The curve made by the first run is removed all the same, so sup falls from 1
  // to 0.
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press_button(2); });
  difference_command();
  EXPECT_EQ(sup, 0);
}

TEST_F(CurvaneCalculationScreens, CoefficientsOfEachPattern) {
  load_curves(2, {1.0f, 2.0f});
  // Each curve gets its own dialog, so two answers are queued: 2 for curve 1, then 0 for curve 2.
  // The text is captured by value because the handlers run after the loop has ended.
  for (const char* typed : {"2", "0"}) {
    klvr_gui_test::on_next_modal([&, typed](Modal& m) {
      EXPECT_EQ(m.field_text(item(1)), "1");
      m.set_field_text(item(1), typed);
      m.set_field_text(item(3), "");
      m.press_button(1);
    });
  }
  multiply_command();
  EXPECT_EQ(X(2, 1), 4.0f);
  EXPECT_EQ(X(2, 2), 2.0f) << "a coefficient 0 is 1";
  EXPECT_EQ(redraws, 1);
}

TEST_F(CurvaneCalculationScreens, SmoothingAndFilteringCounts) {
  load_curves(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  num_file_on_screen = 1;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(control<QLabel>(item(0))->text().toStdString(), "Number of iterations for smoothing procedure:");
    m.set_field_text(item(1), "3");
    m.press_button(1);
  });
  smoothing_command();
  ASSERT_EQ(sup, 1);
  EXPECT_EQ(data_file(2).title, "smoothed_curve");
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(control<QLabel>(item(0))->text().toStdString(), "Number of points in window for Fourier filtering:");
    m.set_field_text(item(1), "2");
    m.press_button(1);
  });
  // The filtered curve takes place 2 again, replacing the smoothed one instead of being added
  // after it.
  fourier_filtering_command();
  EXPECT_EQ(data_file(2).title, "Fourier_smoothed_curve");
}

TEST_F(CurvaneCalculationScreens, WavelengthChangeAndNormalisation) {
  load_curves(1, {20.0f, 40.0f, 60.0f});
  num_file_on_screen = 1;
  data_file(1).name = "nacl.dat";
  longueur_d_onde(1) = 1.5406f;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), " Enter new wavelength (\u00c5):");
    m.set_field_text(item(1), "0.7093");
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_TRUE(m.is_message_box());
    EXPECT_EQ(m.text(), "nacl.NWL has been created");
    m.press("OK");
  });
  // Routes the program's box to the real message box; a canned answer here would leave the handler
  // queued above without a modal to check.
  shell_hooks.box = [](std::string_view text, std::string_view caption, int style) {
    return panelo::message_box(text, {.caption = caption, .style = style});
  };
  wavelength_change_command();
  EXPECT_EQ(Npat, 2);
  EXPECT_TRUE(std::filesystem::exists("nacl.NWL"));

  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.field_text(item(1)), "100");
    m.set_field_text(item(1), "50");
    m.press_button(1);
  });
  // Both pairs of limits start well above the normalised data, so the checks below can only pass
  // if the command recomputes them.
  zoom_Ymin = user_zoom_ymin = 0.0f;
  zoom_Ymax = user_zoom_ymax = 1600.0f;
  normalization_command();
  EXPECT_TRUE(click_on_ok);
  // A single dialog serves both patterns: the typed 50 becomes the value of the third point in the
  // original and in the converted one.
  EXPECT_FLOAT_EQ(Y(3, 1), 50.0f);
  EXPECT_FLOAT_EQ(Y(3, 2), 50.0f);
  // The limits follow the normalised data, the user's Y zoom with them.
  EXPECT_LE(zoom_Ymax, 60.0f);
  EXPECT_FLOAT_EQ(user_zoom_ymax, zoom_Ymax);
  EXPECT_FLOAT_EQ(user_zoom_ymin, zoom_Ymin);
}

}  // namespace
