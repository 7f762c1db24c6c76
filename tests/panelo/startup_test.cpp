// Start-up: the flags and the accelerator table set once, the generated
// class names, and the instance lock seen by a second process.
#include "panelo/startup.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "panelo/errors.h"
#include "panelo/utilities.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/oracle.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

TEST(PaneloStartup, InitialiseTwiceKeepsFlagsAndAccelerators) {
  klvr_gui_test::start();
  panelo::reset_startup();
  EXPECT_EQ(panelo::SelfDiagnose, 0x4001u);
  panelo::initialize_panelo();
  EXPECT_EQ(panelo::SelfDiagnose, 1u);
  EXPECT_EQ(panelo::accelerator_count, 1);
  EXPECT_TRUE(panelo::accel_eq(panelo::accelerator_table[0], panelo::developer_tool_key));
  EXPECT_FALSE(panelo::win32s || panelo::win95 || panelo::win98 || panelo::win_nt || panelo::win_nt4 ||
               panelo::win_nt3);
  EXPECT_GT(panelo::OSVersion.major, 0);
  EXPECT_EQ(panelo::rcScreen.right, 800) << "the offscreen screen";
  // A menu's accelerators behind the built-in one stay at a second call.
  panelo::accelerator_table[1] = {0x01, 'S', 102};
  panelo::accelerator_count = 2;
  panelo::win_nt = true;  // as the program might have left it
  panelo::initialize_panelo();
  EXPECT_EQ(panelo::accelerator_count, 2);
  EXPECT_TRUE(panelo::win_nt) << "the second call sets no flags";
  panelo::win_nt = false;
}

TEST(PaneloStartup, GeneratedClassNames) {
  panelo::reset_startup();
  std::string a(128, ' '), b(128, ' '), c(128, ' ');
  EXPECT_TRUE(panelo::register_class(a));
  EXPECT_TRUE(panelo::register_class(b));
  EXPECT_EQ(a, "PANELO_CLASS0" + std::string(115, ' '));
  EXPECT_EQ(b, "PANELO_CLASS1" + std::string(115, ' '));
  // A given name is taken as it is, and again without registering anew.
  std::string plot = "PlotClass" + std::string(20, ' ');
  panelo::ClassOptions o;
  o.cursor = 3;
  EXPECT_TRUE(panelo::register_class(plot, o));
  o.cursor = 4;
  EXPECT_TRUE(panelo::register_class(plot, o));
  ASSERT_NE(panelo::find_class("PlotClass"), nullptr);
  EXPECT_EQ(panelo::find_class("PlotClass")->cursor, 3);
  // A name taken by the program is skipped by the generator.
  std::string taken = "PANELO_CLASS2";
  panelo::register_class(taken);
  EXPECT_TRUE(panelo::register_class(c));
  EXPECT_EQ(panelo::trimmed_length(c), 13);
  EXPECT_EQ(c.substr(0, 13), "PANELO_CLASS3");
  EXPECT_TRUE(panelo::register_main_class(""));
  EXPECT_NE(panelo::find_class("panelo_MAIN_CLASS"), nullptr);
  EXPECT_FALSE(panelo::first_window());
}

TEST(PaneloStartup, LockFileName) {
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", fs::current_path().c_str(), 1), 0);
  EXPECT_EQ(panelo::instance_lock_name("/opt/tx/bin/curvane"), fs::current_path().string() + "/#opt#tx#bin#curvane");
  setenv("XDG_RUNTIME_DIR", "/no/such/dir", 1);
  EXPECT_EQ(panelo::instance_lock_name("/a/b"), "/tmp/#a#b");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(panelo::instance_lock_name("/a/b"), "/tmp/#a#b");
}

// Starts a process without waiting; its pid.
pid_t start(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

int wait_for(pid_t pid) {
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

bool wait_file(const std::string& f) {
  for (int i = 0; i < 1000; ++i) {
    if (fs::exists(f)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(PaneloStartup, SecondInstanceOfTheSameProgramFile) {
  // The locks of this test live in its scratch directory.
  const fs::path run = fs::absolute("run");
  fs::remove_all(run);
  fs::create_directories(run);
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", run.c_str(), 1), 0);
  const std::string probe = PANELO_PROBE;
  fs::create_directories("copy");
  fs::copy_file(probe, "copy/panelo_probe", fs::copy_options::overwrite_existing);
  const std::string copy = fs::absolute("copy/panelo_probe").string();

  // Alone: no other instance.
  auto r = klvr_test::run_process(probe, {"instance"});
  EXPECT_EQ(r.out, "second_instance=0\n") << r.err;
  // While one runs, a second of the same file sees it; one of a copy in
  // another folder does not.
  fs::remove("first");
  fs::remove("first.release");
  const pid_t first = start(probe, {"hold", "first"});
  ASSERT_TRUE(wait_file("first"));
  EXPECT_EQ(klvr_test::read_file("first"), "second_instance=0\n");
  r = klvr_test::run_process(probe, {"instance"});
  EXPECT_EQ(r.out, "second_instance=1\n") << r.err;
  r = klvr_test::run_process(copy, {"instance"});
  EXPECT_EQ(r.out, "second_instance=0\n") << r.err;
  klvr_test::write_file("first.release", "");
  EXPECT_EQ(wait_for(first), 0);
  // A killed instance leaves a lock file, which counts for nothing.
  fs::remove("killed");
  fs::remove("killed.release");
  const pid_t killed = start(probe, {"hold", "killed"});
  ASSERT_TRUE(wait_file("killed"));
  kill(killed, SIGKILL);
  EXPECT_EQ(wait_for(killed), 128 + SIGKILL);
  EXPECT_FALSE(fs::is_empty(run)) << "the lock file stays behind";
  r = klvr_test::run_process(probe, {"instance"});
  EXPECT_EQ(r.out, "second_instance=0\n") << r.err;
  unsetenv("XDG_RUNTIME_DIR");
}

TEST(PaneloStartup, ErrorBoxAnsweredNoEndsWithCodeFour) {
  const auto r = klvr_test::run_process(PANELO_PROBE, {"error"});
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(r.out, "main window gone=1\n");
}

}  // namespace
