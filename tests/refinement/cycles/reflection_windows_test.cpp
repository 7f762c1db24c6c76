// The reflections reaching each point: the packed windows of a small
// equal-step pattern with excluded regions, the overlap limit and the
// checks that end the run, the refusal of a MaxREFLX whose packing does
// not fit 32 bits, and the windows following the widths between orderings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/parallel.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/reflections/reflections_test_support.h"

using namespace tessaro;

namespace {

class CyclesReflectionWindows : public ::testing::Test {
 protected:
  void SetUp() override { set_up(20); }
  void set_up(int maxreflx) {
    reflections_test::start_run(1, maxreflx, 100);
    run_dimensions.maxoverl = 4096;  // the default, whatever a test before set
    reset_profile_state();
    pattern_control.uni(1) = 0;
    pattern_control.thmin(1) = 10.0f;
    pattern_control.step(1) = 0.1f;
    pattern_control.thmax(1) = 19.9f;
    pattern_control.wdt(1) = 2.0f;
    pattern_control.asylim(1) = 180.0f;
    pattern_input.npts(1) = 100;
    pattern_input.const_step(1) = 1;
    for (int i = 1; i <= 100; ++i) txv(i, 1) = 10.0f + 0.1f * static_cast<float>(i - 1);
    phase_state.npr(1)(1) = 5;
    reflection_phases.nrefl(1)(1) = 3;
    const float pos[3] = {12.03f, 12.33f, 15.03f};
    for (int n = 1; n <= 3; ++n) {
      irefs(n, 1) = (9 << 24) | (129 << 16) | (128 << 8) | 128;
      refs_at(n, 1, 1) = 0.2f;
      refs_at(n, 2, 1) = pos[n - 1];
    }
    Sink_Bodies bodies;
    bodies.stop_warning = [this](std::string_view t, std::int32_t) { shown = std::string(t); };
    bodies.message_line = [this](std::string_view t) { messages += std::string(t) + "\n"; };
    install_sink_bodies(bodies);
  }
  void TearDown() override { reset_sink_bodies(); }
  static int first(int i) { return kr(i, 1) % run_dimensions.maxreflx; }
  static int last(int i) { return kr(i, 1) / run_dimensions.maxreflx % run_dimensions.maxreflx; }
  std::string shown, messages;
};

TEST_F(CyclesReflectionWindows, WindowsAndExcludedRegions) {
  pattern_control.nex(1) = 3;
  // a point is excluded when it lies inside a region, bounds included
  control_file_head.exc_low(1, 1) = 14.02f;  // points 42 .. 49 (14.1 .. 14.8)
  control_file_head.exc_high(1, 1) = 14.83f;
  control_file_head.exc_low(2, 1) = 19.52f;  // points 97 .. 100, reaching the end
  control_file_head.exc_high(2, 1) = 25.0f;
  control_file_head.exc_low(3, 1) = 10.52f;  // points 7 .. 9, listed after the one reaching the end
  control_file_head.exc_high(3, 1) = 10.83f;
  order_point_reflections(1, 100);
  EXPECT_EQ(shown, "");
  const int mx = run_dimensions.maxreflx;
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(kr(i, 1), i >= 7 && i <= 9 ? mx : 0) << i;
  for (int i = 17; i <= 19; ++i) EXPECT_EQ(kr(i, 1), 1 + mx * 1) << i;
  for (int i = 20; i <= 25; ++i) EXPECT_EQ(kr(i, 1), 1 + mx * 2) << i;
  // The first point whose range starts above reflection 1 is taken from 1.
  EXPECT_EQ(kr(26, 1), 1 + mx * 2);
  for (int i = 27; i <= 28; ++i) EXPECT_EQ(kr(i, 1), 2 + mx * 2) << i;
  for (int i = 29; i <= 41; ++i) EXPECT_EQ(kr(i, 1), 0) << i;
  for (int i = 42; i <= 49; ++i) EXPECT_EQ(kr(i, 1), mx) << i;
  for (int i = 50; i <= 55; ++i) EXPECT_EQ(kr(i, 1), 3 + mx * 3) << i;
  EXPECT_EQ(kr(96, 1), 0);
  for (int i = 97; i <= 100; ++i) EXPECT_EQ(kr(i, 1), mx) << i;
}

// Many reflections, in several blocks of windows, in no order of position,
// nested, overlapping and some reaching every point: each point's first and
// last reflection are the lowest and the highest number whose window holds
// it (the first point with a first above 1 taking 1), as a search over
// every window finds them. Each window's edges lie 0.3 of a step inside
// its end points.
TEST_F(CyclesReflectionWindows, ManyWindowsGiveTheLowestAndHighestReflectionOfEachPoint) {
  constexpr int m = 100, n_refl = 700;
  set_up(1000);
  run_dimensions.maxoverl = n_refl;
  reflection_phases.nrefl(1)(1) = n_refl;
  std::mt19937 draw(5);
  std::vector<int> b(n_refl + 1), c(n_refl + 1);
  for (int n = 1; n <= n_refl; ++n) {
    const int k = 1 + static_cast<int>(draw() % m);
    const int w = static_cast<int>(draw() % 12);
    irefs(n, 1) = (9 << 24) | (129 << 16) | (128 << 8) | 128;
    refs_at(n, 2, 1) = 10.0f + 0.1f * static_cast<float>(k - 1);
    refs_at(n, 1, 1) = (0.1f * static_cast<float>(w) + 0.02f) / 2.0f;  // times Wdt = 2
    b[static_cast<std::size_t>(n)] = std::max(1, k - w);
    c[static_cast<std::size_t>(n)] = std::min(m, k + w);
    if (n % 97 == 0) {  // a window beyond the ends
      refs_at(n, 1, 1) = 1.0e38f;
      b[static_cast<std::size_t>(n)] = 1;
      c[static_cast<std::size_t>(n)] = m;
    }
  }
  // On one thread the points are filled in one segment, on several in
  // four, whose windows are cut at the segments' ends.
  struct Restore {
    ~Restore() { rt::set_worker_count(0); }
  } restore;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    rt::set_worker_count(threads);
    for (int i = 1; i <= m; ++i) kr(i, 1) = -1;
    ASSERT_NO_THROW(order_point_reflections(1, m)) << shown;
    bool raised = false;
    for (int i = 1; i <= m; ++i) {
      int lo = 0, hi = 0;
      for (int n = 1; n <= n_refl; ++n)
        if (b[static_cast<std::size_t>(n)] <= i && i <= c[static_cast<std::size_t>(n)]) {
          if (lo == 0) lo = n;
          hi = n;
        }
      if (!raised && lo > 1) {
        lo = 1;
        raised = true;
      }
      EXPECT_EQ(first(i), lo) << i;
      EXPECT_EQ(last(i), hi) << i;
    }
  }
}

// Two reflections reach points 20 .. 26: with one ring slot their rows
// would replace each other, so the run stops, naming the limit to raise
// and the value the pattern needs; two slots hold them.
TEST_F(CyclesReflectionWindows, OverlapLimitCountsTheReflectionsOfAPoint) {
  run_dimensions.maxoverl = 1;
  EXPECT_THROW(order_point_reflections(1, 100), rt::ProgramStopped);
  EXPECT_EQ(shown, " Excessive peak overlap");
  EXPECT_NE(messages.find("Raise MaxOVERL in tessaro.dim to at least 2\n"), std::string::npos) << messages;
  shown.clear();
  run_dimensions.maxoverl = 2;
  EXPECT_NO_THROW(order_point_reflections(1, 100));
  EXPECT_EQ(shown, "");
}

TEST_F(CyclesReflectionWindows, PackingLimitOfMaxReflx) {
  run_dimensions.maxreflx = max_packed_reflections + 1;
  EXPECT_THROW(order_point_reflections(1, 100), rt::ProgramStopped);
  EXPECT_NE(shown.find("46340"), std::string::npos) << shown;
  shown.clear();
  run_dimensions.maxreflx = max_packed_reflections;
  EXPECT_NO_THROW(order_point_reflections(1, 100));
  EXPECT_EQ(kr(20, 1), 1 + max_packed_reflections * 2);
  EXPECT_EQ(last(20), 2);
}

// A half-width whose window lies beyond the int range of point numbers
// (V = 1e38 makes one) reaches every point; one that is not a number
// reaches none. Neither is converted to a point number out of range.
TEST_F(CyclesReflectionWindows, WindowsBeyondTheRangeOfPointNumbers) {
  refs_at(1, 1, 1) = 1.0e38f;
  ASSERT_NO_THROW(order_point_reflections(1, 100)) << shown;
  for (int i = 1; i <= 100; ++i) EXPECT_GE(last(i), 1) << i;

  SetUp();
  refs_at(1, 1, 1) = std::numeric_limits<float>::quiet_NaN();
  ASSERT_NO_THROW(order_point_reflections(1, 100)) << shown;
  for (int i = 17; i <= 19; ++i) EXPECT_EQ(kr(i, 1), 0) << i;  // reached by reflection 1 alone before
  for (int i = 20; i <= 25; ++i) EXPECT_EQ(last(i), 2) << i;
}

// Time of flight: a decay constant of zero is a tail without end, so the
// window of reflection 1 (12.03) reaches from point 17 to the pattern's end
// (computed without a division by zero); the others keep their windows.
TEST_F(CyclesReflectionWindows, TimeOfFlightTailWithoutEnd) {
  pattern_control.uni(1) = 1;
  for (int n = 1; n <= 3; ++n) {
    refs_at(n, 5, 1) = 100.0f;
    refs_at(n, 6, 1) = 100.0f;
  }
  refs_at(1, 6, 1) = 0.0f;
  run_dimensions.maxoverl = 3;
  ASSERT_NO_THROW(order_point_reflections(1, 100)) << shown;
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(kr(i, 1), 0) << i;
  for (int i = 17; i <= 100; ++i) EXPECT_EQ(first(i), 1) << i;
  EXPECT_EQ(last(51), 3);  // reflection 3 at 15.03
  EXPECT_EQ(last(100), 1);
}

// Time of flight with Zero, the resolution file's zero and Dtt2 d^2 making
// a shift of 1.0 (ten steps): with Npr 10, the phase's own or the
// pattern's, the stored position is the whole peak position and the window
// stands on it; with Npr 9 the window is shifted from the stored position
// to the peak. Either way the window of a peak at 12.03 holds points
// 17 .. 25 and no other.
TEST_F(CyclesReflectionWindows, TimeOfFlightWindowStandsOnThePeak) {
  struct Case {
    const char* name;
    int phase_npr, pattern_npr;
    float stored;
  };
  const Case cases[] = {
      {"phase Npr 10", 10, 9, 12.03f},
      {"pattern Npr 10", 0, 10, 12.03f},
      {"phase Npr 9", 9, 10, 11.03f},
      {"pattern Npr 9", 0, 9, 11.03f},
  };
  for (const Case& c : cases) {
    SetUp();
    pattern_control.uni(1) = 1;
    pattern_parameters.value(1, 1) = 0.35f;  // Zero
    pattern_blocks.zero_i(1) = 0.2f;         // the resolution file's zero
    pattern_blocks.dtt2_total(1) = 0.2f;     // times d^2 = 2.25
    phase_state.npr(1)(1) = c.phase_npr;
    pattern_control.npr(1) = c.pattern_npr;
    reflection_phases.nrefl(1)(1) = 1;
    refs_at(1, 2, 1) = c.stored;
    refs_at(1, 4, 1) = 1.5f;
    refs_at(1, 5, 1) = 1000.0f;
    refs_at(1, 6, 1) = 1000.0f;
    ASSERT_NO_THROW(order_point_reflections(1, 100)) << c.name << ": " << shown;
    for (int i = 1; i <= 100; ++i) {
      const bool inside = i >= 17 && i <= 25;
      EXPECT_EQ(first(i), inside ? 1 : 0) << c.name << ", point " << i;
      EXPECT_EQ(last(i), inside ? 1 : 0) << c.name << ", point " << i;
    }
    TearDown();
  }
}

// Between orderings the windows follow the peaks: KR stays untouched while
// every window covers the points it covered (a width changed within a
// step), and is made anew, as an ordering makes it but without its
// message, once a window moves by a point; a window grown past the
// overlap limit stops the run as the ordering does.
TEST_F(CyclesReflectionWindows, WindowsFollowTheWidthsBetweenOrderings) {
  run_dimensions.maxoverl = 2;
  ASSERT_NO_THROW(order_point_reflections(1, 100)) << shown;
  for (int i = 1; i <= 100; ++i) kr(i, 1) = -7;
  messages.clear();
  refs_at(1, 1, 1) = 0.201f;  // 12.03 +- 0.402: points 17 .. 25 as before
  follow_point_windows(1, 100);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(kr(i, 1), -7) << i;

  refs_at(3, 1, 1) = 0.5f;  // 15.03 +- 1.0: points 41 .. 61 for 47 .. 55
  ASSERT_NO_THROW(follow_point_windows(1, 100)) << shown;
  EXPECT_EQ(messages.find("Ordering"), std::string::npos) << messages;
  std::vector<std::int32_t> followed(100);
  for (int i = 1; i <= 100; ++i) followed[static_cast<std::size_t>(i - 1)] = kr(i, 1);
  EXPECT_EQ(last(41), 3);
  EXPECT_EQ(last(61), 3);
  ASSERT_NO_THROW(order_point_reflections(1, 100)) << shown;
  for (int i = 1; i <= 100; ++i) EXPECT_EQ(followed[static_cast<std::size_t>(i - 1)], kr(i, 1)) << i;

  refs_at(3, 1, 1) = 1.5f;  // reaching back to 12.03: three reflections at point 21
  EXPECT_THROW(follow_point_windows(1, 100), rt::ProgramStopped);
  EXPECT_EQ(shown, " Excessive peak overlap");
}

TEST_F(CyclesReflectionWindows, ChecksThatEndTheRun) {
  struct Case {
    const char* name;
    void (*set)();
    const char* stop;
  };
  const std::vector<Case> cases = {
      {"no reflections", [] { reflection_phases.nrefl(1)(1) = 0; }, " NO REFLECTIONS FOUND -> Check your input data"},
      {"whole pattern excluded",
       [] {
         pattern_control.nex(1) = 1;
         control_file_head.exc_low(1, 1) = 9.0f;
         control_file_head.exc_high(1, 1) = 30.0f;
       },
       " NO REFLECTIONS FOUND -> Check your input data"},
      {"asymmetry beyond its limit",
       [] {
         pattern_control.asylim(1) = 11.0f;
         phase_pattern_parameters.number(1, 14, 1) = 1;
       },
       " Asymmetry parameters usage invalid !!"},
      {"preferred orientation without a value", [] { phase_pattern_parameters.number(1, 13, 1) = 1; },
       " Preferred orientation usage invalid !!"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set();
    shown.clear();
    EXPECT_THROW(order_point_reflections(1, 100), rt::ProgramStopped) << c.name;
    EXPECT_EQ(shown, c.stop) << c.name;
    TearDown();
  }
}

}  // namespace
