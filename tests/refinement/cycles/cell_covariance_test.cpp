// Direct cell and its standard deviations from the refined coefficients of
// the reciprocal metric, against numpy propagation of errors.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/cycles/normal_matrix.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

// Two different indices, neither of them 1, so a routine that swapped phase and pattern or fell
// back on the first would read other entries than those set here.
constexpr int phase = 2, pattern = 3;

// Fills six consecutive slots from cell_a. A nonzero number is the row and column of that
// coefficient in rjac; 0 marks a coefficient that is not refined.
void set_coefficients(const double (&v)[6], const int (&num)[6], const double (&mult)[6]) {
  for (int s = 0; s < 6; ++s) {
    phase_pattern_parameters.value(phase, slots::cell_a + s, pattern) = static_cast<float>(v[s]);
    phase_pattern_parameters.number(phase, slots::cell_a + s, pattern) = num[s];
    phase_pattern_parameters.code(phase, slots::cell_a + s, pattern) = static_cast<float>(mult[s]);
  }
}

}  // namespace

TEST(CyclesCellCovariance, CellAndSigmasAgreeWithNumpyPropagation) {
  for (const char* kind : {"cubic", "monoclinic", "triclinic"}) {
    SCOPED_TRACE(kind);
    // The output is read strictly in order: the size k, six numbers, six multipliers, six
    // coefficients, the k x k matrix by rows, then the cell and its sigmas.
    const auto r = klvr_test::run_python("tests/refinement/cycles/oracles/cell_esd_propagation.py", {kind});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    int k = 0;
    in >> k;
    int num[6];
    double mult[6], v[6], cell[6], sig[6];
    for (int& n : num) in >> n;
    for (double& m : mult) in >> m;
    for (double& x : v) in >> x;
    // Replaced for each kind, so no covariance of the previous one survives beyond the k x k
    // block.
    rjac = rt::Array2<float>(10, 10, 0.0f);
    for (int j = 1; j <= k; ++j)
      for (int i = 1; i <= k; ++i) {
        double c = 0.0;
        in >> c;
        rjac(i, j) = static_cast<float>(c);
      }
    for (double& x : cell) in >> x;
    for (double& x : sig) in >> x;
    ASSERT_TRUE(in);
    set_coefficients(v, num, mult);
    // Filled with -1 so that an element left unwritten fails the comparisons below.
    rt::Array2<float> cov(6, 6, -1.0f);
    rt::Array1<float> out(6, 0.0f);
    cell_covariance_matrix(pattern, cov.view(), out.view(), phase);
    for (int i = 1; i <= 6; ++i) {
      // Relative for the lengths (1e-4 for an edge of 5), absolute for the angles.
      const double tol_cell = i <= 3 ? 2e-5 * cell[i - 1] : 2e-3;
      EXPECT_NEAR(out(i), cell[i - 1], tol_cell) << "parameter " << i;
      // The diagonal holds sigmas, not variances. The share of sig[0] keeps the tolerance above
      // zero where the expected sigma is 0.
      EXPECT_NEAR(cov(i, i), sig[i - 1], 2e-3 * sig[0] + 1e-3 * sig[i - 1]) << "sigma " << i;
    }
    // Off the diagonal: the coefficients' covariance.
    for (int s = 1; s <= 6; ++s)
      for (int t = 1; t <= 6; ++t)
        if (s != t) {
          // Two coefficients with the same number share one refined parameter, so their element is
          // a diagonal one of rjac; an unrefined one gives 0.
          const float e = (num[s - 1] && num[t - 1]) ? rjac(num[s - 1], num[t - 1]) : 0.0f;
          EXPECT_EQ(cov(s, t), e) << s << "," << t;
        }
    if (std::string(kind) == "cubic") {
      EXPECT_EQ(cov(1, 1), cov(2, 2));  // a = b: the same sigma
      EXPECT_EQ(out(4), 90.0f);
      EXPECT_EQ(cov(4, 4), 0.0f);
    }
    if (std::string(kind) == "monoclinic") {
      EXPECT_GT(out(5), 90.0f);  // obtuse beta kept
    }
  }
}

TEST(CyclesCellCovariance, NothingRefinedGivesZeroSigmasAndTheCell) {
  // Orthorhombic 4 x 5 x 6.
  const double v[6] = {1.0 / 16, 1.0 / 25, 1.0 / 36, 0, 0, 0};
  const int num[6] = {0, 0, 0, 0, 0, 0};
  const double mult[6] = {1, 1, 1, 1, 1, 1};
  set_coefficients(v, num, mult);
  // Nonzero everywhere, so using any element in spite of the zero numbers would show up in cov.
  rjac = rt::Array2<float>(4, 4, 7.0f);
  rt::Array2<float> cov(6, 6, -1.0f);
  rt::Array1<float> out(6, 0.0f);
  cell_covariance_matrix(pattern, cov.view(), out.view(), phase);
  const float expected[6] = {4, 5, 6, 90, 90, 90};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_NEAR(out(i), expected[i - 1], 1e-5f);
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(cov(i, j), 0.0f);
  }
}

TEST(CyclesCellCovariance, CrossCoefficientWithoutVarianceGivesNoAngleSigma) {
  // Monoclinic, E refined but with a variance below 1e-30.
  const double v[6] = {0.02, 0.03, 0.01, 0.0, 0.004, 0.0};
  // The fifth coefficient has number 4, so its variance is rjac(4, 4), not rjac(5, 5).
  const int num[6] = {1, 2, 3, 0, 4, 0};
  const double mult[6] = {1, 1, 1, 1, 1, 1};
  set_coefficients(v, num, mult);
  rjac = rt::Array2<float>(4, 4, 0.0f);
  for (int i = 1; i <= 3; ++i) rjac(i, i) = 1e-8f;
  rjac(4, 4) = 1e-31f;
  rjac(1, 4) = rjac(4, 1) = 1e-9f;  // covariances alone carry variance into beta
  rt::Array2<float> cov(6, 6, 0.0f);
  rt::Array1<float> out(6, 0.0f);
  cell_covariance_matrix(pattern, cov.view(), out.view(), phase);
  EXPECT_NE(out(5), 90.0f);
  EXPECT_EQ(cov(5, 5), 0.0f);
  // The lengths keep their sigmas: the zero above concerns the angle alone.
  EXPECT_GT(cov(1, 1), 0.0f);
}
