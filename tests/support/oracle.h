// Runs the independent libraries that serve as test oracles: a Python
// script of the source tree, or a snippet of code, through the interpreter
// chosen when the build was configured (KLVR_PYTHON). The child is started
// without a shell; its standard input comes from a text, its standard output
// and error are captured through files in the scratch directory.
//
// A test that needs an oracle fails when the interpreter or its modules are
// missing (the script then exits non-zero): it never skips.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

extern char** environ;

namespace klvr_test {

struct ProcessResult {
  int status = -1;  // exit status; -1 when the process could not start or died of a signal
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a program with arguments (no shell), feeding stdin_text.
inline ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& stdin_text = {}) {
  static std::atomic<int> counter{0};
  const std::string stem = ".oracle_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  const std::string in_name = stem + ".in", out_name = stem + ".out", err_name = stem + ".err";
  write_file(in_name, stdin_text);

  std::vector<std::string> argv_s{program};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in_name.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  ProcessResult r;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc == 0) {
    int ws = 0;
    while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  } else {
    r.err = "cannot start " + program;
  }
  r.out = read_file(out_name);
  r.err += read_file(err_name);
  std::error_code ec;
  std::filesystem::remove(in_name, ec);
  std::filesystem::remove(out_name, ec);
  std::filesystem::remove(err_name, ec);
  return r;
}

// Runs a Python script given relative to the top of the source tree. The
// interpreter writes no byte-code caches (-B), so the oracles' folders in the
// source tree stay as they are.
inline ProcessResult run_python(const std::string& script, const std::vector<std::string>& args = {},
                                const std::string& stdin_text = {}) {
  std::vector<std::string> a{"-B", source_path(script).string()};
  a.insert(a.end(), args.begin(), args.end());
  return run_process(KLVR_PYTHON, a, stdin_text);
}

// Runs a snippet of Python code (python -c code args...).
inline ProcessResult run_python_code(const std::string& code, const std::vector<std::string>& args = {},
                                     const std::string& stdin_text = {}) {
  std::vector<std::string> a{"-B", "-c", code};
  a.insert(a.end(), args.begin(), args.end());
  return run_process(KLVR_PYTHON, a, stdin_text);
}

}  // namespace klvr_test
