// Process helpers shared by the tests: the children of the test process
// that have ended and were never reaped.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace klvr_test {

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

}  // namespace klvr_test
