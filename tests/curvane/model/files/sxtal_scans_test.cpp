// Single-crystal scan files: the arrays sized to the blocks, the labels,
// the Q scans with their monitors, the browsing of the scans, the stepping
// from a numbered file to the next and the slide show with its Stop button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/sxtal_scans.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/files/files_fixture.h"

namespace {

using namespace curvane;

// A block of a scan file: the header of eight lines, then the points.
std::string block(int npts, int type, const std::vector<std::string>& points, std::string hkl = "1 0 2") {
  std::string s = "FILE block of " + hkl + "\nline 2\n" + std::to_string(npts) + " points\nline 4\nscan type :" +
                  std::to_string(type) + "\nline 6\nline 7\n0.5 0.5 0.5 0.5 " + hkl + "\n";
  for (const auto& p : points) s += p + "\n";
  return s;
}

// Angles are written in hundredths: first = 1000 reads back as 10.0, and the second angle starts
// at 2000, or 20.0. Counts rise by one from 100.
std::vector<std::string> angle_points(int n, int first = 1000) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i)
    v.push_back(std::to_string(first + 10 * i) + " " + std::to_string(2000 + 5 * i) + " 0 0 " + std::to_string(100 + i));
  return v;
}

class CurvaneFilesSxtal : public CurvaneFilesTest {};

TEST_F(CurvaneFilesSxtal, SeveralBlocksResizeTheArrays) {
  const std::string text = "header line\n" + block(41, 1, angle_points(41), "1 0 0") + block(61, 2, angle_points(61), "0 2 0") +
                           block(51, 1, angle_points(51), "-1 1 3");
  int redraws = 0;
  file_hooks.redraw = [&] { ++redraws; };
  ASSERT_TRUE(load("three.scans", 57, text)) << all_boxes();
  // 6 is twice the three blocks and 122 twice the 61 points of the longest one.
  EXPECT_EQ(MaxCourbes, 6);
  EXPECT_EQ(MaxPoints, 122);
  EXPECT_EQ(Npat, 3);
  EXPECT_TRUE(file_type.multi_scans);
  EXPECT_TRUE(file_type.SXTAL_SCANS);
  EXPECT_EQ(data_file(1).title, "#1 (   1   0   0)");
  EXPECT_EQ(data_file(2).title, "#2 (   0   2   0)");
  EXPECT_EQ(data_file(3).title, "#3 (  -1   1   3)");
  EXPECT_EQ(nombre_de_points(2), 61);
  EXPECT_FLOAT_EQ(X(1, 2), 20.0f) << "omega scan: the second angle";
  EXPECT_FLOAT_EQ(X(1, 1), 10.0f);
  EXPECT_EQ(num_file_on_screen, 1);
  EXPECT_EQ(nb_pattern_to_plot, 1);
  EXPECT_EQ(legend_main.text, "FILE block of 1 0 0");
  EXPECT_EQ(legend_Y.text, legend_neutron);
  EXPECT_FLOAT_EQ(qhc_pat(3, 3), 3.0f);

  bool done = false;
  // The argument is a step from the scan on screen, not a scan number: 1 goes from 1 to 2, and 5
  // from there would ask for 7.
  plot_another_hkl(1, done);
  EXPECT_EQ(num_file_on_screen, 2);
  plot_another_hkl(5, done);
  EXPECT_EQ(num_file_on_screen, 3) << "kept at the last scan";
  EXPECT_FALSE(trace_pattern(1));
  EXPECT_TRUE(trace_pattern(3));
  select_hkl_reflexion("#1 (   1   0   0)");
  EXPECT_TRUE(click_on_ok);
  EXPECT_EQ(num_file_on_screen, 1);
  // Counted since before the load, so this is the total for the load, the two steps and the
  // selection.
  EXPECT_EQ(redraws, 3);

  // The show runs until its Stop button is pressed.
  int waits = 0;
  bool box_open = false;
  file_hooks.open_stop_box = [&] { box_open = true; };
  file_hooks.close_stop_box = [&] { box_open = false; };
  // The hook stands in for the clock and the user: its fourth call presses Stop. Reaching the last
  // scan does not end the show, so without that press hklrama would not return.
  file_hooks.wait_one_second = [&] {
    if (++waits == 4) proc_stop_hklrama();
  };
  hklrama("forward");
  EXPECT_EQ(waits, 4);
  EXPECT_FALSE(box_open);
  EXPECT_EQ(num_file_on_screen, 3) << "stopped at the last scan, shown again until the button";
  hklrama("stop");
  EXPECT_EQ(num_file_on_screen, 3);
}

// Scans of different kinds in one file: each shown with its own counts,
// X title and X space, whatever was shown before it.
TEST_F(CurvaneFilesSxtal, EachScanIsShownWithItsOwnCountsAndAxis) {
  // Only the third index moves, and the monitors are equal, so scaling to their mean leaves the
  // counts at 100 and 300.
  const std::vector<std::string> q = {rt::fmt("(3F7.3,F6.0,F7.0)", 1.0f, 0.0f, 1.95f, 100.0f, 1000.0f),
                                      rt::fmt("(3F7.3,F6.0,F7.0)", 1.0f, 0.0f, 2.05f, 300.0f, 1000.0f)};
  // The first count differs from block to block, so the first Y tells which scan is shown.
  const auto counts = [](int c) {
    return std::vector<std::string>{"1000 2000 0 0 " + std::to_string(c), "1010 2005 0 0 " + std::to_string(c + 1),
                                    "1020 2010 0 0 " + std::to_string(c + 2)};
  };
  const std::string text = block(3, 1, counts(500)) + block(3, 2, counts(700)) + block(2, 0, q);
  ASSERT_TRUE(load("kinds.scans", 57, text)) << all_boxes();
  struct Shown {
    int scan;
    const char* title;
    int space;
    bool two_theta;
    float first_y;
  };
  // Scans 1 and 3 come up twice, each time after a scan of another kind, so a title or X space
  // left over from the previous scan would show. The titles point into the legend strings, which
  // must stay unchanged while this table is used.
  const Shown order[] = {{1, legend_2theta.c_str(), 1, true, 500.0f},
                         {2, legend_omega.c_str(), 6, false, 700.0f},
                         {3, " Ql (r.l.u.)", 7, false, 100.0f},
                         {1, legend_2theta.c_str(), 1, true, 500.0f},
                         {3, " Ql (r.l.u.)", 7, false, 100.0f}};
  bool done = false;
  for (const Shown& s : order) {
    SCOPED_TRACE(s.scan);
    // The step is worked out from the scan on screen; it is 0 when that scan is already the one
    // wanted, which must still set its axis and counts.
    plot_another_hkl(s.scan - num_file_on_screen, done);
    ASSERT_EQ(num_file_on_screen, s.scan);
    EXPECT_EQ(legend_X.text, s.title);
    EXPECT_EQ(X_space, s.space);
    EXPECT_EQ(data_2theta, s.two_theta);
    EXPECT_FLOAT_EQ(Y(1, s.scan), s.first_y);
    EXPECT_FLOAT_EQ(tmp_Y(1), s.first_y);
  }
  EXPECT_FLOAT_EQ(Y(2, 3), 300.0f);
}

TEST_F(CurvaneFilesSxtal, QScansFollowTheAxisThatMovesOnTheirMonitors) {
  std::vector<std::string> pts = {rt::fmt("(3F7.3,F6.0,F7.0)", 1.0f, 0.0f, 1.95f, 100.0f, 1000.0f),
                                  rt::fmt("(3F7.3,F6.0,F7.0)", 1.0f, 0.0f, 2.05f, 300.0f, 3000.0f)};
  ASSERT_TRUE(load("q.scan", 57, block(2, 0, pts, "1 0 2"))) << all_boxes();
  EXPECT_EQ(MaxCourbes, 15) << "one block: the arrays as they were";
  EXPECT_EQ(legend_X.text, " Ql (r.l.u.)");
  EXPECT_EQ(X_space, 7);
  EXPECT_FLOAT_EQ(X(1, 1), 1.95f);
  EXPECT_FLOAT_EQ(Y(1, 1), 200.0f) << "monitor 1000 against the mean 2000";
  EXPECT_FLOAT_EQ(Y(2, 1), 200.0f) << "300 scaled by 2/3";
  // The sigma is the root of the raw count times the monitor factor: 10 x 2 = 20, not the root of
  // the scaled 200.
  EXPECT_FLOAT_EQ(sigY(1, 1), 2.0f * 10.0f);

  fresh(15, 100);
  boxes.clear();
  // A zero monitor cannot scale a count, so the whole file is refused.
  pts[0] = rt::fmt("(3F7.3,F6.0,F7.0)", 1.0f, 0.0f, 1.95f, 100.0f, 0.0f);
  EXPECT_FALSE(load("q.scan", 57, block(2, 0, pts, "1 0 2")));
  EXPECT_EQ(boxes.at(0).text, "! Problem with monitor value ! (line 9)");
  fresh(15, 100);
  boxes.clear();
  // The monitor is now nonzero, so this refusal comes from the Q values: the last index starts at
  // 2.00 instead of 1.95.
  pts[0] = rt::fmt("(3F7.3,F6.0,F7.0)", 1.0f, 0.0f, 2.0f, 100.0f, 10.0f);
  EXPECT_FALSE(load("q.scan", 57, block(2, 0, pts, "1 0 2")));
  EXPECT_EQ(boxes.at(0).text, "! Problem with Q scan (line 9)");
}

TEST_F(CurvaneFilesSxtal, SingleScanFilesStepByTheirNumber) {
  // The folder name has a dot too, so the number must come from the file's own extension; 009 to
  // 010 also checks the carry and the kept zeros.
  write("data.v2/run.009", block(3, 1, angle_points(3, 1000)));
  write("data.v2/run.010", block(3, 1, angle_points(3, 3000)));
  ASSERT_TRUE(load("data.v2/run.009", 57));
  // Starts true so that the successful step has to clear it.
  bool done = true;
  plot_another_hkl(1, done);
  EXPECT_FALSE(done);
  EXPECT_EQ(current_file_name, "data.v2/run.010");
  // The next file takes the place of the one before instead of being added to it.
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(nb_pattern_to_plot, 1);
  EXPECT_FLOAT_EQ(X(1, 1), 30.0f);
  plot_another_hkl(1, done);
  EXPECT_TRUE(done) << "no run.011";
  EXPECT_EQ(current_file_name, "data.v2/run.010");

  write("scan.000", block(3, 1, angle_points(3)));
  ASSERT_TRUE(load("scan.000", 57));
  int waits = 0;
  // This hook never presses Stop, so the show has to end by itself when there is no file to step
  // to.
  file_hooks.wait_one_second = [&] { ++waits; };
  hklrama("rewind");
  EXPECT_EQ(waits, 0) << "no scan.-01: the show ends at once";
  EXPECT_EQ(current_file_name, "scan.000");
}

}  // namespace
