/*
 * Checks the runtime's process-level calls against the real system: command line, environment,
 * clocks, child processes and program lookup. Children are mostly small shell scripts, judged by
 * the returned status and by files they leave in the current directory, which slurp reads back.
 * Such files are often removed before a run, so that old content cannot pass for a new result. The
 * tests share one process, so those that change HOME, TZ or PATH save the value first and put it
 * back afterwards.
 */
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/processes.h"

namespace fs = std::filesystem;

// The bytes of a file; empty when it cannot be opened.
std::string slurp(const fs::path& p) { return klvr_test::read_file(p); }

namespace {

// An empty text counts as all digits, so DateTexts asserts the lengths before it relies on this.
bool all_digits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

TEST(System, CommandLine) {
  // Item 0 is the program name and is left out of the count, so four items give 3. The empty
  // argument 3 and the absent argument 4 both read as "", and only the count tells them apart.
  rt::set_command_line({"prog", "job.pcr", "a b", ""});
  EXPECT_EQ(rt::command_argument_count(), 3);
  EXPECT_EQ(rt::get_command_argument(0), "prog");
  EXPECT_EQ(rt::get_command_argument(2), "a b");
  EXPECT_EQ(rt::get_command_argument(3), "");
  EXPECT_EQ(rt::get_command_argument(4), "");
  EXPECT_EQ(rt::get_command_argument(-1), "");
  // This array has no closing null pointer, so the count of 2 has to bound what is read from it.
  const char* argv[] = {"other", "x"};
  rt::init_command_line(2, argv);
  EXPECT_EQ(rt::command_argument_count(), 1);
  EXPECT_EQ(rt::get_command_argument(1), "x");
  // Without even a program name the count is 0, not -1.
  rt::set_command_line({});
  EXPECT_EQ(rt::command_argument_count(), 0);
  EXPECT_EQ(rt::get_command_argument(0), "");
}

TEST(System, Environment) {
  ::setenv("KLVR_UNITS_TEST_VAR", "C:\\data dir", 1);
  EXPECT_EQ(rt::get_environment_variable("KLVR_UNITS_TEST_VAR"), "C:\\data dir");
  ::setenv("KLVR_UNITS_TEST_VAR", "", 1);
  // The optional result keeps a variable set to nothing apart from one that is not set, which
  // gives nullopt below.
  EXPECT_EQ(rt::get_environment_variable("KLVR_UNITS_TEST_VAR"), "") << "set but empty";
  ::unsetenv("KLVR_UNITS_TEST_VAR");
  EXPECT_EQ(rt::get_environment_variable("KLVR_UNITS_TEST_VAR"), std::nullopt);
  EXPECT_EQ(rt::get_environment_variable(""), std::nullopt);
}

TEST(System, UserSettingsFolder) {
  const char* old = std::getenv("HOME");
  // The text is copied because the setenv calls below may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  const fs::path home = fs::current_path() / "settings_home";
  fs::remove_all(home);
  fs::create_directories(home);
  struct Case {
    std::string home;
    std::string folder;
  };
  // A closing slash and trailing blanks are dropped before "/.tsxs" is added, while the root gives
  // "/.tsxs" and not "//.tsxs". A HOME that is empty or all blanks gives no folder.
  const Case cases[] = {
      {home.string(), home.string() + "/.tsxs"},
      {home.string() + "/", home.string() + "/.tsxs"},
      {home.string() + "  ", home.string() + "/.tsxs"},
      {"/", "/.tsxs"},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    ::setenv("HOME", c.home.c_str(), 1);
    EXPECT_EQ(rt::user_settings_folder(), c.folder) << "HOME \"" << c.home << "\"";
  }
  ::setenv("HOME", home.c_str(), 1);
  // The calls in the loop passed no argument and so only worked out the name. The folder is made
  // when true is passed, as in the next call.
  EXPECT_FALSE(fs::exists(home / ".tsxs")) << "found without being made";
  EXPECT_EQ(rt::user_settings_folder(true), (home / ".tsxs").string());
  EXPECT_TRUE(fs::is_directory(home / ".tsxs"));
  EXPECT_EQ(rt::user_settings_folder(true), (home / ".tsxs").string()) << "an existing folder is kept";
  ::unsetenv("HOME");
  // Asking for the folder to be made does not help without a HOME: the answer is still empty.
  EXPECT_EQ(rt::user_settings_folder(true), "");
  if (old) ::setenv("HOME", saved.c_str(), 1);
  fs::remove_all(home);
}

TEST(System, ExitStatuses) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int status;
  };
  // An exit status lies in 0 to 255, so -1 can stand for a program that did not start. A child
  // ended by a signal gives 128 plus its number, here 128 + 15 = 143 for SIGTERM.
  const Case cases[] = {
      {"/bin/true", {}, 0},
      {"/bin/false", {}, 1},
      {"true", {}, 0},  // searched in PATH
      {"/bin/sh", {"-c", "exit 7"}, 7},
      {"/bin/sh", {"-c", "kill -TERM $$"}, 128 + 15},
      {"/nonexistent/program", {}, -1},
      {"klvr-no-such-program-anywhere", {}, -1},
      {"", {}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::execute_program(c.program, c.args), c.status) << c.program;
  // A directory or a file without execute rights does not start either.
  EXPECT_EQ(rt::execute_program("/", {}), -1);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // attempt to start it.
  std::ofstream("plain.txt") << "x\n";
  EXPECT_EQ(rt::execute_program("./plain.txt", {}), -1);
}

TEST(System, ArgumentsPassVerbatim) {
  // Blanks, quotes, semicolons, $ and backquotes reach the program as they
  // are: no shell splits or expands them.
  const std::vector<std::string> texts = {"a b  c", "it's \"quoted\"", "x; rm -rf /", "$HOME `id` *", "", "tab\there"};
  for (const std::string& t : texts) {
    fs::remove("arg.txt");
    // With -c the word after the script becomes $0, so "sh" fills that place and t arrives as $1.
    // printf %s adds no newline, which lets the file be compared with t byte for byte.
    const int s = rt::execute_program("/bin/sh", {"-c", "printf %s \"$1\" > arg.txt", "sh", t});
    ASSERT_EQ(s, 0) << t;
    EXPECT_EQ(slurp("arg.txt"), t);
  }
  // The program name itself is not split either.
  EXPECT_EQ(rt::execute_program("/bin/true extra", {}), -1);
}

TEST(System, NoWaitStartsTheProgram) {
  fs::remove("late.txt");
  // Without waiting, 0 means that the child was started and says nothing about how it ends.
  ASSERT_EQ(rt::execute_program("/bin/sh", {"-c", "echo done > late.txt"}, false), 0);
  // Polls every 10 ms for about 5 s at most. A missing file reads as empty, so the loop also
  // covers the time before the shell has created it.
  for (int i = 0; i < 500 && slurp("late.txt") != "done\n"; ++i) ::usleep(10000);
  EXPECT_EQ(slurp("late.txt"), "done\n");
  EXPECT_EQ(rt::execute_program("/nonexistent/program", {}, false), -1);
}

TEST(System, ANoWaitChildIsReapedWhenItEnds) {
  fs::remove("ended.txt");
  ASSERT_EQ(rt::execute_program("/bin/sh", {"-c", "echo done > ended.txt"}, false), 0);
  // The text shows only that the echo ran; the shell may still be about to exit, hence the second
  // polling loop for the zombie.
  for (int i = 0; i < 500 && slurp("ended.txt") != "done\n"; ++i) ::usleep(10000);
  // No later start comes: the child is reaped all the same.
  int zombies = 1;
  for (int i = 0; i < 500 && (zombies = klvr_test::zombie_children()) != 0; ++i) ::usleep(10000);
  EXPECT_EQ(zombies, 0);
}

// A child given a while to end: its status when it ends in time, "still
// running" (and reaped later) when it does not, -1 when it cannot start.
TEST(System, AChildGivenAWhileToFail) {
  EXPECT_EQ(rt::execute_program_for("/bin/sh", {"-c", "exit 3"}, 5000), 3);
  EXPECT_EQ(rt::execute_program_for("/bin/true", {}, 5000), 0);
  EXPECT_EQ(rt::execute_program_for("/nonexistent/program", {}, 5000), -1);
  // The half-second sleep outlasts the limit of 20, so the call returns before the child ends. The
  // loop below then waits for that child to be reaped without another start.
  EXPECT_EQ(rt::execute_program_for("/bin/sh", {"-c", "sleep 0.5"}, 20), rt::still_running);
  int zombies = 1;
  for (int i = 0; i < 500 && (zombies = klvr_test::zombie_children()) != 0; ++i) ::usleep(10000);
  EXPECT_EQ(zombies, 0);
}

TEST(System, DateTexts) {
  const std::string d = rt::date_text(), t = rt::time_text(), z = rt::zone_text();
  // The length is asserted first because the substr and stoi calls below rely on it: four digits
  // of year, then two of month. stoi reads base 10, so "08" is 8.
  ASSERT_EQ(d.size(), 8u);
  EXPECT_TRUE(all_digits(d)) << d;
  EXPECT_GE(std::stoi(d.substr(0, 4)), 2000);
  EXPECT_GE(std::stoi(d.substr(4, 2)), 1);
  EXPECT_LE(std::stoi(d.substr(4, 2)), 12);
  ASSERT_EQ(t.size(), 10u);
  // Six digits, a point and three digits make up the ten characters, with the hour in the first
  // two.
  EXPECT_TRUE(all_digits(t.substr(0, 6)) && t[6] == '.' && all_digits(t.substr(7))) << t;
  EXPECT_LE(std::stoi(t.substr(0, 2)), 23);
  ASSERT_EQ(z.size(), 5u);
  EXPECT_TRUE((z[0] == '+' || z[0] == '-') && all_digits(z.substr(1))) << z;
}

TEST(System, DateTextsFollowTheZone) {
  // The offset comes out signed, west of UTC with "-".
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  struct Case {
    const char* tz;
    const char* text;
  };
  // POSIX TZ texts count hours west of UTC as positive, the reverse of the offset shown:
  // "XST+5:30" is behind UTC and gives "-0530", "YST-9" is ahead and gives "+0900".
  for (const Case& c : {Case{"UTC0", "+0000"}, Case{"XST+5:30", "-0530"}, Case{"YST-9", "+0900"}}) {
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    EXPECT_EQ(rt::zone_text(), c.text) << c.tz;
    // The sign applies to hours and minutes together: "-0530" becomes -(5 * 60 + 30) = -330.
    EXPECT_EQ(rt::date_and_time().utc_offset_minutes,
              (c.text[0] == '-' ? -1 : 1) *
                  (std::stoi(std::string(c.text + 1, 2)) * 60 + std::stoi(std::string(c.text + 3, 2))));
  }
  if (old) ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(System, Clocks) {
  const double c0 = rt::cpu_time_dp();
  const float f0 = rt::cpu_time();
  // CPU time hardly advances while a process sleeps, so real work is needed here; volatile keeps
  // the compiler from dropping the loop.
  volatile double x = 0;
  for (int i = 0; i < 20000000; ++i) x = x + 1e-9 * i;
  const double c1 = rt::cpu_time_dp();
  EXPECT_GE(c0, 0.0);
  EXPECT_GT(c1, c0);
  // Only a step backwards fails here, since a small advance can be lost in float rounding.
  EXPECT_GE(rt::cpu_time(), f0);

  const rt::SystemClock a = rt::system_clock();
  ::usleep(20000);
  const rt::SystemClock b = rt::system_clock();
  EXPECT_EQ(a.rate, 1000000);
  EXPECT_GT(a.max, a.count);
  // At 1000000 counts a second the 20000 microseconds slept are at least 20000 counts. The upper
  // bound allows 5 s more for a busy machine.
  EXPECT_GE(b.count - a.count, 20000);
  EXPECT_LT(b.count - a.count, 20000 + 5 * a.rate) << "not seconds away";
}

}  // namespace

namespace {

TEST(System, ChildSeesWrittenRecordsAndNoUnitDescriptors) {
  // Records written before the child starts are in the file it reads, and
  // the unit's descriptor is not handed down to it.
  const std::string name = fs::absolute("before_child.txt").string();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  ASSERT_EQ(rt::open_unit(50, name, o), 0);
  ASSERT_EQ(rt::write_record(50, "first"), 0);
  // No record end is written, so this also checks that an unfinished record reaches the file
  // before the child reads it.
  ASSERT_EQ(rt::write_partial(50, "part"), 0);
  fs::remove("child_fds.txt");
  // $$ is the shell's own process number, so the listing shows what the shell inherited and not
  // what ls opened. The -l form prints link targets, which is why a file name can be searched for.
  ASSERT_EQ(
      rt::execute_program("/bin/sh", {"-c", "cat \"$1\" > copy.txt; ls -l /proc/$$/fd > child_fds.txt", "sh", name}),
      0);
  EXPECT_EQ(slurp("copy.txt"), "first\npart");
  EXPECT_EQ(slurp("child_fds.txt").find("before_child"), std::string::npos) << slurp("child_fds.txt");
  ASSERT_EQ(rt::close_unit(50, true), 0);
  // Nor a pipe some other code opened without close-on-exec: the child
  // holding its write end would keep the reader from seeing the end.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  fs::remove("child_fds.txt");
  ASSERT_EQ(rt::execute_program("/bin/sh", {"-c", "ls /proc/$$/fd > child_fds.txt"}), 0);
  // Plain ls prints only the descriptor numbers. They are compared as whole words, so 5 is not
  // mistaken for 15.
  std::istringstream listed(slurp("child_fds.txt"));
  std::string fd;
  std::vector<std::string> seen;
  while (listed >> fd) seen.push_back(fd);
  ::close(fds[0]);
  ::close(fds[1]);
  for (int n : {fds[0], fds[1]}) EXPECT_EQ(std::count(seen.begin(), seen.end(), std::to_string(n)), 0) << n;
  fs::remove("copy.txt");
  fs::remove("child_fds.txt");
}

TEST(System, TextsTheSystemCannotPassAreRefused) {
  // A NUL would end the text early: another program, argument or variable.
  const std::string nul(1, '\0');
  // Cut at the NUL this would run /bin/true and give 0, so -1 shows that the text was refused.
  EXPECT_EQ(rt::execute_program("/bin/true" + nul + "x", {}), -1);
  fs::remove("nul_arg.txt");
  EXPECT_EQ(rt::execute_program("/bin/sh", {"-c", "printf %s \"$1\" > nul_arg.txt", "sh", "a" + nul + "b"}), -1);
  // The shell's redirection would have created the file even for an empty text, so its absence
  // shows that the script never ran.
  EXPECT_FALSE(fs::exists("nul_arg.txt"));
  fs::remove("nul_arg.txt");
  ::setenv("KLVR_SYS_TEST_VAR", "v", 1);
  // Cut at the NUL, the name would match the variable just set and return "v".
  EXPECT_EQ(rt::get_environment_variable("KLVR_SYS_TEST_VAR" + nul + "X"), std::nullopt);
  EXPECT_EQ(rt::get_environment_variable("KLVR_SYS_TEST_VAR=v"), std::nullopt);
  ::unsetenv("KLVR_SYS_TEST_VAR");
}

// Folders made in the scratch directory, each with the programs named.
void make_program(const fs::path& file, bool executable) {
  fs::create_directories(file.parent_path());
  klvr_test::write_file(file, "#!/bin/sh\nexit 0\n");
  // fs::permissions replaces the whole mode by default, so the umask at creation does not matter.
  fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

TEST(System, SiblingProgramBesideFirstThenPath) {
  const fs::path top = fs::absolute("sibling");
  fs::remove_all(top);
  const std::string bin = (top / "bin").string(), p1 = (top / "p1").string(), p2 = (top / "p2").string();
  make_program(top / "bin" / "both", true);
  make_program(top / "p1" / "both", true);
  make_program(top / "p1" / "plain", false);  // not executable: passed over
  make_program(top / "p2" / "plain", true);
  fs::create_directories(top / "bin" / "folder");  // a folder, not a program
  make_program(top / "p2" / "folder", true);
  // p1 comes before p2, so the "plain" without execute rights is met first and the search has to
  // go on past it.
  const std::string path = p1 + ":" + p2;
  struct Case {
    std::string name, found;
  };
  const Case cases[] = {
      {"both", bin + "/both"},      // beside the executable comes first
      {"plain", p2 + "/plain"},     // the first executable one in PATH
      {"folder", p2 + "/folder"},   // a folder of that name is no program
      {"absent", ""},
      {"../p1/both", ""},           // names with a folder are not searched
      {"", ""},
  };
  for (const Case& c : cases) {
    const rt::ProgramLookup r = rt::find_sibling_program(c.name, bin, path);
    EXPECT_EQ(r.path, c.found) << c.name;
    EXPECT_EQ(r.found(), !c.found.empty()) << c.name;
    if (c.found.empty()) {
      // A failed lookup explains itself by naming the program, the folder and the PATH tried; a
      // successful one leaves the message empty.
      EXPECT_NE(r.message.find("The program " + c.name + " was found neither beside"), std::string::npos) << r.message;
      EXPECT_NE(r.message.find(bin), std::string::npos) << r.message;
      EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    } else {
      EXPECT_TRUE(r.message.empty());
    }
  }
  EXPECT_FALSE(rt::find_sibling_program("both", bin + "/folder", "").found()) << "an empty PATH holds nothing";
  // The running executable's own folder: this test program is found there.
  const std::string self = rt::executable_folder();
  ASSERT_FALSE(self.empty());
  // The link gives the file name of the running binary, whatever argv[0] held.
  const std::string me = fs::read_symlink("/proc/self/exe").filename().string();
  EXPECT_EQ(rt::find_sibling_program(me, self, "").path, self + "/" + me);
  // A program that can be started: a path an executable file, a name one
  // in PATH.
  const std::string kept = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", path.c_str(), 1);
  const std::pair<std::string, bool> available[] = {{"plain", true},        {"absent", false},
                                                    {p1 + "/both", true},   {p1 + "/plain", false},
                                                    {bin + "/folder", false}, {top.string() + "/none/both", false}};
  for (const auto& [program, can] : available) EXPECT_EQ(rt::program_available(program), can) << program;
  ::setenv("PATH", kept.c_str(), 1);
  fs::remove_all(top);
}

}  // namespace

namespace {

TEST(System, SplitCommandLine) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  // Blanks and tabs separate words except inside double quotes, which are themselves removed. A
  // quote may open within a word, so a"b c"d is the single word "ab cd"; "" still yields an empty
  // word, and an unclosed quote runs to the end of the line.
  const Case cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog   a\tb  ", {"prog", "a", "b"}},
      {"\"/opt/my prog/run\" \"file with blanks.pcr\" x", {"/opt/my prog/run", "file with blanks.pcr", "x"}},
      {"prog \"\" b", {"prog", "", "b"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"unclosed arg", {"prog", "unclosed arg"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::split_command_line(c.line), c.words) << c.line;
}

TEST(System, StartFolderIsTheChildsCurrentDirectory) {
  namespace fs = std::filesystem;
  fs::remove_all("start");
  fs::create_directories("start/here");
  std::ofstream("start/tool.sh") << "#!/bin/sh\npwd > by_tool.txt\n";
  // The stream creates the script without execute rights, and it is started directly below, not
  // through sh.
  fs::permissions("start/tool.sh", fs::perms::owner_all);
  EXPECT_EQ(rt::execute_program("/bin/sh", {"-c", "pwd > where.txt"}, true, "start/here"), 0);
  EXPECT_EQ(slurp("start/here/where.txt"), fs::absolute("start/here").lexically_normal().string() + "\n");
  // A relative program path is found from the parent's directory.
  EXPECT_EQ(rt::execute_program("start/tool.sh", {}, true, "start/here"), 0);
  // Looked up after the change of directory, the path would have meant start/here/start/tool.sh,
  // which does not exist.
  EXPECT_EQ(slurp("start/here/by_tool.txt"), fs::absolute("start/here").lexically_normal().string() + "\n");
  EXPECT_EQ(rt::execute_program("/bin/true", {}, true, "start/no_such_dir"), -1);
  // The redirection took effect in the child's folder, leaving nothing in the parent's.
  EXPECT_FALSE(fs::exists("where.txt"));
}

}  // namespace
