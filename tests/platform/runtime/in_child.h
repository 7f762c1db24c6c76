// Running a piece of a test in a child process of its own, for what ends
// the process (a stop, a signal) or changes its state for good.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace runtime_test {

// Runs fn in a child process; gives its wait status.
inline int in_child(const std::function<void()>& fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    fn();
    ::_exit(99);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

}  // namespace runtime_test
