// The bundled search example stopped by SIGINT, SIGTERM or SIGHUP at points
// spread over its run: the summary and the listing are the last run's or a
// new run's that ends with the line naming the signal; the control file and
// the solution files are all the last run's or all a whole new run's; the
// status is 128 + the signal; no process of the run (a chain of the search,
// running or paused) is left, and no temporary.
// ctest-labels: kill-sweep
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/processes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> set_names = {"pbso4.pcr", "pbso4.so1", "pbso4.so2", "pbso4.so3"};
const std::vector<std::string> listing_names = {"pbso4.sum", "pbso4.out"};
const std::string mark = "! written by the last run\n";

using Files = std::map<std::string, std::string>;

Files read_files(const fs::path& dir, const std::vector<std::string>& names) {
  Files s;
  for (const auto& n : names) s[n] = fs::exists(dir / n) ? klvr_test::read_file(dir / n) : "<none>";
  return s;
}

// Starts the program on the job in dir, in a process group of its own,
// its screen in screen.txt; with threads, OMP_NUM_THREADS is set to it.
pid_t start_run(const fs::path& dir, const std::string& job, const char* threads) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    const int screen = ::open("screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 0);
    ::dup2(screen, 1);
    ::dup2(screen, 2);
    // The shell's way for a job started in the background.
    ::signal(SIGINT, SIG_IGN);
    if (threads) ::setenv("OMP_NUM_THREADS", threads, 1);
    ::execl(KLVR_TESSARUN, KLVR_TESSARUN, job.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  return pid;
}

using klvr_test::ended_with;
int wait_run(pid_t pid) { return klvr_test::wait_child(pid); }

// The processes of the group, with their state letter.
std::vector<std::string> group_processes(pid_t group) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string stat = klvr_test::read_file(e.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    // ") state ppid pgrp"
    char state = stat[close + 2];
    char* end = nullptr;
    std::strtol(stat.c_str() + close + 4, &end, 10);
    const long pgrp = std::strtol(end, nullptr, 10);
    if (pgrp == group) found.push_back(e.path().filename().string() + " " + state);
  }
  return found;
}

std::vector<std::string> leftovers(const fs::path& dir) { return klvr_test::output_leftovers(dir); }

std::string last_line(const std::string& text) {
  const auto lines = klvr_test::split_lines(text);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->find_first_not_of(' ') != std::string::npos) return *it;
  return {};
}

// A folder holding the example after one run (the last run), each of its
// files marked so that it differs from what any later run writes.
struct Search_Folder {
  fs::path dir;
  Files previous;
  Clock::duration run_time{};

  Search_Folder(const std::string& name, const std::string& nconfg) {
    dir = fs::current_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/search/pbso4.pcr"));
    const std::string trials = "  100000       3";
    const std::size_t at = pcr.find(trials);
    EXPECT_NE(at, std::string::npos);
    pcr.replace(at, 8, nconfg);
    klvr_test::write_file(dir / "pbso4.pcr", pcr);
    klvr_test::write_file(dir / "pbso4.int", klvr_test::read_file(klvr_test::source_path("examples/search/pbso4.int")));
    const Clock::time_point t0 = Clock::now();
    EXPECT_TRUE(ended_with(wait_run(start_run(dir, "pbso4", nullptr)), 0));
    run_time = Clock::now() - t0;
    previous = read_files(dir, set_names);
    for (const auto& [n, text] : read_files(dir, listing_names)) previous[n] = text;
    for (auto& [n, text] : previous) {
      EXPECT_NE(text, "<none>") << n;
      text += mark;
    }
    restore();
  }

  void restore() const {
    for (const auto& [n, text] : previous) klvr_test::write_file(dir / n, text);
  }

  // One stop: the files and processes as described at the top.
  void check_stop(int signal_number, Clock::duration delay, bool to_group, const char* threads) const {
    check_stop_after(signal_number, [&] { std::this_thread::sleep_for(delay); }, to_group, threads);
  }

  // The same, the signal sent once wait() returns.
  void check_stop_after(int signal_number, const std::function<void()>& wait, bool to_group,
                        const char* threads) const {
    restore();
    const pid_t pid = start_run(dir, "pbso4", threads);
    wait();
    ::kill(to_group ? -pid : pid, signal_number);
    const int status = wait_run(pid);
    // A signal that comes before the program has begun (between the fork
    // and its first step, which a loaded machine can make long) ends it by
    // the signal's own action: nothing of the run was written yet.
    const bool before_start = WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
    const bool stopped = ended_with(status, 128 + signal_number) || before_start;
    EXPECT_TRUE(stopped || ended_with(status, 0)) << "status " << status;

    const Files set = read_files(dir, set_names);
    bool all_previous = true, all_new = true;
    std::string states;  // each file's, for the message
    for (const auto& n : set_names) {
      const std::string& now = set.at(n);
      const std::string& old = previous.at(n);
      // A whole new file: as long as the last run's, unmarked, ended.
      const bool is_new = now != old && now.find(mark) == std::string::npos &&
                          klvr_test::split_lines(now).size() + 1 == klvr_test::split_lines(old).size() &&
                          !now.empty() && now.back() == '\n';
      all_previous = all_previous && now == old;
      all_new = all_new && is_new;
      states += " " + n + (now == old ? " the last run's," : is_new ? " new," : " neither (" + std::to_string(now.size()) + " bytes),");
    }
    EXPECT_TRUE(all_previous || all_new) << "the control and solution files are neither the last run's nor a new run's:"
                                         << states << " status " << status;
    if (!stopped) {
      EXPECT_TRUE(all_new);
    }
    if (before_start) {
      EXPECT_TRUE(all_previous);
    }

    const std::string stop_line = " => Run stopped by signal " + std::string(signal_number == SIGINT    ? "SIGINT"
                                                                             : signal_number == SIGTERM ? "SIGTERM"
                                                                                                        : "SIGHUP");
    for (const auto& n : listing_names) {
      const std::string now = klvr_test::read_file(dir / n);
      if (now == previous.at(n)) continue;  // stopped before the run opened it
      EXPECT_FALSE(before_start) << n << " was written before the program began";
      EXPECT_EQ(now.find(mark), std::string::npos) << n;
      // Begun as the last run's was (its banner), ended by the stop's line
      // or the run's last.
      const auto first_old = klvr_test::split_lines(previous.at(n));
      const auto first_now = klvr_test::split_lines(now);
      ASSERT_GE(first_now.size(), 4u) << n << " is cut: " << now.size() << " bytes";
      for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(first_now[i], first_old[i]) << n;
      if (stopped) {
        EXPECT_EQ(last_line(now), stop_line) << n;
      } else {
        EXPECT_EQ(last_line(now).rfind(" => Run finished at:", 0), 0u) << n << ": " << last_line(now);
      }
    }
    if (stopped && !before_start) {
      EXPECT_EQ(last_line(klvr_test::read_file(dir / "screen.txt")), stop_line);
    }
    // A process of the group that its parent's end left a zombie is
    // reaped by the system soon after; one that runs or waits stays.
    auto left = group_processes(pid);
    for (int i = 0; i < 40 && !left.empty(); ++i) {
      bool zombies = true;
      for (const auto& p : left) zombies = zombies && p.back() == 'Z';
      if (!zombies) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      left = group_processes(pid);
    }
    EXPECT_TRUE(left.empty()) << "left running: " << left.front();
    // Whatever was left is ended here, so that one fault does not outlive
    // the test.
    if (!left.empty()) {
      ::kill(-pid, SIGCONT);
      ::kill(-pid, SIGKILL);
    }
    const auto files = leftovers(dir);
    EXPECT_TRUE(files.empty()) << files.front();
  }
};

TEST(SearchStop, EachSignalAtPointsOverTheRunKeepsTheLastRunOrEndsTheNewOneWhole) {
  Search_Folder f("search_stop", "  100000");
  ASSERT_FALSE(::testing::Test::HasFailure());
  for (int s : {SIGINT, SIGTERM, SIGHUP})
    for (double at : {0.02, 0.2, 0.5, 0.8, 0.97}) {
      SCOPED_TRACE(std::to_string(s) + " at " + std::to_string(at) + " of the run");
      f.check_stop(s, std::chrono::duration_cast<Clock::duration>(f.run_time * at), false, nullptr);
    }
}

// The solution files are written when the search ends, before the rest of
// the end-of-run output: a stop heard as the first of them is written must
// not leave new solutions beside the last run's control file.
TEST(SearchStop, AStopAsTheSolutionsAreWrittenKeepsTheLastRunsWholeSet) {
  Search_Folder f("search_stop_solutions", "  100000");
  ASSERT_FALSE(::testing::Test::HasFailure());
  for (int s : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(std::to_string(s));
    // The signal goes as soon as a file of solutions is being written:
    // its temporary ("pbso4.so3.XXXXXX.tmp") or the file itself appears.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, f.dir.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    const auto solutions_begun = [&] {
      alignas(inotify_event) char buffer[4096];
      const Clock::time_point limit = Clock::now() + std::chrono::seconds(60);
      while (Clock::now() < limit) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
          if (e->len > 0 && std::string(e->name).rfind("pbso4.so", 0) == 0) return;
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
      }
      ADD_FAILURE() << "no file of solutions was written";
    };
    f.check_stop_after(s, solutions_begun, false, nullptr);
    ::close(watch);
  }
}

// A long search whose chains outnumber the workers, so that some of them
// wait paused: a stop to the program alone ends every chain (none left
// running under another parent, or stopped), and so does the terminal's
// interrupt, which reaches every process of the group.
TEST(SearchStop, AStopEndsEveryChainOfALongSearch) {
  Search_Folder f("search_stop_long", "  200000");
  ASSERT_FALSE(::testing::Test::HasFailure());
  const Files kept = f.previous;
  for (const bool to_group : {false, true})
    for (int s : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::to_string(s) + (to_group ? " to the group" : " to the program"));
      Search_Folder g = f;
      g.previous = kept;
      std::string pcr = kept.at("pbso4.pcr");
      const std::size_t at = pcr.find("  200000       3");
      ASSERT_NE(at, std::string::npos);
      g.previous["pbso4.pcr"] = pcr.replace(at, 8, " 5000000");
      g.check_stop(s, std::chrono::milliseconds(700), to_group, "3");
    }
}

}  // namespace
