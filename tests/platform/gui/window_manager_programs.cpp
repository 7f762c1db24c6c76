// Every windowed program of the suite on a real X server with a window
// manager (the build runs this file under tests/support/under_window_manager.sh,
// 1600 x 1000), as its user starts it: on its bundled example, in a copy
// of the example's folder. Its main window is closed with the manager's
// close, as the title bar's button does it: the program ends, and with it
// every window it had; none of its windows shares the main window's title
// (a second window of that title would be one covered by the first, and
// the one a task switcher brings up).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The programs this build made, "name=path|name=path".
std::map<std::string, std::string> programs() {
  std::map<std::string, std::string> m;
  std::stringstream all(KLVR_WINDOWED_EXES);
  for (std::string item; std::getline(all, item, '|');)
    if (const std::size_t eq = item.find('='); eq != std::string::npos) m[item.substr(0, eq)] = item.substr(eq + 1);
  return m;
}

void shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

// What the command printed, or nothing when it failed.
std::optional<std::string> output_of(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  if (pclose(p) != 0) return std::nullopt;
  return out;
}

// A window the manager holds: its X identifier, its process, its title.
struct Managed {
  std::string id;
  long pid = 0;
  std::string title;
};

// The windows of one process the manager holds (wmctrl -l -p: identifier,
// desktop, process, machine, title). A window that goes while wmctrl reads
// the list ends it with an X error and no list: it is asked again.
std::vector<Managed> windows_of(pid_t pid) {
  std::optional<std::string> list;
  for (int i = 0; i < 50 && !(list = output_of("wmctrl -l -p 2>/dev/null")); ++i) std::this_thread::sleep_for(100ms);
  std::vector<Managed> v;
  std::stringstream lines(list.value_or(""));
  for (std::string line; std::getline(lines, line);) {
    std::stringstream fields(line);
    Managed w;
    std::string desktop, machine;
    if (!(fields >> w.id >> desktop >> w.pid >> machine)) continue;
    std::getline(fields, w.title);
    if (!w.title.empty() && w.title.front() == ' ') w.title.erase(0, 1);
    if (w.pid == pid) v.push_back(w);
  }
  return v;
}

std::string listed(const std::vector<Managed>& v) {
  std::string s;
  for (const Managed& w : v) s += "  \"" + w.title + "\"\n";
  return s;
}

pid_t start(const std::string& exe, const fs::path& dir, const std::vector<std::string>& args,
            const std::vector<std::string>& extra_env) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::vector<std::string> argv_s{exe};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s{"DISPLAY=" + std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ""),
                                 "QT_QPA_PLATFORM=xcb", "HOME=" + (dir / "home").string(), "PATH=/usr/bin:/bin"};
  for (const char* keep : {"FONTCONFIG_FILE", "XDG_RUNTIME_DIR", "LANG", "LC_ALL"})
    if (const char* v = std::getenv(keep)) env_s.push_back(std::string(keep) + "=" + v);
  env_s.insert(env_s.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> env;
  for (std::string& e : env_s) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), env.data()) == 0;
  posix_spawn_file_actions_destroy(&fa);
  return spawned ? pid : 0;
}

// A started program that the test leaves early (a failed assertion) is
// ended, not left on the screen.
struct Ended_At_Scope_Exit {
  pid_t pid;
  bool waited = false;
  ~Ended_At_Scope_Exit() {
    if (waited) return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
};

// Waits for the process to end (true), at most the time given (looks once
// at least).
bool ended_within(pid_t pid, std::chrono::milliseconds limit, int& status) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(50ms);
  }
}

struct Program_Case {
  const char* name;
  const char* example;  // the folder of examples/ copied, or "" for an empty one
  std::vector<std::string> args;
  const char* main_title;  // the main window's title begins so
  bool tessaro = false;    // TESSARO names the folder
  int closes = 1;          // a close first leaves a view that another window state holds
  const char* fixture = nullptr;  // a file of the sources copied beside the example
};

TEST(WindowedPrograms, EachEndsWhenItsMainWindowIsClosedLeavingNoWindow) {
  const std::map<std::string, std::string> exes = programs();
  const std::vector<Program_Case> cases{
      {"wtessarun", "nacl", {"nacl"}, "Tessaro"},
      {"dossel", "nacl", {"nacl"}, "Editor of PCR Files"},
      {"curvix", "nacl", {"nacl.xys"}, "Curvix", true},
      {"curvane", "nacl", {"nacl.dat", "2"}, "Curvane [", true},
      {"simudif", "simudif", {}, "Powder Pattern Calculator"},
      {"sievra", "sievra", {"pbso4"}, "Sievra"},
      {"orbitra", "", {}, "Orbitra"},
      {"lumeno", "lumeno", {"nacl.qzf"}, "Lumeno"},
      {"vistel", "", {"all_keywords"}, "Vistel - ", false, 1, "tests/programs/vistel/data/all_keywords.qvx"},
      {"sbr", "nacl", {"nacl.pcr"}, "Tessaro Suite ToolBar"},
      {"gvalsum", "valsum", {"srtio3.qzf"}, "Valsum GU-Interface"},
      {"greduxa", "reduxa", {"demo.red"}, "GUI Reduxa Program"},
      {"gnormode", "gnormode", {"pnma.smb"}, "Normode Gui Interface"},
      // On its map the close button leaves the map for the start screen.
      {"gdensel", "gdensel", {"nacl.inp"}, "GDensel Program", false, 2},
  };
  const fs::path source = KLVR_SOURCE_DIR;
  const fs::path work = fs::current_path() / "programs";
  for (const Program_Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto exe = exes.find(c.name);
    if (exe == exes.end()) continue;  // not built here
    const fs::path dir = work / c.name;
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    if (*c.example) fs::copy(source / "examples" / c.example, dir, fs::copy_options::recursive);
    if (c.fixture) fs::copy(source / c.fixture, dir);
    std::vector<std::string> env;
    if (c.tessaro) env.push_back("TESSARO=" + dir.string());
    const pid_t pid = start(exe->second, dir, c.args, env);
    ASSERT_GT(pid, 0);
    Ended_At_Scope_Exit reaper{pid};
    // Its windows once the main one is shown and none has come or gone for
    // a while. Every wait is for something to happen, with room to spare
    // on a loaded machine (a starved program takes seconds to paint).
    const auto is_main = [&](const Managed& w) { return w.title.rfind(c.main_title, 0) == 0; };
    std::vector<Managed> shown;
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         std::none_of(shown.begin(), shown.end(), is_main) && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(200ms);
      shown = windows_of(pid);
    }
    const auto ids = [](const std::vector<Managed>& v) {
      std::string s;
      for (const Managed& w : v) s += w.id + " " + w.title + "\n";
      return s;
    };
    const auto settle = [&] {
      for (auto still = std::chrono::steady_clock::now(), until = still + 30s;
           std::chrono::steady_clock::now() < until && std::chrono::steady_clock::now() - still < 1500ms;) {
        std::this_thread::sleep_for(250ms);
        std::vector<Managed> now = windows_of(pid);
        if (ids(now) != ids(shown)) {
          shown = std::move(now);
          still = std::chrono::steady_clock::now();
        }
      }
    };
    settle();
    const auto main = std::find_if(shown.begin(), shown.end(), is_main);
    if (main == shown.end()) {
      ADD_FAILURE() << "no window titled \"" << c.main_title << "...\"; shown:\n" << listed(shown);
      continue;
    }
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), is_main), 1)
        << "windows of the main window's title:\n" << listed(shown);
    const std::string main_title = main->title;  // shown changes as the closes go
    // A box of the start (a note on the settings) is answered as the user
    // would, by its default button.
    const auto answer_others = [&](const char* key) {
      for (const Managed& w : windows_of(pid))
        if (!is_main(w)) {
          shell("wmctrl -i -a " + w.id);
          std::this_thread::sleep_for(300ms);
          shell(std::string("xdotool key ") + key);
          std::this_thread::sleep_for(300ms);
        }
    };
    answer_others("Return");
    // The manager's close, as the title bar's close button; a question the
    // program asks then (whether to leave) is answered Yes by its key.
    // A close that first leaves a view keeps a window of the main title
    // (gdensel shows its start screen in the map's window): the next close
    // is for it, once the program's windows have settled.
    int status = 0;
    bool ended = false;
    for (int close = 1; close <= c.closes && !ended; ++close) {
      if (close > 1) settle();
      std::string id;
      for (const auto until = std::chrono::steady_clock::now() + 30s;
           id.empty() && !ended && std::chrono::steady_clock::now() < until;) {
        for (const Managed& w : windows_of(pid))
          if (is_main(w)) id = w.id;
        if (id.empty()) ended = ended_within(pid, 250ms, status);
      }
      if (ended) {
        EXPECT_GT(close, 1) << "ended before its window was closed, status " << status;
        break;
      }
      ASSERT_FALSE(id.empty()) << "close " << close << ": no window titled \"" << c.main_title
                               << "...\" to close; its windows:\n" << listed(windows_of(pid));
      ASSERT_EQ(std::system(("wmctrl -i -c " + id).c_str()), 0);
      ended = ended_within(pid, 3s, status);
      if (ended || close < c.closes) continue;
      // Until it ends: a question shown late is answered when it comes.
      for (const auto until = std::chrono::steady_clock::now() + 60s;
           !ended && std::chrono::steady_clock::now() < until;) {
        answer_others("y");
        ended = ended_within(pid, 2s, status);
      }
    }
    if (!ended) {
      ADD_FAILURE() << "still running after its window \"" << main_title << "\" was closed; its windows:\n"
                    << listed(windows_of(pid));
      continue;
    }
    reaper.waited = true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

}  // namespace
