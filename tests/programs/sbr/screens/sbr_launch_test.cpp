// Each program command of the toolbar and the menu starts exactly the
// argument vector its command line means: stand-ins on PATH record it.
#include "tests/programs/sbr/screens/sbr_window_fixture.h"

namespace {

using sbr_window_test::SbrWindow;
namespace drv = klvr_gui_test;

class SbrLaunch : public SbrWindow {
 protected:
  void SetUp() override {
    // The base comes first: it empties and creates the folders that the files below are written
    // into.
    SbrWindow::SetUp();
    for (const char* f : {"nacl.pcr", "nacl.dat", "nacl.sat", "nacl.xys"}) klvr_test::write_file(work() / f, "x\n");
  }
  void start_with(const std::string& refinement, const std::string& tools = "") {
    settings("  Prefix = term -e\n  Tessaro = " + refinement + "\n" + tools);
    ASSERT_TRUE(start({(work() / "nacl.pcr").string()}));
    ASSERT_TRUE(handle_pending());
  }
};

TEST_F(SbrLaunch, ProgramCommandsStartTheirArgumentVectors) {
  struct Case {
    int id;
    bool from_menu;
    std::string refinement;
    std::vector<std::string> record;
  };
  // A console program is found before it is put behind the prefix: the
  // terminal gets its path.
  const std::string bin = (root_ / "bin").string() + "/";
  const std::vector<Case> cases = {
      {40104, false, "wtessarun", {"wtessarun [nacl]"}},
      {40104, true, "wtessarun", {"wtessarun [nacl]"}},
      {40104, false, "tessarun", {"term [-e] [" + bin + "tessarun] [nacl] [nacl] [lprompt]", "tessarun [nacl] [nacl] [lprompt]"}},
      {40118, false, "wtessarun", {"term [-e] [" + bin + "wavect] [nacl.sat]", "wavect [nacl.sat]"}},
      {40118, true, "wtessarun", {"term [-e] [" + bin + "wavect] [nacl.sat]", "wavect [nacl.sat]"}},
      {40111, false, "wtessarun", {"curvix [nacl.dat]"}},  // .dat before .xys
      {40117, true, "wtessarun", {"curvix [-persist] [my file]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.refinement);
    // The quotes around "my file" keep it one argument, which the record shows as [my file].
    start_with(c.refinement, "  Tools Defined = \"curvix\" -persist \"my file\" Text= Plot\n");
    ASSERT_TRUE(c.from_menu ? menu(c.id) : toolbar(c.id));
    EXPECT_EQ(recorded(c.record.size()), c.record);
    // Ends this window so that the next case can start one with its own settings.
    sbr_window::sbr_end();
  }
}

TEST_F(SbrLaunch, NoCurrentCodeStartsWithoutArgument) {
  start_with("tessarun");
  ASSERT_TRUE(menu(40055));  // "Remove current selected file from TB"
  EXPECT_EQ(gui::status_text(4), "");
  ASSERT_TRUE(toolbar(40104));
  EXPECT_EQ(recorded(2), (std::vector<std::string>{"term [-e] [" + (root_ / "bin" / "tessarun").string() + "]", "tessarun"}));
  ASSERT_TRUE(toolbar(40111));
  EXPECT_EQ(recorded(1), (std::vector<std::string>{"curvix"}));
}

TEST_F(SbrLaunch, ADataFileIsAskedWhenTheJobNeedsOne) {
  // The job's first number is 0 and nacl.dat is removed below, so no data file goes by the code's
  // name and the command has to ask.
  klvr_test::write_file(work() / "nacl.pcr", "NaCl\n!Job Npr\n   0   5\n");
  std::filesystem::remove(work() / "nacl.dat");
  klvr_test::write_file(work() / "run2.dat", "x\n");
  start_with("tessarun");
  const std::string data = (work() / "run2.dat").string();
  drv::on_next_modal([&](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Select data file");
    m.choose_file(data);
  });
  ASSERT_TRUE(toolbar(40104));
  // The dialog is given a full path, but the program receives the bare name run2.dat.
  EXPECT_EQ(recorded(2), (std::vector<std::string>{"term [-e] [" + (root_ / "bin" / "tessarun").string() +
                                                       "] [nacl] [run2.dat] [lprompt]",
                                                   "tessarun [nacl] [run2.dat] [lprompt]"}));
  // Cancel starts nothing.
  drv::on_next_modal([](drv::Modal& m) { m.cancel(); });
  ASSERT_TRUE(toolbar(40104));
  // Started programs run on their own, so a missing record means something only after a wait. The
  // earlier record was removed when it was read.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(record_file()));
}

TEST_F(SbrLaunch, AScriptRunsThroughThePrefix) {
  start_with("wtessarun");
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Running a Script File or a Program");
    m.set_field_text(1046, "curvix");
    m.press("OK");
  });
  ASSERT_TRUE(menu(40070));
  // The terminal gets the typed name as it stands, not the path in the bin folder that the program
  // commands hand it.
  EXPECT_EQ(recorded(2), (std::vector<std::string>{"term [-e] [curvix]", "curvix"}));
}

TEST_F(SbrLaunch, AProgramThatCannotStartIsNamedInABox) {
  start_with("wtessarun", "  Tools Defined = no_such_program_of_sbr Text= Missing\n");
  std::string text;
  // The box is handled during the click, so its text is kept and checked afterwards.
  drv::on_next_modal([&](drv::Modal& m) {
    text = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(menu(40117));
  EXPECT_NE(text.find("no_such_program_of_sbr"), std::string::npos) << text;
}

// A program found neither beside sbr nor in PATH is named in a box and
// nothing starts: a console one is not handed to the terminal, which would
// flash and close without a word.
TEST_F(SbrLaunch, AProgramFoundNowhereIsNamedAndNothingStarts) {
  // With only the bin folder on PATH, a copy of these programs installed on the machine cannot be
  // found, and the folder list in the message is known exactly.
  setenv("PATH", (root_ / "bin").c_str(), 1);
  start_with("wtessarun", "  Tools Defined = no_such_program_of_sbr Text= Missing\n");
  for (int id : {40102, 40109, 40117}) {
    std::string text;
    drv::on_next_modal([&](drv::Modal& m) {
      text = m.text();
      m.press("OK");
    });
    ASSERT_TRUE(toolbar(id)) << id;
    EXPECT_NE(text.find("was found neither beside this program ("), std::string::npos) << text;
    EXPECT_NE(text.find("nor in PATH (" + (root_ / "bin").string() + ")"), std::string::npos) << text;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(record_file()));
}

TEST_F(SbrLaunch, AWorkingDirectoryThatIsGoneIsNamed) {
  start_with("wtessarun");
  // Removed only after the window has started there. The program itself can still be found, so the
  // box has to be about the folder.
  std::filesystem::remove_all(work());
  std::string text;
  drv::on_next_modal([&](drv::Modal& m) {
    text = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(toolbar(40104));
  EXPECT_NE(text.find(work().string()), std::string::npos) << text;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The record lies outside the removed folder, so its absence shows that nothing started.
  EXPECT_FALSE(std::filesystem::exists(record_file()));
}

}  // namespace
