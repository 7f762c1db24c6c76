// The program as a user runs it, driven offscreen, through a session of
// the numor commands: a range of three numors imported from File > Open
// ZQH Instrument + Numors and drawn, the header of one viewed, two numors
// picked in the file dialog, a range that runs into a missing numor (a
// typo), Exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/io_files_numors.h"
#include "curvix/screens/files/io_files_numors_dialogs.h"
#include "curvix/model/state/modes.h"
#include "curvix/screens/main/plot_window.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/files/program_session.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;
namespace ni = crv::numor_ids;

namespace {

// Plays one user session from start to exit in a single test. Each step queues its dialog answers
// with on_next_modal, sends a menu id through command() and then calls expect_all_handled, so the
// answers must be queued before the command that opens their dialogs. The steps share the crv
// state and the folders under home_, and each one builds on the profiles left by the step before,
// so their order matters.
class CurvixNumorsProgram : public curvix_files_test::ProgramSession {
 protected:
  CurvixNumorsProgram() : ProgramSession("numors_session") {}
  void SetUp() override {
    ProgramSession::SetUp();
    // The folder is made before TEMP names it. The test ends by checking that it is empty.
    fs::create_directories(home_ / "tmp");
    setenv("TEMP", (home_ / "tmp").c_str(), 1);
  }
  // TEMP is taken out of the environment so that a later test in the same process does not inherit
  // this session's folder.
  void TearDown() override {
    ProgramSession::TearDown();
    unsetenv("TEMP");
  }
  // Counts the distinct pixel values of the pane. The set keeps one entry per value, so the count
  // grows with new colours, not with the area drawn.
  static int colours_on_pane() {
    const gui::Image img = gui::grab(crv::main_window.pane);
    std::set<unsigned> seen;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) seen.insert(img.at(x, y));
    return static_cast<int>(seen.size());
  }
};

TEST_F(CurvixNumorsProgram, ImportViewPickATypoAndExit) {
  const fs::path data = home_ / "data" / "PXF";
  fs::create_directories(data);
  // The format pads the file name to six digits, 7 giving 000007, and the last argument runs 12,
  // 13, 14, so the three fixtures differ.
  for (int n = 7; n <= 9; ++n)
    klvr_numor_test::qm7_numor(n, false, 100, 2.52f, 5.0f + n).save((data / rt::fmt("(i6.6)", n)).string());
  ASSERT_TRUE(start());
  for (int id : {crv::menu_ids::open_numor, crv::menu_ids::open_numors_instrument, crv::menu_ids::view_numor_header})
    EXPECT_TRUE(gui::command_enabled(id)) << id;
  // Taken before the first import: the baseline for the check that something was drawn.
  const int empty_colours = colours_on_pane();

  // The range 7 to 9 of PXF.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "ZQH 2-axes Diffractometer and Numors");
    EXPECT_EQ(m.option(ni::instrument), 1);
    m.choose_option(ni::instrument, 4);
    m.set_field_text(ni::data_folder, data.string());
    m.set_spin(ni::first, 7);
    m.set_spin(ni::last, 9);
    m.press("OK");
  });
  ASSERT_TRUE(command(crv::menu_ids::open_numors_instrument));
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 3);
  EXPECT_EQ(rt::trim(crv::xspace), "2theta");
  EXPECT_EQ(rt::trim(crv::graphmode), "multi");
  // Strictly more than two above the baseline, so at least three new colours for the three
  // profiles.
  EXPECT_GT(colours_on_pane(), empty_colours + 2);
  gui::write_png(gui::grab(crv::main_window.pane), (home_ / "numors.png").string());
  // The home folder carries its trailing slash; the viewer's headerinfo.tmp is read from this same
  // folder below.
  EXPECT_EQ(crv::numorhomedir, (home_ / "work").string() + "/");

  // The header of numor 8 in the viewer; the plot stays.
  std::string shown;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Select Numors to open");
    m.choose_files({(data / "000008").string()});
  });
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Internal Viewer Window");
    // Read while the viewer is still open, because the file is gone once it closes.
    shown = klvr_test::read_file(home_ / "work" / "headerinfo.tmp");
    m.press("Close");
  });
  ASSERT_TRUE(command(crv::menu_ids::view_numor_header));
  klvr_gui_test::expect_all_handled();
  EXPECT_NE(shown.find("NUMOR:      8 of instrument QM7"), std::string::npos) << shown;
  EXPECT_FALSE(fs::exists(home_ / "work" / "headerinfo.tmp"));
  EXPECT_EQ(crv::nperfiles, 3);

  // Two numors picked in the file dialog replace them.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    m.choose_files({(data / "000007").string(), (data / "000009").string()});
  });
  ASSERT_TRUE(command(crv::menu_ids::open_numor));
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 2);
  // The newest entry is the last profile loaded. The expected name comes from profile 2, not from
  // a fixed numor, since the dialog may put a multiple selection in its own order.
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[0]), "1. " + std::string(crv::profiles_info(2).filename.trimmed()));

  // A typo: the last numor 12 where the folder ends at 9.
  std::string text;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    m.choose_option(ni::instrument, 4);
    m.set_field_text(ni::data_folder, data.string());
    m.set_spin(ni::first, 7);
    m.set_spin(ni::last, 12);
    m.press("OK");
  });
  // The second handler answers the message box that follows the dialog; handlers are used in the
  // order they were queued.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    text = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(command(crv::menu_ids::open_numors_instrument));
  klvr_gui_test::expect_all_handled();
  EXPECT_NE(text.find((data / "000010").string()), std::string::npos) << text;
  // Numors 7, 8 and 9 were read before 000010 failed, so three profiles now stand where the two
  // picked ones were.
  EXPECT_EQ(crv::nperfiles, 3);
  EXPECT_TRUE(fs::is_empty(home_ / "tmp"));

  // Exit, confirmed.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Yes"); });
  klvr_gui_test::request_close();
  EXPECT_FALSE(handle_pending());
}

}  // namespace
