// Solution of the normal equations: inversion against numpy (orders of 130
// and 200 go by panels of pivots whose columns are shared among the
// threads: the same bits on one thread and on seven), the diagonal and
// pivot failures (a singular matrix of order 130 too), the near-singular warning, covariance scaling, shift
// damping and the matrix listings.
// ctest-labels: oracle
#include <gtest/gtest.h>
#include <limits>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/parallel.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/normal_matrix.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

struct Captured {
  std::vector<std::string> lines;  // message lines, value lines as "text|ivalue|kind"
  std::vector<std::string> boxes;  // "text|stop"
};
Captured captured;

void capture_sinks() {
  captured = {};
  Sink_Bodies b;
  b.message_line = [](std::string_view t) { captured.lines.emplace_back(t); };
  b.value_line = [](std::string_view t, std::int32_t i, float r, std::int32_t k) {
    std::ostringstream s;
    s << t << "|" << i << "|" << r << "|" << k;
    captured.lines.push_back(s.str());
  };
  b.stop_warning = [](std::string_view t, std::int32_t stop) {
    captured.boxes.push_back(std::string(t) + "|" + std::to_string(stop));
  };
  install_sink_bodies(b);
}

bool has_line_starting(const std::string& prefix) {
  for (const auto& l : captured.lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

// Arrays of a run with n refined parameters and a leading dimension larger
// than n, as the run allocates them.
void start(int n, int maxparam = 20) {
  run_dimensions.maxparam = maxparam;
  run_control = Run_Control{};
  rjac = rt::Array2<float>(maxparam, maxparam, 0.0f);
  vx = rt::Array1<float>(maxparam, 0.0f);
  nampar = rt::Array1<rt::FixedText<20>>(maxparam);
  for (int i = 1; i <= n; ++i) nampar(i) = "Par" + std::to_string(i);
  reset_cycle_state();
  capture_sinks();
  rt::open_unit(7, "solution.out", rt::OpenOptions{.status = rt::OpenStatus::replace});
}

std::vector<std::string> listing() {
  rt::close_unit(7);
  return klvr_test::read_lines("solution.out");
}

class CyclesSolution : public ::testing::Test {
 protected:
  void SetUp() override { rt::throw_on_stop(); }
  void TearDown() override {
    rt::close_unit(7);
    reset_sink_bodies();
  }
};

}  // namespace

TEST_F(CyclesSolution, InverseAndSolutionAgreeWithNumpy) {
  for (const auto& [n, seed] :
       std::vector<std::pair<int, int>>{{2, 11}, {5, 12}, {12, 13}, {40, 14}, {130, 15}, {200, 16}}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const auto r = klvr_test::run_python("tests/refinement/cycles/oracles/solution_spd.py",
                                         {std::to_string(n), std::to_string(seed)});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    int m = 0;
    in >> m;
    ASSERT_EQ(m, n);
    rt::Array2<float> a(n + 10, n + 10, 0.0f);  // leading dimension beyond n
    rt::Array1<float> b(n);
    std::vector<double> inv(static_cast<std::size_t>(n * n)), x(static_cast<std::size_t>(n));
    double v = 0.0;
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) {
        in >> v;
        a(i, j) = static_cast<float>(v);
      }
    for (int i = 1; i <= n; ++i) {
      in >> v;
      b(i) = static_cast<float>(v);
    }
    for (auto& e : inv) in >> e;
    for (auto& e : x) in >> e;
    double cond = 0.0;
    in >> cond;
    ASSERT_TRUE(in) << "short oracle output";
    const rt::Array2<float> a0 = a;
    const rt::Array1<float> b0 = b;
    float c = 0.0f;
    rt::set_worker_count(1);
    invert_normal_matrix(a.view(), b.view(), n, c);
    {
      rt::Array2<float> a7 = a0;
      rt::Array1<float> b7 = b0;
      float c7 = 0.0f;
      rt::set_worker_count(7);
      invert_normal_matrix(a7.view(), b7.view(), n, c7);
      rt::set_worker_count(0);
      bool same = c7 == c;
      for (int j = 1; j <= n; ++j) {
        same = same && b7(j) == b(j);
        for (int i = 1; i <= n; ++i) same = same && a7(i, j) == a(i, j);
      }
      EXPECT_TRUE(same) << "seven threads";
    }
    double scale = 0.0;
    for (double e : inv) scale = std::max(scale, std::fabs(e));
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(a(i, j), inv[static_cast<std::size_t>((i - 1) + n * (j - 1))], 1e-4 * scale) << i << "," << j;
    for (int i = 1; i <= n; ++i) {
      const double e = x[static_cast<std::size_t>(i - 1)];
      EXPECT_NEAR(b(i), e, 1e-4 * std::max(1.0, std::fabs(e))) << i;
    }
    EXPECT_NEAR(c, cond, 1e-3 * cond);
  }
}

namespace {

// The elimination as the steps one after the other over the whole matrix:
// the rows scaled by their largest magnitude, then for each column the
// pivot of largest magnitude (in single precision, the first on ties),
// every other column and the right-hand side less the pivot column times
// their scaled element of the pivot row, the pivot column made the
// inverse's; then the inverse unscaled in the order of the parameters.
// Returns the number of pivots taken from another row than their own.
int invert_step_by_step(rt::Array2<float>& a, rt::Array1<float>& b, int n, float& cond) {
  const auto un = static_cast<std::size_t>(n);
  std::vector<double> w(un * un), x(un), s(un), f(un);
  std::vector<int> perm(un);
  int swaps = 0;
  auto W = [&](int r, int c) -> double& { return w[static_cast<std::size_t>(r - 1) + un * static_cast<std::size_t>(c - 1)]; };
  float anorm = 0.0f;
  for (int k = 1; k <= n; ++k) {
    x[k - 1] = b(k);
    double big = 0.0, sum = 0.0;
    for (int c = 1; c <= n; ++c) {
      W(k, c) = a(k, c);
      big = std::max(big, std::fabs(W(k, c)));
      sum += std::fabs(W(k, c));
    }
    anorm = std::max(anorm, static_cast<float>(sum));
    s[k - 1] = big;
    x[k - 1] /= big;
    for (int c = 1; c <= n; ++c) W(k, c) /= big;
    perm[k - 1] = k;
  }
  auto step = [&](double* col, int pv, double inv) {
    const double wc = col[pv - 1] * inv;
    for (int r = 0; r < n; ++r) col[r] = col[r] - wc * f[r];
    col[pv - 1] = wc;
  };
  for (int v = 1; v <= n; ++v) {
    int chosen = v;
    auto running = static_cast<float>(std::fabs(W(perm[v - 1], v)));
    for (int m = v + 1; m <= n; ++m)
      if (static_cast<float>(std::fabs(W(perm[m - 1], v))) > running) {
        running = static_cast<float>(std::fabs(W(perm[m - 1], v)));
        chosen = m;
      }
    std::swap(perm[v - 1], perm[chosen - 1]);
    swaps += chosen != v;
    const int pv = perm[v - 1];
    const double inv = 1.0 / W(pv, v);
    for (int r = 1; r <= n; ++r) f[r - 1] = W(r, v);
    f[pv - 1] = 0.0;
    for (int c = 1; c <= n; ++c)
      if (c != v) step(&W(1, c), pv, inv);
    for (int r = 1; r <= n; ++r)
      if (r != pv) W(r, v) = -inv * f[r - 1];
    W(pv, v) = inv;
    step(x.data(), pv, inv);
  }
  for (int l = 1; l <= n; ++l) {
    b(l) = static_cast<float>(x[perm[l - 1] - 1]);
    for (int m = 1; m <= n; ++m) a(l, perm[m - 1]) = static_cast<float>(W(perm[l - 1], m) / s[perm[m - 1] - 1]);
  }
  float ainv = 0.0f;
  for (int k = 1; k <= n; ++k) {
    float sum = 0.0f;
    for (int c = 1; c <= n; ++c) sum += std::fabs(a(k, c));
    ainv = std::max(ainv, sum);
  }
  cond = anorm * ainv;
  return swaps;
}

}  // namespace

// The elimination by panels (each panel factored by groups of four columns
// while the threads update the columns for the panel before it, the other
// columns four at a time) gives every element of the inverse, the solution
// and the condition the bits of the steps one after the other: orders
// below and above the one from which the panels are shared, orders just
// below, at and above a multiple of the panel, a last panel of one to four
// columns or of a group with columns left over, tiles of four columns with
// columns left over and rows beyond the tiles of eight; the rows are
// swapped by the pivots throughout; on one thread, two (the factoring runs
// most of the next panel's columns itself), seven and fifteen.
TEST_F(CyclesSolution, PanelsGiveTheBitsOfTheStepsOneAfterTheOther) {
  for (const int n : {2, 5, 7, 31, 32, 33, 64, 65, 95, 96, 97, 99, 100, 127, 128, 130, 161, 287}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    rt::Array2<float> a0(n + 3, n + 3, 0.0f);  // leading dimension beyond n
    rt::Array1<float> b0(n + 3, 0.0f);
    unsigned state = 12345u + static_cast<unsigned>(n);
    auto uniform = [&state] {
      state = state * 1664525u + 1013904223u;
      return static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f;
    };
    // A matrix of the kind r^|i - j| (condition near 1e7 at the larger
    // orders, as a normal matrix of strongly correlated parameters has),
    // whose elimination would show a rounding changed in double precision
    // in its inverse's single-precision bits, with a small random part
    // that makes the pivots swap rows, and rows of different scales.
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i)
        a0(i, j) = static_cast<float>((std::pow(0.999, std::abs(i - j)) + 1.0e-3 * uniform()) * (1 + (i * 7) % 5));
    for (int i = 1; i <= n; ++i) b0(i) = uniform();
    rt::Array2<float> expected = a0;
    rt::Array1<float> expected_b = b0;
    float expected_cond = 0.0f;
    const int swaps = invert_step_by_step(expected, expected_b, n, expected_cond);
    if (n > 2) {
      EXPECT_GT(swaps, 0);
    }
    for (const int threads : {1, 2, 7, 15}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      rt::Array2<float> a = a0;
      rt::Array1<float> b = b0;
      float c = 0.0f;
      rt::set_worker_count(threads);
      invert_normal_matrix(a.view(), b.view(), n, c);
      rt::set_worker_count(0);
      int differing = 0;
      for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) differing += std::memcmp(&a(i, j), &expected(i, j), sizeof(float)) != 0;
      for (int i = 1; i <= n; ++i) differing += std::memcmp(&b(i), &expected_b(i), sizeof(float)) != 0;
      EXPECT_EQ(differing, 0);
      EXPECT_EQ(c, expected_cond);
    }
  }
}

TEST_F(CyclesSolution, SingleParameterIsItsReciprocalWithConditionOne) {
  rt::Array2<float> a(3, 3, 0.0f);
  rt::Array1<float> b(3, 0.0f);
  a(1, 1) = 4.0f;
  b(1) = 2.0f;
  float c = 0.0f;
  invert_normal_matrix(a.view(), b.view(), 1, c);
  EXPECT_EQ(a(1, 1), 0.25f);
  EXPECT_EQ(b(1), 0.5f);
  EXPECT_EQ(c, 1.0f);
}

// A pivot that the elimination leaves exactly zero, in the first panel or
// in one factored beside the update for the panel before it (at its first
// column, in a later group of four, in the columns left over of a short
// last panel, below the order from which the panels are shared), on one
// thread and on several: the singular-pivot box once, after which the
// matrix and the vector are as they were (nothing written before the end).
TEST_F(CyclesSolution, SingularMatrixOfAnyPanelStopsTheProgram) {
  struct Case {
    int n, column;  // the singular block (1 2; 2 4) at rows and columns column - 1, column
  };
  for (const Case k : {Case{130, 2}, Case{130, 34}, Case{130, 106}, Case{130, 130}, Case{287, 287}, Case{70, 40}}) {
    for (const int threads : {1, 2, 4, 15}) {
      SCOPED_TRACE("n = " + std::to_string(k.n) + ", column " + std::to_string(k.column) + ", " +
                   std::to_string(threads) + " threads");
      const int n = k.n;
      start(2);  // the program's sinks, as for every stop
      rt::Array2<float> a(n, n, 0.0f);
      rt::Array1<float> b(n, 1.0f);
      for (int i = 1; i <= n; ++i) a(i, i) = 1.0f + 0.01f * static_cast<float>(i % 7);
      a(k.column - 1, k.column - 1) = 1.0f;
      a(k.column - 1, k.column) = a(k.column, k.column - 1) = 2.0f;
      a(k.column, k.column) = 4.0f;
      const rt::Array2<float> a0 = a;
      const rt::Array1<float> b0 = b;
      float c = -1.0f;
      rt::set_worker_count(threads);
      EXPECT_THROW(invert_normal_matrix(a.view(), b.view(), n, c), rt::ProgramStopped);
      rt::set_worker_count(0);
      ASSERT_EQ(captured.boxes.size(), 1u);
      EXPECT_EQ(captured.boxes[0], " Singular Matrix!! |1");
      int changed = 0;
      for (int j = 1; j <= n; ++j) {
        changed += std::memcmp(&b(j), &b0(j), sizeof(float)) != 0;
        for (int i = 1; i <= n; ++i) changed += std::memcmp(&a(i, j), &a0(i, j), sizeof(float)) != 0;
      }
      EXPECT_EQ(changed, 0);
      rt::close_unit(7);
    }
  }
}

TEST_F(CyclesSolution, ZeroPivotStopsTheProgram) {
  start(2);
  rjac(1, 1) = rjac(1, 2) = rjac(2, 1) = rjac(2, 2) = 1.0f;
  float c = 0.0f;
  EXPECT_THROW(invert_normal_matrix(rjac.view(), vx.view(), 2, c), rt::ProgramStopped);
  ASSERT_EQ(captured.boxes.size(), 1u);
  EXPECT_EQ(captured.boxes[0], " Singular Matrix!! |1");
  EXPECT_TRUE(has_line_starting(" => Singular matrix!!, fix some parameters!") ||
              has_line_starting(" Singular matrix!!, fix some parameters!"));
  const auto out = listing();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), " ==> Singular matrix!!, fix some parameters!");
}

// Matrices that have no inverse without a zero pivot: a single zero
// element, a row of zeros (its scale would divide by zero) and elements
// that are not numbers. Each stops at the singular-pivot box; none leaves
// a NaN or an infinity behind as a result.
TEST_F(CyclesSolution, ZeroRowsAndValuesThatAreNotNumbersStopAsASingularMatrix) {
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    int n;
    std::vector<float> elements;  // column-major, n x n
  };
  const std::vector<Case> cases = {
      {"single_zero", 1, {0.0f}},
      {"single_nan", 1, {nan}},
      {"row_of_zeros", 2, {1.0f, 0.0f, 0.5f, 0.0f}},
      {"nan_off_the_diagonal", 2, {4.0f, nan, nan, 3.0f}},
      {"infinite_diagonal", 2, {inf, 1.0f, 1.0f, 2.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    start(k.n);
    for (int j = 1; j <= k.n; ++j)
      for (int i = 1; i <= k.n; ++i) rjac(i, j) = k.elements[static_cast<std::size_t>(i - 1 + k.n * (j - 1))];
    vx(1) = 1.0f;
    float c = 0.0f;
    EXPECT_THROW(invert_normal_matrix(rjac.view(), vx.view(), k.n, c), rt::ProgramStopped);
    EXPECT_EQ(captured.boxes, (std::vector<std::string>{" Singular Matrix!! |1"}));
    const auto out = listing();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), " ==> Singular matrix!!, fix some parameters!");
  }
}

TEST_F(CyclesSolution, DiagonalTestReportsTheFirstFailingParameter) {
  struct Case {
    float second;
    bool singular;
  };
  for (const Case& k : {Case{0.0f, true}, Case{-2.0f, true}, Case{1.0e-31f, true}, Case{1.0e-29f, false}}) {
    SCOPED_TRACE(k.second);
    start(3);
    rjac(1, 1) = 1.0f;
    rjac(2, 2) = k.second;
    rjac(3, 3) = 0.0f;  // also failing, never named when the second fails
    if (!k.singular) rjac(3, 3) = 1.0f;
    const bool bad = normal_matrix_diagonal_test(3);
    EXPECT_EQ(bad, k.singular);
    const auto out = listing();
    if (k.singular) {
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(out[0], " ==> Singular matrix!!, problem with parameter no.:    2 ->Par2");
      ASSERT_EQ(captured.boxes.size(), 1u);
      EXPECT_EQ(captured.boxes[0], " Singular Matrix!! |0");
      EXPECT_TRUE(has_line_starting(" ==> Singular matrix!!, problem with Par2 no.:|2|"));
    } else {
      EXPECT_TRUE(out.empty());
      EXPECT_TRUE(captured.boxes.empty());
    }
  }
}

TEST_F(CyclesSolution, SolveSymmetrisesScalesByChi2AndStopsOnBadDiagonal) {
  // Upper triangle only, as the point sums leave it.
  for (const float chi2 : {0.5f, 2.5f}) {
    SCOPED_TRACE(chi2);
    start(2);
    rjac(1, 1) = 4.0f;
    rjac(1, 2) = 1.0f;
    rjac(2, 2) = 3.0f;
    vx(1) = 1.0f;
    vx(2) = 2.0f;
    rt::Array1<float> previous(2, 0.0f);
    ASSERT_TRUE(solve_normal_equations(1, chi2, 2, previous.view()));
    const float s = std::max(1.0f, chi2);
    EXPECT_NEAR(rjac(1, 1), s * 3.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(rjac(1, 2), s * -1.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(rjac(2, 1), s * -1.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(rjac(2, 2), s * 4.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(vx(1), 1.0f / 11.0f, 1e-6f);  // shifts are not scaled
    EXPECT_NEAR(vx(2), 7.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(cycle_state.condition_number, 5.0f * 5.0f / 11.0f, 1e-5f);  // row sums 5 and 5/11
  }
  start(2);
  rjac(1, 1) = 1.0f;
  rt::Array1<float> previous(2, 0.0f);
  EXPECT_FALSE(solve_normal_equations(1, 1.0f, 2, previous.view()));
}

TEST_F(CyclesSolution, NearlySingularMatrixIsReportedWithItsCorrelatedPair) {
  // Scale and the occupation of the only atom: proportional columns.
  // Single precision holds the matrix; the double inversion passes.
  const float one_less = 1.0f - 1.0f / 16777216.0f;
  start(3);
  nampar(1) = "Scale_ph1_pat1";
  nampar(2) = "Biso_Na";
  nampar(3) = "Occ_Na";
  rjac(1, 1) = 1.0f;
  rjac(1, 3) = one_less;
  rjac(3, 3) = 1.0f;
  rjac(2, 2) = 5.0f;
  vx(1) = 1.0f;
  vx(3) = 1.0f;
  rt::Array2<float> plain = rjac;
  rt::Array1<float> plain_b = vx;
  for (int i = 1; i <= 3; ++i)
    for (int j = i + 1; j <= 3; ++j) plain(j, i) = plain(i, j);
  float plain_cond = 0.0f;
  invert_normal_matrix(plain.view(), plain_b.view(), 3, plain_cond);
  rt::Array1<float> previous(3, 0.0f);
  ASSERT_TRUE(solve_normal_equations(1, 1.0f, 3, previous.view()));
  EXPECT_GT(cycle_state.condition_number, 8.4e6f);
  // Results as without the warning.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(vx(i), plain_b(i));
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(rjac(i, j), plain(i, j));
  }
  const auto out = listing();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].rfind(" => WARNING: nearly singular normal matrix, condition number:", 0), 0u);
  EXPECT_EQ(out[1], " => Most correlated parameters: Scale_ph1_pat1 and Occ_Na, correlation:  1.0000");
  EXPECT_TRUE(has_line_starting(" => Most correlated parameters: Scale_ph1_pat1 and Occ_Na"));

  // A well-conditioned matrix says nothing.
  start(2);
  rjac(1, 1) = 2.0f;
  rjac(2, 2) = 3.0f;
  rt::Array1<float> prev2(2, 0.0f);
  ASSERT_TRUE(solve_normal_equations(1, 1.0f, 2, prev2.view()));
  EXPECT_TRUE(listing().empty());
  EXPECT_TRUE(captured.lines.empty());

  // Nor does one whose parameters merely differ in scale (a cell
  // coefficient beside a scale factor): its raw condition is far above the
  // limit, that of its correlation form is 3.
  start(2);
  rjac(1, 1) = 1.0e12f;
  rjac(1, 2) = 0.5f;
  rjac(2, 2) = 1.0e-12f;
  rt::Array1<float> prev3(2, 0.0f);
  ASSERT_TRUE(solve_normal_equations(1, 1.0f, 2, prev3.view()));
  EXPECT_GT(cycle_state.condition_number, 1.0e20f);
  EXPECT_TRUE(listing().empty());
  EXPECT_TRUE(captured.lines.empty());
}

// The condition the warning prints is that of the correlation form,
// ||C||_1 ||C^-1||_1 with C = D A D: against a Gauss-Jordan inversion of C
// in double precision written here, for orders below and above the one
// from which its columns are shared among the threads. The matrix: rows of
// scales 1 to 16 (powers of two, so that A holds C exactly), small
// couplings, and two parameters with the same couplings whose estimates are
// almost proportional.
TEST_F(CyclesSolution, NearSingularWarningGivesTheConditionOfTheCorrelationForm) {
  for (const int n : {7, 130}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    start(n, n + 3);
    unsigned state = 777u + static_cast<unsigned>(n);
    auto uniform = [&state] {
      state = state * 1664525u + 1013904223u;
      return static_cast<double>(state >> 8) / 16777216.0 * 2.0 - 1.0;
    };
    const int p = n / 2, q = n / 2 + 1;  // the proportional pair
    std::vector<double> c(static_cast<std::size_t>(n * n));
    auto C = [&](int i, int j) -> double& { return c[static_cast<std::size_t>((i - 1) + n * (j - 1))]; };
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= j; ++i) C(i, j) = C(j, i) = i == j ? 1.0 : std::ldexp(std::round(uniform() * 64.0), -12);
    for (int i = 1; i <= n; ++i) C(i, q) = C(q, i) = C(i, p);
    C(q, q) = 1.0;
    C(p, q) = C(q, p) = 1.0 - std::ldexp(1.0, -23);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= j; ++i) rjac(i, j) = static_cast<float>(std::ldexp(C(i, j), (i % 5) + (j % 5)));
    rt::Array1<float> previous(n, 0.0f);
    ASSERT_TRUE(solve_normal_equations(1, 1.0f, n, previous.view()));
    const auto out = listing();
    ASSERT_EQ(out.size(), 2u);
    const std::string head = " => WARNING: nearly singular normal matrix, condition number:";
    ASSERT_EQ(out[0].rfind(head, 0), 0u);
    const double printed = std::stod(out[0].substr(head.size()));
    EXPECT_NE(out[1].find("Par" + std::to_string(p) + " and Par" + std::to_string(q)), std::string::npos) << out[1];

    auto norm = [n](const std::vector<double>& m) {
      double largest = 0.0;
      for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) sum += std::fabs(m[static_cast<std::size_t>(i + n * j)]);
        largest = std::max(largest, sum);
      }
      return largest;
    };
    // Gauss-Jordan with partial pivoting on [C | I].
    std::vector<double> g = c, inv(static_cast<std::size_t>(n * n), 0.0);
    auto G = [&](int i, int j) -> double& { return g[static_cast<std::size_t>(i + n * j)]; };
    auto V = [&](int i, int j) -> double& { return inv[static_cast<std::size_t>(i + n * j)]; };
    for (int i = 0; i < n; ++i) V(i, i) = 1.0;
    for (int k = 0; k < n; ++k) {
      int r = k;
      for (int i = k + 1; i < n; ++i)
        if (std::fabs(G(i, k)) > std::fabs(G(r, k))) r = i;
      for (int j = 0; j < n; ++j) {
        std::swap(G(k, j), G(r, j));
        std::swap(V(k, j), V(r, j));
      }
      const double pivot = G(k, k);
      for (int j = 0; j < n; ++j) {
        G(k, j) /= pivot;
        V(k, j) /= pivot;
      }
      for (int i = 0; i < n; ++i) {
        if (i == k) continue;
        const double t = G(i, k);
        for (int j = 0; j < n; ++j) {
          G(i, j) -= t * G(k, j);
          V(i, j) -= t * V(k, j);
        }
      }
    }
    const double expected = norm(c) * norm(inv);
    EXPECT_GT(expected, 1.0 / std::numeric_limits<float>::epsilon());
    EXPECT_NEAR(printed, expected, 1.0e-3 * expected);
  }
}

TEST_F(CyclesSolution, DampingHalvesOnlyReversingShifts) {
  struct Case {
    float shift, remembered;  // in
    float kept, remembers;    // out
  };
  const std::vector<Case> cases = {
      {-1.0f, 0.0f, -1.0f, -1.0f},                            // no history yet: a negative shift stays whole
      {1.0f, 0.0f, 1.0f, 1.0f},    {2.0f, 1.0f, 2.0f, 2.0f},  // same sign
      {-1.0f, 2.0f, -1.0f, -1.0f},                            // reverses, below three quarters
      {-1.5f, 2.0f, -0.75f, 2.0f},  // reverses at exactly three quarters: halved, not remembered
      {-3.0f, 2.0f, -1.5f, 2.0f},  {0.0f, 2.0f, 0.0f, 0.0f},  // a zero shift stays zero
      {0.0f, -2.0f, 0.0f, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.shift) + " after " + std::to_string(k.remembered));
    start(1);
    vx(1) = k.shift;
    rt::Array1<float> previous(1, k.remembered);
    damp_shifts(1, previous.view());
    EXPECT_EQ(vx(1), k.kept);
    EXPECT_EQ(previous(1), k.remembers);
  }
}

TEST_F(CyclesSolution, DecreasingParameterOfALinearModelConvergesAtOnce) {
  // y = p t fitted from p = 1 to p = 0.4: one exact Gauss-Newton step.
  start(1);
  rt::Array1<float> previous(1, 0.0f);
  float p = 1.0f;
  for (int cycle = 1; cycle <= 3; ++cycle) {
    rjac(1, 1) = 14.0f;          // sum t^2 for t = 1, 2, 3
    vx(1) = 14.0f * (0.4f - p);  // sum t (y - p t)
    ASSERT_TRUE(solve_normal_equations(cycle, 1.0f, 1, previous.view()));
    p += vx(1);
  }
  EXPECT_NEAR(p, 0.4f, 1e-6f);
  EXPECT_NEAR(previous(1), 0.0f, 1e-6f);
}

TEST_F(CyclesSolution, MatrixListings) {
  start(2);
  rjac(1, 1) = 2.0f;
  rjac(1, 2) = 1.0f;
  rjac(2, 2) = 3.0f;
  vx(1) = 0.5f;
  vx(2) = -0.25f;
  list_normal_matrix_diagonal(7, 2);
  list_normal_matrix(2, 7, 2);
  const auto out = listing();
  const std::vector<std::string> head = {"", " => Diagonal of LSQ matrix before inversion at cycle:    7", ""};
  ASSERT_GE(out.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 3), head);
  EXPECT_NE(out[3].find("1:"), std::string::npos);
  EXPECT_NE(out[3].find("2:"), std::string::npos);
  EXPECT_EQ(out[4], "");
  EXPECT_EQ(out[5], " => LSQ matrix and vector before inversion at cycle:    7");
  EXPECT_EQ(out[6], "");
  // Row i: the matrix row as accumulated (lower triangle still zero) and VX(i).
  std::istringstream r1(out[7]), r2(out[8]);
  float a = 0, b = 0, c = 0;
  r1 >> a >> b >> c;
  EXPECT_EQ(a, 2.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(c, 0.5f);
  r2 >> a >> b >> c;
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 3.0f);
  EXPECT_EQ(c, -0.25f);
  EXPECT_EQ(out[7].size(), 34u);  // two g10.3 items and one g14.3
}
