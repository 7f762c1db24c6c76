// The clicks that collect an interactive fit's starting model.
#include <gtest/gtest.h>

#include <cmath>

#include "curvane/model/calc/cwl_dialog_values.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pekra_clicks.h"
#include "curvane/model/calc/cwl_pik.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;

class CwlClicks : public CwlFitTest {
 protected:
  int dialogs = 0;
  void SetUp() override {
    CwlFitTest::SetUp();
    first_X = 20.0f;
    last_X = 40.0f;
    first_y = 0.0f;
    last_y = 1000.0f;
    pekra_selected_point = 0;
    pekra_calcul = true;
    cwl_fit_hooks.parameter_dialog = [this] { ++dialogs; };
  }
  // The range 30 .. 33 over a background 100 .. 130, then the peaks
  // (top position, top height, half-height abscissa).
  void collect(const std::vector<std::array<float, 3>>& peaks) {
    cwl_pekra_left_click(30.0f, 100.0f);
    cwl_pekra_left_click(33.0f, 130.0f);
    for (const auto& p : peaks) {
      cwl_pekra_left_click(p[0], p[1]);
      cwl_pekra_left_click(p[2], 0.5f * p[1]);
    }
  }
};

TEST_F(CwlClicks, OnePeakCarriesItsWidthInItsShift) {
  EXPECT_EQ(cwl_pekra_left_click(50.0f, 10.0f), Cwl_Click::ignored);  // outside the frame
  EXPECT_EQ(pekra_selected_point, 0);
  collect({{31.0f, 510.0f, 31.05f}});
  ASSERT_EQ(npeak, 1);
  cwl_pekra_right_click();
  const int k = cw::peak_index(1);
  EXPECT_FLOAT_EQ(cw::pv(6), 0.0f);
  EXPECT_NEAR(cw::pv(k + 2), 0.1f, 1e-5);
  EXPECT_NEAR(cw::pv(k + 1), 0.1f * 400.0f, 1e-2);  // width x height above the background
  EXPECT_EQ(dialogs, 1);
}

TEST_F(CwlClicks, TwoPeaksStartWFromTheirMeanWidth) {
  collect({{31.0f, 500.0f, 31.05f}, {32.0f, 500.0f, 31.85f}});
  cwl_pekra_right_click();
  EXPECT_NEAR(cw::pv(6), 0.04f, 1e-6);
  EXPECT_FLOAT_EQ(cw::pv(cw::peak_index(1) + 2), 0.0f);
  EXPECT_FLOAT_EQ(cw::pv(cw::peak_index(2) + 2), 0.0f);
}

TEST_F(CwlClicks, SixteenthPeakIsRefused) {
  std::vector<std::array<float, 3>> peaks;
  for (int j = 0; j < 15; ++j) peaks.push_back({30.1f + 0.18f * static_cast<float>(j), 500.0f, 30.15f + 0.18f * static_cast<float>(j)});
  collect(peaks);
  ASSERT_EQ(npeak, 15);
  EXPECT_EQ(cwl_pekra_left_click(32.9f, 400.0f), Cwl_Click::refused);
  EXPECT_EQ(npeak, 15);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "!! Maximum peaks number = 15 !!");
}

TEST_F(CwlClicks, RightClickBeforeAnyPeakLeaves) {
  cwl_pekra_left_click(30.0f, 100.0f);
  cwl_pekra_right_click();
  EXPECT_FALSE(pekra_calcul);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(redraws, 1);
}

// "Add peak(s)" after a fit: the refined peak and the global values stay
// as refined; only the new peak starts from its clicks, its position and
// intensity ticked, its width the global one (its shift 0); with no global
// width (W, U, V, Z 0) its width the clicked one, in its shift.
TEST_F(CwlClicks, AddedPeakLeavesTheRefinedOnesAsTheyAre) {
  npeak = 1;
  const int k1 = cw::peak_index(1), k2 = cw::peak_index(2);
  cw::pv(k1) = 31.0f, cw::pv(k1 + 1) = 397.4f, cw::pv(k1 + 2) = 0.021f, cw::pv(k1 + 3) = 0.01f;
  cw::code(k1) = cw::code(k1 + 1) = cw::code(k1 + 2) = 1;
  cw::pv(4) = 0.005f, cw::pv(5) = -0.003f, cw::pv(6) = 0.0123f, cw::pv(7) = 0.0f;
  cw::code(6) = 0;
  klvr_profile_fit::cw_diffraction_pv::fwhm1[0] = 0.145f;  // the fit's width
  // The range clicks of the first selection, then its peak.
  collect({{31.0f, 510.0f, 31.05f}});
  npeak = 1;
  cw::pv(k1 + 1) = 397.4f;
  pekra_again = add_peaks = true;
  pekra_selected_point = 4;
  cwl_pekra_left_click(32.0f, 620.0f);
  cwl_pekra_left_click(32.06f, 370.0f);
  ASSERT_EQ(npeak, 2);
  cwl_pekra_right_click();
  EXPECT_FLOAT_EQ(cw::pv(k1 + 1), 397.4f);
  EXPECT_FLOAT_EQ(cw::pv(k1 + 2), 0.021f);
  EXPECT_FLOAT_EQ(cw::pv(6), 0.0123f);
  EXPECT_EQ(cw::code(6), 0);
  EXPECT_FALSE(add_peaks);
  // The new peak: 0.12 wide, 500 above the background line (100 + 10 x).
  EXPECT_NEAR(cw::pv(k2 + 1), 0.12f * 500.0f, 1e-2);
  EXPECT_FLOAT_EQ(cw::pv(k2 + 2), 0.0f);
  EXPECT_EQ(cw::code(k2), 1);
  EXPECT_EQ(cw::code(k2 + 1), 1);
  EXPECT_EQ(dialogs, 1);
  // Once more with no global width: the third peak's width in its shift
  // (the dialog of the counting hook left as Cancel does: the two peaks
  // put back).
  cw::pv(4) = cw::pv(5) = cw::pv(6) = 0.0f;
  npeak = 2;
  pekra_selected_point = 6;
  pekra_again = add_peaks = true;
  cwl_pekra_left_click(32.5f, 600.0f);
  cwl_pekra_left_click(32.55f, 300.0f);
  ASSERT_EQ(npeak, 3);
  cwl_pekra_right_click();
  EXPECT_NEAR(cw::pv(cw::peak_index(3) + 2), 0.1f, 1e-5);
  EXPECT_FLOAT_EQ(cw::pv(k2 + 2), 0.0f) << "the second peak as it was";
}

// The user's whole path on two peaks: one clicked and fitted, the second
// added with its clicks and the fit run again ends where scipy's
// curve_fit does.
TEST_F(CwlClicks, FitWithAnAddedPeakEndsAtTheLeastSquaresMinimum) {
  const auto r = klvr_test::run_python("tests/curvane/model/calc/cwl_add_peak_oracle.py", {});
  ASSERT_EQ(r.status, 0) << r.err;
  const Oracle_Points o = oracle_points(r.out);
  const std::vector<double> fit = o.rows.at("fit"), esd = o.rows.at("esd");
  ASSERT_EQ(fit.size(), 9u);
  load_points(o.x, o.y);
  first_X = 28.9f, last_X = 31.1f, first_y = 0.0f, last_y = 5000.0f;
  IRESO = 0;
  alpha2 = ratio_I = 0.0f;  // one wavelength
  cw::pv(1) = 0.0f;
  int shown = 0;
  cwl_fit_hooks.parameter_dialog = [&] {
    ++shown;
    Cwl_Dialog_Values v = cwl_dialog_values();
    if (shown == 2) {
      cwl_dialog_closed(4, v);  // "Add peak(s)"
      return;
    }
    if (shown == 3) v.flags[11 + 4 + 2] = true;  // the new peak's width refined too
    cwl_dialog_closed(cwl_button_ok, v);
  };
  const auto bg = [](float xi) { return 78.0f + 7.0f * (xi - 29.0f); };
  cwl_pekra_left_click(28.995f, bg(29.0f));
  cwl_pekra_left_click(31.005f, bg(31.0f));
  cwl_pekra_left_click(29.80f, bg(29.8f) + 2200.0f);
  cwl_pekra_left_click(29.87f, bg(29.87f) + 1100.0f);
  cwl_pekra_right_click();  // the first fit, of one peak
  ASSERT_EQ(shown, 1);
  ASSERT_TRUE(cw::c.is_converged);
  const float refined = cw::pv(cw::peak_index(1) + 1);
  cwl_pekra_procedure("");  // Profile fitting again: Add peak(s)
  ASSERT_TRUE(add_peaks);
  cwl_pekra_left_click(30.30f, bg(30.3f) + 1600.0f);
  cwl_pekra_left_click(30.36f, bg(30.36f) + 800.0f);
  const float kept = cw::pv(cw::peak_index(1) + 1);
  cwl_pekra_right_click();
  EXPECT_EQ(shown, 3);
  EXPECT_FLOAT_EQ(kept, refined);
  ASSERT_EQ(npeak, 2);
  ASSERT_TRUE(cw::c.is_converged);
  const int k1 = cw::peak_index(1), k2 = cw::peak_index(2);
  const float h0 = std::sqrt(std::fmax(cw::pv(6), 1.0e-8f));
  const std::vector<double> got{cw::pv(8),      cw::pv(10),          cw::pv(11),     cw::pv(k1),         cw::pv(k1 + 1),
                                h0 + cw::pv(k1 + 2), cw::pv(k2), cw::pv(k2 + 1), h0 + cw::pv(k2 + 2)};
  for (std::size_t m = 0; m < got.size(); ++m) {
    SCOPED_TRACE("value " + std::to_string(m));
    EXPECT_LT(std::fabs(got[m] - fit[m]), 0.1 * esd[m]) << got[m] << " against " << fit[m] << " +- " << esd[m];
  }
}

}  // namespace
