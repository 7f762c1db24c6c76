// The cycle driver with doubles for the profile, agreement and update
// routines: the cycle lines, the point sweep, Chi2 and its divisor,
// divergence, singular matrices, calculation-only runs, stop and finish
// requests, convergence edges and the per-cycle viewer files.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/profile_state.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

constexpr int maxreflx = 100;
constexpr int points = 10;

// What the doubles saw and what they answer.
struct World {
  std::vector<std::string> lines, boxes;
  std::vector<std::string> calls;  // "q r p", "s i p", "shifts c mode", "viewer phi unit mode"
  std::vector<int> plots;
  float parameter = 1.0f, target = 0.4f;  // the refined value and its best fit
  std::vector<float> residuals;           // R(p) of cycle c at [c - 1] (last repeated)
  int finish_at = 0;                      // finish request in that cycle
  int stop_at = 0;                        // stop request in that cycle
  int gauss_negative_pattern = 0;
  float curvature = 1.0f;     // RJAC contribution per Bragg point
  bool frozen = false;        // the update applies no shift: never converges
  float vector_extra = 0.0f;  // added to VX(1) at every Bragg point
};
World world;

std::string str(std::string_view t) { return std::string(t); }

void q_cw(int r, int p, bool& g, bool&) {
  world.calls.push_back("q " + std::to_string(r) + " " + std::to_string(p));
  if (p == world.gauss_negative_pattern) g = true;
}
void s_cw(int& i, int p, float) {
  world.calls.push_back("s " + std::to_string(i) + " " + std::to_string(p));
  const std::int32_t k = kr(i, p);
  if (k == 0 || run_control.nref_par == 0) return;  // background-only point
  // A straight-line model: derivative 1 per Bragg point.
  rjac(1, 1) += world.curvature;
  vx(1) += world.curvature * (world.target - world.parameter) + world.vector_extra;
}
void order(int, int) {}
void flags(int) {}
void background(int p) { world.calls.push_back("bg " + std::to_string(p)); }
float residual(int, int cycle, int) {
  if (world.residuals.empty()) return 1.0f;
  const auto k = std::min(static_cast<std::size_t>(cycle - 1), world.residuals.size() - 1);
  return world.residuals[k];
}
void shifts(int c, int mode) {
  world.calls.push_back("shifts " + std::to_string(c) + " " + std::to_string(mode));
  if (run_control.nref_par > 0 && !world.frozen) world.parameter += vx(1);
  if (run_control.nref_par > 0) valx(1) = world.parameter;
}
void viewer(int phi, int, int unit, int mode) {
  world.calls.push_back("viewer " + std::to_string(phi) + " " + std::to_string(unit) + " " + std::to_string(mode));
}

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}
int count_prefix(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const std::string& x) { return x.rfind(s, 0) == 0; }));
}

// One pattern of ten points: point 1 excluded, point 2 reached by no
// reflection, points 3-10 by reflections 1-3.
void start(int n_refined = 1, int npatt = 1) {
  world = World{};
  run_dimensions = Run_Dimensions{};
  run_dimensions.npatt = npatt;
  run_dimensions.maxreflx = maxreflx;
  run_dimensions.maxparam = 50;
  run_control = Run_Control{};
  run_control.ncy = 5;
  run_control.eps = 0.1f;
  run_control.nref_par = n_refined;
  run_control.nph = 1;
  pattern_control = Pattern_Control{};
  control_file_head.single_pattern_layout = npatt == 1;
  phase_setup_state.calculation_mode.fill(0);
  reset_cycle_state();
  background_flags = Background_Flags{};
  sweep_state = Sweep_State{};
  soft_constraints_present = false;
  rt::assign(run_identity.file_code, "nacl");
  txv = rt::Array2<float>(points, npatt, 0.0f);
  kr = rt::Array2<std::int32_t>(points, npatt, 0);
  y = rt::Array2<float>(points, npatt, 0.0f);
  yc = rt::Array2<float>(points, npatt, 2.0f);
  bk = rt::Array2<float>(points, npatt, 0.5f);
  for (int p = 1; p <= npatt; ++p) {
    run_dimensions.w_pat(p) = 1;
    control_file_head.w_pat(p) = 1.0f;
    control_file_head.int_flag(p) = false;
    pattern_input.npts(p) = points;
    rt::assign(run_identity.data_file_name(p), "nacl" + std::to_string(p) + ".dat");
    const int windows[points][2] = {{-1, 0}, {0, 0}, {1, 1}, {1, 2}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 3}, {3, 3}};
    for (int i = 1; i <= points; ++i) {
      txv(i, p) = static_cast<float>(i);
      const auto& w = windows[i - 1];
      kr(i, p) = w[0] < 0 ? maxreflx : w[0] + maxreflx * w[1];
    }
  }
  vx = rt::Array1<float>(50, 0.0f);
  valx = rt::Array1<float>(50, 0.0f);
  rjac = rt::Array2<float>(50, 50, 0.0f);
  nampar = rt::Array1<rt::FixedText<20>>(50);
  nampar(1) = "Scale_ph1_pat1";
  Cycle_Hooks h;
  h.order_point_reflections = order;
  h.set_background_flags = flags;
  h.background_cycle = background;
  h.reflection_quantities_cw = q_cw;
  h.profile_sum_cw = s_cw;
  h.pattern_residual_sums = residual;
  h.apply_global_shifts = shifts;
  h.write_viewer_file = viewer;
  cycle_hooks = h;
  Sink_Bodies b;
  b.message_line = [](std::string_view t) { world.lines.push_back(str(t)); };
  b.value_line = [](std::string_view t, std::int32_t i, float r, std::int32_t k) {
    std::ostringstream s;
    s << t << "|";
    if (k == 1) s << i;
    if (k == 2) s << r;
    world.lines.push_back(s.str());
  };
  b.stop_warning = [](std::string_view t, std::int32_t stop) {
    world.boxes.push_back(str(t) + "|" + std::to_string(stop));
  };
  b.live_plot = [](std::int32_t plot) { world.plots.push_back(plot); };
  b.stop_request = [](std::int32_t& cycle) {
    if (cycle == world.finish_at) cycle = run_control.ncy + 1;
    if (cycle == world.stop_at) stop_warning_box("TESSARO INTERRUPTED", 1);
  };
  install_sink_bodies(b);
  rt::open_unit(7, "cycles.out", rt::OpenOptions{.status = rt::OpenStatus::replace});
}

std::vector<std::string> listing() {
  rt::close_unit(7);
  return klvr_test::read_lines("cycles.out");
}

std::vector<std::string> shift_calls() {
  std::vector<std::string> v;
  for (const auto& c : world.calls)
    if (c.rfind("shifts", 0) == 0) v.push_back(c);
  return v;
}

class CyclesDriver : public ::testing::Test {
 protected:
  void SetUp() override { rt::throw_on_stop(); }
  void TearDown() override {
    rt::close_unit(7);
    reset_sink_bodies();
    cycle_hooks = default_cycle_hooks();
  }
};

}  // namespace

TEST_F(CyclesDriver, CycleLinesUntilConvergenceAndTheFinalPass) {
  start();
  int abnormal = 0;
  lsq_cycles(abnormal, 1);
  EXPECT_EQ(abnormal, 0);
  const std::vector<std::string> cycle1 = {"   ",
                                           " ===================>>> CYCLE:|1",
                                           "   ",
                                           " Control file *.pcr: nacl",
                                           " Pattern:   1  nacl1.dat",
                                           " Calculation of Yi for all points + Normal Matrix & Vector...",
                                           " Calculation for pattern:|1",
                                           " Solving L.S. equations...",
                                           " Writing results for cycle|1"};
  ASSERT_GE(world.lines.size(), cycle1.size() + 1);
  EXPECT_EQ(std::vector<std::string>(world.lines.begin(), world.lines.begin() + 9), cycle1);
  // Shift -0.6 whole (no history), sigma 1/sqrt(8): ratio -0.6 / (0.1 * 0.3536).
  EXPECT_EQ(world.lines[9], " Conv. not yet reached -> [Max] Shift(Scale_ph1_pat1)/(eps*Sigma)=  -16.97 abs> 1");
  EXPECT_NEAR(world.parameter, 0.4f, 1e-6f);
  // Cycle 2 finds no shift: converged, the final pass without shifts.
  EXPECT_EQ(shift_calls(), (std::vector<std::string>{"shifts 1 0", "shifts 2 0", "shifts 2 123"}));
  EXPECT_EQ(world.lines.back(), " Normal end, final calculations and writing...");
  EXPECT_EQ(count_prefix(world.lines, " ===================>>> CYCLE:"), 2);
  EXPECT_EQ(cycle_state.current_cycle, 5);  // NCY after the final pass
}

TEST_F(CyclesDriver, SweepComputesEachReflectionOnceBeforeItsFirstPoint) {
  for (const bool refined_background : {false, true}) {
    SCOPED_TRACE(refined_background);
    start();
    run_control.ncy = 1;
    background_flags.bg_recompute(1) = refined_background;
    int abnormal = 0;
    lsq_cycles(abnormal, 1);
    std::vector<std::string> sweep;
    for (const auto& c : world.calls)
      if (c.rfind("q ", 0) == 0 || c.rfind("s ", 0) == 0 || c.rfind("bg ", 0) == 0) sweep.push_back(c);
    // The order of a sweep that prepares each reflection at its first
    // point. The sweep may prepare reflections earlier (it prepares them
    // all before summing the points on several threads): the points are
    // summed in order, each reflection is prepared once, in order, and
    // before the first point it reaches.
    std::vector<std::string> lazy;
    if (refined_background) lazy = {"bg 1", "s 2 1"};
    for (const char* c :
         {"q 1 1", "s 3 1", "q 2 1", "s 4 1", "s 5 1", "s 6 1", "q 3 1", "s 7 1", "s 8 1", "s 9 1", "s 10 1"})
      lazy.emplace_back(c);
    const auto only = [](const std::vector<std::string>& v, const char* prefix) {
      std::vector<std::string> r;
      for (const auto& c : v)
        if (c.rfind(prefix, 0) == 0) r.push_back(c);
      return r;
    };
    EXPECT_EQ(only(sweep, "s "), only(lazy, "s "));
    EXPECT_EQ(only(sweep, "q "), only(lazy, "q "));
    EXPECT_EQ(only(sweep, "bg "), only(lazy, "bg "));
    for (std::size_t q = 0; q < lazy.size(); ++q) {
      if (lazy[q].rfind("q ", 0) != 0) continue;
      const auto needs = std::find_if(lazy.begin() + static_cast<std::ptrdiff_t>(q), lazy.end(),
                                      [](const std::string& c) { return c.rfind("s ", 0) == 0; });
      ASSERT_NE(needs, lazy.end());
      const auto at_q = std::find(sweep.begin(), sweep.end(), lazy[q]);
      const auto at_s = std::find(sweep.begin(), sweep.end(), *needs);
      EXPECT_LT(at_q - sweep.begin(), at_s - sweep.begin()) << lazy[q] << " after " << *needs;
    }
    EXPECT_EQ(sweep_state.n_swept(1), 9);  // the excluded point is not swept
    EXPECT_EQ(sweep_state.n_bragg(1), 8);
  }
}

TEST_F(CyclesDriver, Chi2DividesByBraggPointsLessParametersPerPattern) {
  // n_refined = 3, NPATT = 2: divisor n_bragg - 1 = 7 in each pattern.
  start(3, 2);
  run_control.ncy = 1;
  for (int i = 2; i <= 3; ++i) {
    rjac(i, i) = 0.0f;
    nampar(i) = "P" + std::to_string(i);
  }
  world.residuals = {14.0f};
  // Parameters 2 and 3 need a diagonal: give them curvature through a double.
  cycle_hooks.apply_global_shifts = shifts;
  int abnormal = 0;
  // The sweep fills RJAC(1,1) only, so the diagonal test stops the cycle;
  // Chi2 is formed before it.
  lsq_cycles(abnormal, 3);
  EXPECT_EQ(abnormal, 1);
  EXPECT_NEAR(cycle_state.chi2_bragg, 2.0f * 14.0f / 7.0f, 1e-5f);
  EXPECT_NEAR(cycle_state.weighted_residual_sum, 28.0f, 1e-5f);
  EXPECT_TRUE(has(listing(), " ==> Singular matrix!!, problem with parameter no.:    2 ->P2"));
  EXPECT_TRUE(has(world.boxes, " Singular Matrix!! |0"));
  EXPECT_EQ(world.lines.back().rfind(" Normal end", 0), std::string::npos);  // returns at once
}

TEST_F(CyclesDriver, TooFewBraggPointsWarnAndCountOnce) {
  // 40 parameters over 2 patterns: 20 per pattern, 8 Bragg points each.
  start(1, 2);
  run_control.ncy = 1;
  world.residuals = {6.0f};
  run_control.nref_par = 40;
  int abnormal = 0;
  // Only the Chi2 matters here: stop at the diagonal test of parameter 2.
  lsq_cycles(abnormal, 40);
  EXPECT_EQ(abnormal, 1);
  EXPECT_NEAR(cycle_state.chi2_bragg, 12.0f, 1e-5f);  // divisor 1, never negative
  EXPECT_TRUE(
      has(world.lines, " => WARNING: too few points with Bragg contribution for the refined parameters in pattern:|1"));
  EXPECT_TRUE(
      has(world.lines, " => WARNING: too few points with Bragg contribution for the refined parameters in pattern:|2"));
}

TEST_F(CyclesDriver, StrongDivergenceAboveFiveThousandTimesTheFirstChi2) {
  struct Case {
    float factor;
    bool diverges;
  };
  for (const Case k : {Case{5000.0f, false}, Case{5001.0f, true}}) {
    SCOPED_TRACE(k.factor);
    start();
    run_control.ncy = 2;
    world.frozen = true;  // no cycle converges
    world.residuals = {7.0f, 7.0f * k.factor};
    int abnormal = 0;
    // A run that diverged stops as a failure before any result is written.
    if (k.diverges) EXPECT_THROW(lsq_cycles(abnormal, 1), rt::ProgramStopped);
    else
      lsq_cycles(abnormal, 1);
    const auto out = listing();
    if (k.diverges) {
      ASSERT_GE(out.size(), 5u);
      EXPECT_EQ(out[0], " ==> Strong DIVERGENCE!!, at cycle no.:  2");
      EXPECT_EQ(out[1], "  -> Please, fix some parameters in order to determine the origin of divergence");
      EXPECT_EQ(out[2], "  -> Check wrong box constraints, 0-initial values, etc");
      EXPECT_EQ(out[3].rfind(" => Chi2_Previous: ", 0), 0u);
      EXPECT_EQ(out[4].rfind(" => Chi2__Current: ", 0), 0u);
      EXPECT_EQ(world.boxes, (std::vector<std::string>{" Unrecoverable divergence!! |1"}));
      EXPECT_FALSE(has(world.lines, " WARNING: Abnormal end, final calculations and writing..."));
      EXPECT_EQ(shift_calls(), (std::vector<std::string>{"shifts 1 0"}));
    } else {
      EXPECT_TRUE(world.boxes.empty());
      // Chi2 of 5000 widens the standard deviation enough to converge.
      EXPECT_EQ(shift_calls(), (std::vector<std::string>{"shifts 1 0", "shifts 2 0", "shifts 2 123"}));
    }
  }
}

// A Chi2, a normal-equation term, a shift or a parameter that is not a
// finite number: the run stops in the cycle that produced it, naming the
// cycle and the parameter, with no call of the update after it and never
// as a convergence.
TEST_F(CyclesDriver, NonFiniteValuesStopTheRunAsADivergence) {
  static const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<void()> spoil;
    int cycle;
    std::string cause;
    std::vector<std::string> updates;
  };
  const std::string name = "    1 -> Scale_ph1_pat1";
  const std::vector<Case> cases = {
      {"chi2_nan_first_cycle", [] { world.residuals = {nan}; }, 1, "Chi2 is not a finite number", {}},
      {"chi2_infinite_later",
       [] {
         world.residuals = {7.0f, inf};
       },
       2,
       "Chi2 is not a finite number",
       {"shifts 1 0"}},
      {"normal_equations_nan",
       [] { world.curvature = nan; },
       1,
       "Normal equations not a finite number for parameter no.:" + name,
       {}},
      // A matrix element of 1e-29 passes the diagonal test; the shift
      // overflows.
      {"shift_overflows",
       [] {
         world.curvature = 1.25e-30f;
         world.vector_extra = 1.0e10f;
       },
       1,
       "Shift or sigma not a finite number for parameter no.:" + name,
       {}},
      {"parameter_overflows",
       [] {
         world.parameter = world.target = 3.0e38f;
         world.curvature = 0.125f;
         world.vector_extra = 1.0e37f;  // a shift of 8e37
       },
       1,
       "Value not a finite number for parameter no.:" + name,
       {"shifts 1 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    run_control.ncy = 3;
    c.spoil();
    int abnormal = 0;
    EXPECT_THROW(lsq_cycles(abnormal, 1), rt::ProgramStopped);
    const auto out = listing();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], " ==> Strong DIVERGENCE!!, at cycle no.:  " + std::to_string(c.cycle));
    EXPECT_EQ(out[1], "  -> " + c.cause);
    EXPECT_TRUE(has(world.lines, "==> " + c.cause));
    EXPECT_EQ(world.boxes, (std::vector<std::string>{" Unrecoverable divergence!! |1"}));
    EXPECT_EQ(shift_calls(), c.updates);
    EXPECT_EQ(count_prefix(world.lines, " Convergence reached"), 0);
  }
}

TEST_F(CyclesDriver, NoCycleAndNoParameter) {
  start();
  run_control.ncy = 0;
  int abnormal = 0;
  lsq_cycles(abnormal, 1);
  EXPECT_EQ(world.lines, (std::vector<std::string>{" Normal end, final calculations and writing..."}));
  // No parameter: the first cycle converges at once.
  start(0);
  lsq_cycles(abnormal, 0);
  EXPECT_EQ(abnormal, 0);
  EXPECT_FALSE(has(world.lines, " Solving L.S. equations..."));
  EXPECT_EQ(shift_calls(), (std::vector<std::string>{"shifts 1 0", "shifts 1 123"}));
}

TEST_F(CyclesDriver, CalculationOnlyShowsTheCalculatedProfileAsData) {
  start();
  pattern_control.job(1) = 2;
  pattern_control.ls2(1) = -4;
  int abnormal = 0;
  lsq_cycles(abnormal, 1);
  EXPECT_FALSE(has(world.lines, " Solving L.S. equations..."));
  EXPECT_TRUE(shift_calls().empty());
  EXPECT_EQ(world.plots, (std::vector<int>{1}));
  for (int i = 1; i <= points; ++i) EXPECT_EQ(y(i, 1), 2.5f);
}

TEST_F(CyclesDriver, FinishRequestEndsAfterTheCurrentCycle) {
  start();
  set_live_plot_clock([t = 0.0]() mutable { return t += 1.0; });  // a second per cycle: every one drawn
  run_control.ncy = 10;
  pattern_control.ls2(1) = -4;
  world.frozen = true;  // never converges by itself
  world.finish_at = 3;
  int abnormal = 0;
  lsq_cycles(abnormal, 1);
  EXPECT_EQ(abnormal, 0);
  EXPECT_TRUE(has(world.lines, " Termination forced by user at cycle|3"));
  EXPECT_TRUE(has(world.lines, " The program proceeds with final calculations"));
  EXPECT_EQ(shift_calls(), (std::vector<std::string>{"shifts 1 0", "shifts 2 0", "shifts 3 0"}));
  EXPECT_EQ(world.plots, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(world.lines.back(), " Normal end, final calculations and writing...");
  set_live_plot_clock({});
}

// A stop heard in the second cycle ends the run once that cycle is solved,
// listed and drawn: the box comes after its results and its plot, which the
// throttle had kept back.
TEST_F(CyclesDriver, StopRequestEndsAfterTheCycleIsListedAndDrawn) {
  start();
  set_live_plot_clock([t = 0.0]() mutable { return t += 0.0625; });
  run_control.ncy = 10;
  pattern_control.ls2(1) = -4;
  world.frozen = true;
  world.stop_at = 2;
  int abnormal = 0;
  EXPECT_THROW(lsq_cycles(abnormal, 1), rt::ProgramStopped);
  EXPECT_EQ(shift_calls(), (std::vector<std::string>{"shifts 1 0", "shifts 2 0"}));
  EXPECT_EQ(world.plots, (std::vector<int>{1, 2}));
  EXPECT_EQ(world.boxes, (std::vector<std::string>{"TESSARO INTERRUPTED|1"}));
  EXPECT_EQ(world.lines.back(), " Writing results for cycle|2");
  set_live_plot_clock({});
}

// Cycles 62.5 ms apart: the live plot is redrawn at most every 100 ms, the
// cycles in between are kept back, and the last cycle is drawn at the end.
TEST_F(CyclesDriver, LivePlotIsRedrawnAtMostEveryTenthOfASecondAndShowsTheLastCycle) {
  struct Case {
    int cycles;
    std::vector<int> drawn;
  };
  for (const Case& c : {Case{5, {1, 3, 5}}, Case{6, {1, 3, 5, 6}}, Case{1, {1}}}) {
    start();
    set_live_plot_clock([t = 0.0]() mutable { return t += 0.0625; });
    run_control.ncy = c.cycles;
    pattern_control.ls2(1) = 4;
    world.frozen = true;  // never converges by itself
    int abnormal = 0;
    lsq_cycles(abnormal, 1);
    EXPECT_EQ(abnormal, 0);
    EXPECT_EQ(world.plots, c.drawn) << c.cycles;
    set_live_plot_clock({});
  }
}

TEST_F(CyclesDriver, ConvergenceEdges) {
  // Largest ratio exactly 1 converges: shift Eps * sigma with sigma 1.
  start();
  run_control.eps = 0.5f;
  world.curvature = 1.0f / 8.0f;  // RJAC = 1 over the eight Bragg points
  world.parameter = 0.0f;
  world.target = 0.5f;
  int abnormal = 0;
  lsq_cycles(abnormal, 1);
  EXPECT_EQ(shift_calls(), (std::vector<std::string>{"shifts 1 0", "shifts 1 123"}));

  // Judged by Chi2: a change of exactly 0.001 converges.
  start();
  cycle_state.shift_convergence = false;
  world.frozen = true;
  world.residuals = {0.014f, 0.007f};  // Chi2 = R / 7: 0.002f, then 0.001f, exactly 0.001f apart
  lsq_cycles(abnormal, 1);
  ASSERT_EQ(shift_calls().size(), 3u);
  EXPECT_EQ(shift_calls()[2], "shifts 2 123");
}

TEST_F(CyclesDriver, DivergenceStopEndsTheProgram) {
  start();
  run_control.dum = 2;
  world.frozen = true;
  world.residuals = {7.0f, 8.0f};
  int abnormal = 0;
  EXPECT_THROW(lsq_cycles(abnormal, 1), rt::ProgramStopped);
  EXPECT_TRUE(has(world.lines, " STOP at cycle|2"));
  EXPECT_TRUE(has(world.lines, " because of divergence"));
  EXPECT_TRUE(has(world.boxes, " STOP because of divergence|1"));
}

TEST_F(CyclesDriver, NegativeWidthOfOnePatternIsWarnedAndNoted) {
  start(1, 2);
  run_control.ncy = 1;
  world.gauss_negative_pattern = 1;
  int abnormal = 0;
  lsq_cycles(abnormal, 1);
  EXPECT_EQ(count_prefix(world.lines, " W A R N I N G: negative GAUSSIAN FWHM somewhere in pattern:"), 1);
  EXPECT_TRUE(has(world.lines, " W A R N I N G: negative GAUSSIAN FWHM somewhere in pattern:|1"));
  EXPECT_TRUE(has(world.lines, " Negative GAUSSIAN and/or LORENTZIAN FWHM detected ..."));
  EXPECT_FALSE(has(world.lines, " W A R N I N G: negative LORENTZIAN FWHM somewhere in pattern:|1"));
}

TEST_F(CyclesDriver, UnsetHookStopsNamingTheRoutine) {
  start();
  cycle_hooks.apply_global_shifts = nullptr;
  int abnormal = 0;
  EXPECT_THROW(lsq_cycles(abnormal, 1), rt::ProgramStopped);
  EXPECT_TRUE(has(world.boxes, " Routine not available: apply_global_shifts |1"));
}

TEST_F(CyclesDriver, ViewerFilesPerPhaseAndMagneticPhasesIntoTheirHost) {
  start();
  run_control.ncy = 1;
  run_control.nph = 3;
  pattern_control.ls2(1) = 5;
  phase_texts.name(1) = "NaCl nuclear, magph3 here";
  phase_texts.name(2) = "second";
  phase_control.jbt = {};
  phase_control.jbt(2) = 10;
  phase_control.jbt(3) = -1;
  phase_control.nat = {};
  phase_control.nat(1) = 2;
  phase_control.nat(2) = 3;
  for (const char* f : {"nacl1.qvx", "nacl2.qvx", "nacl3.qvx"}) std::filesystem::remove(f);
  int abnormal = 0;
  lsq_cycles(abnormal, 1);
  std::vector<std::string> v;
  for (const auto& c : world.calls)
    if (c.rfind("viewer", 0) == 0) v.push_back(c);
  EXPECT_EQ(v, (std::vector<std::string>{"viewer 1 131 0", "viewer 2 132 -10", "viewer 3 131 1"}));
  EXPECT_TRUE(std::filesystem::exists("nacl1.qvx"));
  EXPECT_TRUE(std::filesystem::exists("nacl2.qvx"));
  EXPECT_FALSE(std::filesystem::exists("nacl3.qvx"));
  for (int u = 131; u <= 133; ++u) EXPECT_FALSE(rt::unit_connected(u));
}
