// A command file run as on a cluster node or in a batch job: the built
// program as a child with no display at all (DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM unset). It ends with status 0 and asks nothing; what it
// writes is checked by an independent oracle (headless_run_oracle.py):
// the points in d against lambda / (2 sin theta), the difference of two
// files against their counts, the fit of a GSAS pattern against scipy's
// curve_fit weighted by the file's own sigmas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tests/curvane/screens/session.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane_test;

// The program without a display, in dir, with a temporary folder of its
// own (dir/tmp).
klvr_test::ProcessResult run_without_display(const fs::path& dir, const std::string& script) {
  klvr_test::write_file(dir / "run.cmd", script);
  fs::create_directories(dir / "tmp");
  return klvr_test::run_process("/usr/bin/env",
                                {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                 "HOME=" + (dir / "home").string(), "TESSARO=" + dir.string(),
                                 "TMPDIR=" + (dir / "tmp").string(), "/usr/bin/timeout", "120", CURVANE_EXE, "run.cmd"});
}

// The files left in the run's temporary folder (the toolkit's runtime
// folder, made there without XDG_RUNTIME_DIR, aside).
std::string left_in_temporary_folder(const fs::path& dir) {
  std::string left;
  for (const auto& e : fs::directory_iterator(dir / "tmp"))
    if (!e.is_directory()) left += e.path().filename().string() + "\n";
  return left;
}

// The program's own lines of standard error (the toolkit's notices aside).
std::string own_err(const std::string& err) {
  std::string own;
  for (const std::string& line : klvr_test::split_lines(err))
    if (line.rfind("curvane: ", 0) == 0) own += line + "\n";
  return own;
}

TEST(CurvaneHeadlessCommandFile, ConvertsSubtractsAndFitsWithoutADisplay) {
  const fs::path dir = scratch_session("headless");
  const klvr_test::ProcessResult made =
      klvr_test::run_python("tests/curvane/screens/script/headless_run_oracle.py", {"make", dir.string()});
  ASSERT_EQ(made.status, 0) << made.err;
  const klvr_test::ProcessResult run = run_without_display(
      dir, "SUBSTRACT peak.dat shifted.dat 2\nFILE noisy.gsa 11\nFIT_SINGLE_PEAK\nTRANSF_2THETA_TO_D\nSAVE_AS_XY\n");
  EXPECT_EQ(run.status, 0) << "124: it waited (for a dialog); 134: no display to start on\n" << run.err;
  EXPECT_EQ(own_err(run.err), "");
  // The fit's result windows were never closed: their scroll files go as
  // the program exits.
  EXPECT_EQ(left_in_temporary_folder(dir), "");
  const klvr_test::ProcessResult checked =
      klvr_test::run_python("tests/curvane/screens/script/headless_run_oracle.py", {"check", dir.string()});
  ASSERT_EQ(checked.status, 0) << checked.err;
  std::istringstream lines(checked.out);
  int values = 0;
  for (std::string name; lines >> name; ++values) {
    double got = 0, expected = 0, tolerance = 0;
    ASSERT_TRUE(lines >> got >> expected >> tolerance) << name;
    EXPECT_NEAR(got, expected, tolerance) << name;
  }
  EXPECT_GT(values, 0) << checked.out;
}

// A fit range of background alone (28 to 29.2, the tail of a peak at 30):
// the fit's peak ran off to 1e10 and the result files held stars (NaN
// before the curvature's underflow was mended). It is a failed fit with
// its line named, and no result file.
TEST(CurvaneHeadlessCommandFile, AFitWhosePeakRunsOffTheRangeWritesNoResults) {
  const fs::path dir = scratch_session("runs_off");
  std::ostringstream data;
  data << "One peak\n   28.0000   0.0100    32.0000\n";
  for (int i = 0; i <= 400; ++i) {
    const double x = 28.0 + 0.01 * i, t = (x - 30.0) / 0.12;
    data << std::setw(8) << std::lround(100.0 + 5000.0 * (0.5 / (1 + 4 * t * t) + 0.5 * std::exp(-4 * std::log(2.0) * t * t)))
         << (i % 10 == 9 ? "\n" : "");
  }
  klvr_test::write_file(dir / "peak.dat", data.str() + "\n");
  const klvr_test::ProcessResult run = run_without_display(dir, "FILE peak.dat 2\nFIT_SINGLE_PEAK 29.2 3\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // The peak runs off, or its mixing leaves 0 to 1, as the start has it.
  EXPECT_NE(own_err(run.err).find("! The fit diverged: "), std::string::npos) << run.err;
  EXPECT_NE(own_err(run.err).find("; no results are written ! (run.cmd, line 2)"), std::string::npos) << run.err;
  for (const char* f : {"peak_PF.PKR", "peak_PF.new"}) EXPECT_FALSE(fs::exists(dir / f)) << f;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(dir / "peak_PF.RST")))
    EXPECT_EQ(line.rfind('!', 0), 0u) << line;  // its head alone
  for (const char* f : {"peak_PF.OUT", "peak_PF.REF"}) {
    const std::string text = klvr_test::read_file(dir / f);
    EXPECT_EQ(text.find("**"), std::string::npos) << f << "\n" << text;
    EXPECT_EQ(text.find("NaN"), std::string::npos) << f << "\n" << text;
  }
}

// Nobody can see a plot on a machine without a display: a PLOT line ends
// the run with a message instead of waiting for a window to be closed.
TEST(CurvaneHeadlessCommandFile, APlotLineWithoutADisplayEndsTheRun) {
  const fs::path dir = scratch_session("headless_plot");
  fs::copy(klvr_test::source_path("examples/curvane/nacl.dat"), dir / "nacl.dat");
  const klvr_test::ProcessResult run = run_without_display(dir, "FILE nacl.dat 2\nPLOT\nSAVE_AS_XY\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(own_err(run.err),
            "curvane: Curvane message:  ! No display to show the plot on: the PLOT line ends the command file ! "
            "(run.cmd, line 2)\n");
  EXPECT_FALSE(fs::exists(dir / "nacl_dat.XY")) << "the lines after PLOT are not run";

  // An interactive start (a data file to plot, or nothing) has no window
  // to open: said, status 1, instead of the toolkit's abort (134).
  for (const std::vector<std::string>& args : {std::vector<std::string>{"nacl.dat", "2"}, std::vector<std::string>{}}) {
    std::vector<std::string> line{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                  "HOME=" + (dir / "home").string(), CURVANE_EXE};
    line.insert(line.end(), args.begin(), args.end());
    const klvr_test::ProcessResult interactive = klvr_test::run_process("/usr/bin/env", line);
    EXPECT_EQ(interactive.status, 1) << interactive.err;
    EXPECT_EQ(own_err(interactive.err), "curvane: no display to open the window on (neither DISPLAY nor "
                                        "WAYLAND_DISPLAY is set); a command file (.cmd) runs without one\n");
  }
}

// A multi-analyser file (format 51) resets the program before its reader:
// the run stays unattended, with no display and on an offscreen one (where
// the reset of the windows raised "Error diagnosed by Panelo" boxes), and
// writes the points.
TEST(CurvaneHeadlessCommandFile, AMultiAnalyserFileIsReadAndWritten) {
  const fs::path dir = scratch_session("analysers");
  klvr_test::write_file(dir / "esrf.dat", "10.0 0 0 1 5 6 0 0\n10.1 0 0 1 7 8 0 0\n10.2 0 0 1 9 10 0 0\n");
  const klvr_test::ProcessResult run = run_without_display(dir, "FILE esrf.dat 51\nSAVE_AS_XY\n");
  EXPECT_EQ(run.status, 0) << "124: it waited\n" << run.err;
  EXPECT_EQ(own_err(run.err), "");
  const std::string xy = klvr_test::read_file(dir / "esrf_dat.XY");
  EXPECT_NE(xy.find("10.2"), std::string::npos) << xy;
  fs::remove(dir / "esrf_dat.XY");
  const klvr_test::ProcessResult offscreen = klvr_test::run_process(
      "/usr/bin/env", {"QT_QPA_PLATFORM=offscreen", "HOME=" + (dir / "home").string(), "/usr/bin/timeout", "120",
                       CURVANE_EXE, "run.cmd"});
  EXPECT_EQ(offscreen.status, 0) << offscreen.err;
  EXPECT_EQ(offscreen.err.find("Panelo"), std::string::npos) << offscreen.err;
  EXPECT_TRUE(fs::exists(dir / "esrf_dat.XY"));
}

// Two GSAS banks, the second longer than Max_Refl (6000): the second
// bank was taken as the reflection list and the PostScript writer aborted
// on it (status 134). Both are patterns, drawn.
TEST(CurvaneHeadlessCommandFile, TwoGsasBanksAreDrawnAsPatterns) {
  const fs::path dir = scratch_session("two_banks");
  std::ostringstream text;
  text << "two banks\n";
  for (const int bank : {1, 2}) {
    const int n = bank == 1 ? 200 : 7000;
    text << "BANK " << bank << ' ' << n << ' ' << n << " CONST " << 5000 * bank << ".0 2.0 0 0 FXYE\n";
    for (int i = 0; i < n; ++i) text << 5000 * bank + 2 * i << ' ' << 100 + i % 7 << " 10\n";
  }
  klvr_test::write_file(dir / "two_banks.gsa", text.str());
  klvr_test::write_file(dir / "curvane.set", "[DIMENSIONS OF ARRAYS]\n Max_Patterns = 15\n Max_Points = 20000\n"
                                             " Max_Refl = 6000\n");
  const klvr_test::ProcessResult run = run_without_display(dir, "FILE two_banks.gsa 11\nEPS\n");
  EXPECT_EQ(run.status, 0) << "134: the writer aborted\n" << run.err;
  EXPECT_EQ(own_err(run.err), "");
  bool drawn = false;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".eps" || ext == ".ps") drawn = fs::file_size(e.path()) > 0;
  }
  EXPECT_TRUE(drawn);
}

// A command file that cannot go on (a data file missing, or one its
// reader refuses) ends with status 1, the line named; the lines before it
// have written their files, the ones after it not.
TEST(CurvaneHeadlessCommandFile, AFileThatCannotGoOnEndsWithStatusOne) {
  const fs::path dir = scratch_session("cannot_go_on");
  fs::copy(klvr_test::source_path("examples/curvane/nacl.dat"), dir / "nacl.dat");
  klvr_test::write_file(dir / "bad.dat", "this is not a pattern\nnot numbers either\n");
  for (const char* second : {"missing.dat", "bad.dat"}) {
    SCOPED_TRACE(second);
    fs::remove(dir / "nacl_dat.XY");
    const klvr_test::ProcessResult run =
        run_without_display(dir, std::string("FILE nacl.dat 2\nSAVE_AS_XY\nFILE ") + second + " 2\nSAVE_AS_XY\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(own_err(run.err).find("(run.cmd, line 3)"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(dir / "nacl_dat.XY"));
  }
  const klvr_test::ProcessResult whole = run_without_display(dir, "FILE nacl.dat 2\nSAVE_AS_XY\n");
  EXPECT_EQ(whole.status, 0) << whole.err;
}

// The XY file of a multi-detector file names the file read and its format
// in its header, as those of the other formats do, over the points of the
// detector written (a command file writes the last): a multi-analyser file
// (51) of three analysers, a multi-counter scan (52) of twenty counters
// shifted by 0.5 degree each.
TEST(CurvaneHeadlessCommandFile, TheXyFileOfAMultiDetectorFileNamesTheFileAndItsFormat) {
  const fs::path dir = scratch_session("multi_detector_headers");
  klvr_test::write_file(dir / "three.dat", "10.0 0 0 1 5 6 7 0 0\n10.1 0 0 1 7 8 9 0 0\n10.2 0 0 1 9 10 11 0 0\n");
  std::string counters = "scan of twenty counters\nwavelength lambda :: 2.52\nline 3\nline 4\n";
  for (int c = 0; c < 20; ++c) counters += " " + std::to_string(0.5 * c).substr(0, 4);
  counters += "\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\nline 12\n";
  for (int i = 0; i < 3; ++i) {
    counters += std::to_string(20 + i);
    for (int c = 1; c <= 20; ++c) counters += " " + std::to_string(100 * i + c);
    counters += "\n";
  }
  klvr_test::write_file(dir / "twenty.dat", counters);
  struct Case {
    const char* file;
    int format;
    std::vector<std::string> rows;  // the last detector's points
  };
  const Case cases[] = {
      {"three.dat", 51, {"10.0000 7.", "10.1000 9.", "10.2000 11."}},
      {"twenty.dat", 52, {"10.5000 20.", "11.5000 120.", "12.5000 220."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string stem = fs::path(c.file).stem().string();
    const klvr_test::ProcessResult run =
        run_without_display(dir, "FILE " + std::string(c.file) + " " + std::to_string(c.format) + "\nSAVE_AS_XY\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(own_err(run.err), "");
    const std::vector<std::string> lines = klvr_test::split_lines(klvr_test::read_file(dir / (stem + "_dat.XY")));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "! Initial file:   " + std::string(c.file)) << "as the command file names it";
    EXPECT_EQ(lines[1], "! Initial format:  " + std::to_string(c.format));
    std::vector<std::string> rows;
    for (const std::string& l : lines) {
      if (l.empty() || l[0] == '!') continue;
      std::istringstream in(l);
      double x = 0, y = 0;
      in >> x >> y;
      std::ostringstream row;
      row << std::fixed << std::setprecision(4) << x << ' ' << std::setprecision(0) << y << '.';
      rows.push_back(row.str());
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// A command file's XY file of a scan file (57) writes its last scan, a
// 2-theta scan after two Q scans along l: under that scan's own X title,
// with the wavelength of 2-theta data; the X of a Q scan came before.
TEST(CurvaneHeadlessCommandFile, TheXyFileOfAScanFileTitlesTheScanItWrites) {
  const fs::path dir = scratch_session("scan_titles");
  const auto block = [](int type, const std::string& hkl, const std::vector<std::string>& points) {
    std::string s = "FILE scan of " + hkl + "\nline 2\n" + std::to_string(points.size()) +
                    " points\nline 4\nscan type :" + std::to_string(type) + "\nline 6\nline 7\n0.5 0.5 0.5 0.5 " +
                    hkl + "\n";
    for (const std::string& p : points) s += p + "\n";
    return s;
  };
  const std::vector<std::string> q_scan = {"  0.000  0.000  0.950   120   1000", "  0.000  0.000  1.000   300   1000",
                                           "  0.000  0.000  1.050   140   1000"};
  klvr_test::write_file(dir / "sx3.dat", "three scans\n" + block(0, "0 0 1", q_scan) + block(0, "0 0 1", q_scan) +
                                             block(1, "1 1 0", {"3000 0 0 0 50", "3010 0 0 0 80", "3020 0 0 0 60"}));
  const klvr_test::ProcessResult run = run_without_display(dir, "FILE sx3.dat 57\nSAVE_AS_XY\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(own_err(run.err), "");
  const std::string xy = klvr_test::read_file(dir / "sx3_dat.XY");
  EXPECT_NE(xy.find("\n! X_data : 2 Theta (deg.)\n"), std::string::npos) << xy;
  EXPECT_EQ(xy.find("Ql"), std::string::npos) << xy;
  EXPECT_NE(xy.find("\n! WAVE : "), std::string::npos) << xy;
  EXPECT_NE(xy.find("30.1000"), std::string::npos) << "the 2-theta scan's points\n" << xy;
}

// A file of X and three Y columns over twelve lines, written by a command
// file: the XY file holds every one of the twelve points (the last data
// line was left out), those of the pattern it writes, read back against
// the file's own numbers.
TEST(CurvaneHeadlessCommandFile, AManyColumnFileKeepsItsLastDataLine) {
  const fs::path dir = scratch_session("many_columns");
  std::string text = "! X Y1 Y2 Y3\n";
  for (int i = 0; i < 12; ++i)
    text += std::to_string(20 + i) + ".5 " + std::to_string(100 + i) + " " + std::to_string(200 + 3 * i) + " " +
            std::to_string(300 + 7 * i) + "\n";
  klvr_test::write_file(dir / "multi.dat", text);
  const klvr_test::ProcessResult run = run_without_display(dir, "FILE multi.dat 1\nSAVE_AS_XY\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(own_err(run.err), "");
  std::vector<std::pair<double, double>> points;
  for (const std::string& l : klvr_test::split_lines(klvr_test::read_file(dir / "multi_dat.XY"))) {
    if (l.empty() || l[0] == '!') continue;
    std::istringstream in(l);
    double x = 0, y = 0;
    if (in >> x >> y) points.emplace_back(x, y);
  }
  ASSERT_EQ(points.size(), 12u) << "every data line";
  // The column written: the one whose first count the first point holds.
  const int column = points[0].second == 100 ? 1 : points[0].second == 200 ? 2 : 3;
  const int base[] = {100, 200, 300}, step[] = {1, 3, 7};
  for (int i = 0; i < 12; ++i) {
    EXPECT_DOUBLE_EQ(points[static_cast<std::size_t>(i)].first, 20.5 + i) << i;
    EXPECT_DOUBLE_EQ(points[static_cast<std::size_t>(i)].second, base[column - 1] + step[column - 1] * i) << i;
  }
}

}  // namespace

namespace {

// An XYY file in the layout of Curvane's own export (a cell of 16
// characters a value, TAB-separated, 20 points a curve, one curve a block
// of lines) of 16 curves, read by a command file: every curve read, the
// lines whole (272 characters), whatever Max_Patterns says (15 by
// default); the XY file of the curve on screen holds its 20 points.
TEST(CurvaneHeadlessCommandFile, AnXyyFileOfSixteenCurvesInTheExportLayoutIsRead) {
  const fs::path dir = scratch_session("xyy_sixteen");
  constexpr int curves = 16, points = 20;
  const auto cell = [](double v) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(5) << std::setw(15) << v;
    return s.str();
  };
  std::string text = "! XYY file created by Curvane\n!" + std::string(1, ' ') + "2 Theta (deg.)";
  for (int c = 1; c <= curves; ++c) text += "\t" + std::string(15 - 2 - std::to_string(c).size(), ' ') + "y_" + std::to_string(c);
  text += "\n";
  for (int c = 1; c <= curves; ++c)
    for (int i = 0; i < points; ++i) {
      std::string line = " " + cell(10.0 + 0.5 * i);
      for (int k = 1; k <= curves; ++k) line += "\t" + (k == c ? cell(c + i / 100.0) : std::string(15, ' '));
      text += line + "\n";
    }
  klvr_test::write_file(dir / "w16.xyy", text);
  const klvr_test::ProcessResult run = run_without_display(dir, "FILE w16.xyy -2\nSAVE_AS_XY\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(own_err(run.err), "");
  std::vector<std::pair<double, double>> written;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".XY")
      for (const std::string& l : klvr_test::split_lines(klvr_test::read_file(e.path()))) {
        std::istringstream in(l);
        double x = 0, y = 0;
        if (!l.empty() && l[0] != '!' && in >> x >> y) written.emplace_back(x, y);
      }
  ASSERT_EQ(written.size(), static_cast<std::size_t>(points)) << run.err;
  for (int i = 0; i < points; ++i) EXPECT_DOUBLE_EQ(written[static_cast<std::size_t>(i)].first, 10.0 + 0.5 * i);
}

}  // namespace
