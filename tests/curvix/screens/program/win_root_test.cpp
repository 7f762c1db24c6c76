// The root window's commands on the real menu and toolbars, the program
// started on the bundled example: the view commands of the navigation bar,
// copy profile (and the full store it refuses), the insertion and deletion
// switches, the mouse-mode buttons, Exit answered No and Yes, messages
// that change nothing, the internal faults that end the program, the
// clipboard dialog, profile fitting's Enable and Clear all, About, and
// that every command of the menu and toolbars is carried out.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/peak_fit/peak_fit_settings.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;
namespace ids = crv::menu_ids;

namespace {

// Drives the running program through its message queue and checks the globals, menu states, status
// texts and files it leaves behind. The fixture starts the program on one profile in a scratch
// folder; the tests then click or post messages, drain the queue with handle_pending() and compare
// the crv:: state. A modal box comes up inside that handling, so its answer has to be registered
// before the queue is drained. The crv:: variables are global and carry over from step to step,
// which is why cases set what they depend on and some tests put values back at their end.
class CurvixRootWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before scratch_home(), which makes home_/work current. TearDown returns here, so the
    // next test's folder is made beside this one and not inside it.
    old_dir_ = fs::current_path();
    // The running test's name keys the folder, so CopyProfile works in run_CopyProfile, and what
    // an earlier run left there is deleted.
    home_ = curvix_test::scratch_home(old_dir_, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    klvr_test::write_file("nacl.xys",
                          klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.xys").string()));
    ASSERT_TRUE(curvix_test::start_after_a_session(home_, {"curvix", "nacl.xys"}));
    ASSERT_EQ(crv::nperfiles, 1);
    // Messages left by the start-up are handled here, so a test does not count them or their
    // effects as its own.
    ASSERT_TRUE(handle_pending());
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    // TearDown also runs after a fatal failure in SetUp, so the program is ended only when the gui
    // is up.
    if (gui::started()) crv::curvix_end();
    fs::current_path(old_dir_);
  }
  // Handles messages until the queue is empty, including those posted by the handling itself. It
  // stops at the first one for which curvix_handle() returns false, which is how the program asks
  // to end; later messages then stay queued. A ProgramStopped exception passes through to the
  // caller.
  static bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!crv::curvix_handle(gui::poll_message())) return false;
    return true;
  }
  // Queues the command for window 0, the root window, without going through the menu item.
  static void post_command(int id) { gui::post_message(gui::Message{gui::msg_menu, 0, id}); }
  // Registers the answer to one box; a second box needs another call. The box comes only later,
  // while messages are handled, so seen must still exist then. It receives title and text joined,
  // as in "Exit: Are you sure?".
  static void answer_next(std::string& seen, const char* button) {
    klvr_gui_test::on_next_modal([&seen, button](klvr_gui_test::Modal& m) {
      seen = m.title() + ": " + m.text();
      m.press(button);
    });
  }
  fs::path home_, old_dir_;
};

TEST_F(CurvixRootWindow, ViewCommands) {
  // The buttons are clicked in order and the limits hold after the last one. Two left clicks move
  // the window by 1 each, 10 to 9 to 8; expand takes 0.5 off both ends of x and contract adds it;
  // go_up lowers both y limits by 5. all_left and right_end keep the width of 10 and rest against
  // the data limits 5 and 30.
  struct Case {
    std::vector<int> buttons;
    float xmin, xmax, ymin, ymax;
  };
  // From the window [10, 20] by [0, 100], the data from 5 to 30.
  const Case cases[] = {
      {{ids::left, ids::left}, 8.0f, 18.0f, 0.0f, 100.0f},
      {{ids::right}, 11.0f, 21.0f, 0.0f, 100.0f},
      {{ids::expand}, 10.5f, 19.5f, 0.0f, 100.0f},
      {{ids::contract}, 9.5f, 20.5f, 0.0f, 100.0f},
      {{ids::go_up}, 10.0f, 20.0f, -5.0f, 95.0f},
      {{ids::go_down}, 10.0f, 20.0f, 5.0f, 105.0f},
      {{ids::all_left}, 5.0f, 15.0f, 0.0f, 100.0f},
      {{ids::right_end}, 20.0f, 30.0f, 0.0f, 100.0f},
  };
  for (const Case& c : cases) {
    crv::Main_Window& w = crv::main_window;
    // The commands change these globals in place, so without this reset a case would start from
    // the result of the one before.
    w.plotxmin = 10.0f;
    w.plotxmax = 20.0f;
    w.plotymin = 0.0f;
    w.plotymax = 100.0f;
    w.dataxmin = 5.0f;
    w.dataxmax = 30.0f;
    // All clicks of a case are queued before any is handled, so the second left has to work from
    // the limits the first one stored.
    for (int id : c.buttons) klvr_gui_test::click_toolbar(id);
    ASSERT_TRUE(handle_pending());
    SCOPED_TRACE(c.buttons.front());
    EXPECT_FLOAT_EQ(w.plotxmin, c.xmin);
    EXPECT_FLOAT_EQ(w.plotxmax, c.xmax);
    EXPECT_FLOAT_EQ(w.plotymin, c.ymin);
    EXPECT_FLOAT_EQ(w.plotymax, c.ymax);
  }
  // A message posted while one is handled waits for it: one step of two.
  klvr_gui_test::click_toolbar(ids::left);
  klvr_gui_test::click_toolbar(ids::right);
  ASSERT_TRUE(crv::curvix_handle(gui::poll_message()));
  EXPECT_EQ(gui::pending_messages(), 1);
  // The last case left the window at [20, 30], so one step to the left gives 19. Had the click on
  // right been handled as well, this would be 20 again.
  EXPECT_FLOAT_EQ(crv::main_window.plotxmin, 19.0f);
  ASSERT_TRUE(handle_pending());
}

TEST_F(CurvixRootWindow, CopyProfile) {
  klvr_gui_test::click_menu(ids::copy_profile);
  klvr_gui_test::click_menu(ids::copy_profile);
  ASSERT_TRUE(handle_pending());
  // Fatal on failure, because the loop below reads profiles 2 and 3.
  ASSERT_EQ(crv::nperfiles, 3);
  for (int n : {2, 3}) {
    // Both copies carry the name of the loaded file. "Copy of Copy of nacl.xys" for profile 3
    // would mean that the second click had copied the first copy.
    EXPECT_EQ(crv::profiles(n).title.trimmed(), "Copy of nacl.xys");
    EXPECT_EQ(crv::profiles_info(n).filename.trimmed(), "<copy>");
    EXPECT_EQ(crv::profiles_info(n).prof_type.trimmed(), "COPY");
    EXPECT_EQ(crv::profiles(n).npts, crv::profiles(1).npts);
    EXPECT_EQ(crv::profiles(n).y(100), crv::profiles(1).y(100));
  }
  // Rebuilt: two or more profiles are a multi graph.
  EXPECT_EQ(rt::trim(crv::graphmode), "multi");
  EXPECT_EQ(crv::toolbar_at[0], crv::toolbar_graphs);

  // A full store: the loaders' message, and nothing changes.
  crv::nperfiles = crv::max_profiles;
  // Only the counter was raised; the profiles after the third are not filled. This title marks the
  // last place, so that a copy written over it would show.
  crv::profiles(crv::max_profiles).title = "last";
  std::string box;
  answer_next(box, "OK");
  post_command(ids::copy_profile);
  // A refused copy is no reason to end: the handling still returns true.
  ASSERT_TRUE(handle_pending());
  EXPECT_NE(box.find("The maximum number of profiles has been attained!"), std::string::npos) << box;
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
  EXPECT_EQ(crv::profiles(crv::max_profiles).title.trimmed(), "last");
  // Back to the profiles really present before TearDown ends the program.
  crv::nperfiles = 3;
}

TEST_F(CurvixRootWindow, InsertionAndDeletionSwitches) {
  klvr_gui_test::click_menu(ids::peaks_enable);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(crv::calcmode, 2);
  EXPECT_EQ(gui::status_text(1), "Peaks allocation: ");
  // Serves both lists below. In the background list insert_peak and delete_peak hold the expected
  // values of insertbgrpoint and deletebgrpoint.
  struct Case {
    int id;
    bool insert_peak, delete_peak;
    const char* status;
  };
  // The order matters: the delete case follows the insert case, so it also shows that choosing one
  // switch turns the other off.
  const Case peaks[] = {{ids::insert_peak, true, false, "Peaks allocation: Insert peak"},
                        {ids::delete_peak, false, true, "Peaks allocation: Delete peak"}};
  for (const Case& c : peaks) {
    klvr_gui_test::click_menu(c.id);
    ASSERT_TRUE(handle_pending());
    EXPECT_EQ(crv::insertpeak, c.insert_peak) << c.id;
    EXPECT_EQ(crv::deletepeak, c.delete_peak) << c.id;
    EXPECT_EQ(gui::status_text(1), c.status);
    EXPECT_EQ(crv::cursor_shape, 1);
  }
  // Set by hand, as no peak has been inserted; otherwise the zero below would prove nothing.
  crv::numpeaks = 5;
  klvr_gui_test::click_menu(ids::peaks_clear);
  klvr_gui_test::click_menu(ids::peaks_disable);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(crv::numpeaks, 0);
  // Leaving the calculation brings back the graph mode of one profile, empties the status part and
  // restores the cursor.
  EXPECT_EQ(rt::trim(crv::graphmode), "single");
  EXPECT_EQ(gui::status_text(1), "");
  EXPECT_EQ(crv::cursor_shape, 0);

  klvr_gui_test::click_menu(ids::bgr_enable);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(crv::calcmode, 3);
  EXPECT_EQ(gui::status_text(1), "Background allocation: ");
  const Case points[] = {{ids::insert_point, true, false, "Background allocation: Insert point"},
                         {ids::delete_point, false, true, "Background allocation: Delete point"}};
  for (const Case& c : points) {
    klvr_gui_test::click_menu(c.id);
    ASSERT_TRUE(handle_pending());
    EXPECT_EQ(crv::insertbgrpoint, c.insert_peak) << c.id;
    EXPECT_EQ(crv::deletebgrpoint, c.delete_peak) << c.id;
    EXPECT_EQ(gui::status_text(1), c.status);
  }
  // Enabling again clears both switches.
  klvr_gui_test::click_menu(ids::bgr_disable);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::click_menu(ids::bgr_enable);
  ASSERT_TRUE(handle_pending());
  // The loop ended with the deletion switch on, so this shows a real change for deletebgrpoint;
  // insertbgrpoint was already off since the delete case.
  EXPECT_FALSE(crv::insertbgrpoint);
  EXPECT_FALSE(crv::deletebgrpoint);
}

TEST_F(CurvixRootWindow, MouseModeButtons) {
  klvr_gui_test::click_toolbar(ids::shift_all);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(crv::movemode, 1);
  EXPECT_EQ(crv::cursor_shape, 2);
  // The button of the active mouse mode is greyed and the way back is enabled; returning to
  // movemode 0 swaps the two.
  EXPECT_FALSE(gui::command_enabled(ids::shift_all));
  EXPECT_TRUE(gui::command_enabled(ids::standard_mouse));
  klvr_gui_test::click_toolbar(ids::standard_mouse);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(crv::movemode, 0);
  EXPECT_TRUE(gui::command_enabled(ids::shift_all));
  EXPECT_FALSE(gui::command_enabled(ids::standard_mouse));
  klvr_gui_test::click_menu(ids::select_excl);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(crv::movemode, 2);
  EXPECT_FALSE(gui::command_enabled(ids::select_excl));
  klvr_gui_test::click_menu(ids::view_target_centre);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(crv::viewtargetcentre);
  EXPECT_TRUE(gui::menu_checked(ids::view_target_centre));
}

TEST_F(CurvixRootWindow, ExitAnsweredNoThenYes) {
  // Filled with a different folder first, so that the rewriting by Exit can be seen.
  const fs::path dir_file = home_ / ".tsxs" / "curvane.dir";
  klvr_test::write_file(dir_file.string(), "/somewhere/else\n");
  std::string box;
  answer_next(box, "No");
  klvr_gui_test::click_menu(ids::exit);
  EXPECT_TRUE(handle_pending());
  EXPECT_EQ(box, "Exit: Are you sure?");
  // The working directory is stored even though the answer was No, so the file is written whatever
  // the user decides.
  EXPECT_EQ(klvr_test::read_lines(dir_file.string()), std::vector<std::string>{(home_ / "work").string()});
  EXPECT_FALSE(fs::exists(home_ / "work" / "curvane.dir"));
  EXPECT_TRUE(gui::window_exists(0));
  answer_next(box, "Yes");
  klvr_gui_test::click_menu(ids::exit);
  // False only reports the wish to end. The program is not taken down by it, so another Exit can
  // be handled below and TearDown does the ending.
  EXPECT_FALSE(handle_pending());
  // Without the question when the preferences say so.
  crv::confirmexit = false;
  // No answer is registered here, since no box may come.
  post_command(ids::exit);
  EXPECT_FALSE(handle_pending());
  // The preference is a global that outlives this test.
  crv::confirmexit = true;
}

TEST_F(CurvixRootWindow, MessagesThatChangeNothing) {
  crv::Main_Window& w = crv::main_window;
  const float x0 = w.plotxmin, x1 = w.plotxmax;
  // The ids 40001 and 40214 lie just outside the range of commands. The last entry carries a valid
  // command id for a foreign window: if only the id were looked at, the plot would move to the
  // left and the comparison with x0 and x1 would fail.
  const gui::Message nothing[] = {
      {.type = gui::msg_key_down, .window = 0, .value1 = 'A'},     // a key press
      {.type = gui::msg_push_button, .window = 0, .value1 = 1267},  // a push button
      {.type = gui::msg_menu, .window = 0, .value1 = 40001},        // below the commands
      {.type = gui::msg_menu, .window = 0, .value1 = 40214},        // above them
      {.type = gui::msg_menu, .window = 0, .value1 = ids::crystcalc},
      {.type = gui::msg_menu, .window = 7777, .value1 = ids::left},  // another window's
  };
  for (const gui::Message& m : nothing) {
    gui::post_message(m);
    ASSERT_TRUE(handle_pending());
    EXPECT_EQ(crv::nperfiles, 1);
    EXPECT_EQ(rt::trim(crv::graphmode), "single");
    EXPECT_EQ(crv::movemode, 0);
    EXPECT_FLOAT_EQ(w.plotxmin, x0);
    EXPECT_FLOAT_EQ(w.plotxmax, x1);
  }
  // After Reset the mouse does nothing.
  klvr_gui_test::click_menu(ids::reset);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(rt::trim(crv::graphmode), "none");
  EXPECT_EQ(crv::nperfiles, 0);
  // Read again after the reset, because x0 belongs to the profile that is gone.
  const float r0 = w.plotxmin;
  klvr_gui_test::mouse(w.pane, gui::msg_mouse_down, 100, 100, 3);
  // Mouse messages are switched off in the mode "none", so the driver's press above may not reach
  // the queue. Posting one by hand tests the handler itself.
  gui::post_message(gui::Message{.type = gui::msg_mouse_down, .window = w.pane, .value1 = 3});
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(w.plotxmin, r0);
  EXPECT_FALSE(w.dragging);
}

TEST_F(CurvixRootWindow, InternalFaultsEndTheProgram) {
  // state() puts the program into a mode in which handling m must end it. The text is compared
  // letter for letter with the exception, spelling and trailing blanks included.
  struct Case {
    void (*state)();
    gui::Message m;
    const char* text;
  };
  const Case cases[] = {
      {crv::set_graphmode_graph3d, {gui::msg_menu, 0, ids::left},
       "/Fault: /crv_win_root/ihand_winroot/035 Op. not permitted"},
      {crv::set_graphmode_graph3dsurf, {gui::msg_menu, 0, ids::expand},
       "/Fault: /crv_win_root/ihand_winroot/035 Op. not permited"},
      {crv::set_graphmode_graph2dcontour, {gui::msg_menu, 0, ids::focus},
       "Fault: crv_win_root/ihand_win_root/017 focus no permited"},
      {[] {
         // The mode setter puts movemode back to 0, so the value 6 has to be assigned after it.
         crv::set_graphmode_single();
         crv::movemode = 6;
       },
       {gui::msg_mouse_down, -1, 1},
       "Fault: /crv_win_root/Ihand_WinRoot/17 Unknown MoveMode "},
  };
  for (const Case& c : cases) {
    c.state();
    gui::Message m = c.m;
    // In the table -1 stands for the plot pane, whose number is taken from the running program.
    if (m.window == -1) m.window = crv::main_window.pane;
    std::string box;
    answer_next(box, "OK");
    gui::post_message(m);
    // The start in SetUp made a stop throw instead of ending the process. A missing stop is
    // recorded as a non-fatal failure, so the remaining cases still run.
    try {
      handle_pending();
      ADD_FAILURE() << "no stop for " << c.text;
    } catch (const rt::ProgramStopped& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
    }
    // The box is searched for the text without its trailing blank, which the exception keeps.
    EXPECT_NE(box.find(rt::trim(c.text)), std::string::npos) << box;
  }
}

// A file command that reaches the rebuild in a mode it does not draw (the
// numor dialog stays usable during a calculation and in the contour and
// 3-D graphs) leaves that mode; the program goes on with its profile.
TEST_F(CurvixRootWindow, AnOpenCancelledInAModeTheRebuildDoesNotDrawLeavesIt) {
  struct Case {
    const char* name;
    void (*state)();
  };
  const Case cases[] = {
      {"profile fitting",
       [] {
         // Enabled by hand, so that the click does not depend on the state the current mode gave
         // the item.
         gui::command_enable(ids::fit_enable, true);
         klvr_gui_test::click_menu(ids::fit_enable);
       }},
      {"contour map", crv::set_graphmode_graph2dcontour},
      {"3-D graph", crv::set_graphmode_graph3d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.state();
    // The fitting case has only queued a click so far and enters its mode here; the two graph
    // setters have already acted.
    ASSERT_TRUE(handle_pending());
    // Without this check a case that never left "single" would pass below without testing
    // anything.
    ASSERT_NE(rt::trim(crv::graphmode), "single");
    ASSERT_TRUE(gui::command_enabled(ids::open_numor));
    std::string title;
    klvr_gui_test::on_next_modal([&title](klvr_gui_test::Modal& m) {
      title = m.title();
      m.cancel();
    });
    klvr_gui_test::click_menu(ids::open_numor);
    // A stop arrives here as an exception; catching it reports the text together with the name of
    // the case.
    try {
      ASSERT_TRUE(handle_pending());
    } catch (const rt::ProgramStopped& e) {
      FAIL() << "the program ended: " << e.what();
    }
    EXPECT_EQ(title, "Select Numors to open");
    EXPECT_EQ(crv::nperfiles, 1);
    // One profile is still loaded, so the rebuild ends in "single", and the next case starts from
    // there.
    EXPECT_EQ(rt::trim(crv::graphmode), "single");
    EXPECT_EQ(crv::calcmode, 0);
    EXPECT_EQ(gui::status_text(1), "");
    EXPECT_TRUE(gui::command_enabled(ids::open_pattern));
    EXPECT_FALSE(gui::command_enabled(ids::fit_disable));
    EXPECT_TRUE(gui::window_exists(0));
  }
}

TEST_F(CurvixRootWindow, ClipboardClearAndClose) {
  gui::dialog_load(crv::clipboard_decl);
  gui::dialog_put_string(crv::clipboard_text, "(1 1 1) 27.37");
  // Modeless, so the call returns and the dialog's buttons arrive as messages for curvix_handle().
  gui::dialog_show_modeless();
  // The test opens the dialog itself, so it also has to set the flag that goes with it.
  crv::clipboardopen = true;
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::loaded_dialog(crv::clipboard_dialog).press_button(crv::clipboard_clear);
  ASSERT_TRUE(handle_pending());
  // Clear leaves a single blank in the field, not an empty string.
  EXPECT_EQ(klvr_gui_test::loaded_dialog(crv::clipboard_dialog).field_text(crv::clipboard_text), " ");
  EXPECT_TRUE(crv::clipboardopen);
  klvr_gui_test::loaded_dialog(crv::clipboard_dialog).press_button(crv::clipboard_close);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::dialog_loaded(crv::clipboard_dialog));
  EXPECT_FALSE(crv::clipboardopen);
  // Its close request does the same.
  gui::dialog_load(crv::clipboard_decl);
  gui::dialog_show_modeless();
  crv::clipboardopen = true;
  gui::post_message(gui::Message{.type = gui::msg_close_request, .dialog = crv::clipboard_dialog});
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::dialog_loaded(crv::clipboard_dialog));
  EXPECT_FALSE(crv::clipboardopen);
  // A close request that names the dialog must not be taken for one of the root window.
  EXPECT_TRUE(gui::window_exists(0));
}

// Enable starts the fit from its range with a cleared fitting state;
// Clear all does so again and takes the automatic detection's mark off.
TEST_F(CurvixRootWindow, ProfileFittingEnableAndClearAll) {
  // Gives the fitting state values that differ from the cleared ones, such as 7 cycles against 30
  // and refine flags that are the exact opposite, so that each part left uncleared shows. The
  // peaks are indexed from 0, while fit_peak_flags() is called with 1 and 2.
  const auto some_fit = [] {
    crv::numfitpeaks = 2;
    crv::fitpeaks[0] = crv::Fit_Peak{.x = 31.7f, .height = 900.0f, .set = true, .half = {}, .fwhm = 0.1f};
    crv::fitpeaks[1] = crv::Fit_Peak{.x = 45.5f, .height = 400.0f, .set = true, .half = {}};
    crv::fit_peak_flags(1).use = 0;
    crv::fit_peak_flags(2).refine = {0, 0, 0, 1, 1, 1};
    crv::fitrange = {{30.0f, 10.0f, true}, {47.0f, 12.0f, true}};
    crv::fitrange_flags = {1, 1};
    crv::peakfitprofile.ncycles = 7;
    crv::peakfitprofile.profile = {0.1f, -0.02f, 0.01f, 0.0f, 0.5f, 0.0f};
    crv::peakfitsettings.lambda1 = 0.71f;
  };
  // Looks at the flags of all peaks, not only of the two that some_fit() changed.
  const auto expect_cleared = [](const char* step) {
    EXPECT_EQ(crv::numfitpeaks, 0) << step;
    EXPECT_FALSE(crv::fitpeaks[0].set) << step;
    EXPECT_EQ(crv::fitpeaks[0].x, 0.0f) << step;
    EXPECT_FALSE(crv::fitrange.a.set || crv::fitrange.b.set) << step;
    EXPECT_EQ(crv::fitrange.b.x, 0.0f) << step;
    EXPECT_EQ(crv::fitrange_flags, (std::array<int, 2>{0, 0})) << step;
    EXPECT_EQ(crv::peakfitprofile.ncycles, 30) << step;
    EXPECT_EQ(crv::peakfitprofile.profile, (std::array<float, 6>{})) << step;
    for (const crv::Fit_Peak_Flags& f : crv::fitpeak_flags) {
      EXPECT_EQ(f.use, 1) << step;
      EXPECT_EQ(f.refine, (std::array<int, 6>{1, 1, 1, 0, 0, 0})) << step;
    }
    // The wavelengths stay with the peak detection that set them.
    EXPECT_FLOAT_EQ(crv::peakfitsettings.lambda1, 0.71f) << step;
    EXPECT_EQ(gui::status_text(1), "Select the range for fitting procedure on two Background points") << step;
  };
  // A loaded .prf is what enables the fitting's switch.
  gui::command_enable(ids::fit_enable, true);
  some_fit();
  klvr_gui_test::click_menu(ids::fit_enable);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(crv::calcmode, 1);
  EXPECT_TRUE(gui::command_enabled(ids::fit_clear));
  expect_cleared("Enable");

  // Filled again because Enable has just cleared everything; Clear all would otherwise pass
  // without doing anything.
  some_fit();
  gui::menu_set_check(ids::fit_auto, true);
  klvr_gui_test::click_menu(ids::fit_clear);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(crv::calcmode, 1);
  EXPECT_FALSE(gui::menu_checked(ids::fit_auto));
  expect_cleared("Clear all");

  klvr_gui_test::click_menu(ids::fit_disable);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(crv::calcmode, 0);
  EXPECT_EQ(gui::status_text(1), "");
  // Clearing keeps lambda1, so the 0.71 is removed here before a later test can see it.
  crv::peakfitsettings = crv::Peak_Fit_Settings{};
}

TEST_F(CurvixRootWindow, AboutShowsTheProgramAndItsVersion) {
  rt::assign(crv::progdate, "29 Dec 2026");
  std::string title, version;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& d) {
    // The fields are read while the dialog is open, since it is unloaded after OK.
    title = d.field_text(1230);
    version = d.field_text(1231);
    d.press("OK");
  });
  klvr_gui_test::click_menu(ids::about);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(title, std::string(crv::progname));
  EXPECT_EQ(version, std::string(crv::progversion) + std::string(crv::progdate));
  // The count includes padding blanks, so a trimmed or cut part would show even if the visible
  // text looked right.
  EXPECT_EQ(version.size(), 60u);
  EXPECT_NE(title.find("Curvix"), std::string::npos) << title;
  EXPECT_FALSE(gui::dialog_loaded(103));
}

// Every command of the menu and toolbars is carried out.
TEST_F(CurvixRootWindow, EveryCommandIsCarriedOut) {
  const std::set<int> handled(crv::handled_commands().begin(), crv::handled_commands().end());
  // The entries that open submenus; they carry an id but issue no command of their own.
  const std::set<int> menus = {40006, 40008, 40024, 40035, 40091, 40120};
  // A set, because the same command can stand in the menu and on a toolbar.
  std::set<int> all;
  for (const gui::MenuItem& it : crv::main_menu.items)
    if (it.id != 0 && !menus.count(it.id)) all.insert(it.id);
  // Relies on the toolbar numbers running without a gap from toolbar_start to toolbar_nav; a bar
  // numbered outside that range would not be looked at.
  for (int t = crv::toolbar_start; t <= crv::toolbar_nav; ++t)
    for (const gui::ToolItem& b : crv::toolbar_items(t))
      if (b.id != 0) all.insert(b.id);
  // Checked in one direction only: a handled id that no menu or toolbar offers is not reported.
  for (int id : all) EXPECT_TRUE(handled.count(id)) << id << " is not carried out";
}

}  // namespace
