// What the live plot shows, computed without a window, on a small pattern
// set up by hand: the zoom box from the plot limits, the caption of a
// cycle, the curves, the rows of the reflection marks and the excluded
// regions in data units.
#include "refinement/front_window/model/plot_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/agreement.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/front_window/model/small_pattern.h"
#include "tests/support/files.h"

namespace {

using live_plot_test::set_pattern;

// Fixture for tests that work on the global tessaro state, which outlives a single test. Its
// methods only put back what is listed in them, so a test that changes other globals has to
// restore those itself before it ends. Within a test the order is: set up the pattern, change
// limits or settings, call live_plot_ranges, then ask for curves, marks or regions, whose expected
// values are measured from the box.
class PlotData : public ::testing::Test {
 protected:
  // A fresh state keeps a zoom box computed by an earlier test from being taken for the result of
  // this one.
  void SetUp() override { tessaro::live_plot = tessaro::Live_Plot_State{}; }
  void TearDown() override {
    // Both are reset even when a failed ASSERT leaves the test body early.
    tessaro::run_control.cry = 0;
    tessaro::pattern_control.nex(1) = 0;
  }
};

TEST_F(PlotData, ZoomBoxFromThePlotLimits) {
  set_pattern(1);
  struct Case {
    float lower, upper;
    float x_min, x_max;
  };
  // The points run from 10 to 60 in steps of 0.5. The lower edge of the box is the limit itself
  // (20.2 stays 20.2, though no point lies there), while the upper edge is the last point below
  // the limit: 40 gives 39.5 although there is a point at 40, and 39.9 gives 39.5 too.
  const Case cases[] = {
      {20.0f, 40.0f, 20.0f, 39.5f},
      {20.2f, 39.9f, 20.2f, 39.5f},
      // Limits beyond the data are cut to the data.
      {0.0f, 100.0f, 10.0f, 60.0f},
      // Limits in the wrong order or both below the first point leave
      // nothing to show: the whole pattern is shown.
      {40.0f, 20.0f, 10.0f, 60.0f},
      {1.0f, 5.0f, 10.0f, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    tessaro::tail_state.th1_tof1(1) = c.lower;
    tessaro::tail_state.th2_tof2(1) = c.upper;
    tessaro::live_plot_ranges();
    const tessaro::Zoom_Box& z = tessaro::live_plot.zoom_box;
    EXPECT_FLOAT_EQ(z.x_min, c.x_min);
    EXPECT_FLOAT_EQ(z.x_max, c.x_max);
    EXPECT_GE(z.y_min, 0.0f);
    // The margin is 8 percent of the height of the box. It is the unit in which the offset of the
    // difference curve, the rows of marks and the height of the regions are measured, so it must
    // not be zero.
    EXPECT_FLOAT_EQ(z.y_margin, 0.08f * (z.y_max - z.y_min));
    EXPECT_GT(z.y_margin, 0.0f);
  }
}

TEST_F(PlotData, CaptionOfTheCycle) {
  struct Case {
    int cry;
    float temperature;
    const char* caption;
  };
  // A temperature of 0 leaves its field out. With cry 3 the same number 12 is shown as function
  // evaluations, and both temperature and Chi2 disappear even though they are set.
  const Case cases[] = {
      {0, 0.0f, "Cycle: 12     Chi2:  2.50    pat.dat"},
      {0, 295.5f, "Temperature:   295.50    Cycle: 12     Chi2:  2.50    pat.dat"},
      {3, 295.5f, "Function evaluations:         12           pat.dat"},
  };
  set_pattern(1);
  rt::assign(tessaro::run_identity.data_file_name(1), "pat");
  rt::assign(tessaro::run_identity.data_file_ext(1), ".dat");
  tessaro::pattern_agreement(1).all.chi2 = 2.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    tessaro::run_control.cry = c.cry;
    tessaro::pattern_input.tsamp(1) = c.temperature;
    // The expected text is a fixed-length one of 120 characters, so the length of the caption
    // counts as well as its words.
    EXPECT_EQ(tessaro::live_plot_caption(1, 12), rt::ftext(120, c.caption));
  }
  // The fixture does not reset the sample temperature, so it is cleared here.
  tessaro::pattern_input.tsamp(1) = 0.0f;
}

TEST_F(PlotData, ProfileCurvesWithTheBackgroundAdded) {
  set_pattern(1);
  tessaro::live_plot_ranges();
  const tessaro::Zoom_Box& z = tessaro::live_plot.zoom_box;
  const tessaro::Plot_Curves c = tessaro::live_plot_curves(1);
  EXPECT_FALSE(c.integrated);
  ASSERT_EQ(c.x.size(), static_cast<std::size_t>(live_plot_test::points));
  // The zero line of the difference curve lies two margins below the box, which keeps it clear of
  // the rows of marks starting at y_min.
  EXPECT_FLOAT_EQ(c.offset, z.y_min - 2.0f * z.y_margin);
  for (const std::size_t i : {std::size_t{0}, std::size_t{39}, std::size_t{100}}) {
    SCOPED_TRACE(i);
    // The counts repeat with period 7: index 0 gives 101, index 39 gives 105 and index 100, the
    // last point, gives 103. Against a calculated 100 the differences are 1, 5 and 3, each shifted
    // by the offset.
    const float observed = 100.0f + static_cast<float>((i + 1) % 7);
    EXPECT_FLOAT_EQ(c.x[i], 10.0f + 0.5f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(c.observed[i], observed);
    // yc 40 and background 60.
    EXPECT_FLOAT_EQ(c.calculated[i], 100.0f);
    EXPECT_FLOAT_EQ(c.difference[i], observed - 100.0f + c.offset);
  }
}

TEST_F(PlotData, IntegratedIntensitiesWithoutBackgroundOrMarks) {
  set_pattern(2);
  tessaro::run_control.cry = 1;
  tessaro::live_plot_ranges();
  const tessaro::Plot_Curves c = tessaro::live_plot_curves(1);
  EXPECT_TRUE(c.integrated);
  // The same 40 that becomes 100 in a profile once the background of 60 is added.
  EXPECT_FLOAT_EQ(c.calculated[39], 40.0f);
  EXPECT_FLOAT_EQ(c.difference[39], c.observed[39] - 40.0f + c.offset);
  EXPECT_TRUE(tessaro::live_plot_marks(1).empty());
  EXPECT_TRUE(tessaro::live_plot_regions(1).empty());
}

TEST_F(PlotData, MarksOfEachPhaseInTheirOwnRowInsideTheBox) {
  for (const int nph : {3, 5, 10}) {
    SCOPED_TRACE(nph);
    set_pattern(nph);
    // The box from 14 to 40 degrees leaves out the mark of phase 1 (12)
    // and those from phase 8 (40) on.
    tessaro::tail_state.th1_tof1(1) = 14.0f;
    tessaro::tail_state.th2_tof2(1) = 40.0f;
    tessaro::live_plot_ranges();
    const tessaro::Zoom_Box& z = tessaro::live_plot.zoom_box;
    // The row height divides the margin by the number of phases plus one, but by no less than 4: 3
    // phases give 4, 5 give 6 and 10 give 11.
    const float h = z.y_margin / static_cast<float>(std::max(nph + 1, 4));
    const std::vector<tessaro::Plot_Mark> marks = tessaro::live_plot_marks(1);
    // Phase p has its mark at 8 + 4p, so phases 2 to 7 (16 to 36) can fall inside. That makes 2
    // marks for 3 phases, 4 for 5 and 6 for 10.
    ASSERT_EQ(static_cast<int>(marks.size()), std::min(nph, 7) - 1);
    for (const tessaro::Plot_Mark& m : marks) {
      // Recovers the phase from the position, as 16 gives 2, so the check does not depend on the
      // order of the marks.
      const float phase = (m.x - 8.0f) / 4.0f;
      SCOPED_TRACE(phase);
      EXPECT_GT(m.x, z.x_min);
      EXPECT_LT(m.x, z.x_max);
      EXPECT_FLOAT_EQ(m.y_top, z.y_min - phase * h);
      // A mark is two rows tall, so marks of neighbouring phases overlap in height by one row.
      EXPECT_FLOAT_EQ(m.y_bottom, z.y_min - (phase + 2.0f) * h);
    }
  }
}

// The reflection row of the profile file (Prf 3): its tick, after the
// heading and the points' rows.
double profile_file_tick(int nrefl) {
  using namespace tessaro;
  pattern_control.prf(1) = 3;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(17, "marks.prf", o), 0);
  write_prf_columns(1, nrefl, 1, 60.0f, 110.0f);
  // The unit is closed before the file is read back by name, so that everything written is there.
  rt::close_unit(17);
  const std::vector<std::string> lines = klvr_test::read_lines("marks.prf");
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("\tPosr\t") != std::string::npos)
      return std::stod(lines.at(i + 1 + static_cast<std::size_t>(live_plot_test::points)));
  ADD_FAILURE() << "no heading in the profile file";
  return 0.0;
}

// Every abscissa and its corrections: the mark of a reflection (at 20,
// d 2) stands where the profile file ticks it and where the cycles centre
// its peak.
TEST_F(PlotData, MarksStandWhereThePeaksAre) {
  using namespace tessaro;
  const double rad = 3.14159265358979 / 180.0;
  struct Case {
    const char* what;
    int uni, pattern_npr, phase_npr;
    double peak;
  };
  // The expected peaks are worked out by hand. Dtt2 enters as Dtt2/d² for energy (0.5/4 = 0.125)
  // and as Dtt2·d² for time of flight (0.5·4 = 2). For 2theta the pattern and phase values add up:
  // 0.012 + 0.05 = 0.062, -0.003 + 0.03 = 0.027 and 0.001 - 0.02 = -0.019, the last two multiplied
  // by cos(theta) and sin(2theta). With Npr 10, whether from the pattern or the phase, nothing is
  // added.
  const Case cases[] = {
      {"energy with Zero 0.2 and Dtt2 0.5", 2, 0, 0, 20.0 + 0.2 + 0.125},
      {"2theta with the phase's zero and displacement", 0, 0, 0,
       20.0 + 0.062 + 0.027 * std::cos(10.0 * rad) - 0.019 * std::sin(20.0 * rad)},
      {"time of flight Npr 10 with Zero 0.3 and zero_i 0.2", 1, 10, 0, 20.0},
      {"time of flight Npr 9 with Zero 0.3 and zero_i 0.2", 1, 9, 0, 20.0 + 0.3 + 0.2 + 2.0},
      {"time of flight, the phase's Npr 10 in a pattern of Npr 9", 1, 9, 10, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_pattern(1);
    ihkl = rt::Array2<std::int32_t>(32, limits::npatt);  // read by the profile file
    // Cleared for each case, since the 2theta case fills parameters that the later cases do not
    // overwrite.
    pattern_parameters.clear();
    phase_pattern_parameters.clear();
    pattern_control.uni(1) = c.uni;
    pattern_control.npr(1) = c.pattern_npr;
    phase_state.npr(1)(1) = c.phase_npr;
    if (c.uni == 0) {
      pattern_parameters.value(1, 1) = 0.012f;
      pattern_parameters.value(2, 1) = -0.003f;
      pattern_parameters.value(3, 1) = 0.001f;
      phase_pattern_parameters.value(1, 95, 1) = 0.05f;
      phase_pattern_parameters.value(1, 96, 1) = 0.03f;
      phase_pattern_parameters.value(1, 97, 1) = -0.02f;
    } else {
      pattern_parameters.value(1, 1) = c.uni == 2 ? 0.2f : 0.3f;
    }
    pattern_blocks.zero_i(1) = c.uni == 1 ? 0.2f : 0.0f;
    pattern_blocks.dtt2_total(1) = c.uni == 0 ? 0.0f : 0.5f;
    refs_at(1, 2, 1) = 20.0f;
    refs_at(1, 4, 1) = 2.0f;
    live_plot_ranges();
    const std::vector<Plot_Mark> marks = live_plot_marks(1);
    // Stops here unless there is exactly one mark, because marks[0] is read next.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].x, c.peak, 2.0e-5);
    EXPECT_NEAR(marks[0].x, profile_file_tick(1), 6.0e-5);
  }
  // These globals are outside what the fixture resets, and later tests expect a plain 2theta
  // pattern without corrections.
  pattern_control.uni(1) = 0;
  pattern_control.npr(1) = 0;
  phase_state.npr(1)(1) = 0;
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  pattern_blocks.zero_i(1) = 0.0f;
  pattern_blocks.dtt2_total(1) = 0.0f;
}

TEST_F(PlotData, ExcludedRegionsCutToTheBox) {
  set_pattern(1);
  tessaro::pattern_control.nex(1) = 3;
  // One across the lower limit, one inside, one beyond the upper limit.
  const float low[] = {0.0f, 30.0f, 70.0f}, high[] = {15.0f, 32.5f, 80.0f};
  for (int k = 1; k <= 3; ++k) {
    tessaro::control_file_head.exc_low(k, 1) = low[k - 1];
    tessaro::control_file_head.exc_high(k, 1) = high[k - 1];
  }
  tessaro::live_plot_ranges();
  const tessaro::Zoom_Box& z = tessaro::live_plot.zoom_box;
  const std::vector<tessaro::Plot_Region> regions = tessaro::live_plot_regions(1);
  // The box spans 10 to 60, so 0 to 15 is cut to 10 to 15, 30 to 32.5 stays whole and 70 to 80 is
  // dropped.
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_FLOAT_EQ(regions[0].x_low, z.x_min);
  EXPECT_FLOAT_EQ(regions[0].x_high, 15.0f);
  EXPECT_FLOAT_EQ(regions[1].x_low, 30.0f);
  EXPECT_FLOAT_EQ(regions[1].x_high, 32.5f);
  for (const tessaro::Plot_Region& r : regions) {
    // The band reaches one margin below the zero line of the difference curve and one margin above
    // the box.
    EXPECT_FLOAT_EQ(r.y_low, z.y_min - 3.0f * z.y_margin);
    EXPECT_FLOAT_EQ(r.y_high, z.y_max + z.y_margin);
  }
  // A profile not refined, its reflections not listed: no marks, no regions.
  tessaro::pattern_control.ipr(1) = -1;
  tessaro::run_control.cry = -1;
  EXPECT_TRUE(tessaro::live_plot_regions(1).empty());
  EXPECT_TRUE(tessaro::live_plot_marks(1).empty());
  // Restored by hand, while cry and the number of regions are left to TearDown.
  tessaro::pattern_control.ipr(1) = 0;
}

}  // namespace
