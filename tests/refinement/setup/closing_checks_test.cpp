// ctest-labels: golden
// The tail of the set-up: the varied parameters, the end line, the holes
// of the normal matrix, zero counts and the calculation modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "refinement/state/pattern_input_state.h"
#include "tests/refinement/setup/s2_test_support.h"

using namespace tessaro;
using s2_test::finish;
using s2_test::has_line;
using s2_test::has_text;

namespace {

// NaCl with three refined parameters: the scale (1), the zero point (2)
// and the cell edge (3), numbered.
void nacl_refined() {
  // Each caller gets a fresh run, so numbers and values set by an earlier test or loop pass do not
  // carry over. The numbers 1 to 3 given below fill nref_par without a gap, and valx is indexed by
  // that number, not by the parameter's slot.
  s2_test::start_run();
  s2_test::add_nacl();
  codes_decoded = true;
  run_control.nref_par = 3;
  phase_pattern_parameters.number(1, 1, 1) = 1;
  pattern_parameters.number(1, 1) = 2;
  phase_pattern_parameters.number(1, 6, 1) = 3;
  valx(1) = 0.25f;
  valx(2) = -0.01f;
  valx(3) = 5.0f;  // stale: the lattice constant is copied in
}

}  // namespace

TEST(SetupClosingVaried, NamesAndStartingValues) {
  nacl_refined();
  // The phase's cell edge differs on purpose from the 5.0 held in valx(3). Both the third printed
  // line and the final valx(3) therefore show which of the two values was used.
  phase_pattern_state.cell_parameters(1)(1)[0] = 5.6402f;
  list_varied_parameters();
  const auto lines = finish();
  const std::string dashes = "     " + std::string(62, '-');
  const std::vector<std::string> want = {
      "",
      dashes,
      "      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:",
      dashes,
      "",
      "      ->  Parameter number    1   -> Symbolic Name:       Scale_ph1_pat1    0.25000000E+00",
      "      ->  Parameter number    2   -> Symbolic Name:            Zero_pat1   -0.99999998E-02",
      "      ->  Parameter number    3   -> Symbolic Name:      Cell_A_ph1_pat1    0.56402001E+01",
  };
  // Comparing the whole vector also fixes the order, the blank lines and the absence of further
  // output. The odd last digits are those of single precision: -0.01f is stored as about
  // -0.0099999998 and prints as -0.99999998E-02.
  EXPECT_EQ(lines, want);
  EXPECT_FLOAT_EQ(valx(3), 5.6402f);
}

// The two calls together may leave one line of two blanks, which belongs to the end line. A header
// block printed for an empty parameter list would make the vector longer.
TEST(SetupClosingVaried, NothingWhenNoParameterIsVaried) {
  s2_test::start_run();
  list_varied_parameters();
  write_end_of_preliminary();
  EXPECT_EQ(finish(), std::vector<std::string>{"  "});
  ASSERT_EQ(s2_test::screen.size(), 1u);
  EXPECT_EQ(s2_test::screen[0], " => End of preliminary calculations !");
}

// Parameters a and b share number 3 while c has number 4. The cell holds 3.1 for a and 3.2 for b,
// values that differ only to expose the copy: if b were written after a, valx(3) would end at 3.2.
TEST(SetupClosingVaried, HexagonalAxesCopyOnlyAAndC) {
  nacl_refined();
  s2_test::add_phase(1, "P 63/m m c", 3.0f, 3.0f, 5.0f, 90, 90, 120, {});
  phase_control.laue(1) = 9;
  phase_pattern_parameters.number(1, 6, 1) = 3;
  phase_pattern_parameters.number(1, 7, 1) = 3;  // b follows a, its value not a second copy
  phase_pattern_parameters.number(1, 8, 1) = 4;
  run_control.nref_par = 4;
  phase_pattern_state.cell_parameters(1)(1) = {3.1f, 3.2f, 5.1f, 90, 90, 120};
  list_varied_parameters();
  finish();
  EXPECT_FLOAT_EQ(valx(3), 3.1f);
  EXPECT_FLOAT_EQ(valx(4), 5.1f);
}

// With nref_par = 6, the numbers 2 to 6 have one carrier each: a phase parameter, an atom of each
// phase, a propagation vector and a domain population. If the search skipped one of these tables,
// its number would count as a hole and the check would stop the run.
TEST(SetupClosingHoles, EveryCarrierCountsAndAtomsAreCounted) {
  s2_test::start_run();
  s2_test::add_nacl();
  s2_test::add_phase(2, "P 1", 4, 4, 4, 90, 90, 90, {{"Fe1", "FE", 0, 0, 0, 0, 1}});
  run_control.nref_par = 6;
  pattern_parameters.number(1, 1) = 1;
  // A high slot, so the search has to run far along the phase's parameters and not just over the
  // first few. Slot 64 of atom 3 does the same for the atom table.
  phase_pattern_parameters.number(2, 800, 1) = 2;
  atom_parameters.number(1, 4) = 3;   // phase 1
  atom_parameters.number(3, 64) = 4;  // phase 2
  atom_parameters.number(2, 5) = 1;   // shares number 1 with the zero point: not an atom hit
  phase_control.nvk(2) = 1;
  propagation_vectors.number(3, 1, 2) = 5;
  phase_control.magdom_index(2) = 2;
  magdom(2).count = 1;
  // This 6 is enough to close the hole, yet it is left out of phase 2's count below, which stays
  // at 4. The hole check and the per-phase count thus follow different rules for the same entry.
  magdom(2).number[0][1] = 6.0f;  // only a domain population carries 6
  check_normal_matrix_holes();
  EXPECT_TRUE(finish().empty());
  EXPECT_EQ(phase_setup_state.refined_atom_parameters(1), 1);
  EXPECT_EQ(phase_setup_state.refined_atom_parameters(2), 1);
  // What a phase's N - P subtracts: every number its intensities depend on,
  // each once (the zero point is in both phases' patterns).
  EXPECT_EQ(phase_setup_state.refined_phase_parameters(1)(1), 2);  // 1, 3
  // 1, 2, 4, 5: a record of one component has no chirality population.
  EXPECT_EQ(phase_setup_state.refined_phase_parameters(2)(1), 4);
}

// Numbers 1 and 3 are used out of 4, so 2 and 4 are missing. Both must be reported before the
// stop, which rules out stopping at the first hole, and 4 shows that the last number is checked
// too.
TEST(SetupClosingHoles, MissingNumbersListedThenStop) {
  s2_test::start_run();
  s2_test::add_nacl();
  run_control.nref_par = 4;
  pattern_parameters.number(1, 1) = 1;
  atom_parameters.number(1, 4) = 3;
  EXPECT_THROW(check_normal_matrix_holes(), rt::ProgramStopped);
  const auto lines = finish();
  EXPECT_EQ(lines, (std::vector<std::string>{" => Hole in the matrix!, element   2in the Normal matrix is missing",
                                             " => Hole in the matrix!, element   4in the Normal matrix is missing"}));
  // One screen line for each of the two holes, then the stop text, which must come last.
  ASSERT_EQ(s2_test::screen.size(), 3u);
  EXPECT_TRUE(s2_test::screen[0].find("Hole in the matrix!, missing element:") != std::string::npos);
  EXPECT_EQ(s2_test::screen[2], " Hole(s) in the Normal Matrix ");
}

// A Laue file gives no domain for its reflections (all are read as domain
// 1): refining twin fractions from it is refused at set-up, naming them;
// fixed fractions, or fractions of integrated intensities that carry their
// domains, are left to run.
TEST(SetupClosingLaue, TwinFractionsOfALauePatternAreRefusedByName) {
  struct Case {
    int uni, domains;
    bool refined, refused;
  };
  // Refusal needs three things at once: uni 10, more than one domain and a refined fraction. Each
  // of the later rows takes away just one of them and must pass.
  for (const Case& c : {Case{10, 3, true, true}, Case{10, 3, false, false}, Case{10, 1, true, false},
                        Case{0, 3, true, false}}) {
    SCOPED_TRACE("uni " + std::to_string(c.uni) + ", domains " + std::to_string(c.domains));
    // Setting the run up again in each pass matters: the second case expects no refined fraction,
    // although the first has just put number 4 in that slot.
    nacl_refined();
    pattern_control.uni(1) = c.uni;
    phase_control.n_domains(1) = c.domains;
    if (c.refined) {
      phase_pattern_parameters.number(1, 3, 1) = 4;  // the second fraction (Sc3)
      run_control.nref_par = 4;
    }
    if (!c.refused) {
      EXPECT_NO_THROW(check_laue_twin_fractions());
      // An accepted case must also be silent, with no warning left in the listing.
      EXPECT_TRUE(finish().empty());
      continue;
    }
    EXPECT_THROW(check_laue_twin_fractions(), rt::ProgramStopped);
    const std::string text =
        " Twin fractions of phase 1 cannot be refined from the Laue data of pattern 1, whose reflections carry no "
        "domain: fix the codes of Dom_x2_ph1_pat1";
    // The text starts with its own blank, so the listing line reads " => Twin fractions", while
    // the screen receives the text without the arrow.
    EXPECT_EQ(finish(), std::vector<std::string>{" =>" + text});
    EXPECT_EQ(s2_test::screen, std::vector<std::string>{text});
  }
}

TEST(SetupClosingZeroCounts, VarianceAtOrBelowTheLimit) {
  s2_test::start_run(2, 100, 10);
  pattern_input.npts = {};
  pattern_input.npts(1) = 4;
  pattern_input.npts(2) = 2;
  // The values straddle the limit: 0 and 1.0e-6 are fixed, 1.1e-6 is not, so the limit itself is
  // included. The variance decides, not the count, as the four points all hold 7 counts.
  const float v[4] = {0.0f, 1.0e-6f, 1.1e-6f, 5.0f};
  for (int i = 1; i <= 4; ++i) {
    txv(i, 1) = 10.0f + static_cast<float>(i);
    y(i, 1) = 7.0f;
    var(i, 1) = v[i - 1];
  }
  control_file_head.int_flag(2) = true;  // integrated intensities are left alone
  // A zero variance that would qualify in pattern 1. It has to stay 0 here because of the
  // pattern's int_flag.
  var(1, 2) = 0.0f;
  y(1, 2) = 3.0f;
  fix_zero_counts();
  const auto lines = finish();
  EXPECT_EQ(lines, (std::vector<std::string>{" => Zero counts at step no.      1 at 2theta/TOF/E(KeV):        11.0000  "
                                             "Intensity fixed to 1.0 and variance to 1E6",
                                             " => Zero counts at step no.      2 at 2theta/TOF/E(KeV):        12.0000  "
                                             "Intensity fixed to 1.0 and variance to 1E6"}));
  EXPECT_EQ(y(1, 1), 1.0f);
  EXPECT_EQ(var(2, 1), 1.0e6f);
  EXPECT_EQ(y(3, 1), 7.0f);
  EXPECT_EQ(var(1, 2), 0.0f);
  // Single-crystal runs skip the fix.
  s2_test::start_run(1, 100, 10);
  pattern_input.npts(1) = 1;
  var(1, 1) = 0.0f;
  // The point has zero variance again, so cry = 1 is what must keep the listing empty.
  run_control.cry = 1;
  fix_zero_counts();
  EXPECT_TRUE(finish().empty());
}

TEST(SetupClosingModes, ModesOfContributingPhases) {
  // The defaults describe a phase that contributes and has neither a strain model nor satellites,
  // so a row spells out these fields only where they matter.
  struct Phase {
    int jbt, jtyp, npr;
    bool contributes = true;
    int strain = 0;
    int nvk = 0;
  };
  struct Case {
    const char* what;
    int job, uni;
    std::vector<Phase> phases;
    int mode;
  };
  // Rows with npr 7 end at 10 or 15 and fall back to 10 when the faster path is ruled out; the
  // other rows end at 0, 1 or 5 and fall back to 0. The two rows with a magnetic second phase
  // differ in its contribution alone, which moves the mode from 0 to 1.
  const std::vector<Case> cases = {
      {"nacl, neutrons, pseudo-Voigt", 1, 0, {{0, 1, 5}}, 1},
      {"one X-ray phase, TCH pseudo-Voigt", 0, 0, {{0, 0, 7}}, 15},
      {"X-rays, pseudo-Voigt", 0, 0, {{0, 0, 5}}, 5},
      {"a strain model breaks the fast path", 1, 0, {{0, 1, 5, true, 1}}, 0},
      {"satellites of a profile-matching phase break it", 1, 0, {{0, 1, 5}, {2, 1, 5, true, 0, 1}}, 0},
      {"so do an X-ray phase's", 0, 0, {{2, 0, 5, true, 0, -1}}, 0},
      {"the pseudo-Voigt path takes satellites", 0, 0, {{2, 0, 7, true, 0, 1}}, 10},
      {"two qualifying neutron phases", 1, 0, {{0, 1, 5}, {2, 1, 12}}, 1},
      {"a phase of another pattern is not asked", 1, 0, {{0, 1, 5}, {1, 1, 5, false}}, 1},
      {"a magnetic phase in the pattern", 1, 0, {{0, 1, 5}, {1, 1, 5}}, 0},
      {"TCH in time of flight is not simple", -1, 1, {{0, 1, 7}}, 10},
      {"rigid bodies", 0, 0, {{4, 0, 7}}, 10},
  };
  for (const auto& c : cases) {
    s2_test::start_run();
    pattern_control.job(1) = c.job;
    pattern_control.uni(1) = c.uni;
    // Without this the mode would stay 0 and the listing would hold a single line, as the next
    // test shows.
    run_control.opt = 1;
    int p = 0;
    for (const auto& ph : c.phases) {
      ++p;
      s2_test::add_phase(p, "P 1", 4, 4, 4, 90, 90, 90, {}, {1}, ph.jbt);
      phase_control.job_phase(p)(1) = ph.jtyp;
      phase_state.npr(p)(1) = ph.npr;
      phase_pattern_state.strain_model(p) = ph.strain;
      phase_control.nvk(p) = ph.nvk;
      if (!ph.contributes) phase_control.ph_contr(p)(1) = 0;
    }
    choose_calculation_modes();
    const auto lines = finish();
    EXPECT_EQ(phase_setup_state.calculation_mode(1), c.mode) << c.what;
    ASSERT_EQ(lines.size(), 3u) << c.what;
    EXPECT_EQ(lines[0], " => Optimizations for routine tasks applied:");
    // The name sits in a field of 15 characters, which CM_PSEUDO_VOIGT fills exactly.
    EXPECT_EQ(lines[1], " => Calculation mode for patter#:   1  " + rt::ftext(15, calculation_mode_name(c.mode)));
    EXPECT_EQ(lines[2], " ");
  }
}

TEST(SetupClosingModes, NamesAndNoOptimisation) {
  EXPECT_EQ(calculation_mode_name(1), "CM_NEUTRONS_N");
  EXPECT_EQ(calculation_mode_name(9), "CM_GENERAL");
  EXPECT_EQ(calculation_mode_name(10), "CM_PSEUDO_VOIGT");
  EXPECT_EQ(calculation_mode_name(15), "PV_XRAYS");
  EXPECT_EQ(calculation_mode_name(18), "PV_PROFILEMATCH");
  s2_test::start_run(2);
  s2_test::add_nacl();
  run_control.opt = 0;
  choose_calculation_modes();
  EXPECT_EQ(finish(), std::vector<std::string>{" => No optimization for routine tasks"});
  EXPECT_EQ(phase_setup_state.calculation_mode(1), 0);
}

TEST(SetupClosingModes, LinesMatchTheGfortranGolden) {
  std::vector<std::string> got;
  nacl_refined();
  phase_pattern_state.cell_parameters(1)(1)[0] = 5.6402f;
  list_varied_parameters();
  run_control.opt = 1;
  phase_control.job_phase(1)(1) = 1;
  choose_calculation_modes();  // neutrons, pseudo-Voigt
  pattern_control.job(1) = 0;
  phase_control.job_phase(1)(1) = 0;
  pattern_control.npr(1) = 7;
  phase_state.npr(1)(1) = 7;
  choose_calculation_modes();  // X-rays, TCH pseudo-Voigt
  pattern_input.npts(1) = 2;
  for (int i = 1; i <= 2; ++i) {
    txv(i, 1) = 10.0f + static_cast<float>(i);
    var(i, 1) = 0.0f;
  }
  fix_zero_counts();
  run_control.nref_par = 4;
  // The zero point changes from number 2 to number 1, so 2 loses its carrier, and 4 never had one.
  // The check therefore reports holes 2 and 4. It runs last because it stops the program.
  for (int k : {1, 3}) pattern_parameters.number(k, 1) = k;
  phase_pattern_parameters.number(1, 1, 1) = 0;
  phase_pattern_parameters.number(1, 6, 1) = 0;
  EXPECT_THROW(check_normal_matrix_holes(), rt::ProgramStopped);
  for (const auto& l : finish()) got.push_back(l);
  const auto want = s2_test::golden("closing");
  // The header block comes out as one run of lines.
  const int k = s2_test::find_line(got, want[1]);
  // k is the index of the block's second line, so the block starts at k - 1 and k = 0 would read
  // before the vector.
  ASSERT_GE(k, 1);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(got[static_cast<std::size_t>(k) - 1 + i], want[i]) << i;
  // Past the first eight lines only presence is checked; order and repeats are not.
  for (const auto& l : want) EXPECT_TRUE(has_line(got, l)) << "[" << l << "]";
}
