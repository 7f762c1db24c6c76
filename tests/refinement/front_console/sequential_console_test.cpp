// The sequential mode of the console program: parameters from the command
// line and from the dialogue, the log file, the number format of the data
// files, the result line of each run, and the deletes and copies of result
// files.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "refinement/front_console/console_sinks.h"
#include "refinement/front_console/sequential_console.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/front_console/console_session.h"
#include "tests/support/files.h"

namespace {

using console_test::Fake_Run;
using console_test::Session;
using console_test::stop_code_of;
namespace fs = std::filesystem;

// Runs the sequential mode over small sets of data files, with a Fake_Run standing in for the
// refinement and recording its calls. A test opens a Session with the keyboard text, creates data
// files with touch, and starts the driver, mostly through series, which installs the sinks and
// sets the run mode first. It then compares the recorded calls, the screen, the job's log and the
// result files left on disk. The counter, the run mode and the temperature settings are globals of
// the engine, so they are read back directly after the series.
std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/front_console/golden/" + name));
}

// The content names the file. A bare name has an empty parent path, which is no directory to
// create, so that step is skipped for it.
void touch(const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    const fs::path p(n);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    klvr_test::write_file(p, "data " + n + "\n");
  }
}

// Keeps the order of the calls, so comparing with this list checks the sequence of the runs as
// well as their names.
std::vector<std::string> data_names(const Fake_Run& run) {
  std::vector<std::string> v;
  for (const auto& c : run.calls) v.push_back(c.data + c.ext);
  return v;
}

// The driver as the main program calls it: console sinks installed, the
// series flag set.
int series(const std::string& rest, Fake_Run& run) {
  tessaro::install_console_sinks();
  tessaro::screen_state.run_mode = 1;
  // Gives -1 when the driver returns and the stop code when it stops. The driver's own status is
  // dropped here, so -1 does not mean that every file was processed; StatusOfTheSeries reads that
  // status itself.
  return stop_code_of([&] { tessaro::sequential_mode_console(rest, run.routine()); });
}

std::string result_line(const std::string& name, const std::string& chi2_field) {
  return rt::ftext(59, "      ## Tessaro processing " + name) + ": Chi2 = " + chi2_field;
}

TEST(FrontConsoleSequential, CommandLineSeriesGolden) {
  Session s("series", "\n");
  // With yy2.dat left out, the series 1 to 3 has a gap in the middle, which must be passed over
  // without ending the series.
  touch({"yy1.dat", "yy3.dat"});
  Fake_Run run;
  EXPECT_EQ(series("xx yy 1 3", run), -1);
  EXPECT_EQ(data_names(run), (std::vector<std::string>{"yy1.dat", "yy3.dat"}));
  for (const auto& c : run.calls) {
    EXPECT_EQ(c.job, "xx");
    EXPECT_EQ(c.mode, 0);
    EXPECT_EQ(c.run_mode, 1);
    // During a run message lines go to unit 34, the log, and not to the screen.
    EXPECT_EQ(c.message_unit, 34);
  }
  EXPECT_EQ(run.calls[0].counter, 0);
  EXPECT_EQ(run.calls[1].counter, 1);
  // The counter starts at 0 and moves on only for processed files: the runs see 0 and 1, the
  // missing yy2.dat adds nothing, and 2 is left at the end.
  EXPECT_EQ(tessaro::sequence_counter, 2);
  EXPECT_EQ(s.screen(), golden("sequential_screen.txt"));
  EXPECT_EQ(klvr_test::read_file("xx.log"), golden("sequential_log.txt"));
  // Listing and summary deleted, nothing copied.
  EXPECT_FALSE(fs::exists("xx.out"));
  EXPECT_FALSE(fs::exists("xx.sum"));
  // The job's own profile file stays; only a copy under the data file's name has to be asked for.
  EXPECT_TRUE(fs::exists("xx.prf"));
  EXPECT_FALSE(fs::exists("yy1.prf"));
  EXPECT_FALSE(fs::exists("yy3_1.hkl"));
}

TEST(FrontConsoleSequential, ResultLineChi2Field) {
  Session s("chi2", "\n");
  const std::string long_code(45, 'a');
  touch({"yy1.dat", "yy2.dat", "yy3.dat", "yy4.dat", "yy5.dat", "yy6.dat", "yy7.dat", "yy8.dat"});
  Fake_Run run;
  // One value for each of the eight runs, in order. They lie on both sides of the limits where the
  // field changes from fixed to exponent form.
  run.chi2 = {0.123f, 1.23f, 12.3f, 123.0f, 1234.5f, 0.0999f, 999.6f, 1.0e12f};
  EXPECT_EQ(series("xx yy 1 8 n n n n n n", run), -1);
  // The field is 12 wide with three significant digits. Values from 0.1 up to 1000 are fixed,
  // followed by four blanks, and others take an exponent. The choice is made after rounding: 999.6
  // becomes 1000 in three digits and is written 0.100E+04, while 0.0999 stays below 0.1 and gives
  // 0.999E-01.
  const std::vector<std::string> fields = {"   0.123    ", "    1.23    ", "    12.3    ", "    123.    ",
                                           "   0.123E+04", "   0.999E-01", "   0.100E+04", "   0.100E+13"};
  std::vector<std::string> lines;
  for (const std::string& line : klvr_test::split_lines(s.screen()))
    if (line.find("## Tessaro processing") != std::string::npos) lines.push_back(line);
  ASSERT_EQ(lines.size(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i)
    EXPECT_EQ(lines[i], result_line("yy" + std::to_string(i + 1) + ".dat", fields[i]));

  // A name that reaches column 60 is overwritten from there.
  Session t("chi2long", "\n");
  touch({long_code + "1.dat"});
  Fake_Run one;
  one.chi2 = {2.5f};
  EXPECT_EQ(series("xx " + long_code + " 1 1 n n n n n n", one), -1);
  std::string expected = "      ## Tessaro processing " + long_code + "1.dat";
  // The untrimmed text has 28 + 45 + 5 = 78 characters, so only the first 31 of the name remain in
  // front of the Chi2 part.
  expected = expected.substr(0, 59) + ": Chi2 = " + "    2.50    ";
  // The newlines on both sides make this match a whole line, not a piece of a longer one.
  EXPECT_NE(t.screen().find("\n" + expected + "\n"), std::string::npos);
}

TEST(FrontConsoleSequential, NumberFormatOfTheDataFiles) {
  std::vector<std::string> three_digits;
  // Zero-padded to three digits, yy001.dat to yy120.dat, so the numbers "1 120" on the command
  // line do not show the width themselves.
  for (int i = 1; i <= 120; ++i) three_digits.push_back(rt::fmt("(a,i3.3,a)", "yy", i, ".dat"));
  std::vector<std::string> one_to_ten;
  for (int i = 1; i <= 10; ++i) one_to_ten.push_back("yy" + std::to_string(i) + ".dat");
  struct Case {
    std::string name;
    std::vector<std::string> files;
    std::string rest;
    std::vector<std::string> runs;  // empty: the abnormal end
  };
  // The file of the first number has to exist, and its plain form is tried before padded ones:
  // with yy7.dat and yy07.dat both there, yy7.dat runs, and yy08.dat is then not looked for in
  // place of yy8.dat. Counting down from 10, yy10.dat fits both forms, and the files of the
  // smaller numbers settle it: yy9.dat in one case, yy02.dat in the other. The width is a minimum,
  // so 1000 after 098 keeps four digits. A negative number is refused even though yy-1.dat exists.
  const std::vector<Case> cases = {
      {"three digits", three_digits, "xx yy 1 120", three_digits},
      {"own digits first", {"yy7.dat", "yy07.dat", "yy08.dat"}, "xx yy 7 8", {"yy7.dat"}},
      {"eight digits", {"yy00000007.dat", "yy00000008.dat"}, "xx yy 7 8", {"yy00000007.dat", "yy00000008.dat"}},
      {"downwards",
       one_to_ten,
       "xx yy 10 1",
       {"yy10.dat", "yy9.dat", "yy8.dat", "yy7.dat", "yy6.dat", "yy5.dat", "yy4.dat", "yy3.dat", "yy2.dat", "yy1.dat"}},
      {"downwards padded", {"yy01.dat", "yy02.dat", "yy10.dat"}, "xx yy 10 1", {"yy10.dat", "yy02.dat", "yy01.dat"}},
      {"from zero", {"yy0.dat", "yy1.dat"}, "xx yy 0 1", {"yy0.dat", "yy1.dat"}},
      {"from zero padded", {"yy000.dat", "yy001.dat"}, "xx yy 0 1", {"yy000.dat", "yy001.dat"}},
      {"wider numbers keep their digits",
       {"yy098.dat", "yy099.dat", "yy100.dat", "yy1000.dat"},
       "xx yy 98 1000",
       {"yy098.dat", "yy099.dat", "yy100.dat", "yy1000.dat"}},
      {"no first file", {"yy2.dat"}, "xx yy 1 2", {}},
      {"negative", {"yy-1.dat", "yy1.dat"}, "xx yy -1 1", {}},
      {"extension", {"yy1.xy", "yy1.dat"}, "xx yy.xy 1 1", {"yy1.xy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s("width", "\n");
    touch(c.files);
    Fake_Run run;
    // Only the choice of names matters here, so the runs leave no result files.
    run.write_results = false;
    // The abnormal end is a normal return too, not a stop, so it has to be recognised by its text
    // on the screen.
    EXPECT_EQ(series(c.rest, run), -1);
    EXPECT_EQ(data_names(run), c.runs);
    const std::string screen = s.screen();
    const bool abnormal = screen.find(
                              " => Abnormal end... Illegal format of names of data files! \n"
                              " => Press <Enter> to close this session ....\n") != std::string::npos;
    EXPECT_EQ(abnormal, c.runs.empty());
    // The log keeps its header either way.
    EXPECT_NE(klvr_test::read_file("xx.log").find("L O G   F I L E"), std::string::npos);
  }
}

TEST(FrontConsoleSequential, OptionsFromTheCommandLine) {
  struct Case {
    std::string rest;
    bool prf, hkl, mic, dis, calc, close_prompt;
    std::int32_t counter;
    std::string temperature;  // "" when not given
  };
  // After the two numbers come five yes/no letters, for the prf, hkl, mic and dis copies and the
  // calc file, in either case, apart or run together. A sixth decides on the closing prompt, and a
  // number after it is the starting counter. What is left out means no for the first five, yes for
  // the prompt and 0 for the counter. So "ynyny" asks for prf, mic and calc and keeps the prompt.
  // A temperature file name at the end of the line may contain a blank.
  const std::vector<Case> cases = {
      {"xx yy 1 1", false, false, false, false, false, true, 0, ""},
      {"xx yy 1 1 y n y n n n", true, false, true, false, false, false, 0, ""},
      {"xx yy 1 1 Y Y Y Y Y", true, true, true, true, true, true, 0, ""},
      {"xx yy 1 1 ynyny", true, false, true, false, true, true, 0, ""},
      {"xx yy 1 1 n n n n n y 100", false, false, false, false, false, true, 100, ""},
      {"xx yy 1 1 y y y y y n 0 -temp tfile.dat", true, true, true, true, true, false, 0, "tfile.dat"},
      {"xx yy 1 1 n n n n n n -temp my temperatures.dat", false, false, false, false, false, false, 0,
       "my temperatures.dat"},
      {"xx yy 1 1 n n", false, false, false, false, false, true, 0, ""},
      // "-temp FILE" wherever it stands after the numbers.
      {"xx yy 1 1 ynnnn -temp temps.txt", true, false, false, false, false, true, 0, "temps.txt"},
      {"xx yy 1 1 -temp temps.txt", false, false, false, false, false, true, 0, "temps.txt"},
      {"xx yy 1 1 y n n n n -temp temps.txt", true, false, false, false, false, true, 0, "temps.txt"},
      {"xx yy 1 1 ynnnn n -temp temps.txt", true, false, false, false, false, false, 0, "temps.txt"},
      {"xx yy 1 1 -temp temps.txt ynnnn n", true, false, false, false, false, false, 0, "temps.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    Session s("options", "\n");
    touch({"yy1.dat"});
    // Temperature files that give yy1.dat its temperature.
    for (const char* f : {"temps.txt", "tfile.dat", "my temperatures.dat"})
      klvr_test::write_file(f, "yy1.dat TSAMP 300\n");
    Fake_Run run;
    // With two phases the per-phase results carry the numbers 1 and 2, and the checks below look
    // for the second one as well.
    run.phases = 2;
    EXPECT_EQ(series(c.rest, run), -1);
    ASSERT_EQ(run.calls.size(), 1u);
    EXPECT_EQ(run.calls[0].counter, c.counter);
    // One file is processed, so the counter ends one above its start: 100 on the command line
    // leaves 101.
    EXPECT_EQ(tessaro::sequence_counter, c.counter + 1);
    EXPECT_EQ(fs::exists("yy1.prf"), c.prf);
    EXPECT_EQ(fs::exists("yy1_2.hkl"), c.hkl);
    // The one mic option covers three kinds of file: .mic, .str and .siz.
    EXPECT_EQ(fs::exists("yy1_2.mic") && fs::exists("yy1_strain_2.str") && fs::exists("yy1_size_2.siz"), c.mic);
    EXPECT_EQ(fs::exists("yy1_1.dis") && fs::exists("yy1_2.dis"), c.dis);
    EXPECT_EQ(tessaro::write_calc_file, c.calc);
    EXPECT_EQ(tessaro::use_temperature_file, !c.temperature.empty());
    // The global is trimmed before it is compared, so blanks filling up its end do not count.
    EXPECT_EQ(std::string(rt::trim(tessaro::temperature_file)), c.temperature);
    const std::string screen = s.screen();
    EXPECT_EQ(screen.find("Press <Enter> to close this session") != std::string::npos, c.close_prompt);
    // The number reported is the final counter, not the runs of this series alone: starting from
    // 100, a single file gives "  101".
    EXPECT_NE(screen.find(" => Number of processed files: " + rt::fmt("(i5)", c.counter + 1)), std::string::npos);
    EXPECT_EQ(screen.find("No file processed!"), std::string::npos);
  }
}

TEST(FrontConsoleSequential, CommandLineErrors) {
  // Too few words, a word in place of either number, and a number with a fraction all end the same
  // way, with code 1.
  for (const std::string rest : {"xx yy 1", "xx yy", "xx", "xx yy a b", "xx yy 1 b", "xx yy 1.5 3"}) {
    SCOPED_TRACE(rest);
    Session s("errors", "\n");
    touch({"yy1.dat"});
    Fake_Run run;
    EXPECT_EQ(series(rest, run), 1);
    EXPECT_TRUE(run.calls.empty());
    EXPECT_EQ(s.screen(), "  ==> Error in command line! cmd_line=" + rest + "\n");
    // The command line is checked before the log is opened, so a mistyped line leaves no log
    // behind.
    EXPECT_FALSE(fs::exists("xx.log"));
  }
}

// A temperature file that cannot be read would give every run of the
// series no temperature: the series is refused before its first run, the
// file named, and the log of the series before stays.
TEST(FrontConsoleSequential, TemperatureFileThatCannotBeReadStopsBeforeAnyRun) {
  struct Case {
    std::string rest, screen;
  };
  // Three separate causes with their own texts: no such file, a name that is there but is a
  // directory, and -temp as the last word with no name after it.
  const std::vector<Case> cases = {
      {"xx yy 1 3 ynnnn -temp nosuch.txt",
       " => The temperature file of -temp does not exist: nosuch.txt (the series is not run)\n"},
      {"xx yy 1 3 -temp folder", " => The temperature file of -temp cannot be read: folder (the series is not run)\n"},
      {"xx yy 1 3 ynnnn -temp", " => -temp names no temperature file: the series is not run\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    Session s("temperature", "\n");
    touch({"yy1.dat", "yy2.dat", "yy3.dat"});
    fs::create_directories("folder");
    klvr_test::write_file("xx.log", "the log of the last series\n");
    Fake_Run run;
    EXPECT_EQ(series(c.rest, run), 1);
    EXPECT_TRUE(run.calls.empty());
    EXPECT_EQ(s.screen(), c.screen);
    // Opening the log replaces the old one, so the temperature file has to be checked before that
    // step.
    EXPECT_EQ(klvr_test::read_file("xx.log"), "the log of the last series\n");
  }
}

TEST(FrontConsoleSequential, CopiesKeepEveryRunsFiles) {
  Session s("copies", "");
  touch({"yy5.xy", "yy6.xy", "yy8.xy"});
  // Lies where the first copy will go, so the test fails if an existing file is kept instead of
  // being replaced.
  klvr_test::write_file("yy5.prf", "an older copy\n");
  Fake_Run run;
  run.phases = 2;
  EXPECT_EQ(series("xx yy.xy 5 8 y y y y n n", run), -1);
  EXPECT_EQ(data_names(run), (std::vector<std::string>{"yy5.xy", "yy6.xy", "yy8.xy"}));
  for (const std::string n : {"yy5", "yy6", "yy8"}) {
    SCOPED_TRACE(n);
    // Each copy holds what the run of that data file wrote (an older copy is replaced).
    EXPECT_EQ(klvr_test::read_file(n + ".prf"), n + ".xy.prf");
    for (const std::string p : {"1", "2"}) {
      // The text read back consists of the data file's name and the name of the result file it was
      // copied from. Since the runs share the job's result names, xx1.hkl has to be copied to
      // yy5_1.hkl before the run of yy6.xy writes it again.
      EXPECT_EQ(klvr_test::read_file(n + "_" + p + ".hkl"), n + ".xy xx" + p + ".hkl");
      EXPECT_EQ(klvr_test::read_file(n + "_" + p + ".mic"), n + ".xy xx" + p + ".mic");
      EXPECT_EQ(klvr_test::read_file(n + "_strain_" + p + ".str"), n + ".xy xx_strain_" + p + ".str");
      EXPECT_EQ(klvr_test::read_file(n + "_size_" + p + ".siz"), n + ".xy xx_size_" + p + ".siz");
      EXPECT_EQ(klvr_test::read_file(n + "_" + p + ".dis"), n + ".xy xx_" + p + ".dis");
    }
  }
  EXPECT_FALSE(fs::exists("yy7.prf"));
  EXPECT_FALSE(fs::exists("xx.out"));
  EXPECT_FALSE(fs::exists("xx.sum"));
  EXPECT_FALSE(fs::exists("yy5_3.hkl"));
}

TEST(FrontConsoleSequential, MissingResultFilesAreSkipped) {
  Session s("missing", "\n");
  touch({"yy1.dat"});
  Fake_Run run;
  // The four copies are asked for but the run leaves nothing to copy. That must pass silently,
  // both on the screen and in the log.
  run.write_results = false;
  EXPECT_EQ(series("xx yy 1 1 y y y y n", run), -1);
  ASSERT_EQ(run.calls.size(), 1u);
  EXPECT_FALSE(fs::exists("yy1.prf"));
  EXPECT_EQ(s.screen().find("Cannot copy"), std::string::npos);
  EXPECT_EQ(klvr_test::read_file("xx.log").find("Cannot copy"), std::string::npos);
}

TEST(FrontConsoleSequential, NamesWithShellCharacters) {
  // Job and data codes holding blanks, quotes, ";" and "$(...)" are plain
  // names: nothing in them is ever run.
  const std::string job = "my job;touch PWNED1";
  const std::string data = "d 'q\"x;$(touch PWNED2)`touch PWNED3`";
  // The lines answer the dialogue in order: job code, data code, first and last number, the four
  // copy questions, and the closing prompt.
  Session s("shell", job + "\n" + data + "\n1\n2\ny\ny\ny\ny\n\n");
  touch({data + "1.dat", data + "2.dat"});
  Fake_Run run;
  EXPECT_EQ(series("", run), -1);
  ASSERT_EQ(run.calls.size(), 2u);
  EXPECT_EQ(run.calls[0].job, job);
  EXPECT_EQ(run.calls[1].data, data + "2");
  for (const std::string& n : {data + "1", data + "2"}) {
    EXPECT_EQ(klvr_test::read_file(n + ".prf"), n + ".dat.prf");
    EXPECT_EQ(klvr_test::read_file(n + "_1.hkl"), n + ".dat " + job + "1.hkl");
    EXPECT_TRUE(fs::exists(n + "_1.mic"));
    EXPECT_TRUE(fs::exists(n + "_strain_1.str"));
    EXPECT_TRUE(fs::exists(n + "_size_1.siz"));
    EXPECT_TRUE(fs::exists(n + "_1.dis"));
  }
  // Deleting has to work on these names too, not only copying.
  EXPECT_FALSE(fs::exists(job + ".out"));
  EXPECT_FALSE(fs::exists(job + ".sum"));
  EXPECT_TRUE(fs::exists(job + ".log"));
  // Files with these names could only appear if some part of a job or data code were run as a
  // command.
  for (const char* p : {"PWNED", "PWNED1", "PWNED2", "PWNED3"}) EXPECT_FALSE(fs::exists(p));
  s.screen();

  Session t("shellword", "\n");
  Fake_Run two;
  // The first call has no matching data file and so makes no run. The same line is given again
  // once the file exists. Words are split at blanks only, which makes "job;ls" the job and
  // "yy;touch$(id)" the data code.
  EXPECT_EQ(series("job;ls yy;touch$(id).dat 1 1 y", two), -1);
  EXPECT_TRUE(two.calls.empty());
  touch({"yy;touch$(id)1.dat"});
  EXPECT_EQ(series("job;ls yy;touch$(id).dat 1 1 y", two), -1);
  ASSERT_EQ(two.calls.size(), 1u);
  EXPECT_EQ(two.calls[0].data, "yy;touch$(id)1");
  EXPECT_TRUE(fs::exists("yy;touch$(id)1.prf"));
  EXPECT_FALSE(fs::exists("job;ls.out"));
  for (const char* p : {"PWNED", "PWNED2"}) EXPECT_FALSE(fs::exists(p));
}

TEST(FrontConsoleSequential, NamesWithDirectories) {
  Session s("dirs", "");
  touch({"d.v1/yy1.xy", "d.v1/yy2.xy", "d/zz1.dat"});
  // Created by the test because the log goes into the job's directory; where that directory is
  // missing, the series stops.
  fs::create_directories("runs.2");
  Fake_Run run;
  // The dots in "runs.2" and "d.v1" belong to directories: the job code is kept whole, and the
  // extension .xy comes from the file name alone.
  EXPECT_EQ(series("runs.2/xx d.v1/yy.xy 1 2 y n n n n n", run), -1);
  EXPECT_EQ(data_names(run), (std::vector<std::string>{"d.v1/yy1.xy", "d.v1/yy2.xy"}));
  EXPECT_EQ(run.calls[0].job, "runs.2/xx");
  EXPECT_TRUE(fs::exists("runs.2/xx.log"));
  EXPECT_FALSE(fs::exists("runs.2/xx.out"));
  // The copy is placed beside its data file, not in the job's directory.
  EXPECT_EQ(klvr_test::read_file("d.v1/yy2.prf"), "d.v1/yy2.xy.prf");

  Fake_Run other;
  // The dot of "./" must not be taken for an extension, so .dat is used as for a plain name.
  EXPECT_EQ(series("xx ./d/zz 1 1 n n n n n n", other), -1);
  EXPECT_EQ(data_names(other), std::vector<std::string>{"./d/zz1.dat"});
}

TEST(FrontConsoleSequential, DialogueGolden) {
  // Enter takes the job code as data code; a word where a number is asked
  // for asks again.
  Session s("dialogue", "xx\n\nabc\n1\n2\ny\nn\nY\n\n\n");
  touch({"xx1.dat", "xx2.dat"});
  Fake_Run run;
  run.phases = 1;
  EXPECT_EQ(series("", run), -1);
  EXPECT_EQ(data_names(run), (std::vector<std::string>{"xx1.dat", "xx2.dat"}));
  // The replies after the numbers are y, n, Y and an empty line: prf is copied, hkl is not, mic
  // is, and the empty reply for dis counts as no.
  EXPECT_TRUE(fs::exists("xx1.prf"));
  EXPECT_FALSE(fs::exists("xx1_1.hkl"));
  EXPECT_TRUE(fs::exists("xx2_1.mic"));
  EXPECT_FALSE(fs::exists("xx2_1.dis"));
  EXPECT_EQ(s.screen(), golden("sequential_dialogue_screen.txt"));
}

TEST(FrontConsoleSequential, DialogueEndsWithTheInput) {
  Session s("dialogue_eof", "xx\nyy\n");
  Fake_Run run;
  // The input ends where the first number is asked for. A wrong word there asks again, but the end
  // of the input has to stop with code 1, or the question would repeat forever.
  EXPECT_EQ(series("", run), 1);
  EXPECT_TRUE(run.calls.empty());
}

// A run that stops on an error (a pattern that cannot be read) is named and
// skipped as a missing file is; the rest of the series runs, and the log
// keeps every finished run. The reason stands on the screen above the line
// that names the file, as in the log (it was in the log only).
TEST(FrontConsoleSequential, FatalErrorInARunSkipsThatFile) {
  Session s("fatal", "\n");
  touch({"yy1.dat", "yy2.dat", "yy3.dat"});
  Fake_Run run;
  auto inner = run.routine();
  int calls = 0;
  // The inner routine runs first, so the second call is recorded like the others before it stops.
  tessaro::Run_Routine failing = [&](std::int32_t mode) {
    inner(mode);
    if (++calls == 2) tessaro::stop_warning_box(" => Error opening file: yy2.dat Unit: 3", 1);
  };
  tessaro::install_console_sinks();
  tessaro::screen_state.run_mode = 1;
  // The stop raised inside the second run must not leave the driver, hence -1 here. The driver is
  // called directly because series takes a Fake_Run and not a routine.
  EXPECT_EQ(stop_code_of([&] { tessaro::sequential_mode_console("xx yy 1 3", failing); }), -1);
  EXPECT_EQ(data_names(run), (std::vector<std::string>{"yy1.dat", "yy2.dat", "yy3.dat"}));
  // Three runs were started but the one that stopped is not counted.
  EXPECT_EQ(tessaro::sequence_counter, 2);
  EXPECT_FALSE(fs::exists("yy2.prf"));
  const std::string screen = s.screen();
  EXPECT_NE(screen.find(" => Error opening file: yy2.dat Unit: 3\n"
                        " => yy2.dat could not be processed (see the lines above): skipped\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find(" => Files that could not be processed:    1: yy2.dat"), std::string::npos) << screen;
  const auto log = klvr_test::read_lines("xx.log");
  const auto at = std::find(log.begin(), log.end(), " => Error opening file: yy2.dat Unit: 3");
  ASSERT_NE(at, log.end());
  // The reason has to come directly before the line that names the file, since that line refers to
  // "the lines above".
  EXPECT_EQ(*(at + 1), " => yy2.dat could not be processed (see the lines above): skipped");
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string(80, '-')), 3);
  // The summary of skipped files closes the log, with the count in a field of five ahead of the
  // names.
  EXPECT_EQ(log.back(), " => Files that could not be processed:    1: yy2.dat");
}

// The status the program ends a series with: 0 when every file of it was
// processed, 1 when one could not be (missing, or its run stopped on an
// error), after the others ran, and 1 when its names match no file.
TEST(FrontConsoleSequential, StatusOfTheSeries) {
  struct Case {
    std::string name;
    std::vector<std::string> files;
    int stopping_run;  // the run that stops on an error (0: none)
    int status;
    std::vector<std::string> runs;
  };
  const std::vector<Case> cases = {
      {"every file", {"yy1.dat", "yy2.dat", "yy3.dat"}, 0, 0, {"yy1.dat", "yy2.dat", "yy3.dat"}},
      {"a file missing in the middle", {"yy1.dat", "yy3.dat"}, 0, 1, {"yy1.dat", "yy3.dat"}},
      {"a run that stops", {"yy1.dat", "yy2.dat", "yy3.dat"}, 2, 1, {"yy1.dat", "yy2.dat", "yy3.dat"}},
      {"no file", {}, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s("status", "\n\n");
    touch(c.files);
    Fake_Run run;
    auto inner = run.routine();
    int calls = 0;
    const tessaro::Run_Routine routine = [&](std::int32_t mode) {
      inner(mode);
      // Calls are counted from 1, so a stopping_run of 0 never matches and that case runs without
      // an error.
      if (++calls == c.stopping_run) tessaro::stop_warning_box(" => Error opening file: yy2.bac Unit:12", 1);
    };
    tessaro::install_console_sinks();
    tessaro::screen_state.run_mode = 1;
    // A value the driver is not expected to return, so a status that was never assigned would fail
    // the comparison.
    int status = -1;
    // In all four cases the driver returns; a failed file shows in the status and not as a stop
    // code.
    EXPECT_EQ(stop_code_of([&] { status = tessaro::sequential_mode_console("xx yy 1 3", routine); }), -1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(data_names(run), c.runs);
  }
}

TEST(FrontConsoleSequential, LogThatCannotBeCreatedStopsBeforeAnyRun) {
  Session s("nolog", "\n");
  touch({"yy1.dat"});
  Fake_Run run;
  // The data file is there, so the missing directory of the log is the only obstacle. The driver
  // must stop with code 1 before the first run.
  EXPECT_EQ(series("missing_dir/xx yy 1 1", run), 1);
  EXPECT_TRUE(run.calls.empty());
  // The message has to reach the screen, since the log it would otherwise go to could not be
  // opened.
  EXPECT_EQ(s.screen(), " => Error opening file: missing_dir/xx.log Unit:34\n");
}

}  // namespace
