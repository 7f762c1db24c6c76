// The interactive start of a time-of-flight fit: the clicks on the plot,
// the heights turned into intensities at each peak's d, and the close of
// the parameter dialog (the coefficient, the kept peaks, the cycles, the
// globals from a resolution file).
#include <gtest/gtest.h>

#include <cmath>

#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/calc/tof_selection.h"
#include "curvane/model/plot/dialog_fields.h"
#include "tests/curvane/model/calc/tof_fit_fixture.h"

namespace {

using namespace curvane;
namespace td = tof_diffraction;

// Adds an empty selection and a plot frame to the fit's fixture. The dialog hook counts its calls
// and answers Cancel at once, so a right click that reaches the dialog also runs the cancel path
// before it returns.
class TofSelection : public TofFitTest {
 protected:
  int dialogs = 0;
  void SetUp() override {
    TofFitTest::SetUp();
    // Clicks count only inside this frame, 5000 to 20000 by 0 to 1000.
    first_X = 5000.0f;
    last_X = 20000.0f;
    first_y = 0.0f;
    last_y = 1000.0f;
    pekra_selected_point = 0;
    npeak = 0;
    pekra_calcul = true;
    pekra_again = false;
    irf_hooks = {};
    tof_fit_hooks.parameter_dialog = [this] {
      ++dialogs;
      tof_dialog_closed(tof_button_cancel, {});
    };
  }
  void TearDown() override {
    // The hooks are global, so they are emptied here and do not reach the next test.
    irf_hooks = {};
    TofFitTest::TearDown();
  }
  // The range 7000 .. 17000 over a background 100 .. 200, then the peaks.
  void collect(const std::vector<std::pair<float, float>>& peaks) {
    tof_pekra_left_click(7000.0f, 100.0f);
    tof_pekra_left_click(17000.0f, 200.0f);
    for (const auto& [x, y] : peaks) tof_pekra_left_click(x, y);
  }
};

TEST_F(TofSelection, NineteenClicksGiveTheRangeFifteenPeaksAndTwoRefusals) {
  EXPECT_EQ(tof_pekra_left_click(3000.0f, 10.0f), Tof_Click::ignored);  // outside the frame
  EXPECT_EQ(pekra_selected_point, 0);
  int refused = 0;
  // The 19 clicks split into 2 for the range, 15 peaks and 2 refused. They run from 7000 to 16000
  // in steps of 500, all inside the frame, so the refusals come from the peak limit.
  for (int k = 0; k < 19; ++k)
    refused += tof_pekra_left_click(7000.0f + 500.0f * static_cast<float>(k), k == 0 ? 100.0f : k == 1 ? 200.0f : 500.0f) ==
               Tof_Click::refused;
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(npeak, 15);
  int shown = 0;
  for (const auto& b : boxes) shown += b.text == "!! Maximum peaks number = 15 !!";
  EXPECT_EQ(shown, 2);
  // The first peak's height is above the background line.
  const float line = 100.0f + (200.0f - 100.0f) / (7500.0f - 7000.0f) * (8000.0f - 7000.0f);
  // The line through 100 at 7000 and 200 at 7500 is extended to 300 at 8000, which leaves a height
  // of 500 - 300 = 200.
  EXPECT_FLOAT_EQ(td::pv(td::peak_index(1)), 8000.0f);
  EXPECT_FLOAT_EQ(td::pv(td::peak_index(1) + 1), 500.0f - line);
}

TEST_F(TofSelection, RightClickAfterTheRangeAloneCancels) {
  collect({});
  // With a range but no peak there is nothing to fit, so the selection is dropped without opening
  // the dialog.
  tof_pekra_right_click();
  EXPECT_FALSE(pekra_calcul);
  EXPECT_EQ(dialogs, 0);
  EXPECT_GT(redraws, 0);
}

TEST_F(TofSelection, HeightsBecomeIntensitiesAtEachPeaksDThenTheDialog) {
  write("tof.irf", "TOF resolution\nD2TOF 7476.91\nSIGMA 0.5 78.5 2.0\nGAMMA 0 0 0\nALFBE 0.0 0.0331 0.2976 0.0058\nEND\n");
  scroll_name.irf = "tof.irf";
  collect({{8000.0f, 600.0f}, {12000.0f, 700.0f}, {16000.0f, 800.0f}});
  std::vector<float> heights;
  // The heights are copied before the right click, which overwrites them with intensities.
  for (int j = 1; j <= 3; ++j) heights.push_back(td::pv(td::peak_index(j) + 1));
  tof_pekra_right_click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(IRESO, 5);
  for (int j = 1; j <= 3; ++j) {
    // The stored height times the Gaussian full width at that peak's d. At 8000, d is about 1.07
    // and the width about 22.65, so a height of 490 becomes roughly 11,100.
    const double d = td::pv(td::peak_index(j)) / 7476.91;
    const double fwhm = std::sqrt(8.0 * std::log(2.0) * (0.5 * std::pow(d, 4) + 78.5 * d * d + 2.0));
    EXPECT_NEAR(td::pv(td::peak_index(j) + 1), heights[static_cast<std::size_t>(j - 1)] * fwhm, 0.05) << j;
  }
  // Cancel ends the selection.
  EXPECT_EQ(npeak, 0);
  EXPECT_FALSE(pekra_again);
}

TEST_F(TofSelection, DialogShowsTheGlobalsAtTheMeanDOfTheRange) {
  td::tof_init = 8000.0f;
  td::tof_fin = 12000.0f;
  tof_sigma = {0.0f, 78.5f, 0.0f};
  tof_gamma = {0.0f, 0.0f, 0.0f};
  tof_alfbe = {0.0f, 0.0331f, 0.2976f, 0.0058f};
  // Besides returning the dialog's texts, this call writes the globals into td::pv, which the
  // checks below read.
  const Tof_Dialog_Values v = tof_dialog_values();
  // The middle of 8000 and 12000 gives d of about 1.337, hence alpha of about 0.2225 and beta of
  // about 0.0349.
  const double dm = 20000.0 / (2.0 * 7476.91);
  EXPECT_NEAR(td::pv(1), 0.0 + 0.2976 / dm, 1e-6);
  EXPECT_NEAR(td::pv(2), 0.0331 + 0.0058 / std::pow(dm, 4), 1e-6);
  EXPECT_NEAR(td::pv(6), 0.0, 1e-6);  // no Lorentzian width
  ASSERT_EQ(v.edits.size(), 12u);
  EXPECT_EQ(v.edits[2], transf_variable_text_formate(7476.91f));
  EXPECT_TRUE(v.flags[0] && v.flags[1]);  // the two background boxes on the first dialog
}

TEST_F(TofSelection, DialogCloseKeepsTheTickedPeaksInsideTheRange) {
  set_start(7000.0f, 17000.0f, {0.3f, 0.03f, 0, 78.5f, 0, 0, 100, 200,
                                {{7000.0f, 10, 0, 0, 0, 0}, {9000.0f, 20, 1, 0, 0, 0}, {12000.0f, 30, 2, 0, 0, 0}}});
  for (int m = 0; m < 6; ++m) td::code(td::peak_index(3) + m) = m % 2;
  Tof_Dialog_Values v = tof_dialog_values();
  ASSERT_EQ(v.keep.size(), 3u);
  // Peak 1 sits on Xmin (dropped), peak 2's keep box is cleared.
  v.keep[1] = false;
  // Eight flags come before the peaks and each peak has six, so those of the third start at 8 + 12
  // = 20.
  for (int m = 0; m < 6; ++m) v.flags[8 + 12 + static_cast<std::size_t>(m)] = m % 2 == 1;
  // The last edit is the number of cycles; 150 is cut to the limit of 99.
  v.edits.back() = "150";
  tof_dialog_closed(tof_button_ok, v);
  EXPECT_TRUE(pekra_calcul);
  EXPECT_TRUE(Lecture_ok);
  // The one peak left moves from slot 3 to slot 1, and its shifts and codes have to move with it.
  ASSERT_EQ(npeak, 1);
  EXPECT_FLOAT_EQ(td::pv(td::peak_index(1)), 12000.0f);
  EXPECT_FLOAT_EQ(td::pv(td::peak_index(1) + 2), 2.0f);
  for (int m = 0; m < 6; ++m) EXPECT_EQ(td::code(td::peak_index(1) + m), m % 2) << m;
  EXPECT_EQ(td::tof_conditions.max_cycles, 99);
}

TEST_F(TofSelection, EmptyCoefficientWarnsAndAsksAgain) {
  set_start(7000.0f, 17000.0f, {0.3f, 0.03f, 0, 78.5f, 0, 0, 100, 200, {{9000.0f, 10, 0, 0, 0, 0}}});
  Tof_Dialog_Values v = tof_dialog_values();
  // Edit 2 holds the d to T.O.F. coefficient.
  v.edits[2] = "";
  tof_dialog_closed(tof_button_ok, v);
  EXPECT_FALSE(Lecture_ok);
  EXPECT_FALSE(pekra_calcul);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, " d to TOF coefficient must absolutely be entered !");
  // No peak inside the range: the warning, no peak left.
  td::tof_dtt1 = 7476.91f;
  // The dialog values are taken again after the coefficient is restored. Raising the lower limit
  // to 9500 then puts the peak at 9000 outside the range.
  v = tof_dialog_values();
  v.edits[0] = "9500";
  tof_dialog_closed(tof_button_ok, v);
  EXPECT_EQ(npeak, 0);
  EXPECT_EQ(boxes.back().text, " !! No reflexions in the TOF range !!");
}

}  // namespace
