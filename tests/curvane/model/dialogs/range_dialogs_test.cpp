// The export ranges offered and checked, the fit-point boxes' places and
// the X-space change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/dialogs/range_dialogs.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

using namespace curvane;

namespace {

class CurvaneRangeDialogs : public PlotModelTest {
 protected:
  void SetUp() override {
    PlotModelTest::SetUp();
    MaxPoints = 5000;
    MaxRefl = 40;  // fewer reflections than the 45 points below
    allocate_arrays();
    Npat = 1;
    num_file_on_screen = 1;
    nombre_de_points(1) = 4001;
    Xmini = 10.0f, Xmaxi = 90.0f;
    Theta_ini = Theta_fin = Theta_step = 0.0f;
    legend_X.text = legend_2theta;
  }
};

}  // namespace

TEST_F(CurvaneRangeDialogs, ConstantStepOffersTheDataRange) {
  const step_range_opening_t o = step_range_opening();
  EXPECT_EQ(o.fields, (std::array<std::string, 3>{"10.000000", "90.000000", "0.020000"}));
  EXPECT_EQ(o.labels[0], "2theta_min (10.000000 deg.) :");
  EXPECT_EQ(o.labels[2], "Step in 2theta (0.020000 deg.):");
}

TEST_F(CurvaneRangeDialogs, RangeChecks) {
  struct Case {
    const char* what;
    bool xy;
    std::array<std::string, 3> typed;
    const char* message;
  } cases[] = {
      {"a start 0.01 below, constant step", false, {"9.99", "90", "0.02"}, ""},
      {"the same start, X-Y", true, {"9.99", "90", ""}, " !! 2theta_min <    10.0000      !!"},
      {"an end beyond, X-Y", true, {"20", "95", ""}, ""},
      {"an end beyond the step, constant step", false, {"20", "95", "0.02"}, " !! 2theta_max >    90.000000    !!"},
      {"reversed", false, {"50", "40", "0.02"}, "!! 2theta_min > 2theta_max !!"},
      {"a start beyond the data", true, {"95", "96", ""}, " !! 2theta_min >    90.0000      !!"},
      {"an empty start reads 0.0", false, {"", "90", "0.02"}, " !! 2theta_min <    10.000000    !!"},
      // The X-Y dialog's four decimals: a start shown as the first X is it.
      {"a start of 9.99996, shown as the first X", true, {"9.99996", "90", ""}, ""},
      {"a start of 9.99994, below it as shown", true, {"9.99994", "90", ""}, " !! 2theta_min <    10.0000      !!"},
  };
  for (const Case& c : cases) {
    const range_result_t r = c.xy ? xy_range_closed(true, {c.typed[0], c.typed[1]}, true)
                                  : step_range_closed(true, c.typed, false);
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(click_on_ok, std::string(c.message).empty()) << c.what;
    ASSERT_TRUE(r.choice.has_value()) << c.what;
    EXPECT_EQ(*r.choice, c.xy ? 1 : 0);
  }
  // An unreadable field ends silently, keeping what was read before it.
  const range_result_t word = step_range_closed(true, {"12", "ninety", "0.02"}, true);
  EXPECT_FALSE(word.choice.has_value());
  EXPECT_TRUE(word.message.empty());
  EXPECT_FALSE(click_on_ok);
  EXPECT_FLOAT_EQ(Theta_ini, 12.0f);
  // The X-Y dialog offers the previous range again.
  Theta_ini = 20.0f, Theta_fin = 30.0f;
  EXPECT_EQ(xy_range_opening().fields[0], "20.0000");
  EXPECT_EQ(xy_range_opening().labels[1], "2Theta_max (90.0000 deg.) :");
  legend_X.text = "Q";
  EXPECT_EQ(xy_range_opening().labels[0], "X_min (10.0000 :");
  // A fine abscissa (sin(theta)/lambda from 0.102345): the start as
  // proposed, shown 0.1023, is taken.
  Xmini = 0.102345f, Xmaxi = 0.106245f;
  Theta_ini = Theta_fin = 0.0f;
  const step_range_opening_t fine = xy_range_opening();
  EXPECT_EQ(fine.fields[0], "0.1023");
  const range_result_t proposed = xy_range_closed(true, {fine.fields[0], fine.fields[1]}, true);
  EXPECT_EQ(proposed.message, "");
  EXPECT_TRUE(click_on_ok);
}

// The X-Y dialog's proposal after an export: the range kept from it while
// the dialog takes it for the data shown, else the data's own range; each
// proposal is taken as it stands.
TEST_F(CurvaneRangeDialogs, XyProposesARangeItTakes) {
  struct Case {
    const char* what;
    float kept_ini, kept_fin, xmin, xmax;
    std::array<std::string, 2> proposed;
  } cases[] = {
      {"a range inside the data", 20.0f, 30.0f, 10.0f, 90.0f, {"20.0000", "30.0000"}},
      {"an end beyond the data", 20.0f, 200.0f, 10.0f, 90.0f, {"20.0000", "200.0000"}},
      {"a start below the data", 5.0f, 20.0f, 10.0f, 90.0f, {"10.0000", "90.0000"}},
      {"another pattern's range", 10.0f, 20.0f, 0.10f, 0.11f, {"0.1000", "0.1100"}},
      {"a reversed range refused when typed", 50.0f, 40.0f, 10.0f, 90.0f, {"10.0000", "90.0000"}},
      {"a start shown as the first X", 0.1023f, 0.104f, 0.102345f, 0.106245f, {"0.1023", "0.1040"}},
      {"one point, shown rounded up", 0.0f, 0.0f, 0.10237f, 0.10237f, {"0.1024", "0.1024"}},
  };
  for (const Case& c : cases) {
    Theta_ini = c.kept_ini, Theta_fin = c.kept_fin;
    Xmini = c.xmin, Xmaxi = c.xmax;
    const step_range_opening_t o = xy_range_opening();
    EXPECT_EQ(o.fields[0], c.proposed[0]) << c.what;
    EXPECT_EQ(o.fields[1], c.proposed[1]) << c.what;
    const range_result_t r = xy_range_closed(true, {o.fields[0], o.fields[1]}, true);
    EXPECT_EQ(r.message, "") << c.what;
    EXPECT_TRUE(click_on_ok) << c.what;
  }
}

TEST_F(CurvaneRangeDialogs, FortyFivePointsInThreeColumns) {
  for (int i = 1; i <= 40; ++i) H_ref(i).hkl = "(" + std::to_string(i) + " 0 0)";
  const fit_points_layout_t l = fit_points_layout(45);
  ASSERT_EQ(l.boxes.size(), 45u);
  EXPECT_EQ(l.boxes[0].x, 10);
  EXPECT_EQ(l.boxes[0].y, 10);
  EXPECT_EQ(l.boxes[19].y, 200);
  EXPECT_EQ(l.boxes[20].x, 110);
  EXPECT_EQ(l.boxes[40].x, 210);
  EXPECT_EQ(l.boxes[39].text, " 40: (40 0 0)");
  EXPECT_EQ(l.boxes[44].text, " 45: ");
  EXPECT_EQ(l.width, 450);
  EXPECT_EQ(l.ok_x, 210);
  EXPECT_EQ(l.ok_y, 65);
  EXPECT_EQ(l.cancel_x, 260);
  EXPECT_EQ(l.cancel_y, 65);

  fit_points_opening(45);  // more points than curves: every one has its entry
  EXPECT_TRUE(fit_point(45));
  fit_points_opening(3);
  fit_points_closed(true, {true, false, true});
  EXPECT_TRUE(fit_point(1) && !fit_point(2) && fit_point(3));
  fit_points_opening(3);
  fit_points_closed(false, {false, false, false});
  EXPECT_TRUE(fit_point(2));
}

TEST_F(CurvaneRangeDialogs, XSpaceChange) {
  X_space = 1;
  EXPECT_EQ(x_space_opening(), (std::array<int, 2>{1, 2}));
  X_space = 4;
  EXPECT_EQ(x_space_opening(), (std::array<int, 2>{4, 1}));
  X_space = 1;
  EXPECT_FALSE(x_space_closed(true, 3, 3));  // the same: nothing, no redraw
  EXPECT_EQ(redraws, 0);
  EXPECT_FALSE(x_space_closed(false, 1, 3));
  set_curve(1, {20.0f, 40.0f}, {1.0f, 2.0f});
  nombre_de_points(1) = 2;
  longueur_d_onde(1) = 1.5406f;
  EXPECT_TRUE(x_space_closed(true, 1, 3));  // measured to d
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(X_space, 1);  // the dialog leaves the space as it was
  EXPECT_NEAR(X(1, 1), 1.5406f / (2.0f * std::sin(10.0f * 3.14159265f / 180.0f)), 1e-3f);
}
