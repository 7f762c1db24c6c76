// Simudif as its user runs it. The README's line, `simudif` in a copy of
// examples/simudif/, through the program's start, driven by the driver's
// hands only: Open the bundled nacl.qzf, Pattern Calculation (the stand-in
// curvix records what it is given), View Results; the whole window and
// the form checked by probes and goldens; the strongest peaks at the
// 2theta that the refinement program lists in nacl.hkl for examples/nacl.
// Then the built executable started as a child, offscreen: it stays up
// two seconds with nothing of its own on standard error.
// ctest-labels: golden
#include "tests/programs/simudif/screens/simudif_fixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/gui/graphics.h"
#include "platform/runtime/system.h"
#include "tests/support/oracle.h"
#include "tests/support/processes.h"

extern char** environ;

namespace {

// The 2theta of every reflection the refinement program lists for the
// bundled NaCl job (its nacl.hkl), by running it on a copy.
std::vector<double> refinement_two_thetas(const fs::path& dir) {
  fs::create_directories(dir);
  for (const char* n : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + n), dir / n, fs::copy_options::overwrite_existing);
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult r = klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"});
  fs::current_path(here);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<double> out;
  for (const std::string& line : klvr_test::read_lines(dir / "nacl.hkl")) {
    std::istringstream in(line);
    int h, k, l, m;
    double f, tt;
    if (in >> h >> k >> l >> m >> f >> tt) out.push_back(tt);
  }
  return out;
}

// The positions of the n highest local maxima of the calculated pattern,
// each refined by the parabola through its three points.
std::vector<double> strongest_peaks(const simudif::Simudif_State& s, std::size_t n) {
  const auto& p = s.pattern;
  std::vector<std::pair<float, double>> peaks;
  for (int i = 2; i < p.npts; ++i) {
    const float a = p.ycalc(i - 1), b = p.ycalc(i), c = p.ycalc(i + 1);
    if (b > a && b >= c) {
      const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
      peaks.emplace_back(b, p.x(i) + shift * p.step);
    }
  }
  std::sort(peaks.rbegin(), peaks.rend());
  std::vector<double> out;
  for (std::size_t i = 0; i < std::min(n, peaks.size()); ++i) out.push_back(peaks[i].second);
  return out;
}

TEST_F(Simudif, TheReadmeSessionOnTheBundledExample) {
  // The README's line: simudif, no argument, in a copy of the example.
  simudif::simudif_end();
  rt::set_command_line({"simudif"});
  ASSERT_TRUE(simudif::simudif_start());

  open_example();
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(curvix_arguments(), "nacl_simfa.dat\n");
  std::string shown;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    if (QWidget* w = QApplication::activeModalWidget())
      if (auto* t = w->findChild<QPlainTextEdit*>("text")) shown = t->toPlainText().toStdString();
    m.press("Close");
  });
  ASSERT_TRUE(command(cmd_results));
  EXPECT_NE(shown.find("   2   0   0    6"), std::string::npos);

  // Peaks where the refinement program puts the reflections of the same
  // structure and wavelength (0.01 degrees; its cell is the refined one).
  const std::vector<double> listed = refinement_two_thetas(dir_ / "tessarun");
  ASSERT_GT(listed.size(), 10u);
  for (double at : strongest_peaks(simudif::state(), 6)) {
    double nearest = 1e9;
    for (double t : listed) nearest = std::min(nearest, std::fabs(t - at));
    EXPECT_LT(nearest, 0.01) << "peak at " << at;
  }

  // The whole window: the toolbar's texts stand in its top rows, and the
  // form is its body below them (its rows are the form's own, grabbed below).
  const gui::Image root = gui::grab_window(0);
  ASSERT_EQ(root.width, gui::window_width(0));
  ASSERT_GT(root.height, 100);
  auto changes = [&root](int y) {
    int n = 0;
    for (int x = 0; x + 1 < root.width; ++x) n += root.at(x, y) != root.at(x + 1, y);
    return n;
  };
  int text_rows = 0;
  for (int y = 0; y < 45; ++y) text_rows += changes(y) > 20;
  EXPECT_GT(text_rows, 10);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(root, "tests/programs/simudif/golden/window_after_session.png", false),
            "");
  const gui::Image body = form().grab();
  ASSERT_GT(body.width, 200);
  EXPECT_EQ(body.width, root.width) << "the form is the window's body";
  EXPECT_EQ(klvr_gui_test::compare_with_golden(body, "tests/programs/simudif/golden/form_nacl.png", false), "");

  EXPECT_FALSE(command(cmd_exit));
}

// A second job in the same session: the template, then a supercell of it
// typed into the form, calculated; its listing names the supercell.
TEST_F(Simudif, ASecondJobWithASupercell) {
  open_example();
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(curvix_arguments(), "nacl_simfa.dat\n");
  choose(dir_ / "SrTiO3_Template.qzf");
  ASSERT_TRUE(command(cmd_template));
  klvr_gui_test::Modal f = form();
  f.set_check(f_supercell, true);
  handle_pending();
  f.set_field_text(f_random, "0.1");
  f.set_cell(f_cellmult, 1, 1, "2");
  f.set_cell(f_cellmult, 2, 1, "2");
  f.set_cell(f_cellmult, 3, 1, "1");
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(curvix_arguments(), "SrTiO3_Template_simfa.dat\n");
  const std::string listing = klvr_test::read_file(dir_ / "SrTiO3_Template.powder");
  EXPECT_NE(listing.find("    Cellmult :   2 x   2 x   1"), std::string::npos);
  EXPECT_NE(listing.find("Sr_010000"), std::string::npos);
  EXPECT_EQ(simudif::state().calc_atoms.n_atoms, 4 * 5);
  // The first job's files are still there, untouched by the second.
  EXPECT_TRUE(fs::exists(dir_ / "nacl_simfa.dat"));
}

// The built program as a child: up for two seconds, quiet, then ended
// (by its own pid) as a window manager's close would.
TEST(SimudifProgram, StaysUpTwoSecondsWithNothingOnStandardError) {
  const fs::path dir = fs::path(KLVR_TEST_WORK_DIR) / "child";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(klvr_test::source_path("examples/simudif/nacl.qzf"), dir / "nacl.qzf");
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(SIMUDIF_EXE, dir, {});
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.up) << "simudif ended early";
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
