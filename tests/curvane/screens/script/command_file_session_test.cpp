// Curvane scripted as its user runs it: `curvane run.cmd` in a copy of
// examples/curvane, through the program's start in this process and then
// the built program as a child. The run ends with status 0 and no window,
// writes only in its folder, and both runs leave the same files; the
// converted abscissae are numpy's lambda / (2 sin theta) of the data's
// angles. A PLOT line hands the plot over to the user, who closes it.
// A keyword mistyped is skipped with a line on standard error.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <map>
#include <sstream>

#include "curvane/model/script/script_hooks.h"
#include "curvane/model/shell/curvane_params.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane_test;

// A scratch copy of the example with the suite folder the user sets.
fs::path example_folder(const std::string& name) {
  const fs::path dir = scratch_session(name);
  for (const char* f : {"run.cmd", "nacl.dat"}) fs::copy(klvr_test::source_path("examples/curvane") / f, dir / f);
  fs::create_directories(dir / "suite");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  return dir;
}

// A file's text without the PostScript creation date (the clock's).
std::string without_creation_date(const std::string& text) {
  std::string kept;
  for (const std::string& line : klvr_test::split_lines(text))
    if (line.rfind("%%CreationDate:", 0) != 0) kept += line + "\n";
  return kept;
}

// The files of a folder and their contents (the home and suite folders
// and the oracles' own files aside).
std::map<std::string, std::string> files_of(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().filename().string().rfind(".oracle_", 0) != 0)
      files[e.path().filename().string()] = without_creation_date(klvr_test::read_file(e.path()));
  return files;
}

// What the program wrote on standard error, without the offscreen
// platform's own notices (the toolkit's, not the program's).
std::string own_err(const std::string& err) {
  std::string own;
  for (const std::string& line : klvr_test::split_lines(err))
    if (line.rfind("This plugin does not support", 0) != 0 && line.rfind("QStandardPaths:", 0) != 0)
      own += line + "\n";
  return own;
}

// MAIN on the arguments, without steps: its stop code.
int run_program(const std::vector<std::string>& args) {
  rt::set_command_line(args);
  klvr_gui_test::start();
  rt::throw_on_stop();
  try {
    curvane::MAIN();
  } catch (const rt::ProgramStopped& stop) {
    return stop.code;
  }
  return -1;
}

TEST(CurvaneCommandFile, TheReadmeLineInProcessAndAsAChild) {
  const fs::path dir = example_folder("in_process");
  ASSERT_EQ(run_program({"curvane", "run.cmd"}), 0);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "no window without a PLOT line";
  ASSERT_EQ(curvane::Npat, 1);
  EXPECT_EQ(curvane::X_space, 3);
  const int n = curvane::nombre_de_points(1);
  ASSERT_EQ(n, 5001);

  // numpy's d of the angles the data file gives, at the wavelength in force.
  const klvr_test::ProcessResult d = klvr_test::run_python_code(
      "import numpy as np, sys\n"
      "start, step, end = map(float, open(sys.argv[1]).read().splitlines()[1].split()[:3])\n"
      "tth = start + step * np.arange(round((end - start) / step) + 1)\n"
      "d = float(sys.argv[2]) / (2 * np.sin(np.radians(tth / 2)))\n"
      "print(' '.join(repr(v) for v in d))\n",
      {(dir / "nacl.dat").string(), std::to_string(curvane::longueur_d_onde(1))});
  ASSERT_EQ(d.status, 0) << d.err;
  std::istringstream values(d.out);
  int checked = 0;
  for (int i = 1; i <= n; ++i) {
    double expected = 0.0;
    ASSERT_TRUE(values >> expected) << i;
    EXPECT_NEAR(curvane::X(i, 1), expected, 2e-6 * expected) << "point " << i;
    ++checked;
  }
  EXPECT_EQ(checked, n);
  const std::map<std::string, std::string> in_process = files_of(dir);
  if (curvane::script_hooks.save_as_xy_file) {
    EXPECT_TRUE(in_process.count("nacl_dat.XY")) << "the XY export of the d pattern";
  }

  const fs::path child_dir = example_folder("child");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const klvr_test::ProcessResult child = klvr_test::run_process(CURVANE_EXE, {"run.cmd"});
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(own_err(child.err), "");
  EXPECT_EQ(files_of(child_dir), in_process) << "the same files, byte for byte";
}

TEST(CurvaneCommandFile, AMistypedKeywordIsSkippedAndSaid) {
  const fs::path dir = example_folder("typo");
  klvr_test::write_file((dir / "run.cmd").string(), "FILE nacl.dat 2\nSHFT_X 0.5\nWAVE 1.2\n");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const klvr_test::ProcessResult child = klvr_test::run_process(CURVANE_EXE, {"run.cmd"});
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(own_err(child.err),
            "curvane: run.cmd, line 2: the keyword SHFT_X is not a command of Curvane; the line is skipped\n");
  EXPECT_EQ(files_of(dir).size(), 2u) << "nothing written beside run.cmd and nacl.dat";
}

TEST(CurvaneCommandFile, BadInputIsSaidWithoutWaitingAndNothingIsWrittenAfterIt) {
  struct Case {
    const char* script;
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {"FILE missing.dat 2\nSAVE_AS_XY\n", {"run.cmd"},
       "curvane: Curvane WARNING:  ==> missing.dat does not exist in the current directory (run.cmd, line 1)\n"},
      {"FILE nacl.dat\nSAVE_AS_XY\n", {"run.cmd"},
       "curvane: Curvane message:  ! Error reading 'FILE' arguments in run.cmd ! (run.cmd, line 1)\n"},
      {"WAVE 1\nFILE short.dat 2\nSAVE_AS_XY\nEPS\n", {"run.cmd"}, ""},
      {"", {"absent.cmd"}, "curvane: Curvane message: ! absent.cmd command file does not exist !\n"},
  };
  for (const Case& c : cases) {
    const fs::path dir = example_folder("bad");
    klvr_test::write_file(dir / "run.cmd", c.script);
    klvr_test::write_file(dir / "short.dat", "short\n 10.0 1.0 20.0\n 1 2 3\n");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const klvr_test::ProcessResult child = klvr_test::run_process(CURVANE_EXE, c.args);
    EXPECT_EQ(child.status, 1) << c.script << ": the file could not go on";
    const std::string err = own_err(child.err);
    if (*c.err) {
      EXPECT_EQ(err, c.err);
    } else {
      EXPECT_NE(err.find("short.dat"), std::string::npos) << err;
      EXPECT_NE(err.find("(run.cmd, line 2)"), std::string::npos) << err;
    }
    EXPECT_EQ(files_of(dir).size(), 3u) << "nothing beside run.cmd, nacl.dat and short.dat";
  }
}

// `FILE p.dat 2`, `SAVE_AS_INSTRM_0` and `SAVE_AS_XY` on 101 points at
// 0.05 degree whose counts are not whole: the free format holds the 101
// points at 0.05, the XY file every count with its digits.
TEST(CurvaneCommandFile, TheExportsOfACommandFileKeepThePattern) {
  const fs::path dir = example_folder("exports");
  std::string data = "p\n 10.0 0.05 15.0\n";
  std::vector<double> counts;
  for (int i = 0; i < 101; ++i) {
    counts.push_back(100.0 + 0.37 * i + (i % 7) * 0.01);
    std::ostringstream c;
    c.precision(8);
    c << " " << counts.back();
    data += c.str() + (i % 10 == 9 ? "\n" : "");
  }
  klvr_test::write_file(dir / "p.dat", data + "\n");
  klvr_test::write_file(dir / "run.cmd", "FILE p.dat 2\nSAVE_AS_INSTRM_0\nSAVE_AS_XY\n");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const klvr_test::ProcessResult child = klvr_test::run_process(CURVANE_EXE, {"run.cmd"});
  ASSERT_EQ(child.status, 0) << child.err;
  // The free format: its range line, then the counts.
  const std::vector<std::string> free_lines = klvr_test::split_lines(klvr_test::read_file(dir / "p_INSTRM0.dat"));
  double start = 0, step = 0, end = 0;
  std::vector<int> written;
  for (const std::string& l : free_lines) {
    if (l.empty() || l[0] == '!') continue;
    std::istringstream in(l);
    if (step == 0) {
      in >> start >> step >> end;
      continue;
    }
    for (int v = 0; in >> v;) written.push_back(v);
  }
  EXPECT_NEAR(start, 10.0, 1e-6);
  EXPECT_NEAR(step, 0.05, 1e-6) << "the pattern's own step";
  EXPECT_NEAR(end, 15.0, 1e-5);
  ASSERT_EQ(written.size(), 101u) << "the pattern's own points";
  for (std::size_t i = 0; i < 101; ++i) EXPECT_EQ(written[i], static_cast<int>(std::floor(counts[i] + 0.5))) << i;
  // The XY file: every count with its digits.
  std::vector<double> y;
  for (const std::string& l : klvr_test::split_lines(klvr_test::read_file(dir / "p_dat.XY"))) {
    if (l.empty() || l[0] == '!') continue;
    std::istringstream in(l);
    double xv = 0, yv = 0;
    in >> xv >> yv;
    y.push_back(yv);
  }
  ASSERT_EQ(y.size(), 101u);
  for (std::size_t i = 0; i < 101; ++i) EXPECT_NEAR(y[i], counts[i], 1e-5 * counts[i]) << i;
}

TEST(CurvaneCommandFile, APlotLineHandsThePlotToTheUser) {
  const fs::path dir = example_folder("plot");
  klvr_test::write_file((dir / "run.cmd").string(), "FILE nacl.dat 2\nPLOT 40 20\nTRANSF_2THETA_TO_D\n");
  rt::set_command_line({"curvane", "run.cmd"});
  const int code = run_main({[&] {
                               ASSERT_NE(main_widget(), nullptr);
                               EXPECT_EQ(curvane::zoom_Xmin, 20.0f);
                               EXPECT_EQ(curvane::zoom_Xmax, 40.0f);
                               EXPECT_TRUE(curvane::focus);
                             },
                             [&] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(curvane::X_space, 1) << "the lines after PLOT are not run";
  klvr_gui_test::expect_all_handled();
}

}  // namespace

namespace {

// Without the suite's folder variables the start-up says so in a box; on a
// command file nobody is there to answer it, so it goes to the standard
// error and the run goes on (it used to wait for a click for ever).
TEST(CurvaneCommandFile, AStartWithoutTheSuiteVariablesDoesNotWaitForAClick) {
  const fs::path dir = example_folder("no_variables");
  unsetenv("TESSARO");
  unsetenv("CURVANE");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const klvr_test::ProcessResult child = klvr_test::run_process("/usr/bin/timeout", {"60", CURVANE_EXE, "run.cmd"});
  EXPECT_EQ(child.status, 0) << "124 is the timeout's: the run waited";
  EXPECT_NE(own_err(child.err).find("curvane: "), std::string::npos) << child.err;
  EXPECT_TRUE(fs::exists(dir / "nacl_dat.XY"));
}

}  // namespace
