// The program as a user runs it, driven offscreen, through a session of
// the file commands: two pattern files opened from the File menu in the
// format dialog's free format, the plot drawn, the shown profile exported
// as .xys, the list saved as a buffer file, File > Reset, the buffer
// reopened from the recent files, a recent file that has gone (a typo),
// Exit; then a second start that finds the recent files again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/model/state/modes.h"
#include "curvix/screens/main/plot_window.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "library/patterns/pattern_files.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/files/program_session.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;
namespace pf = klvr_pattern_files;

namespace {

class CurvixFilesProgram : public curvix_files_test::ProgramSession {
 protected:
  CurvixFilesProgram() : ProgramSession("files_session") {}
  // Pixels of the pane in the line colour of profile 2 (blue), which lies
  // over profile 1: the two files hold the same points.
  static int blue_pixels() {
    const gui::Image img = gui::grab(crv::main_window.pane);
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) n += img.at(x, y) == 0x0000ffu;
    return n;
  }
};

TEST_F(CurvixFilesProgram, OpenExportSaveReopenAndExit) {
  const fs::path work = home_ / "work", data = home_ / "data";
  fs::create_directories(data);
  const std::string nacl = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat").string());
  klvr_test::write_file(data / "first.dat", nacl);
  klvr_test::write_file(data / "second.dat", nacl);
  ASSERT_TRUE(start());
  EXPECT_FALSE(gui::command_enabled(crv::menu_ids::recent[0]));

  // File > Open Pattern file: both files, in the free format.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Select data files to open");
    m.choose_files({(data / "first.dat").string(), (data / "second.dat").string()});
  });
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Format of the data file");
    m.press("OK");
  });
  ASSERT_TRUE(command(crv::menu_ids::open_pattern));
  klvr_gui_test::expect_all_handled();
  // In the order selected: the last taken heads the recent files.
  ASSERT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "first.dat");
  EXPECT_EQ(rt::trim(crv::xspace), "2theta");
  EXPECT_TRUE(crv::uniformprofiles);
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[0]), "1. " + (data / "second.dat").string());
  // The patterns are on the screen.
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  pf::Diffraction_Pattern want;
  pf::read_pattern_file((data / "first.dat").string(), want);
  ASSERT_EQ(p.npts, want.npts);
  EXPECT_GT(blue_pixels(), 500);

  // Export the shown profile (profile 1) as .xys: the name gets its
  // extension; read back with its sigmas.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) { m.choose_file((work / "export").string()); });
  ASSERT_TRUE(command(crv::menu_ids::save_xys));
  pf::Diffraction_Pattern back;
  pf::read_pattern_file((work / "export.xys").string(), back, "XYSIGMA");
  ASSERT_FALSE(pf::err_pattern_files) << pf::err_pattern_files_mess;
  ASSERT_EQ(back.npts, p.npts);
  EXPECT_NEAR(back.y(100), p.y(100), 5e-4);

  // Save the buffer, reset, reopen it from the recent files.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) { m.choose_file((work / "both.buf").string()); });
  ASSERT_TRUE(command(crv::menu_ids::save_buffer));
  EXPECT_EQ(klvr_test::read_lines(work / "both.buf"),
            (std::vector<std::string>{(data / "first.dat").string(), (data / "second.dat").string()}));
  ASSERT_TRUE(command(crv::menu_ids::reset));
  EXPECT_EQ(crv::nperfiles, 0);
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Load Buffer Data File");
    m.choose_file((work / "both.buf").string());
  });
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  ASSERT_TRUE(command(crv::menu_ids::open_buffer));
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "first.dat");
  EXPECT_GT(blue_pixels(), 500);
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[0]), "1. " + (work / "both.buf").string());

  // A recent file that has gone (entry 3): the reader's message, nothing
  // added; then the buffer again from the recent files.
  fs::remove(data / "first.dat");
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[2]), "3. " + (data / "first.dat").string());
  std::string text;
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    text = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(command(crv::menu_ids::recent[2]));
  klvr_gui_test::expect_all_handled();
  EXPECT_TRUE(text.starts_with("ERROR in file: first.dat\r")) << text;
  EXPECT_EQ(crv::nperfiles, 2);
  klvr_test::write_file(data / "first.dat", nacl);
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  ASSERT_TRUE(command(crv::menu_ids::recent[0]));
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(crv::nperfiles, 4);
  EXPECT_FALSE(crv::uniformprofiles);

  // Exit, confirmed: the recent files are kept in the start directory.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Yes"); });
  klvr_gui_test::request_close();
  EXPECT_FALSE(handle_pending());
  const std::vector<std::string> kept = klvr_test::read_lines(work / "curvane.mlf");
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept, (std::vector<std::string>{(work / "both.buf").string(), (data / "second.dat").string(),
                                            (data / "first.dat").string(), "-", "-"}));
  crv::curvix_end();

  // The next start finds them in the File menu.
  ASSERT_TRUE(start());
  EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[0]), "1. " + (work / "both.buf").string());
  EXPECT_TRUE(gui::command_enabled(crv::menu_ids::recent[2]));
  EXPECT_FALSE(gui::command_enabled(crv::menu_ids::recent[3]));
}

}  // namespace
