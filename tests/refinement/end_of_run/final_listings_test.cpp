// The final listings against golden files written by gfortran with their
// formats: the inverse matrix and the correlations (listing threshold,
// negative and zero diagonal products), the final values, the weight
// fractions and the R-factor block with its .rpa records; and the matrix
// rows of more than 999 parameters.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/phase_state.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

// The writers under test write to fixed units (7, 8 and 2), so a test has to open those units
// before it calls them. Status replace drops what an earlier case left under the same name.
void open_out(int unit, const std::string& name) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(unit, name, o);
}

// Gives the global arrays of the matrix and parameter writers their size, with all numbers 0, so
// that a test sets just the elements it is about. valx and svalx get one element more than npar;
// the tests fill 1 to npar.
void load_matrix(int npar) {
  run_control = Run_Control{};
  run_control.nref_par = npar;
  rjac = rt::Array2<float>(npar, npar, 0.0f);
  vx = rt::Array1<float>(npar, 0.0f);
  nampar = rt::Array1<rt::FixedText<20>>(npar);
  valx = rt::Array1<float>(npar + 1, 0.0f, 0);
  svalx = rt::Array1<float>(npar + 1, 0.0f, 0);
}

// Sets both triangles, so that the result does not depend on which of them a writer reads.
void sym(int i, int j, float v) { rjac(i, j) = rjac(j, i) = v; }

TEST(EndOfRunListings, MatrixCorrelationsAndFinalValuesMatchGolden) {
  load_matrix(5);
  // A correlation is the element over the root of the size of its diagonal product: with 4 and 1
  // the divisor is 2, so 1.9 becomes 95 %. The -1 and the 0 bring in the negative and zero
  // products.
  const float diag[5] = {4.0f, 1.0f, 1.0f, -1.0f, 0.0f};
  for (int i = 1; i <= 5; ++i) rjac(i, i) = diag[i - 1];
  sym(1, 2, 1.9f);      // 95 %: listed
  sym(1, 3, -1.9f);     // -95 %: not listed
  sym(1, 4, -1.0102f);  // negative product: +50.51 %, listed as 51
  sym(1, 5, 1.0f);      // zero product: no value
  sym(2, 3, 0.504f);    // 50.4 %: 50, not listed
  // This pair and the next have the product 1 x -1, so their sizes are 20 % and 60 %, on either
  // side of the listing threshold of 50.
  sym(2, 4, 0.2f);
  sym(3, 4, -0.6f);
  const float shifts[5] = {0.001f, -0.0002f, 0.0f, 1.5e-5f, 0.0f};
  const float values[5] = {0.5123f, -0.0123f, 5.6402f, 1.25f, 0.0f};
  const float sigmas[5] = {0.0012f, 0.0004f, 0.00011f, 0.02f, 0.0f};
  const char* names[5] = {"Scale_ph1_pat1", "Zero_pat1", "Cell_A_ph1_pat1", "Biso_Na", "Occ_Cl"};
  for (int i = 1; i <= 5; ++i) {
    vx(i) = shifts[i - 1];
    valx(i) = values[i - 1];
    svalx(i) = sigmas[i - 1];
    nampar(i) = names[i - 1];
  }
  // The three writers append to the same unit, so their order here must be that of the sections in
  // the golden file.
  open_out(7, "listing.out");
  write_inverse_matrix();
  write_correlations();
  write_final_parameters();
  rt::close_unit(7);
  EXPECT_EQ(klvr_test::read_lines("listing.out"), golden("listing.out"));
}

TEST(EndOfRunListings, MatrixRowsOfMoreThan999Parameters) {
  load_matrix(1001);
  for (int i = 1; i <= 1001; ++i) rjac(i, i) = 1.0f;
  open_out(7, "big.out");
  write_inverse_matrix();
  rt::close_unit(7);
  const auto lines = klvr_test::read_lines("big.out");
  // Three head lines, 21 lines of column numbers, then one record per row.
  ASSERT_EQ(lines.size(), 3u + 21u + 1001u);
  // The row number takes 4 columns and a value 11, so these 15 characters are the number 1 and the
  // first diagonal element.
  EXPECT_EQ(lines[24].substr(0, 15), "   1   1.00    ");
  // The row stays one record of 4 + 11011 + 14 = 11029 characters.
  EXPECT_EQ(lines[24].size(), 4u + 1001u * 11u + 14u);
}

TEST(EndOfRunListings, RFactorBlockAndWeightFractionsMatchGolden) {
  run_control = Run_Control{};
  run_control.nph = 2;
  run_control.rpa = 1;
  phase_control = Phase_Control{};
  phase_control.ph_contr(1)(1) = phase_control.ph_contr(2)(1) = 1;
  phase_control.jbt(2) = 1;
  phase_texts.name(1) = "NaCl";
  phase_texts.name(2) = "NaCl magnetic";
  phase_pattern_parameters.clear();
  phase_pattern_parameters.value(1, 1, 1) = 0.5f;
  phase_volumes(1)(1) = {179.4f, 0.0004f, 1.0e-6f};
  phase_volumes(2)(1) = {0.0f, 0.0f, 0.0f};
  phase_state.atz(1) = 233.77f;
  phase_state.atz(2) = 0.0f;
  phase_state.brind(1)(1) = 0.0f;  // below 1e-4: taken and kept as 1
  phase_state.brind(2)(1) = 0.0f;
  r_factor_sums.clear();
  r_factor_sums.bragg(1)(1) = 3.21f;
  r_factor_sums.rf(1)(1) = 2.1f;
  r_factor_sums.bragg(1)(2) = 7.5f;
  // Must run before the block is written, as it fills the fractions that the block lists. It also
  // changes its own input: a brind of 0 is replaced by 1.
  weight_fractions(1);
  EXPECT_FLOAT_EQ(phase_state.brind(1)(1), 1.0f);
  EXPECT_FLOAT_EQ(end_of_run_state.w_fraction(2), 0.0f);
  open_out(7, "block.out");
  open_out(8, "block.sum");
  open_out(2, "block.rpa");
  write_r_factor_block(1);
  rt::close_unit(7);
  rt::close_unit(8);
  rt::close_unit(2);
  EXPECT_EQ(klvr_test::read_lines("block.out"), golden("block.out"));
  EXPECT_EQ(klvr_test::read_lines("block.sum"), golden("block.sum"));
  EXPECT_EQ(klvr_test::read_lines("block.rpa"), golden("block.rpa"));

  // Only a magnetic phase: the sum becomes 1 and every fraction is 0; an
  // integrated-intensity phase is left out of the block.
  phase_control.jbt(1) = 5;
  weight_fractions(1);
  EXPECT_FLOAT_EQ(end_of_run_state.w_fraction(1), 0.0f);
  phase_control.irf(1)(1) = 4;
  // Unit 2 stays closed in this part, so the .rpa records are switched off.
  run_control.rpa = 0;
  open_out(7, "irf.out");
  open_out(8, "irf.sum");
  write_r_factor_block(1);
  rt::close_unit(7);
  rt::close_unit(8);
  for (const auto& l : klvr_test::read_lines("irf.out")) EXPECT_EQ(l.find("Phase:  1"), std::string::npos);
}

// The fraction and its sigma are set by hand, without weight_fractions, so that only the format is
// tested. 99.99 fills the five columns; 99.996 would round to 100.00, six characters, and becomes
// 1.E+2.
TEST(EndOfRunListings, FractionSigmaTooWideForItsFiveColumnsKeepsThemByItsExponent) {
  run_control = Run_Control{};
  run_control.nph = 1;
  phase_control = Phase_Control{};
  phase_control.ph_contr(1)(1) = 1;
  phase_texts.name(1) = "NaCl";
  phase_volumes(1)(1) = {179.4f, 0.0004f, 0.0f};
  r_factor_sums.clear();
  struct Case {
    float sigma;
    const char* listed;
  };
  // 99.99 is the last sigma f5.2 holds; beyond it one exponent digit.
  for (const Case& c : {Case{0.28f, "Fract(%):  100.00( 0.28)"}, Case{99.99f, "Fract(%):  100.00(99.99)"},
                        Case{99.996f, "Fract(%):  100.00(1.E+2)"}, Case{549.39f, "Fract(%):  100.00(5.E+2)"},
                        Case{1.2e9f, "Fract(%):  100.00(1.E+9)"}}) {
    end_of_run_state.w_fraction(1) = 100.0f;
    end_of_run_state.w_sigma(1) = c.sigma;
    open_out(7, "sigma.out");
    open_out(8, "sigma.sum");
    write_r_factor_block(1);
    rt::close_unit(7);
    rt::close_unit(8);
    for (const char* file : {"sigma.out", "sigma.sum"}) {
      const auto lines = klvr_test::read_lines(file);
      ASSERT_GT(lines.size(), 6u);
      // Compared up to the end of the line, so that a sigma running past its columns would show.
      EXPECT_EQ(lines[6].substr(lines[6].find("Fract")), c.listed) << file;
    }
  }
}

TEST(EndOfRunListings, PhaseTenKeepsItsNumberInTheParameterFile) {
  run_control = Run_Control{};
  run_control.nph = 10;
  run_control.rpa = 1;
  phase_control = Phase_Control{};
  phase_control.ph_contr(10)(1) = 1;
  phase_texts.name(10) = "Phase ten";
  phase_pattern_parameters.clear();
  phase_pattern_parameters.value(10, 1, 1) = 0.5f;
  phase_volumes(10)(1) = {100.0f, 0.0f, 0.0f};
  phase_state.atz(10) = 50.0f;
  phase_state.brind(10)(1) = 1.0f;
  r_factor_sums.clear();
  r_factor_sums.bragg(1)(10) = 4.5f;
  weight_fractions(1);
  open_out(7, "ten.out");
  open_out(8, "ten.sum");
  open_out(2, "ten.rpa");
  write_r_factor_block(1);
  rt::close_unit(7);
  rt::close_unit(8);
  rt::close_unit(2);
  const auto lines = klvr_test::read_lines("ten.rpa");
  // One record for each of the ten phases, also for those given no data: phase 9 stands at
  // lines[8] with 0.000.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[8].substr(0, 14), "BRAG9    0.000");
  // The two-digit number makes the name one character longer and moves the value one column to the
  // right, hence 15 characters here and 14 above.
  EXPECT_EQ(lines[9].substr(0, 15), "BRAG10    4.500");
}

}  // namespace
