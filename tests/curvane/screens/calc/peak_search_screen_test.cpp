// The pattern tools on the screen through the commands' entries: the
// peak thresholds' OK starting the search, the background kind and the
// interpolation kind chosen by their radio buttons, the linear fit's point
// boxes, each with what the answer computes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "curvane/model/calc/linear_fit.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/screens/calc/peak_search_screens.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

class PeakSearchScreens : public PlotScreenTest {
 protected:
  void SetUp() override {
    PlotScreenTest::SetUp();
    // These are globals that the commands change, so each test has to start from known values.
    peak_search_jobtyp = 1;
    BG_num = 0;
    peak_search = background_search = auto_peak_search = false;
  }
  void TearDown() override {
    peak_search_hooks = {};
    PlotScreenTest::TearDown();
  }
  // Three Gaussian peaks on a flat 100 over 10 .. 39.98.
  static void three_peaks() {
    // Creates the pattern without points; the count and the points are then written directly,
    // since the profile needs its own Y values.
    load_curves(1, {});
    nb_pattern_to_plot = num_file_on_screen = 1;
    nombre_de_points(1) = 1500;
    for (int i = 1; i <= 1500; ++i) {
      const float x = 10.0f + 0.02f * static_cast<float>(i - 1);
      X(i, 1) = x;
      Y(i, 1) = 100.0f;
      // Each peak rises 800 above the background with a sigma of 0.08, or four steps of 0.02. The
      // one at 22 has its top of about 900 at point 601.
      for (const float c : {15.0f, 22.0f, 31.0f}) Y(i, 1) += 800.0f * std::exp(-0.5f * std::pow((x - c) / 0.08f, 2.0f));
    }
    // The X limits enclose the whole pattern, so all three peaks lie inside them.
    borne_inf_x = 10.0f, borne_sup_x = 40.0f;
  }
};

TEST_F(PeakSearchScreens, ThresholdsOkRunsTheSearch) {
  three_peaks();
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.field_text(item(1)), "0.02");
    m.choose_radio(item(6));  // single peaks
    m.press_button(1);
  });
  peak_search_command();
  ASSERT_EQ(selected_points_number, 3);
  // The peak list counts from 1 and is in order of position here, so entry 2 is the peak at 22;
  // the tolerance is one step of the data.
  EXPECT_NEAR(position_pic(2), 22.0f, 0.02f);
  EXPECT_TRUE(std::filesystem::exists("peak.aps"));
  EXPECT_EQ(Npat, 2);
  // Cancel leaves the list as it was, the previous result removed.
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press_button(2); });
  peak_search_command();
  EXPECT_EQ(Npat, 1);
}

TEST_F(PeakSearchScreens, BackgroundKindThenSplineSubtraction) {
  three_peaks();
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select your background selection:");
    EXPECT_EQ(m.radio(item(0)), 1);
    m.press_button(1);
  });
  // Automatic selection opens a second dialog after the choice of kind, so a second answer is
  // queued.
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press_button(1); });  // the threshold
  background_points_command();
  ASSERT_GE(BG_num, 2);
  EXPECT_EQ(data_file(Npat).title, "background");
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select your interpolation type:");
    m.choose_radio(item(1));
    m.press_button(1);
  });
  remove_background_command();
  // The interpolated curve takes the place of the background points at 2, and the difference
  // follows at 3. With a flat background of 100, its first point comes out near 0.
  EXPECT_EQ(data_file(2).title, "background (spline interpol.)");
  EXPECT_EQ(data_file(3).title, "data - background");
  EXPECT_NEAR(Y(1, 3), 0.0f, 1.0f);
  EXPECT_EQ(BG_num, 0);
}

TEST_F(PeakSearchScreens, MouseKindArmsTheMode) {
  three_peaks();
  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.choose_radio(item(1));
    m.press_button(1);
  });
  // With the mouse kind no threshold answer is queued and no curve is added: the command only sets
  // the mode in which points are picked.
  background_points_command();
  EXPECT_TRUE(create_Background && background_search);
  EXPECT_FALSE(auto_background_search);
  EXPECT_EQ(Npat, 1);
}

TEST_F(PeakSearchScreens, LinearFitPointBoxes) {
  load_curves(1, {1.0f, 2.0f, 3.0f, 4.0f});
  num_file_on_screen = 1;
  for (int i = 1; i <= 4; ++i) Y(i, 1) = 2.0f * static_cast<float>(i) + 1.0f;
  // Moves the second point off the line y = 2x + 1, from 5 to 40. An unweighted fit through all
  // four points would give y = -1.5x + 18.5, so the checks below fail unless this point is left
  // out.
  Y(2, 1) = 40.0f;
  // Answering no to this question is what brings up the dialog with the point boxes.
  shell_hooks.box = [](std::string_view text, std::string_view, int) {
    return text == "Fit all points ?" ? answer_no : answer_ok;
  };
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select points for the linear fit");
    EXPECT_TRUE(m.checked(item(1)));
    m.set_check(item(1), false);
    m.press_button(1);
  });
  linear_fit_command();
  ASSERT_EQ(sup, 1);
  // The fitted line has five points for four data points: it starts at x = 0, where y is 1, and
  // ends at x = 4, where y is 9.
  ASSERT_EQ(nombre_de_points(2), 5);
  EXPECT_NEAR(Y(1, 2), 1.0f, 1e-4f);
  EXPECT_NEAR(Y(5, 2), 9.0f, 1e-4f);
}

}  // namespace
