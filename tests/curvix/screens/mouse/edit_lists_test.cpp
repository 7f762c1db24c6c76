// The click editing of the calculation lists, as tables of click cases:
// the peak list (its limit, the background of an inserted peak, strict 1 %
// deletion, the switches), the background points (limit, sorting, both
// coordinates within 1 %, the lower index first), and the fitting range
// and peaks (equal x refused and re-armed, removal within 0.001 of the
// range, outside the range, 100 peaks, time of flight, no width found);
// the stale record of a removed peak to fit, and the overlay reading the
// records 1 .. count only.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/curvix/screens/mouse/mouse_session.h"
#include "curvix/screens/state/mode_setters.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;

class CurvixEditLists : public curvix_mouse_test::MouseSession {
 protected:
  void SetUp() override {
    MouseSession::SetUp();
    // Narrow peaks (sigma 0.2) of height 100 at 10, 20 and 30 on a zero
    // background, every 0.05 from 0 to 40.
    std::vector<float> y;
    for (int i = 0; i <= 800; ++i) {
      const float x = 0.05f * static_cast<float>(i);
      float v = 0.0f;
      for (float c : {10.0f, 20.0f, 30.0f}) v += 100.0f * std::exp(-0.5f * (x - c) * (x - c) / 0.04f);
      y.push_back(v);
    }
    add_profile(points(0.0f, 0.05f, y));
    crv::plot_remake();
    // Window 0 .. 100 by 0 .. 1000: 1 % is 1 in x and 10 in y.
    crv::Main_Window& w = crv::main_window;
    w.plotxmin = 0.0f;
    w.plotxmax = 100.0f;
    w.plotymin = 0.0f;
    w.plotymax = 1000.0f;
  }
  static void set_peaks(const std::vector<float>& x, const std::vector<float>& bgr) {
    crv::numpeaks = static_cast<int>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      crv::peak_x[i] = x[i];
      crv::peak_intensity[i] = 500.0f + static_cast<float>(i);
      crv::peak_background[i] = bgr[i];
    }
  }
  // The inner colour of a point marker a pixel left of (x, y) (the line
  // down from a peak covers its centre).
  static bool marker_at(float x, float y) {
    int px, py;
    pixel_of(x, y, px, py);
    return pane().at(px - 1, py) == 0x0000c8u;
  }
  static std::vector<float> peak_xs() { return {crv::peak_x.begin(), crv::peak_x.begin() + crv::numpeaks}; }
};

TEST_F(CurvixEditLists, InsertedPeakTakesItsBackgroundFromItsNeighbours) {
  struct Case {
    const char* name;
    std::vector<float> x, bgr;
    float at;
    std::vector<float> sorted;
    float background;
  };
  const Case cases[] = {
      {"right of all", {10, 20, 30}, {1, 2, 3}, 40, {10, 20, 30, 40}, 3.0f},
      {"between 3 and 4", {10, 20, 30, 40}, {1, 2, 3, 4}, 35, {10, 20, 30, 35, 40}, 3.5f},
      {"left of all", {10, 20, 30}, {1, 2, 3}, 5, {5, 10, 20, 30}, 1.5f},
      {"single peak", {10}, {7}, 5, {5, 10}, 7.0f},
      {"empty list", {}, {}, 5, {5}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_peaks(c.x, c.bgr);
    crv::edit_peak(c.at, 600.0f, true, false);
    EXPECT_EQ(peak_xs(), c.sorted);
    for (int i = 0; i < crv::numpeaks; ++i) {
      if (crv::peak_x[i] != c.at) continue;
      EXPECT_FLOAT_EQ(crv::peak_background[i], c.background);
      EXPECT_FLOAT_EQ(crv::peak_intensity[i], 600.0f);
    }
  }
}

TEST_F(CurvixEditLists, PeakClicksRefusedOrIgnored) {
  // The full list: refused with the message, 200 kept.
  crv::numpeaks = 200;
  std::string seen;
  answer_next(seen, "OK");
  crv::edit_peak(50.0f, 100.0f, true, false);
  EXPECT_EQ(seen, "Error Message: The limit number of peaks has been attained!");
  EXPECT_EQ(crv::numpeaks, 200);
  struct Case {
    const char* name;
    std::vector<float> x;
    float at;
    bool insert, del;
    std::vector<float> left;
    bool message;
  };
  const Case cases[] = {
      {"exactly 1 % away", {50.0f}, 51.0f, false, true, {50.0f}, true},
      {"inside 1 %", {50.0f}, 50.9f, false, true, {}, false},
      {"two within: the lower index", {50.0f, 50.4f}, 50.4f, false, true, {50.4f}, false},
      {"both switches on", {50.0f}, 50.0f, true, true, {50.0f}, false},
      {"both switches off", {50.0f}, 50.0f, false, false, {50.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_peaks(c.x, std::vector<float>(c.x.size(), 0.0f));
    seen.clear();
    if (c.message) answer_next(seen, "OK");
    crv::edit_peak(c.at, 100.0f, c.insert, c.del);
    EXPECT_EQ(peak_xs(), c.left);
    EXPECT_EQ(seen, c.message ? "Error Message: No peaks found in this position for removing" : "");
  }
}

TEST_F(CurvixEditLists, BackgroundPointClicks) {
  crv::numbackground = 300;
  std::string seen;
  answer_next(seen, "OK");
  crv::edit_background_point(50.0f, 100.0f, true, false);
  EXPECT_EQ(seen, "Error Message: The limit number of background points has been attained!");
  EXPECT_EQ(crv::numbackground, 300);
  // Inserted in x order.
  crv::numbackground = 0;
  for (float x : {30.0f, 10.0f, 20.0f}) crv::edit_background_point(x, x + 1.0f, true, false);
  ASSERT_EQ(crv::numbackground, 3);
  EXPECT_EQ((std::vector<float>{crv::bgr_x[0], crv::bgr_x[1], crv::bgr_x[2]}), (std::vector<float>{10, 20, 30}));
  EXPECT_FLOAT_EQ(crv::bgr_y[0], 11.0f);
  struct Case {
    const char* name;
    float x, y;
    int left;
    float first_left;
    bool message;
  };
  // Points (50, 500) and (50.3, 503); 1 % is 1 in x and 10 in y.
  const Case cases[] = {
      {"both within", 50.5f, 505.0f, 1, 50.3f, false},
      {"y not within", 50.5f, 514.0f, 2, 50.0f, true},
      {"x exactly 1 % away", 49.0f, 500.0f, 2, 50.0f, true},
      {"two candidates: the lower index", 50.3f, 503.0f, 1, 50.3f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crv::numbackground = 2;
    crv::bgr_x[0] = 50.0f;
    crv::bgr_y[0] = 500.0f;
    crv::bgr_x[1] = 50.3f;
    crv::bgr_y[1] = 503.0f;
    seen.clear();
    if (c.message) answer_next(seen, "OK");
    crv::edit_background_point(c.x, c.y, false, true);
    EXPECT_EQ(crv::numbackground, c.left);
    EXPECT_FLOAT_EQ(crv::bgr_x[0], c.first_left);
    EXPECT_EQ(seen, c.message ? "Error Message: No background point found in this position for removing" : "");
  }
  crv::numbackground = 1;
  crv::edit_background_point(50.0f, 500.0f, true, true);
  EXPECT_EQ(crv::numbackground, 1);
}

TEST_F(CurvixEditLists, FittingRangeAndItsPeaks) {
  // Equal x for the upper point: the two-line error, the point unset, and
  // the next click sets it.
  crv::select_fit_peak(0.01f, 0.0f, false);
  EXPECT_EQ(gui::status_text(1), "Select now the upper limit on background points");
  std::string seen;
  answer_next(seen, "OK");
  crv::select_fit_peak(0.01f, 0.0f, false);
  const std::string two_lines = "ERROR: The maximal X-value CANNOT\r       be lower than the minimal X-value";
  EXPECT_EQ(two_lines.size(), 74u);
  EXPECT_NE(seen.find("ERROR: The maximal X-value CANNOT"), std::string::npos);
  EXPECT_NE(seen.find("be lower than the minimal X-value"), std::string::npos);
  EXPECT_FALSE(crv::fitrange.b.set);
  EXPECT_EQ(gui::status_text(1), "From now, you only need add/delete peaks into the range define previously");
  crv::select_fit_peak(35.0f, 0.0f, false);
  ASSERT_TRUE(crv::fitrange.b.set);
  EXPECT_EQ(gui::status_text(1), "From now, you only need add/delete peaks into the range define previously");

  // A peak: its width measured (sigma 0.2: 0.471), its half-width point.
  crv::select_fit_peak(20.0f, 100.0f, false);
  ASSERT_EQ(crv::numfitpeaks, 1);
  const crv::Fit_Peak& p = crv::fitpeaks[0];
  EXPECT_TRUE(p.set);
  EXPECT_NEAR(p.fwhm, 2.3548f * 0.2f, 0.01f);
  EXPECT_TRUE(p.half.set);
  EXPECT_FLOAT_EQ(p.half.x, 20.0f - 0.5f * p.fwhm);
  EXPECT_FLOAT_EQ(p.half.y, 50.0f);
  EXPECT_EQ(gui::status_text(1), "A peak was added");
  struct Case {
    const char* name;
    float x;
    int count;
    const char* status;
  };
  // The range is 34.99 wide: 0.001 of it is 0.035. At 0.02 the peak would
  // stand on the first point of the pattern, where no width is measured.
  const Case cases[] = {
      {"outside the range", 38.0f, 1, "A peak was added"},
      {"where no width is found", 0.02f, 1, "A peak was added"},
      {"a second peak", 10.0f, 2, "A peak was added"},
      {"within 0.001 of the range", 20.02f, 1, "A peak was deleted"},
      {"just beyond it", 10.04f, 2, "A peak was added"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crv::select_fit_peak(c.x, 100.0f, false);
    EXPECT_EQ(crv::numfitpeaks, c.count);
    EXPECT_EQ(gui::status_text(1), c.status);
  }
  // Time of flight: added without a width.
  crv::select_fit_peak(30.0f, 100.0f, true);
  ASSERT_EQ(crv::numfitpeaks, 3);
  EXPECT_FALSE(crv::fitpeaks[2].half.set);
  EXPECT_FLOAT_EQ(crv::fitpeaks[2].fwhm, 0.0f);
  // 100 peaks: every click shows the information box, nothing changes.
  crv::numfitpeaks = 100;
  answer_next(seen, "OK");
  crv::select_fit_peak(10.0f, 100.0f, false);
  EXPECT_EQ(seen, "Information Message: The maximum number of peaks to fit was reached!");
  EXPECT_EQ(crv::numfitpeaks, 100);
}

TEST_F(CurvixEditLists, RemovedPeakToFitIsNeitherKeptNorDrawn) {
  crv::set_calcmode(1);
  crv::select_fit_peak(5.0f, 0.0f, false);
  crv::select_fit_peak(35.0f, 0.0f, false);
  for (float x : {10.0f, 20.0f, 30.0f}) crv::select_fit_peak(x, 100.0f, false);
  ASSERT_EQ(crv::numfitpeaks, 3);
  // Removing the last: its record is cleared, and it is no longer drawn.
  crv::select_fit_peak(30.0f, 100.0f, false);
  EXPECT_EQ(crv::numfitpeaks, 2);
  EXPECT_FALSE(crv::fitpeaks[2].set);
  crv::plot_redraw();
  EXPECT_TRUE(marker_at(10.0f, 100.0f));
  EXPECT_TRUE(marker_at(20.0f, 100.0f));
  EXPECT_FALSE(marker_at(30.0f, 100.0f));
  // Removing the middle one of 10, 20, 30: the records 10, 30, and the
  // third cleared.
  crv::select_fit_peak(30.0f, 100.0f, false);
  crv::select_fit_peak(20.0f, 100.0f, false);
  ASSERT_EQ(crv::numfitpeaks, 2);
  EXPECT_FLOAT_EQ(crv::fitpeaks[0].x, 10.0f);
  EXPECT_FLOAT_EQ(crv::fitpeaks[1].x, 30.0f);
  EXPECT_FALSE(crv::fitpeaks[2].set);
  // The overlay reads records 1 .. count whatever the flags past it say.
  crv::fitpeaks[2] = crv::Fit_Peak{25.0f, 100.0f, true, {}};
  crv::plot_redraw();
  EXPECT_FALSE(marker_at(25.0f, 100.0f));
  EXPECT_TRUE(marker_at(30.0f, 100.0f));
}

}  // namespace
