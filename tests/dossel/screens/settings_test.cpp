// The settings file dossel.set and the programs the editor starts: the
// run with its arguments (no shell), the default refinement program, a
// program that cannot start, the user tools.
#include <chrono>
#include <thread>

#include "tests/dossel/screens/dossel_fixture.h"

namespace {

using namespace dossel;

void write_settings_file(const std::string& text) {
  fs::create_directories(fs::path(settings_path()).parent_path());
  klvr_test::write_file(settings_path(), text);
}

TEST_F(Dossel, SettingsLinesAndKeys) {
  struct Case {
    const char* name;
    std::string text;
    std::string editor, program, last_dir;
    std::vector<std::pair<std::string, std::string>> tools;  // command, label
  };
  const Case cases[] = {
      {"tool with a label", "  Tools Defined = notepad.exe  Text= Notes\n", "", "", "", {{"notepad.exe", "Notes"}}},
      {"tool without a label", "Tools = calc.exe\n", "", "", "", {{"calc.exe", "calc.exe"}}},
      {"tool without an equals sign", "Tools calc.exe\n", "", "", "", {}},
      {"long label cut", "Tools = x Text= abcdefghijklmnopqrstuvwxyz\n", "", "", "", {{"x", "abcdefghijklmnopqrst"}}},
      {"LastDirectory", "LastDirectory = /a\n", "", "", "/a", {}},
      {"LastDir", "  LastDir = /b\n", "", "", "/b", {}},
      {"LastD", "LastD=/c\n", "", "", "/c", {}},
      {"lower case sets nothing", "lastdirectory = /x\neditor = vi\n", "", "", "", {}},
      {"a key without an equals sign", "Editor\n", "Editor", "", "", {}},
      {"comments and blanks", "! Editor = no\n\n   \n  Editor = vi\nTessaro = /opt/t\n", "vi", "/opt/t", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_settings_file(c.text);
    read_settings();
    EXPECT_EQ(session.editor, c.editor);
    EXPECT_EQ(session.tessaro_program, c.program);
    EXPECT_EQ(session.last_directory, c.last_dir);
    ASSERT_EQ(session.tool_count, static_cast<int>(c.tools.size()));
    for (std::size_t j = 0; j < c.tools.size(); ++j) {
      EXPECT_EQ(session.tools[j].command, c.tools[j].first);
      EXPECT_EQ(session.tools[j].label, c.tools[j].second);
    }
  }
  // The eleventh Tools line ends the reading.
  std::string many;
  for (int j = 1; j <= 11; ++j) many += "Tools = t" + std::to_string(j) + "\n";
  many += "Editor = late\n";
  write_settings_file(many);
  read_settings();
  EXPECT_EQ(session.tool_count, 10);
  EXPECT_EQ(session.tools[9].command, "t10");
  EXPECT_EQ(session.editor, "");
  // No file: the system's default program.
  fs::remove(settings_path());
  read_settings();
  EXPECT_EQ(session.tessaro_program, "tessarun");
  EXPECT_EQ(session.help_dir, "/dossel_htman/");
}

TEST_F(Dossel, WrittenSettingsReadBack) {
  write_settings_file(
      "Editor = my editor\nTessaro = /opt/bin/tessarun\nBrowser = firefox\n"
      "Tools = a b  Text= First\nTools = c\nTools = d Text= Third\n");
  read_settings();
  const Editor_Session before = session;
  write_settings();
  read_settings();
  EXPECT_EQ(session.editor, before.editor);
  EXPECT_EQ(session.tessaro_program, before.tessaro_program);
  EXPECT_EQ(session.browser, before.browser);
  EXPECT_EQ(session.last_directory, fs::current_path().string());
  ASSERT_EQ(session.tool_count, 3);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(session.tools[j].command, before.tools[j].command);
    EXPECT_EQ(session.tools[j].label, before.tools[j].label);
  }
}

struct Started {
  std::string program;
  std::vector<std::string> args;
  bool wait;
};

TEST_F(Dossel, RunStartsTheProgramWithSeparateArguments) {
  fs::create_directories(home_ / "my data");
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.pcr"), home_ / "my data" / "lab run.pcr");
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), home_ / "my data" / "nacl.dat");
  write_settings_file("Tessaro = /opt/bin/tessarun\nTools = /usr/bin/tool1 Text= One\nTools = tool2\n");
  std::vector<Started> started;
  int result = 0;
  set_program_starter([&](const std::string& p, const std::vector<std::string>& a, bool w) {
    started.push_back({p, a, w});
    return result;
  });
  ASSERT_TRUE(start(home_ / "my data", {"lab run.pcr"}));
  // Tools: tool 1, then the others in reverse order; started unchanged.
  EXPECT_EQ(gui::menu_text(cmd_first_tool), "One");
  EXPECT_EQ(gui::menu_text(40145), "tool2");
  command(40145);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "tool2");
  EXPECT_FALSE(started[0].wait);
  started.clear();

  // A run of a model never saved saves it first, waits, then asks.
  tessaro::run_control.ncy = 4;
  mark_modified();
  std::string asked;
  answer(&asked, "No");
  command(cmd_tessaro);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "/opt/bin/tessarun");
  EXPECT_EQ(started[0].args, std::vector<std::string>{"lab run"});
  EXPECT_TRUE(started[0].wait);
  EXPECT_EQ(asked, "Re-load PCR File?");
  EXPECT_EQ(klvr_test::read_lines(home_ / "my data" / "lab run.pcr")[20].substr(0, 3), "  4");
  started.clear();

  // A blank setting takes tessarun beside the editor, then in PATH; a
  // program that cannot start gives a box naming it and no reload question.
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const fs::path bin = home_ / "bin";
  fs::create_directories(bin);
  klvr_test::write_file(bin / "tessarun", "#!/bin/sh\nexit 0\n");
  fs::permissions(bin / "tessarun", fs::perms::owner_all);
  setenv("PATH", bin.c_str(), 1);
  session.tessaro_program.clear();
  result = -1;
  std::string box;
  answer(&box, "OK");
  command(cmd_tessaro);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, (bin / "tessarun").string());
  EXPECT_NE(box.find("The program " + started[0].program + " could not be started"), std::string::npos) << box;
  started.clear();

  // Found nowhere: the box names the program and both places; nothing starts.
  setenv("PATH", home_.c_str(), 1);
  box.clear();
  answer(&box, "OK");
  command(cmd_tessaro);
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_TRUE(started.empty());
  EXPECT_NE(box.find("The program tessarun was found neither beside"), std::string::npos) << box;
  EXPECT_NE(box.find("nor in PATH (" + home_.string() + ")"), std::string::npos) << box;
}

// A user tool whose command line has arguments starts with them (a word
// in double quotes may hold blanks), without a shell and without waiting;
// a tool that cannot start says so in a box naming its command.
TEST_F(Dossel, UserToolsStartWithTheirArguments) {
  fs::create_directories(home_ / "my tools");
  const fs::path tool = home_ / "my tools" / "tool1.sh";
  klvr_test::write_file(tool, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n");
  fs::permissions(tool, fs::perms::owner_all);
  write_settings_file("Tools = \"" + tool.string() + "\" alpha \"beta gamma\" Text= One\nTools = " +
                      (home_ / "missing.sh").string() + " x Text= Gone\n");
  ASSERT_TRUE(start(home_));
  const int gone = cmd_first_tool, one = 40145;
  EXPECT_EQ(gui::menu_text(one), "Gone");
  EXPECT_EQ(gui::menu_text(gone), "One");
  command(gone);
  const fs::path args = tool.string() + ".args";
  for (int k = 0; k < 100 && !fs::exists(args); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(args)) << "the tool did not run";
  EXPECT_EQ(klvr_test::read_file(args), "alpha|beta gamma|");
  std::string box;
  answer(&box, "OK");
  command(one);
  EXPECT_EQ(box, "The program " + (home_ / "missing.sh").string() + " x could not be started");
}

TEST_F(Dossel, ExitWritesTheSettings) {
  ASSERT_TRUE(start(home_));
  gui::post_message(gui::Message{gui::msg_menu, 0, cmd_exit});
  EXPECT_FALSE(handle_pending());
  dossel_end();
  const auto lines = klvr_test::read_lines(settings_path());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "! External ASCII Editor for Dossel");
  EXPECT_EQ(lines[4], "  Tessaro = tessarun");
}

}  // namespace
