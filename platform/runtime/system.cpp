// Process services over POSIX: the recorded command line, the environment,
// child programs started with posix_spawnp (no shell), and the clocks.
#include "platform/runtime/system.h"

#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

extern char** environ;

namespace rt {

namespace {

struct CommandLine {
  std::mutex mu;
  bool set = false;
  std::vector<std::string> args;
};

CommandLine& command_line() {
  static CommandLine c;
  return c;
}

// Until a program records its command line, the one the system holds.
void ensure_command_line(CommandLine& c) {
  if (c.set) return;
  c.set = true;
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    c.args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
}

// A child started without waiting is waited for by a thread of its own,
// which ends with it: it never stays behind as a zombie while the program
// sits idle, however long that is.
void reap_when_it_ends(pid_t pid) {
  std::thread([pid] {
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

double seconds_of(clockid_t id) {
  timespec ts{};
  if (clock_gettime(id, &ts) != 0) return 0.0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string two(int v) {
  std::string s(2, '0');
  s[0] = static_cast<char>('0' + v / 10 % 10);
  s[1] = static_cast<char>('0' + v % 10);
  return s;
}

}  // namespace

void init_command_line(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc && argv && argv[i]; ++i) args.emplace_back(argv[i]);
  set_command_line(std::move(args));
}

void set_command_line(std::vector<std::string> args) {
  CommandLine& c = command_line();
  std::lock_guard<std::mutex> lock(c.mu);
  c.args = std::move(args);
  c.set = true;
}

int command_argument_count() {
  CommandLine& c = command_line();
  std::lock_guard<std::mutex> lock(c.mu);
  ensure_command_line(c);
  return c.args.empty() ? 0 : static_cast<int>(c.args.size()) - 1;
}

std::string get_command_argument(int i) {
  CommandLine& c = command_line();
  std::lock_guard<std::mutex> lock(c.mu);
  ensure_command_line(c);
  if (i < 0 || static_cast<std::size_t>(i) >= c.args.size()) return {};
  return c.args[static_cast<std::size_t>(i)];
}

std::optional<std::string> get_environment_variable(std::string_view name) {
  // A NUL would cut the name short and "=" would match inside another
  // variable's text: no variable has such a name.
  if (name.empty() || name.find('\0') != std::string_view::npos || name.find('=') != std::string_view::npos)
    return std::nullopt;
  const std::string n(name);
  const char* v = std::getenv(n.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

std::string user_settings_folder(bool create) {
  const auto home = get_environment_variable("HOME");
  if (!home) return std::string();
  std::string dir(trim(*home));
  if (dir.empty()) return dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  dir += dir == "/" ? ".tsxs" : "/.tsxs";
  if (create) make_directory(dir);
  return dir;
}

namespace {

// The child started as execute_program starts it; false when it could not
// start.
bool spawn_child(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
                 bool null_input, pid_t& pid) {
  // A NUL cannot reach the child: the text would end there, and another
  // program or another argument would run.
  const auto has_nul = [](const std::string& t) { return t.find('\0') != std::string::npos; };
  if (program.empty() || has_nul(program) || has_nul(directory)) return false;
  for (const std::string& a : args)
    if (has_nul(a)) return false;
  // What this process has written comes before what the child writes.
  std::fflush(nullptr);

  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  // The child changes its directory before the program is looked up: a
  // relative path is made absolute from here first.
  std::string path = program;
  if (!directory.empty() && path.find('/') != std::string::npos && path.front() != '/') {
    char here[4096];
    if (!::getcwd(here, sizeof here)) return false;
    path = std::string(here) + "/" + path;
  }
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // Only the standard streams are handed down: a descriptor some other part
  // of the program opened without close-on-exec (a pipe end, a file) does
  // not leak into the child.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_t* fa = nullptr;
  if (::posix_spawn_file_actions_init(&actions) == 0) fa = &actions;
  if (!directory.empty() && (!fa || ::posix_spawn_file_actions_addchdir_np(fa, directory.c_str()) != 0)) {
    if (fa) ::posix_spawn_file_actions_destroy(fa);
    return false;
  }
  if (null_input && (!fa || ::posix_spawn_file_actions_addopen(fa, 0, "/dev/null", O_RDONLY, 0) != 0)) {
    if (fa) ::posix_spawn_file_actions_destroy(fa);
    return false;
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  if (fa) ::posix_spawn_file_actions_addclosefrom_np(fa, 3);
#endif
  // posix_spawnp reports a program that cannot be executed (missing, not
  // executable) through its result.
  const int spawned = ::posix_spawnp(&pid, path.c_str(), fa, nullptr, argv.data(), environ);
  if (fa) ::posix_spawn_file_actions_destroy(fa);
  return spawned == 0;
}

int status_of(int st) {
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

}  // namespace

int execute_program(const std::string& program, const std::vector<std::string>& args, bool wait,
                    const std::string& directory, bool null_input) {
  pid_t pid = 0;
  if (!spawn_child(program, args, directory, null_input, pid)) return -1;
  if (!wait) {
    reap_when_it_ends(pid);
    return 0;
  }
  int st = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &st, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  return status_of(st);
}

int execute_program_for(const std::string& program, const std::vector<std::string>& args, int milliseconds,
                        bool null_input) {
  pid_t pid = 0;
  if (!spawn_child(program, args, {}, null_input, pid)) return -1;
  // The thread that reaps the child tells its status, whenever it comes.
  struct Ending {
    std::mutex m;
    std::condition_variable done;
    std::optional<int> status;
  };
  auto ending = std::make_shared<Ending>();
  std::thread([pid, ending] {
    int st = 0;
    pid_t r;
    do {
      r = ::waitpid(pid, &st, 0);
    } while (r < 0 && errno == EINTR);
    const std::lock_guard<std::mutex> lock(ending->m);
    ending->status = r < 0 ? -1 : status_of(st);
    ending->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(ending->m);
  ending->done.wait_for(lock, std::chrono::milliseconds(std::max(0, milliseconds)),
                        [&ending] { return ending->status.has_value(); });
  return ending->status.value_or(still_running);
}

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

std::string command_word(std::string_view word) {
  if (!word.empty() && word.find_first_of(" \t") == std::string_view::npos) return std::string(word);
  return "\"" + std::string(word) + "\"";
}

int execute_command_line(std::string_view line, bool wait, const std::string& directory, bool null_input) {
  const std::vector<std::string> words = split_command_line(line);
  if (words.empty()) return -1;
  return execute_program(words.front(), std::vector<std::string>(words.begin() + 1, words.end()), wait, directory,
                         null_input);
}

namespace {

// A regular file (a link followed) this process may execute.
bool executable_file(const std::string& file) {
  struct stat st{};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return "./" + name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string executable_folder() {
  const std::string exe = executable_path();
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

ProgramLookup find_sibling_program(const std::string& name) {
  return find_sibling_program(name, executable_folder(), get_environment_variable("PATH").value_or(""));
}

ProgramLookup find_sibling_program(const std::string& name, const std::string& beside, const std::string& path) {
  ProgramLookup r;
  // A name with a folder, or one no file can have, is not searched for.
  const bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
                     name != "." && name != "..";
  if (plain && !beside.empty() && executable_file(joined(beside, name))) {
    r.path = joined(beside, name);
    return r;
  }
  if (plain && !path.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = path.find(':', start);
      const std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (executable_file(joined(folder, name))) {
        r.path = joined(folder, name);
        return r;
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  r.message = "The program " + name + " was found neither beside this program (" +
              (beside.empty() ? std::string("its folder unknown") : beside) + ") nor in PATH (" +
              (path.empty() ? std::string("empty") : path) + ")";
  return r;
}

bool program_available(const std::string& program) {
  if (program.find('/') != std::string::npos) return executable_file(program);
  return find_sibling_program(program, {}, get_environment_variable("PATH").value_or("")).found();
}

float cpu_time() { return static_cast<float>(cpu_time_dp()); }
double cpu_time_dp() { return seconds_of(CLOCK_PROCESS_CPUTIME_ID); }

DateTime date_and_time() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return local_date_time(ts.tv_sec, ts.tv_nsec);
}

DateTime local_date_time(std::int64_t seconds, long nanoseconds) {
  const time_t t = static_cast<time_t>(seconds);
  tm lt{};
  localtime_r(&t, &lt);
  DateTime d{};
  d.year = lt.tm_year + 1900;
  d.month = lt.tm_mon + 1;
  d.day = lt.tm_mday;
  d.hour = lt.tm_hour;
  d.minute = lt.tm_min;
  d.second = lt.tm_sec;
  d.millisecond = static_cast<int>(nanoseconds / 1000000);
  d.utc_offset_minutes = static_cast<int>(lt.tm_gmtoff / 60);
  return d;
}

std::string date_text() {
  const DateTime d = date_and_time();
  return two(d.year / 100) + two(d.year % 100) + two(d.month) + two(d.day);
}

std::string time_text() {
  const DateTime d = date_and_time();
  std::string s = two(d.hour) + two(d.minute) + two(d.second) + ".";
  s += static_cast<char>('0' + d.millisecond / 100);
  s += two(d.millisecond % 100);
  return s;
}

std::string zone_text() {
  const int off = date_and_time().utc_offset_minutes;
  const int a = off < 0 ? -off : off;
  return std::string(1, off < 0 ? '-' : '+') + two(a / 60) + two(a % 60);
}

SystemClock system_clock() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const std::int64_t us = static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
  return {us, 1000000, std::numeric_limits<std::int64_t>::max()};
}

}  // namespace rt
