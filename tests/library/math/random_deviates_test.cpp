// Random deviates of klvr_random_deviates: reproducibility, parameter
// checks and messages, the method switches, and goodness of fit of every
// distribution against scipy.stats.
//
// Goodness of fit: with a fixed seed and sample size the samples, and so the
// p-values, are the same on every run. A generator fails when its p-value
// is below the significance 0.001 (Kolmogorov-Smirnov for continuous laws,
// chi-square with cells of at least 5 expected counts for discrete ones).
// ctest-labels: oracle
#include "library/math/random_deviates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/random.h"
#include "platform/runtime/units.h"
#include "tests/library/math/math3d_oracle.h"
#include "tests/support/files.h"

using namespace klvr_random_deviates;
using klvr_test::read_lines;

namespace {

// The comparison in fit is strictly greater, so a p-value of exactly 0.001 fails, and so does one
// that is not a number.
constexpr double kSignificance = 0.001;
constexpr double kPi = 3.141592653589793;

// Puts the runtime generator in a fixed state that depends on s alone. The seed length comes from
// the runtime and must be at least two words, since v[0] and v[1] are both written; the remaining
// words stay zero.
void seed(int s) {
  std::vector<std::int32_t> v(static_cast<size_t>(rt::random_seed_size()), 0);
  v[0] = s;
  v[1] = 12345;
  rt::random_seed_put(v);
}

// The first n uniforms after seed(s).
std::vector<float> uniforms(int s, int n) {
  // The stream is seeded before the list is drawn and again after it, so on return the caller's
  // next uniform is u[0] once more.
  seed(s);
  std::vector<float> u(static_cast<size_t>(n));
  for (float& x : u) x = rt::random_number();
  seed(s);
  return u;
}

// Number of uniforms that f consumes from seed(s) (up to 64).
int draws_of(int s, const std::function<void()>& f) {
  // uniforms leaves the stream at the start of seed(s). After f has run, the next uniform is
  // looked up in the list, and its index is the number f consumed: if f takes two, the next one is
  // u[2] and the result is 2. The lookup returns the first match, so it relies on no earlier
  // uniform having the same value.
  const std::vector<float> u = uniforms(s, 64);
  f();
  const float next = rt::random_number();
  for (int k = 0; k < 64; ++k)
    if (u[static_cast<size_t>(k)] == next) return k;
  // Reached when f took 64 uniforms or more: the next one would be u[64], which is past the end of
  // the list.
  return -1;
}

// The message has a fixed length padded with blanks; the trim keeps failure output readable.
std::string msg() { return std::string(rt::trim(err_deviates_mess)); }

// ---------------------------------------------------------------------------
// Kept set-ups
// ---------------------------------------------------------------------------

// Runs first in the executable: first = false before any set-up sets up
// from the call's own parameters instead of looping on empty constants.
TEST(DeviatesKeptSetUps, FirstFalseBeforeAnySetUpStillDraws) {
  seed(1);
  // Only ranges are checked in this test. Googletest runs tests in the order they are defined
  // unless told to shuffle, and the place of this test at the top depends on that, because the
  // constants of a set-up outlive the test that made it.
  const float g = gamma_deviate_above_one(3.0f, false);
  EXPECT_TRUE(std::isfinite(g) && g > 0.0f);
  const float ig = inverse_gaussian_deviate(1.0f, 1.0f, false);
  EXPECT_TRUE(std::isfinite(ig) && ig > 0.0f);
  const float b = beta_deviate(2.0f, 3.0f, false);
  EXPECT_TRUE(b >= 0.0f && b <= 1.0f);
  const int m = binomial_deviate_modal(10, 0.3f, false);
  EXPECT_TRUE(m >= 0 && m <= 10);
  const int n = binomial_deviate(10, 0.3f, false);
  EXPECT_TRUE(n >= 0 && n <= 10);
  const float v = random_von_Mises(2.0f, false);
  // 3.1415927f is the float nearest to pi and lies slightly above it, so a deviate of pi rounded
  // to float still passes.
  EXPECT_TRUE(v >= -3.1415927f && v <= 3.1415927f);
  EXPECT_GE(gamma_deviate_below_one(0.5f, false), 0.0f);
}

TEST(DeviatesKeptSetUps, FirstFalseReusesTheConstantsAndRejectionsKeepThem) {
  seed(2);
  // The reference value: the first draw from seed 2 with constants for (1, 1) set up in the same
  // call.
  const float fresh = inverse_gaussian_deviate(1.0f, 1.0f, true);
  seed(2);
  inverse_gaussian_deviate(1.0f, 1.0f, true);
  // This call must fail before it overwrites any kept constant; the equality with fresh below
  // would break if a half-finished set-up were stored.
  inverse_gaussian_deviate(3000.0f, 1.0f, true);  // rejected set-up
  ASSERT_TRUE(err_deviates);
  // The two calls above consumed uniforms, so the stream has to be put back before the comparison.
  seed(2);
  // The arguments 7 and 9 must have no influence when first is false. Since fresh came from a call
  // with first = true, the equality also requires that a set-up draws no uniforms of its own.
  EXPECT_EQ(inverse_gaussian_deviate(7.0f, 9.0f, false), fresh);  // the (1, 1) constants
  seed(3);
  const float bfresh = beta_deviate(2.0f, 3.0f, true);
  seed(3);
  // The arguments 0.5 and 0.5 differ from the kept 2 and 3, so the draw matches only if they are
  // ignored.
  EXPECT_EQ(beta_deviate(0.5f, 0.5f, false), bfresh);
}

// ---------------------------------------------------------------------------
// Reproducibility
// ---------------------------------------------------------------------------

std::vector<double> mixed_sequence(int s) {
  // Returns 160 values, eight from each of 20 rounds. Set-ups are made in round 0 only, so the
  // later rounds depend on kept constants that survive the calls of the other generators in
  // between. Poisson means 12 and 1000 fall on different sides of the switch between the product
  // and the normal method.
  seed(s);
  std::vector<double> out;
  for (int i = 0; i < 20; ++i) {
    out.push_back(normal_deviate());
    out.push_back(gamma_deviate(2.5f, i == 0));
    out.push_back(beta_deviate(2.0f, 3.0f, i == 0));
    out.push_back(binomial_deviate(100, 0.4f, i == 0));
    out.push_back(poisson_deviate(12.0f));
    out.push_back(poisson_deviate(1000.0f));
    out.push_back(random_von_Mises(3.0f, i == 0));
    out.push_back(student_t_deviate(5));
  }
  return out;
}

TEST(DeviatesReproducibility, SameSeedSameSequence) {
  const std::vector<double> a = mixed_sequence(1), b = mixed_sequence(1), c = mixed_sequence(2);
  // The comparison is exact. The floats and ints returned by the generators widen to double
  // without loss, so a difference in the last bit of one draw would show.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// ---------------------------------------------------------------------------
// Parameter checks
// ---------------------------------------------------------------------------

TEST(DeviatesParameterChecks, RejectionsSetTheirMessage) {
  // The message is the expected text without its trailing padding. A leading blank counts as part
  // of it, as in the case of the large sk.
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  };
  // Several cases sit on the edge of a permitted range: a shape of exactly 1 is refused both by
  // the method for shapes above one and by the method for shapes below one, and k = 10 is refused
  // for von Mises although 9.9 is accepted elsewhere. 1e-39f is positive but below the smallest
  // normal float, about 1.18e-38, and so gets a message of its own.
  const Case cases[] = {
      {"beta aa", [] { beta_deviate(0.0f, 1.0f, true); }, "Impermissible Shape Parameter Value(s)"},
      {"beta bb", [] { beta_deviate(1.0f, -1.0f, true); }, "Impermissible Shape Parameter Value(s)"},
      {"gamma 0", [] { gamma_deviate(0.0f, true); }, "Shape Parameter Value Must Be Positive"},
      {"chi-square 0", [] { chi_square_deviate(0, true); }, "Shape Parameter Value Must Be Positive"},
      {"gamma above 1", [] { gamma_deviate_above_one(1.0f, true); }, "Impermissible Shape Parameter Value"},
      {"gamma below 1, 1", [] { gamma_deviate_below_one(1.0f, true); },
       "Shape Parameter Value Outside Permitted Range"},
      {"gamma below 1, 0", [] { gamma_deviate_below_one(0.0f, true); },
       "Shape Parameter Value Outside Permitted Range"},
      {"gamma below 1, denormal", [] { gamma_deviate_below_one(1e-39f, true); }, "Shape Parameter Value Too Small"},
      {"gamma, denormal", [] { gamma_deviate(1e-39f, true); }, "Shape Parameter Value Too Small"},
      {"inverse Gaussian h", [] { inverse_gaussian_deviate(-1.0f, 1.0f, true); },
       "Impermissible Distribution Parameter Values"},
      {"inverse Gaussian b", [] { inverse_gaussian_deviate(1.0f, 0.0f, true); },
       "Impermissible Distribution Parameter Values"},
      {"inverse Gaussian ratio", [] { inverse_gaussian_deviate(1e20f, 1.0f, true); }, "The Ratio H:B Is Too Small"},
      {"inverse Gaussian small b", [] { inverse_gaussian_deviate(1.0f, 1e-4f, true); }, "The Value Of B Is Too Small"},
      // The bound overflows: without the check no draw would ever be accepted.
      {"inverse Gaussian large h", [] { inverse_gaussian_deviate(3000.0f, 1.0f, true); },
       "The Value Of H Is Too Large"},
      {"inverse Gaussian large h, b", [] { inverse_gaussian_deviate(1e5f, 100.0f, true); },
       "The Value Of H Is Too Large"},
      {"multinormal n",
       [] {
         // The arrays are left uninitialised, so n = 0 has to be refused before any element is
         // read.
         float m[1], c[1], f[1], d[1];
         int32_t st;
         multinormal_deviate(0, rt::View1<const float>(m, 1), rt::View1<const float>(c, 1), rt::View1<float>(f, 1),
                             true, rt::View1<float>(d, 1), st);
       },
       "Size Of Vector Is Non Positive"},
      {"negative binomial sk", [] { negative_binomial_deviate(0.0f, 0.5f); },
       "impermissible distribution parameter values"},
      {"negative binomial p 0", [] { negative_binomial_deviate(2.0f, 0.0f); },
       "impermissible distribution parameter values"},
      {"negative binomial p 1", [] { negative_binomial_deviate(2.0f, 1.0f); },
       "impermissible distribution parameter values"},
      {"negative binomial large sk", [] { negative_binomial_deviate(100.0f, 0.6f); },
       " P Is Too Large For This Value Of Sk"},
      {"student m", [] { student_t_deviate(0); }, "Impermissible Degrees Of Freedom"},
      {"von Mises 10", [] { random_von_Mises(10.0f, true); }, "Error in argument k for random_von_Mises"},
      {"von Mises -1", [] { random_von_Mises(-1.0f, true); }, "Error in argument k for random_von_Mises"},
      // Parameters that are not numbers are rejected, not looped on.
      {"gamma above 1, NaN", [] { gamma_deviate_above_one(std::nanf(""), true); },
       "Impermissible Shape Parameter Value"},
      {"gamma below 1, NaN", [] { gamma_deviate_below_one(std::nanf(""), true); },
       "Shape Parameter Value Outside Permitted Range"},
      {"gamma, NaN", [] { gamma_deviate(std::nanf(""), true); }, "Shape Parameter Value Must Be Positive"},
      {"beta, NaN", [] { beta_deviate(std::nanf(""), 2.0f, true); }, "Impermissible Shape Parameter Value(s)"},
      {"inverse Gaussian, NaN", [] { inverse_gaussian_deviate(std::nanf(""), 1.0f, true); },
       "Impermissible Distribution Parameter Values"},
      {"negative binomial, NaN", [] { negative_binomial_deviate(2.0f, std::nanf("")); },
       "impermissible distribution parameter values"},
      {"von Mises, NaN", [] { random_von_Mises(std::nanf(""), true); }, "Error in argument k for random_von_Mises"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seed(3);
    // Clears the flag and the text left by the previous case, which could otherwise satisfy the
    // checks below without this call reporting anything.
    init_err_deviates();
    c.call();
    EXPECT_TRUE(err_deviates);
    // The message keeps its full width of 150 characters whatever the length of the text in it.
    EXPECT_EQ(err_deviates_mess.size(), 150u);
    EXPECT_EQ(std::string(rt::sub(err_deviates_mess, 1, static_cast<int>(std::string(c.message).size()))), c.message);
    // Comparing the beginning is not enough: "Impermissible Shape Parameter Value" is also the
    // start of the beta message that ends in "(s)". The trimmed length tells them apart, 35
    // characters against 38.
    EXPECT_EQ(rt::len_trim(err_deviates_mess), static_cast<int>(std::string(c.message).size()));
  }
}

TEST(DeviatesParameterChecks, GoodCallsClearTheStateOthersLeaveIt) {
  seed(4);
  // These generators write the flag on accepted calls too. The last entry draws with first = false
  // and uses the constants set up by the entry before it, so the order of those two matters.
  const std::function<void()> checking[] = {
      [] { beta_deviate(2, 3, true); },           [] { gamma_deviate(3, true); },
      [] { gamma_deviate_above_one(3, true); },   [] { gamma_deviate_below_one(0.5f, true); },
      [] { chi_square_deviate(3, true); },        [] { inverse_gaussian_deviate(1, 1, true); },
      [] { negative_binomial_deviate(2, 0.5f); }, [] { student_t_deviate(3); },
      [] { random_von_Mises(1.0f, true); },       [] { random_von_Mises(1.0f, false); },
  };
  for (const auto& f : checking) {
    // The flag is raised by hand before each call; a generator that merely left it alone would
    // fail here.
    err_deviates = true;
    f();
    EXPECT_FALSE(err_deviates);
  }
  // The opposite group: these functions do not touch the flag, so an error raised earlier stays
  // visible after they run.
  const std::function<void()> silent[] = {
      [] { normal_deviate(); },
      [] { exponential_deviate(); },
      [] { cauchy_deviate(); },
      [] { weibull_deviate(2); },
      [] { poisson_deviate(3); },
      [] { binomial_deviate(10, 0.3f, true); },
      [] { binomial_deviate_modal(10, 0.3f, true); },
      [] { log_gamma(3.5); },
      [] { binomial_probability(5, 0.5f, 2); },
  };
  for (const auto& f : silent) {
    err_deviates = true;
    f();
    EXPECT_TRUE(err_deviates);
  }
  init_err_deviates();
  EXPECT_FALSE(err_deviates);
  EXPECT_EQ(err_deviates_mess, std::string(150, ' '));
}

// ---------------------------------------------------------------------------
// Methods, switches and special cases
// ---------------------------------------------------------------------------

TEST(DeviatesMethods, UnknownNormalMethodLeavesTheResultAndDrawsNothing) {
  float z = 42.0f;
  // An unknown method is not reported as an error. The caller's z keeps its old value, here 42,
  // and the stream does not move.
  EXPECT_EQ(draws_of(5, [&] { normal_deviate_by_method(1, z); }), 0);
  EXPECT_EQ(z, 42.0f);
  // Method 2 is the Box-Muller form and takes two uniforms for its one result.
  EXPECT_EQ(draws_of(5, [&] { normal_deviate_by_method(2, z); }), 2);
  EXPECT_NE(z, 42.0f);
  // Method 1 gives z = 0 to the Poisson approximation.
  struct Case {
    float mean;
    int kind, expect;
  };
  // With z = 0, kind 0 rounds the mean and kind 1 rounds the mean less 0.33: 2.6 gives 3 for kind
  // 0, but 2.27 and so 2 for kind 1. A mean of 0.2 gives -0.13, which rounds to 0. Kind 2 is
  // neither form and yields 0.
  const Case cases[] = {{10.4f, 0, 10}, {10.4f, 1, 10}, {2.6f, 0, 3}, {2.6f, 1, 2}, {2.6f, 2, 0}, {0.2f, 1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(poisson_deviate_from_normal(c.mean, 1, c.kind), c.expect) << c.mean << " " << c.kind;
}

// Recomputes the expected count from the same uniforms with the method that should apply, then
// compares it with poisson_deviate. A wrong switch point or a different number of uniforms would
// show up as a mismatch for some seed.
TEST(DeviatesMethods, PoissonSwitchesMethodAtThirtyEightySevenAndFiveHundred) {
  EXPECT_EQ(poisson_deviate(0.0f), 0);
  // A mean that is not positive comes back truncated toward zero, so -2.7 gives -2 and not -3.
  EXPECT_EQ(poisson_deviate(-2.7f), -2);
  struct Case {
    float mean;
    int method;  // 0 product, 2 or 3 the normal method
    bool plain_normal;
  };
  // The pairs straddle the switch points, and each bound belongs to the upper method: 29.9 still
  // uses the product while 30.0 uses method 2, and 87.0 already uses method 3. From 500 on, method
  // 2 returns with the plain normal form.
  const Case cases[] = {{29.9f, 0, false},  {30.0f, 2, false}, {86.9f, 2, false}, {87.0f, 3, false},
                        {499.9f, 3, false}, {500.0f, 2, true}, {2000.0f, 2, true}};
  for (int s = 1; s <= 20; ++s)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mean);
      seed(s);
      int expect;
      if (c.method == 0) {
        // The limit is kept in double while the running product is a float. For a mean of 29.9 it
        // is about 1e-13.
        const double l = std::exp(-static_cast<double>(c.mean));
        // The count is the number of uniforms multiplied in after the first before the product
        // drops below exp(-mean); a first uniform already below the limit means a count of 0.
        float p = rt::random_number();
        expect = 0;
        while (p >= l) {
          p *= rt::random_number();
          ++expect;
        }
      } else {
        float z = 0.0f;
        normal_deviate_by_method(c.method, z);
        if (c.plain_normal) {
          // Plain form, mean plus sqrt(mean) times z: for a mean of 500 and z = 1 this is 522.36,
          // hence 522. The square root is taken in double here but in float below; the results are
          // compared exactly, so the precision matters near a half.
          expect = static_cast<int>(std::lround(c.mean + std::sqrt(static_cast<double>(c.mean)) * z));
        } else {
          // Square-root form: for a mean of 30 and z = 1, w is about 5.977, w * w - 0.33 is about
          // 35.40, and the count is 35.
          const float w = std::sqrt(c.mean) + 0.5f * z;
          expect = static_cast<int>(std::lround(w * w - 0.33f));
        }
        // Only the plain form can round below zero; the square-root form is at least -0.33, which
        // rounds to 0.
        expect = std::max(expect, 0);
      }
      // Back to the start of the same stream, so that poisson_deviate sees the uniforms used for
      // the expected value.
      seed(s);
      EXPECT_EQ(poisson_deviate(c.mean), expect);
    }
}

TEST(DeviatesMethods, GammaOfShapeOneIsExponentialChiSquareTwoIsTwice) {
  for (int s = 1; s <= 10; ++s) {
    seed(s);
    const float e = exponential_deviate();
    seed(s);
    EXPECT_EQ(gamma_deviate(1.0f, true), e);
    seed(s);
    // A chi-square deviate with m degrees of freedom is twice a gamma deviate of shape m / 2, so
    // two degrees lead to shape 1. Doubling a float is exact, which permits the strict equality.
    EXPECT_EQ(chi_square_deviate(2, true), 2.0f * e);
  }
}

TEST(DeviatesMethods, GammaSetUpsAreSharedBetweenChiSquareAndGamma) {
  // Shape 2.5 set up through chi-square (5 degrees), reused by gamma.
  seed(6);
  chi_square_deviate(5, true);
  seed(7);
  // The shape 99 must be ignored. The equality with b holds only if chi_square_deviate stored its
  // constants in the place that gamma_deviate reads.
  const float a = gamma_deviate(99.0f, false);  // kept constants of shape 2.5
  seed(7);
  const float b = gamma_deviate(2.5f, true);
  EXPECT_EQ(a, b);
}

TEST(DeviatesMethods, BinomialInversionUpToThirty) {
  // n * min(p, 1 - p) = 30 exactly: inversion, one uniform per draw.
  EXPECT_EQ(draws_of(8, [] { binomial_deviate(60, 0.5f, true); }), 1);
  // Here p is above one half: 120 * (1 - 0.75) is again exactly 30, which still counts as
  // inversion.
  EXPECT_EQ(draws_of(8, [] { binomial_deviate(120, 0.75f, true); }), 1);
  // Above 30 the BTPE method takes two uniforms or more.
  EXPECT_GE(draws_of(8, [] { binomial_deviate(62, 0.5f, true); }), 2);
  // p above one half: the count for 1 - p, returned as n minus it.
  for (int s = 1; s <= 5; ++s) {
    seed(s);
    const int low = binomial_deviate(40, 0.25f, true);
    seed(s);
    // 0.25 and 0.75 are exact in binary, so 1 - p is exactly 0.25 and both calls work on the same
    // probability and uniform.
    EXPECT_EQ(binomial_deviate(40, 0.75f, true), 40 - low);
  }
  seed(9);
  // Degenerate input gives a definite count: no trials give 0, certain failure 0, certain success
  // n, and a probability that is not a number 0.
  EXPECT_EQ(binomial_deviate(0, 0.3f, true), 0);
  EXPECT_EQ(binomial_deviate_modal(7, 0.0f, true), 0);
  EXPECT_EQ(binomial_deviate_modal(7, 1.0f, true), 7);
  EXPECT_EQ(binomial_deviate(7, std::nanf(""), true), 0);
  EXPECT_EQ(binomial_deviate_modal(7, std::nanf(""), true), 0);
}

TEST(DeviatesMethods, MultinormalSpecialCases) {
  float mean[1] = {3.0f}, cov[1] = {4.0f}, fac[1] = {0.0f}, dev[1] = {0.0f};
  // Starts at a value that no call below is expected to return, so a status left unwritten would
  // be noticed.
  int32_t status = -1;
  // n = 1, variance 4: mean + 2 z with the z of normal_deviate.
  seed(10);
  const float z = normal_deviate();
  seed(10);
  multinormal_deviate(1, rt::View1<const float>(mean, 1), rt::View1<const float>(cov, 1), rt::View1<float>(fac, 1),
                      true, rt::View1<float>(dev, 1), status);
  EXPECT_EQ(status, 0);
  // The factor of a 1 by 1 covariance is its square root, the standard deviation.
  EXPECT_EQ(fac[0], 2.0f);
  EXPECT_EQ(dev[0], 3.0f + 2.0f * z);
  // Negative first element: status 1, no message.
  cov[0] = -1.0f;
  // Raised by hand so that the check below proves the flag is cleared even though the
  // factorisation fails. That failure is reported through status alone.
  err_deviates = true;
  multinormal_deviate(1, rt::View1<const float>(mean, 1), rt::View1<const float>(cov, 1), rt::View1<float>(fac, 1),
                      true, rt::View1<float>(dev, 1), status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(err_deviates);
  // Not positive definite further down: [[1, 2], [2, 1]].
  float m2[2] = {0, 0}, c2[3] = {1, 2, 1}, f2[3], d2[2];
  // The first column of the factor is 1 and 2, which leaves 1 - 2 * 2 = -3 as the second pivot,
  // and that has no real square root.
  multinormal_deviate(2, rt::View1<const float>(m2, 2), rt::View1<const float>(c2, 3), rt::View1<float>(f2, 3), true,
                      rt::View1<float>(d2, 2), status);
  EXPECT_EQ(status, 1);
  // A zero pivot that later columns would divide by: no factor, status 1.
  float c3[3] = {0, 0, 1};
  multinormal_deviate(2, rt::View1<const float>(m2, 2), rt::View1<const float>(c3, 3), rt::View1<float>(f2, 3), true,
                      rt::View1<float>(d2, 2), status);
  EXPECT_EQ(status, 1);
  // Without first the caller's factor is used as it is.
  float f4[3] = {1, 0, 1};
  // As a covariance these values would be refused because the first element is negative; a status
  // of 0 shows that they are not looked at when first is false.
  float c4[3] = {-5, -5, -5};  // not read
  seed(11);
  // The two declarators are evaluated from left to right, so z1 takes the earlier uniforms.
  const float z1 = normal_deviate(), z2 = normal_deviate();
  seed(11);
  multinormal_deviate(2, rt::View1<const float>(m2, 2), rt::View1<const float>(c4, 3), rt::View1<float>(f4, 3), false,
                      rt::View1<float>(d2, 2), status);
  EXPECT_EQ(status, 0);
  // The means are zero and f4 is the packed identity, so the deviates are the bare normals in the
  // order they were drawn.
  EXPECT_EQ(d2[0], z1);
  EXPECT_EQ(d2[1], z2);
}

TEST(DeviatesMethods, VonMisesIntervals) {
  // k = 0.5 uses one interval, 9.9 twenty: both accepted.
  for (float k : {0.0f, 0.5f, 9.9f}) {
    init_err_deviates();
    seed(12);
    for (int i = 0; i < 200; ++i) {
      // The first pass sets up the constants for this k, and the other 199 reuse them.
      const float x = random_von_Mises(k, i == 0);
      ASSERT_FALSE(err_deviates);
      ASSERT_GE(x, -3.1415927f);
      ASSERT_LE(x, 3.1415927f);
    }
  }
}

TEST(DeviatesFunctions, LogGammaValues) {
  EXPECT_NEAR(log_gamma(1.0), 0.0, 1e-15);
  EXPECT_NEAR(log_gamma(2.0), 0.0, 1e-15);
  // Zero and the negative integers are poles of the gamma function. The result there is 0, where
  // std::lgamma returns infinity, so a caller cannot tell such an argument from 1 or 2 by the
  // result.
  EXPECT_EQ(log_gamma(0.0), 0.0);
  EXPECT_EQ(log_gamma(-3.0), 0.0);
  EXPECT_NEAR(log_gamma(0.5), std::log(std::sqrt(kPi)), 1e-14);
  // Gamma(-1/2) is -2 * sqrt(pi), so for negative arguments the function gives the logarithm of
  // the absolute value.
  EXPECT_NEAR(log_gamma(-0.5), std::log(2.0 * std::sqrt(kPi)), 1e-14);
  // The tolerance is absolute while the logarithm is below 1 in size and relative above that: at
  // 1e4 the value is about 82100 and the bound about 8e-9.
  for (double x : {0.01, 0.3, 1.7, 3.25, 9.99, 10.0, 10.5, 57.3, 171.2, 1e4, -0.01, -1.5, -2.25, -7.9, -30.5})
    EXPECT_NEAR(log_gamma(x), std::lgamma(x), 1e-13 * std::max(1.0, std::abs(std::lgamma(x)))) << x;
}

TEST(DeviatesFunctions, BinomialProbabilities) {
  for (int n : {1, 5, 20, 100})
    for (float p : {0.1f, 0.5f, 0.83f}) {
      double sum = 0.0;
      for (int r = 0; r <= n; ++r) {
        // log n! is lgamma(n + 1), so the binomial formula is summed in logarithms and does not
        // overflow. p is widened from float, which gives the reference the value the function
        // really receives rather than the decimal 0.1.
        const double exact =
            std::exp(std::lgamma(n + 1.0) - std::lgamma(r + 1.0) - std::lgamma(n - r + 1.0) +
                     r * std::log(static_cast<double>(p)) + (n - r) * std::log(1.0 - static_cast<double>(p)));
        const float v = binomial_probability(n, p, r);
        // The 1e-30 covers probabilities too small for a float: for n = 100, p = 0.1 and r = 100
        // the exact value is about 1e-100, and the float result can only be 0.
        EXPECT_NEAR(v, exact, 1e-5 * exact + 1e-30) << n << " " << p << " " << r;
        sum += v;
      }
      EXPECT_NEAR(sum, 1.0, 1e-5);
    }
  // Certain outcomes instead of a logarithm of zero.
  EXPECT_EQ(binomial_probability(5, 0.0f, 0), 1.0f);
  EXPECT_EQ(binomial_probability(5, 0.0f, 2), 0.0f);
  EXPECT_EQ(binomial_probability(5, 1.0f, 5), 1.0f);
  EXPECT_EQ(binomial_probability(5, 1.0f, 4), 0.0f);
}

TEST(DeviatesFunctions, CosExponentialIntegral) {
  // Over [0, pi] the integral is pi * I0(k); one six-point rule over the
  // whole interval, and the sum over the short pieces the von Mises set-up uses.
  for (double k : {0.0, 0.3, 1.0, 2.0, 9.9}) {
    const double exact = kPi * std::cyl_bessel_i(0.0, k);
    // The single rule over the whole interval is held to its looser bound only up to k = 2; larger
    // k is checked through the pieces alone.
    if (k <= 2.0) {
      EXPECT_NEAR(cos_exponential_integral(0.0f, 3.1415927f, k), exact, 5e-5 * exact) << k;
    }
    double sum = 0.0;
    // The upper limit of one piece and the lower limit of the next come from the same expression,
    // so the twenty pieces join without gap or overlap after rounding to float.
    for (int i = 0; i < 20; ++i)
      sum += cos_exponential_integral(static_cast<float>(kPi * i / 20), static_cast<float>(kPi * (i + 1) / 20), k);
    EXPECT_NEAR(sum, exact, 2e-6 * exact) << k;
  }
  EXPECT_EQ(cos_exponential_integral(1.0f, 1.0f, 3.0), 0.0f);
  // Swapping the limits changes the sign, as for any integral.
  EXPECT_NEAR(cos_exponential_integral(0.2f, 0.7f, 4.0), -cos_exponential_integral(0.7f, 0.2f, 4.0), 1e-6);
}

TEST(DeviatesFunctions, RandomPermutation) {
  int32_t one[1] = {0};
  // With a single element there is nothing to shuffle and no uniform is drawn, but the 1 is still
  // written: the routine fills the array itself and does not depend on its earlier contents.
  EXPECT_EQ(draws_of(13, [&] { random_permutation(rt::View1<int32_t>(one, 1), 1); }), 0);
  EXPECT_EQ(one[0], 1);
  std::vector<int32_t> v(50);
  seed(13);
  random_permutation(rt::View1<int32_t>(v.data(), 50), 50);
  std::vector<int32_t> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int32_t> ident(50);
  std::iota(ident.begin(), ident.end(), 1);
  // Sorted, the result must be 1 to 50, so no number is missing or repeated.
  EXPECT_EQ(sorted, ident);
  EXPECT_NE(v, ident);
  // A shuffle of n elements takes n - 1 uniforms. The 49 here stay within the 64 that draws_of can
  // follow.
  EXPECT_EQ(draws_of(13, [&] { random_permutation(rt::View1<int32_t>(v.data(), 50), 50); }), 49);
}

// ---------------------------------------------------------------------------
// Goodness of fit
// ---------------------------------------------------------------------------

struct Law {
  const char* name;
  const char* head;                 // test and scipy law, see oracles/math3d_gof.py
  // The index allows a draw to pass first = true at k = 0 only, so a law sets up its own constants
  // once and then reuses them.
  std::function<double(int)> draw;  // argument: index of the draw
};

// Writes one sample file per law, passes all of them to the oracle in a single run and reads the
// p-value from the first column of the row with the same index. Each law has its own seed,
// seed_base plus its index, so adding a law in the middle of a list changes the samples of those
// after it. The base is also part of the file name, so callers need different bases.
void fit(const std::vector<Law>& laws, int n, int seed_base) {
  std::vector<std::string> files;
  for (size_t i = 0; i < laws.size(); ++i) {
    seed(seed_base + static_cast<int>(i));
    init_err_deviates();
    const std::string file = "gof_" + std::to_string(seed_base) + "_" + std::to_string(i) + ".txt";
    // The stream is local to the loop body: its destructor flushes and closes the file before the
    // oracle reads it.
    std::ofstream out(file);
    // Nine significant digits are enough to recover any float exactly from its decimal text.
    out.precision(9);
    out << laws[i].head << "\n";
    for (int k = 0; k < n; ++k) out << laws[i].draw(k) << "\n";
    ASSERT_FALSE(err_deviates) << laws[i].name << ": " << msg();
    files.push_back(file);
  }
  const auto run = math3d_test::run_oracle("math3d_gof.py", files);
  ASSERT_TRUE(run.ok) << run.detail;
  // Has to hold before the rows are indexed by law below.
  ASSERT_EQ(run.rows.size(), laws.size());
  for (size_t i = 0; i < laws.size(); ++i)
    EXPECT_GT(run.rows[i][0], kSignificance) << laws[i].name << " (" << laws[i].head << ")";
}

TEST(DeviatesGoodnessOfFit, ContinuousLaws) {
  // Declared outside the list because the lambdas capture it by reference and are called later,
  // inside fit.
  float z = 0.0f;
  // In the scipy laws, uniform and norm take a location and a scale, so von Mises with k = 0 is
  // compared with a uniform law that starts at -pi and is 2 pi wide. A beta law with both shapes 1
  // is the uniform law on 0 to 1.
  const std::vector<Law> laws = {
      {"normal", "ks norm 0 1", [](int) { return normal_deviate(); }},
      {"normal by Box-Muller", "ks norm 0 1",
       [&](int) {
         normal_deviate_by_method(2, z);
         return z;
       }},
      {"normal by ratio of uniforms", "ks norm 0 1",
       [&](int) {
         normal_deviate_by_method(3, z);
         return z;
       }},
      {"exponential", "ks expon", [](int) { return exponential_deviate(); }},
      {"Weibull 0.7", "ks weibull 0.7", [](int) { return weibull_deviate(0.7f); }},
      {"Weibull 2.5", "ks weibull 2.5", [](int) { return weibull_deviate(2.5f); }},
      {"gamma 0.3", "ks gamma 0.3", [](int k) { return gamma_deviate(0.3f, k == 0); }},
      {"gamma 0.9 below one", "ks gamma 0.9", [](int k) { return gamma_deviate_below_one(0.9f, k == 0); }},
      {"gamma 1", "ks gamma 1", [](int k) { return gamma_deviate(1.0f, k == 0); }},
      {"gamma 1.5 above one", "ks gamma 1.5", [](int k) { return gamma_deviate_above_one(1.5f, k == 0); }},
      {"gamma 7.3", "ks gamma 7.3", [](int k) { return gamma_deviate(7.3f, k == 0); }},
      {"chi-square 1", "ks chi2 1", [](int k) { return chi_square_deviate(1, k == 0); }},
      {"chi-square 7", "ks chi2 7", [](int k) { return chi_square_deviate(7, k == 0); }},
      {"beta 1 1", "ks uniform 0 1", [](int k) { return beta_deviate(1.0f, 1.0f, k == 0); }},
      {"beta 2 5", "ks beta 2 5", [](int k) { return beta_deviate(2.0f, 5.0f, k == 0); }},
      {"beta 5 2", "ks beta 5 2", [](int k) { return beta_deviate(5.0f, 2.0f, k == 0); }},
      {"beta 0.5 0.3", "ks beta 0.5 0.3", [](int k) { return beta_deviate(0.5f, 0.3f, k == 0); }},
      {"beta 0.4 3", "ks beta 0.4 3", [](int k) { return beta_deviate(0.4f, 3.0f, k == 0); }},
      {"Student 1", "ks t 1", [](int) { return student_t_deviate(1); }},
      {"Student 2", "ks t 2", [](int) { return student_t_deviate(2); }},
      {"Student 3", "ks t 3", [](int) { return student_t_deviate(3); }},
      {"Student 4", "ks t 4", [](int) { return student_t_deviate(4); }},
      {"Student 30", "ks t 30", [](int) { return student_t_deviate(30); }},
      {"Cauchy", "ks cauchy", [](int) { return cauchy_deviate(); }},
      {"inverse Gaussian 0.5 1", "ks geninvgauss 0.5 1",
       [](int k) { return inverse_gaussian_deviate(0.5f, 1.0f, k == 0); }},
      {"inverse Gaussian 3 0.4", "ks geninvgauss 3 0.4",
       [](int k) { return inverse_gaussian_deviate(3.0f, 0.4f, k == 0); }},
      {"inverse Gaussian 0 2", "ks geninvgauss 0 2",
       [](int k) { return inverse_gaussian_deviate(0.0f, 2.0f, k == 0); }},
      {"von Mises 0", "ks uniform -3.14159265358979 6.28318530717959",
       [](int k) { return random_von_Mises(0.0f, k == 0); }},
      {"von Mises 0.5", "ks vonmises 0.5", [](int k) { return random_von_Mises(0.5f, k == 0); }},
      {"von Mises 2", "ks vonmises 2", [](int k) { return random_von_Mises(2.0f, k == 0); }},
      {"von Mises 9.9", "ks vonmises 9.9", [](int k) { return random_von_Mises(9.9f, k == 0); }},
  };
  fit(laws, 20000, 100);
}

TEST(DeviatesGoodnessOfFit, MultinormalWhitenedIsStandardNormal) {
  // Covariance [[4, 1.2, -0.8], [1.2, 2, 0.3], [-0.8, 0.3, 1]] by columns of
  // its upper triangle; means (1, -2, 0.5).
  const float mean[3] = {1.0f, -2.0f, 0.5f};
  const float cov[6] = {4.0f, 1.2f, 2.0f, -0.8f, 0.3f, 1.0f};
  // Packed by columns of the lower triangle, unlike cov: for three variables fac[3] is the second
  // diagonal element, while in cov that element is at index 2.
  float fac[6];
  float dev[3];
  std::vector<float> white;
  // Draws one vector and returns it whitened. It also leaves dev and fac filled for the code
  // below, and k = 0 must come first because that call computes the factor.
  auto one = [&](int k) {
    int32_t status = -1;
    multinormal_deviate(3, rt::View1<const float>(mean, 3), rt::View1<const float>(cov, 6), rt::View1<float>(fac, 6),
                        k == 0, rt::View1<float>(dev, 3), status);
    EXPECT_EQ(status, 0);
    // L y = dev - mean, L lower triangular by columns: (1,1) (2,1) (3,1) (2,2) (3,2) (3,3).
    const double r1 = dev[0] - mean[0], r2 = dev[1] - mean[1], r3 = dev[2] - mean[2];
    // Forward substitution undoes the factor row by row. With fac[0] = 2 and fac[1] = 0.6, a first
    // deviation of 1 gives y1 = 0.5, and 0.3 of the second deviation is explained by it.
    const double y1 = r1 / fac[0];
    const double y2 = (r2 - fac[1] * y1) / fac[3];
    const double y3 = (r3 - fac[2] * y1 - fac[4] * y2) / fac[5];
    return std::vector<double>{y1, y2, y3};
  };
  // Factor check: L L^T is the covariance.
  one(0);
  EXPECT_NEAR(fac[0] * fac[0], 4.0f, 1e-5f);
  EXPECT_NEAR(fac[1] * fac[0], 1.2f, 1e-5f);
  // The squares of the third row of the factor add up to the third variance, which is 1.
  EXPECT_NEAR(fac[2] * fac[2] + fac[4] * fac[4] + fac[5] * fac[5], 1.0f, 1e-5f);
  std::vector<double> ys;
  const std::vector<Law> laws = {
      {"multinormal, whitened", "ks norm 0 1",
       [&](int k) {
         // One vector serves three consecutive samples, so the 30000 samples of this law come from
         // 10000 vectors. The calls with k = 3, 6 and so on reuse the factor from k = 0.
         if (k % 3 == 0) ys = one(k);
         return ys[static_cast<size_t>(k % 3)];
       }},
      {"multinormal, first marginal", "ks norm 1 2",
       [&](int k) {
         // Here a new vector is drawn for each sample and only its first component is kept: mean 1
         // and standard deviation 2, the square root of the variance 4.
         one(k);
         return static_cast<double>(dev[0]);
       }},
  };
  fit(laws, 30000, 200);
}

TEST(DeviatesGoodnessOfFit, DiscreteLaws) {
  // scipy's nbinom takes the complement of the p used here, so 0.8 is tested against 0.2. The
  // binomial laws cover inversion up to its limit, 60 * 0.5 = 30, and the BTPE method on both
  // sides of p = 0.5.
  const std::vector<Law> laws = {
      {"binomial inversion 20 0.3", "chi2 binom 20 0.3", [](int k) { return binomial_deviate(20, 0.3f, k == 0); }},
      {"binomial inversion 60 0.5", "chi2 binom 60 0.5", [](int k) { return binomial_deviate(60, 0.5f, k == 0); }},
      {"binomial inversion 100 0.7", "chi2 binom 100 0.7", [](int k) { return binomial_deviate(100, 0.7f, k == 0); }},
      {"binomial BTPE 200 0.4", "chi2 binom 200 0.4", [](int k) { return binomial_deviate(200, 0.4f, k == 0); }},
      {"binomial BTPE 5000 0.9", "chi2 binom 5000 0.9", [](int k) { return binomial_deviate(5000, 0.9f, k == 0); }},
      {"binomial BTPE 100000 0.02", "chi2 binom 100000 0.02",
       [](int k) { return binomial_deviate(100000, 0.02f, k == 0); }},
      {"binomial modal 30 0.25", "chi2 binom 30 0.25", [](int k) { return binomial_deviate_modal(30, 0.25f, k == 0); }},
      {"binomial modal 200 0.6", "chi2 binom 200 0.6", [](int k) { return binomial_deviate_modal(200, 0.6f, k == 0); }},
      {"negative binomial 2.5 0.8", "chi2 nbinom 2.5 0.2", [](int) { return negative_binomial_deviate(2.5f, 0.8f); }},
      {"negative binomial 3 0.4", "chi2 nbinom 3 0.6", [](int) { return negative_binomial_deviate(3.0f, 0.4f); }},
      {"negative binomial 0.7 0.9", "chi2 nbinom 0.7 0.1", [](int) { return negative_binomial_deviate(0.7f, 0.9f); }},
      {"Poisson 0.5", "chi2 poisson 0.5", [](int) { return poisson_deviate(0.5f); }},
      {"Poisson 12", "chi2 poisson 12", [](int) { return poisson_deviate(12.0f); }},
      {"Poisson by product 7", "chi2 poisson 7", [](int) { return poisson_deviate_by_product(7.0f); }},
      {"Poisson 29.9", "chi2 poisson 29.9", [](int) { return poisson_deviate(29.9f); }},
      {"permutation of 3", "chi2 discrete_uniform 6",
       [](int) {
         int32_t o[3];
         random_permutation(rt::View1<int32_t>(o, 3), 3);
         // Index of the permutation among the six.
         return static_cast<double>((o[0] - 1) * 2 + (o[1] < o[2] ? 0 : 1));
       }},
  };
  fit(laws, 20000, 300);
}

// The normal approximations of the Poisson law for large means are close
// enough for the refinement's simulated counts: the moments agree.
TEST(DeviatesGoodnessOfFit, PoissonApproximationsHaveTheRightMoments) {
  // The means 30, 87 and 500 are the first values of the three normal branches of poisson_deviate;
  // the others lie inside those branches.
  for (float mean : {30.0f, 60.0f, 87.0f, 300.0f, 500.0f, 5000.0f}) {
    seed(static_cast<int>(mean));
    const int n = 40000;
    double s = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i) {
      const double x = poisson_deviate(mean);
      s += x;
      s2 += x * x;
    }
    // The variance is the mean square less the squared mean. The counts are whole numbers, so both
    // sums are exact in double at this size.
    const double m = s / n, var = s2 / n - m * m;
    // Standard errors: sqrt(mean/n) for the mean, about mean*sqrt(2/n) for the variance.
    EXPECT_NEAR(m, mean, 5.0 * std::sqrt(mean / n) + 0.1) << mean;
    // For a mean of 30 the bound is 5 * 30 * sqrt(2 / 40000) + 0.5, about 1.56. The first term
    // shrinks as n grows; the fixed 0.5 remains for the error of the approximation itself.
    EXPECT_NEAR(var, mean, 5.0 * mean * std::sqrt(2.0 / n) + 0.5) << mean;
  }
}

// ---------------------------------------------------------------------------
// Seeds from the user
// ---------------------------------------------------------------------------

TEST(DeviatesAskRandomSeeds, ReadsEchoesAndSeeds) {
  const int k = rt::random_seed_size();
  ASSERT_GE(k, 1);
  {
    // The inner block closes the file before it is opened again as a unit.
    std::ofstream in("seeds_in.txt");
    // Seeds 1007, 2007 and so on, three to a line, so with more than three seeds the read has to
    // go on over several records.
    for (int i = 1; i <= k; ++i) in << (i * 1000 + 7) << (i % 3 == 0 ? "\n" : " ");
    in << "\n";
  }
  ASSERT_EQ(rt::open_old_readonly(31, "seeds_in.txt"), 0);
  ASSERT_EQ(rt::open_unit(32, "seeds_out.txt", {rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  EXPECT_EQ(ask_random_seeds(31, 32), 0);
  // Both units are closed before the echo file is read back, so its records have been written out.
  rt::close_unit(31);
  rt::close_unit(32);
  std::vector<std::int32_t> expect;
  for (int i = 1; i <= k; ++i) expect.push_back(i * 1000 + 7);
  EXPECT_EQ(rt::random_seed_get(), expect);
  // Seven seeds to a record, ten columns each, after the label.
  const std::vector<std::string> lines = read_lines("seeds_out.txt");
  // Rounds k / 7 up: 7 seeds need one record and 8 need two.
  ASSERT_EQ(lines.size(), static_cast<size_t>((k + 6) / 7));
  std::string first = " Random no. seeds: ";
  for (int i = 1; i <= std::min(k, 7); ++i) {
    const std::string v = std::to_string(i * 1000 + 7);
    // Right-aligns the number in ten columns: 1007 gets six blanks in front.
    first += std::string(10 - v.size(), ' ') + v;
  }
  EXPECT_EQ(lines[0], first);
  // Records after the first carry no label, so the eighth seed, 8007, fills the first ten columns
  // of the second line.
  if (k > 7) {
    const std::string v = std::to_string(8 * 1000 + 7);
    EXPECT_EQ(lines[1].substr(0, 10), std::string(10 - v.size(), ' ') + v);
  }
  // The same stream as a direct seeding.
  const float after = rt::random_number();
  rt::random_seed_put(expect);
  EXPECT_EQ(rt::random_number(), after);
}

TEST(DeviatesAskRandomSeeds, UnreadableAnswerLeavesTheStream) {
  {
    std::ofstream in("seeds_bad.txt");
    in << "12 x 5\n";
  }
  seed(77);
  // Taken after seeding, so it is the exact state that the failed read has to leave in place.
  const std::vector<std::int32_t> before = rt::random_seed_get();
  ASSERT_EQ(rt::open_old_readonly(33, "seeds_bad.txt"), 0);
  ASSERT_EQ(rt::open_unit(34, "seeds_bad_out.txt", {rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  EXPECT_NE(ask_random_seeds(33, 34), 0);
  rt::close_unit(33);
  rt::close_unit(34);
  // The 12 ahead of the unreadable item must not reach the generator: seeds are applied only once
  // the whole answer has been read.
  EXPECT_EQ(rt::random_seed_get(), before);
  // A failed read is not echoed either; the output file exists but has no lines.
  EXPECT_TRUE(read_lines("seeds_bad_out.txt").empty());
}

}  // namespace
