// Process helpers shared by the tests: the children of the test process
// that have ended and were never reaped; a windowed program started as a
// child that is to stay up quietly.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"

namespace klvr_test {

// Waits for the child and gives its wait status (a signal that interrupts
// the wait does not end it).
inline int wait_child(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The child ended by itself with the code.
inline bool ended_with(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// The children of this process in the zombie state (from /proc).
inline int zombie_children() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string stat = read_file(e.path() / "stat");
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    const long ppid = std::strtol(stat.c_str() + close + 4, nullptr, 10);
    if (ppid == ::getpid() && stat[close + 2] == 'Z') ++n;
  }
  return n;
}

// A windowed program started in dir with args, offscreen, HOME the folder
// and PATH the system's, plus the extra environment: whether it was still
// up after two seconds, and what it wrote on standard error apart from the
// offscreen platform's own notices (the toolkit's, not the program's). The
// child is ended by its pid either way; its standard output is dropped.
struct Quiet_Start {
  bool started = false, up = false;
  std::string own_err;
};
inline Quiet_Start start_and_end_after_two_seconds(std::string exe, const std::filesystem::path& dir,
                                                   std::vector<std::string> args,
                                                   const std::vector<std::string>& extra_env = {}) {
  Quiet_Start r;
  const std::string err = (dir / "stderr.txt").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::vector<char*> argv{exe.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s{"QT_QPA_PLATFORM=offscreen", "HOME=" + dir.string(), "PATH=/usr/bin:/bin"};
  env_s.insert(env_s.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> env;
  for (std::string& e : env_s) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  r.started = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), env.data()) == 0;
  posix_spawn_file_actions_destroy(&fa);
  if (!r.started) return r;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  int ws = 0;
  r.up = waitpid(pid, &ws, WNOHANG) == 0;
  kill(pid, SIGTERM);
  waitpid(pid, &ws, 0);
  for (const std::string& line : read_lines(err))
    if (line.rfind("This plugin does not support", 0) != 0 && line.rfind("QStandardPaths:", 0) != 0)
      r.own_err += line + "\n";
  return r;
}

}  // namespace klvr_test
