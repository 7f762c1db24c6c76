// Background set-up: initial backgrounds of every model against numpy and
// scipy references, background files, additional profiles and the size
// check of the Fourier filtering.
// ctest-labels: oracle golden
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/setup/setup_stages.h"
#include "tests/refinement/setup/s1_test_support.h"
#include "tests/support/number_words.h"
#include "tests/support/oracle.h"

namespace setup_s1_test {
namespace {

// A test fills the pattern's abscissae, model code and parameter slots, runs the set-up and reads
// back bk; the script computes the same curve from the same abscissae. Background coefficients and
// point heights start at slot 14, the Debye amplitudes at 26 and distances at 32, and the scale
// factors of additional profiles at 291.
class SetupBackground : public SetupRun {
 protected:
  // The slot number first counts from 1, and slots beyond the end of v keep what they held: {5, 1}
  // from slot 14 writes 14 and 15 alone.
  static void slots(int p, int first, const std::vector<float>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) t::pattern_parameters.value(first + static_cast<int>(i), p) = v[i];
  }
  static std::vector<float> background(int p) {
    std::vector<float> r;
    for (int k = 1; k <= t::pattern_input.npts(p); ++k) r.push_back(t::bk(k, p));
    return r;
  }
  static std::string list(const std::vector<float>& v) {
    std::ostringstream s;
    // Nine significant digits bring any float back exactly, so the script works on the same
    // numbers as the set-up; the stream's default of six would not.
    s.precision(9);
    s << "[";
    for (std::size_t i = 0; i < v.size(); ++i) s << (i ? "," : "") << v[i];
    s << "]";
    return s.str();
  }
  static std::vector<float> abscissae(int p) {
    std::vector<float> r;
    for (int k = 1; k <= t::pattern_input.npts(p); ++k) r.push_back(t::txv(k, p));
    return r;
  }
  // The oracle's values for the JSON fields (x added here).
  static std::vector<double> oracle(int p, const std::string& fields) {
    // The argument fields is a run of "key":value pairs without outer braces, which are added
    // here. The abscissae are read from the state, so points() has to come first.
    const std::string json = "{\"x\":" + list(abscissae(p)) + "," + fields + "}";
    const auto r = klvr_test::run_python("tests/refinement/setup/oracles/background_models.py", {}, json);
    // After a failed script the vector is short or empty, and the size check in expect_close then
    // stops the comparison before it indexes past the end.
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<double> v;
    std::istringstream in(r.out);
    for (double d; in >> d;) v.push_back(d);
    return v;
  }
  // Compares the first count points only, which lets a caller leave out a last point that follows
  // another rule. The tolerance is relative above 1 and absolute below: 2e-3 for a value of 200,
  // 1e-5 for 0.3.
  static void expect_close(const std::vector<float>& got, const std::vector<double>& want, std::size_t count) {
    ASSERT_GE(want.size(), count);
    ASSERT_GE(got.size(), count);
    for (std::size_t k = 0; k < count; ++k)
      EXPECT_NEAR(got[k], want[k], 1e-5 * std::max(1.0, std::fabs(want[k]))) << "point " << k + 1;
  }
};

// All twelve coefficients are nonzero, so a term that is dropped or exchanged with another moves
// the curve.
const std::vector<float> poly12 = {120.0f, -35.5f, 12.25f, -3.0f, 1.5f,    -0.75f,
                                   0.2f,   0.05f,  -0.01f, 40.0f, -300.0f, 900.0f};

TEST_F(SetupBackground, PolynomialModelsMatchNumpy) {
  // Both codes are held to the same twelve-term reference; start() gives the second a fresh state.
  for (int code : {0, -3}) {
    start();
    points(1, 181, 10.0f, 0.5f);
    nba(1, code);
    t::pattern_control.bkpos(1) = 55.0f;
    slots(1, 14, poly12);
    t::set_initial_background(1);
    std::string b = "\"b\":" + list(poly12);
    expect_close(background(1), oracle(1, "\"model\":\"polynomial\",\"origin\":55," + b), 181);
  }
}

TEST_F(SetupBackground, DebyeTermsMatchNumpy) {
  points(1, 181, 5.0f, 0.75f);
  nba(1, -1);
  t::pattern_control.bkpos(1) = 60.0f;
  t::pattern_control.lambda1(1) = 1.5406f;
  const std::vector<float> bc = {30.0f, -12.0f, 8.0f, 0.0f, 5.0f, 2.5f};
  const std::vector<float> d = {2.8f, 4.1f, 5.9f, 1.0f, 0.0f, 7.3f};  // D = 0 takes Bc alone
  // Six polynomial terms fill slots 14 to 19. Slots 20 to 25 are not written, and b12 passes zeros
  // to the script in their place.
  slots(1, 14, {50.0f, 3.0f, -1.0f, 0.5f, 0.0f, 0.0f});
  slots(1, 26, bc);
  slots(1, 32, d);
  t::set_initial_background(1);
  std::vector<float> b12 = {50.0f, 3.0f, -1.0f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0};
  expect_close(background(1),
               oracle(1, "\"model\":\"debye\",\"origin\":60,\"lam\":1.5406,\"b\":" + list(b12) + ",\"bc\":" + list(bc) +
                             ",\"dd\":" + list(d)),
               181);
}

TEST_F(SetupBackground, CosineSeriesScalesTimeOfFlightByItsLastAbscissa) {
  // Eighteen terms of alternating sign and falling size: 10, -5, 3.33, -2.5 and so on, filling
  // slots 14 to 31.
  std::vector<float> b(18);
  for (int i = 0; i < 18; ++i)
    b[static_cast<std::size_t>(i)] = 10.0f / static_cast<float>(i + 1) * (i % 2 ? -1.0f : 1.0f);
  struct Case {
    int uni;
    float first, step;
  };
  for (const Case c : {Case{0, 10.0f, 0.5f}, Case{1, 2000.0f, 50.0f}}) {
    start();
    points(1, 181, c.first, c.step);
    nba(1, -4);
    t::pattern_control.uni(1) = c.uni;
    slots(1, 14, b);
    t::set_initial_background(1);
    // With uni at 1 the abscissae are scaled so that the last becomes 180: it is 2000 + 180 * 50 =
    // 11000, so f = 180 / 11000 = 0.01636. Otherwise they are used as they stand.
    const double f = c.uni == 1 ? 180.0 / t::txv(181, 1) : 1.0;
    std::ostringstream fs;
    fs.precision(9);
    fs << f;
    expect_close(background(1), oracle(1, "\"model\":\"cosine\",\"f\":" + fs.str() + ",\"b\":" + list(b)), 181);
  }
}

TEST_F(SetupBackground, ChebyshevSeriesMatchesNumpy) {
  points(1, 201, 20.0f, 0.4f);
  nba(1, -5);
  std::vector<float> b(24);
  for (int i = 0; i < 24; ++i)
    b[static_cast<std::size_t>(i)] = std::cos(static_cast<float>(i)) * 20.0f / static_cast<float>(i + 1);
  slots(1, 14, b);
  t::set_initial_background(1);
  // The limits given to the script must follow the points() call above: 20 + 200 * 0.4 = 100.
  // Chebyshev polynomials live on -1 to 1, so 20 maps to -1, 60 to 0 and 100 to 1.
  expect_close(background(1), oracle(1, "\"model\":\"chebyshev\",\"xmin\":20,\"xmax\":100,\"b\":" + list(b)), 201);
}

TEST_F(SetupBackground, PointModelsInterpolateAsScipyAndNumpy) {
  // The last point lies below the last abscissa: the background is flat
  // from there on (the point (x_max, h_N) is appended); the first lies
  // above the first abscissa: flat before it.
  const std::vector<float> px = {14.0f, 25.0f, 37.5f, 52.0f, 70.0f, 88.0f};
  const std::vector<float> py = {210.0f, 180.0f, 150.0f, 160.0f, 120.0f, 100.0f};
  // The size of the code is the number of points and its sign picks the curve: 6 is linear, -6 is
  // splines.
  for (int code : {6, -6}) {
    start();
    points(1, 181, 10.0f, 0.5f);
    nba(1, code);
    // Positions and heights are kept apart: point i has its position in bkg_pos(i, 1) and its
    // height in slot 13 + i.
    for (int i = 1; i <= 6; ++i) t::control_file_head.bkg_pos(i, 1) = px[ix(i)];
    slots(1, 14, py);
    t::set_initial_background(1);
    const auto got = background(1);
    if (code > 0) {
      // Linear: every point but the last, which repeats its neighbour.
      expect_close(got, oracle(1, "\"model\":\"linear\",\"px\":" + list(px) + ",\"py\":" + list(py)), 180);
      // Compared exactly, as the last value is a copy of its neighbour and not a result of its
      // own.
      EXPECT_EQ(got[180], got[179]);
    } else {
      // Splines through the six points and the appended (100, 100), from
      // the first data point at or after 14 on; flat before it.
      std::vector<float> ex = px, ey = py;
      ex.push_back(100.0f);
      ey.push_back(100.0f);
      const auto want = oracle(1, "\"model\":\"spline\",\"px\":" + list(ex) + ",\"py\":" + list(ey));
      // Point 9 lies at 10 + 8 * 0.5 = 14, the first background point, so points 1 to 9 all hold
      // its height of 210.
      for (int k = 1; k <= 9; ++k) EXPECT_EQ(got[ix(k)], 210.0f) << k;
      // The tail begins at data point 9, so a failure reported as "point 1" by expect_close means
      // data point 9 here.
      std::vector<float> tail(got.begin() + 8, got.end());
      std::vector<double> wtail(want.begin() + 8, want.end());
      expect_close(tail, wtail, tail.size());
    }
    // The appended point is kept after the last one.
    EXPECT_EQ(t::control_file_head.bkg_pos(7, 1), 100.0f);
    // Slot 20 is 13 + 7, the height of the appended point. It repeats the last given height, which
    // happens to equal the last abscissa, 100, checked on the line before.
    EXPECT_EQ(t::pattern_parameters.value(20, 1), 100.0f);
  }
}

TEST_F(SetupBackground, CloseBackgroundPointsGiveAFlatSegment) {
  points(1, 11, 0.0f, 1.0f);
  nba(1, 3);
  // The second and third positions lie on either side of the abscissa 5 and only 9e-5 apart.
  const float pos[] = {0.0f, 4.99995f, 5.00004f};
  const float h[] = {10.0f, 20.0f, 90.0f};
  for (int i = 1; i <= 3; ++i) {
    t::control_file_head.bkg_pos(i, 1) = pos[ix(i)];
    t::pattern_parameters.value(13 + i, 1) = h[ix(i)];
  }
  t::set_initial_background(1);
  // An ordinary segment for contrast: x = 2 gives 10 + 10 * 2 / 4.99995, about 14.
  EXPECT_NEAR(t::bk(3, 1), 14.0f, 1e-3f);
  // x = 5 lies between points 9e-5 apart, whose slope would be 7.8e5:
  // taken as 0. Then the appended (10, 90) segment.
  EXPECT_FLOAT_EQ(t::bk(6, 1), 20.0f);
  EXPECT_FLOAT_EQ(t::bk(7, 1), 90.0f);
  // Both points lie on the appended segment, which is level at 90.
  EXPECT_FLOAT_EQ(t::bk(11, 1), t::bk(10, 1));
}

TEST_F(SetupBackground, UnusedInverseTermsKeepAPointAtZeroFinite) {
  // The first abscissa is 0, where an inverse power of x is infinite; multiplied by a coefficient
  // of 0 it would give NaN instead of nothing.
  points(1, 5, 0.0f, 1.0f);
  nba(1, 0);
  t::pattern_control.bkpos(1) = 2.0f;
  slots(1, 14, {5.0f, 1.0f});
  t::set_initial_background(1);
  // With the origin at 2, x = 0 gives 0 / 2 - 1 = -1 and so 5 - 1 = 4; the last point, x = 4,
  // gives +1 and so 6.
  EXPECT_FLOAT_EQ(t::bk(1, 1), 4.0f);
  EXPECT_FLOAT_EQ(t::bk(5, 1), 6.0f);
}

TEST_F(SetupBackground, BacFileEquallySpacedAndByPairs) {
  // After the title the values run on across line ends, so the five points need not sit on one
  // line.
  klvr_test::write_file("run.bac", "title\n1 2 3\n4 5\n");
  points(1, 5, 10.0f, 1.0f);
  nba(1, 1);
  t::set_initial_background(1);
  EXPECT_EQ(background(1), (std::vector<float>{1, 2, 3, 4, 5}));

  start();
  klvr_test::write_file("run.bac", "title\n! comment\n10 7\n11.3 8\n12.9 9\n");
  points(1, 4, 10.0f, 1.0f);
  // A step of 0 together with code -2 selects the form with one abscissa and value per line.
  t::pattern_input.const_step(1) = 0;
  nba(1, -2);
  t::set_initial_background(1);
  // Values are taken in file order, not interpolated: the point at 11 gets the 8 given for 11.3,
  // where a line between the pairs would give about 7.77. The fourth point has no pair and stays
  // at 0.
  EXPECT_EQ(background(1), (std::vector<float>{7, 8, 9, 0}));
}

TEST_F(SetupBackground, BacFileEndsTooEarly) {
  // The first text lacks even the title, the second runs out after three of the five values; both
  // must end in the same stop.
  for (const char* text : {"", "title\n1 2 3\n"}) {
    start();
    klvr_test::write_file("run.bac", text);
    points(1, 5, 10.0f, 1.0f);
    nba(1, 1);
    EXPECT_EQ(stop_text([] { t::set_initial_background(1); }), " End of file *.BAC ") << text;
  }
}

// Every word of the suite's table of numbers as a background value of a
// .bac file, equally spaced or by pairs: a word that is no finite number
// stops the run naming the file (and the line of a pair); it had ended the
// pairs, the points after it left at 0, and NaN had been taken. A number is
// read as written (the free-form list takes "4.5-3" in the Fortran form).
TEST_F(SetupBackground, EveryWordOfTheNumberTableAsABackgroundValue) {
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    const std::string word(w.word);
    SCOPED_TRACE(word);
    // An empty result marks a word that has to stop the run; otherwise it is the value that a list
    // read gives.
    const std::optional<double> read = klvr_test::list_value(w);
    const bool number = read.has_value();
    const float value = static_cast<float>(read.value_or(0.0));
    for (const bool pairs : {false, true}) {
      start();
      klvr_test::write_file("run.bac", pairs ? "title\n10 7\n11 " + word + "\n12 9\n" : "title\n1 " + word + " 3\n4 5\n");
      points(1, pairs ? 3 : 5, 10.0f, 1.0f);
      if (pairs) t::pattern_input.const_step(1) = 0;
      nba(1, pairs ? -2 : 1);
      if (!number) {
        EXPECT_EQ(stop_text([] { t::set_initial_background(1); }),
                  pairs ? " => Line 3 of file run.bac: a background value is not a finite number"
                        : " => File run.bac: a background value is not a finite number");
        // The stop has cut the set-up short, so there is no background to compare.
        continue;
      }
      t::set_initial_background(1);
      EXPECT_FLOAT_EQ(background(1)[1], value);  // the second point
    }
  }
}

TEST_F(SetupBackground, AdditionalProfilesAreReadListedAndAdded) {
  points(1, 4, 10.0f, 1.0f);
  nba(1, 0);
  t::pattern_control.bkpos(1) = 10.0f;
  slots(1, 14, {100.0f});
  t::pattern_blocks.more(1) = 2;
  t::pattern_blocks.n_background_profiles(1) = 10;
  for (int k = 1; k <= 10; ++k) {
    // Slot 290 + k scales profile k. The factors differ, so a missing profile or a wrong pairing
    // with its factor changes the sum or the listing.
    t::pattern_parameters.value(290 + k, 1) = static_cast<float>(k);
    // Profiles 1 to 9 are given a name code. The tenth has none, so its file is named after the
    // run and the profile number, run_10.bac.
    if (k < 10)
      t::pattern_blocks.background_profile_codes[0][ix(k)] = rt::FixedText<9>(("prof" + std::to_string(k)).c_str());
    const std::string name = k < 10 ? "prof" + std::to_string(k) + ".bac" : "run_10.bac";
    klvr_test::write_file(name, "title\n1 1\n1 1\n");
  }
  // The counter covers other allocations as well, so the test looks at its growth: 160 bytes for
  // four points, ten profiles, one pattern and four bytes a value.
  const std::int64_t before = t::run_dimensions.allocated_bytes;
  t::read_additional_background_profiles(1);
  EXPECT_EQ(t::run_dimensions.allocated_bytes - before, 4 * 10 * 1 * 4);
  // The profiles have to be read before this call, which adds them, scaled, to the polynomial.
  t::set_initial_background(1);
  // 100 + (1 + 2 + ... + 10) * 1
  EXPECT_EQ(background(1), (std::vector<float>{155, 155, 155, 155}));
  const auto out = lines_of(7);
  ASSERT_GE(out.size(), 17u);
  EXPECT_EQ(out[0], " ");
  EXPECT_EQ(out[1], " => Additional background profiles read : 10");
  EXPECT_EQ(out[3],
            "    1.0000    2.0000    3.0000    4.0000    5.0000    6.0000    7.0000    8.0000    9.0000   10.0000");
  EXPECT_EQ(out[15], "    Background profile #10 read from file: run_10.bac");
}

TEST_F(SetupBackground, ShortXyProfileLeavesZerosWithOneLinePerPoint) {
  points(1, 5, 10.0f, 1.0f);
  t::control_file_head.ins(1) = 10;
  t::pattern_blocks.more(1) = 3;
  t::pattern_blocks.n_background_profiles(1) = 1;
  // The first six lines are skipped here, and the three pairs after them cover points 1 to 3 with
  // 4, 5 and 6.
  klvr_test::write_file("run_1.bac", "1\n2\n3\n4\n5\n6\n10 4\n11 5\n12 6\n");
  t::read_additional_background_profiles(1);
  // Points 4 and 5 have no pair left and are set to 0, each with its own screen line.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(t::setup_state.profile_at(k, 1, 1), k <= 3 ? 3.0f + k : 0.0f) << k;
  EXPECT_EQ(screen(), (std::vector<std::string>{" Read background has been nullified at point:      4",
                                                " Read background has been nullified at point:      5"}));
}

TEST_F(SetupBackground, MissingOrBadProfileFileStops) {
  // Makes sure that no file of this name is present, so that the open must fail.
  std::filesystem::remove("run_1.bac");
  points(1, 5, 10.0f, 1.0f);
  t::pattern_blocks.more(1) = 2;
  t::pattern_blocks.n_background_profiles(1) = 1;
  EXPECT_EQ(stop_text([] { t::read_additional_background_profiles(1); }),
            " Error opening additional background file: run_1.bac");
  // The screen line comes ahead of the stop text and is worded differently, so both are checked.
  EXPECT_EQ(screen().front(), " Error opening the file: run_1.bac");
  // Clears the first stop's screen lines and state before the second failure, a file that opens
  // but holds a word where a number belongs.
  start();
  points(1, 5, 10.0f, 1.0f);
  t::pattern_blocks.more(1) = 2;
  t::pattern_blocks.n_background_profiles(1) = 1;
  klvr_test::write_file("run_1.bac", "title\n1 2 x\n");
  EXPECT_EQ(stop_text([] { t::read_additional_background_profiles(1); }),
            " Error reading background profile in the file: run_1.bac");
}

TEST_F(SetupBackground, FourierFilterSizeRoundsTheWindowAwayFromZero) {
  // d = 2 (npts + nint(FWINDOW)); the check fails when the power of two at
  // or above d exceeds MaxPOINT.
  struct Case {
    int npts;
    float window;
    int maxpoint;
    bool stops;
  };
  const Case cases[] = {
      {491, 20.6f, 1024, false},   // d = 1024
      {492, 20.5f, 1024, true},    // 20.5 counts as 21: d = 1026 -> 2048
      {533, -20.5f, 1024, false},  // -20.5 counts as -21: d = 1024
      {534, -20.4f, 1024, true},   // d = 1028
  };
  for (const Case& c : cases) {
    start(1, c.maxpoint);
    t::pattern_input.npts(1) = c.npts;
    t::pattern_blocks.fourier_window(1) = c.window;
    // A size that fits must pass without a word. At 491 points the window of 20.6 counts as 21, so
    // d = 2 * 512 = 1024, which equals the limit and is still allowed.
    if (!c.stops) {
      t::check_fourier_filter_size(1);
      EXPECT_TRUE(screen().empty()) << c.npts;
      continue;
    }
    EXPECT_EQ(stop_text([] { t::check_fourier_filter_size(1); }), " You should diminish your maximum 2Theta/TOF/En ! ");
    // Four message lines and then the stop text; asserted because the lines are indexed below.
    ASSERT_EQ(screen().size(), 5u);
    EXPECT_NE(screen()[0].find("Too many data points for Fourier filtering, NPTS="), std::string::npos);
    // Both stopping cases, 1026 and 1028, go up to the same power of two, which the message names.
    EXPECT_NE(screen()[2].find("2048"), std::string::npos) << screen()[2];
    EXPECT_EQ(screen()[4].rfind("STOP:", 0), 0u);  // nothing after the stop
  }
}

TEST_F(SetupBackground, ModelTextsAndFourierPlotOption) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {0, " => Background refined by polynomial function"},
      {1, " => Background read from file"},
      {-1, " => Background refined by Debye-like and Polynomial functions"},
      {-2, " => Background adjusted by Fourier filtering"},
      {-3, " => Background adjusted by 12-terms polynomial function"},
      {-4, " => Background adjusted by 12/18-terms cosine Fourier series"},
      {-5, " => Background adjusted by 24-terms Chebychev polynomials"},
      {-12, " => Background interpolated by cubic splines between the   12 points given"},
      {2, " => Background linearly interpolated between the    2 points given"},
  };
  // Codes -1 to -5, 0 and 1 name fixed models. Beyond them the code carries a number of points,
  // printed in the text: -12 gives splines through 12, 2 gives lines between 2.
  for (const Case& c : cases) {
    start();
    nba(1, c.code);
    t::list_background_kind(1);
    EXPECT_EQ(lines_of(7), std::vector<std::string>{c.text});
    // Listing the kind also changes state: Fourier filtering sets ppl to 2, and the other models
    // leave it at 0.
    EXPECT_EQ(t::pattern_control.ppl(1), c.code == -2 ? 2 : 0);
  }
}

TEST_F(SetupBackground, CoefficientLinesOfThePolynomialAndFileModels) {
  nba(1, 0);
  t::pattern_control.bkpos(1) = 40.0f;
  // Six coefficients make one printed line with five decimals in the mantissa: 123.456 appears as
  // 0.12346E+03. Slot 14 alone gets a code, so the code line starts with 21 and goes on with
  // zeros.
  slots(1, 14, {123.456f, -1.5f, 0.0f, 0.0f, 0.0f, 2.0e-3f});
  t::pattern_parameters.code(14, 1) = 21.0f;
  t::list_background_coefficients(1);
  EXPECT_EQ(lines_of(7), (std::vector<std::string>{
                             " => Background parameters and codes ==>",
                             " => Origin of polynomial at 2theta/TOF/E(KeV):    40.000  ",
                             " 0.12346E+03-0.15000E+01 0.00000E+00 0.00000E+00 0.00000E+00 0.20000E-02",
                             "       21.00        0.00        0.00        0.00        0.00        0.00",
                         }));
}

TEST_F(SetupBackground, CoefficientListingsOfEveryModelMatchTheGolden) {
  for (int code : {0, -3, -4, -5, -1, 1, -2}) {
    start();
    nba(1, code);
    t::pattern_control.bkpos(1) = 40.0f;
    t::pattern_blocks.fourier_window(1) = 20.6f;
    for (int s = 1; s <= 300; ++s) {
      // Every slot gets its own value, so a listing that reads a wrong slot can't match: slot 14
      // holds 1.5 - 7 = -5.5, slot 15 holds -4.
      t::pattern_parameters.value(s, 1) = static_cast<float>(s - 13) * 1.5f - 7.0f;
      t::pattern_parameters.code(s, 1) = 0.0f;
    }
    // Codes go on every third slot, 14 gets 11, 17 gets 41 and so on to 35 with 221, which mixes
    // zero and nonzero codes along a printed line. Slot 37 is the last one of the 24-term series.
    for (int s = 14; s <= 37; s += 3) t::pattern_parameters.code(s, 1) = static_cast<float>(10 * (s - 13) + 1);
    t::list_background_coefficients(1);
    // Each model has its own section in the golden file, found by a title such as "nba -3", so a
    // new code in the loop needs a section too.
    EXPECT_EQ(lines_of(7), golden_section("nba " + std::to_string(code))) << code;
  }
}

}  // namespace
}  // namespace setup_s1_test
