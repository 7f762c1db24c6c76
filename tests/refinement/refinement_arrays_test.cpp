// The dimensions file and the dynamic arrays: limits and warnings for a
// table of files, the byte count, release and re-allocation, the annealing
// form, and an allocation refused by a limited address space.
#include "refinement/refinement_arrays.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;
namespace fs = std::filesystem;

struct Limits {
  int point, reflx, param, overl;
  bool operator==(const Limits&) const = default;
};

std::vector<std::string> lines;

void record_lines() {
  lines.clear();
  install_sink_bodies({.message_line = [](std::string_view t) { lines.push_back(prefixed_line(t, " =>")); }});
}

Limits read_limits() {
  read_dimensions_file();
  return {run_dimensions.maxpoint, run_dimensions.maxreflx, run_dimensions.maxparam, run_dimensions.maxoverl};
}

const Limits standard{70000, 20000, 500, 4096};
const std::vector<std::string> point_warning = {"=>       WARNING: error reading MaxPOINT in file tessaro.dim",
                                                " =>                  Standard value MaxPOINT = 70000 adopted"};
const std::vector<std::string> reflx_warning = {"=>       WARNING: error reading MaxREFLX  in file tessaro.dim",
                                                " =>                  Standard value MaxREFLX = 20000 adopted"};
const std::vector<std::string> overl_warning = {"=>       WARNING: error reading MaxOVERL  in file tessaro.dim",
                                                " =>                  Standard value MaxOVERL = 4096 adopted"};

class TessaroDimensions : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all("dims");
    fs::create_directories("dims/suite");
    fs::current_path("dims");
    unsetenv("TESSARO");
    record_lines();
  }
  void TearDown() override {
    reset_sink_bodies();
    unsetenv("TESSARO");
    fs::current_path("..");
  }
};

TEST_F(TessaroDimensions, TableOfFiles) {
  struct Case {
    const char* what;
    std::string text;
    Limits limits;
    std::vector<std::string> warnings;
  };
  const std::string launcher =
      "MaxPOINT = 10000 ! points\nMaxREFLX = 3000 ! reflections\nMaxPARAM = 80 ! parameters\n"
      "MaxOVERL = 100 ! overlap\nshorten = 1 ! window\n";
  std::vector<Case> cases = {
      {"launcher file", launcher, {10000, 3000, 80, 100}, {}},
      {"no !", "MaxPOINT = 10000\nMaxREFLX = 3000\nMaxPARAM = 80\nMaxOVERL = 100\n", {10000, 3000, 80, 100}, {}},
      {"a word",
       "MaxPOINT = 10000 !\nMaxREFLX = many !\nMaxPARAM = 80 !\nMaxOVERL = 100 !\n",
       {10000, 20000, 80, 100},
       reflx_warning},
      {"leading comment", "! written by hand\n\n" + launcher, {10000, 3000, 80, 100}, {}},
      {"keys in another order",
       "maxparam = 80 !\nMAXOVERL=100\nMaxPoint = 10000 ! p\nMaxReflx = 3000 !\n",
       {10000, 3000, 80, 100},
       {}},
      {"misspelt key keeps its position",
       "MaxPOINT = 10000 !\nMxREFLX = 3000 !\nMaxPARAM = 80 !\nMaxOVERL = 100 !\n",
       {10000, 3000, 80, 100},
       {}},
      {"a key wins over a position",
       "MaxREFLX = 3000 !\nwindow = 9 !\nMaxPARAM = 80 !\nMaxOVERL = 100 !\n",
       {70000, 3000, 80, 100},
       point_warning},
      {"three lines",
       "MaxPOINT = 10000 !\nMaxREFLX = 3000 !\nMaxPARAM = 80 !\n",
       {10000, 3000, 80, 4096},
       overl_warning},
      {"negative value",
       "MaxPOINT = -5 !\nMaxREFLX = 3000 !\nMaxPARAM = 80 !\nMaxOVERL = 100 !\n",
       {-5, 3000, 80, 100},
       {}},
      {"no = on the first line",
       "MaxPOINT 10000 !\nMaxREFLX = 3000 !\nMaxPARAM = 80 !\nMaxOVERL = 100 !\n",
       {70000, 3000, 80, 100},
       point_warning},
      {"real for an integer",
       "MaxPOINT = 1.5 !\nMaxREFLX = 3000,7 !\nMaxPARAM = 80 9 !\nMaxOVERL = 100 !\n",
       {70000, 3000, 80, 100},
       point_warning},
  };
  for (const auto& c : cases) {
    klvr_test::write_file("tessaro.dim", c.text);
    lines.clear();
    EXPECT_EQ(read_limits(), c.limits) << c.what;
    EXPECT_EQ(lines, c.warnings) << c.what;
  }
}

TEST_F(TessaroDimensions, WhereTheFileIsFound) {
  // None anywhere: standard values, no message.
  EXPECT_EQ(read_limits(), standard);
  EXPECT_TRUE(lines.empty());
  const std::string suite = (fs::current_path() / "suite").string();
  klvr_test::write_file("suite/tessaro.dim", "MaxPOINT = 1 !\nMaxREFLX = 2 !\nMaxPARAM = 3 !\nMaxOVERL = 4 !\n");
  setenv("TESSARO", suite.c_str(), 1);
  EXPECT_EQ(read_limits(), (Limits{1, 2, 3, 4}));
  setenv("TESSARO", (suite + "/").c_str(), 1);
  EXPECT_EQ(read_limits(), (Limits{1, 2, 3, 4}));
  setenv("TESSARO", "   ", 1);
  EXPECT_EQ(read_limits(), standard);
  // The working directory comes first.
  setenv("TESSARO", suite.c_str(), 1);
  klvr_test::write_file("tessaro.dim", "MaxPOINT = 5 !\nMaxREFLX = 6 !\nMaxPARAM = 7 !\nMaxOVERL = 8 !\n");
  EXPECT_EQ(read_limits(), (Limits{5, 6, 7, 8}));
  EXPECT_TRUE(lines.empty());
}

TEST(TessaroArrays, CountedBytesOnceOverTwoReadings) {
  run_dimensions.npatt = 1;
  run_dimensions.maxpoint = 70000;
  run_dimensions.maxreflx = 20000;
  run_dimensions.maxparam = 500;
  run_dimensions.maxoverl = 2024;
  run_dimensions.allocated_bytes = 0;
  for (int reading = 0; reading < 2; ++reading) {
    deallocate_refinement_arrays();
    allocate_refinement_arrays();
    EXPECT_EQ(run_dimensions.allocated_bytes, 11626813) << "reading " << reading + 1;
  }
  EXPECT_EQ(valx.lbound(), 0);
  EXPECT_EQ(valx.ubound(), 500);
  EXPECT_EQ(rjac.rows(), 500);
  EXPECT_EQ(refs.cols(), 6);
  EXPECT_EQ(code_ph.cols(), 50);
  EXPECT_EQ(mhv.rows(), 3);
  allocate_annealing_arrays();
  EXPECT_EQ(y.cols(), 2);
  EXPECT_EQ(run_dimensions.allocated_bytes, 11626813 + 70000 * 4);
  deallocate_refinement_arrays();
  EXPECT_EQ(run_dimensions.allocated_bytes, 0);
  EXPECT_FALSE(y.allocated());
  EXPECT_FALSE(wght.allocated());
  // Fifty patterns: the point arrays alone take 98,000,000 bytes.
  run_dimensions.npatt = 50;
  allocate_refinement_arrays();
  EXPECT_EQ(txv.cols(), 50);
  std::int64_t points = 7LL * 70000 * 50 * 4;
  EXPECT_EQ(points, 98000000);
  deallocate_refinement_arrays();
  // Negative limits give empty arrays.
  run_dimensions.npatt = 1;
  run_dimensions.maxpoint = -5;
  allocate_refinement_arrays();
  EXPECT_EQ(txv.rows(), 0);
  // IWW keeps its MaxREFLX rows for the intensity readers.
  EXPECT_EQ(run_dimensions.allocated_bytes, 11626813 - 1960000 + 20000 * 4);
  deallocate_refinement_arrays();
  EXPECT_EQ(run_dimensions.allocated_bytes, 0);
}

// The derivative ring widened for a pattern of more reflections than
// MaxOVERL: to MaxREFLX slots where MaxPARAM x MaxOVERL floats hold that
// many rows of the refined parameters, else to as many as they hold; never
// narrowed (but for more refined parameters), the bytes counted once, and
// back to MaxOVERL at the next allocation. Each reflection then has its own
// slot up to the new count.
TEST(TessaroArrays, DerivativeRingWidenedWithinTheFloatsOfTheDimensions) {
  struct Case {
    int reflx, param, overl, refined;
    int slots;  // after widening (the MaxOVERL: not widened)
  };
  const Case cases[] = {
      {40000, 500, 12000, 2, 40000},  // the floats hold every reflection's row
      {40000, 500, 12000, 0, 40000},  // no refined parameter: one row a slot
      {40000, 500, 12000, 300, 20000},
      {40000, 3, 12000, 3, 12000},  // MaxPARAM the refined parameters: no room
      {8000, 500, 12000, 2, 12000},  // MaxREFLX below MaxOVERL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("MaxREFLX " + std::to_string(c.reflx) + " MaxPARAM " + std::to_string(c.param) + " refined " +
                 std::to_string(c.refined));
    run_dimensions.npatt = 1;
    run_dimensions.maxpoint = 1000;
    run_dimensions.maxreflx = c.reflx;
    run_dimensions.maxparam = c.param;
    run_dimensions.maxoverl = c.overl;
    run_dimensions.allocated_bytes = 0;
    deallocate_refinement_arrays();
    allocate_refinement_arrays();
    const std::int64_t before = run_dimensions.allocated_bytes;
    EXPECT_EQ(derivative_ring_slots(), c.overl);
    EXPECT_EQ(widen_derivative_ring(c.refined), c.slots > c.overl);
    EXPECT_EQ(derivative_ring_slots(), c.slots);
    EXPECT_EQ(ring_slot(c.slots - 1), c.slots);
    EXPECT_EQ(ring_slot(c.slots), 1);
    EXPECT_EQ(dersto.cols(), c.slots);
    EXPECT_EQ(hss.size(), c.slots);
    EXPECT_EQ(tann2.size(), c.slots);
    if (c.slots > c.overl) {
      const std::int64_t rows = std::max(c.refined, 1);
      EXPECT_EQ(dersto.rows(), rows);
      EXPECT_EQ(run_dimensions.allocated_bytes - before,
                (rows * c.slots - std::int64_t{c.param} * c.overl) * 4 + std::int64_t{3} * 4 * (c.slots - c.overl));
    }
    // Not widened twice.
    EXPECT_FALSE(widen_derivative_ring(c.refined));
    EXPECT_EQ(derivative_ring_slots(), c.slots);
    deallocate_refinement_arrays();
    EXPECT_EQ(run_dimensions.allocated_bytes, 0);
    EXPECT_EQ(derivative_ring_slots(), c.overl);
  }
  // A ring widened for fewer refined parameters than a sweep has is formed
  // again for them: narrower, or the dimensions' ring when the floats hold
  // no more than MaxOVERL rows of them.
  run_dimensions.maxreflx = 40000;
  run_dimensions.maxparam = 500;
  run_dimensions.maxoverl = 12000;
  allocate_refinement_arrays();
  const std::int64_t standard = run_dimensions.allocated_bytes;
  EXPECT_TRUE(widen_derivative_ring(2));
  EXPECT_TRUE(widen_derivative_ring(300));
  EXPECT_EQ(derivative_ring_slots(), 20000);
  EXPECT_EQ(dersto.rows(), 300);
  EXPECT_FALSE(widen_derivative_ring(600));
  EXPECT_EQ(derivative_ring_slots(), 12000);
  EXPECT_EQ(dersto.rows(), 500);
  EXPECT_EQ(hss.size(), 12000);
  EXPECT_EQ(run_dimensions.allocated_bytes, standard);
  deallocate_refinement_arrays();
}

TEST(TessaroArrays, RefusedAllocationIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer's shadow memory cannot be mapped in a 1 GB
  // address space, so the limit that makes the allocation fail is unusable.
  GTEST_SKIP() << "needs a small address space, which the address sanitizer cannot run in";
#endif
  fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Child: a small address space, a parameter limit whose normal matrix
    // cannot fit, and the report written to a file.
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = 1024UL * 1024UL * 1024UL;
    setrlimit(RLIMIT_AS, &lim);
    std::vector<std::string> got;
    install_sink_bodies({.message_line = [&](std::string_view t) { got.push_back(prefixed_line(t, " =>")); }});
    rt::throw_on_stop();
    run_dimensions.npatt = 1;
    run_dimensions.maxpoint = 70000;
    run_dimensions.maxreflx = 20000;
    run_dimensions.maxparam = 100000;
    run_dimensions.maxoverl = 2024;
    run_dimensions.allocated_bytes = 0;
    int code = 3;
    try {
      allocate_refinement_arrays();
    } catch (const rt::ProgramStopped&) {
      code = (run_dimensions.allocated_bytes == 0 && !nampar.allocated()) ? 0 : 2;
    }
    std::string text;
    for (const auto& l : got) text += l + "\n";
    klvr_test::write_file("alloc_report.txt", text);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "stopped, and every array released";
  EXPECT_EQ(klvr_test::read_lines("alloc_report.txt"),
            (std::vector<std::string>{" => Error allocating RJAC", " =>    Already allocated memory:    6900000 bytes",
                                      " =>    Deallocation of memory and stop proceeds"}));
}

}  // namespace
