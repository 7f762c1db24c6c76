// Phase agreement factors of a two-phase pattern against a numpy share-out,
// the excluded-region skip, the intensity rescaling of profile-matched
// phases and the report lines.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "library/tables/tof_profiles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

constexpr int maxreflx = 50;
std::vector<std::string> lines;
std::vector<float> values;  // real values of the value lines

struct Expected {
  float rb[2], rf[2];
};

Expected load_fixture() {
  const auto r = klvr_test::run_python("tests/refinement/cycles/oracles/phase_r_share.py");
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  int n = 0, nref = 0;
  double thmin = 0, step = 0, wdt = 0;
  in >> n >> thmin >> step >> wdt >> nref;
  run_dimensions = Run_Dimensions{};
  run_dimensions.npatt = 1;
  run_dimensions.w_pat(1) = 1;
  run_dimensions.maxreflx = maxreflx;
  run_control = Run_Control{};
  run_control.nph = 2;
  pattern_control = Pattern_Control{};
  pattern_control.uni(1) = 0;
  pattern_control.npr(1) = 0;  // Gaussian
  pattern_control.wdt(1) = static_cast<float>(wdt);
  pattern_control.thmin(1) = static_cast<float>(thmin);
  pattern_control.step(1) = static_cast<float>(step);
  pattern_control.asylim(1) = 0.0f;
  pattern_input.npts(1) = n;
  pattern_input.const_step(1) = 1;
  phase_control = Phase_Control{};
  for (auto& row : phase_state.npr) row.fill(0);
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  background_flags = Background_Flags{};
  reflection_patterns = Reflection_Pattern_State{};
  for (auto& row : reflection_phases.nrefl) row.fill(0);
  irefs = rt::Array2<std::int32_t>(maxreflx, 1, 0);
  ihkl = rt::Array2<std::int32_t>(maxreflx, 1, 0);
  refs = rt::Array2<float>(maxreflx, 6, 0.0f);
  for (auto* a : {&ff, &corr, &halfl, &gam, &sl_i, &dl_i}) *a = rt::Array2<float>(maxreflx, 1, 0.0f);
  txv = rt::Array2<float>(n, 1, 0.0f);
  y = rt::Array2<float>(n, 1, 0.0f);
  yc = rt::Array2<float>(n, 1, 0.0f);
  bk = rt::Array2<float>(n, 1, 0.0f);
  kr = rt::Array2<std::int32_t>(n, 1, 1 + maxreflx);
  for (int k = 1; k <= nref; ++k) {
    int ph = 0;
    double pos = 0, h = 0, i = 0, f = 0, c = 0;
    in >> ph >> pos >> h >> i >> f >> c;
    phase_control.ph_contr(ph)(1) = 1;
    reflection_phases.nrefl(ph)(1) += 1;
    std::int32_t word = 0;
    pack_reflection(k, 0, 0, 1, ph, word);
    irefs(k, 1) = word;
    refs_at(k, 1, 1) = static_cast<float>(h);
    refs_at(k, 2, 1) = static_cast<float>(pos);
    refs_at(k, 3, 1) = static_cast<float>(i);
    ff(k, 1) = static_cast<float>(f);
    corr(k, 1) = static_cast<float>(c);
  }
  double s1 = 0, s2 = 0;
  in >> s1 >> s2;
  phase_pattern_parameters.value(1, 1, 1) = static_cast<float>(s1);
  phase_pattern_parameters.value(2, 1, 1) = static_cast<float>(s2);
  float ymax = 0.0f;
  for (int i = 1; i <= n; ++i) {
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    txv(i, 1) = static_cast<float>(thmin + step * (i - 1));
    y(i, 1) = static_cast<float>(a);
    yc(i, 1) = static_cast<float>(b);
    bk(i, 1) = static_cast<float>(c);
    ymax = std::max(ymax, y(i, 1));
  }
  pattern_input.ymax(1) = ymax;
  Expected e{};
  double v = 0;
  for (int ph = 0; ph < 2; ++ph) {
    in >> v;
    e.rb[ph] = static_cast<float>(v);
    in >> v;
    e.rf[ph] = static_cast<float>(v);
  }
  EXPECT_TRUE(in);
  lines.clear();
  values.clear();
  Sink_Bodies b;
  b.message_line = [](std::string_view t) { lines.emplace_back(t); };
  b.value_line = [](std::string_view t, std::int32_t i, float r, std::int32_t kind) {
    lines.push_back(std::string(t) + "|" + (kind == 1 ? std::to_string(i) : ""));
    if (kind == 2) values.push_back(r);
  };
  install_sink_bodies(b);
  return e;
}

class CyclesPhaseR : public ::testing::Test {
 protected:
  void TearDown() override {
    rt::close_unit(7);
    reset_sink_bodies();
  }
};

}  // namespace

TEST_F(CyclesPhaseR, BraggAndRfFactorsAgreeWithTheShareOut) {
  const Expected e = load_fixture();
  rt::open_unit(7, "phase_r.out", rt::OpenOptions{.status = rt::OpenStatus::replace});
  phase_r_factors(true, 1);
  rt::close_unit(7);
  for (int ph = 1; ph <= 2; ++ph) {
    SCOPED_TRACE(ph);
    EXPECT_NEAR(phase_pattern_state.r_bragg(ph)(1), e.rb[ph - 1], 2e-3f * e.rb[ph - 1]);
  }
  ASSERT_EQ(values.size(), 4u);
  EXPECT_NEAR(values[1], e.rf[0], 2e-3f * e.rf[0]);
  EXPECT_NEAR(values[3], e.rf[1], 2e-3f * e.rf[1]);
  EXPECT_EQ(lines[0], " => ---------> Pattern#|1");
  EXPECT_EQ(lines[1], " => Phase:|1");
  EXPECT_EQ(lines[2], " =>    Bragg R-factor:|");
  EXPECT_EQ(lines[3], " =>    RF-factor     :|");
  const auto out = klvr_test::read_lines("phase_r.out");
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], " => ---------> Pattern#  1");
  EXPECT_EQ(out[2], " => Phase:  1");
  EXPECT_EQ(out[3], " =>    Bragg R-factor:" + rt::fmt("(f10.3)", values[0]));
  EXPECT_EQ(out[4], " =>    RF-factor     :" + rt::fmt("(f10.3)", values[1]));
  // The factors are unchanged by the report; no intensity changes (Jbt 0).
  EXPECT_EQ(ff(1, 1), 120.0f);
}

TEST_F(CyclesPhaseR, MagneticPhaseReportsOnlyItsMagneticFactor) {
  load_fixture();
  phase_control.jbt(2) = -5;
  phase_r_factors(false, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{" => ---------> Pattern#|1", " => Phase:|1", " =>    Bragg R-factor:|",
                                             " =>    RF-factor     :|", " => Phase:|2", " => Magnetic R-factor:|"}));
}

TEST_F(CyclesPhaseR, ProfileMatchedPhaseRescalesItsIntensitiesExceptExcludedOnes) {
  load_fixture();
  phase_control.jbt(1) = 2;
  phase_control.jbt(2) = -2;
  pattern_control.nex(1) = 1;
  control_file_head.exc_low(1, 1) = 39.95f;  // widened by the window, it covers the peak at 40
  control_file_head.exc_high(1, 1) = 39.97f;
  phase_r_factors(false, 1);
  EXPECT_EQ(ff(5, 1), 25.0f);           // excluded: untouched
  EXPECT_EQ(ff(6, 1), 0.0f);            // nothing calculated: ratio 1
  EXPECT_NEAR(ff(1, 1), 120.0f, 0.5f);  // observed as calculated within the noise
  EXPECT_GT(ff(2, 1), 80.0f * 1.01f);   // observed stronger than calculated
}

TEST_F(CyclesPhaseR, SecondWavelengthTakesItsTwinsIntensity) {
  load_fixture();
  phase_control.jbt(2) = 2;
  // Reflection 5 becomes the second-wavelength twin of reflection 3.
  std::int32_t word = 0;
  pack_reflection(3, 0, 0, 2, 2, word);
  irefs(5, 1) = word;
  ihkl(3, 1) = ihkl(5, 1) = 7;
  phase_r_factors(false, 1);
  EXPECT_EQ(ff(5, 1), ff(3, 1));
  EXPECT_NE(ff(3, 1), 60.0f);
}

// A reflection whose window lies beyond the int range of point numbers
// (a half-width of 1e38) or has no extent at all (NaN) is shared out
// without a point number out of range; the run goes on.
TEST_F(CyclesPhaseR, WindowsBeyondTheRangeOfPointNumbers) {
  for (const float h : {1.0e38f, -1.0e38f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(h);
    load_fixture();
    refs_at(1, 1, 1) = h;
    EXPECT_NO_THROW(phase_r_factors(false, 1));
    EXPECT_EQ(lines.at(0), " => ---------> Pattern#|1");
  }
}

namespace {

// The fixture as a time-of-flight pattern (Npr 9): d, the rise and decay
// constants and the mixing of the first six reflections, and with mixed a
// Lorentzian width for every other one.
void time_of_flight_fixture(bool mixed) {
  load_fixture();
  pattern_control.uni(1) = 1;
  pattern_control.npr(1) = 9;
  for (int k = 1; k <= 6; ++k) {
    const float h = refs_at(k, 1, 1);
    refs_at(k, 4, 1) = 1.0f + 0.1f * static_cast<float>(k);  // d
    refs_at(k, 5, 1) = 8.0f / h;                            // alpha
    refs_at(k, 6, 1) = 4.0f / h;                            // beta
    gam(k, 1) = 0.6f;
    halfl(k, 1) = mixed && k % 2 == 1 ? 0.5f * h : 0.0f;
  }
}

}  // namespace

// Time of flight: each reflection is shared out with its own Lorentzian
// part (gamma above 0.001), whatever the thread's flag holds from the
// reflection it summed last; a parallel sweep leaves on the calling thread
// the flag of whichever block it ran last.
TEST_F(CyclesPhaseR, TimeOfFlightReflectionsTakeTheirOwnLorentzianPart) {
  const auto factors = [](bool flag_left, bool mixed) {
    time_of_flight_fixture(mixed);
    klvr_tof_profiles::tof_lorentzian_on = flag_left;
    phase_r_factors(false, 1);
    return std::vector<float>{phase_pattern_state.r_bragg(1)(1), phase_pattern_state.r_bragg(2)(1)};
  };
  const std::vector<float> off = factors(false, true), on = factors(true, true);
  EXPECT_EQ(off, on);
  // The Lorentzian part is taken where a reflection has one: without any,
  // the factors are others.
  EXPECT_NE(off, factors(false, false));
  klvr_tof_profiles::tof_lorentzian_on = false;
}

namespace {

// A pattern of 3,000 points and 60 reflections of one profile-matched
// phase whose profiles the sweep kept: each point the reflections within
// 6 degrees (in increasing order, held) or its whole window of 8 degrees
// (not held). Some 35,000 or 47,000 kept values, enough for the share-out to take several ranges
// of reflections on several threads. With wide, the held lists come with
// each reflection's reach, the visits within 6 degrees, but the last
// reflection's reach is every visit, so that it is held wherever it is in
// the window.
void kept_profile_fixture(bool held, bool wide = false) {
  constexpr int n = 3000, nref = 60, most = 64;
  run_dimensions = Run_Dimensions{};
  run_dimensions.npatt = 1;
  run_dimensions.w_pat(1) = 1;
  run_dimensions.maxreflx = most;
  run_control = Run_Control{};
  run_control.nph = 1;
  pattern_control = Pattern_Control{};
  pattern_control.uni(1) = 0;
  pattern_control.npr(1) = 0;
  pattern_control.wdt(1) = 8.0f;
  pattern_control.thmin(1) = 10.0f;
  pattern_control.step(1) = 0.02f;
  pattern_control.asylim(1) = 0.0f;
  pattern_input.npts(1) = n;
  pattern_input.const_step(1) = 1;
  phase_control = Phase_Control{};
  phase_control.ph_contr(1)(1) = 1;
  phase_control.jbt(1) = 2;
  for (auto& row : phase_state.npr) row.fill(0);
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  phase_pattern_parameters.value(1, 1, 1) = 1.5f;
  background_flags = Background_Flags{};
  reflection_patterns = Reflection_Pattern_State{};
  for (auto& row : reflection_phases.nrefl) row.fill(0);
  reflection_phases.nrefl(1)(1) = nref;
  irefs = rt::Array2<std::int32_t>(most, 1, 0);
  ihkl = rt::Array2<std::int32_t>(most, 1, 0);
  refs = rt::Array2<float>(most, 6, 0.0f);
  for (auto* a : {&ff, &corr, &halfl, &gam, &sl_i, &dl_i}) *a = rt::Array2<float>(most, 1, 0.0f);
  for (int k = 1; k <= nref; ++k) {
    std::int32_t word = 0;
    pack_reflection(k, 0, 0, 1, 1, word);
    irefs(k, 1) = word;
    refs_at(k, 1, 1) = 0.1f + 0.002f * static_cast<float>(k % 7);
    refs_at(k, 2, 1) = 11.0f + 1.0f * static_cast<float>(k - 1);
    refs_at(k, 3, 1) = 1.0f + 0.1f * static_cast<float>(k % 5);
    ff(k, 1) = 100.0f + static_cast<float>(k);
    corr(k, 1) = 1.0f;
  }
  txv = rt::Array2<float>(n, 1, 0.0f);
  y = rt::Array2<float>(n, 1, 0.0f);
  yc = rt::Array2<float>(n, 1, 0.0f);
  bk = rt::Array2<float>(n, 1, 0.0f);
  kr = rt::Array2<std::int32_t>(n, 1, 1 + most);
  Sweep_Profiles& kept = sweep_profiles(1);
  kept = Sweep_Profiles{};
  unsigned state = 7u;
  auto uniform = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  for (int i = 1; i <= n; ++i) {
    const float x = 10.0f + 0.02f * static_cast<float>(i - 1);
    txv(i, 1) = x;
    yc(i, 1) = i % 97 == 0 ? 0.0f : 50.0f + 100.0f * uniform();  // some without a calculated count
    y(i, 1) = yc(i, 1) * (0.8f + 0.4f * uniform());
    bk(i, 1) = 10.0f * uniform();
    int first = 0, last = 0;
    for (int k = 1; k <= nref; ++k)
      if (std::fabs(refs_at(k, 2, 1) - x) < 8.0f) {
        if (first == 0) first = k;
        last = k;
      }
    if (first == 0) continue;
    kept.point.push_back(i);
    kept.first.push_back(first);
    kept.last.push_back(last);
    kept.offset.push_back(held ? kept.reflection.size() : kept.value.size());
    for (int k = first; k <= last; ++k) {
      const bool near = std::fabs(refs_at(k, 2, 1) - x) < 6.0f || (wide && k == nref);
      if (held && !near) continue;
      if (held) kept.reflection.push_back(k);
      kept.asymmetry.push_back(0.9f + 0.2f * uniform());
      kept.value.push_back(near && i % 13 != 0 ? uniform() : 0.0f);  // zeros add nothing
    }
  }
  kept.valid = true;
  if (wide) {
    kept.reach_k = 1;
    kept.reach_from.assign(nref, 0);
    kept.reach_to.assign(nref, 0);
    for (int k = 1; k < nref; ++k) {
      const float x_k = refs_at(k, 2, 1);
      for (std::size_t v = 0; v < kept.point.size(); ++v)
        if (std::fabs(txv(kept.point[v], 1) - x_k) < 6.0f) {
          if (kept.reach_to[k - 1] == 0) kept.reach_from[k - 1] = static_cast<std::int32_t>(v);
          kept.reach_to[k - 1] = static_cast<std::int32_t>(v) + 1;
        }
    }
    kept.reach_to[nref - 1] = static_cast<std::int32_t>(kept.point.size());
  }
  pattern_input.ymax(1) = 200.0f;
  lines.clear();
  values.clear();
  Sink_Bodies b;
  b.message_line = [](std::string_view t) { lines.emplace_back(t); };
  b.value_line = [](std::string_view, std::int32_t, float r, std::int32_t kind) {
    if (kind == 2) values.push_back(r);
  };
  install_sink_bodies(b);
}

}  // namespace

// The kept profiles shared out by ranges of reflections on seven threads
// give each reflection the bits of one pass over the points on one thread:
// the rescaled intensities (each the ratio of a reflection's own two sums)
// and the R factors, with the candidates held, with whole windows, and
// kept by reflection as a sweep on several threads keeps them (each block
// of points copying its values to its reflections' slots; the last
// reflection's reach holds visits whose window it is not in, and their
// slots, never written, are not read).
TEST_F(CyclesPhaseR, KeptProfilesSharedByRangesOfReflectionsKeepTheBitsOfOneThread) {
  enum Kept { held, whole_windows, by_reflection };
  for (const Kept mode : {held, whole_windows, by_reflection}) {
    SCOPED_TRACE(mode == held ? "held" : mode == whole_windows ? "whole windows" : "by reflection");
    std::vector<float> ff_one, values_one;
    for (const int threads : {1, 7}) {
      kept_profile_fixture(mode != whole_windows, mode == by_reflection);
      Sweep_Profiles& kept = sweep_profiles(1);
      ASSERT_GT(kept.value.size(), 2u * 16384u);
      if (mode == by_reflection) {
        ASSERT_TRUE(prepare_profiles_by_reflection(kept));
        std::fill(kept.value_by_k.begin(), kept.value_by_k.end(), std::numeric_limits<float>::quiet_NaN());
        for (std::size_t v = 0; v < kept.point.size(); v += 16) keep_profiles_by_reflection(kept, v, v + 16);
      }
      rt::set_worker_count(threads);
      phase_r_factors(false, 1);
      rt::set_worker_count(0);
      std::vector<float> f;
      for (int k = 1; k <= 60; ++k) f.push_back(ff(k, 1));
      if (threads == 1) {
        ff_one = f;
        values_one = values;
        for (int k = 1; k <= 60; ++k) EXPECT_NE(ff(k, 1), 100.0f + static_cast<float>(k)) << k;  // rescaled
        continue;
      }
      EXPECT_EQ(std::memcmp(f.data(), ff_one.data(), f.size() * sizeof(float)), 0);
      EXPECT_EQ(values, values_one);
    }
  }
}

// With the kept profiles the terms of each reflection come from the ranges
// and the peak state is set for the last reflections only: an excluded
// region over the last reflection keeps its intensity on any thread count,
// and the state is that of setting up every reflection in turn, the
// position and width of the last reflection and the shape of the last one
// outside the excluded region.
TEST_F(CyclesPhaseR, KeptProfilesLeaveTheStateOfTheLastReflections) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "whole windows");
    std::vector<float> ff_one, values_one;
    for (const int threads : {1, 7}) {
      kept_profile_fixture(held);
      phase_state.npr(1)(1) = 5;
      phase_pattern_parameters.value(1, 15, 1) = 0.01f;
      phase_pattern_parameters.value(1, 17, 1) = 0.3f;
      phase_pattern_parameters.value(1, 33, 1) = 0.5f;
      pattern_control.nex(1) = 1;
      control_file_head.exc_low(1, 1) = 69.9f;  // the peak of reflection 60 at 70
      control_file_head.exc_high(1, 1) = 70.1f;
      peak_state = Peak_State{};
      profile_shapes.shape1(1)(1) = 0.0f;
      rt::set_worker_count(threads);
      phase_r_factors(false, 1);
      rt::set_worker_count(0);
      EXPECT_EQ(ff(60, 1), 160.0f);  // excluded: untouched
      EXPECT_NE(ff(59, 1), 159.0f);
      EXPECT_EQ(peak_state.iph, 1);
      EXPECT_EQ(peak_state.fwhm, refs_at(60, 1, 1));
      EXPECT_EQ(peak_state.x_peak, 70.0f);
      EXPECT_EQ(peak_state.asym_on, false);  // above the asymmetry limit
      EXPECT_EQ(profile_shapes.shape1(1)(1), 0.01f * refs_at(59, 2, 1) + 0.3f + 0.5f * refs_at(59, 1, 1));
      std::vector<float> f;
      for (int k = 1; k <= 60; ++k) f.push_back(ff(k, 1));
      if (threads == 1) {
        ff_one = f;
        values_one = values;
        continue;
      }
      EXPECT_EQ(std::memcmp(f.data(), ff_one.data(), f.size() * sizeof(float)), 0);
      EXPECT_EQ(values, values_one);
    }
  }
}

// The window sums and terms a time-of-flight pattern forms on the threads
// are that pattern's: a constant-wavelength pattern after it, whose phase
// sets up every reflection itself from the profiles its sweep kept (a
// Pearson VII), takes none of them (the same intensities and R factor as
// run alone), on one thread and on seven.
TEST_F(CyclesPhaseR, WindowSumsOfATimeOfFlightPatternStayWithIt) {
  const auto constant_wavelength = [] {
    kept_profile_fixture(false);
    phase_state.npr(1)(1) = 6;
    phase_pattern_parameters.value(1, 17, 1) = 2.0f;  // Pearson VII exponent
    phase_r_factors(false, 1);
    std::vector<float> out;
    for (int k = 1; k <= 60; ++k) out.push_back(ff(k, 1));
    out.push_back(phase_pattern_state.r_bragg(1)(1));
    return out;
  };
  for (const int threads : {1, 7}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    rt::set_worker_count(threads);
    const std::vector<float> alone = constant_wavelength();
    time_of_flight_fixture(false);
    sweep_profiles(1).valid = false;  // a time-of-flight sweep keeps no profiles
    phase_r_factors(false, 1);
    EXPECT_EQ(constant_wavelength(), alone);
    rt::set_worker_count(0);
  }
}
