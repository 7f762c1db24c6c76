// The magnetic listings of a final cycle, to the character, against golden
// files written by gfortran (golden/make_magnetic_goldens.f90): one fixture
// per form, each with its output listing, summary and parameter file.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycle_results/magnetic_results.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_wiring.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "tests/refinement/cycle_results/cycle_results_fixture.h"
#include "tests/support/files.h"

namespace t = tessaro;
namespace cm = klvr_crystal_metrics;

namespace {

// Fixture for a run of one phase with one atom. A test picks the form through phase_control, fills
// the atom's slots with values() and refine(), then hands over to compare(), which applies the
// shifts once and checks the three files written.
class MagneticListings : public ::testing::Test {
 protected:
  // The resets come before the assignments, which would otherwise be lost. The cell set last is a
  // default that a test can replace with its own set_cell call.
  void SetUp() override {
    cycle_results_test::start_small_run(1, 12);
    t::reset_atom_state();
    t::reset_phase_state();
    t::k_equiv_minus_k = {};
    t::install_magnetic_results();
    t::run_control.nph = 1;
    t::run_control.ncy = 5;
    t::run_control.rpa = 1;
    t::run_control.nref_par = 6;
    t::phase_control.ph_contr(1)(1) = 1;
    t::phase_control.nat(1) = 1;
    t::atom_texts.n_t[0] = 1;
    t::phase_control.magdom_index(1) = 0;  // kept by the reset of the state
    t::reset_sink_bodies();
    set_cell(5.0f, 6.0f, 7.0f, 90.0f);
  }
  // Closes the units here as well, because a failed ASSERT in compare() returns before its own
  // close and would leave them open for the next test.
  void TearDown() override {
    rt::close_all_units();
    t::deallocate_refinement_arrays();
  }
  // The cell is held in two places, the metrics of the phase and the parameter list of the
  // pattern; both are written here so that they agree. Alpha and beta stay at 90 degrees.
  static void set_cell(float a, float b, float c, float gamma) {
    cm::set_crystal_cell(cm::Vec3f(a, b, c), cm::Vec3f(90.0f, 90.0f, gamma), t::phase_cells(1), std::string_view("A"));
    t::phase_pattern_state.cell_parameters(1)(1) = {a, b, c, 90.0f, 90.0f, gamma};
  }
  // Fills consecutive slots of atom a: seven values from slot 6 end at slot 12, ten end at slot
  // 15.
  static void values(int a, int first_slot, std::initializer_list<float> v) {
    int s = first_slot;
    for (float x : v) t::atom_parameters.value(a, s++) = x;
  }
  // Ties slot s of atom 1 to refined parameter n with multiplier m. vx is the shift and c the
  // variance, the square of the standard deviation: 1.0e-4 stands for 0.01.
  static void refine(int s, int n, float m, float vx, float c) {
    t::atom_parameters.number(1, s) = n;
    t::atom_parameters.code(1, s) = m;
    t::vx(n) = vx;
    t::rjac(n, n) = c;
  }
  // The final call for phase 1, then the three files against their goldens.
  static void compare(const std::string& form) {
    for (int u : {2, 7, 8}) {
      rt::OpenOptions o;
      o.status = rt::OpenStatus::replace;
      ASSERT_EQ(rt::open_unit(u, u == 2 ? "mag.rpa" : (u == 7 ? "mag.out" : "mag.sum"), o), 0);
    }
    // Cycle 5 equals the ncy of SetUp, which makes this the last cycle.
    t::start_shift_call(5, 0);
    t::apply_magnetic_shifts_of_phase(1);
    // The files must be closed before they are read back, so that all buffered lines are on disk.
    rt::close_all_units();
    for (const char* ext : {"out", "sum", "rpa"}) {
      SCOPED_TRACE(form + "." + ext);
      const auto want = klvr_test::read_lines(
          klvr_test::source_path("tests/refinement/cycle_results/golden/magnetic_" + form + "." + ext));
      const auto got = klvr_test::read_lines(std::string("mag.") + ext);
      // Stops on a different line count, since the loop below indexes got up to the size of want.
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    }
  }
};

TEST_F(MagneticListings, Cartesian) {
  t::phase_control.jbt(1) = 1;
  t::phase_control.atom_lines(1) = 2;  // imaginary components present
  t::phase_control.mom(1) = 1;
  t::atom_texts.label[0] = "Fe1";
  values(1, 6, {1.5f, -0.75f, 2.25f, 0.1f, 0.2f, 0.3f, 0.125f});
  refine(6, 1, 1.0f, 0.01f, 1.0e-4f);
  refine(7, 2, 0.5f, 0.02f, 4.0e-4f);
  // Both halves of the symmetric matrix are set. The correlation of parameters 1 and 2 is 1.0e-5 /
  // (0.01 * 0.02) = 0.05.
  t::rjac(1, 2) = t::rjac(2, 1) = 1.0e-5f;
  refine(9, 3, 1.0f, 0.001f, 1.0e-6f);
  refine(12, 4, 1.0f, 1.0f, 2.5e-5f);
  // A chiral set of two domains; the second population has multiplier -1.
  t::phase_control.magdom_index(1) = 1;
  // A reference, so the writes reach the shared state; the default object clears whatever the set
  // held before.
  auto& set = t::magdom(1);
  set = t::Magdom_Type{};
  set.count = 2;
  set.two_components = true;
  set.pop[0] = {0.4f, 0.1f};
  set.pop[1] = {0.3f, 0.0f};
  set.number[0][0] = 5.0f;
  set.code[0][0] = 1.0f;
  set.number[1][0] = 6.0f;
  set.code[1][0] = -1.0f;
  // refine() serves atom slots only, so the populations get shift and variance by hand. Their
  // numbers 5 and 6 follow the atom's 1 to 4 and use up the nref_par of 6.
  t::vx(5) = 0.02f;
  t::rjac(5, 5) = 1.0e-4f;
  t::vx(6) = 0.01f;
  t::rjac(6, 6) = 4.0e-4f;
  t::cycle_state.mom_count(1) = 3;
  t::cycle_state.mom_mean_wdev(1) = 0.0123f;
  t::cycle_state.mom_rms_dev(1) = 0.05f;
  t::cycle_state.chi2_bragg = 2.5f;
  t::cycle_state.weighted_residual_sum = 1234.5f;
  compare("cartesian");
}

TEST_F(MagneticListings, Spherical) {
  // An oblique cell: with gamma at 120 degrees the a and b axes are no longer orthogonal, unlike
  // in the default cell.
  set_cell(4.0f, 4.0f, 9.0f, 120.0f);
  t::phase_control.jbt(1) = -1;
  t::phase_control.atom_lines(1) = 2;
  t::phase_control.mom(1) = 2;
  t::atom_texts.label[0] = "Mn1";
  values(1, 6, {3.0f, 30.0f, 60.0f, 1.0f, 120.0f, 90.0f, 0.0f});
  refine(6, 1, 1.0f, 0.05f, 1.0e-4f);
  refine(7, 2, 1.0f, 1.0f, 0.25f);
  // Slot 10 starts at 120, so a shift of 250 takes it to 370, past a full turn.
  refine(10, 3, 1.0f, 250.0f, 1.0f);
  refine(12, 4, 1.0f, 0.3f, 1.0e-4f);
  // More restraint terms than the count's field holds.
  t::cycle_state.mom_count(1) = 120;
  t::cycle_state.mom_mean_wdev(1) = 1.5e-3f;
  t::cycle_state.mom_rms_dev(1) = 0.2f;
  t::cycle_state.chi2_bragg = 1.1f;
  t::cycle_state.weighted_residual_sum = 500.0f;
  compare("spherical");
}

TEST_F(MagneticListings, MultiHelical) {
  t::phase_control.jbt(1) = -1;
  // jbt is -1 as in the spherical case; the nonzero hel is what sets this form apart.
  t::phase_control.hel(1) = 2;
  t::atom_texts.label[0] = "Ho1";
  values(1, 6, {5.0f, 0.00005f, 350.0f, 45.0f, 90.0f, 0.0f, 0.9f});
  refine(6, 1, 1.0f, 0.1f, 1.0e-4f);
  // 350 plus 20 passes 360, while the next line uses a multiplier of -1 to turn a shift of 1 into
  // a decrease.
  refine(8, 2, 1.0f, 20.0f, 4.0f);
  refine(10, 3, -1.0f, 1.0f, 1.0f);
  refine(12, 4, 1.0f, 0.2f, 1.0e-4f);
  compare("helical");
}

TEST_F(MagneticListings, BasisFunctions) {
  t::phase_control.jbt(1) = 1;
  t::phase_control.isy(1) = -2;
  // Eleven functions are in use, so the last of the twelve indicators below lies beyond the count.
  t::phase_control.n_bas(1) = 11;
  t::phase_state.ci_indicator(1) = {0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0};
  t::atom_texts.label[0] = "Er1";
  values(1, 6, {1.0f, 0.5f, -0.5f, 0.25f, 0.0f, 0.0f, 0.3f, 0.7f, -0.1f, 0.2f});
  // A standard deviation of 0.00016 lists as 2 (nearest), not 1.
  refine(6, 1, 1.0f, 0.01f, 2.56e-8f);
  refine(12, 2, 1.0f, 0.8f, 1.0e-4f);
  refine(13, 3, 1.0f, 0.05f, 1.0e-4f);
  compare("basis");
}

// Without basis functions the indicator line is empty.
TEST_F(MagneticListings, BasisFunctionsWithoutIndicators) {
  t::phase_control.jbt(1) = 1;
  t::phase_control.isy(1) = -2;
  t::phase_control.n_bas(1) = 0;
  t::atom_texts.label[0] = "Er1";
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  // Opened here and not through compare(), as this case has no golden files and checks only a few
  // lines of the summary.
  for (int u : {2, 7, 8}) ASSERT_EQ(rt::open_unit(u, u == 2 ? "mag.rpa" : (u == 7 ? "mag.out" : "mag.sum"), o), 0);
  t::start_shift_call(5, 0);
  t::apply_magnetic_shifts_of_phase(1);
  rt::close_all_units();
  const auto lines = klvr_test::read_lines("mag.sum");
  // Guards the indexing below, which goes up to lines[6].
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[4], "  =>  Real(0)-Imaginary(1) indicators of basis functions coefficients");
  // The indicator line has no characters at all, whereas the line after it holds one blank; the
  // two are not interchangeable.
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], " ");
}

TEST_F(MagneticListings, UserDefined) {
  t::phase_control.jbt(1) = 5;
  t::atom_texts.label[0] = "Tb1";
  values(1, 6, {4.0f, 30.0f, 0.25f, 10.0f, 20.0f, 0.0f, 0.3f, 1.0f, 2.0f, 3.0f});
  refine(6, 1, 1.0f, 0.1f, 1.0e-4f);
  // The shifts here leave the range of one turn on both sides: 30 + 340 = 370 in slot 7, and 3 -
  // 400 = -397 in slot 15.
  refine(7, 2, 1.0f, 340.0f, 1.0f);
  refine(12, 3, 1.0f, 1.0f, 1.0e-4f);
  refine(15, 4, 1.0f, -400.0f, 1.0f);
  compare("user");
}

}  // namespace
