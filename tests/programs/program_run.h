// Running a program of the suite as a child in a folder of the scratch
// directory, and looking at what it left there.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace program_test {

// A fresh folder of the scratch directory.
inline std::filesystem::path fresh_dir(const std::string& name) {
  const std::filesystem::path d = std::filesystem::current_path() / name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// Runs the program with the arguments in dir (standard input from
// stdin_text, which then ends: a program never waits).
inline klvr_test::ProcessResult run_in(const std::filesystem::path& dir, const std::string& program,
                                       const std::vector<std::string>& args, const std::string& stdin_text = {}) {
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(program, args, stdin_text);
  std::filesystem::current_path(back);
  return r;
}

// A run of a program under harder conditions than run_in gives: standard
// input closed ("closed"), a directory ("directory"), write-only
// ("writeonly") or a text ("text:..."), the address space limited to
// memory_mb (0: no limit), killed at timeout_s. A small launcher arranges
// them (the test support starts no shell).
struct Limited_Run {
  bool timed_out = false;
  bool signalled = false;
  int status = -1;        // the exit status, or the signal
  std::string output;     // standard output and error together, at most its last 20,000 bytes
  std::size_t bytes = 0;  // the whole output's size
};

inline Limited_Run run_limited(const std::filesystem::path& dir, const std::string& program,
                               const std::vector<std::string>& args,
                               const std::string& input = "text:", int memory_mb = 0, int timeout_s = 30) {
  static const std::string launcher = R"(
import os, resource, subprocess, sys
how, mb, timeout, program = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
def limits():
    if mb > 0:
        resource.setrlimit(resource.RLIMIT_AS, (mb << 20, mb << 20))
    if how == 'closed':
        os.close(0)
kw = {}
if how == 'directory':
    kw['stdin'] = os.open('.', os.O_RDONLY)
elif how == 'writeonly':
    kw['stdin'] = os.open('.writeonly_input', os.O_WRONLY | os.O_CREAT, 0o644)
elif how.startswith('text:'):
    kw['input'] = how[5:].encode()
try:
    r = subprocess.run(program, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout,
                       preexec_fn=limits, **kw)
    print('signal' if r.returncode < 0 else 'status', abs(r.returncode), len(r.stdout))
    sys.stdout.write(r.stdout[-20000:].decode('latin-1'))
except subprocess.TimeoutExpired:
    print('timeout 0 0')
if os.path.exists('.writeonly_input'):
    os.remove('.writeonly_input')
)";
  std::vector<std::string> a{input, std::to_string(memory_mb), std::to_string(timeout_s), program};
  a.insert(a.end(), args.begin(), args.end());
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const klvr_test::ProcessResult r = klvr_test::run_python_code(launcher, a);
  std::filesystem::current_path(back);
  Limited_Run out;
  const std::size_t eol = r.out.find('\n');
  const std::string head = r.out.substr(0, eol);
  char kind[16] = {0};
  unsigned long long bytes = 0;
  if (std::sscanf(head.c_str(), "%15s %d %llu", kind, &out.status, &bytes) == 3) {
    out.timed_out = std::string(kind) == "timeout";
    out.signalled = std::string(kind) == "signal";
    out.bytes = bytes;
  }
  out.output = eol == std::string::npos ? std::string() : r.out.substr(eol + 1);
  if (!r.err.empty()) out.output += "\n[launcher] " + r.err;
  return out;
}

// The names of the files below dir, sorted.
inline std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) v.push_back(std::filesystem::relative(e.path(), dir).generic_string());
  std::sort(v.begin(), v.end());
  return v;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

inline int count(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace program_test
