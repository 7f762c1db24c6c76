// The Marquardt fits, chi-square and box constraints: limits, fixed
// parameters, weights, failures, progress lines and agreement factors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "tests/library/lsq/lsq_test_support.h"

using namespace klvr_lsq_test;  // NOLINT

namespace {

// A Gaussian peak on a sloping background with a fixed pattern of noise
// of the size of counting noise, weights 1/y.
struct Peak {
  std::vector<float> x, y, w, yc;
  explicit Peak(int n = 100) {
    const std::vector<float> truth{50.0f, 0.5f, 2000.0f, 40.3f, 0.8f};
    for (int i = 0; i < n; ++i) {
      // The points cover 35 up to just below 45 for any n: 100 points are 0.1 apart, 20 points
      // 0.5. A larger n makes the grid denser and leaves the peak where it is.
      x.push_back(35.0f + 10.0f * static_cast<float>(i) / static_cast<float>(n));
      const float yt = gauss_bg(x.back(), truth, nullptr);
      // The remainder runs from 0 to 12, so the factor lies between -1 and 1 and the noise stays
      // within one square root of the model. Point 0 gives (0 - 6) / 6 = -1, point 1 gives (2 - 6)
      // / 6 = -0.67. With no random numbers, runs can be compared to the bit.
      y.push_back(yt + static_cast<float>((i * 7919) % 13 - 6) / 6.0f * std::sqrt(yt));
      w.push_back(1.0f / y.back());
    }
    yc.assign(x.size(), 0.0f);
  }
  int n() const { return static_cast<int>(x.size()); }
};

// Off the true value in all five parameters, yet close enough for the fit to converge.
const std::vector<float> kStart{45.0f, 0.0f, 1500.0f, 40.0f, 1.0f};

// What a run leaves behind for the tests. The parameters are held by pointer, so a Fit can be
// moved but not copied.
struct Fit {
  float chi2 = 0.0f;
  lsq::Lsq_Setup_Type setup;
  std::unique_ptr<lsq::Lsq_Params_Type> params;
  std::string listing;
  std::vector<std::string> lines;
};

// Runs the first form with its listing on a unit and collects the results. It passes writable
// views of the peak's weights and calculated profile, so pk.yc afterwards holds the profile of
// this run, and a test that needs untouched data builds a new Peak. A small nlines makes the
// progress lines run out on purpose.
Fit run_v1(Peak& pk, const std::vector<float>& start, const std::vector<int>& fixed, int cycles,
           const Curve& curve = gauss_bg, int nlines = 200) {
  Fit f;
  f.params = params_of(start, fixed);
  f.setup.max_cycles = cycles;
  // The lines start blank, so a line the fit never wrote can be told from a written one.
  f.lines.assign(static_cast<std::size_t>(nlines), std::string(100, ' '));
  f.listing = on_unit("fit.lst", [&](int u) {
    lsq::marquardt_fit_v1(point_model(curve, *f.params), cview(pk.x), cview(pk.y), view(pk.w), view(pk.yc), pk.n(),
                          f.setup, *f.params, u, f.chi2, rt::View1<std::string>(f.lines.data(), nlines));
  });
  return f;
}

std::string trimmed(const std::string& s) { return std::string(rt::trim(s)); }

TEST(LsqRecords, SetupStartsWithThresholdFiftyAndAllElseOff) {
  const lsq::Lsq_Setup_Type s;
  EXPECT_FALSE(s.use_box || s.is_converged);
  EXPECT_EQ(s.corr_threshold, 50);
  EXPECT_EQ(s.spare_count_1 + s.spare_count_2 + s.max_cycles + s.n_free + s.weight_scheme + s.print_step, 0);
  EXPECT_EQ(s.tolerance, 0.0f);
  EXPECT_EQ(s.box_percent, 0.0f);
}

TEST(MarquardtFit, FixedParametersStayAndTheFitReachesThePeak) {
  Peak pk;
  // Fixed parameters are given by number from 1, while value and sigma are indexed from 0: the 2
  // here is value[1]. The slope is fixed at its true 0.5, so holding it does not pull the peak
  // position off, and 5 - 1 = 4 parameters remain free.
  const Fit f = run_v1(pk, {45.0f, 0.5f, 1500.0f, 40.0f, 1.0f}, {2}, 50);
  ASSERT_TRUE(f.setup.is_converged);
  EXPECT_EQ(f.setup.n_free, 4);
  EXPECT_EQ(f.params->value[1], 0.5f);
  EXPECT_EQ(f.params->sigma[1], 0.0f);
  EXPECT_NEAR(f.params->value[3], 40.3f, 1e-4f);
  EXPECT_GT(f.params->sigma[3], 0.0f);
  // The chi2 returned is the module's chi-square of the final pass.
  EXPECT_EQ(f.chi2, lsq::fchisq(pk.n() - 4, pk.n(), cview(pk.y), cview(pk.w), cview(pk.yc)));
  // Fixed parameters are in neither the cycle table nor the final list.
  EXPECT_EQ(f.listing.find(" P2  "), std::string::npos);
  // The first column counts free parameters only. With P2 out, P5 is the fourth.
  EXPECT_NE(f.listing.find("    4    P5"), std::string::npos);
}

TEST(MarquardtFit, WeightSchemeOneReplacesWeightsByInverseModelExceptWhereTheModelIsZero) {
  Peak pk(20);
  // A model that is zero at the first point.
  const Curve zero_first = [](float x, const std::vector<float>& p, std::vector<float>* d) {
    // The comparison is exact because point 0 is 35 + 0, without rounding. The derivatives are set
    // to 1 rather than left out, so the pass still delivers a full set for this point.
    if (x == 35.0f) {
      if (d) d->assign(p.size(), 1.0f);
      return 0.0f;
    }
    return gauss_bg(x, p, d);
  };
  // A uniform 3 differs from the inverse model, so a replaced weight can be told from a kept one.
  pk.w.assign(pk.x.size(), 3.0f);
  auto p = params_of(kStart);
  lsq::Lsq_Setup_Type s;
  // One cycle is enough and also necessary: the expected weight is the inverse of the model at the
  // start values, and a later cycle would take it at moved parameters.
  s.max_cycles = 1;
  s.weight_scheme = 1;
  float chi2;
  on_unit("fit.lst", [&](int u) {
    lsq::marquardt_fit_v1(point_model(zero_first, *p), cview(pk.x), cview(pk.y), view(pk.w), view(pk.yc), pk.n(), s, *p,
                          u, chi2, rt::View1<std::string>());
  });
  // The inverse of a zero model value would be infinite, so this point keeps the weight it came
  // with.
  EXPECT_EQ(pk.w[0], 3.0f);
  const float at_start = gauss_bg(pk.x[5], kStart, nullptr);
  EXPECT_FLOAT_EQ(pk.w[5], 1.0f / at_start);
}

// Both cases have only 4 points, so 1501 parameters break the limit on observations too. The
// expected text shows that the limit on parameters is tested first.
TEST(MarquardtFit, RefusesWhatTheModuleCannotHold) {
  Peak pk(4);
  struct Case {
    std::vector<float> start;
    int n_par;
    const char* text;
  } cases[] = {
      {kStart, 5, " => Too few observations for least squares: n =     4 for     5 free parameters"},
      {kStart, 1501, " => Too many parameters for least squares: n_par =  1501, at most  1500"},
  };
  for (const auto& c : cases) {
    Fit f;
    f.params = params_of(c.start);
    // The count is set by hand over a record made from five start values, so the refusal has to
    // rest on n_par itself.
    f.params->n_par = c.n_par;
    f.setup.max_cycles = 5;
    f.params->value[0] = 45.0f;
    // The error flag is module state that outlives a fit. Cleared here, it can only have been set
    // by this call.
    lsq::lsq_error = false;
    std::vector<std::string> lines(3, std::string(100, ' '));
    long calls = 0;
    const std::string listing = on_unit("fit.lst", [&](int u) {
      lsq::marquardt_fit_v1(point_model(gauss_bg, *f.params, &calls), cview(pk.x), cview(pk.y), view(pk.w), view(pk.yc),
                            pk.n(), f.setup, *f.params, u, f.chi2, rt::View1<std::string>(lines.data(), 3));
    });
    EXPECT_TRUE(lsq::lsq_error);
    EXPECT_EQ(trimmed(lsq::lsq_error_message), c.text);
    EXPECT_EQ(trimmed(lines[0]), c.text);
    EXPECT_NE(listing.find(c.text), std::string::npos);
    // No model call and an unchanged first value show that the refusal comes before any work on
    // the data.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(f.params->value[0], 45.0f);
  }
}

TEST(MarquardtFit, ParameterWithoutEffectGivesIfailTwoAndTheSingularMessage) {
  Peak pk;
  // Only the derivative is zeroed; the value still depends on P5. Row and column 5 of the normal
  // matrix become zero, which is the (5, 5) element of 0.000000 looked for in the listing. The
  // null test is needed because trial passes ask for no derivatives.
  const Curve flat_p5 = [](float x, const std::vector<float>& p, std::vector<float>* d) {
    const float y = gauss_bg(x, p, d);
    if (d) (*d)[4] = 0.0f;
    return y;
  };
  lsq::lsq_error = false;
  const Fit f = run_v1(pk, kStart, {}, 5, flat_p5);
  EXPECT_TRUE(lsq::lsq_error);
  EXPECT_FALSE(f.setup.is_converged);
  EXPECT_EQ(trimmed(lsq::lsq_error_message), " => Singular matrix!!, problem with parameter no.:    5 -> P5");
  EXPECT_EQ(trimmed(f.lines[0]), " => IFAIL /= 0 :   2  => Singular matrix!!, problem with parameter no.:    5 -> P5");
  EXPECT_EQ(trimmed(f.lines[1]),
            " => Marquardt convergence not reached (F-lambda increased too much, see output file).");
  EXPECT_NE(f.listing.find("    P5                         (  5,  5)        0.000000"), std::string::npos);
}

TEST(MarquardtFit, ModelThatThrowsEndsTheFitWithItsText) {
  Peak pk;
  // The exception must not leave the fit: its text becomes the error message, under the same IFAIL
  // 2 as a singular matrix, so only the text tells the two apart.
  const Curve throws = [](float, const std::vector<float>&, std::vector<float>*) -> float {
    throw std::runtime_error("no profile");
  };
  lsq::lsq_error = false;
  const Fit f = run_v1(pk, kStart, {}, 5, throws);
  EXPECT_TRUE(lsq::lsq_error);
  EXPECT_EQ(trimmed(lsq::lsq_error_message), " => The model function failed: no profile");
  EXPECT_EQ(trimmed(f.lines[0]), " => IFAIL /= 0 :   2  => The model function failed: no profile");
}

// A model whose trial passes put the first point a little further from its
// observation than the derivative pass does: near the minimum no trial is
// acceptable, and the last one changes chi2 by far less than 0.001 %.
Curve worse_trials(const Peak& pk, const int& derivative_passes, int from_pass, float push) {
  // The peak and the pass counter are captured by reference, so both must outlive the curve, and
  // the counter is read anew at each call. A from_pass of 0 spoils every trial.
  return [&pk, &derivative_passes, from_pass, push](float x, const std::vector<float>& p, std::vector<float>* d) {
    const float y = gauss_bg(x, p, d);
    // A non-null d marks the derivative pass, which stays true to the model. Only trial passes,
    // and of these only the first point, are changed.
    if (d || derivative_passes < from_pass || x != pk.x[0]) return y;
    // The push goes away from the observation: a value above it is raised, one below it lowered.
    // The residual at this point therefore grows by the push in either case.
    return y >= pk.y[0] ? y + push : y - push;
  };
}

// Started at the minimum: when the failing cycle is the first, chi2 has no
// previous value and the fit ends unconverged; when it is the second, chi2
// stayed and the fit ends converged.
TEST(MarquardtFit, NoAcceptableTrialEndsAsChi2Says) {
  Peak pk;
  const Fit best = run_v1(pk, kStart, {}, 50);
  ASSERT_TRUE(best.setup.is_converged);
  const std::vector<float> minimum(best.params->value.begin(), best.params->value.begin() + 5);
  // With 1 the trials of the first cycle already fail. With 2 the first cycle runs on the true
  // model and the second one fails, by which time there is an earlier chi2 to compare with.
  for (int from_pass : {1, 2}) {
    int passes = 0;
    const Curve worse = worse_trials(pk, passes, from_pass, 1.0e-3f);
    const Curve counted = [&](float x, const std::vector<float>& p, std::vector<float>* d) {
      // The first point is met once in a derivative pass, so this counts cycles. It must come
      // before the call to worse, so that the trials of cycle k see the count k.
      if (d && x == pk.x[0]) ++passes;
      return worse(x, p, d);
    };
    const Fit f = run_v1(pk, minimum, {}, 10, counted);
    EXPECT_EQ(f.setup.is_converged, from_pass == 2) << from_pass;
    EXPECT_EQ(trimmed(f.lines[static_cast<std::size_t>(from_pass - 1)]).substr(0, 20), " => IFAIL /= 0 :   1");
    EXPECT_EQ(trimmed(f.lines[static_cast<std::size_t>(from_pass)]),
              from_pass == 2 ? " => Convergence reached! : Chi2(old)-Chi2(new) < 0.00001 * Chi2(old)"
                             : " => Marquardt convergence not reached (F-lambda increased too much, see output file).")
        << from_pass;
  }
}

// Calls a single cycle directly, without the outer loop, on either side of the 2000-point bound.
// The free count and the array of free values, normally the outer loop's work, are set by hand.
TEST(MarquardtFit, TrialsPerCycleAreTwentyAboveTwoThousandPoints) {
  for (int n : {2000, 2001}) {
    Peak pk(n);
    // The counter stays at 1 and from_pass is 0, so all trials are spoiled. The push of 1e4 is far
    // larger than the peak, so no step can make up for it.
    const int passes = 1;
    auto p = params_of(kStart);
    lsq::Lsq_Setup_Type s;
    s.n_free = 5;
    std::vector<float> a(kStart), sa(5);
    float lambda = 0.001f, chi2 = 0.0f;
    int32_t ifail = 0, ntrials = 0;
    lsq::curfit_v1(point_model(worse_trials(pk, passes, 0, 1.0e4f), *p), cview(pk.x), cview(pk.y), view(pk.w), n, s,
                   view(a), view(sa), lambda, view(pk.yc), chi2, ifail, ntrials);
    EXPECT_EQ(ifail, 1);
    // Up to 2000 points the lambda limit ends the cycle first (lambda
    // 0.001 x 10^24 > 1e20 at the 25th trial).
    EXPECT_EQ(ntrials, n > 2000 ? 20 : 25) << n;
    // Rejected trials must not leak into the parameters, so the comparison is exact.
    EXPECT_EQ(a, kStart);
  }
}

TEST(MarquardtFit, NoCyclesLeaveTheValuesAndTheProgressLinesBlank) {
  Peak pk;
  const Fit f = run_v1(pk, kStart, {}, 0, gauss_bg, 3);
  EXPECT_FALSE(f.setup.is_converged);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(f.params->value[static_cast<std::size_t>(k)], kStart[static_cast<std::size_t>(k)]);
  for (const auto& l : f.lines) EXPECT_EQ(l, std::string(100, ' '));
}

// A lines array shorter than the fit needs is filled and the rest goes to
// the screen.
TEST(MarquardtFit, ProgressLinesPastTheArrayGoToTheScreen) {
  Peak pk;
  // The capture has to begin before the run, and it is ended before the first assertion, because
  // an ASSERT that returns early would leave standard output captured for later tests.
  testing::internal::CaptureStdout();
  const Fit f = run_v1(pk, kStart, {}, 50, gauss_bg, 2);
  const std::string screen = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(f.setup.is_converged);
  EXPECT_EQ(trimmed(f.lines[0]).substr(0, 19), " => Cycle No.:    1");
  EXPECT_EQ(trimmed(f.lines[1]).substr(0, 19), " => Cycle No.:    2");
  EXPECT_EQ(screen.substr(0, 19), " => Cycle No.:    3");
  EXPECT_NE(screen.find(" => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)\n"), std::string::npos);
}

TEST(MarquardtFit, LongNamesAreCutInTheTablesAndWholeInTheFinalList) {
  Peak pk;
  Fit f;
  f.params = params_of(kStart);
  // The name has 38 characters. The cycle table cuts it after 25, at "Gaussian pe", and the final
  // list prints all of it.
  f.params->par_name[3] = "Centre of the Gaussian peak in degrees";
  f.setup.max_cycles = 2;
  f.listing = on_unit("fit.lst", [&](int u) {
    lsq::marquardt_fit_v1(point_model(gauss_bg, *f.params), cview(pk.x), cview(pk.y), view(pk.w), view(pk.yc), pk.n(),
                          f.setup, *f.params, u, f.chi2, rt::View1<std::string>());
  });
  EXPECT_NE(f.listing.find("\n Centre of the Gaussian pe     4 "), std::string::npos);
  EXPECT_NE(f.listing.find("    4    Centre of the Gaussian peak in degrees  "), std::string::npos);
}

// The second form ends like the first: at the values of the converged
// cycle, with deviations at lambda 0, the same to the bit.
TEST(MarquardtFit, SecondFormEndsWhereTheFirstDoes) {
  Peak pk;
  const Fit f1 = run_v1(pk, kStart, {2}, 50);
  auto p = params_of(kStart, {2});
  lsq::Lsq_Setup_Type s;
  s.max_cycles = 50;
  // A second Peak holds the same numbers, as its noise is a fixed pattern, and has not been
  // through the first run, which could write to the weights of pk.
  Peak pk2;
  lsq::Lsq_Points_Type pts = points_of(pk2.x, pk2.y, pk2.w, -3);
  float chi2 = 0.0f;
  const std::string listing = on_unit("fit2.lst", [&](int u) {
    lsq::marquardt_fit_v2(state_model(gauss_bg), pts, s, *p, u, chi2, rt::View1<std::string>());
  });
  ASSERT_TRUE(s.is_converged);
  // Equal listings cover each cycle on the way, not just the end point, so the two forms must do
  // the same operations in the same order.
  EXPECT_EQ(listing, f1.listing);
  EXPECT_EQ(chi2, f1.chi2);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(p->value[static_cast<std::size_t>(k)], f1.params->value[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(p->sigma[static_cast<std::size_t>(k)], f1.params->sigma[static_cast<std::size_t>(k)]) << k;
  }
}

TEST(MarquardtFit, SecondFormKeepsTheDeviationsOfACycleWithoutAcceptableTrial) {
  Peak pk;
  const int passes = 1;
  const Curve worse = worse_trials(pk, passes, 0, 1.0e4f);
  auto p = params_of(kStart);
  // The 7 is a marker: if the cycle stored deviations in spite of having no accepted trial, it
  // would be overwritten.
  for (int k = 0; k < 5; ++k) p->sigma[static_cast<std::size_t>(k)] = 7.0f;
  lsq::Lsq_Setup_Type s;
  s.n_free = 5;
  lsq::Lsq_Points_Type pts = points_of(pk.x, pk.y, pk.w);
  float lambda = 0.001f, chi2 = 0.0f;
  int32_t ifail = 0, ntrials = 0;
  lsq::curfit_v2(state_model(worse), pts, s, *p, lambda, chi2, ifail, ntrials);
  EXPECT_EQ(ifail, 1);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p->sigma[static_cast<std::size_t>(k)], 7.0f);
}

TEST(BoxConstraints, RestoreOnlyChangesBeyondTheLimit) {
  // The change is measured against the size of the old value: 2 to 2.3 is 15 %, beyond 10 %, while
  // 2 to 2.19 is 9.5 % and stays; the sign does not matter. An old value as small as 5e-8 is
  // exempt, since nearly any step from it would be a huge percentage. At 0 % any change is undone,
  // but no change is not counted as one.
  struct Case {
    float before, after, percent;
    bool restored;
  } cases[] = {
      {2.0f, 2.3f, 10.0f, true},     {2.0f, 2.19f, 10.0f, false}, {-2.0f, -2.3f, 10.0f, true},
      {5.0e-8f, 1.0f, 10.0f, false}, {2.0f, 2.0001f, 0.0f, true}, {2.0f, 2.0f, 0.0f, false},
  };
  for (const auto& c : cases) {
    // With P1 fixed, the free parameter 1 is parameter 2. This separates the two countings: a, sa
    // and free_names go by the free number, new_values and cycle_shifts by the parameter number.
    // Mixing them up would pass unnoticed if all parameters were free.
    auto p = params_of({7.0f, c.before}, {1});
    lsq::Lsq_Setup_Type s;
    s.box_percent = c.percent;
    lsq::free_names(1) = "P2";
    lsq::new_values(2) = c.after;
    lsq::cycle_shifts(2) = c.after - c.before;
    std::vector<float> a{c.after}, sa{0.5f};
    bool fixed = false;
    lsq::box_constraints(view(a), view(sa), fixed, s, *p);
    // A restored parameter is set back in all places together: value, new value, shift, deviation
    // and name mark. One left behind would make the listing contradict the fit.
    EXPECT_EQ(fixed, c.restored) << c.before << " -> " << c.after;
    EXPECT_EQ(a[0], c.restored ? c.before : c.after);
    EXPECT_EQ(sa[0], c.restored ? 0.0f : 0.5f);
    EXPECT_EQ(lsq::new_values(2), c.restored ? c.before : c.after);
    EXPECT_EQ(lsq::cycle_shifts(2), c.restored ? 0.0f : c.after - c.before);
    EXPECT_EQ(std::string(lsq::free_names(1).trimmed()), c.restored ? "P2-*" : "P2");
  }
}

TEST(BoxConstraints, MarksAccumulateUpToTwentyFiveCharacters) {
  auto p = params_of({2.0f});
  lsq::Lsq_Setup_Type s;
  s.box_percent = 10.0f;
  lsq::free_names(1) = "P1";
  std::vector<float> a{2.5f}, sa{1.0f};
  bool fixed = false;
  for (int k = 0; k < 2; ++k) {
    // The call before put the value back to 2, so it is moved again to 2.5, a change of 25 %.
    // Without this the second call would find nothing to restore and add no mark.
    a[0] = 2.5f;
    lsq::box_constraints(view(a), view(sa), fixed, s, *p);
  }
  EXPECT_EQ(std::string(lsq::free_names(1).trimmed()), "P1-*-*");
  // This name fills the 25 characters exactly, so there is no room for the mark and the name must
  // come back whole.
  lsq::free_names(1) = "Twenty-five characters ok";
  a[0] = 2.5f;
  lsq::box_constraints(view(a), view(sa), fixed, s, *p);
  EXPECT_EQ(std::string(lsq::free_names(1).view()), "Twenty-five characters ok");
}

// Counts c scaled by s = 0.01 with weights 1/(s^2 c): the weighted R factor
// is 100 sqrt(sum w (y - yc)^2 / sum w y^2), whatever the scale (divided by
// sum y instead it came out sqrt(1/s) = 10 times too high).
TEST(InfoLsqOutput, WeightedFactorsDivideByTheWeightedSumOfSquares) {
  const std::vector<float> counts{100.0f, 400.0f, 900.0f, 400.0f, 100.0f};
  const std::vector<float> calc{110.0f, 390.0f, 880.0f, 420.0f, 95.0f};
  for (float scale : {1.0f, 0.01f}) {
    std::vector<float> x{1, 2, 3, 4, 5}, y, yc, w;
    double swd = 0.0, swy = 0.0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      y.push_back(scale * counts[i]);
      yc.push_back(scale * calc[i]);
      // With this weight w y^2 = s^2 c^2 / (s^2 c) = c, so the scale cancels and the expected sums
      // can be taken from the unscaled counts.
      w.push_back(1.0f / (scale * scale * counts[i]));
      swd += (static_cast<double>(counts[i]) - calc[i]) * (static_cast<double>(counts[i]) - calc[i]) / counts[i];
      swy += counts[i];
    }
    auto p = params_of({1.0f});
    lsq::Lsq_Setup_Type s;
    s.n_free = 1;
    lsq::ensure_lsq_matrices();
    // No fit has run here, so the matrices the listing works from are filled by hand for the one
    // free parameter.
    lsq::curvature(1, 1) = 1.0f;
    lsq::scaled_matrix(1, 1) = 1.0f;
    const std::string listing = on_unit("info.lst", [&](int u) {
      lsq::info_lsq_output(1.0f, 0.0f, 5, cview(x), cview(y), cview(yc), cview(w), u, s, *p);
    });
    // The sums are 2.944 and 1900, so Rwfact is 100 sqrt(2.944 / 1900) = 3.937. Rex has 5 - 1 = 4
    // degrees of freedom: 100 sqrt(4 / 1900) = 4.588.
    const std::string want = rt::fmt("(a,f8.3,a,f8.3)", "   Rwfact= ", 100.0 * std::sqrt(swd / swy),
                                     "   Rex= ", 100.0 * std::sqrt(4.0 / swy));
    EXPECT_NE(listing.find(want), std::string::npos) << scale << "\n" << listing.substr(0, 80);
  }
}

}  // namespace

// A parameter whose derivatives are of order 1e-13 gives a curvature
// element of order 1e-24, which passes the singular test, but whose
// square underflows single precision: the normalisation divided by zero
// and the first trial was NaN, so the fit never moved. Both forms.
TEST(MarquardtFit, ACurvatureElementNearItsSingularBoundScalesWithoutUnderflow) {
  // 1e-24 squared is 1e-48, below the smallest single-precision number of about 1.4e-45, so it
  // becomes 0.
  constexpr float tiny = 1.0e-13f;
  const Curve scaled_slope = [](float x, const std::vector<float>& p, std::vector<float>* d) {
    std::vector<float> q = p;
    q[1] = tiny * p[1];
    const float y = gauss_bg(x, q, d);
    // The chain rule: the model sees tiny * P2, so its derivative by P2 carries the same factor.
    // Without it, gradient and values would disagree.
    if (d) (*d)[1] *= tiny;
    return y;
  };
  Peak pk;
  std::vector<float> start = kStart;
  // In the scaled unit the start slope of 0.2 is 2e12, and the result is multiplied by tiny again
  // before it is compared with 0.5.
  start[1] = 0.2f / tiny;
  const Fit f1 = run_v1(pk, start, {}, 50, scaled_slope);
  ASSERT_TRUE(f1.setup.is_converged) << f1.listing;
  EXPECT_NEAR(f1.params->value[1] * tiny, 0.5f, 0.05f);
  EXPECT_NEAR(f1.params->value[3], 40.3f, 1e-2f);
  EXPECT_TRUE(std::isfinite(f1.chi2));
  EXPECT_EQ(f1.listing.find("NaN"), std::string::npos) << f1.listing;
}

// A chi2 of 0 (the model meets every point) divided the convergence
// tests by zero: it is no change after a chi2 of 0.
TEST(MarquardtFit, APerfectFitConverges) {
  Peak pk;
  const std::vector<float> truth{50.0f, 0.5f, 2000.0f, 40.3f, 0.8f};
  // The observations come from the same function at the same parameters as the fit's first pass,
  // so the residuals are exactly 0, not just small. The weights stay those of the noisy data,
  // which does not matter when each residual is 0.
  for (std::size_t i = 0; i < pk.x.size(); ++i) pk.y[i] = gauss_bg(pk.x[i], truth, nullptr);
  const Fit f = run_v1(pk, truth, {}, 20);
  EXPECT_TRUE(f.setup.is_converged) << f.listing;
  EXPECT_EQ(f.chi2, 0.0f);
  EXPECT_EQ(f.params->value[3], 40.3f);
}

// The final listing of points the factors cannot measure: no counts (the
// sums divide by zero), a calculated profile that is no number, a lambda
// wider than its field and a correlation above the threshold over a
// variance of zero.
TEST(InfoLsqOutput, ValuesTheFieldsCannotHoldAreWordsOrExponents) {
  struct Case {
    const char* name;
    std::vector<float> y, yc;
    float chi2, lambda;
    float variance_2;  // of the second parameter
    std::vector<std::string> want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"no counts", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0.0f, 0.0f, 1.0f,
       {"  Rfact=   undef.   Rwfact=   undef.   Rex=   undef.\n",
        "  (undef.: the observed values sum to zero, or the calculated profile is no number)\n",
        " => Final value of Chi2:      0.00000\n"}},
      {"no number", {10, 20, 30, 20, 10}, {10, nan, 30, 20, 10}, nan, 0.001f, 1.0f,
       {"  Rfact=   undef.   Rwfact=   undef.   Rex=   12.566\n", " => Final value of Chi2:    undefined\n"}},
      {"a lambda of 1e20", {10, 20, 30, 20, 10}, {10, 20, 30, 20, 10}, 0.0f, 1.0e20f, 1.0f,
       {"  Rfact=    0.000   Rwfact=    0.000   Rex=   12.566\n",
        "  Final value of Marquardt F-Lambda =        1.000E+20\n"}},
      {"a variance of zero", {10, 20, 30, 20, 10}, {10, 20, 30, 20, 10}, 0.0f, 0.0f, 0.0f,
       {" => There is no correlations greater than 50% \n",
        " => 1 correlations above the threshold are undefined (a variance of zero or below): not listed\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With weights of 0.1 the weighted sum of squares is 0.1 * 1900 = 190, and 5 - 2 = 3 degrees
    // of freedom give Rex = 100 sqrt(3 / 190) = 12.566 in the three cases with counts.
    std::vector<float> x{1, 2, 3, 4, 5}, w(5, 0.1f);
    auto p = params_of({1.0f, 2.0f});
    lsq::Lsq_Setup_Type s;
    s.n_free = 2;
    lsq::ensure_lsq_matrices();
    lsq::curvature(1, 1) = lsq::curvature(2, 2) = 1.0f;
    lsq::scaled_matrix(1, 1) = 1.0f;
    // A variance of 0 makes the correlation 0.5 / sqrt(1 * 0), which is no finite number. It must
    // be counted as undefined, not listed as a large correlation.
    lsq::scaled_matrix(2, 2) = c.variance_2;
    lsq::scaled_matrix(1, 2) = lsq::scaled_matrix(2, 1) = 0.5f;
    const std::string listing = on_unit("info.lst", [&](int u) {
      lsq::info_lsq_output(c.chi2, c.lambda, 5, cview(x), cview(c.y), cview(c.yc), cview(w), u, s, *p);
    });
    for (const std::string& line : c.want) EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
    // Asterisks are how a Fortran-style field shows a number too wide for it, so none may appear
    // in any of the cases.
    EXPECT_EQ(listing.find('*'), std::string::npos) << listing;
    EXPECT_EQ(listing.find("NaN"), std::string::npos) << listing;
  }
}
