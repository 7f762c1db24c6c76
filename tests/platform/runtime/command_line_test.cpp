// A command line started without a shell: the words reach a stand-in
// program as they were split (quotes grouping blanks, nothing of a shell
// interpreted), waiting or not, in the folder given.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/runtime/system.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stand-in that writes its arguments, one a line, and its folder to
// args.txt there, then after a pause "ended" to ended.txt.
fs::path stand_in(const fs::path& dir) {
  fs::create_directories(dir);
  const fs::path p = fs::absolute(dir / "stand in.sh");
  std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
                      "pwd >> args.txt\nsleep 0.3\necho ended > ended.txt\nexit 3\n";
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

TEST(CommandLine, WordsReachTheProgramAsSplit) {
  fs::remove_all("cl_words");
  const fs::path prog = stand_in("cl_words");
  const fs::path here = fs::absolute("cl_words");
  const std::string line = "\"" + prog.string() + "\" -e plain \"a b.pcr\" $HOME ';' '|' x>y";
  EXPECT_EQ(rt::execute_command_line(line, true, here.string()), 3);
  EXPECT_EQ(slurp(here / "args.txt"), "-e\nplain\na b.pcr\n$HOME\n';'\n'|'\nx>y\n" + here.string() + "\n");
  EXPECT_EQ(slurp(here / "ended.txt"), "ended\n");
}

TEST(CommandLine, WithoutWaitingReturnsAtOnce) {
  fs::remove_all("cl_nowait");
  const fs::path prog = stand_in("cl_nowait");
  const fs::path here = fs::absolute("cl_nowait");
  EXPECT_EQ(rt::execute_command_line("\"" + prog.string() + "\" f", false, here.string()), 0);
  EXPECT_FALSE(fs::exists(here / "ended.txt"));
  for (int i = 0; i < 100 && !fs::exists(here / "ended.txt"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(slurp(here / "ended.txt"), "ended\n");
}

TEST(CommandLine, NothingToStart) {
  EXPECT_EQ(rt::execute_command_line(""), -1);
  EXPECT_EQ(rt::execute_command_line("   "), -1);
  EXPECT_EQ(rt::execute_command_line("/nonexistent/program a b"), -1);
  EXPECT_EQ(rt::execute_command_line("/nonexistent/program", false), -1);
}

}  // namespace
