// The launcher's window: status bar, user tools, the editor window, the
// end of the run, the window behaviour, and its dialogs (settings,
// dimensions) as the user fills them.
#include "tests/programs/sbr/screens/sbr_window_fixture.h"

#include "platform/gui/documents.h"
#include "platform/gui/placement.h"
#include "platform/gui/toolbars.h"

namespace {

using sbr_window_test::SbrWindow;
namespace drv = klvr_gui_test;
namespace fs = std::filesystem;
using SbrScreens = SbrWindow;

TEST_F(SbrScreens, StatusBarShowsDirectoryCodeAndType) {
  // A working directory of 76 characters and more is cut.
  fs::path deep = work();
  while (deep.string().size() < 90) deep /= "abcdefghij";
  fs::create_directories(deep);
  klvr_test::write_file(deep / "lab6.pcr", "x\n");
  ASSERT_TRUE(start({(deep / "lab6.pcr").string()}));
  const std::string dir = deep.string() + "/";
  EXPECT_EQ(gui::status_text(1), "Working Directory:");
  EXPECT_EQ(gui::status_text(2), dir.substr(0, 5) + "..." + dir.substr(dir.size() - 67));
  EXPECT_EQ(gui::status_text(4), "lab6");
  EXPECT_EQ(gui::status_text(6), "pcr");
  EXPECT_EQ(gui::window_title(0), "Tessaro Suite ToolBar");
  EXPECT_EQ(fs::current_path(), deep);
  // Kinds present are enabled, the others not ("XY, XYS" always).
  EXPECT_TRUE(gui::command_enabled(40018));
  EXPECT_FALSE(gui::command_enabled(40019));
  EXPECT_TRUE(gui::command_enabled(40059));
  EXPECT_FALSE(gui::toolbar_button_image(40104).pixels.empty());
  EXPECT_EQ(gui::toolbar_button_image(40104).width, 32);
}

TEST_F(SbrScreens, UserToolsInTheExternalProgramsMenu) {
  ASSERT_TRUE(start());
  for (int id : {40117, 40112, 40114, 40115}) {
    EXPECT_EQ(gui::menu_text(id), "---- Not Defined ----");
    EXPECT_FALSE(gui::command_enabled(id));
  }
  EXPECT_FALSE(gui::command_enabled(40044));
  // Rows 1 and 3 of the settings dialog give tools 1 and 2.
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Settings for Tessaro Suite Toolbar");
    m.set_field_text(1005, "curvix");
    m.set_field_text(1019, "Plot");
    m.set_field_text(1024, "wavect");
    m.set_field_text(1027, "Waves");
    m.press("OK");
  });
  ASSERT_TRUE(menu(40010));
  EXPECT_TRUE(gui::command_enabled(40044));
  EXPECT_EQ(gui::menu_text(40117), "Plot");
  EXPECT_EQ(gui::menu_text(40112), "Waves");
  EXPECT_FALSE(gui::command_enabled(40114));
  EXPECT_EQ(sbr_window::launcher().settings.tools[1].command, "wavect");
  // Cancel takes no field.
  drv::on_next_modal([](drv::Modal& m) {
    m.set_field_text(1045, "other -e");
    m.press("Cancel");
  });
  ASSERT_TRUE(menu(40010));
  EXPECT_EQ(sbr_window::launcher().settings.prefix, "xterm -e");
}

TEST_F(SbrScreens, TheEditorWindowOpensOnceAndAgainAfterItsClose) {
  klvr_test::write_file(work() / "nacl.pcr", "NaCl control file\n");
  ASSERT_TRUE(start({(work() / "nacl.pcr").string()}));
  ASSERT_TRUE(toolbar(40003));
  const int first = sbr_window::launcher().editor_window;
  ASSERT_GE(first, 0);
  EXPECT_EQ(gui::window_title(first), "Tessaro Suite Editor");
  EXPECT_NE(gui::text_contents(first).find("NaCl control file"), std::string::npos);
  ASSERT_TRUE(toolbar(40003));
  EXPECT_EQ(sbr_window::launcher().editor_window, first);  // nothing happens
  drv::close_window(first);
  ASSERT_TRUE(handle_pending());  // the launcher runs on
  EXPECT_EQ(sbr_window::launcher().editor_window, -1);
  EXPECT_FALSE(gui::window_exists(first));
  ASSERT_TRUE(toolbar(40003));
  EXPECT_GE(sbr_window::launcher().editor_window, 0);
}

TEST_F(SbrScreens, ClosingAsksExitDoesNotAndTheSettingsAreWritten) {
  ASSERT_TRUE(start({(work() / "nacl.pcr").string()}));
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Exit");
    EXPECT_EQ(m.text(), "Do you really want to quit the Tessaro Suite toolbar ?");
    m.press("No");
  });
  drv::request_close();
  EXPECT_TRUE(handle_pending());
  drv::on_next_modal([](drv::Modal& m) { m.press("Yes"); });
  drv::request_close();
  EXPECT_FALSE(handle_pending());
  sbr_window::sbr_end();
  // Written at the end, with the process's directory as the last one.
  const std::string text = klvr_test::read_file(settings_file());
  EXPECT_NE(text.find("  LastDirectory = " + work().string() + "\n"), std::string::npos) << text;
  // "&Exit" ends at once.
  ASSERT_TRUE(start());
  drv::click_menu(40009);
  EXPECT_FALSE(handle_pending());
}

TEST_F(SbrScreens, OnTopOnlyAsWrittenExactly) {
  for (const auto& [word, on_top] : {std::pair{"onTop", true}, std::pair{"ontop", false}, std::pair{"Expose", false}}) {
    settings(std::string("  Behaviour = ") + word + "\n");
    ASSERT_TRUE(start());
    EXPECT_EQ(gui::window_on_top(0), on_top) << word;
    sbr_window::sbr_end();
  }
}

TEST_F(SbrScreens, DimensionsDialogWritesOnOkAndNothingOnCancel) {
  const fs::path dim = root_ / "suite" / "tessaro.dim";
  ASSERT_TRUE(start());
  drv::on_next_modal([](drv::Modal& m) { m.press("Cancel"); });
  ASSERT_TRUE(menu(40071));
  EXPECT_FALSE(fs::exists(dim));
  const std::string text = "MaxPOINT  = 50000     ! mine\nMaxREFLX  = 20000     !\nMaxPARAM  =   300     !\n"
                           "MaxOVERL  =  2000     !\n! kept\nshorten   =  0.7      ! size\ntail\n";
  klvr_test::write_file(dim, text);
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Setting the dimensions of Tessaro Arrays");
    EXPECT_EQ(m.spin_value(1048), 50000);
    EXPECT_EQ(m.spin_value(1050), 300);
    m.type_into_spin(1048, "80000");
    m.set_field_text(1052, "0.5");
    m.press("OK");
  });
  ASSERT_TRUE(menu(40071));
  EXPECT_EQ(klvr_test::read_file(dim),
            "MaxPOINT  =  80000    ! mine\nMaxREFLX  =  20000    !\nMaxPARAM  =    300    !\n"
            "MaxOVERL  =   2000    !\n! kept\nshorten   =  0.500    ! size\ntail\n");
}

}  // namespace

namespace {

using sbr_window_test::SbrWindow;
namespace drv = klvr_gui_test;
namespace fs = std::filesystem;

// `sbr nacl.pcr` in folder B after a session that ended in folder A: the
// file is B's; the settings' last directory counts only without a file.
TEST_F(SbrWindow, AFileOfTheCommandLineIsTheStartFoldersOne) {
  const fs::path a = root_ / "previous";
  fs::create_directories(a);
  for (const fs::path& d : {a, work()}) klvr_test::write_file(d / "nacl.pcr", "x\n");
  settings("  LastDirectory = " + a.string() + "\n");
  struct Case {
    std::vector<std::string> args;
    fs::path folder;
    std::string code;
  };
  const Case cases[] = {
      {{"nacl.pcr"}, work(), "nacl"},
      {{"./nacl.pcr"}, work(), "nacl"},
      {{}, a, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
    fs::current_path(work());
    ASSERT_TRUE(start(c.args));
    EXPECT_EQ(fs::current_path(), c.folder);
    EXPECT_EQ(sbr_window::launcher().selection.code, c.code);
    EXPECT_EQ(gui::status_text(4), c.code);
    sbr_window::sbr_end();
    settings("  LastDirectory = " + a.string() + "\n");
  }
}

// The suite has no web site: the news, updates and XLENS commands are
// greyed out and do nothing; a manual's item is open only while its page
// is there (the suite folder's here: the tests' folder has no pages of
// the suite beside it).
TEST_F(SbrWindow, CommandsWithoutAPageAreGreyedOut) {
  fs::create_directories(root_ / "suite" / "Html");
  klvr_test::write_file(root_ / "suite" / "Html" / "dossel.html", "<html><body>Dossel</body></html>\n");
  ASSERT_TRUE(start());
  for (int id : {40016, 40013, 40106}) {
    EXPECT_FALSE(gui::command_enabled(id)) << id;
    sbr_window::run_toolbar_command(id);  // no box, nothing started
  }
  EXPECT_TRUE(gui::command_enabled(40092));   // Help Files > Dossel
  EXPECT_FALSE(gui::command_enabled(40074));  // Help Files > Normode: not installed
  EXPECT_FALSE(gui::command_enabled(40098));  // PDF Files > Tessaro
  EXPECT_TRUE(gui::command_enabled(40014));   // About
}

// Help > Help Files > Sievra shows the program's page the suite folder
// holds; the toolbar's Help, the suite's index beside the programs, which
// the tests' folder has not: the box names it.
TEST_F(SbrWindow, HelpShowsThePages) {
  const fs::path page = klvr_test::suite_with_help_page(root_, "sievra.html");
  ASSERT_TRUE(start());
  ASSERT_TRUE(menu(40083));
  EXPECT_EQ(fs::path(gui::help_page()), page);
  std::string text;
  drv::on_next_modal([&](drv::Modal& m) {
    text = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(toolbar(40011));
  EXPECT_NE(text.find("share/tessaro/html/index.html"), std::string::npos) << text;
}

}  // namespace
