#include "platform/runtime/stop.h"

#include <gtest/gtest.h>
#include <signal.h>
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

// One piece of work stopped among several: its stop comes back as a value,
// what it opened is closed (a file it was reading is read from its start
// by the next piece), what was open before stays, and the handler and the
// holding of outputs are as before.
TEST(Stop, StopOfOnePieceOfWorkIsCaught) {
  klvr_test::write_file("pieces.txt", "first\nsecond\n");
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  ASSERT_EQ(rt::open_unit(41, "pieces_log.txt", o), 0);
  rt::set_stop_handler({});
  const auto caught = rt::run_catching_stop([] {
    ASSERT_EQ(rt::open_old_readonly(42, "pieces.txt"), 0);
    std::string line;
    ASSERT_EQ(rt::read_record(42, line), 0);
    rt::hold_closed_outputs(true);
    rt::stop_program(1, "End of file *.DAT");
  });
  ASSERT_TRUE(caught.has_value());
  EXPECT_EQ(caught->code, 1);
  EXPECT_EQ(caught->text, "End of file *.DAT");
  EXPECT_FALSE(rt::unit_connected(42));
  EXPECT_TRUE(rt::unit_connected(41));
  EXPECT_FALSE(rt::closed_outputs_held());
  ASSERT_EQ(rt::open_old_readonly(42, "pieces.txt"), 0);
  std::string line;
  ASSERT_EQ(rt::read_record(42, line), 0);
  EXPECT_EQ(line, "first");
  // A piece that ends by itself gives nothing, and leaves its units.
  EXPECT_FALSE(rt::run_catching_stop([] { rt::write_record(41, "done"); }).has_value());
  EXPECT_TRUE(rt::unit_connected(42));
  for (int u : {41, 42}) rt::close_unit(u);
  // The default stop is in place again (an empty handler).
  EXPECT_FALSE(static_cast<bool>(rt::set_stop_handler({})));
}

// A program waiting for its input when a stop signal comes: the wait ends
// as at the end of the input and the program goes on to its safe point,
// where the signal's action ends it with 128 + the signal; it never waits
// on. A signal that asks for no stop leaves the wait as it was.
TEST(Stop, AStopSignalEndsAWaitForInputAndTheActionEndsTheProgram) {
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "a stop" : "another signal");
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(input[0], 0);
      ::close(input[1]);
      struct sigaction a {};
      a.sa_handler = stop ? +[](int s) { rt::note_stop_signal(s == SIGALRM ? SIGTERM : s); } : +[](int) {};
      ::sigemptyset(&a.sa_mask);
      a.sa_flags = 0;  // the read is interrupted
      ::sigaction(SIGALRM, &a, nullptr);
      rt::set_stop_signal_action([](int s) { rt::stop_program(128 + s); });
      ::alarm(1);
      std::string line;
      const int status = rt::read_record(5, line);
      if (status != rt::iostat_end) ::_exit(3);
      rt::end_on_stop_signal();
      ::_exit(4);  // no stop noted
    }
    ::close(input[0]);
    int st = 0;
    pid_t done = 0;
    // Up to 5 s for the stop; 2 s (the signal comes at 1 s) for the other.
    for (int i = 0; i < (stop ? 50 : 20) && done == 0; ++i) {
      ::usleep(100000);
      done = ::waitpid(pid, &st, WNOHANG);
    }
    ::close(input[1]);  // the end of the input for a wait still going on
    if (done == 0) ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    if (stop) {
      EXPECT_NE(done, 0) << "still waiting";
      EXPECT_EQ(WEXITSTATUS(st), 128 + SIGTERM);
    } else {
      EXPECT_EQ(done, 0) << "ended before its input did";
      EXPECT_EQ(WEXITSTATUS(st), 4);
    }
  }
}

}  // namespace
