// The clicks that collect an interactive fit's starting model.
#include <gtest/gtest.h>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pekra_clicks.h"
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

}  // namespace
