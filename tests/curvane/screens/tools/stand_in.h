// A stand-in of an outside program, first on PATH while it lives: it
// writes the folder it runs in, then its arguments, one a line, to
// <name>.record beside it.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/curvane/screens/session.h"
#include "tests/support/files.h"

namespace curvane_test {

struct Stand_In {
  fs::path record;
  std::string saved_path;
  Stand_In(const fs::path& bin, const std::string& name) : record(bin / (name + ".record")) {
    write(bin / name, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"" + record.string() + ".tmp\"\n"
                      "mv \"" + record.string() + ".tmp\" \"" + record.string() + "\"\n");
    fs::permissions(bin / name, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    saved_path = path ? path : "";
    setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  }
  ~Stand_In() { setenv("PATH", saved_path.c_str(), 1); }
  // The record, once the program has written it (unwaited: it may come a
  // little after its start).
  std::vector<std::string> lines() const {
    for (int k = 0; k < 100 && !fs::exists(record); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(record) ? klvr_test::read_lines(record) : std::vector<std::string>{};
  }
};

}  // namespace curvane_test
