// The constant-time normalisation of multi-scan files: the data lines
// against numpy's from the same counts (scans on coinciding and on
// interleaved grids, the merged points with the deviation of their mean),
// the header, scan table and summary, the file beside the data file and
// its reload as format 1; the command-file use and the refusals.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/files/constant_time.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/vendor_state.h"
#include "tests/curvane/model/files/files_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;

// Loads files of scans as format 56, runs constant_time_normalization and checks the file it
// writes beside the data file, named with _INSTRM10.dat in place of the last extension. Each
// scan's counts are multiplied by tc over its own step time, where tc is the counting time
// averaged over all points, and points that meet at one angle become their mean. With "CMD" the
// scans stay loaded and no box is shown; with an empty argument the written file is loaded in
// their place and a box names it. A load must come first, since the routine is given no file name.
class CurvaneNormalisation : public CurvaneFilesTest {
 protected:
  // The two flags are cleared here because fresh does not assign them itself. The base class makes
  // room for 100 points, too few for scans of 1001.
  void SetUp() override {
    CurvaneFilesTest::SetUp();
    uxd_type = data_CPS = false;
    fresh(15, 2000);
  }
};

// A file that does not open gives an empty list and no error, so callers check the size before
// they index.
std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> v;
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST_F(CurvaneNormalisation, DataLinesAgreeWithNumpy) {
  for (const std::string kind : {"coinciding", "interleaved", "overlapping"}) {
    SCOPED_TRACE(kind);
    fresh(15, 2000);
    const auto r = klvr_test::run_python("tests/curvane/model/files/oracles/normalisation.py", {kind, kind});
    ASSERT_EQ(r.status, 0) << r.err;
    // The first word is tc and the rest are triples of x, y and sigma; the loop over the data
    // lines goes on reading this same stream.
    std::istringstream expected(r.out);
    std::string tc;
    expected >> tc;
    EXPECT_EQ(tc, "2.00067");
    ASSERT_TRUE(load(kind + "/scans.uxd", 56)) << all_boxes();
    ASSERT_EQ(Npat, 2);
    constant_time_normalization("CMD");
    EXPECT_TRUE(boxes.empty()) << all_boxes();
    EXPECT_EQ(Npat, 2) << "the scans stay loaded";
    const std::vector<std::string> out = file_lines(kind + "/scans_INSTRM10.dat");
    ASSERT_GT(out.size(), 16u);
    EXPECT_EQ(out[0], "! file created from: scans.uxd");
    EXPECT_EQ(out[3], "! SAMPLE:            two scans");
    EXPECT_EQ(out[5], "! WAVE (A):             1.54056");
    const std::string first_scan = kind == "overlapping" ? "       20.00000         40.00000          0.02000"
                                                         : "       10.00000         30.00000          0.02000";
    // 1001 points at 1 s make 16.7 minutes, written as 17.
    EXPECT_EQ(out[8], "!     #  1       " + first_scan + "          1.00000    1001" + std::string(10, ' ') + "     17.");
    EXPECT_EQ(out[11], "! data are normalised to a constant acquisition time:         2.00067 sec.");
    // This counts the points before any are merged. 1502 points at 2.00067 s are about 3005 s, the
    // 0.8 hours of the next line.
    EXPECT_EQ(out[12], "! total number of points     :     1502");
    EXPECT_EQ(out[13], "! total counting time (hours):      0.8");
    EXPECT_EQ(out[15], "!" + std::string(120, '-'));
    // The header fills indices 0 to 15, so the data start at 16.
    std::size_t k = 16, lines = 0;
    for (double x, y, s; expected >> x >> y >> s; ++k, ++lines) {
      ASSERT_LT(k, out.size());
      double gx, gy, gs;
      std::istringstream got(out[k]);
      ASSERT_TRUE(got >> gx >> gy >> gs) << out[k];
      EXPECT_NEAR(gx, x, 1.5e-5) << out[k];
      // The relative part widens the allowance for large counts: at y = 10000 it adds 0.001 to the
      // fixed 0.000015.
      EXPECT_NEAR(gy, y, 1.5e-5 + 1e-7 * y) << out[k];
      EXPECT_NEAR(gs, s, 1.5e-5 + 1e-7 * s) << out[k];
    }
    // The check inside the loop catches missing lines, this one catches lines left over.
    EXPECT_EQ(k, out.size());
    // Interleaved grids share no angle and keep all 1502 points; in the other two kinds 501 points
    // are merged into others, which leaves 1001 lines.
    EXPECT_EQ(lines, kind == std::string("interleaved") ? 1502u : 1001u);
  }
}

// The bundled two-scan example: every angle of the overlap once (112 of
// them were written twice, unaveraged: the scans' sums of the step differ
// by 1.9e-6 there).
TEST_F(CurvaneNormalisation, TheBundledScansGiveEachAngleOnce) {
  fresh(15, 5000);
  // The result is written beside the data file, so a copy in the working folder keeps it out of
  // the source tree.
  std::filesystem::copy_file(klvr_test::source_path("examples/curvane/scans.uxd"), "scans.uxd",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(load("scans.uxd", 56)) << all_boxes();
  ASSERT_GE(Npat, 2);
  constant_time_normalization("CMD");
  EXPECT_TRUE(boxes.empty()) << all_boxes();
  std::vector<double> x;
  for (const std::string& line : file_lines("scans_INSTRM10.dat")) {
    if (line.empty() || line[0] == '!') continue;
    double v = 0;
    std::istringstream(line) >> v;
    x.push_back(v);
  }
  ASSERT_GT(x.size(), 1000u);
  // An angle written twice would give a difference near zero, and angles out of order a negative
  // one; both fail here.
  for (std::size_t i = 1; i < x.size(); ++i) ASSERT_GT(x[i] - x[i - 1], 0.01) << "at " << x[i];
}

// From the menu: the message, the file read back as format 1 in place of
// the scans, to the values written.
TEST_F(CurvaneNormalisation, TheMenuReloadsTheFile) {
  std::filesystem::create_directories("data");
  write("data/run.uxd", "_STEPTIME=1\n_START=10\n_STEPSIZE=0.1\n_COUNTS\n100 400 900\n; 2\n_STEPTIME=3\n"
                        "_START=10.1\n_STEPSIZE=0.1\n_COUNTS\n300 600\n");
  ASSERT_TRUE(load("data/run.uxd", 56)) << all_boxes();
  int windows = 0, redraws = 0;
  // The hooks are set after SetUp because fresh clears them, and after the load so that they count
  // only the calls of the normalisation.
  file_hooks.normalisation_window = [&](std::string_view title, const std::vector<std::string>& lines) {
    ++windows;
    EXPECT_EQ(title, " Constant time normalization of UXD data:  ");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3].substr(0, 7), "      #");
  };
  file_hooks.redraw = [&] { ++redraws; };
  boxes.clear();
  constant_time_normalization("");
  ASSERT_EQ(boxes.size(), 1u) << all_boxes();
  EXPECT_EQ(boxes[0].text, " >> The run_INSTRM10.dat file has been created.");
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(redraws, 1);
  ASSERT_TRUE(std::filesystem::exists("data/run_INSTRM10.dat"));
  // No partial file may remain beside the finished one.
  EXPECT_FALSE(std::filesystem::exists("data/run_INSTRM10.dat.part"));
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(Num_file_format, 1);
  EXPECT_TRUE(legend_filename.write);
  // tc = (3 + 6) / 5 = 1.8: scan 1 times 1.8, scan 2 times 0.6; 10.1 and
  // 10.2 are met twice.
  ASSERT_EQ(nombre_de_points(1), 3);
  // Scan 1 gives 400 * 1.8 = 720 and 900 * 1.8 = 1620, scan 2 gives 300 * 0.6 = 180 and 600 * 0.6
  // = 360; each pair is then averaged.
  const float expected_y[] = {180.0f, (720.0f + 180.0f) / 2, (1620.0f + 360.0f) / 2};
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(Y(i, 1), expected_y[i - 1], 1e-3f) << i;
  // The variances add and the root is halved for a mean of two: 36 squared plus 108 is 1404, whose
  // root over 2 is about 18.7.
  EXPECT_NEAR(sigY(2, 1), std::sqrt(20.0f * 1.8f * 20.0f * 1.8f + 300.0f * 0.36f) / 2, 1e-3f);
  EXPECT_NEAR(X(3, 1), 10.2f, 1e-5f);
}

TEST_F(CurvaneNormalisation, Refusals) {
  ASSERT_TRUE(load("one.dat", 1, "1 2\n2 3\n"));
  constant_time_normalization("");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "This routine is adapted for multiscans data files !");
  EXPECT_EQ(boxes[0].caption, "Curvane message: constant time normalization");
  // More points than MaxPoints: nothing written.
  fresh(15, 6);
  // The scans hold 4 and 3 points, so each fits into 6 places and the load succeeds; only their
  // sum of 7 exceeds the limit.
  write("big.uxd", "_STEPTIME=1\n_START=10\n_STEPSIZE=0.1\n_COUNTS\n1 2 3 4\n; 2\n_START=20\n_COUNTS\n5 6 7\n");
  ASSERT_TRUE(load("big.uxd", 56)) << all_boxes();
  boxes.clear();
  constant_time_normalization("");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! The file big.uxd holds 7 points; MaxPoints is 6: please increase MaxPoints in \"curvane.set\" !");
  EXPECT_FALSE(std::filesystem::exists("big_INSTRM10.dat"));
  // A name without a dot keeps its name.
  fresh(15, 100);
  // One scan is enough in this format, unlike the single pattern of format 1 refused above.
  write("scans", "_STEPTIME=2\n_START=10\n_STEPSIZE=0.1\n_COUNTS\n1 2\n");
  ASSERT_TRUE(load("scans", 56)) << all_boxes();
  constant_time_normalization("CMD");
  EXPECT_TRUE(std::filesystem::exists("scans_INSTRM10.dat"));
}

// A scan of 3501 points at 2 s: 7002 s, written as 117 minutes.
TEST_F(CurvaneNormalisation, ScanTimeInMinutes) {
  fresh(15, 4000);
  std::string text = "_STEPTIME=1\n_START=5\n_STEPSIZE=1\n_COUNTS\n1 2\n; 2\n_STEPTIME=2\n_START=10\n_STEPSIZE=0.02\n_COUNTS\n";
  // Ten counts go on a line; 3501 leaves a single one on the last, which the newline added below
  // closes.
  for (int i = 0; i < 3501; ++i) text += "100" + std::string(i % 10 == 9 ? "\n" : " ");
  write("long.xrdml.uxd", text + "\n");
  ASSERT_TRUE(load("long.xrdml.uxd", 56)) << all_boxes();
  constant_time_normalization("CMD");
  // Only the last extension is dropped, so .xrdml stays in the name.
  const std::vector<std::string> out = file_lines("long.xrdml_INSTRM10.dat");
  ASSERT_GT(out.size(), 9u);
  EXPECT_EQ(out[9].substr(0, 15), "!     #  2     ");
  // The last 43 characters hold the step time, the point count and the minutes: 7002 / 60 = 116.7,
  // rounded to 117.
  EXPECT_EQ(out[9].substr(out[9].size() - 43), "          2.00000    3501" + std::string(10, ' ') + "    117.");
}

}  // namespace
