// The size test of an allocation made on the word of an input value, and
// the program frame: an allocation that fails in the body, and the
// outputs of the body as one set, whole when it ends well, the old files
// whole when it fails.
#include "platform/runtime/program_body.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/runtime/memory_guard.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "tests/platform/runtime/in_child.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t all = std::numeric_limits<std::uint64_t>::max();

TEST(RuntimeMemoryGuard, SizesInSixtyFourBits) {
  struct Case {
    std::vector<std::int64_t> extents;
    std::uint64_t size, bytes;
  };
  const Case cases[] = {
      {{8, 8, 99999999}, 4, 25599999744ull},           // beyond 32 bits
      {{2000000000, 2000000000, 2000000000}, 4, all},  // beyond 64 bits: saturated
      {{4294967296, 4294967296}, 1, all},
      {{5, -3, 7}, 4, 0},  // a negative extent is none
      {{0, 7}, 4, 0},
      {{}, 12, 12},
  };
  for (const Case& c : cases) {
    std::uint64_t b = 0;
    switch (c.extents.size()) {
      case 0: b = rt::bytes_for({}, c.size); break;
      case 2: b = rt::bytes_for({c.extents[0], c.extents[1]}, c.size); break;
      default: b = rt::bytes_for({c.extents[0], c.extents[1], c.extents[2]}, c.size); break;
    }
    EXPECT_EQ(b, c.bytes) << c.extents.size();
  }
}

TEST(RuntimeMemoryGuard, RefusalNamesTheValueItsPlaceAndTheMemory) {
  std::string m;
  EXPECT_TRUE(rt::memory_fits(1 << 20, "small", "line 1 of file a", &m, 2 << 20));
  EXPECT_TRUE(m.empty());
  EXPECT_FALSE(rt::memory_fits(25599999744ull, "The map of 8 x 8 x 99999999 points", "line 7 of file x.qzf", &m,
                               std::uint64_t(1) << 30));
  EXPECT_EQ(m,
            "The map of 8 x 8 x 99999999 points (line 7 of file x.qzf) needs 24415 MB of memory, more than the "
            "1024 MB available");
  EXPECT_FALSE(rt::memory_fits(all, "The list", {}, &m, 1 << 20));
  EXPECT_EQ(m, "The list needs more than 2^64 bytes of memory, more than the 1 MB available");
  // Nothing asks for more than the machine has.
  EXPECT_GT(rt::available_memory(), 0u);
  EXPECT_FALSE(rt::memory_fits(all - 1, "all", {}));
}

using runtime_test::in_child;

TEST(RuntimeProgramBody, AFailedAllocationEndsTheProgramWithStatusOne) {
  rt::throw_on_stop();
  for (const bool length : {false, true}) {
    try {
      rt::run_program_body("prog", [&]() -> int {
        if (length) throw std::length_error("vector");
        throw std::bad_alloc();
      });
      ADD_FAILURE() << "no stop";
    } catch (const rt::ProgramStopped& s) {
      EXPECT_EQ(s.code, 1);
      EXPECT_NE(std::string(s.what()).find(" => prog: "), std::string::npos) << s.what();
      EXPECT_NE(std::string(s.what()).find("needs more memory than is available"), std::string::npos);
    }
  }
  EXPECT_EQ(rt::run_program_body("prog", [] { return 3; }), 3);
  rt::set_stop_handler({});
  // The address space limited: the allocation fails and the stop reports it
  // (not under AddressSanitizer, whose shadow memory needs the space).
#if defined(__SANITIZE_ADDRESS__)
  return;
#endif
  const int status = in_child([] {
    rt::set_stop_handler({});
    struct rlimit lim {
      rlim_t(512) << 20, rlim_t(512) << 20
    };
    ::setrlimit(RLIMIT_AS, &lim);
    EXPECT_LE(rt::available_memory(), std::uint64_t(512) << 20);
    rt::stop_program(rt::run_program_body("prog", [] {
      std::vector<char> v(std::size_t(4) << 30, 1);
      return int(v[12]);
    }));
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// The body writes a listing (committed in place) and two outputs, then
// ends with the status given, or stops.
void body_run(const fs::path& d, int status, bool stop) {
  rt::set_stop_handler({});
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  const int code = rt::run_program_body(
      "prog",
      [&] {
        rt::open_unit(20, (d / "run.out").string(), o);
        rt::commit_unit(20);
        rt::write_record(20, "new listing");
        rt::open_unit(21, (d / "run.sum").string(), o);
        rt::write_record(21, "new sum");
        rt::close_unit(21);
        rt::open_unit(22, (d / "run.map").string(), o);
        rt::write_record(22, "new map");
        if (stop) rt::stop_program(1);
        return status;
      },
      rt::Program_Outputs::as_one_set);
  rt::stop_program(code);
}

// In a folder without the files of a last run: a run that fails, stops
// or is stopped by a signal leaves only its listing (written in place), not
// the empty files its outputs' openings made; a signal ends it with status
// 128 + the signal, the old files whole where there were some.
TEST(RuntimeProgramBody, AFailedOrStoppedRunLeavesNoFileItDidNotComplete) {
  struct Case {
    const char* end;  // "0", "1", "stop" or "signal"
    bool old_files;
  };
  for (const Case& c : {Case{"1", false}, Case{"stop", false}, Case{"signal", false}, Case{"signal", true},
                        Case{"0", false}}) {
    const std::string end = c.end;
    SCOPED_TRACE(end + (c.old_files ? " with old files" : " in a new folder"));
    const fs::path d = fs::current_path() / "new_folder";
    fs::remove_all(d);
    fs::create_directories(d);
    if (c.old_files)
      for (const char* f : {"run.out", "run.sum", "run.map"}) klvr_test::write_file(d / f, "old\n");
    const int w = in_child([&] {
      if (end == "signal") {
        rt::set_stop_handler({});
        rt::OpenOptions o;
        o.status = rt::OpenStatus::replace;
        o.action = rt::OpenAction::write;
        rt::run_program_body(
            "prog",
            [&] {
              rt::open_unit(21, (d / "run.sum").string(), o);
              rt::write_record(21, "new sum");
              rt::close_unit(21);
              rt::open_unit(22, (d / "run.map").string(), o);
              rt::write_record(22, "new map");
              ::raise(SIGTERM);
              return 0;
            },
            rt::Program_Outputs::as_one_set);
        ::_exit(98);
      }
      body_run(d, end == "0" ? 0 : 1, end == "stop");
    });
    if (end == "signal") {
      ASSERT_TRUE(WIFEXITED(w));
      EXPECT_EQ(WEXITSTATUS(w), 128 + SIGTERM);
    }
    const bool renewed = end == "0";
    for (const char* f : {"run.sum", "run.map"}) {
      if (renewed) {
        EXPECT_EQ(klvr_test::read_file(d / f), std::string("new ") + (f + 4) + "\n");
      } else if (c.old_files) {
        EXPECT_EQ(klvr_test::read_file(d / f), "old\n") << f;
      } else {
        EXPECT_FALSE(fs::exists(d / f)) << f;
      }
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(d))
      if (e.path().extension() == ".tmp") left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

TEST(RuntimeProgramBody, OutputsAreOneSetKeptWholeByAFailedRun) {
  struct Case {
    int status;
    bool stop;
    bool renewed;
  };
  for (const Case& c : {Case{0, false, true}, Case{1, false, false}, Case{0, true, false}}) {
    SCOPED_TRACE(std::to_string(c.status) + (c.stop ? " stop" : ""));
    const fs::path d = fs::current_path() / "one_set";
    fs::remove_all(d);
    fs::create_directories(d);
    for (const char* f : {"run.out", "run.sum", "run.map"}) klvr_test::write_file(d / f, "old\n");
    const int w = in_child([&] { body_run(d, c.status, c.stop); });
    ASSERT_TRUE(WIFEXITED(w));
    EXPECT_EQ(WEXITSTATUS(w), c.renewed ? 0 : 1);
    EXPECT_EQ(klvr_test::read_file(d / "run.out"), "new listing\n");
    EXPECT_EQ(klvr_test::read_file(d / "run.sum"), c.renewed ? "new sum\n" : "old\n");
    EXPECT_EQ(klvr_test::read_file(d / "run.map"), c.renewed ? "new map\n" : "old\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(d)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 3u) << "no temporary left";
  }
}

}  // namespace
