// The intensity scales, their round trips and the Y limits after a change.
#include <gtest/gtest.h>

#include <cmath>

#include "curvane/model/plot/scales.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

using namespace curvane;

namespace {
// numpy in float32 of the signed square root, the logarithm clipped at
// 1e-5, and x**2 * y over these points.
const std::vector<float> xs{0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f};
const std::vector<float> ys{0, 1e-6f, 3e-6f, -50, 250, -4, 7.5f, 1234.5f};
const std::vector<float> sqrt_y{-0.0f, 0x1.0624dep-10f, 0x1.c60bf6p-10f, -0x1.c48c6p+2f,
                                0x1.f9f6e4p+3f, -2.0f, 0x1.5e8adep+1f, 0x1.191568p+5f};
const std::vector<float> log_y{0, 0, 0, 0, 0x1.615f9ep+2f, 0, 0x1.01e858p+1f, 0x1.c79438p+2f};
const std::vector<float> q2_y{0, 0x1.0c6f7ap-22f, 0x1.92a738p-19f, -0x1.c2p+6f, 0x1.f4p+9f, -0x1.9p+4f, 0x1.0ep+6f,
                              0x1.d895p+13f};
}  // namespace

class ScalesTest : public PlotModelTest {
 protected:
  void SetUp() override {
    PlotModelTest::SetUp();
    Npat = 1;
    set_curve(1, xs, ys);
    zoom_Xmin = -1, zoom_Xmax = 10;
    prof_fit_type.Tessaro = true;  // a refinement profile: the logarithm is not refused
  }
  static void expect_curve(const std::vector<float>& want, int ulps = 1) {
    for (std::size_t j = 0; j < want.size(); ++j) {
      const float got = Y(static_cast<int>(j) + 1, 1);
      SCOPED_TRACE(testing::Message() << "point " << j + 1 << " got " << got << " want " << want[j]);
      EXPECT_LE(std::fabs(got - want[j]), ulps * std::fabs(std::nextafter(want[j], INFINITY) - want[j]));
    }
  }
};

TEST_F(ScalesTest, EachScaleEqualsNumpyFromLinear) {
  sqrt_y_scale("no_plot");
  expect_curve(sqrt_y);
  linear_y_scale("no_plot");
  set_curve(1, xs, ys);
  log_y_scale("no_plot");
  expect_curve(log_y);
  linear_y_scale("no_plot");
  set_curve(1, xs, ys);
  y_q2_scale("no_plot");
  expect_curve(q2_y);
  EXPECT_EQ(redraws, 0);
}

TEST_F(ScalesTest, ScaleToScaleUndoesTheActiveOneFirst) {
  log_y_scale("no_plot");
  sqrt_y_scale("plot");  // the logarithm undone (clipped points restored), then the square root
  expect_curve(sqrt_y, 2);
  EXPECT_TRUE(scale_Y.SQRT && !scale_Y.LOG);
  EXPECT_EQ(redraws, 1);
  y_q2_scale("no_plot");
  expect_curve(q2_y, 4);
}

TEST_F(ScalesTest, RoundTripsToLinearGiveBackTheTable) {
  // numpy's float32 round trips; the points a transform cannot give back
  // (numpy: 1 under the logarithm, NaN at Q = 0) come back as they were.
  struct Trip {
    void (*apply)(std::string_view);
    std::vector<float> back;
    int ulps;  // one ulp of the logarithm is some ulps of its exponential
  };
  const Trip trips[] = {
      {sqrt_y_scale, {0, 0x1.0c6f7cp-20f, 0x1.92a736p-19f, -50, 0x1.f3fffep+7f, -4, 0x1.e00002p+2f, 1234.5f}, 1},
      {log_y_scale, {0, 1e-6f, 3e-6f, -50, 0x1.f40002p+7f, -4, 0x1.e00004p+2f, 0x1.34a006p+10f}, 8},
      {y_q2_scale, {0, 1e-6f, 3e-6f, -50, 250, -4, 7.5f, 1234.5f}, 1},
  };
  for (const Trip& t : trips) {
    set_curve(1, xs, ys);
    t.apply("no_plot");
    linear_y_scale("no_plot");
    EXPECT_TRUE(scale_Y.linear);
    expect_curve(t.back, t.ulps);
  }
}

TEST_F(ScalesTest, NonZeroPointAtQZeroUnderQ2) {
  set_curve(1, {0.0f, 1.0f}, {42.0f, 3.0f});
  y_q2_scale("no_plot");
  EXPECT_EQ(Y(1, 1), 0.0f);
  linear_y_scale("no_plot");
  EXPECT_EQ(Y(1, 1), 42.0f);
  EXPECT_EQ(Y(2, 1), 3.0f);
}

TEST_F(ScalesTest, Legends) {
  legend_intensity = "Counts   ";
  sqrt_y_scale("no_plot");
  EXPECT_EQ(legend_Y.text, "SQRT[Counts]");
  log_y_scale("no_plot");
  EXPECT_EQ(legend_Y.text, "log[Counts]");
  y_q2_scale("no_plot");
  EXPECT_EQ(legend_Y.text, "Y(Q).Q**2");
  linear_y_scale("no_plot");
  EXPECT_EQ(legend_Y.text, "Counts   ");
  legend_intensity = "Intensity (arb. units)";
}

TEST_F(ScalesTest, LogRefusedOnNegativeValuesOfAPattern) {
  prof_fit_type.Tessaro = false;
  Ymini = -50;
  log_y_scale("plot");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, log_refused_text);
  EXPECT_EQ(boxes[0].caption, "Curvane message: From linear to LOG scale:");
  EXPECT_TRUE(scale_Y.linear);
  EXPECT_EQ(Y(4, 1), -50.0f);
  EXPECT_EQ(redraws, 0);

  set_curve(1, {1, 2}, {0, 5});
  Ymini = 0;  // zero is accepted
  log_y_scale("no_plot");
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(scale_Y.LOG);
}

TEST_F(ScalesTest, YLimitsAfterAChangeSpanTheWholeTable) {
  set_curve(1, {1, 2, 3}, {4, 9, 16});
  for (int j = 4; j <= Y.rows(); ++j) Y(j, 1) = 0;  // slots past the loaded points
  zoom_Xmin = 1.5f, zoom_Xmax = 3.5f;
  sqrt_y_scale("no_plot");
  EXPECT_FLOAT_EQ(zoom_Ymin, 3.0f);  // strictly inside the X window: points 2 and 3
  EXPECT_FLOAT_EQ(zoom_Ymax, 4.0f);
  EXPECT_LE(Ymini, 0.0f);
  EXPECT_FLOAT_EQ(user_zoom_ymin, Ymini);
  EXPECT_FLOAT_EQ(user_zoom_ymax, Ymaxi);
}
