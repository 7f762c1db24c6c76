// The front-end shell: the code rules of a command-line argument and of a
// chosen name, the help page under the suite directory, and a console
// program that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "programs/front_end_shell/model/front_shell.h"

namespace {

using namespace front_end_shell;

TEST(FrontEndShell, CodesFromTheArgumentAndFromAChosenName) {
  // A chosen file's name is cut at the last "." of its file part; its
  // folder may hold dots.
  struct Case {
    bool chosen;
    std::string argument, path_and_code, code;
  } cases[] = {
      {false, "abc", "", ""},  // no "." : ignored
      {false, "abc.qzf", "abc", "abc"},
      {false, "a.b.qzf", "a", "a"},  // up to the first "."
      {false, "dir/abc.qzf", "dir/abc", "abc"},
      {false, "run.3/abc.qzf", "run.3/abc", "abc"},  // a folder's "." is not the name's
      {false, "run.3/abc", "", ""},
      {false, "", "", ""},
      {true, "/tmp/run.3/a.b.qzf", "/tmp/run.3/a.b", "a.b"},
      {true, "/data/run.v2/srtio3", "/data/run.v2/srtio3", "srtio3"},
      {true, "/data/run.v2/srtio3.qzf", "/data/run.v2/srtio3", "srtio3"},
      {true, "srtio3", "srtio3", "srtio3"},
  };
  for (const Case& c : cases) {
    Shell_State s;
    if (c.chosen) code_from_chosen_name(c.argument, s);
    else
      code_from_argument(c.argument, s);
    EXPECT_EQ(s.path_and_code, c.path_and_code) << c.argument;
    EXPECT_EQ(s.code, c.code) << c.argument;
  }
}

// The suite directory's own page (Html/<page>, on Windows Help/<stem>.chm)
// when it is there, else the suite's page beside the programs' folder.
TEST(FrontEndShell, HelpPageUnderTheSuiteDirectory) {
  const std::filesystem::path suite = std::filesystem::current_path() / "tessaro";
  std::filesystem::create_directories(suite / "Html");
  std::filesystem::create_directories(suite / "Help");
  std::ofstream(suite / "Html" / "gvalsum.html") << "<html></html>\n";
  std::ofstream(suite / "Help" / "valsum.chm") << "chm\n";
  Shell_State s;
  EXPECT_EQ(help_file(s, "valsum", "gvalsum.html", "/opt/suite/bin"), "/opt/suite/share/tessaro/html/gvalsum.html");
  s.suite_directory = suite.string();
  EXPECT_EQ(help_file(s, "valsum", "gvalsum.html", "/opt/suite/bin"), (suite / "Html" / "gvalsum.html").string());
  EXPECT_EQ(help_file(s, "reduxa", "greduxa.html", "/opt/suite/bin"), "/opt/suite/share/tessaro/html/greduxa.html");
  s.os_kind = "WIND";
  EXPECT_EQ(help_file(s, "valsum", "gvalsum.html", "/opt/suite/bin"), (suite / "Help" / "valsum.chm").string());
  std::filesystem::remove_all(suite);
}

TEST(FrontEndShell, AProgramThatIsNotThereIsNamed) {
  const Console_Run r = run_console_program("no_such_program_of_the_suite", "abc");
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.message.find("no_such_program_of_the_suite"), std::string::npos);
}

}  // namespace
