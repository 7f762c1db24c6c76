// Background by Fourier filtering: the smoother against numpy's real FFT,
// its gain and its length check, a smooth residual absorbed in one call,
// and the excluded regions with their ends.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/magnetic_results.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/support/oracle.h"

namespace t = tessaro;

namespace {

std::vector<std::string> sink_lines;

// A rough profile: a slow curve, a few peaks and a deterministic jitter.
float rough(int i) {
  const float x = static_cast<float>(i);
  const float jitter = static_cast<float>((i * 7919) % 23) - 11.0f;
  return 50.0f + 20.0f * std::sin(x / 17.0f) + 300.0f * std::exp(-0.5f * (x - 40.0f) * (x - 40.0f) / 4.0f) + jitter;
}

class FourierBackground : public ::testing::Test {
 protected:
  static constexpr int n = 200;
  void SetUp() override {
    rt::throw_on_stop();
    t::deallocate_refinement_arrays();
    t::run_dimensions.npatt = 1;
    t::run_dimensions.maxpoint = 1200;
    t::run_dimensions.maxreflx = 50;
    t::run_dimensions.maxparam = 12;
    t::run_dimensions.maxoverl = 10;
    t::allocate_refinement_arrays();
    t::init_global_state();
    t::reset_pattern_input_state();
    sink_lines.clear();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view text) { sink_lines.emplace_back(text); };
    b.stop_warning = [](std::string_view text, std::int32_t) { sink_lines.emplace_back(text); };
    t::install_sink_bodies(b);
    pattern(n, 20.0f);
  }
  void TearDown() override {
    t::reset_sink_bodies();
    t::deallocate_refinement_arrays();
  }
  // A pattern of npts points from 10 degrees in steps of 0.05.
  static void pattern(int npts, float window) {
    t::pattern_input.npts(1) = npts;
    t::pattern_input.const_step(1) = 1;
    t::pattern_control.thmin(1) = 10.0f;
    t::pattern_control.step(1) = 0.05f;
    t::pattern_control.nex(1) = 0;
    t::pattern_blocks.fourier_window(1) = window;
    for (int i = 1; i <= npts; ++i) t::txv(i, 1) = 10.0f + 0.05f * static_cast<float>(i - 1);
  }
  static int work_length() {
    return 4 * (static_cast<int>(std::lround(t::pattern_blocks.fourier_window(1))) + t::pattern_input.npts(1));
  }
};

TEST_F(FourierBackground, SmootherAgainstNumpy) {
  struct Case {
    int n;
    float pts;
  };
  // Lengths that are and are not powers of two; widths that keep or remove
  // the highest frequency; a width that removes most frequencies.
  const Case cases[] = {{100, 10.0f}, {64, 1.5f}, {37, 0.0f}, {200, 3.5f}, {130, 40.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " pts " << c.pts);
    std::vector<float> y(1024, 0.0f);
    std::ostringstream in;
    in.precision(9);
    in << c.n << ' ' << c.pts << '\n';
    for (int i = 1; i <= c.n; ++i) {
      y[static_cast<std::size_t>(i - 1)] = rough(i);
      in << rough(i) << ' ';
    }
    const auto r = klvr_test::run_python("tests/refinement/cycle_results/oracles/fourier_filter.py", {}, in.str());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream got(r.out);
    t::fourier_smooth(rt::View1<float>(y.data(), 1024), c.n, c.pts, 1024);
    for (int i = 1; i <= c.n; ++i) {
      double want = 0.0;
      ASSERT_TRUE(got >> want);
      EXPECT_NEAR(y[static_cast<std::size_t>(i - 1)], want, 2e-3) << "point " << i;
    }
  }
}

TEST_F(FourierBackground, SmootherGainAndLength) {
  // No width and a power-of-two length: the data come back.
  std::vector<float> y(128, 0.0f);
  for (int i = 1; i <= 64; ++i) y[static_cast<std::size_t>(i - 1)] = rough(i);
  t::fourier_smooth(rt::View1<float>(y.data(), 128), 64, 0.0f, 128);
  for (int i = 1; i <= 64; ++i) EXPECT_NEAR(y[static_cast<std::size_t>(i - 1)], rough(i), 1e-3f) << i;

  // n = 100 and pts = 10 need 128 values: 128 are enough, 127 are not.
  EXPECT_NO_THROW(t::fourier_smooth(rt::View1<float>(y.data(), 128), 100, 10.0f, 128));
  EXPECT_THROW(t::fourier_smooth(rt::View1<float>(y.data(), 128), 100, 10.0f, 127), rt::ProgramStopped);
  ASSERT_FALSE(sink_lines.empty());
  EXPECT_EQ(sink_lines.back(), "=> Too many points for Fourier filtering!");
}

// A slowly varying residual of 100 counts is absorbed by the background in
// one call (once, not twice: the smoother has unit gain); a zero residual
// leaves the background as it is.
TEST_F(FourierBackground, SmoothResidualAbsorbedInOneCall) {
  const int npts = 1000;
  pattern(npts, 20.0f);
  for (int i = 1; i <= npts; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(npts);
    t::bk(i, 1) = 40.0f;
    t::yc(i, 1) = 500.0f * std::exp(-0.5f * (x - 0.5f) * (x - 0.5f) / 1.0e-4f);
    t::y(i, 1) = t::bk(i, 1) + t::yc(i, 1) + 100.0f + 20.0f * std::sin(3.0f * x);
  }
  t::fourier_filter_background(1, work_length());
  // Within 1 % away from the ends of the pattern (the zeros of the padding
  // pull the last window of points down).
  for (int i = 60; i <= npts - 60; ++i) {
    const float residual = t::y(i, 1) - t::yc(i, 1) - 40.0f;
    const float left = t::y(i, 1) - t::yc(i, 1) - t::bk(i, 1);
    ASSERT_LT(std::fabs(left), 0.01f * residual) << "point " << i;
  }
  std::vector<float> before(static_cast<std::size_t>(npts));
  for (int i = 1; i <= npts; ++i) {
    t::y(i, 1) = t::yc(i, 1) + t::bk(i, 1);
    before[static_cast<std::size_t>(i - 1)] = t::bk(i, 1);
  }
  t::fourier_filter_background(1, work_length());
  for (int i = 1; i <= npts; ++i) EXPECT_EQ(t::bk(i, 1), before[static_cast<std::size_t>(i - 1)]) << i;
}

// Which points of the residual the excluded regions clear, for constant and
// variable steps: the background equals the smoothed residual with those
// points cleared.
TEST_F(FourierBackground, ExcludedRegions) {
  struct Region {
    float low, high;
  };
  struct Case {
    const char* what;
    bool constant_step;
    std::vector<Region> regions;
    std::vector<std::pair<int, int>> cleared;  // first and last point
  };
  const Case cases[] = {
      {"ending at the first point: ignored", true, {{5.0f, 10.0f}}, {}},
      {"inside", true, {{12.0f, 13.0f}}, {{41, 61}}},
      {"starting before the first point", true, {{8.0f, 10.5f}}, {{1, 11}}},
      {"reaching beyond the end ends the scan", true, {{19.0f, 25.0f}, {11.0f, 12.0f}}, {{181, 200}}},
      {"two regions", true, {{10.5f, 11.0f}, {15.0f, 15.5f}}, {{11, 21}, {101, 111}}},
      {"variable step", false, {{12.0f, 13.0f}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pattern(n, 6.0f);
    t::pattern_input.const_step(1) = c.constant_step ? 1 : 0;
    std::vector<std::pair<int, int>> cleared = c.cleared;
    if (!c.constant_step) {
      for (int i = 1; i <= n; ++i) {
        const float k = static_cast<float>(i - 1);
        t::txv(i, 1) = 10.0f + 0.04f * k + 0.0001f * k * k;
      }
      // Bisection bounds: the last point at or below each end.
      int first = 1, last = 1;
      for (int i = 1; i <= n; ++i) {
        if (t::txv(i, 1) <= 12.0f) first = i;
        if (t::txv(i, 1) <= 13.0f) last = i;
      }
      cleared = {{first, last}};
    }
    t::pattern_control.nex(1) = static_cast<int>(c.regions.size());
    for (std::size_t j = 0; j < c.regions.size(); ++j) {
      t::control_file_head.exc_low(static_cast<int>(j + 1), 1) = c.regions[j].low;
      t::control_file_head.exc_high(static_cast<int>(j + 1), 1) = c.regions[j].high;
    }
    std::vector<float> w(static_cast<std::size_t>(work_length()), 0.0f);
    for (int i = 1; i <= n; ++i) {
      t::bk(i, 1) = 10.0f;
      t::yc(i, 1) = 0.0f;
      t::y(i, 1) = 10.0f + rough(i);
      w[static_cast<std::size_t>(i - 1)] = t::y(i, 1) - t::yc(i, 1) - t::bk(i, 1);
    }
    for (const auto& [a, b] : cleared)
      for (int i = a; i <= b; ++i) w[static_cast<std::size_t>(i - 1)] = 0.0f;
    t::fourier_smooth(rt::View1<float>(w.data(), static_cast<int>(w.size())), 2 * n, 6.0f, work_length());
    t::fourier_filter_background(1, work_length());
    // Points inside a region take the smooth value of their neighbourhood
    // like every other point.
    for (int i = 1; i <= n; ++i) ASSERT_EQ(t::bk(i, 1), 10.0f + w[static_cast<std::size_t>(i - 1)]) << "point " << i;
  }
}

TEST_F(FourierBackground, WorkLengthTooShortStops) {
  for (int i = 1; i <= n; ++i) {
    t::bk(i, 1) = 1.0f;
    t::y(i, 1) = 5.0f;
  }
  EXPECT_THROW(t::fourier_filter_background(1, 2 * n), rt::ProgramStopped);
  EXPECT_EQ(sink_lines.back(), "=> Too many points for Fourier filtering!");
  EXPECT_EQ(t::bk(1, 1), 1.0f);
}

}  // namespace
