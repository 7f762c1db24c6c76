// The frame viewer's window and panel driven offscreen as the user drives
// them: the year combo of a 2013 clock, the instrument entries (entry 4
// keeps entry 3's code with a 128 x 128 detector; "Load instrument
// settings" takes the instrument file's detector), the listing proposed
// for files 1000 to 1010 and for names that are no integers, the title
// screen on an expose before any read, a whole session (Read, the UB
// dialog, the numor search with its refusals, closing), and the viewer
// started from the main window's command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "curvix/screens/detector2d/frame_viewer_window.h"
#include "curvix/model/state/modes.h"
#include "curvix/screens/preferences/preferences_dialog_tables.h"
#include "curvix/screens/detector2d/resources_frame_viewer.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/ftext.h"
#include "tests/curvix/screens/detector2d/viewer_session.h"

namespace {

namespace fs = std::filesystem;
namespace nd = klvr_numor_data;
namespace ids = crv::fv_ids;
using curvix_viewer_test::ViewerSession;

class FramePanel : public ViewerSession {
 protected:
  void SetUp() override {
    ViewerSession::SetUp();
    nd::clock_year = [] { return 2013; };
    root = (fs::current_path() / "zqh").string();
    fs::remove_all(root);
    fs::create_directories(root);
    nd::set_data_root(root);
    crv::Detector2D_Open();
    open = true;
  }
  void TearDown() override {
    if (open) {
      gui::Message m;
      m.type = gui::msg_close_request;
      m.window = crv::frame_viewer.win_2d;
      crv::Detector2D_Handle(m);
    }
    nd::clock_year = nullptr;
    unsetenv("ZQHDATA");
    ViewerSession::TearDown();
  }
  // Hands every waiting message to the viewer; false once it closed.
  bool drain() {
    gui::pump_display(true);
    while (gui::pending_messages() > 0)
      if (!crv::Detector2D_Handle(gui::poll_message())) {
        open = false;
        return false;
      }
    return true;
  }
  static void files(const std::string& dir, const std::vector<std::string>& names) {
    fs::create_directories(dir);
    for (const auto& n : names) std::ofstream(dir + "/" + n) << "x\n";
  }
  static klvr_gui_test::Modal panel() { return klvr_gui_test::loaded_dialog(ids::panel); }
  std::string root;
  bool open = false;
};

TEST_F(FramePanel, EntryStateYearsAndTitleScreen) {
  const auto years = panel().options(ids::year);
  ASSERT_EQ(years.size(), 42u);
  EXPECT_EQ(years.front(), "----");
  EXPECT_EQ(years[1], "1973");
  EXPECT_EQ(years.back(), "2013");
  EXPECT_EQ(panel().option(ids::cycle), 8);
  for (int id : {ids::search_numor, ids::search, ids::data_dir, ids::read, ids::space, ids::display_frame,
                 ids::instrument_file})
    EXPECT_FALSE(panel().enabled(id)) << id;
  EXPECT_TRUE(panel().enabled(ids::instrument));
  // An expose before any read draws the title screen.
  gui::Message m;
  m.type = gui::msg_expose;
  m.window = crv::frame_viewer.pane_draw;
  gui::post_message(m);
  ASSERT_TRUE(drain());
  const gui::Image img = gui::grab(crv::frame_viewer.pane_draw);
  int blue = 0;
  for (int y = img.height * 3 / 10; y < img.height / 2; ++y)
    for (int x = 0; x < img.width; ++x) blue += img.at(x, y) == 0x0000ffu;
  EXPECT_GT(blue, 200);
  EXPECT_FALSE(crv::frame_viewer.frame_shown);
}

// Preferences: the graph mode becomes the contour graph's, so the dialog
// opens on its tab.
TEST_F(FramePanel, PreferencesOpenOnTheContourTab) {
  int tab = 0;
  klvr_gui_test::on_next_modal([&tab](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Preferences");
    tab = m.tab(crv::pref_ids::tab);
    m.press("Exit");
  });
  panel().press_button(ids::preferences);
  ASSERT_TRUE(drain());
  EXPECT_EQ(tab, crv::pref_ids::contour);
  EXPECT_EQ(std::string(rt::trim(crv::graphmode)), "graph_2dcontour");
  EXPECT_FALSE(gui::dialog_loaded(crv::pref_ids::dialog));
}

TEST_F(FramePanel, InstrumentEntriesAndTheListingProposed) {
  std::vector<std::string> names;
  for (int k = 1000; k <= 1010; ++k) names.push_back(std::to_string(k));
  files(root + "/data/J2", names);
  panel().choose_option(ids::instrument, 4);
  ASSERT_TRUE(drain());
  const crv::Frame_Viewer& v = crv::frame_viewer;
  EXPECT_EQ(rt::trim(v.instrument_code), "J2");
  EXPECT_EQ(v.npx, 128);
  EXPECT_EQ(v.npy, 128);
  EXPECT_TRUE(boxes.empty()) << boxes[0];
  EXPECT_EQ(panel().field_text(ids::data_dir), root + "/data/J2/");
  EXPECT_EQ(panel().spin_value(ids::numor_initial), 1000);
  EXPECT_EQ(panel().spin_value(ids::numor_final), 1010);
  EXPECT_EQ(panel().spin_value(ids::read_from), 1000);
  EXPECT_EQ(panel().spin_value(ids::read_to), 1004);
  EXPECT_TRUE(panel().enabled(ids::read));
  EXPECT_TRUE(panel().enabled(ids::search));
  // An instrument whose folder is missing: the box, the listing skipped.
  panel().choose_option(ids::instrument, 6);
  ASSERT_TRUE(drain());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("doesn't exist An instrument file should be given!"), std::string::npos) << boxes[0];
  // Names that are no integers.
  boxes.clear();
  files(root + "/data/ZP4", {"notes", "a17"});
  panel().choose_option(ids::instrument, 5);
  ASSERT_TRUE(drain());
  EXPECT_EQ(panel().spin_value(ids::numor_initial), 2147483647);
  EXPECT_EQ(panel().spin_value(ids::numor_final), -1);
  // "Load instrument settings": any entry takes the instrument file's size.
  nd::Read_Current_Instrm(klvr_test::source_path("tests/library/raw_data/data/full.instr").string());
  ASSERT_FALSE(nd::err_numor_data) << nd::err_numor_data_mess;
  panel().set_check(ids::load_settings, true);
  ASSERT_TRUE(drain());
  EXPECT_TRUE(panel().enabled(ids::instrument_browse));
  panel().choose_option(ids::instrument, 1);
  ASSERT_TRUE(drain());
  EXPECT_EQ(v.npx, nd::current_instrument.horiz_pxel);
  EXPECT_EQ(v.npy, nd::current_instrument.vert_pxel);
  EXPECT_TRUE(v.instrument_chosen);
}

// "Load instrument settings" ticked, the combo chosen, then the instrument
// file loaded by its Browse button: the file's detector is the one Read
// takes, with no second choice of the combo.
TEST_F(FramePanel, AnInstrumentFileLoadedAfterTheComboIsTheInstrument) {
  nd::current_instrument = nd::Instrument_Setup_Type{};
  panel().set_check(ids::load_settings, true);
  ASSERT_TRUE(drain());
  panel().choose_option(ids::instrument, 1);
  ASSERT_TRUE(drain());
  const crv::Frame_Viewer& v = crv::frame_viewer;
  EXPECT_EQ(v.npix, 0) << "no instrument file yet";
  const std::string file = klvr_test::source_path("tests/library/raw_data/data/full.instr").string();
  klvr_gui_test::on_next_modal([file](klvr_gui_test::Modal& m) { m.choose_file(file); });
  panel().press_button(ids::instrument_browse);
  ASSERT_TRUE(drain());
  EXPECT_TRUE(boxes.empty()) << boxes[0];
  ASSERT_GT(nd::current_instrument.horiz_pxel, 0);
  EXPECT_EQ(v.npx, nd::current_instrument.horiz_pxel);
  EXPECT_EQ(v.npy, nd::current_instrument.vert_pxel);
  EXPECT_EQ(v.npix, v.npx * v.npy);
  EXPECT_EQ(panel().field_text(ids::instrument_file), file);
}

TEST_F(FramePanel, WholeSession) {
  // The spots numors in the data folder of instrument J2.
  const std::string data = root + "/data/J2";
  fs::create_directories(data);
  for (const char* n : {"001001", "001002", "001003"})
    fs::copy_file(curvix_viewer_test::fixture_dir("spots") + n, data + "/" + n);
  panel().choose_option(ids::instrument, 3);
  ASSERT_TRUE(drain());
  EXPECT_EQ(panel().spin_value(ids::read_from), 1001);
  EXPECT_EQ(panel().spin_value(ids::read_to), 1001);  // position 3 / 2 of the listing
  panel().set_spin(ids::read_to, 1003);
  ASSERT_TRUE(drain());
  EXPECT_EQ(panel().background(ids::read_marker), 0xff0000);
  panel().press_button(ids::read);
  ASSERT_TRUE(drain());
  const crv::Frame_Viewer& v = crv::frame_viewer;
  EXPECT_EQ(v.loaded_numor_count, 3);
  EXPECT_EQ(panel().background(ids::read_marker), 0x00ff00);
  EXPECT_EQ(panel().spin_value(ids::display_numor), 1001);
  EXPECT_EQ(panel().spin_value(ids::display_frame), 3);  // the strongest frame of 1001
  EXPECT_EQ(panel().spin_value(ids::n_frames), 3);
  EXPECT_TRUE(panel().enabled(ids::numor_next));
  EXPECT_FALSE(panel().enabled(ids::numor_prev));
  EXPECT_TRUE(v.frame_shown);
  EXPECT_EQ(v.plot_title, "2D contour plot, Numor:    1001  Frame:   3");
  // The screenshot of the window and of the panel, for a look after a failure.
  gui::write_png(gui::grab_window(v.win_2d), "session_after_read.png");
  gui::write_png(panel().grab(), "session_panel.png");
  // The UB dialog shows the numor's matrix; a typed one is kept.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Reading UB-Matrix");
    EXPECT_EQ(m.field_text(ids::ub_row1), "  0.010000  0.020000  0.030000");
    m.set_field_text(ids::ub_row1, "0.2 0 0");
    m.set_field_text(ids::ub_row2, "0, 0.25, 0");
    m.set_field_text(ids::ub_row3, "0 0 0.5");
    m.press("OK");
  });
  panel().press_button(ids::read_ub);
  ASSERT_TRUE(drain());
  EXPECT_TRUE(v.ub_typed);
  EXPECT_EQ(v.typed_ub, (std::array<float, 9>{0.2f, 0, 0, 0, 0.25f, 0, 0, 0, 0.5f}));
  // A typo: row 3 unreadable keeps the matrix typed before.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.field_text(ids::ub_row2), "  0.000000  0.250000  0.000000");
    m.set_field_text(ids::ub_row3, "0 zero 0.5");
    m.press("OK");
  });
  panel().press_button(ids::read_ub);
  ASSERT_TRUE(drain());
  EXPECT_EQ(boxes, std::vector<std::string>{"info:  Error reading the UB-Matrix"});
  EXPECT_FLOAT_EQ(v.typed_ub[8], 0.5f);
  // Numor search: the found file's folder becomes the data directory.
  boxes.clear();
  setenv("ZQHDATA", root.c_str(), 1);
  fs::create_directories(root + "/data/j2/j2_0");
  fs::copy_file(curvix_viewer_test::fixture_dir("spots") + "001002", root + "/data/j2/j2_0/001002");
  panel().set_spin(ids::search_numor, 1002);
  panel().press_button(ids::search);
  ASSERT_TRUE(drain());
  EXPECT_TRUE(boxes.empty()) << boxes[0];
  EXPECT_EQ(panel().field_text(ids::data_dir), root + "/data/j2/j2_0/");
  EXPECT_EQ(panel().spin_value(ids::read_from), 1002);
  EXPECT_EQ(panel().spin_value(ids::read_to), 1002);
  // A year without a cycle, and a numor that is nowhere.
  panel().choose_option(ids::year, 3);
  panel().press_button(ids::search);
  ASSERT_TRUE(drain());
  panel().choose_option(ids::year, 1);
  panel().set_spin(ids::search_numor, 4242);
  panel().press_button(ids::search);
  ASSERT_TRUE(drain());
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "info: Please, Select a Year and the Reactor cycle on the respective list!!",
                       "error: Given Numor not found! Please check it!"}));
  EXPECT_EQ(panel().spin_value(ids::search_numor), 1);
  // Exit through the window's close box.
  boxes.clear();
  klvr_gui_test::close_window(v.win_2d);
  gui::Message tick;
  tick.type = gui::msg_timer;
  tick.value1 = 16501;
  gui::post_message(tick);
  EXPECT_FALSE(drain());
  EXPECT_EQ(boxes, std::vector<std::string>{"info:  Leaving 2D mode"});
  EXPECT_EQ(crv::frame_viewer.win_2d, -1);
  EXPECT_FALSE(gui::dialog_loaded(ids::panel));
}

TEST_F(FramePanel, StartedFromTheMainWindowsCommand) {
  // Close the viewer of SetUp; the command opens it again and returns when
  // it is closed.
  gui::Message m;
  m.type = gui::msg_close_request;
  m.window = crv::frame_viewer.win_2d;
  ASSERT_FALSE(crv::Detector2D_Handle(m));
  open = false;
  boxes.clear();
  gui::Message close;
  close.type = gui::msg_push_button;
  close.value1 = gui::dialog_cancel;
  close.dialog = ids::panel;
  gui::post_message(close);
  gui::Message cmd;
  cmd.type = gui::msg_menu;
  cmd.value1 = crv::menu_ids::curvane_2d;
  EXPECT_TRUE(crv::ihand_winroot(cmd));
  EXPECT_EQ(boxes, std::vector<std::string>{"info:  Leaving 2D mode"});
  EXPECT_EQ(crv::frame_viewer.win_2d, -1);
}

}  // namespace
