// The README's lines as the user runs them: `tessarun nacl` in a copy of
// examples/nacl, then `curvane` in that folder; File > Open
// Rietveld/profile file, the refinement format, nacl.prf, by the user's
// hands only; the plot's screenshot probed; then the single-crystal
// plot-kind dialog answered and cancelled; close, Yes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "curvane/screens/dialogs/text_dialogs.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/results/result_screens.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane_test;

// The format dialog's radio button of format 101 (the second of the list).
constexpr int refinement_format = 1024 + 4;

// The lambdas given to run_main share the test's locals by reference: the first two fill start and
// plot, and the pixels are compared only after run_main has returned.
TEST(CurvaneResultSession, TheNaClProfileOpenedFromTheMenu) {
  const fs::path dir = scratch_session("result_session");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  // The refinement is started with the bare name nacl, so the current folder must already be the
  // copy: its profile file is expected there, and the examples folder stays untouched.
  fs::current_path(dir / "nacl");
  const klvr_test::ProcessResult run = klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"});
  // Everything below needs the profile this run writes, so a failed run ends the test here and
  // shows the program's own output.
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  ASSERT_TRUE(fs::exists(dir / "nacl/nacl.prf"));
  // The second profile gives the folder count something to count. By character code '.' (46) comes
  // before '_' (95), so nacl.prf sorts ahead of nacl_copy.prf and must get index 1 of 2.
  fs::copy_file(dir / "nacl/nacl.prf", dir / "nacl/nacl_copy.prf");
  fs::create_directories(dir / "suite");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  // Only the program's name is given, with no file argument, so the plot can come only from the
  // menu steps.
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();  // as the program's main does
  gui::Image start, plot;
  const int code = run_main({[&] {
                               start = gui::grab_window(0);
                               // Both answers are queued before the menu click that opens the
                               // dialogs, in the order the dialogs appear: first the format, then
                               // the file.
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 EXPECT_EQ(m.title(), "      Format of Rietveld data file");
                                 // Control numbers belong to one dialog at a time: 1024 + 4 = 1028
                                 // is a radio button here, while 1028 is a check box in the
                                 // plot-kind dialog further down.
                                 m.choose_radio(refinement_format);
                                 m.press_button(1);
                               });
                               klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
                                 // A failed ASSERT inside a lambda leaves only that lambda, so no
                                 // file is chosen in a wrong dialog, yet the rest of the test
                                 // still runs.
                                 ASSERT_TRUE(m.is_file_dialog());
                                 EXPECT_EQ(m.title(), "Select a Rietveld file:");
                                 m.choose_file((dir / "nacl/nacl.prf").string());
                               });
                               klvr_gui_test::click_menu(103);
                             },
                             [&] {
                               using namespace curvane;
                               EXPECT_EQ(Npat, 4);
                               EXPECT_TRUE(file_type.RIETVELD && prof_fit_type.Tessaro);
                               EXPECT_EQ(data_file(1).title, "Yobs");
                               EXPECT_EQ(data_file(2).title, "Ycalc");
                               EXPECT_EQ(data_file(3).title, "Yobs-Ycalc");
                               EXPECT_EQ(nombre_de_points(1), 5001);
                               EXPECT_EQ(legend_X.text, legend_2theta);
                               // The folder holds two profile files: nacl.prf the first by name.
                               EXPECT_EQ(nb_prf_in_folder, 2);
                               EXPECT_EQ(index_prf, 1);
                               // Taken in the step after the load and before any further dialog is
                               // opened, so that the shot shows the plot alone.
                               plot = gui::grab_window(0);
                               gui::write_png(plot, (dir / "plot.png").string());
                             },
                             [&] {
                               // The single-crystal dialog: the flipping-ratio kind chosen.
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 EXPECT_EQ(m.title(), "Select your plot type:");
                                 // The first kind must be preselected; otherwise choosing 1027
                                 // would not prove that the answer changes the kind.
                                 EXPECT_EQ(m.radio(1025), 1);
                                 m.choose_radio(1027);
                                 m.set_check(1028, true);
                                 m.press_button(1);
                               });
                               // Called directly rather than through a menu. The result tells how
                               // the dialog was closed: true after button 1, false after button 2.
                               EXPECT_TRUE(curvane::select_plot_type());
                               EXPECT_TRUE(curvane::Flipping_ratio_plot && curvane::sort_X_values);
                               EXPECT_FALSE(curvane::F2calc_F2obs_plot);
                               // The dialog is expected to open with its defaults, not the kind in
                               // force: 1025 is on and the sort box is off although the
                               // flipping-ratio flag is still set.
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 EXPECT_EQ(m.radio(1025), 1) << "the first kind again";
                                 EXPECT_FALSE(m.checked(1028));
                                 m.press_button(2);
                               });
                               EXPECT_FALSE(curvane::select_plot_type());
                               EXPECT_TRUE(curvane::Flipping_ratio_plot) << "kept after Cancel";
                               // This flag is a global that outlives the step, so the sorting
                               // switched on above is turned off again.
                               curvane::sort_X_values = false;
                             },
                             [&] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_GT(plot.width, 0);
  // Pixels are compared by their index in one flat array, so the rows of both shots must have the
  // same length for an index to mean the same place.
  ASSERT_EQ(plot.width, start.width);
  int changed = 0;
  // Each comparison adds 1 when the two pixels differ and 0 when they are equal.
  for (std::size_t i = 0; i < plot.pixels.size(); ++i) changed += plot.pixels[i] != start.pixels[i];
  // The bound is strict: a changed patch of 40 by 25 pixels, exactly 1000, would still fail.
  EXPECT_GT(changed, 1000) << "the plot replaced the start screen";
}

}  // namespace

namespace {

using namespace curvane_test;

// File > Open WHP file on a point file, then File > Open TSX_MIC file on a
// listing of the refinement program, the plot kind asked: the second
// kind refused as a mix; the reflection dialog of a sequential file.
TEST(CurvaneResultSession, MicrostructureFilesFromTheMenu) {
  const fs::path dir = scratch_session("mic_session");
  fs::create_directories(dir / "suite");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  // The line starting with '!' is not a point: the four rows of numbers after it give the four
  // points expected once the file is open.
  write(dir / "strain.WHP", "! Williamson-Hall points\n0.35 2.5 1 1 1\n0.41 3.0 2 0 0\n0.58 4.25 2 2 0\n0.71 5.0 2 2 2\n");
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();
  gui::Image shot;
  const int code = run_main({[&] {
                               klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
                                 ASSERT_TRUE(m.is_file_dialog());
                                 EXPECT_EQ(m.title(), "Select a WHP file:");
                                 m.choose_file((dir / "strain.WHP").string());
                               });
                               klvr_gui_test::click_menu(106);
                             },
                             [&] {
                               using namespace curvane;
                               EXPECT_EQ(Npat, 1);
                               // The refusal tested below depends on this state: a WHP plot must
                               // already be loaded for the other kind to count as a mix.
                               EXPECT_TRUE(WHP_plot && file_type.MIC);
                               EXPECT_EQ(nombre_de_points(1), 4);
                               EXPECT_EQ(legend_X.text, "d* (A-1)");
                               shot = gui::grab_window(0);
                               gui::write_png(shot, (dir / "whp.png").string());
                               // The plot kind dialog: the size-strain kind would mix.
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 EXPECT_EQ(m.title(), "- Select microstructural plot -");
                                 m.choose_radio(1026);
                                 m.press_button(1);
                               });
                               // One call opens two boxes in turn, the choice of kind and then the
                               // refusal, so this second answer must also be queued before the
                               // call.
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 EXPECT_EQ(m.text(), "WHP and ASS plots can not be mixed: please Reset !!");
                                 m.press("OK");
                               });
                               curvane::tsxmic_dialog_box();
                               // Button 1 was pressed, yet the flag must end false: the refusal
                               // counts as no choice, and the loaded WHP plot stays in force.
                               EXPECT_FALSE(click_on_ok);
                               EXPECT_TRUE(WHP_plot);
                             },
                             [&] {
                               using namespace curvane;
                               // The dialog's input is set by hand instead of being read from a
                               // sequential file: nb_ref must match the number of H_ref entries
                               // filled, which count from 1.
                               TSXSEQ.nb_ref = 2;
                               H_ref(1).hkl = "(   1   1   1)";
                               H_ref(2).hkl = "(   2   0   0)";
                               // Starting from 0, which is no entry's index, shows that the 1
                               // expected afterwards was set by the dialog.
                               TSXSEQ.selected_hkl = 0;
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 EXPECT_EQ(m.title(), "Select reflexion to plot for phase #2:");  // shown without its blank
                                 // The control's number is not the reflection's index: with 1027
                                 // chosen, selected_hkl must be 1, the (1 1 1) entry.
                                 m.choose_radio(1027);
                                 m.press_button(1);
                               });
                               // The argument ends up in the dialog's title, where "#2" is
                               // expected as "phase #2:".
                               curvane::mic_hkl_list_dialog_box("#2");
                               EXPECT_TRUE(click_on_ok);
                               EXPECT_EQ(TSXSEQ.selected_hkl, 1);
                               EXPECT_EQ(TSXSEQ.mode, "Max_strain");
                             },
                             [&] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
}

}  // namespace
