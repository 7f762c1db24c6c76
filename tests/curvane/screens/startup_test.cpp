// Curvane's start offscreen: without environment or settings file the
// environment message shows once and the default dimensions hold; the main
// window opens at the settings' fractions of the screen with the six-part
// status bar and the powder toolbar; the start screen is painted; No keeps
// the session, Yes ends it; a reset takes new dimensions and paints the
// start screen again; the log window opens with the log option; both
// windows show Curvane's icon.
#include <gtest/gtest.h>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/files/vendor_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/status_layouts.h"
#include "curvane/screens/calc/peak_search_screens.h"
#include "curvane/screens/calc/tof_fit_screens.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/mouse/readout_windows.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/shell/curvane_icon.h"
#include "curvane/screens/shell/toolbars.h"
#include "panelo/statusbar.h"
#include "panelo/toolbars.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane;
using namespace curvane_test;

// Each test here runs the whole program through run_main, handing it a list of steps that act
// inside the session, and checks the exit code and the files left behind once it returns. The
// steps share the program's globals and the test's captured locals, so a later step can compare
// with what an earlier one recorded. A modal box is answered by a handler queued before the action
// that opens it. Settings, environment and command line are put in place before run_main, because
// the start reads them.
constexpr std::uint32_t start_screen = 0xA6CAF0;  // (166, 202, 240)

// The mask drops the top byte, so a pixel compares equal to a plain 0xRRGGBB constant whatever
// that byte holds.
std::uint32_t rgb_at(const gui::Image& img, int x, int y) { return img.at(x, y) & 0xFFFFFF; }

// Pixels of the colour in a band of rows of the image.
int pixels_of(const gui::Image& img, std::uint32_t colour, int y0, int y1) {
  int n = 0;
  // The band takes y0 but not y1 and is clipped to the image, so a band reaching outside counts
  // just the rows that exist, and an empty band gives 0.
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = 0; x < img.width; ++x) n += rgb_at(img, x, y) == colour;
  return n;
}

TEST(CurvaneStart, WithoutEnvironmentOrSettings) {
  scratch_session("bare");
  int env_boxes = 0;
  // Queued before run_main because the message comes up during the start, when no step has had a
  // chance to queue anything.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    ++env_boxes;
    EXPECT_EQ(m.text(), environment_message);
    EXPECT_EQ(m.title(), "Curvane message:");
    m.press("OK");
  });
  const int code = run_main({[&] {
                               EXPECT_EQ(MaxCourbes, 15);
                               EXPECT_EQ(MaxPoints, 15000);
                               EXPECT_EQ(MaxRefl, 6000);
                               // X keeps a point per row and a pattern per column, so its row
                               // count must follow MaxPoints.
                               EXPECT_EQ(X.rows(), 15000);
                               EXPECT_EQ(panelo::StatusBarPntData().part_count, 6);
                               const panelo::ToolbarData* bar = panelo::toolbar_data(1);
                               ASSERT_NE(bar, nullptr);
                               EXPECT_EQ(bar->count, 55);
                               int hidden = 0;
                               for (const panelo::toolbar_t& b : powder_toolbar)
                                 hidden += (b.state & panelo::tbstate_hidden) != 0;
                               // The hidden flag is tested as a bit, so an entry that carries
                               // other state flags as well still counts.
                               EXPECT_EQ(hidden, 19);
                               EXPECT_EQ(gui::window_width(0), 640) << "0.8 of the 800-pixel screen";
                               EXPECT_EQ(gui::window_height(0), 640);
                               EXPECT_FALSE(log_file);
                               EXPECT_EQ(log_file_window, 0) << "no log window without the log option";
                               // The point-selection layout shows the mouse help, then the general one
                               // comes back with its date part.
                               new_status();
                               // The layout is chosen first and installed second, both here and
                               // below; part 0 is read only after the install.
                               install_status_bar();
                               EXPECT_EQ(panelo::part_text(panelo::StatusBarPntData(), 0),
                                         "Mouse: Left : select point / Right: Valid & exit");
                               general_status_bar();
                               install_status_bar();
                               // The date changes from day to day, so its length is checked and
                               // not its text: 2 + 1 + 2 + 1 + 4 = 10 characters.
                               EXPECT_EQ(panelo::part_text(panelo::StatusBarPntData(), 0).size(), 10u)
                                   << "mm-dd-yyyy";
                             },
                             [] {
                               // No: the session goes on.
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("No"); });
                               klvr_gui_test::request_close();
                             },
                             [] {
                               // The No was answered during the step before; that this step runs
                               // and window 0 is still there shows that the close request was
                               // dropped.
                               EXPECT_TRUE(gui::window_exists(0));
                               quit_with_yes();
                             }});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(env_boxes, 1);
  // With no data file named, the file holds just the folder and its closing slash. A file named on
  // the command line adds two more lines, as the relative-folder test below checks.
  EXPECT_EQ(klvr_test::read_file("home/.tsxs/curvane.dir"), fs::current_path().string() + "/\n");
  klvr_gui_test::expect_all_handled();
}

TEST(CurvaneStart, SettingsPlaceTheWindowAndAResetTakesNewDimensions) {
  const fs::path dir = scratch_session("settings");
  // With CURVANE set the environment message is not expected, so this test queues no handler for
  // it.
  setenv("CURVANE", dir.c_str(), 1);
  // The dimensions are patterns, points and reflections, in that order: 4, 1000 and 50 here. The
  // reset further down reads 6, 2000 and 70, which must then appear as X's columns, X's rows and
  // H_ref's size.
  write("curvane.set",
        "[MAIN WINDOW POSITION AND SIZE]\n0.25 0.125 0.5 0.625\n\n[DIMENSIONS OF ARRAYS]\n4\n1000\n50\n\n"
        "[OPTIONS]\nskip_exit_message = y\nwrite_log_file = y\n");
  int start_colour = 0, text_pixels = 0;
  const int code = run_main(
      {[&] {
         EXPECT_EQ(MaxCourbes, 4);
         EXPECT_EQ(X.cols(), 4);
         QWidget* w = main_widget();
         ASSERT_NE(w, nullptr);
         // The four fractions are x, y, width and height of a screen of 800 by 800 pixels: 0.5
         // gives 400, 0.625 gives 500, 0.25 gives 200 and 0.125 gives 100.
         EXPECT_EQ(w->width(), 400);
         EXPECT_EQ(w->height(), 500);
         EXPECT_EQ(w->x(), 200);
         EXPECT_EQ(w->y(), 100);
         EXPECT_NE(log_file_window, 0) << "the log option opens the log window";
         const gui::Image icon = curvane_icon_picture();
         EXPECT_EQ(gui::window_icon(0).pixels, icon.pixels) << "the main window's icon";
         // Panelo's window handles count from 1, with 0 for no window, while the gui layer counts
         // from 0 with the main window first; hence the minus 1.
         EXPECT_EQ(gui::window_icon(log_file_window - 1).pixels, icon.pixels) << "the log window's icon";
       },
       [&] {
         const gui::Image img = gui::grab_window(0);
         ASSERT_GT(img.width, 0);
         // Both counts are taken before the reset so that the last step can ask for exactly the
         // same numbers; a repaint without the text, or over part of the window, would change
         // them.
         start_colour = pixels_of(img, start_screen, 0, img.height);
         text_pixels = pixels_of(img, 0x0000FF, 0, img.height);  // the blue text
         // The file must be rewritten before the reset reads it. The options are given again
         // because this text replaces the earlier one: without skip_exit_message the close in the
         // last step would raise a question that no handler answers.
         write("curvane.set",
               "[DIMENSIONS OF ARRAYS]\n6\n2000\n70\n\n[OPTIONS]\nskip_exit_message = y\nwrite_log_file = y\n");
         const int log_window = log_file_window;
         reinitialisation();
         EXPECT_EQ(X.cols(), 6);
         EXPECT_EQ(X.rows(), 2000);
         EXPECT_EQ(H_ref.size(), 70);
         EXPECT_EQ(log_file_window, log_window) << "the log window stays";
         EXPECT_TRUE(panelo::window_exists(log_window));
       },
       [&] {
         const gui::Image img = gui::grab_window(0);
         EXPECT_EQ(pixels_of(img, start_screen, 0, img.height), start_colour) << "the start screen again";
         EXPECT_EQ(pixels_of(img, 0x0000FF, 0, img.height), text_pixels);
         klvr_gui_test::request_close();  // no question: skip_exit_message
       }});
  EXPECT_EQ(code, 0);
  // These lower bounds give the equalities above their meaning, since two blank pictures would
  // also agree, with 0 pixels both times.
  EXPECT_GT(start_colour, 1000);
  EXPECT_GT(text_pixels, 100) << "the three lines of the start screen";
  const std::vector<std::string> log = klvr_test::read_lines("curvane.log");
  // The size is asserted, not just expected, because a shorter log would make the indexing below
  // run out of range; log.size() - 3 is unsigned and would wrap round.
  ASSERT_GE(log.size(), 14u);
  EXPECT_EQ(log[4], "        *  a graphic tool for powder diffraction *");
  EXPECT_EQ(log[log.size() - 3], " > Quit Curvane");
  klvr_gui_test::expect_all_handled();
}

TEST(CurvaneStart, TheLogWindowComesBackAfterItsUserClosedIt) {
  scratch_session("log");
  write("curvane.set", "[OPTIONS]\nskip_exit_message = y\nwrite_log_file = y\n");
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });  // no CURVANE, no TESSARO
  int first = 0;
  const int code = run_main({[&] {
                               // The handle is kept in a local of the test because the next step
                               // has to ask about the closed window after log_file_window may have
                               // changed.
                               first = log_file_window;
                               ASSERT_NE(first, 0);
                               klvr_gui_test::close_window(first - 1);
                             },
                             [&] {
                               EXPECT_FALSE(gui::window_visible(first - 1));
                               // Writing a log line is what brings the window back. The new one is
                               // looked up through the current log_file_window and not through
                               // first, as it need not get the same handle.
                               write_log_file("> Open pattern file");
                               EXPECT_TRUE(gui::window_visible(log_file_window - 1)) << "made again";
                               klvr_gui_test::request_close();
                             }});
  EXPECT_EQ(code, 0);
  const std::string log = klvr_test::read_file("curvane.log");
  // The text was passed without a leading space: the log adds one and puts a line holding a single
  // space before it.
  EXPECT_NE(log.find(" \n > Open pattern file\n"), std::string::npos);
  klvr_gui_test::expect_all_handled();
}

// File > Reset closes every secondary window of the program and clears
// the fit's values and codes; the log window and the indexing programs'
// guides stay.
TEST(CurvaneStart, ResetClosesTheSecondaryWindowsAndClearsTheFit) {
  scratch_session("reset");
  write("curvane.set", "[OPTIONS]\nskip_exit_message = y\nwrite_log_file = y\n");
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });  // no CURVANE, no TESSARO
  // Both lists hold pointers to the program's own handle variables, so the first step can fill
  // them and the second can read what the reset made of them.
  std::vector<int*> kept_open{&log_file_window, &dicvol_ins_window};
  std::vector<int*> handles{&Curvane_ins_window,     &Tessaro_ins_window,       &centroide_window,
                            &integration_window,     &liste_hkl_window,         &hkl_info_window,
                            &reflexions_list_window, &background_points_window, &selected_points_window,
                            &peaks_window,           &background_window,        &pkr_info_window,
                            &file_infos_window,      &CTN_window,               &reading_data_box,
                            &tmp_window,             &tmp_window_2};
  std::vector<int> opened;
  int before = 0;
  const int code = run_main(
      {[&] {
         namespace cw = cw_diffraction_pv;
         const auto open = [](int& handle, const char* title) {
           handle = panelo::create_window(title, {.x = 0.1f, .y = 0.1f, .width = 0.2f, .height = 0.2f});
         };
         open(dicvol_ins_window, "DICVOL guide");
         for (int* h : handles) open(*h, "a secondary window");
         // The values are copied because the reset sets the variables to 0; without the copies the
         // next step could not ask whether the windows themselves are gone.
         for (int* h : handles) opened.push_back(*h);
         // The windows the fits, the searches and the tools make for themselves.
         install_tof_fit_hooks();
         install_peak_search_hooks();
         // Counted after the handle windows and the DICVOL guide are open but before the hooks
         // make theirs, so that both comparisons below start from the same number.
         before = static_cast<int>(QApplication::topLevelWidgets().size());
         cwl_fit_hooks.chi2_window_line("cycle 1");
         cwl_fit_hooks.result_window_line("result");
         tof_fit_hooks.chi2_window_line("cycle 1");
         tof_fit_hooks.result_window_line("result");
         irf_hooks.info_window({"IRF"});
         peak_search_hooks.text_window("Automatic peaks search results:", {"peak 1"}, true);
         peak_search_hooks.linear_fit_window({"a = 1"});
         // One window per call: two from the constant-wavelength fit, two from the time-of-flight
         // fit, one from the resolution and two from the peak search make 7.
         EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), before + 7);
         ASSERT_NE(log_file_window, 0);
         // A low and a high index both get nonzero values, so a reset that cleared only the first
         // parameters would be caught at 1500.
         cw::pv(1) = 42.0f;
         cw::code(1) = 1;
         cw::pv(1500) = 7.0f;
         cw::code(1500) = 1;

         // Here the reset goes through its menu command, where the settings test calls
         // reinitialisation directly.
         klvr_gui_test::click_menu(127);
       },
       [&] {
         namespace cw = cw_diffraction_pv;
         for (std::size_t k = 0; k < handles.size(); ++k) {
           EXPECT_EQ(*handles[k], 0) << k;
           EXPECT_FALSE(panelo::window_exists(opened[k])) << k;
         }
         const int left = static_cast<int>(QApplication::topLevelWidgets().size());
         // The earlier count included the 17 windows of handles but not the 7 made by the hooks. A
         // total of exactly 17 fewer therefore means that those 7 have gone too; one left open
         // would make it 16 fewer.
         EXPECT_EQ(left, before - static_cast<int>(handles.size())) << "the fits', searches' and resolution windows";
         for (int* h : kept_open) EXPECT_TRUE(*h != 0 && panelo::window_exists(*h));
         EXPECT_EQ(cw::pv(1), 0.0f);
         EXPECT_EQ(cw::code(1), 0);
         EXPECT_EQ(cw::pv(1500), 0.0f);
         EXPECT_EQ(cw::code(1500), 0);
         klvr_gui_test::request_close();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
}

}  // namespace

namespace {

// A data file named on the command line with a folder relative to the
// start: File > Exit leaves that folder's full name in the last-folder
// file, though the current folder has moved since (as a file dialog moves
// it), so that a start elsewhere opens its dialogs there.
TEST(CurvaneStart, AFileNamedRelativeToTheStartLeavesItsFullFolder) {
  const fs::path start = scratch_session("relative_folder");
  write("sub/sm.xy", "10.0 100\n10.5 120\n11.0 90\n11.5 80\n");
  fs::create_directories("elsewhere");
  rt::set_command_line({"curvane", "sub/sm.xy", "1"});
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });  // no CURVANE, no TESSARO
  const int code = run_main({[&] {
                               // The pattern is already loaded at this point, so moving the
                               // current folder next cannot affect the reading of the file.
                               EXPECT_EQ(Npat, 1);
                               // From here on "sub" taken relative to the current folder would
                               // mean elsewhere/sub, so the right name at the exit shows that the
                               // folder was tied to the start.
                               fs::current_path(start / "elsewhere");
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 EXPECT_EQ(m.text(), "Do you really want to quit Curvane?");
                                 m.press("Yes");
                               });
                               klvr_gui_test::click_menu(16385);  // File > Exit
                             }});
  // The step left the process in elsewhere; the relative name home/.tsxs/curvane.dir is found
  // again only from the start folder.
  fs::current_path(start);
  EXPECT_EQ(code, 0);
  // Three lines are expected: the full folder with its closing slash, the file name alone, and 1
  // set to the right in four columns.
  EXPECT_EQ(klvr_test::read_file("home/.tsxs/curvane.dir"), (start / "sub").string() + "/\nsm.xy\n   1\n");
  klvr_gui_test::expect_all_handled();
}

}  // namespace
