// The outputs of one run of the console program are one commit. A run of
// the bundled example stopped by SIGTERM, SIGINT or SIGKILL at any point
// leaves the control, profile, reflection and viewer files either all as the
// last run left them or all as a whole run writes them (a SIGKILL while the
// set is renamed leaves the journal of the renames, which the next run of
// the job completes first); SIGTERM and SIGINT leave no temporary, and the
// next run removes what a SIGKILL left. An
// output of the set that cannot be written ends the run with status 1 and
// the file's name, the last run's files whole.
// ctest-labels: kill-sweep
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/units_commit.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The files of the example's run that make its set.
const std::vector<std::string> set_names = {"nacl.pcr", "nacl.prf", "nacl.hkl", "nacl1.qvx"};

constexpr int shots = 40;

std::string example(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("examples/nacl/" + name));
}

using File_Set = std::map<std::string, std::string>;

File_Set read_set(const fs::path& dir) {
  File_Set s;
  for (const auto& n : set_names) s[n] = fs::exists(dir / n) ? klvr_test::read_file((dir / n).string()) : "<none>";
  return s;
}

void write_set(const fs::path& dir, const File_Set& s) {
  for (const auto& [n, text] : s) klvr_test::write_file((dir / n).string(), text);
}

std::vector<std::string> leftovers(const fs::path& dir) { return klvr_test::output_leftovers(dir); }

// Starts the program on the job in dir, its standard streams on /dev/null.
pid_t start_run(const fs::path& dir, const std::string& job) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) ::dup2(null, fd);
    ::execl(KLVR_TESSARUN, KLVR_TESSARUN, job.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

using klvr_test::ended_with;
int wait_run(pid_t pid) { return klvr_test::wait_child(pid); }

// A folder holding the example after one run ("the last run"), each file of
// its set marked so that it differs from what the next run writes.
struct Sweep_Folder {
  fs::path dir;
  File_Set previous, next;
  Clock::duration run_time{};

  explicit Sweep_Folder(const std::string& name) {
    dir = fs::current_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    klvr_test::write_file((dir / "nacl.pcr").string(), example("nacl.pcr"));
    klvr_test::write_file((dir / "nacl.dat").string(), example("nacl.dat"));
    EXPECT_TRUE(ended_with(wait_run(start_run(dir, "nacl")), 0));
    previous = read_set(dir);
    for (auto& [n, text] : previous) text += "! written by the last run\n";
    write_set(dir, previous);
    // The run that every shot interrupts, once to its end.
    const Clock::time_point t0 = Clock::now();
    EXPECT_TRUE(ended_with(wait_run(start_run(dir, "nacl")), 0));
    run_time = Clock::now() - t0;
    next = read_set(dir);
    for (const auto& n : set_names) EXPECT_NE(previous[n], next[n]) << n << " is the same in both sets";
  }

  // Which set the folder holds: "previous", "next" or what each file is.
  std::string state() const {
    const File_Set now = read_set(dir);
    if (now == previous) return "previous";
    if (now == next) return "next";
    std::string mixed;
    for (const auto& n : set_names)
      mixed += n + ": " +
               (now.at(n) == previous.at(n) ? "previous"
                : now.at(n) == next.at(n)   ? "next"
                                            : "other") +
               "; ";
    return mixed;
  }
};

// 40 shots at delays spread over the run's duration, the last ones after
// its end.
void sweep(int signal_number, const std::string& name) {
  Sweep_Folder f(name);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const auto step = f.run_time / (shots - 2);
  for (int i = 0; i < shots; ++i) {
    write_set(f.dir, f.previous);
    const auto delay = step * i + step / 2;
    const pid_t pid = start_run(f.dir, "nacl");
    std::this_thread::sleep_for(delay);
    ::kill(pid, signal_number);
    const int status = wait_run(pid);
    const std::string at = "shot " + std::to_string(i) + " at " +
                           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()) + " us";
    std::string state = f.state();
    if (signal_number == SIGKILL && fs::exists(f.dir / "nacl.pcr.commit")) {
      // Killed while it renamed the set: the journal names the renames
      // that the next run of the job completes first.
      rt::finish_interrupted_commit((f.dir / "nacl.pcr").string());
      EXPECT_EQ(f.state(), "next") << at << ", completed from the journal; before: " << state;
      continue;
    }
    EXPECT_TRUE(state == "previous" || state == "next") << at << ": " << state;
    if (signal_number == SIGKILL) continue;
    // Killed before the handlers were there, ended by the handler, or done.
    EXPECT_TRUE(ended_with(status, 0) || ended_with(status, 128 + signal_number) ||
                (WIFSIGNALED(status) && WTERMSIG(status) == signal_number))
        << at << ": status " << status;
    const auto left = leftovers(f.dir);
    EXPECT_TRUE(left.empty()) << at << ": " << left.front();
  }
  if (signal_number != SIGKILL) return;
  // What the killed runs left goes with the next run, which ends whole.
  write_set(f.dir, f.previous);
  EXPECT_TRUE(ended_with(wait_run(start_run(f.dir, "nacl")), 0));
  EXPECT_EQ(f.state(), "next");
  const auto left = leftovers(f.dir);
  EXPECT_TRUE(left.empty()) << left.front();
}

TEST(RunKillSweep, SigtermLeavesOneWholeSetAndNoTemporary) { sweep(SIGTERM, "sweep_term"); }

TEST(RunKillSweep, SigintLeavesOneWholeSetAndNoTemporary) { sweep(SIGINT, "sweep_int"); }

TEST(RunKillSweep, SigkillLeavesOneWholeSetAndTheNextRunClearsWhatItLeft) { sweep(SIGKILL, "sweep_kill"); }

// An output of the set that cannot be written: the file's place is taken by
// a folder. The run ends with status 1 and a line naming the file, and every
// file of the set is the last run's.
struct Unwritable_Case {
  const char* job;     // "nacl" (the example) or a test job
  const char* folder;  // the output whose place a folder takes
  const char* line;    // the line that names it
};

const Unwritable_Case unwritable_cases[] = {
    // Opened without a check by the viewer-file step: it said nothing.
    {"nacl", "nacl1.qvx", " => Error opening file: nacl1.qvx"},
    // Renamed after the control file: the new control file stood beside
    // the old profile and reflection files.
    {"nacl", "nacl.prf", " => Error opening file: nacl.prf Unit:17"},
    {"nacl", "nacl.hkl", " => Error opening file: nacl.hkl Unit:10"},
    // The writer's own line, and the run went on to status 0.
    {"caf2_n_tof", "TOF_irf_file.irf", " => Error opening the file: TOF_irf_file.irf"},
};

TEST(RunOutputSet, AnOutputThatCannotBeWrittenEndsTheRunAndKeepsTheLastRunsFiles) {
  for (const auto& c : unwritable_cases) {
    SCOPED_TRACE(c.folder);
    const std::string job = c.job;
    const fs::path dir = fs::current_path() / ("unwritable_" + std::string(c.folder));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> outputs;
    if (job == "nacl") {
      klvr_test::write_file((dir / "nacl.pcr").string(), example("nacl.pcr"));
      klvr_test::write_file((dir / "nacl.dat").string(), example("nacl.dat"));
      outputs = set_names;
    } else {
      const std::string pcr = "tests/refinement/cycles/data/whole_profile_codes/" + job + ".pcr";
      klvr_test::write_file((dir / (job + ".pcr")).string(), klvr_test::read_file(klvr_test::source_path(pcr)));
      // Flat counts from 4000 to 20000 microseconds: the job only calculates.
      std::string data = "Flat counts\n 4000.0000   16.0000 20000.0000\n";
      for (int i = 1; i <= 1001; ++i) data += std::string("     100") + (i % 10 == 0 || i == 1001 ? "\n" : "");
      klvr_test::write_file((dir / (job + ".dat")).string(), data);
      outputs = {job + ".pcr", job + ".prf"};
    }
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    const klvr_test::ProcessResult first = klvr_test::run_process(KLVR_TESSARUN, {job});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    std::map<std::string, std::string> last;
    for (const auto& n : outputs) {
      ASSERT_TRUE(fs::exists(n)) << n;
      klvr_test::write_file(n, klvr_test::read_file(n) + "! written by the last run\n");
      last[n] = klvr_test::read_file(n);
    }
    fs::remove_all(c.folder);
    fs::create_directory(c.folder);
    const klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {job});
    fs::current_path(back);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    for (const auto& [n, text] : last) {
      if (n == c.folder) continue;
      EXPECT_EQ(klvr_test::read_file((dir / n).string()), text) << n;
    }
    const auto left = leftovers(dir);
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

// What a killed run left of the job's temporaries goes with the next run of
// the job; the temporaries of other jobs and other files stay.
TEST(RunOutputSet, TheNextRunOfTheJobRemovesWhatAKilledRunLeft) {
  const fs::path dir = fs::current_path() / "left_by_a_kill";
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file((dir / "nacl.pcr").string(), example("nacl.pcr"));
  klvr_test::write_file((dir / "nacl.dat").string(), example("nacl.dat"));
  const std::vector<std::string> removed = {"nacl.prf.Ab12Cd.tmp", "nacl1.qvx.zz99ZZ.tmp", "nacl_2.hkl.q1w2e3.tmp"};
  const std::vector<std::string> kept = {"other.prf.Ab12Cd.tmp", "naclx.prf.Ab12Cd.tmp", "nacl.prf.tmp",
                                         "nacl.prf.Ab-2Cd.tmp"};
  for (const auto& n : removed) klvr_test::write_file((dir / n).string(), "half a file");
  for (const auto& n : kept) klvr_test::write_file((dir / n).string(), "not ours");
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
  fs::current_path(back);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const auto& n : removed) EXPECT_FALSE(fs::exists(dir / n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir / n)) << n;
}

}  // namespace
