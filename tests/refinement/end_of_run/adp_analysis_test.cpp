// The principal axes of an atom's displacement ellipsoid in the listing:
// eigenvalues and axes against numpy on gemmi's orthogonalisation (frame
// independent quantities only), and the layout of the listing.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

struct Adp_Case {
  const char* what;
  std::array<float, 6> cell;
  std::array<float, 6> beta;  // x 1e4
};

// The listing analyse_adp writes for one atom of phase 1 in this cell.
std::vector<std::string> listing(const Adp_Case& c) {
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(c.cell[0], c.cell[1], c.cell[2]),
                                         rt::Vec3<float>(c.cell[3], c.cell[4], c.cell[5]), phase_cells(1));
  const std::string name = std::string("adp_") + std::to_string(std::hash<std::string>{}(c.what)) + ".out";
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(7, name, o), 0);
  analyse_adp(1, rt::View1<const float>(c.beta.data(), 6));
  rt::close_unit(7);
  return klvr_test::read_lines(name);
}

// Numbers of the fields after the "----" marks of the lines that hold one.
std::vector<std::vector<double>> rows_after_marks(const std::vector<std::string>& lines, std::size_t first,
                                                  std::size_t count) {
  std::vector<std::vector<double>> rows;
  for (std::size_t i = first; i < first + count; ++i) {
    std::string l = lines.at(i);
    const std::size_t mark = l.find("----");
    l.replace(mark, 4, "    ");
    std::istringstream in(l);
    std::vector<double> r;
    double x;
    while (in >> x) r.push_back(x);
    rows.push_back(r);
  }
  return rows;
}

TEST(EndOfRunAdpAnalysis, AxesAndAnglesAgreeWithAnEigenSolverOnTheSameTensor) {
  const std::vector<Adp_Case> cases{
      {"orthorhombic, diagonal", {5.4f, 6.8f, 7.1f, 90, 90, 90}, {30.0f, 20.0f, 45.0f, 0, 0, 0}},
      {"monoclinic, cross terms", {7.31f, 5.22f, 9.87f, 90, 104.3f, 90}, {42.0f, 61.0f, 18.0f, 0.0f, 9.5f, 0.0f}},
      {"triclinic, every term", {5.1f, 6.3f, 7.7f, 82.0f, 97.5f, 111.0f}, {50.0f, 38.0f, 27.0f, 6.0f, -4.0f, 3.5f}},
      {"hexagonal", {4.9f, 4.9f, 5.4f, 90, 90, 120}, {80.0f, 60.0f, 35.0f, 20.0f, 5.0f, 0}},
  };
  std::string input;
  for (const auto& c : cases) {
    for (float x : c.cell) input += std::to_string(x) + " ";
    for (float x : c.beta) input += std::to_string(x) + " ";
    input += "\n";
  }
  const auto r = klvr_test::run_python("tests/refinement/end_of_run/oracles/adp_axes.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto oracle_lines = klvr_test::split_lines(r.out);
  ASSERT_EQ(oracle_lines.size(), cases.size());
  for (std::size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(cases[n].what);
    std::istringstream in(oracle_lines[n]);
    std::vector<double> o;
    double x;
    while (in >> x) o.push_back(x);
    ASSERT_EQ(o.size(), 13u);
    const auto lines = listing(cases[n]);
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[1], "    U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)");
    auto eigen = rows_after_marks(lines, 2, 3);
    // The listing keeps the solver's order; compare in ascending order.
    std::vector<std::size_t> order{0, 1, 2};
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return eigen[a][0] < eigen[b][0]; });
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(eigen[order[k]][0], o[k], 2e-5);
    // Ueq and Beq (F8.4).
    const double ueq = o[3];
    EXPECT_EQ(lines[6], "    Isotropic temperature factor Uequiv(A**2): " + rt::fmt("(f8.4)", static_cast<float>(ueq)));
    EXPECT_EQ(lines[7], "    Isotropic temperature factor Bequiv(A**2): " +
                            rt::fmt("(f8.4)", static_cast<float>(8 * std::numbers::pi * std::numbers::pi * ueq)));
    EXPECT_EQ(lines[9], "     R.M.S. in ANGSTROMS ------       Angles with A, B, C");
    auto rms = rows_after_marks(lines, 10, 3);
    for (int k = 0; k < 3; ++k) {
      const auto& row = rms[order[k]];
      EXPECT_NEAR(row[0], std::sqrt(o[k]), 5e-5);
      // The axis may point either way: angles t or 180 - t.
      double same = 0.0, opposite = 0.0;
      for (int a = 0; a < 3; ++a) {
        same += std::abs(row[1 + a] - o[4 + 3 * k + a]);
        opposite += std::abs(180.0 - row[1 + a] - o[4 + 3 * k + a]);
      }
      const bool flipped = opposite < same;
      for (int a = 0; a < 3; ++a) {
        const double expect = flipped ? 180.0 - o[4 + 3 * k + a] : o[4 + 3 * k + a];
        EXPECT_NEAR(row[1 + a], expect, 0.02) << "axis " << k << " angle " << a;
      }
    }
    EXPECT_EQ(lines.back(), " ");
  }
}

TEST(EndOfRunAdpAnalysis, EdgeCasesOfTheListing) {
  // Equal betas in a cubic cell: three equal eigenvalues, Ueq equal to each.
  {
    const auto lines = listing({"cubic", {4.0f, 4.0f, 4.0f, 90, 90, 90}, {50.0f, 50.0f, 50.0f, 0, 0, 0}});
    const float u = static_cast<float>(16.0 * 50.0e-4 / (2 * std::numbers::pi * std::numbers::pi));
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(lines[k].substr(0, 15), "     " + rt::fmt("(f10.5)", u));
    EXPECT_EQ(lines[6], "    Isotropic temperature factor Uequiv(A**2): " + rt::fmt("(f8.4)", u));
  }
  // One negative eigenvalue: one message, Ueq and Beq from the signed sum,
  // no r.m.s. block.
  {
    const auto lines = listing({"negative", {5.0f, 5.0f, 5.0f, 90, 90, 90}, {40.0f, 30.0f, -10.0f, 0, 0, 0}});
    std::size_t messages = 0;
    for (const auto& l : lines) messages += l == "   -> Matrix U non-positive definite! ";
    EXPECT_EQ(messages, 1u);
    const double s = 25.0 * (40.0 + 30.0 - 10.0) * 1e-4 / (2 * std::numbers::pi * std::numbers::pi) / 3.0;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "    Isotropic temperature factor Uequiv(A**2): " + rt::fmt("(f8.4)", static_cast<float>(s))),
              lines.end());
    for (const auto& l : lines) EXPECT_EQ(l.find("R.M.S."), std::string::npos);
    EXPECT_EQ(lines.back(), "");
  }
  // An axis along c of an orthogonal cell: angles 90, 90 and 0 (or 180).
  {
    const auto lines = listing({"along c", {5.0f, 6.0f, 7.0f, 90, 90, 90}, {10.0f, 20.0f, 60.0f, 0, 0, 0}});
    bool found = false;
    for (const auto& row : rows_after_marks(lines, 10, 3))
      if (std::abs(row[3]) < 1e-3 || std::abs(row[3] - 180.0) < 1e-3) {
        found = true;
        EXPECT_NEAR(row[1], 90.0, 1e-3);
        EXPECT_NEAR(row[2], 90.0, 1e-3);
      }
    EXPECT_TRUE(found);
  }
}

}  // namespace
