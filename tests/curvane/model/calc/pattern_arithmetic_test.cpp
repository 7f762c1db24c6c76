// The sum, average and difference of the displayed patterns against numpy
// (equal grids, and grids of different steps paired by the nearest point
// within a quarter step), the supplementary curve's title and comment,
// the refusals, the coefficients of the multiply command and the
// multiplication of X.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "curvane/model/calc/pattern_arithmetic.h"
#include "tests/curvane/model/calc/calc_fixture.h"

namespace {

using namespace curvane;

// Runs the sum, average, difference and multiply commands on small patterns loaded into the
// program's global state, then reads the outcome back from those same globals. A result curve
// lands one place after the loaded patterns, so it is slot 5 with four patterns and slot 3 with
// two, and sup tells whether it exists. Expected values come either from numpy, fed the loaded
// columns as text, or from numbers short enough to work out by hand. Since boxes, log and sup
// outlive a command, a test that counts them clears them before the run.
class PatternArithmetic : public CalcTest {};

TEST_F(PatternArithmetic, SumAndAverageMatchNumpyOnEqualGrids) {
  const std::vector<float> x = CalcTest::grid(10.0f, 0.02f, 3000);
  load_patterns(4, x);
  load_pattern(3, CalcTest::grid(10.0f, 0.02f, 2999));  // another length: left out
  // Only the three patterns of equal length go to numpy, which divides by 3. An average that still
  // counted pattern 3 in its divisor would come out at three quarters of the expected value.
  std::string in = column_line(1, true) + column_line(2, true) + column_line(4, true);
  const auto r = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "a = np.array([l.split() for l in sys.stdin.read().splitlines()], np.float32)\n"
      "print(' '.join(repr(float(v)) for v in a.sum(axis=0)))\n"
      "print(' '.join(repr(float(v)) for v in a.sum(axis=0) / 3))\n",
      {}, in);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = rows_of(r.out);
  ASSERT_EQ(rows.size(), 2u);
  // The flag is also the row index of numpy's output: 0 is the sum, 1 the average.
  for (int average = 0; average < 2; ++average) {
    average ? moyenne() : addition();
    ASSERT_EQ(sup, 1);
    ASSERT_EQ(nombre_de_points(5), 3000);
    for (int j = 1; j <= 3000; ++j) {
      const double w = rows[static_cast<std::size_t>(average)][static_cast<std::size_t>(j - 1)];
      // The tolerance is relative, about 0.001 on a value of 1000, so it needs ordinates whose sum
      // is positive.
      ASSERT_NEAR(Y(j, 5), w, 1e-6 * w) << (average ? "average" : "sum") << " point " << j;
      ASSERT_EQ(X(j, 5), x[static_cast<std::size_t>(j - 1)]);
    }
  }
  // The loop ended on the average, so slot 5 holds its title until addition() below writes over
  // it.
  EXPECT_EQ(data_file(5).title, "averaged_curve");
  EXPECT_EQ(sup_comment, "! Average curve: pattern_1 \\ pattern_2 \\ pattern_4 \\ ");
  addition();
  EXPECT_EQ(data_file(5).title, "summed_curve");
  EXPECT_EQ(sup_comment, "! summed_curve of pattern_1 \\ pattern_2 \\ pattern_4 \\ ")
      << "the sum writes its own comment, not the average's";
}

TEST_F(PatternArithmetic, DifferencePairsWithinAQuarterStepAsNumpy) {
  struct Case {
    const char* what;
    float step_b;
  };
  // A quarter of pattern 1's step is 0.005. With b at 0.01 each point of a finds a partner until b
  // ends at 49.99, which leaves 2000 points; with b at 0.03 only abscissae 0.06 apart coincide,
  // which leaves 1000.
  for (const Case c : {Case{"equal grids", 0.02f}, Case{"b twice as fine", 0.01f}, Case{"b coarser", 0.03f}}) {
    Npat = 2;
    nb_pattern_to_plot = 2;
    load_pattern(1, CalcTest::grid(10.0f, 0.02f, 3000));
    load_pattern(2, CalcTest::grid(10.0f, c.step_b, 4000));
    // Only the first m points of a are paired, m being the shorter length. The step is taken from
    // the point before, except at the first point, which uses the one after. A partner at the same
    // index wins over the nearest one and keeps a's abscissa; otherwise the result takes b's
    // abscissa.
    const auto r = klvr_test::run_python_code(
        "import sys, numpy as np\n"
        "xa, ya, xb, yb = (np.array(l.split(), np.float32) for l in sys.stdin.read().splitlines())\n"
        "m = min(len(xa), len(xb))\n"
        "step = np.diff(xa[:m], prepend=xa[0]); step[0] = xa[1] - xa[0]\n"
        "k = np.clip(np.searchsorted(xb, xa[:m]), 1, len(xb) - 1)\n"
        "k = np.where(np.abs(xb[k - 1] - xa[:m]) <= np.abs(xb[k] - xa[:m]), k - 1, k)\n"
        "ok = np.abs(xa[:m] - xb[k]) < np.abs(np.float32(0.25) * step)\n"
        "same = np.abs(xa[:m] - xb[:m]) < np.abs(np.float32(0.25) * step)\n"
        "x = np.where(same, xa[:m], xb[k])[ok]\n"
        "y = np.where(same, ya[:m] - yb[:m], ya[:m] - yb[k])[ok]\n"
        "print(' '.join(repr(float(v)) for v in x))\n"
        "print(' '.join(repr(float(v)) for v in y))\n",
        {}, column_line(1, false) + column_line(1, true) + column_line(2, false) + column_line(2, true));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = rows_of(r.out);
    soustraction("CMD");
    ASSERT_EQ(sup, 1) << c.what;
    ASSERT_EQ(static_cast<std::size_t>(nombre_de_points(3)), rows[0].size()) << c.what;
    for (int j = 1; j <= nombre_de_points(3); ++j) {
      ASSERT_FLOAT_EQ(X(j, 3), static_cast<float>(rows[0][static_cast<std::size_t>(j - 1)])) << c.what << " " << j;
      ASSERT_FLOAT_EQ(Y(j, 3), static_cast<float>(rows[1][static_cast<std::size_t>(j - 1)])) << c.what << " " << j;
    }
    EXPECT_EQ(data_file(3).title, "difference_curve");
    EXPECT_EQ(sup_comment, "! difference_curve: pattern_1 - pattern_2");
  }
}

TEST_F(PatternArithmetic, DifferenceDialogChoosesTheOrderOrDropsTheCurve) {
  load_patterns(2, {1.0f, 2.0f, 3.0f});
  std::optional<int> choice = 2;
  std::string shown_first, shown_second;
  // The hook holds choice by reference, so resetting it further down turns the next answer into
  // Cancel without a new hook.
  calculation_hooks.difference_order = [&](const std::string& a, const std::string& b) {
    shown_first = a;
    shown_second = b;
    return choice;
  };
  soustraction("MENU");
  EXPECT_EQ(shown_first, "pattern_1 - pattern_2");
  EXPECT_EQ(shown_second, "pattern_2 - pattern_1");
  ASSERT_EQ(sup, 1);
  // Exact equality holds because the abscissae coincide and each result is a single float
  // subtraction.
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(Y(j, 3), Y(j, 2) - Y(j, 1));
  EXPECT_EQ(sup_comment, "! pattern_2 - pattern_1");
  EXPECT_EQ(take_log().back(), "          ! pattern_2 - pattern_1");
  choice.reset();
  soustraction("MENU");
  EXPECT_EQ(sup, 0) << "Cancel drops the earlier supplementary curve";
}

TEST_F(PatternArithmetic, OneDisplayedPatternOrDisjointAbscissaeAreRefused) {
  struct Case {
    const char* caption;
    // A plain function pointer is enough, as the lambda that supplies soustraction's argument
    // captures nothing.
    void (*run)();
  };
  const Case cases[] = {{"Curvane message: Summed curve", addition},
                        {"Curvane message: Averaged curve", moyenne},
                        {"Curvane message: Difference curve", [] { soustraction("CMD"); }}};
  for (const Case& c : cases) {
    load_patterns(2, {1.0f, 2.0f, 3.0f});
    trace_pattern(2) = false;
    // Raised by hand so that the check for 0 below shows the refusal clearing it, not merely
    // leaving it alone.
    sup = 1;
    boxes.clear();
    take_log();
    c.run();
    ASSERT_EQ(boxes.size(), 1u) << c.caption;
    EXPECT_EQ(boxes[0].text, "! X values are not identical !");
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(sup, 0);
    EXPECT_EQ(take_log(), (std::vector<std::string>{" => WARNING: X values are not identical !", ""}));
  }
  // Two shown patterns with no point within a quarter step.
  load_pattern(2, {1.5f, 2.5f, 3.5f});
  // The points lie 0.5 apart on a step of 1, beyond the quarter step of 0.25, so no pair forms.
  boxes.clear();
  soustraction("CMD");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(sup, 0);
}

TEST_F(PatternArithmetic, CoefficientsMultiplyOnlyWhenEveryDialogIsAccepted) {
  load_patterns(2, {1.0f, 2.0f, 3.0f}, true);
  const float y1 = Y(2, 1), s1 = sigY(2, 1), y2 = Y(2, 2);
  std::vector<std::pair<std::string, std::string>> typed{{"2", ""}, {"0", "-3"}};
  std::vector<std::string> titles;
  calculation_hooks.coefficients = [&](const std::string& title, const std::string& x, const std::string& y)
      -> std::optional<std::pair<std::string, std::string>> {
    titles.push_back(title + " [" + x + " " + y + "]");
    // Dialog n gets typed pair n, and running out of pairs means Cancel. The title is recorded
    // first, so a cancelled dialog still counts in titles.
    if (titles.size() > typed.size()) return std::nullopt;
    return typed[titles.size() - 1];
  };
  multiply_patterns();
  EXPECT_EQ(titles, (std::vector<std::string>{"  1- pattern_1 [1 1]", "  2- pattern_2 [1 1]"}));
  EXPECT_EQ(coef_mult_X(1), 2.0f);
  EXPECT_EQ(coef_mult_Y(1), 1.0f) << "empty";
  EXPECT_EQ(coef_mult_X(2), 1.0f) << "zero";
  EXPECT_EQ(coef_mult_Y(2), 1.0f) << "negative";
  EXPECT_EQ(X(2, 1), 4.0f);
  EXPECT_EQ(Y(2, 1), y1);
  EXPECT_EQ(sigY(2, 1), s1);
  EXPECT_EQ(total_coef_mult_X(1), 2.0f);
  EXPECT_EQ(redraws, 1);
  // The last log line is pattern 2's: both coefficients read 1 after the refused 0 and -3.
  EXPECT_EQ(take_log().back(), "            2  1.0000  1.0000");

  // Y by 3 with sigma alike; then a cancelled second dialog: nothing
  // multiplied and every total as before.
  typed = {{"1", "3"}, {"1", "1"}};
  titles.clear();
  multiply_patterns();
  EXPECT_EQ(Y(2, 1), 3.0f * y1);
  EXPECT_EQ(sigY(2, 1), 3.0f * s1);
  EXPECT_EQ(Y(2, 2), y2);
  // One pair for two patterns: the first dialog accepts 5 and 5, the second is cancelled. Applying
  // the first pair at once would make Y 15 times y1 instead of 3.
  typed = {{"5", "5"}};
  titles.clear();
  multiply_patterns();
  EXPECT_EQ(titles.size(), 2u);
  EXPECT_EQ(Y(2, 1), 3.0f * y1);
  EXPECT_EQ(X(2, 1), 4.0f);
  EXPECT_EQ(total_coef_mult_X(1), 2.0f);
  // The totals multiply up over the accepted commands: X is 2 times 1, Y is 1 times 3.
  EXPECT_EQ(total_coef_mult_Y(1), 3.0f);
  EXPECT_EQ(redraws, 2);
}

TEST_F(PatternArithmetic, MultiplicationOfXLeavesHiddenPatterns) {
  load_patterns(2, {1.0f, 2.0f});
  trace_pattern(2) = false;
  nombre_de_regions_exclues = 1;
  ALOW(1) = 1.0f;
  AHIGH(1) = 1.5f;
  zoom_Xmin = 1.0f;
  zoom_Xmax = 2.0f;
  // Excluded regions and zoom limits scale with the shown pattern, so they still cover the same
  // points: 1 to 1.5 becomes 2 to 3.
  multiplication_x(2.0f);
  EXPECT_EQ(X(2, 1), 4.0f);
  EXPECT_EQ(X(2, 2), 2.0f);
  EXPECT_EQ(ALOW(1), 2.0f);
  EXPECT_EQ(AHIGH(1), 3.0f);
  EXPECT_EQ(zoom_Xmin, 2.0f);
  EXPECT_EQ(Xmaxi, 4.0f);
}

}  // namespace

namespace {

// The sigmas of a sum, an average and a difference: each point's sigmas
// added in quadrature (the average's divided by the count); a result of a
// pattern without sigmas has none.
TEST_F(PatternArithmetic, SigmasPropagateThroughTheSumTheAverageAndTheDifference) {
  const std::vector<float> x = CalcTest::grid(10.0f, 0.02f, 200);
  load_patterns(2, x, true);
  // 3 and 4 combine in quadrature to exactly 5, and to 2.5 for the average of two; plain addition
  // would give 7.
  for (int i = 1; i <= 200; ++i) sigY(i, 1) = 3.0f, sigY(i, 2) = 4.0f;
  struct Case {
    const char* what;
    void (*run)();
    float sigma;
  } cases[] = {{"sum", addition, 5.0f}, {"average", moyenne, 2.5f}, {"difference", [] { soustraction("CMD"); }, 5.0f}};
  for (const Case& c : cases) {
    c.run();
    ASSERT_EQ(sup, 1) << c.what;
    EXPECT_TRUE(sigma(3)) << c.what;
    for (int j = 1; j <= nombre_de_points(3); ++j) ASSERT_FLOAT_EQ(sigY(j, 3), c.sigma) << c.what << " point " << j;
  }
  // Only the flag is dropped while the sigY values stay, so the commands must heed the flag. Slot
  // 3 still has its own flag raised from the runs above, which each command must lower.
  sigma(2) = false;
  for (const Case& c : cases) {
    c.run();
    EXPECT_FALSE(sigma(3)) << c.what << ": no sigma from a pattern without one";
  }
}

}  // namespace
