// The start-up of the program as its command line makes it: the window
// size from the arguments and the preferences, the file of the first
// argument by its extension (quotes removed), the boxes of a missing
// preferences file and of a name without extension, and the empty state
// it starts in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;

namespace {


class CurvixStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    klvr_gui_test::start();
    rt::throw_on_stop();
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) crv::curvix_end();
    crv::command_line_prf_opener = crv::open_prf_file;
    fs::current_path(old_dir_);
  }
  // A fresh scratch HOME, suite and working directory for one case.
  void fresh(const std::string& name) {
    home_ = curvix_test::scratch_home(old_dir_, name);
    fs::create_directories(home_ / "work" / "my data");
    rt::assign(crv::suitedir, "");
    // The bundled example under the names of the cases.
    const std::string xys = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.xys").string());
    for (const char* name : {"a.xys", "a.XYS", "a.txt"}) klvr_test::write_file(name, xys);
    klvr_test::write_file("a.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat").string()));
  }
  // The preferences of an earlier session with a window of 900 x 600.
  void saved_preferences() {
    ASSERT_TRUE(curvix_test::save_preferences([] {
      crv::mainwidth = 900;
      crv::mainheight = 600;
    }));
  }
  fs::path home_, old_dir_;
};

TEST_F(CurvixStartUp, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    bool prefs;
    int width, height;
    std::string box;  // title and text of the box after the preferences' one, or ""
    std::string mode;
    int profiles;
  };
  const std::vector<Case> cases = {
      {{}, false, 800, 500, "", "none", 0},
      {{"a.xys", "1024"}, true, 900, 600, "", "single", 1},
      {{"a.xys", "1024"}, false, 800, 500, "", "single", 1},
      {{"a.xys", "1024", "768"}, false, 1024, 768, "", "single", 1},
      {{"a.xys", "1024", "768"}, true, 900, 600, "", "single", 1},
      {{"a.dat", "1024", "768"}, false, 1024, 768, "", "single", 1},
      {{"a.xys", "1024", "tall"}, false, 1024, 500, "", "single", 1},
      {{"a.xys", "wide", "768"}, false, 800, 768, "", "single", 1},
      {{"readme"}, true, 900, 600, "Curvix: ERROR: Unkown Data File format", "none", 0},
      {{"a.txt"}, true, 900, 600, "", "none", 0},
      {{"a.XYS"}, true, 900, 600, "", "single", 1},
      {{"\"a.xys\""}, true, 900, 600, "", "single", 1},
  };
  int k = 0;
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label + (c.prefs ? "(preferences)" : "(no preferences)"));
    fresh("case" + std::to_string(++k));
    if (c.prefs) saved_preferences();
    std::string prefs_box, box;
    if (!c.prefs) {
      klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
        prefs_box = m.title() + ": " + m.text();
        m.press("OK");
      });
    }
    if (!c.box.empty()) {
      klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
        box = m.title() + ": " + m.text();
        m.press("OK");
      });
    }
    // A .dat file asks for its format: the free format, preset.
    if (!c.args.empty() && c.args[0] == "a.dat")
      klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "curvix");
    rt::set_command_line(args);
    ASSERT_TRUE(crv::curvix_start());
    if (!c.prefs) {
      EXPECT_EQ(prefs_box,
                "Loading preferences file: WARNING: No preferences file.\r\nDefault preferences will be used\r\n"
                "Go to <Options> menu, click on <Preferences>\r\nand then on <Save global preferences>");
    }
    EXPECT_EQ(box, c.box);
    EXPECT_EQ(gui::window_width(0), c.width);
    EXPECT_EQ(gui::window_height(0), c.height);
    EXPECT_EQ(rt::trim(crv::graphmode), c.mode);
    EXPECT_EQ(gui::status_text(5), c.mode);
    EXPECT_EQ(crv::nperfiles, c.profiles);
    if (c.profiles == 1) {
      EXPECT_EQ(crv::profiles(1).npts, 5001);
    }
    klvr_gui_test::expect_all_handled();
    crv::curvix_end();
  }
}

// A quoted first argument holding a blank reaches the refinement-profile
// loader whole, relative to the start directory.
TEST_F(CurvixStartUp, QuotedProfileNameWithABlank) {
  fresh("prf");
  saved_preferences();
  std::vector<std::string> loaded;
  crv::command_line_prf_opener = [&](const std::string& name) {
    loaded.push_back(name);
    EXPECT_EQ(fs::current_path(), home_ / "work");
  };
  rt::set_command_line({"curvix", "\"my data/nacl run.prf\""});
  ASSERT_TRUE(crv::curvix_start());
  EXPECT_EQ(loaded, std::vector<std::string>{"my data/nacl run.prf"});
  EXPECT_EQ(rt::trim(crv::cmddatafile), "my data/nacl run.prf");
}

// The empty state: title, status bar, toolbar, the open commands usable,
// the rest greyed, the recent files empty, the commands not carried out
// yet greyed.
TEST_F(CurvixStartUp, TheEmptyState) {
  fresh("empty");
  saved_preferences();
  rt::set_command_line({"curvix"});
  ASSERT_TRUE(crv::curvix_start());
  EXPECT_EQ(gui::window_title(0), "Curvix Version: 0.50-2012");
  EXPECT_EQ(crv::toolbar_at[0], crv::toolbar_start);
  EXPECT_EQ(crv::toolbar_at[3], 0);
  for (int id : {40006, 40096, 40138, 40005, 40019}) EXPECT_TRUE(gui::command_enabled(id)) << id;
  for (int id : {40122, 40027, 40102, 40024}) EXPECT_FALSE(gui::command_enabled(id)) << id;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(gui::menu_text(crv::menu_ids::recent[i]), std::to_string(i + 1) + ". <Empty>");
    EXPECT_FALSE(gui::command_enabled(crv::menu_ids::recent[i]));
  }
  // The file commands are there from the start.
  EXPECT_TRUE(gui::command_enabled(crv::menu_ids::open_pattern));
  EXPECT_FALSE(crv::mouse_message_on(gui::msg_mouse_down));
}

}  // namespace
