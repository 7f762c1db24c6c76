// The zoom dialog's reading of its fields: Cancel, the Auto boxes, the
// refusals in order, widened windows, fixed ends, minor intervals and the
// log lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "curvane/model/dialogs/zoom_dialog.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

using namespace curvane;

namespace {

// Checks how the zoom dialog turns its text fields into the plot window, the graduations and the
// tic counts. Each case takes the fields as shown, edits a copy and passes both to
// zoom_dialog_closed, then looks at the globals, the message boxes and the redraw count. The two
// case tables call SetUp again for every row, because a closing changes globals that the next row
// would otherwise start from.
class CurvaneZoomDialog : public PlotModelTest {
 protected:
  void SetUp() override {
    PlotModelTest::SetUp();
    // Three windows start out equal: the data limits here, the user_zoom window and the zoom
    // window that is applied. A difference after a closing therefore comes from the dialog.
    Xmini = 10.0f, Xmaxi = 50.0f, Ymini = 0.0f, Ymaxi = 1000.0f;
    user_zoom_xmin = 10.0f, user_zoom_xmax = 50.0f, user_zoom_ymin = 0.0f, user_zoom_ymax = 1000.0f;
    zoom_Xmin = 10.0f, zoom_Xmax = 50.0f, zoom_Ymin = 0.0f, zoom_Ymax = 1000.0f;
    auto_Xmin = auto_Xmax = auto_Ymin = auto_Ymax = true;
    // No major count and no fixed ends, so a count of 5 found later was set by the closing.
    grad_X.nb = grad_Y.nb = 0;
    first_grad_X = last_grad_X = first_grad_Y = last_grad_Y = 0.0f;
    X_tics_number = Y_tics_number = 5;
    zoom = true;
    take_log();
  }
};

}  // namespace

TEST_F(CurvaneZoomDialog, OpensWithTheReturnWindowAndTheDataLimits) {
  const zoom_fields_t f = zoom_dialog_fields();
  EXPECT_EQ(f.x.min, "10");
  EXPECT_EQ(f.y.max, "1000");
  EXPECT_EQ(f.x.major, "0");
  EXPECT_TRUE(f.x.auto_major && f.x.auto_first && f.y.auto_last);
  EXPECT_EQ(f.minor_x, "5");
  // The labels run Xmin, Xmax, Ymin, Ymax, so index 3 is Ymax.
  EXPECT_EQ(zoom_limit_labels()[0], "Xmin (10) :");
  EXPECT_EQ(zoom_limit_labels()[3], "Ymax (1000) :");
}

TEST_F(CurvaneZoomDialog, WhatOkAndCancelStore) {
  struct Case {
    const char* what;
    std::function<void(zoom_fields_t&)> type;
    bool ok;
    std::function<void()> check;
  } cases[] = {
      {"cancel", [](zoom_fields_t& f) { f.x.min = "20"; }, false,
       [] {
         // SetUp had turned zoom on. Cancel turns it off, and the typed 20 does not reach the
         // user_zoom window.
         EXPECT_FALSE(zoom);
         EXPECT_FLOAT_EQ(user_zoom_xmin, 10.0f);
       }},
      {"all auto, untouched", [](zoom_fields_t&) {}, true,
       [] {
         EXPECT_TRUE(zoom);
         EXPECT_FLOAT_EQ(zoom_Xmin, 10.0f);
         EXPECT_FLOAT_EQ(zoom_Ymax, 1000.0f);
         EXPECT_TRUE(grad_auto_X && grad_auto_Y);
       }},
      {"Xmin emptied", [](zoom_fields_t& f) { f.x.min = "   "; }, true,
       [] { EXPECT_FLOAT_EQ(zoom_Xmin, 10.0f); }},
      {"first graduation below the window", [](zoom_fields_t& f) {
         f.x.first = "5";
         f.x.auto_first = false;
       },
       true,
       [] {
         // The window is widened from 10 down to 5 so that the first graduation lies inside it,
         // while user_zoom_xmin keeps 10.
         EXPECT_FLOAT_EQ(zoom_Xmin, 5.0f);
         EXPECT_FLOAT_EQ(user_zoom_xmin, 10.0f);
         EXPECT_FLOAT_EQ(first_grad_X, 5.0f);
         EXPECT_FALSE(grad_auto_X);
         EXPECT_EQ(grad_X.nb, 5);  // one fixed end, no number: 5
       }},
      {"both ends fixed, major Auto at 0", [](zoom_fields_t& f) {
         f.x.first = "20", f.x.last = "40";
         f.x.auto_first = f.x.auto_last = false;
       },
       true,
       [] {
         // Fixed ends of 20 and 40 with a count of 0 also give 5, and one fixed end is enough to
         // end the automatic graduation.
         EXPECT_EQ(grad_X.nb, 5);
         EXPECT_FALSE(grad_auto_X);
       }},
      {"minor intervals", [](zoom_fields_t& f) {
         f.minor_x = "2.9";
         f.minor_y = "-3";
       },
       true,
       [] {
         // Cut to a whole number, not rounded: 2.9 gives 2.
         EXPECT_EQ(X_tics_number, 2);
         // The lowest count is 1, so -3 is raised to it.
         EXPECT_EQ(Y_tics_number, 1);
       }},
      {"minor zero and a word", [](zoom_fields_t& f) {
         f.minor_x = "0";
         f.minor_y = "many";
       },
       true,
       [] {
         EXPECT_EQ(X_tics_number, 1);
         // A word gives 1 as well, not the earlier 5, and shows no box; in the major intervals a
         // word is refused.
         EXPECT_EQ(Y_tics_number, 1);
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    // Must follow SetUp, since the fields are built from the globals it resets.
    const zoom_fields_t shown = zoom_dialog_fields();
    zoom_fields_t typed = shown;
    c.type(typed);
    zoom_dialog_closed(c.ok, typed, shown);
    // The checks sit in lambdas shared by one loop, so the trace has to be in place before they
    // run for a failure to name its case.
    SCOPED_TRACE(c.what);
    c.check();
    EXPECT_TRUE(boxes.empty());
    // OK redraws once, Cancel not at all.
    EXPECT_EQ(redraws, c.ok ? 1 : 0);
    // Back to 0 so that the next case counts its own redraws.
    redraws = 0;
  }
}

TEST_F(CurvaneZoomDialog, RefusalsShowTheirBoxAndEndTheReading) {
  struct Case {
    const char* what;
    std::function<void(zoom_fields_t&)> type;
    const char* message;
  } cases[] = {
      {"a word in Xmin", [](zoom_fields_t& f) { f.x.min = "ten"; }, " ! Erroneous value for Xmin !"},
      {"identical graduations", [](zoom_fields_t& f) {
         f.x.first = f.x.last = "10";
         f.x.auto_first = f.x.auto_last = false;
       },
       " ! Warning: First and last X graduations are identical !"},
      {"last below first", [](zoom_fields_t& f) {
         f.x.first = "40", f.x.last = "20";
         f.x.auto_first = f.x.auto_last = false;
       },
       " ! Warning: last X graduation < first X graduation !"},
      {"major intervals a word", [](zoom_fields_t& f) {
         f.y.major = "x";
         f.y.auto_major = false;
       },
       " ! Erroneous value for the number of Y intervals !"},
      {"300 characters", [](zoom_fields_t& f) { f.y.max = std::string(300, 'z'); }, " ! Erroneous value for Ymax !"},
  };
  for (const Case& c : cases) {
    SetUp();
    // Emptied for each case, as the test expects exactly one box from each refusal.
    boxes.clear();
    redraws = 0;
    const zoom_fields_t shown = zoom_dialog_fields();
    zoom_fields_t typed = shown;
    c.type(typed);
    // A valid new count in a field read after the refused one. If reading went on past the
    // refusal, X_tics_number would become 3 instead of staying 5.
    typed.minor_x = "3";
    zoom_dialog_closed(true, typed, shown);
    SCOPED_TRACE(c.what);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "Curvane message:");
    // A refusal turns zoom off just as Cancel does, although OK was pressed.
    EXPECT_FALSE(zoom);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(X_tics_number, 5);  // nothing after the refused field
  }
}

TEST_F(CurvaneZoomDialog, SixLogLines) {
  const zoom_fields_t shown = zoom_dialog_fields();
  // The same fields serve as typed and shown: OK with nothing touched.
  zoom_dialog_closed(true, shown, shown);
  const std::vector<std::string> log = take_log();
  const std::string ten(10, ' ');
  // Each limit takes ten columns with four decimals, so 1000.0000 still keeps one blank before it.
  // The counts take four columns, and the major ones are logged as 0 while they are automatic.
  EXPECT_EQ(log, (std::vector<std::string>{ten + "X:   10.0000   50.0000", ten + "Y:    0.0000 1000.0000",
                                           ten + ". Number of X major intervals:   0",
                                           ten + ". Number of Y major intervals:   0",
                                           ten + ". Number of X minor intervals:   5",
                                           ten + ". Number of Y minor intervals:   5"}));}
