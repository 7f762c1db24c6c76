// The main program of the console refinement program: argument forms, the
// banner, the log file, the prompts and the interactive loop.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/front_console/console_main.h"
#include "refinement/front_console/console_names.h"
#include "refinement/front_console/console_sinks.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/front_console/console_session.h"
#include "tests/support/files.h"

namespace {

using console_test::Fake_Run;
using console_test::Session;
using console_test::stop_code_of;
namespace fs = std::filesystem;

// Goes through source_path because a Session makes its own directory the current one, so a path
// relative to the starting directory would not be found from inside a test.
std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/front_console/golden/" + name));
}

// Gives the code console_main stopped with, or -1 if it returned. An expected 0 therefore also
// requires that the program ended by a stop. The stop can be caught here because the Session
// constructor calls rt::throw_on_stop, so a Session must exist first.
int run_main(Fake_Run& run) {
  return stop_code_of([&] { tessaro::console_main(run.routine()); });
}

TEST(FrontConsoleMain, ArgumentForms) {
  struct Case {
    // The words after the program name; Session puts "tessarun" in front of them.
    std::vector<std::string> args;
    std::string job, data, ext;
    std::string log;  // "" when no log file is written
    bool end_prompt;
  };
  // A final ".pcr" is dropped from the job, and without a data argument the data name is split
  // from what remains: "a.b.pcr" gives job "a.b", then data "a" with extension ".b". Extensions
  // are cut to six characters with the dot, so ".abcdefgh" becomes ".abcde". The word "lprompt"
  // counts in lower case and as the last argument; "LPROMPT" names a log, and "lprompt" followed
  // by a third word is a data name.
  const std::vector<Case> cases = {
      {{"xx"}, "xx", "xx", "", "", false},
      {{"xx.pcr", "d1.xy"}, "xx", "d1", ".xy", "", false},
      {{"a.b.pcr"}, "a.b", "a", ".b", "", false},
      {{"xx", "d1.abcdefgh"}, "xx", "d1", ".abcde", "", false},
      {{"xx", "yy", "lprompt"}, "xx", "yy", "", "", true},
      {{"xx", "yy", "LPROMPT"}, "xx", "yy", "", "LPROMPT.log", false},
      // As the launchers start it: the code and "lprompt", no data file.
      {{"xx.pcr", "lprompt"}, "xx", "xx", "", "", true},
      {{"xx", "lprompt", "run1"}, "xx", "lprompt", "", "run1.log", false},
      {{"xx", "yy", "run1"}, "xx", "yy", "", "run1.log", false},
      {{"my job.pcr", "my data.xy"}, "my job", "my data", ".xy", "", false},
      {{"my job", "yy.dat", "my log"}, "my job", "yy", ".dat", "my log.log", false},
      {{"xx", "my data.dat"}, "xx", "my data", ".dat", "", false},
      {{"x y.pcr"}, "x y", "x y", "", "", false},
      // Directories: only the file-name part holds the extension.
      {{"../runs/nacl"}, "../runs/nacl", "../runs/nacl", "", "", false},
      {{"./nacl.pcr"}, "./nacl", "./nacl", "", "", false},
      {{"runs.v2/nacl", "../d/yy1"}, "runs.v2/nacl", "../d/yy1", "", "", false},
      {{"runs.v2/nacl.pcr", "d.1/yy.dat"}, "runs.v2/nacl", "d.1/yy", ".dat", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
    // A new Session for every case resets the globals and empties the directory, so a log left by
    // one case is not counted in the next. The single newline is there for the forms that wait for
    // Enter.
    Session s("forms", "\n", c.args);
    Fake_Run run;
    run.write_results = false;
    EXPECT_EQ(run_main(run), 0);
    ASSERT_EQ(run.calls.size(), 1u);
    EXPECT_EQ(run.calls[0].job, c.job);
    EXPECT_EQ(run.calls[0].data, c.data);
    EXPECT_EQ(run.calls[0].ext, c.ext);
    EXPECT_EQ(run.calls[0].mode, 0);
    EXPECT_EQ(run.calls[0].run_mode, 0);
    // Fake_Run copies the unit during the call, so this is where messages went while the run was
    // active: 6 is the screen, 34 the log file.
    EXPECT_EQ(run.calls[0].message_unit, c.log.empty() ? 6 : 34);
    // Has to be read while the Session lives, as its destructor sets end_prompt back to false.
    EXPECT_EQ(tessaro::end_prompt, c.end_prompt);
    std::vector<std::string> logs;
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().extension() == ".log") logs.push_back(e.path().filename().string());
    // Compares the whole list, so a log under a wrong name or a second one fails as well as a
    // missing one.
    EXPECT_EQ(logs, c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
    const std::string screen = s.screen();
    // The prompt for Enter only after "lprompt"; never the continue question.
    EXPECT_EQ(screen.find("Please press <Enter>") != std::string::npos, c.end_prompt);
    EXPECT_EQ(screen.find("Do you want to continue"), std::string::npos);
  }
}

TEST(FrontConsoleMain, SingleRunScreenGolden) {
  Session s("single", "", {"xx", "d1.xy"});
  Fake_Run run;
  run.write_results = false;
  EXPECT_EQ(run_main(run), 0);
  // The banner names the system of this build.
  EXPECT_EQ(rt::trim(tessaro::run_identity.system_name), tessaro::build_system_code());
  EXPECT_EQ(s.screen(), golden("single_run_screen.txt"));
}

TEST(FrontConsoleMain, LogFileTakesEveryMessageAfterTheBanner) {
  Session s("logged", "", {"xx", "yy", "run1"});
  Fake_Run run;
  run.write_results = false;
  EXPECT_EQ(run_main(run), 0);
  EXPECT_EQ(s.screen(), golden("log_run_screen.txt"));
  EXPECT_EQ(klvr_test::read_file("run1.log"), golden("log_run_log.txt"));
}

TEST(FrontConsoleMain, LogFileReplacesAnOldOne) {
  Session s("relog", "", {"xx", "yy", "run1"});
  // Written after the Session is made, since its constructor empties the directory. Old text kept
  // by appending, or left behind a shorter new text, would break the comparison with the golden
  // log.
  klvr_test::write_file("run1.log", std::string(5000, 'x') + "\n");
  Fake_Run run;
  run.write_results = false;
  EXPECT_EQ(run_main(run), 0);
  // Called for its effect, not its text: it closes all units, the log's included, before run1.log
  // is read.
  s.screen();
  EXPECT_EQ(klvr_test::read_file("run1.log"), golden("log_run_log.txt"));
}

TEST(FrontConsoleMain, LogFileThatCannotBeCreatedStopsWithItsName) {
  // The directory was just emptied, so missing_dir does not exist and the open fails.
  Session s("nolog", "", {"xx", "yy", "missing_dir/run1"});
  Fake_Run run;
  EXPECT_EQ(run_main(run), 1);
  // The log is opened before the run routine is called, so a failure there leaves no recorded
  // call.
  EXPECT_TRUE(run.calls.empty());
  const auto lines = klvr_test::split_lines(s.screen());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), " => Error opening file: missing_dir/run1.log Unit:34");
}

TEST(FrontConsoleMain, BannerSystemLineByCode) {
  struct Case {
    std::string code, line;
  };
  // "XYZ" shows the fallback for a code that has no line of its own.
  const std::vector<Case> cases = {
      {"WIN", " =>                  (Multi_Pattern: WindowsConsole-version)"},
      {"LIN", " =>                      (Multi_Pattern: Linux-version)"},
      {"MAC", " =>                      (Multi_Pattern: MacIntosh-version)"},
      {"SOL", " =>                      (Multi_Pattern: Solaris-version)"},
      {"XYZ", " =>                      (Multi_Pattern: generic-version)"},
  };
  for (const Case& c : cases) {
    Session s("banner", "");
    // Session has reset the sink bodies and this test bypasses console_main, so the sinks are
    // installed here before the banner is written.
    tessaro::install_console_sinks();
    rt::assign(tessaro::run_identity.system_name, c.code);
    tessaro::write_console_banner();
    const auto lines = klvr_test::split_lines(s.screen());
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[6], c.line);
    EXPECT_EQ(lines[7], "  ");
  }
}

TEST(FrontConsoleMain, InteractiveRunsGolden) {
  // A code, then "s" (the same job again), then "a" and a second code, then
  // Enter: three runs, two banners after the first.
  Session s("interactive", "nacl\ns\na\nkcl\n\n");
  Fake_Run run;
  run.write_results = false;
  EXPECT_EQ(run_main(run), 0);
  ASSERT_EQ(run.calls.size(), 3u);
  EXPECT_EQ(run.calls[0].job, "nacl");
  EXPECT_EQ(run.calls[1].job, "nacl");
  EXPECT_EQ(run.calls[2].job, "kcl");
  // A typed code leaves the data name empty, whereas the single argument "xx" also fills it with
  // "xx".
  for (const auto& c : run.calls) {
    EXPECT_EQ(c.data, "");
    EXPECT_EQ(c.ext, "");
  }
  EXPECT_EQ(s.screen(), golden("interactive_screen.txt"));
}

TEST(FrontConsoleMain, TypedCodeIsTakenAsTyped) {
  // The suffix stays on a typed code, unlike the argument "xx.pcr", which gives job "xx". The "q"
  // line answers the question after the run and ends the loop.
  Session s("typed", "xx.pcr\nq\n");
  Fake_Run run;
  run.write_results = false;
  EXPECT_EQ(run_main(run), 0);
  ASSERT_EQ(run.calls.size(), 1u);
  EXPECT_EQ(run.calls[0].job, "xx.pcr");
}

TEST(FrontConsoleMain, EmptyCodeStopsBeforeAnyRun) {
  // An empty line, a line of blanks, and a keyboard already at its end.
  for (const std::string keyboard : {"\n", "   \n", ""}) {
    Session s("empty", keyboard);
    Fake_Run run;
    EXPECT_EQ(run_main(run), 1);
    EXPECT_TRUE(run.calls.empty());
    const auto lines = klvr_test::split_lines(s.screen());
    ASSERT_FALSE(lines.empty());
    // The prompt does not end its line, so the message follows it on the same one.
    EXPECT_EQ(lines.back(), "  ==> Give the code of the files (xx for xx.pcr):  =>   No input file has been provided!");
  }
}

TEST(FrontConsoleMain, DataFilesOfEveryPatternAreListed) {
  Session s("patterns", "", {"xx", "d1.xy"});
  Fake_Run run;
  run.write_results = false;
  // Fake_Run sets npatt to 2 during the call, replacing the 1 set by Session; the names of pattern
  // 2 must be given after the Session, which clears run_identity.
  run.patterns = 2;
  tessaro::run_identity.data_file_name(2) = rt::ftext(512, "second");
  tessaro::run_identity.data_file_ext(2) = rt::ftext(6, ".dat");
  EXPECT_EQ(run_main(run), 0);
  const std::string screen = s.screen();
  EXPECT_NE(screen.find(" => Data Files :\n =>             - d1.xy\n =>             - second.dat\n"
                        " => PCR  File  : xx\n"),
            std::string::npos);
}

TEST(FrontConsoleMain, SequentialModeSelectedByTheFirstWord) {
  struct Case {
    std::vector<std::string> args;
    std::string keyboard;
  };
  // The first word selects the mode by how it begins, in either case: "Cyclic" works like "cyc".
  // "sequence1.pcr" matches too, and its answers then come from the keyboard, with empty lines for
  // the later questions.
  const std::vector<Case> cases = {
      {{"seq", "xx", "y", "1", "3"}, "\n"},
      {{"SEQ", "xx", "y", "1", "3"}, "\n"},
      {{"cyc", "xx", "y", "1", "3"}, "\n"},
      {{"sequential", "xx", "y", "1", "3"}, "\n"},
      {{"Cyclic", "xx", "y", "1", "3"}, "\n"},
      // No single job of that name: the series is asked for on the console.
      {{"sequence1.pcr"}, "xx\ny\n1\n3\n\n\n\n\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Session s("seqword", c.keyboard, c.args);
    for (const char* name : {"y1.dat", "y3.dat"}) klvr_test::write_file(name, "");
    // write_results keeps its default of true here, so each run leaves result files for the series
    // to handle.
    Fake_Run run;
    // y2.dat is missing: the series ends with status 1 after y3.dat ran.
    EXPECT_EQ(run_main(run), 1);
    ASSERT_EQ(run.calls.size(), 2u);
    EXPECT_EQ(run.calls[0].job, "xx");
    EXPECT_EQ(run.calls[0].data, "y1");
    EXPECT_EQ(run.calls[1].data, "y3");
    EXPECT_EQ(run.calls[0].run_mode, 1);
    // The series logs to unit 34 without a log argument, in a file named after the job.
    EXPECT_EQ(run.calls[0].message_unit, 34);
    EXPECT_FALSE(tessaro::end_prompt);
    s.screen();
    // The END line closes the series' log.
    const auto log = klvr_test::read_lines("xx.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), " =>  END");
  }
}

TEST(FrontConsoleMain, TypedSequentialCodeStartsTheDialogue) {
  // "seq" answers the prompt for the code; then come job, data name, first and last number, and
  // empty lines for the remaining questions. With 1 to 2 and both files present, the status is 0.
  Session s("typedseq", "seq\nxx\nyy\n1\n2\n\n\n\n\n\n");
  for (const char* name : {"yy1.dat", "yy2.dat"}) klvr_test::write_file(name, "");
  Fake_Run run;
  EXPECT_EQ(run_main(run), 0);
  ASSERT_EQ(run.calls.size(), 2u);
  EXPECT_EQ(run.calls[0].job, "xx");
  EXPECT_EQ(run.calls[1].data, "yy2");
  // The extension was not typed; the series supplies ".dat".
  EXPECT_EQ(run.calls[1].ext, ".dat");
}

}  // namespace
