// The profile table and the printer plot of the listing against golden
// files written by gfortran: the table in blocks of 240 points with its
// remainder (2theta, energy, time of flight), and the plot with marks at
// both ends of the line, a zero difference over the centre dot and a zero
// intensity scale taken as 50; values beyond the integers.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/analysis_and_plot.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

// The points of golden/make_analysis_goldens.f90.
void load_points(int npts, int uni) {
  run_dimensions = Run_Dimensions{};
  for (auto* a : {&txv, &y, &yc, &bk, &var}) *a = rt::Array2<float>(npts, 1, 0.0f);
  pattern_control = Pattern_Control{};
  pattern_control.uni(1) = uni;
  pattern_input = Pattern_Input_State{};
  pattern_input.npts(1) = npts;
  for (int i = 1; i <= npts; ++i) {
    const float k = static_cast<float>(i - 1);
    txv(i, 1) = uni == 0 ? 5.0f + 0.025f * k : uni == 1 ? 2000.0f + 4.5f * k : 8.0f + 0.125f * k;
    y(i, 1) = 40.0f + 17.25f * static_cast<float>((13 * i) % 37);
    yc(i, 1) = 38.5f + 17.0f * static_cast<float>((11 * i) % 31);
    var(i, 1) = y(i, 1) + 0.5f * static_cast<float>(i % 5);
  }
}

std::vector<std::string> listing(const std::string& name, auto&& writer) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(7, name, o), 0);
  writer();
  rt::close_unit(7);
  return klvr_test::read_lines(name);
}

TEST(EndOfRunProfileTable, BlocksAndRemainderMatchGolden) {
  struct Case {
    int npts, uni;
    const char* file;
  };
  for (const Case& c :
       {Case{250, 0, "table_2theta.out"}, Case{300, 2, "table_energy.out"}, Case{130, 1, "table_tof.out"}}) {
    SCOPED_TRACE(c.file);
    load_points(c.npts, c.uni);
    EXPECT_EQ(listing(c.file, [] { write_profile_table(1); }), golden(c.file));
  }
}

TEST(EndOfRunProfileTable, WholeBlocksHaveNoRemainder) {
  load_points(480, 0);
  const auto lines = listing("table_480.out", [] { write_profile_table(1); });
  ASSERT_EQ(lines.size(), 124u);  // two blocks of a header, 60 lines and a blank
  EXPECT_EQ(lines[62].substr(0, 8), "1 2THETA");
  EXPECT_EQ(lines[123], "");
  // The last line of the second block holds points 300, 360, 420, 480.
  EXPECT_EQ(lines[122].substr(96, 8), rt::fmt("(1x,f7.3)", txv(480, 1)));
}

TEST(EndOfRunPrinterPlot, PlotMatchesGoldenAndReturnsTheScale) {
  load_points(35, 0);
  for (int i = 1; i <= 35; ++i) txv(i, 1) = 20.0f + 0.05f * static_cast<float>(i - 1);
  y(4, 1) = 6100.0f;             // beyond 118 x 50: "+" at 120
  y(5, 1) = -75.0f;              // below the ruler
  yc(6, 1) = y(6, 1);            // zero difference: "*" at 61
  yc(7, 1) = y(7, 1) - 3000.0f;  // difference beyond the line
  control_file_head.title = rt::ftext(150, "Printer plot of the listing");
  end_of_run_writers = End_Of_Run_Writers{};
  install_analysis_and_plot();
  int a1 = 0, a2 = 20;
  const auto lines = listing("printer_plot.out", [&] { end_of_run_writers.write_printer_plot(1, a1, a2); });
  EXPECT_EQ(lines, golden("printer_plot.out"));
  EXPECT_EQ(a1, 50);
  EXPECT_EQ(a2, 20);
}

TEST(EndOfRunPrinterPlot, ValuesBeyondTheIntegersStayOnTheLine) {
  load_points(3, 0);
  y(1, 1) = yc(1, 1) = 0.0f;
  y(2, 1) = 1.0e30f;
  yc(2, 1) = -1.0e30f;
  y(3, 1) = std::numeric_limits<float>::quiet_NaN();
  yc(3, 1) = 100.0f;
  int a1 = 1000000000, a2 = 1;
  const auto lines = listing("extreme.out", [&] { write_printer_plot(1, a1, a2); });
  ASSERT_EQ(lines.size(), 7u);
  // Point 2: "-" at 2, "0+" at 119 and 120 with no "0" after them, and "*"
  // at 120 over the "+".
  ASSERT_EQ(lines[5].size(), 121u);
  EXPECT_EQ(lines[5].substr(1, 3), ".- ");
  EXPECT_EQ(lines[5].substr(118, 3), " 0*");
  // Point 3: no observed or difference mark, the calculated one at 2.
  ASSERT_EQ(lines[6].size(), 121u);
  EXPECT_EQ(lines[6].substr(1, 3), ".- ");
  EXPECT_EQ(lines[6].substr(60, 3), " . ");
  EXPECT_EQ(lines[6].substr(118, 3), "  .");
}

}  // namespace
