// A session of the program on the bundled example with the Calculations
// menu, as the user runs it: polynomial filtering into a new profile (the
// graph then shows two profiles), a Fourier window typed wrong, the
// difference of the two profiles, Exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "curvix/screens/calc/calc_dialogs.h"
#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace {

namespace fs = std::filesystem;
namespace ids = crv::menu_ids;
namespace ci = crv::calc_ids;
using klvr_gui_test::Modal;
using klvr_gui_test::on_next_modal;

// False means that the program has asked to end; messages still queued are then left alone. True
// means that the queue ran empty and the session goes on.
bool handle_pending() {
  while (gui::pending_messages() > 0)
    if (!crv::curvix_handle(gui::poll_message())) return false;
  return true;
}

// The steps build on one another through the number of profiles: 1 after loading, 2 after
// smoothing, still 2 after the refused Fourier window, and 3 after the difference.
TEST(CurvixCalculationsSession, SmoothDifferenceAndExit) {
  // Taken before scratch_home changes the current directory, and restored at the end so that later
  // tests in the same process start from the same place.
  const fs::path old_dir = fs::current_path();
  const fs::path home = curvix_test::scratch_home(old_dir, "calc_session");
  // The relative name lands in the scratch "work" folder, which scratch_home has just made
  // current, and the program is then started with the same bare name.
  klvr_test::write_file("nacl.xys", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.xys").string()));
  ASSERT_TRUE(curvix_test::start_after_a_session(home, {"curvix", "nacl.xys"}));
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(rt::trim(crv::graphmode), "single");

  on_next_modal([](Modal& m) { m.press_button(1); });  // first profile, into a new one
  klvr_gui_test::click_menu(ids::polynomial);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(crv::profiles_info(2).filename.trimmed(), "<smoothing>");
  EXPECT_EQ(rt::trim(crv::graphmode), "multi");
  gui::pump_display(true);
  // The example and its smoothed copy, both in the legend.
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(crv::main_window.pane), "tests/curvix/screens/calc/golden/smoothed_nacl.png",
                                               false),
            "");

  // Filled by the second answer below and compared only after the messages have been handled, when
  // the error box has come and gone.
  std::string box;
  on_next_modal([](Modal& m) {
    // A window of 0 points is the wrong entry; accepting it must bring up the error box, for which
    // the next answer is queued.
    m.set_spin(ci::window_points, 0);
    m.press_button(1);
  });
  on_next_modal([&box](Modal& m) {
    box = m.text();
    m.press(m.buttons().front());
  });
  klvr_gui_test::click_menu(ids::fourier);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(box, "Incorrect value of parameter");
  // The refused value adds no profile, so the difference below is still taken between the example
  // and its smoothed copy.
  EXPECT_EQ(crv::nperfiles, 2);

  on_next_modal([](Modal& m) {
    // Only the second operand is chosen, as profile 2. The first keeps the dialog's own choice,
    // which the title checked below shows to be nacl.xys.
    m.choose_option(ci::profile_b, 2);
    m.press_button(1);
  });
  klvr_gui_test::click_menu(ids::difference);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(crv::nperfiles, 3);
  EXPECT_EQ(crv::profiles_info(3).prof_type.trimmed(), "DIFF");
  EXPECT_EQ(crv::profiles(3).title.trimmed(), "Difference of profiles: nacl.xys - <smoothing>");

  // Exit asks for confirmation, so the Yes is queued before the click; handle_pending then returns
  // false, where every earlier step needed true.
  on_next_modal([](Modal& m) { m.press("Yes"); });
  klvr_gui_test::click_menu(ids::exit);
  EXPECT_FALSE(handle_pending());
  klvr_gui_test::expect_all_handled();
  crv::curvix_end();
  fs::current_path(old_dir);
}

}  // namespace
