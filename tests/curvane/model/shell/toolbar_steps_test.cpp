// The view steps of the toolbar on known windows, each redraw taking the
// new width and height, and the names of a numbered family of files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/toolbar_steps.h"

namespace {

using namespace curvane;

struct Window {
  float xmin, xmax, ymin, ymax;
};

// The window after the buttons, a redraw (new width and height) after each.
Window after(Window w, const std::vector<int>& ids) {
  zoom_Xmin = w.xmin, zoom_Xmax = w.xmax, zoom_Ymin = w.ymin, zoom_Ymax = w.ymax;
  Xmini = 5.0f, Xmaxi = 50.0f;
  for (int id : ids) {
    delta_x = zoom_Xmax - zoom_Xmin;
    delta_y = zoom_Ymax - zoom_Ymin;
    EXPECT_TRUE(view_step(id)) << id;
  }
  return {zoom_Xmin, zoom_Xmax, zoom_Ymin, zoom_Ymax};
}

TEST(CurvaneToolbarSteps, ViewStepsOnKnownWindows) {
  struct Case {
    const char* what;
    Window from;
    std::vector<int> ids;
    Window to;
  };
  const std::vector<Case> cases = {
      {"shrink X, then expand by the new width", {10, 20, 0, 1}, {2005, 2006}, {10.2f, 19.8f, 0, 1}},
      {"shrink X once", {10, 20, 0, 1}, {2005}, {11, 19, 0, 1}},
      {"shrink Y, then expand by the new height", {0, 1, 0, 1000}, {2008, 2009}, {0, 1, 0, 990}},
      {"shrink Y once", {0, 1, 0, 1000}, {2008}, {0, 1, 0, 900}},
      {"five steps left: half the width, past the data's start", {6, 16, 0, 1}, {2002, 2002, 2002, 2002, 2002},
       {1, 11, 0, 1}},
      {"to the left stop", {20, 30, 0, 1}, {2001}, {5, 15, 0, 1}},
      {"to the right stop", {20, 30, 0, 1}, {2004}, {40, 50, 0, 1}},
      {"all the X data", {20, 30, 0, 1}, {2007}, {5, 50, 0, 1}},
      {"up and down", {0, 1, 100, 200}, {2011, 2012, 2012}, {0, 1, 90, 190}},
  };
  for (const Case& c : cases) {
    const Window w = after(c.from, c.ids);
    EXPECT_NEAR(w.xmin, c.to.xmin, 1e-4f) << c.what;
    EXPECT_NEAR(w.xmax, c.to.xmax, 1e-4f) << c.what;
    EXPECT_NEAR(w.ymin, c.to.ymin, 1e-3f) << c.what;
    EXPECT_NEAR(w.ymax, c.to.ymax, 1e-3f) << c.what;
  }
  // A reversed window that the step would keep reversed is left as it was.
  zoom_Xmin = 20, zoom_Xmax = 10, delta_x = -10;
  EXPECT_TRUE(view_step(2005));
  EXPECT_FLOAT_EQ(zoom_Xmin, 20.0f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 10.0f);
  auto_first_grad_Y = auto_last_grad_Y = false;
  after({0, 1, 0, 10}, {2009});
  EXPECT_TRUE(auto_first_grad_Y && auto_last_grad_Y);
  EXPECT_FALSE(view_step(2010)) << "the Y extrema are the plot's";
  EXPECT_FALSE(view_step(2013));
}

TEST(CurvaneToolbarSteps, NamesOfAFamily) {
  EXPECT_EQ(family_member_name("/data/run_1.prf", 2), "/data/run_2.prf");
  EXPECT_EQ(family_member_name("/data/run_9.prf", 10), "/data/run_10.prf");
  EXPECT_EQ(family_member_name("/data/a_b_3.prf  ", 4), "/data/a_b_4.prf");
  EXPECT_EQ(family_member_name("/data/x_1.y.prf", 12), "/data/x_12.prf") << "from the last dot";
}

}  // namespace
