// The time-of-flight fit as the user runs it from a fit-input file:
// `curvane` in a copy of examples/tof, then by the driver's hands only the
// command "fit from a PIK file" (615) with the example's fit-input file of CaF2's
// (220) peak and its data file caf2_tof.dat chosen in the file dialogs,
// the convergence box's OK; the fitted profile loaded back and drawn, the
// screenshot probed, close, Yes. The position lands where the pattern's
// own d-to-TOF law puts the (220) line of CaF2's cell (computed by Python).
// And the README's lines: `tessarun caf2_tof`, then the built `curvane
// caf2_tof.prf 101` started as a child stays up quietly.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "tests/curvane/screens/exports/exports_session.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;
namespace td = curvane::tof_diffraction;

TEST(CurvaneTofFitUser, FitFromAFitInputFileOfCaf2) {
  const fs::path dir = scratch_session("user_tof_fit");
  fs::copy(klvr_test::source_path("examples/tof"), dir / "tof", fs::copy_options::recursive);
  const fs::path tof = dir / "tof";
  fs::current_path(tof);
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });  // the environment message
  gui::Image shot;
  std::string converged;
  const int code = run_main({[&] {
                               klvr_gui_test::on_next_modal([&](Modal& m) {
                                 EXPECT_EQ(m.title(), "Select Profile fitting input file to edit");
                                 m.choose_file((tof / "caf2_220.pik").string());
                               });
                               klvr_gui_test::on_next_modal([&](Modal& m) {
                                 EXPECT_EQ(m.title(), "Select a data file:");
                                 m.choose_file((tof / "caf2_tof.dat").string());
                               });
                               klvr_gui_test::on_next_modal([&](Modal& m) {
                                 converged = m.text();
                                 m.press("OK");
                               });
                               klvr_gui_test::click_menu(615);
                             },
                             [&] {
                               shot = gui::grab_window(0);
                               quit_with_yes();
                             }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(converged, " Convergence Reached!");
  for (const char* f : {"caf2_tof_PF.OUT", "caf2_tof_PF.new", "caf2_tof_PF.REF", "caf2_tof_TOF.prf"})
    EXPECT_TRUE(fs::exists(tof / f)) << f;
  // CaF2 (a = 5.463 A, examples/tof/make_data.py): d(220), and the
  // pattern's law TOF = 5 + 6000 d - 2 d^2.
  const auto r = klvr_test::run_python_code(
      "import numpy as np\nd = 5.463 / np.sqrt(8.0)\nprint(5.0 + 6000.0 * d - 2.0 * d * d)\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NEAR(td::pv(td::peak_index(1)), std::stod(r.out), 1.0);
  // The fitted profile is the plot: its curves drawn over the frame.
  ASSERT_GT(shot.width, 100);
  if (const char* keep = std::getenv("CURVANE_KEEP_SHOT")) gui::write_png(shot, keep);
  int drawn = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) drawn += (shot.at(x, y) & 0xFFFFFF) != 0xFFFFFFu;
  EXPECT_GT(drawn, 2000);
  // The fitted top: the calculated curve (black) rises into the top fifth
  // of the frame around the peak's column, below the title.
  int top = 0;
  for (int y = shot.height * 21 / 100; y < shot.height * 31 / 100; ++y)
    for (int x = shot.width * 45 / 100; x < shot.width * 53 / 100; ++x) top += (shot.at(x, y) & 0xFFFFFF) == 0u;
  EXPECT_GT(top, 5) << "the fitted top drawn";
}

TEST(CurvaneTofFitUser, TheReadmeLinesStayUpQuietly) {
  const fs::path dir = scratch_session("tof_child");
  fs::copy(klvr_test::source_path("examples/tof"), dir / "tof", fs::copy_options::recursive);
  fs::current_path(dir / "tof");
  const auto tessarun = klvr_test::run_process(KLVR_TESSARUN, {"caf2_tof"});
  ASSERT_EQ(tessarun.status, 0) << tessarun.err;
  ASSERT_TRUE(fs::exists(dir / "tof/caf2_tof.prf"));
  const klvr_test::Quiet_Start run =
      klvr_test::start_and_end_after_two_seconds(CURVANE_EXE, dir / "tof", {"caf2_tof.prf", "101"});
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.up);
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
