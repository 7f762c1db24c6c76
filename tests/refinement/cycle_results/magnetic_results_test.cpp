// The magnetic results of a cycle: moment lengths and components with their
// standard deviations against gemmi's orthogonalisation, the range rules,
// the orthogonal imaginary part, the closure of the domain populations, the
// recording by parameter number, when imaginary parts are listed, and the
// positions taken from a symmetry-mode phase.
// ctest-labels: oracle
#include "refinement/cycle_results/magnetic_results.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_wiring.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "tests/refinement/cycle_results/cycle_results_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace t = tessaro;
namespace cm = klvr_crystal_metrics;
using Cov = std::array<std::array<float, 3>, 3>;

namespace {

// Kept at file scope because the lambdas that SetUp installs as sink bodies capture nothing. SetUp
// clears it, so one test does not see the lines of another.
std::vector<std::string> sink_lines;

// Reading stops at the first token that is not a number, without an error. Stray text in the
// oracle's output therefore shortens the vector, and the callers' size assertions catch it before
// any element is indexed.
std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  double x = 0.0;
  while (in >> x) v.push_back(x);
  return v;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

struct Cell6 {
  float a, b, c, alpha, beta, gamma;
};

// Uses the same crystal-metrics routine that fills phase_cells, so the functions under test get a
// complete cell and not just six numbers.
cm::Cell_Type make_cell(const Cell6& c) {
  cm::Cell_Type cell;
  cm::set_crystal_cell(cm::Vec3f(c.a, c.b, c.c), cm::Vec3f(c.alpha, c.beta, c.gamma), cell, std::string_view("A"));
  return cell;
}

// The order is alpha, beta, gamma. The cosines are taken in double and then narrowed, so 90
// degrees gives about 6e-17 and not an exact 0; tests with right angles must allow for that.
std::array<float, 3> cosines(const Cell6& c) {
  const double d = 0.017453292519943295;
  return {static_cast<float>(std::cos(c.alpha * d)), static_cast<float>(std::cos(c.beta * d)),
          static_cast<float>(std::cos(c.gamma * d))};
}

// One case per line: the kind, six cell constants, three moment values and the covariance row by
// row, 19 fields in all. The Python oracle reads this layout, so both sides have to change
// together.
std::string oracle_line(const char* kind, const Cell6& c, const std::array<float, 3>& v, const Cov& cov) {
  std::ostringstream s;
  // Nine significant digits are enough to bring any float back unchanged, so the oracle works on
  // the same inputs as the code under test.
  s.precision(9);
  s << kind << ' ' << c.a << ' ' << c.b << ' ' << c.c << ' ' << c.alpha << ' ' << c.beta << ' ' << c.gamma;
  for (float x : v) s << ' ' << x;
  for (const auto& row : cov)
    for (float x : row) s << ' ' << x;
  s << '\n';
  return s.str();
}

// Tests also pick these cells by position: 0 is cubic, 2 triclinic and 3 hexagonal. Append new
// cells at the end, and note that the expected oracle output grows with the table.
const Cell6 cells[] = {
    {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f},
    {4.0f, 5.5f, 7.2f, 90.0f, 104.5f, 90.0f},
    {5.1f, 6.3f, 7.4f, 78.0f, 95.0f, 112.0f},
    {3.9f, 3.9f, 6.1f, 90.0f, 90.0f, 120.0f},
};
// Symmetric, with variances on the diagonal: the first two standard deviations are 0.02 and 0.03.
// The off-diagonal terms are not zero, so a propagation that dropped the covariances would
// disagree with the oracle. The same matrix serves Cartesian components and the spherical triple.
const Cov covariance = {{{4.0e-4f, 1.0e-4f, -0.5e-4f}, {1.0e-4f, 9.0e-4f, 2.0e-4f}, {-0.5e-4f, 2.0e-4f, 2.5e-4f}}};

// Each test starts from one magnetic phase with two atoms in a single pattern. Tests change the
// global state in place, call the shift routines through cycle() or directly, and then read
// values, records or listing files back.
class MagneticResults : public ::testing::Test {
 protected:
  // The small run comes first and the resets follow it, so the settings below land on a clean
  // state. Whatever a test needs beyond one phase with jbt 1 and two atoms it must set itself.
  void SetUp() override {
    cycle_results_test::start_small_run(1, 12);
    t::reset_atom_state();
    t::reset_phase_state();
    t::install_magnetic_results();
    t::run_control.nph = 1;
    // Must stay equal to the cycle number that cycle() passes for a final call.
    t::run_control.ncy = 5;
    t::run_control.sho = 0;
    t::run_control.nref_par = 6;
    t::phase_control.ph_contr(1)(1) = 1;
    t::phase_control.jbt(1) = 1;
    t::phase_control.nat(1) = 2;
    t::phase_control.hel(1) = 0;
    t::phase_control.magdom_index(1) = 0;
    t::k_equiv_minus_k = {};
    for (int a = 1; a <= 2; ++a) {
      t::atom_texts.label[static_cast<std::size_t>(a - 1)] = a == 1 ? "Fe1   " : "Fe2   ";
      t::atom_texts.n_t[static_cast<std::size_t>(a - 1)] = 1;
    }
    set_cell({5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f});
    // Unit 2 is the parameter file, 7 the full listing and 8 the summary. Replacing the files
    // empties what an earlier test left under the same names, which the text searches rely on.
    for (int u : {2, 7, 8}) {
      std::string name = u == 2 ? "mag.rpa" : (u == 7 ? "mag.out" : "mag.sum");
      rt::OpenOptions o;
      o.status = rt::OpenStatus::replace;
      ASSERT_EQ(rt::open_unit(u, name, o), 0);
    }
    sink_lines.clear();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view text) { sink_lines.emplace_back(text); };
    b.value_line = [](std::string_view text, std::int32_t, float, std::int32_t) { sink_lines.emplace_back(text); };
    t::install_sink_bodies(b);
  }
  // Units, sink bodies and refinement arrays are global, so all three are released here; otherwise
  // the next test would inherit open files and the lambdas of this one.
  void TearDown() override {
    rt::close_all_units();
    t::reset_sink_bodies();
    t::deallocate_refinement_arrays();
  }
  static void set_cell(const Cell6& c) {
    // The cell is held twice, as a full metric object and as six plain parameters. Both are
    // written together so that code reading either one sees the same cell.
    t::phase_cells(1) = make_cell(c);
    t::phase_pattern_state.cell_parameters(1)(1) = {c.a, c.b, c.c, c.alpha, c.beta, c.gamma};
  }
  // Slot s of atom a refined as parameter n with multiplier m and solution
  // (vx, C).
  static void refine(int a, int s, int n, float m, float vx, float c) {
    // The slot moves by m * vx and its sigma is |m| * sqrt(C): m = -0.5, vx = 0.2 and C = 1e-4
    // give a shift of -0.1 and a sigma of 0.005. Solution and variance belong to the number n, so
    // a second call with the same n overwrites them for every slot that shares it.
    t::atom_parameters.number(a, s) = n;
    t::atom_parameters.code(a, s) = m;
    t::vx(n) = vx;
    t::rjac(n, n) = c;
  }
  static void cycle(bool final_call = false) {
    // Cycle 5 equals ncy and makes this the final call; cycle 2 is an ordinary one. The shift call
    // has to be started before the phase is processed.
    t::start_shift_call(final_call ? 5 : 2, 0);
    t::apply_magnetic_shifts_of_phase(1);
  }
  static std::string listing(int unit, const char* name) {
    // The unit is still open, so buffered text must be flushed before the file is read by name.
    // Unit and name have to be a pair opened in SetUp.
    rt::flush_unit(unit);
    return klvr_test::read_file(name);
  }
};

TEST_F(MagneticResults, CartesianLengthsAgainstGemmi) {
  const std::array<float, 3> moments[] = {{2.0f, 0.0f, 0.0f}, {1.2f, -0.7f, 2.3f}, {0.0f, 3.1f, -1.4f}};
  // All cases go to the oracle in one run, cells in the outer loop and moments in the inner one.
  // The checking loop below must keep that order, because results are matched by position only.
  std::string input;
  for (const Cell6& c : cells)
    for (const auto& m : moments) input += oracle_line("cart", c, m, covariance);
  const auto r = klvr_test::run_python("tests/refinement/cycle_results/oracles/magnetic_moments.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> o = numbers(r.out);
  // Two numbers per case, length and sigma: 4 cells by 3 moments give 24.
  ASSERT_EQ(o.size(), 2u * std::size(cells) * std::size(moments));
  std::size_t i = 0;
  for (const Cell6& c : cells) {
    for (const auto& m : moments) {
      SCOPED_TRACE(testing::Message() << "cell " << c.a << " " << c.gamma << " moment " << m[1]);
      const t::Moment_Length got = t::cartesian_moment_length(make_cell(c), cosines(c), m, covariance);
      // The tolerances are relative, which works because no moment in the table has zero length.
      EXPECT_NEAR(got.length, o[i], 1e-5 * o[i]);
      EXPECT_NEAR(got.sigma, o[i + 1], 1e-4 * o[i + 1]);
      i += 2;
    }
  }
  // A zero moment has length 0 and standard deviation 0.
  const t::Moment_Length zero =
      t::cartesian_moment_length(make_cell(cells[2]), cosines(cells[2]), {0, 0, 0}, covariance);
  // The derivative of a length divides by the length, so plain propagation would give 0/0 here.
  // The exact comparison also rejects a NaN.
  EXPECT_EQ(zero.length, 0.0f);
  EXPECT_EQ(zero.sigma, 0.0f);
  // A covariance that is not positive gives the magnitude and the warning.
  bool negative = false;
  Cov bad{};
  // With right angles and a moment of (2, 0, 0) the length depends on the first component alone,
  // with derivative 1. The variance is then -1e-4, and the root of its magnitude is the 0.01
  // expected below.
  bad[0][0] = -1.0e-4f;
  const t::Moment_Length n =
      t::cartesian_moment_length(make_cell(cells[0]), cosines(cells[0]), {2.0f, 0.0f, 0.0f}, bad, &negative);
  EXPECT_TRUE(negative);
  EXPECT_NEAR(n.sigma, 0.01f, 1e-6f);
}

TEST_F(MagneticResults, SphericalComponentsAgainstGemmi) {
  // Each triple is length, phi and theta, with the angles in degrees. A negative phi, a theta
  // beyond 90 and a phi of 0 cover components of either sign and a vanishing one.
  const std::array<float, 3> moments[] = {{2.5f, 30.0f, 60.0f}, {1.1f, -120.0f, 135.0f}, {4.0f, 0.0f, 10.0f}};
  std::string input;
  for (const Cell6& c : cells)
    for (const auto& m : moments) input += oracle_line("sph", c, m, covariance);
  const auto r = klvr_test::run_python("tests/refinement/cycle_results/oracles/magnetic_moments.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> o = numbers(r.out);
  // Six numbers per case, the three components followed by their three sigmas: 4 by 3 by 6 gives
  // 72.
  ASSERT_EQ(o.size(), 6u * std::size(cells) * std::size(moments));
  std::size_t i = 0;
  for (const Cell6& c : cells) {
    for (const auto& m : moments) {
      SCOPED_TRACE(testing::Message() << "cell " << c.a << " " << c.gamma << " phi " << m[1]);
      const t::Moment_Components got = t::spherical_moment_components(make_cell(c), m[0], m[1], m[2], covariance);
      for (std::size_t k = 0; k < 3; ++k) {
        // Components may be close to zero, so the tolerance is absolute below 1 and relative above
        // it. The sigmas do the same with a limit of 1e-3.
        EXPECT_NEAR(got.value[k], o[i + k], 2e-5 * std::max(1.0, std::fabs(o[i + k])));
        EXPECT_NEAR(got.sigma[k], o[i + 3 + k], 2e-4 * std::max(1e-3, o[i + 3 + k]));
      }
      i += 6;
    }
  }
}

// The range rules after each refined slot: the value the shift gives and
// the value kept.
TEST_F(MagneticResults, RangeRules) {
  struct Case {
    const char* what;
    int jbt, hel, slot;
    float start, shifted, kept;
    int other_slot;  // a slot the rules look at whatever the refined one
    float other_start, other_kept;
  };
  // Angles lose one turn, so 370 becomes 10 and -400 becomes -40; phases lose whole units with
  // their sign kept, so 1.25 becomes 0.25 and -1.25 becomes -0.25. The length floor looks at
  // magnitude: -0.0004 is raised to +0.001 while -0.5 stays. Helical phases use a floor of 0.0001
  // instead. The rows that keep their value pin down which slots and phase types each rule leaves
  // alone.
  const Case cases[] = {
      {"spherical length near zero", -1, 0, 6, 0.5f, -0.0004f, 0.001f, 0, 0, 0},
      {"spherical negative length kept", -1, 0, 6, 0.5f, -0.5f, -0.5f, 0, 0, 0},
      {"Rphi above a turn", -1, 0, 7, 10.0f, 370.0f, 10.0f, 0, 0, 0},
      {"Rphi below minus a turn", -1, 0, 7, -10.0f, -370.0f, -10.0f, 0, 0, 0},
      {"Im never wrapped", -1, 0, 9, 10.0f, 370.0f, 370.0f, 0, 0, 0},
      {"spherical length floor on another slot", -1, 0, 8, 30.0f, 40.0f, 40.0f, 6, 0.0f, 0.001f},
      {"magnetic phase", 1, 0, 12, 0.2f, 1.25f, 0.25f, 0, 0, 0},
      {"negative magnetic phase", 1, 0, 12, -0.2f, -1.25f, -0.25f, 0, 0, 0},
      {"Cartesian component not floored", 1, 0, 6, 1.0f, -0.0004f, -0.0004f, 0, 0, 0},
      {"user-defined phase slot kept", 5, 0, 12, 0.2f, 1.25f, 1.25f, 0, 0, 0},
      {"user-defined slot 7 wrapped", 5, 0, 7, 10.0f, 370.0f, 10.0f, 0, 0, 0},
      {"user-defined slot 15 wrapped", 5, 0, 15, 10.0f, -400.0f, -40.0f, 0, 0, 0},
      {"user-defined slot 8 kept", 5, 0, 8, 10.0f, 370.0f, 370.0f, 0, 0, 0},
      {"helical Chi wrapped, Mr floored", -1, 2, 8, 10.0f, 370.0f, 10.0f, 6, 0.00005f, 0.0001f},
      {"helical Mi floored positive", -1, 2, 7, 0.5f, -0.00005f, 0.0001f, 0, 0, 0},
      {"helical phase not reduced", -1, 2, 12, 0.2f, 1.25f, 1.25f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the parameter numbers of the previous case, which would otherwise still be tied to
    // parameter 1 and shift a second slot.
    t::atom_parameters.clear();
    t::phase_control.jbt(1) = c.jbt;
    t::phase_control.hel(1) = c.hel;
    t::phase_control.nat(1) = 1;
    // Slots 6 and 7 get a harmless length of 1 so that no floor acts unless the case asks for it.
    // The case's own values are written afterwards and must stay after these defaults.
    t::atom_parameters.value(1, 6) = 1.0f;
    t::atom_parameters.value(1, 7) = 1.0f;
    if (c.other_slot != 0) t::atom_parameters.value(1, c.other_slot) = c.other_start;
    t::atom_parameters.value(1, c.slot) = c.start;
    // With a multiplier of 1 the solution is simply the distance to the wanted value, for example
    // 370 - 10 = 360.
    refine(1, c.slot, 1, 1.0f, c.shifted - c.start, 1.0e-4f);
    cycle();
    EXPECT_NEAR(t::atom_parameters.value(1, c.slot), c.kept, 2e-5f);
    if (c.other_slot != 0) {
      EXPECT_NEAR(t::atom_parameters.value(1, c.other_slot), c.other_kept, 1e-7f);
    }
    // The record holds the value after the rules.
    EXPECT_FLOAT_EQ(t::valx(1), t::atom_parameters.value(1, c.slot));
  }
}

// The imaginary part made orthogonal to the real part, and the cases where
// the rule has no answer and the values stay.
TEST_F(MagneticResults, OrthogonalImaginaryPart) {
  struct Case {
    const char* what;
    int jbt;
    Cell6 cell;
    std::array<float, 6> v;  // slots 6 .. 11
    bool changed;
  };
  const Cell6 tri = cells[2], hex = cells[3], cubic = cells[0];
  // Two directions with polar angles t1 and t2 can only enclose angles from |t1 - t2| up to t1 +
  // t2. For 30 and 40 that is 10 to 70 degrees, so no azimuth gives a right angle. For 10 and 120
  // it is 110 to 130, so this row can only pass if a polar angle changes too. In the zero-divisor
  // row the real part lies along a with right angles, so slot 11 drops out of the product and
  // cannot cancel the 0.3 left by slot 9.
  const Case cases[] = {
      {"Cartesian, triclinic", 1, tri, {1.0f, 0.5f, 2.0f, 0.3f, -0.4f, 9.0f}, true},
      {"Cartesian, hexagonal", 1, hex, {2.0f, 1.0f, -0.5f, 1.0f, 0.2f, 9.0f}, true},
      {"Cartesian, zero divisor", 1, cubic, {1.0f, 0.0f, 0.0f, 0.3f, 0.2f, 9.0f}, false},
      {"spherical", -1, tri, {2.0f, 30.0f, 60.0f, 1.0f, 5.0f, 70.0f}, true},
      {"spherical, far apart", -1, tri, {2.0f, 30.0f, 10.0f, 1.0f, 5.0f, 120.0f}, true},
      {"spherical, no solution", -1, tri, {2.0f, 30.0f, 30.0f, 1.0f, 5.0f, 40.0f}, false},
      {"spherical, zero sine", -1, tri, {2.0f, 30.0f, 0.0f, 1.0f, 5.0f, 20.0f}, false},
  };
  constexpr double d = 0.017453292519943295;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t::atom_parameters.clear();
    t::phase_control.jbt(1) = c.jbt;
    for (int s = 6; s <= 11; ++s) t::atom_parameters.value(1, s) = c.v[static_cast<std::size_t>(s - 6)];
    t::atom_parameters.number(1, c.jbt == 1 ? 8 : 7) = 1;
    t::orthogonal_imaginary_part(1, 1, cosines(c.cell));
    auto v = [](int s) { return static_cast<double>(t::atom_parameters.value(1, s)); };
    if (!c.changed) {
      // Exact comparison of all six slots: when there is no answer, not even a rounding change is
      // accepted.
      for (int s = 6; s <= 11; ++s) EXPECT_EQ(v(s), c.v[static_cast<std::size_t>(s - 6)]) << "slot " << s;
      continue;
    }
    // The norm stays 1 for the spherical case, whose directions are unit vectors. The Cartesian
    // case divides by both lengths, so the value tested is the cosine of the angle in either case.
    double product = 0.0, norm = 1.0;
    if (c.jbt == 1) {
      const auto g = cosines(c.cell);  // metric of the unit vectors along a, b, c
      // cosines() returns alpha, beta, gamma, so the entry between a and b is g[2], between a and
      // c g[1], and between b and c g[0].
      const double G[3][3] = {{1, g[2], g[1]}, {g[2], 1, g[0]}, {g[1], g[0], 1}};
      const double r[3] = {v(6), v(7), v(8)}, im[3] = {v(9), v(10), v(11)};
      double rr = 0.0, ii = 0.0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          product += r[i] * G[i][j] * im[j];
          rr += r[i] * G[i][j] * r[j];
          ii += im[i] * G[i][j] * im[j];
        }
      norm = std::sqrt(rr * ii);
    } else {
      // The lengths in slots 6 and 9 are left out because they do not affect whether the two parts
      // are perpendicular.
      auto unit = [&](double phi, double theta) {
        return std::array<double, 3>{std::sin(theta * d) * std::cos(phi * d), std::sin(theta * d) * std::sin(phi * d),
                                     std::cos(theta * d)};
      };
      const auto r = unit(v(7), v(8)), im = unit(v(10), v(11));
      product = r[0] * im[0] + r[1] * im[1] + r[2] * im[2];
    }
    EXPECT_NEAR(product / norm, 0.0, 2e-6);
  }
}

// Domain populations: shifts, the closure to one and the records.
TEST_F(MagneticResults, DomainPopulations) {
  struct Pop {
    int domain, which;  // 1 or 2 (chirality partner)
    // The parameter number is stored as a float, as in the domain set, and cast to int for
    // indexing; 0 means the population is not refined.
    float value, number, m, vx, c;
  };
  struct Case {
    const char* what;
    int count;
    bool chiral;
    std::vector<Pop> pops;
    int closed_domain, closed_which;
    int record;          // parameter number to look at
    float valx, svalx;   // its record
    float listed_sigma;  // sigma of the first population in the work array
  };
  // The first row gives 0.35 and 0.28, so the third domain closes at 0.37 whatever its starting
  // 0.9. In the chiral row 0.3 + 0.3 + 0.25 leaves 0.15 for the last partner. In the shared-number
  // row domain 1 falls to 0.2 and domain 2 rises to 0.35; the second has the positive multiplier,
  // so the record is 0.35 with sigma 0.5 * 0.01, while domain 1 still lists its own 0.01.
  const Case cases[] = {
      {"three domains, two refined",
       3,
       false,
       {{1, 1, 0.3f, 1, 1.0f, 0.05f, 1e-4f}, {2, 1, 0.3f, 2, 1.0f, -0.02f, 4e-4f}, {3, 1, 0.9f, 0, 0, 0, 0}},
       3,
       1,
       2,
       0.28f,
       0.02f,
       0.01f},
      {"chiral set closes the partner of the last domain",
       2,
       true,
       {{1, 1, 0.2f, 1, 1.0f, 0.1f, 1e-4f},
        {1, 2, 0.3f, 0, 0, 0, 0},
        {2, 1, 0.25f, 0, 0, 0, 0},
        {2, 2, 0.9f, 0, 0, 0, 0}},
       2,
       2,
       1,
       0.3f,
       0.01f,
       0.01f},
      {"negative multiplier: positive sigma, first visit recorded",
       2,
       false,
       {{1, 1, 0.6f, 1, -1.0f, 0.1f, 1e-4f}, {2, 1, 0.4f, 0, 0, 0, 0}},
       2,
       1,
       1,
       0.5f,
       0.01f,
       0.01f},
      {"shared number: the positive multiplier records",
       3,
       false,
       {{1, 1, 0.3f, 1, -1.0f, 0.1f, 1e-4f}, {2, 1, 0.3f, 1, 0.5f, 0.1f, 1e-4f}, {3, 1, 0.4f, 0, 0, 0, 0}},
       3,
       1,
       1,
       0.35f,
       0.005f,
       0.01f},
      {"partner of a non-chiral set shifted and recorded, not closed",
       2,
       false,
       {{1, 2, 0.1f, 1, 1.0f, 0.2f, 1e-4f}, {1, 1, 0.7f, 0, 0, 0, 0}, {2, 1, 0.2f, 0, 0, 0, 0}},
       2,
       1,
       1,
       0.3f,
       0.01f,
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh set drops the numbers and multipliers of the previous case, including entries the
    // new one does not name.
    t::magdom(1) = t::Magdom_Type{};
    t::phase_control.magdom_index(1) = 1;
    auto& set = t::magdom(1);
    set.count = c.count;
    set.two_components = c.chiral;
    for (const Pop& p : c.pops) {
      const auto i = static_cast<std::size_t>(p.domain - 1), j = static_cast<std::size_t>(p.which - 1);
      set.pop[i][j] = p.value;
      set.number[i][j] = p.number;
      set.code[i][j] = p.m;
      if (p.number != 0) {
        t::vx(static_cast<int>(p.number)) = p.vx;
        t::rjac(static_cast<int>(p.number), static_cast<int>(p.number)) = p.c;
      }
    }
    t::start_shift_call(2, 0);
    int count = 0;
    t::apply_domain_shifts(1, count, true, false);
    float first = 0.0f, second = 0.0f;
    for (int i = 0; i < c.count; ++i) {
      first += set.pop[static_cast<std::size_t>(i)][0];
      second += set.pop[static_cast<std::size_t>(i)][1];
    }
    // Partner populations count towards one only in a chiral set. In the last row the partner ends
    // at 0.3 and is ignored: 0.7 and the closed 0.3 already make one.
    const float total = c.chiral ? first + second : first;
    EXPECT_NEAR(total, 1.0f, 1e-6f);
    // The closed entry is the one named, whatever it held.
    const auto ci = static_cast<std::size_t>(c.closed_domain - 1), cj = static_cast<std::size_t>(c.closed_which - 1);
    // Relies on the closed population being the last entry of pops in each row, and on its
    // starting value differing from the closed result.
    EXPECT_NE(set.pop[ci][cj], c.pops.back().value);
    EXPECT_NEAR(t::valx(c.record), c.valx, 1e-6f);
    EXPECT_NEAR(t::svalx(c.record), c.svalx, 1e-7f);
    EXPECT_NEAR(t::domain_work.sigma[0][0], c.listed_sigma, 1e-7f);
  }
  // The closed population's sigma is that of minus the sum of the refined
  // ones, their covariance included: sqrt(c11 + c22 + 2 c12), here with a
  // correlation of -0.9 (listed as 0 once). In a chiral set the closed
  // partner takes it the same way.
  for (const bool chiral : {false, true}) {
    SCOPED_TRACE(chiral ? "chiral" : "not chiral");
    t::magdom(1) = t::Magdom_Type{};
    auto& set = t::magdom(1);
    set.count = chiral ? 2 : 3;
    set.two_components = chiral;
    set.pop[0][0] = 0.3f;
    set.number[0][0] = 1;
    set.code[0][0] = 1.0f;
    set.pop[1][0] = 0.3f;
    set.number[1][0] = 2;
    set.code[1][0] = 1.0f;
    set.pop[2][0] = 0.4f;
    t::run_control.nref_par = 2;
    t::vx(1) = t::vx(2) = 0.0f;
    t::rjac(1, 1) = 1.0e-4f;
    t::rjac(2, 2) = 4.0e-4f;
    // The covariance is correlation times both sigmas, -0.9 * 0.01 * 0.02 = -1.8e-4, written on
    // both sides of the diagonal to keep the matrix symmetric.
    t::rjac(1, 2) = t::rjac(2, 1) = -0.9f * 1.0e-2f * 2.0e-2f;
    t::start_shift_call(2, 0);
    int count = 0;
    t::apply_domain_shifts(1, count, false, false);
    // 1e-4 + 4e-4 - 3.6e-4 = 1.4e-4, whose root is 0.0118. Without the covariance it would be
    // 0.0224, far outside the tolerance.
    const float want = std::sqrt(1.0e-4f + 4.0e-4f - 2.0f * 0.9f * 1.0e-2f * 2.0e-2f);  // 0.0118
    if (chiral) EXPECT_NEAR(t::domain_work.sigma[1][1], want, 1e-6f);
    else
      EXPECT_NEAR(t::domain_work.sigma[2][0], want, 1e-6f);
  }
  t::run_control.nref_par = 0;

  // The chiral set lists two lines per domain; the non-chiral partner is
  // not listed.
  const std::string out = listing(7, "mag.out");
  EXPECT_TRUE(contains(out, " Chir-Domain # 2 Pop:"));
  EXPECT_TRUE(contains(out, " ==>  MAGNETIC DOMAIN POPULATIONS (value, shift, sigma): "));
}

// Which slot defines the record of a parameter number, and atoms that carry
// no moment.
TEST_F(MagneticResults, MomentRecords) {
  // A lone negative multiplier is recorded at its first visit, with
  // sigma = |m| sqrt(C).
  t::atom_parameters.value(1, 6) = 1.0f;
  refine(1, 6, 1, -1.0f, 0.1f, 4.0e-4f);
  // Slot 7 of atom 1 (m = -0.5) and of atom 2 (m = 0.5) share number 2.
  t::atom_parameters.value(1, 7) = 1.0f;
  refine(1, 7, 2, -0.5f, 0.2f, 1.0e-4f);
  t::atom_parameters.value(2, 7) = 2.0f;
  // One solution of 0.2 moves atom 1 down to 0.9 and atom 2 up to 2.1. The record is expected from
  // atom 2, whose multiplier is positive, although atom 1 is visited first.
  refine(2, 7, 2, 0.5f, 0.2f, 1.0e-4f);
  cycle();
  EXPECT_FLOAT_EQ(t::atom_parameters.value(1, 6), 0.9f);
  EXPECT_FLOAT_EQ(t::valx(1), 0.9f);
  EXPECT_NEAR(t::svalx(1), 0.02f, 1e-7f);
  // The recorded shift is the one applied, multiplier included, so it has the opposite sign of the
  // solution 0.1.
  EXPECT_FLOAT_EQ(t::dvx(1), -0.1f);
  EXPECT_FLOAT_EQ(t::valx(2), 2.1f);
  EXPECT_NEAR(t::svalx(2), 0.005f, 1e-7f);

  // An atom without moment is neither shifted, listed nor recorded.
  t::atom_texts.n_t[0] = 2;
  t::atom_texts.n_t[1] = 0;
  // A marker no shift could produce. The solution of 0.1 is still in place, so if atom 1 were
  // processed its value would go to 0.8 and this entry would be overwritten.
  t::valx(1) = -99.0f;
  cycle();
  EXPECT_FLOAT_EQ(t::atom_parameters.value(1, 6), 0.9f);
  EXPECT_FLOAT_EQ(t::valx(1), -99.0f);
}

// The imaginary part is listed for phases with imaginary components only,
// and not at vectors where -k is equivalent to k.
TEST_F(MagneticResults, ImaginaryPartListed) {
  struct Case {
    const char* what;
    int level, vek, nvk;
    bool completed;
    int equivalent_column;  // column of k_equiv_minus_k set to 1 (0: none)
    bool listed;
  };
  // The rows fix which column is consulted: column 1 for vector 1, so a mark in column 2 changes
  // nothing. For vector -1 in a list of four it is column 3 when the list is completed and column
  // 2 when it is not.
  const Case cases[] = {
      {"imaginary components, no vector", 2, 0, 1, false, 0, true},
      {"some atom with a higher level", 3, 0, 1, false, 0, false},
      {"vector equivalent to its opposite", 2, 1, 1, false, 1, false},
      {"other vector equivalent", 2, 1, 2, false, 2, true},
      {"-k of a completed list", 2, -1, 4, true, 3, false},
      {"-k of a list not completed", 2, -1, 4, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int u : {7, 8}) {
      // Both listings are reopened empty for each case; otherwise text from an earlier listed case
      // would satisfy the search in a later one.
      rt::close_unit(u);
      rt::OpenOptions o;
      o.status = rt::OpenStatus::replace;
      ASSERT_EQ(rt::open_unit(u, u == 7 ? "mag.out" : "mag.sum", o), 0);
    }
    t::k_equiv_minus_k = {};
    // The column number is used as the index directly, without the subtraction of one needed for
    // the atom arrays.
    if (c.equivalent_column != 0) t::k_equiv_minus_k(1)[static_cast<std::size_t>(c.equivalent_column)] = 1;
    t::phase_control.atom_lines(1) = c.level;
    t::phase_control.nvk(1) = c.nvk;
    t::phase_state.minus_k_completed(1) = c.completed;
    t::atom_state.vek[0] = c.vek;
    t::phase_control.nat(1) = 1;
    for (int s = 6; s <= 11; ++s) t::atom_parameters.value(1, s) = 0.5f;
    cycle(true);
    EXPECT_EQ(contains(listing(7, "mag.out"), "-> Imaginary components"), c.listed);
    EXPECT_EQ(contains(listing(8, "mag.sum"), "-> Imag. components"), c.listed);
  }
}

// A magnetic phase takes the positions of the symmetry-mode phase whose
// name carries its tag.
TEST_F(MagneticResults, SymmetryModeLink) {
  // Atoms are numbered through the phases: atom 1 belongs to the symmetry-mode phase, atoms 2 and
  // 3 to the magnetic phase.
  t::run_control.nph = 2;
  t::phase_control.jbt(1) = 6;
  t::phase_control.nat(1) = 1;
  t::phase_control.jbt(2) = 1;
  t::phase_control.nat(2) = 2;
  t::phase_control.ph_contr(2)(1) = 1;
  t::phase_cells(2) = t::phase_cells(1);
  t::atom_state.modes_present = true;
  t::atom_state.n_vector_modes(1) = 2;
  t::atom_state.pol_rows = 2;
  // Two rows for each possible phase, matching pol_rows. The storage must have its final size
  // before the references below are taken, since growing it later would leave them dangling.
  t::atom_state.pol_vectors.assign(2 * t::limits::npht, t::Pol_Vector{});
  t::Pol_Vector& m1 = t::atom_state.pol_vector(1, 1);
  m1.nm = 1;
  m1.atm = "Fe1   ";
  m1.coeff = 0.5f;
  m1.v = {1.0f, 0.0f, -2.0f};
  t::Pol_Vector& m2 = t::atom_state.pol_vector(2, 1);
  m2.nm = 2;
  m2.atm = "O1    ";
  m2.coeff = 1.0f;
  m2.v = {1.0f, 1.0f, 1.0f};
  // Amplitudes of modes 1 and 2. Mode 1 moves Fe1 by amplitude * coeff * vector, 0.2 * 0.5 * (1,
  // 0, -2) = (0.1, 0, -0.2), which takes (0.1, 0.2, 0.3) to (0.2, 0.2, 0.1). Mode 2 belongs to O1;
  // if its 0.7 were added to Fe1 as well, the expected positions would not come out.
  t::phase_pattern_parameters.value(1, 98, 1) = 0.2f;
  t::phase_pattern_parameters.value(1, 99, 1) = 0.7f;
  t::atom_texts.label[0] = "Fe1   ";  // the mode phase's atom
  t::atom_parameters.value(1, 1) = 0.1f;
  t::atom_parameters.value(1, 2) = 0.2f;
  t::atom_parameters.value(1, 3) = 0.3f;
  t::atom_texts.label[1] = "Fe1   ";  // the magnetic phase's atoms
  t::atom_texts.label[2] = "Mn1   ";
  t::atom_texts.n_t[2] = 1;
  t::atom_parameters.value(3, 1) = 0.9f;
  struct Case {
    const char* name;
    bool linked;
  };
  // The digits after the tag must equal the number of the magnetic phase as a whole: magph21
  // begins with magph2 but must not link phase 2.
  const Case cases[] = {{"modes of magph1 ", false}, {"modes of magph2 ", true}, {"modes of magph21", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t::phase_texts.name(1) = c.name;
    // Clears the position copied by a linked case, so that the unlinked case after it really shows
    // that nothing was written.
    for (int s = 1; s <= 3; ++s) t::atom_parameters.value(2, s) = 0.0f;
    t::start_shift_call(2, 0);
    t::apply_magnetic_shifts_of_phase(2);
    if (c.linked) {
      EXPECT_FLOAT_EQ(t::atom_parameters.value(2, 1), 0.2f);
      EXPECT_FLOAT_EQ(t::atom_parameters.value(2, 2), 0.2f);
      EXPECT_FLOAT_EQ(t::atom_parameters.value(2, 3), 0.1f);
    } else {
      EXPECT_EQ(t::atom_parameters.value(2, 1), 0.0f);
    }
    // An atom without a match keeps its coordinates.
    EXPECT_FLOAT_EQ(t::atom_parameters.value(3, 1), 0.9f);
  }
}

}  // namespace
