#include "platform/runtime/stop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace {

TEST(Stop, TestHandlerThrowsCodeAndText) {
  rt::throw_on_stop();
  try {
    rt::stop_program(3, "Error in the control file");
    FAIL() << "returned";
  } catch (const rt::ProgramStopped& e) {
    EXPECT_EQ(e.code, 3);
    EXPECT_STREQ(e.what(), "Error in the control file");
  }
  // Handlers chain: the old one is handed back; an empty one restores the default.
  int seen = -1;
  auto old = rt::set_stop_handler([&](int code, std::string_view) {
    seen = code;
    throw rt::ProgramStopped(code, "");
  });
  EXPECT_TRUE(static_cast<bool>(old));
  EXPECT_THROW(rt::stop_program(0), rt::ProgramStopped);
  EXPECT_EQ(seen, 0);
  rt::set_stop_handler({});
}

TEST(Stop, DefaultEndsTheProcessAfterFlushingUnits) {
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(err[1], 2);
    rt::set_stop_handler({});
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    rt::open_unit(40, "stopped.txt", o);
    rt::write_record(40, "listing line");
    rt::write_partial(40, "open");
    rt::stop_program(4, "Program stopped");
  }
  ::close(err[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = ::read(err[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(err[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 4);
  EXPECT_EQ(text, "Program stopped\n");
  EXPECT_EQ(klvr_test::read_file("stopped.txt"), "listing line\nopen\n");
}

}  // namespace
