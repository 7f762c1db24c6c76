// The result files of a finished run against the goldens of
// golden/make_run_result_goldens.f90 (sequential results, time-of-flight
// resolution table, microstructure and profile-point files), and the
// cases around them that the goldens do not show.
// ctest-labels: golden
#include "refinement/end_of_run/run_result_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;
using eor_test::pack;

// Reads a golden from the source tree, so the result does not depend on the directory the test
// runs in.
std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

// A run with one pattern and no other state than the writers read.
void base_run(int npatt = 1) {
  // The arrays are allocated for npatt patterns before any state is filled. Callers set their own
  // values afterwards, because the resets below would wipe them.
  eor_test::allocate(npatt);
  run_control = Run_Control{};
  pattern_control = Pattern_Control{};
  phase_control = Phase_Control{};
  pattern_input = Pattern_Input_State{};
  phase_state = Phase_State{};
  for (auto& row : reflection_phases.nrefl) row.fill(0);
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  propagation_vectors.clear();
  resolution_tables = Resolution_Tables{};
  pattern_blocks = Pattern_Block_State{};
  control_file_head = Control_File_Head{};
  run_identity = Run_Identity{};
  // The writers build their names from this code: abc.seq, abc1.mic and abc_3.qzf in the tests
  // below.
  run_identity.file_code = rt::ftext(512, "abc");
  // These three arrays take the same npatt as the fixture's arrays, so that a test with two or
  // thirty patterns can index each of them by pattern.
  spec_ref = rt::Array2<Logical_Byte>(eor_test::maxreflx, npatt, 0);
  ggi = rt::Array2<float>(eor_test::maxreflx, npatt, 0.0f);
  cci = rt::Array2<float>(eor_test::maxreflx, npatt, 0.0f);
}

// ---- sequential results ----

void seq_run(float chi2, int counter, float v1, float s1, float v2, float s2, float v3, float s3) {
  // Fills one run of a series with two phases and three refined parameters. The arguments are what
  // changes from run to run; everything else is the same in each call. Rpa is left alone, because
  // the writer changes it and the next call must see that change.
  run_dimensions.npatt = 1;
  run_control.nph = 2;
  run_control.nref_par = 3;
  run_identity.data_file_name(1) = rt::ftext(512, "data/run07");
  sequence_counter = counter;
  pattern_input.tsamp(1) = 295.5f;
  pattern_input.numor(1) = 12345;
  control_file_head.global_chi2 = chi2;
  r_factor_sums.clear();
  r_factor_sums.bragg(1)(1) = 4.56f;
  r_factor_sums.rf(1)(1) = 3.21f;
  r_factor_sums.bragg(1)(2) = 7.5f;
  r_factor_sums.rf(1)(2) = 6.25f;
  phase_volumes(1)(1) = {179.4321f, 0.0004f, 0.0f};
  phase_volumes(2)(1) = {64.1f, 0.0025f, 0.0f};
  // Phase 2 is magnetic only: no weight fraction.
  end_of_run_state.w_fraction(1) = 100.0f;
  end_of_run_state.w_sigma(1) = 1.25f;
  end_of_run_state.w_fraction(2) = 0.0f;
  end_of_run_state.w_sigma(2) = 0.0f;
  // The parameter arrays are allocated again on each call, so no value of the run before can reach
  // the second record.
  nampar = rt::Array1<rt::FixedText<20>>(3);
  valx = rt::Array1<float>(3, 0.0f);
  svalx = rt::Array1<float>(3, 0.0f);
  nampar(1) = "Scale_ph1_pat1";
  nampar(2) = "Zero_pat1";
  nampar(3) = "Cell_A_ph1_pat1";
  valx(1) = v1;
  svalx(1) = s1;
  valx(2) = v2;
  svalx(2) = s2;
  valx(3) = v3;
  svalx(3) = s3;
}

TEST(RunResultSeq, FirstRunReplacesTheFileAndLaterRunsAppend) {
  base_run();
  // The old line must be gone afterwards: Rpa -3 starts a new file, and the comparison with the
  // golden would show any line left over.
  klvr_test::write_file("abc.seq", "left from an older series\n");
  run_control.rpa = -3;
  seq_run(1.234567f, 4, 0.0123f, 0.0002f, 0.002f, 0.005f, 5.6402f, 0.0001f);
  write_sequential_results();
  // The writer itself moves Rpa from -3 to -2. Without that change the second run would replace
  // the first one's record instead of adding to it.
  EXPECT_EQ(run_control.rpa, -2);
  // The next run of the series reads -2 from the rewritten control file.
  seq_run(2.5f, 5, 0.0125f, 0.0003f, -0.004f, 0.001f, 5.6405f, 0.0001f);
  write_sequential_results();
  EXPECT_EQ(run_control.rpa, -2);
  // The unit must be free again, since each run of the series opens the file anew.
  EXPECT_FALSE(rt::unit_connected(35));
  EXPECT_EQ(klvr_test::read_lines("abc.seq"), golden("seq_two_runs.seq"));
}

TEST(RunResultSeq, ThirtyPatternsContinueTheParvalRecord) {
  // Thirty patterns make the PARVAL record too long for one line. No parameter is refined and the
  // sums are zero, so the pattern values are what varies: pattern 1 has 10.25 and 1001, pattern 30
  // has 300.25 and 1030.
  base_run(30);
  run_control.rpa = -2;
  run_control.nph = 1;
  run_control.nref_par = 0;
  run_identity.data_file_name(1) = rt::ftext(512, "ramp");
  sequence_counter = 0;
  control_file_head.global_chi2 = 0.0f;
  r_factor_sums.clear();
  phase_volumes(1)(1) = {0.0f, 0.0f, 0.0f};
  end_of_run_state.w_fraction(1) = 0.0f;
  end_of_run_state.w_sigma(1) = 0.0f;
  for (int n = 1; n <= 30; ++n) {
    pattern_input.tsamp(n) = 10.0f * static_cast<float>(n) + 0.25f;
    pattern_input.numor(n) = 1000 + n;
  }
  // An open unit or a file left by another test would turn the creation of a missing file into an
  // append.
  rt::close_unit(35);
  std::remove("abc.seq");
  write_sequential_results();  // Rpa = -2 creates a missing file
  EXPECT_EQ(klvr_test::read_lines("abc.seq"), golden("seq_30_patterns.seq"));
}

TEST(RunResultSeq, UnopenableFileIsReportedAndTheRunGoesOn) {
  base_run();
  seq_run(1.0f, 0, 1.0f, 0.1f, 1.0f, 0.1f, 1.0f, 0.1f);
  // The directory does not exist, so the open fails even though Rpa -3 would allow a new file.
  run_identity.file_code = rt::ftext(512, "no_such_dir/abc");
  run_control.rpa = -3;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  // The error message goes to the listing on unit 7, which therefore has to be open before the
  // writer runs.
  ASSERT_EQ(rt::open_unit(7, "seq_listing.out", o), 0);
  write_sequential_results();
  rt::close_unit(7);
  EXPECT_FALSE(rt::unit_connected(35));
  const auto lines = klvr_test::read_lines("seq_listing.out");
  // One line exactly: the failure is reported once and nothing else is written to the listing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " => Error opening the sequential results file: no_such_dir/abc.seq");
}

// ---- time-of-flight resolution table ----

// Pattern 1: phase 1 (code 10) with five reflections, the second pair
// 0.0005 apart, the fourth below the last line, the fifth special; phase 2
// (|Jbt| = 10) gets no line. Pattern 2: phase 1 with code 5, no line.
void tof_run() {
  base_run(2);
  run_control.nph = 2;
  for (int u = 1; u <= 2; ++u) {
    pattern_control.uni(u) = 1;
    // Res 0 in both patterns gives the table two banks. A test that sets pattern 2 to another
    // value ends the file with bank 1.
    pattern_control.res(u) = 0;
  }
  pattern_control.thmin = {5000.0f, 3000.0f};
  pattern_control.step = {2.5f, 1.25f};
  pattern_control.thmax = {95000.0f, 60000.0f};
  pattern_parameters.value(1, 1) = -3.25f;
  pattern_parameters.value(2, 1) = 6250.125f;
  pattern_parameters.value(3, 1) = -1.5f;
  pattern_parameters.value(1, 2) = 0.5f;
  pattern_parameters.value(2, 2) = 3100.0f;
  pattern_parameters.value(3, 2) = 0.25f;
  pattern_blocks.bank_two_theta(1) = 144.85f;
  pattern_blocks.bank_two_theta(2) = 90.0f;
  phase_state.npr(1)(1) = 10;
  phase_state.npr(1)(2) = 5;
  phase_state.npr(2)(1) = 9;
  phase_control.jbt(2) = -10;
  // The d values are out of order on purpose. The third lies only 0.0005 above the second and the
  // fourth drops from 1.2350 to 1.0, so the rule that compares a line with the last one written is
  // met from both sides.
  const float d[] = {1.1f, 1.2345f, 1.2350f, 1.0f, 2.0f}, pos[] = {6870.5f, 7712.0f, 7715.25f, 6248.0f, 12497.5f};
  const float hg[] = {12.5f, 14.75f, 14.8f, 11.0f, 40.5f}, hl[] = {3.25f, 3.5f, 3.5f, 3.0f, 6.125f};
  const float al[] = {0.125f, 0.11f, 0.11f, 0.13f, 0.0625f}, be[] = {0.03125f, 0.029f, 0.029f, 0.033f, 0.0175f};
  for (int r = 1; r <= 5; ++r) {
    const auto j = static_cast<std::size_t>(r - 1);
    // The index l equals the reflection number, which keeps the five reflections of phase 1
    // distinct.
    irefs(r, 1) = pack(1, 0, 1, 1, r);
    refs_at(r, 4, 1) = d[j];
    refs_at(r, 2, 1) = pos[j];
    halfg(r, 1) = hg[j];
    halfl(r, 1) = hl[j];
    refs_at(r, 5, 1) = al[j];
    refs_at(r, 6, 1) = be[j];
  }
  spec_ref(5, 1) = 1;
  icod(5, 1) = 60;
  phase_pattern_parameters.value(1, 62, 1) = 1.75f;
  // Reflection 6 belongs to phase 2, whose Jbt is -10; it is there to show that the phase is
  // passed over.
  irefs(6, 1) = pack(2, 0, 1, 0, 0);
  refs_at(6, 4, 1) = 3.0f;
  // Pattern 2 has its own first reflection, in phase 1 with profile code 5, so the second bank has
  // a header and no line.
  irefs(1, 2) = pack(1, 0, 1, 0, 0);
  refs_at(1, 4, 2) = 1.5f;
}

// The calls follow the order of a run: table header once, then for each bank its header, its lines
// and its close. The file stays connected between the banks, so the close has to know whether
// another bank follows.
TEST(RunResultTof, TwoBanksWithTheDSpacingRuleAndTheFileClosedAfterTheLast) {
  tof_run();
  write_tof_table_header();
  write_tof_bank_header(1);
  // All five reflections are offered; the writer decides which of them get a line.
  for (int r = 1; r <= 5; ++r) write_tof_table_line(1, 1, r);
  write_tof_table_line(1, 2, 6);
  close_tof_bank(1);
  const int unit = rt::unit_of_file("TOF_irf_file.irf");
  EXPECT_GT(unit, 0) << "the file stays open for the second bank";
  write_tof_bank_header(2);
  write_tof_table_line(2, 1, 1);
  close_tof_bank(2);
  // Closing the last bank also disconnects the file, so the golden is compared with complete
  // contents.
  EXPECT_LE(rt::unit_of_file("TOF_irf_file.irf"), 0);
  EXPECT_EQ(klvr_test::read_lines("TOF_irf_file.irf"), golden("tof_two_banks.irf"));
}

TEST(RunResultTof, PhaseWithPropagationVectorGetsNoLine) {
  tof_run();
  // One propagation vector is enough to exclude the phase, although its profile code is still 10.
  phase_control.nvk(1) = 1;
  write_tof_table_header();
  write_tof_bank_header(1);
  for (int r = 1; r <= 5; ++r) write_tof_table_line(1, 1, r);
  pattern_control.res(2) = 1;  // no second bank: the first closes the file
  close_tof_bank(1);
  const auto lines = klvr_test::read_lines("TOF_irf_file.irf");
  ASSERT_EQ(lines.size(), 15u);
  // The bank is still written, with a point count of 0 and the note that tells the user to remove
  // the line.
  EXPECT_EQ(lines[13], "NPOINTS     0   <- Remove this line and put NPOINTS in the item LIST_SIG_GAM_ALF_BET");
  EXPECT_LE(rt::unit_of_file("TOF_irf_file.irf"), 0);
}

// ---- microstructure ----

struct Mic_Row {
  // One reflection with its total and instrumental breadths. The loop in mic_run copies the
  // breadths to the state arrays; the intensities reach the writer as arguments instead.
  int ph, h, k, l, ivk;
  float twtet, d, hpvo, hgo, ggi2, hlo, hli, eta, icalc, iobs;
};

// Sets up two phases for one kind of abscissa: uni 0 is 2theta, 1 time of flight and 2 energy.
// Phase 1 has profile code 7, phase 2 has code 5 and a propagation vector. A test may change
// single values after this call, but not before it.
void mic_run(int uni) {
  base_run();
  run_control.nph = 2;
  pattern_control.uni(1) = uni;
  pattern_control.res(1) = 1;
  pattern_control.lambda1(1) = 1.5406f;
  phase_texts.name(1) = "Corundum test phase";
  phase_texts.name(2) = "Magnetic phase with a k vector";
  date_line = rt::ftext(70, "    Date: 26/12/2026  Time: 10:30:00.000");
  phase_state.npr(1)(1) = 7;
  phase_state.npr(2)(1) = 5;
  phase_pattern_parameters.value(1, 3, 1) = 0.02f;
  phase_pattern_parameters.value(1, 15, 1) = 0.01f;
  phase_pattern_parameters.value(1, 16, 1) = 0.05f;
  phase_pattern_parameters.value(1, 34, 1) = 0.004f;
  for (int p = 1; p <= 2; ++p) {
    phase_pattern_parameters.value(p, 6, 1) = 0.03f;
    phase_pattern_parameters.value(p, 7, 1) = 0.03f;
    phase_pattern_parameters.value(p, 8, 1) = 0.005f;
  }
  phase_control.nvk(2) = 1;
  propagation_vectors.value(1, 1, 2) = 0.33f;
  propagation_vectors.value(3, 1, 2) = 0.5f;
  // The second row is the edge case of phase 1: its total breadth hlo of 0.0199 is just below the
  // instrumental 0.02. The third row has both at 0.02 and still gives a size, from the rest of its
  // breadth.
  const Mic_Row rows[] = {
      {1, 1, 0, 4, 0, 35.15f, 2.551f, 0.12f, 0.09f, 0.0036f, 0.06f, 0.02f, 0.4f, 1234.5f, 1200.25f},
      {1, 1, 1, 0, 0, 37.78f, 2.3795f, 0.11f, 0.085f, 0.0036f, 0.0199f, 0.02f, 0.3f, 800.0f, 790.5f},
      {1, 1, 1, 3, 0, 43.36f, 2.0853f, 0.1f, 0.08f, 0.0036f, 0.02f, 0.02f, 0.2f, 2000.0f, 2100.0f},
      {2, 1, 0, 0, 1, 20.5f, 4.3312f, 0.15f, 0.11f, 0.0036f, 0.07f, 0.02f, 0.5f, 55.5f, 60.25f},
      {2, 0, 1, 1, 1, 25.0f, 3.56f, 0.15f, 0.11f, 0.0036f, 0.0f, 0.02f, 0.5f, 10.0f, 12.0f}};
  // Numbering runs on across the phases: reflections 1 to 3 belong to phase 1, 4 and 5 to phase 2.
  // The ranges passed to mic_phase depend on it.
  int r = 0;
  for (const Mic_Row& m : rows) {
    ++r;
    irefs(r, 1) = pack(m.ph, 0, m.h, m.k, m.l);
    ihkl(r, 1) = m.ivk;
    refs_at(r, 1, 1) = m.hpvo;
    refs_at(r, 2, 1) = m.twtet;
    refs_at(r, 4, 1) = m.d;
    halfg(r, 1) = m.hgo;
    ggi(r, 1) = m.ggi2;
    halfl(r, 1) = m.hlo;
    cci(r, 1) = m.hli;
    gam(r, 1) = m.eta;
  }
}

// Entry r - 1 of both arrays belongs to reflection r of mic_run, so a row added there needs a
// value in each.
const float mic_icalc[] = {1234.5f, 800.0f, 2000.0f, 55.5f, 10.0f};
const float mic_iobs[] = {1200.25f, 790.5f, 2100.0f, 60.25f, 12.0f};

// Writes the file of phase p in the order the writers need: open, one call for each reflection r1
// to r2, close. The file and the size and strain counts are checked after the close, which also
// has to free the unit.
void mic_phase(int p, int r1, int r2) {
  open_microstructure_file(1, p);
  for (int r = r1; r <= r2; ++r) write_microstructure_line(1, p, r, mic_icalc[r - 1], mic_iobs[r - 1]);
  close_microstructure_file(1, p);
}

// Phase 1 covers the full 2theta file: header, records and the summary that goes with profile code
// 7.
TEST(RunResultMic, TwoThetaPhaseWithResolutionLimitAndSummary) {
  mic_run(0);
  mic_phase(1, 1, 3);
  EXPECT_FALSE(rt::unit_connected(29));
  const auto lines = klvr_test::read_lines("abc1.mic");
  EXPECT_EQ(lines, golden("mic_summary.mic"));
  ASSERT_GE(lines.size(), 27u);
  // The note stands in the record of the reflection whose breadth is below the instrumental one,
  // at a fixed column.
  EXPECT_EQ(lines[7].find("reflection is not broadened"), 82u);
  EXPECT_EQ(lines[26].size(), 90u);
  // Two of the three reflections enter each average; the second, at 0.0199 against 0.02, gives
  // neither a size nor a strain.
  EXPECT_EQ(microstructure_sums.n_size, 2);
  EXPECT_EQ(microstructure_sums.n_strain, 2);
}

// Reflections 4 and 5 have ivk 1 and belong to the phase with the vector (0.33, 0, 0.5). Profile
// code 5 has no summary, so no size is counted.
TEST(RunResultMic, SatelliteIndicesAndNoSummaryBesideProfileSeven) {
  mic_run(0);
  mic_phase(2, 4, 5);
  EXPECT_EQ(klvr_test::read_lines("abc2.mic"), golden("mic_satellite.mic"));
  EXPECT_EQ(microstructure_sums.n_size, 0);
}

TEST(RunResultMic, TimeOfFlightAndEnergyPatterns) {
  // Time of flight: the notice in place of the header, one record a
  // reflection and the summary of profile code 7.
  mic_run(1);
  refs_at(1, 2, 1) = 23100.21f;  // the time of flight, in its columns to a tenth
  pattern_blocks.dtt1_total(1) = 6250.0f;
  phase_pattern_parameters.value(1, 4, 1) = 0.5f;    // Sig-1
  phase_pattern_parameters.value(1, 47, 1) = 0.02f;  // Gam-1
  mic_phase(1, 1, 1);
  auto lines = klvr_test::read_lines("abc1.mic");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "!   Microstructural analysis not available at present for T.O.F.");
  EXPECT_EQ(lines[1].size(), 184u);
  // Eight columns with one decimal: 23100.21 is written as 23100.2 after a blank.
  EXPECT_EQ(lines[1].substr(130, 8), " 23100.2") << lines[1];
  EXPECT_EQ(lines[3].rfind("  Average apparent size   and standard deviation (anisotropy): ", 0), 0u);
  EXPECT_EQ(lines[4].rfind("  Average maximum strain and standard deviation (anisotropy): ", 0), 0u);

  // Intensities are written in full wherever F10.2 holds them (a million
  // and more had lost three digits to an exponent); one of ten million or
  // more keeps its ten columns by its exponent.
  struct Intensities {
    float icalc, iobs;
    const char* columns;
  };
  // The limits of ten columns with two decimals. 1006296.25 and 9999999.00 fill all ten, so they
  // touch their neighbour without a blank. The minus sign makes -1006296.25 eleven characters long
  // and 10000000.00 is eleven as well, so both change to an exponent.
  const Intensities wide[] = {{123456789.0f, 999999.0f, "  1.23E+08 999999.00"},
                              {1006296.25f, 9999999.0f, "1006296.259999999.00"},
                              {-1006296.25f, 10000000.0f, " -1.01E+06  1.00E+07"}};
  for (const Intensities& c : wide) {
    // A fresh state for each pair; opening the file again must also leave only this pair's record
    // in it.
    mic_run(1);
    open_microstructure_file(1, 1);
    write_microstructure_line(1, 1, 1, c.icalc, c.iobs);
    close_microstructure_file(1, 1);
    lines = klvr_test::read_lines("abc1.mic");
    ASSERT_GE(lines.size(), 2u);
    // The record keeps its length in either notation, so the columns after the intensities do not
    // move.
    EXPECT_EQ(lines[1].size(), 184u);
    EXPECT_EQ(lines[1].substr(154, 20), c.columns) << lines[1];
  }

  // Energy: no header, zero breadths, size and strain; the reflection
  // counts in neither average, so the summary says so.
  mic_run(2);
  mic_phase(1, 1, 1);
  lines = klvr_test::read_lines("abc1.mic");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(50, 30), "    0.0000    0.0000    0.0000");
  EXPECT_EQ(lines[0].substr(90, 20), "      0.00    0.0000");
  EXPECT_EQ(lines[2], "  Average apparent size cannot be calculated (no size broadening)! ");
  // The reflection was written but not counted, which is what selects the message above in place
  // of an average.
  EXPECT_EQ(microstructure_sums.n_size, 0);
  EXPECT_EQ(microstructure_sums.n_strain, 0);
}

TEST(RunResultMic, EqualSizesInEveryDirectionHaveNoSpread) {
  // An isotropic size model: every reflection gives the same apparent size
  // and strain, so the spread is zero; sums of squares in single precision
  // had left a few tenths of an angstrom of "anisotropy".
  mic_run(0);
  constexpr int n = 60;
  // Copies reflection 3 over reflections 1 to 60. The packed word is copied too, so reflections 4
  // and 5, which mic_run gave to phase 2, now belong to phase 1 like the rest.
  for (int r = 1; r <= n; ++r) {
    irefs(r, 1) = irefs(3, 1);
    ihkl(r, 1) = ihkl(3, 1);
    // Slots 1 to 4 hold the breadth, the position, the factor and the d spacing; all of them must
    // agree, or the sizes would differ.
    for (int j = 1; j <= 4; ++j) refs_at(r, j, 1) = refs_at(3, j, 1);
    halfg(r, 1) = halfg(3, 1);
    ggi(r, 1) = ggi(3, 1);
    halfl(r, 1) = halfl(3, 1);
    cci(r, 1) = cci(3, 1);
    gam(r, 1) = gam(3, 1);
  }
  open_microstructure_file(1, 1);
  for (int r = 1; r <= n; ++r) write_microstructure_line(1, 1, r, 2000.0f, 2100.0f);
  close_microstructure_file(1, 1);
  const auto lines = klvr_test::read_lines("abc1.mic");
  ASSERT_GE(lines.size(), 2u);
  // The mean itself is checked as well, so a summary that lost its sums could not pass by printing
  // a zero spread.
  EXPECT_EQ(lines[lines.size() - 2], "  Average apparent size   and standard deviation (anisotropy):    710.08 (     0.00)");
  EXPECT_EQ(lines.back(), "  Average maximum strain and standard deviation (anisotropy):    7.0234 (   0.0000)");
}

// ---- profile-point contributions ----

// One profile-matching phase with eleven Gaussian reflections, 20 points
// from 20 by 0.25, an excluded region 22.0 .. 22.5 and every point packing
// reflections 1 .. 11.
void spr_run() {
  // Reflections 1 to 11 run from 20.2 to 24.7 in steps of 0.45, all inside the pattern, which ends
  // at 24.75. Tests that want fewer reflections lower nrefl after this call.
  base_run();
  run_control.nph = 1;
  phase_control.jbt(1) = 2;
  pattern_control.uni(1) = 0;
  pattern_control.nex(1) = 1;
  pattern_control.thmin(1) = 20.0f;
  pattern_control.step(1) = 0.25f;
  pattern_control.thmax(1) = 24.75f;
  pattern_control.asylim(1) = 0.0f;
  pattern_input.npts(1) = 20;
  pattern_input.const_step(1) = 1;
  // The region covers points 9 to 11, since 20 + 0.25 * 8 = 22.0 and 20 + 0.25 * 10 = 22.5.
  control_file_head.exc_low(1, 1) = 22.0f;
  control_file_head.exc_high(1, 1) = 22.5f;
  // The name is given without an extension; the writer adds .spr.
  control_file_head.spr_file_name(1) = rt::ftext(512, "profile_points");
  pattern_parameters.value(1, 1) = 0.02f;
  phase_pattern_parameters.value(1, 1, 1) = 0.5f;
  reflection_phases.nrefl(1)(1) = 11;
  for (int j = 1; j <= 11; ++j) {
    const float fj = static_cast<float>(j);
    irefs(j, 1) = pack(1, 1, j, 0, 0);
    refs_at(j, 2, 1) = 20.2f + 0.45f * (fj - 1.0f);
    refs_at(j, 1, 1) = 0.8f + 0.02f * fj;
    refs_at(j, 3, 1) = 10.0f + fj;
    // A different correction for each reflection, 0.99 down to 0.89, shows in the golden if one
    // reflection's value is used for another.
    corr(j, 1) = 1.0f - 0.01f * fj;
    ff(j, 1) = 100.0f * fj;
  }
  for (int i = 1; i <= 20; ++i) {
    const float fi = static_cast<float>(i);
    txv(i, 1) = 20.0f + 0.25f * (fi - 1.0f);
    // Observed minus calculated is 2 at every point, and the variance is the count plus 10, so a
    // mix-up of the columns changes the file.
    y(i, 1) = 150.0f + 10.0f * fi;
    var(i, 1) = 160.0f + 10.0f * fi;
    yc(i, 1) = 148.0f + 10.0f * fi;
    bk(i, 1) = 100.0f + 0.5f * fi;
    // First reflection plus maxreflx times the last: 1 and 11 for every point. The last one has to
    // follow nrefl when a test changes the number of reflections in range.
    kr(i, 1) = 1 + eor_test::maxreflx * 11;
  }
}

TEST(RunResultSpr, ContributionsOfTheProfileMatchingPhase) {
  spr_run();
  write_profile_point_file(1, 20);
  // A unit number of 0 or less means that no unit is connected to the file.
  EXPECT_LE(rt::unit_of_file("profile_points.spr"), 0) << "the writer closes its file";
  EXPECT_EQ(klvr_test::read_lines("profile_points.spr"), golden("profile_points.spr"));
}

TEST(RunResultSpr, FileNames) {
  const struct {
    const char* given;
    const char* used;
  } cases[] = {{"abc", "abc.spr"}, {"abc.dat", "abc.dat"}, {"abc   ", "abc.spr"}};
  // An extension that is given is kept, and the blanks that pad the fixed-length text do not count
  // as part of the name.
  for (const auto& c : cases) EXPECT_EQ(profile_point_file_name(rt::ftext(512, c.given)), c.used) << c.given;
}

TEST(RunResultSpr, FewPointsAndReflectionsOutsideThePattern) {
  // One selected point: the header says 0 points and no record follows.
  spr_run();
  // One reflection selects one point, the nearest to its peak.
  reflection_phases.nrefl(1)(1) = 1;
  write_profile_point_file(1, 20);
  auto lines = klvr_test::read_lines("profile_points.spr");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "     0     0     0");

  // A reflection below the first point has no point; with no phase of
  // type 2 nothing is selected.
  spr_run();
  // Of two reflections only the second is left inside the pattern, so this again comes down to a
  // single selected point and a count of 0.
  refs_at(1, 2, 1) = 5.0f;
  reflection_phases.nrefl(1)(1) = 2;
  write_profile_point_file(1, 20);
  lines = klvr_test::read_lines("profile_points.spr");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "     0     0     0");
  // The rest of the state stays as it was, so the phase type alone decides that nothing is
  // selected.
  phase_control.jbt(1) = 0;
  write_profile_point_file(1, 20);
  EXPECT_EQ(klvr_test::read_lines("profile_points.spr")[1], "     0     0     0");
}

// Every abscissa and its corrections: the file takes the point nearest
// reflection 1's peak, where the profile file ticks it (reflection 2 at 22
// gives the second point; an energy-dispersive file stops after its count
// line, which counts reflection 1 only when its peak is inside the pattern).
TEST(RunResultSpr, PointsNearestThePeaksWhereTheProfileFileTicksThem) {
  const double rad = 3.14159265358979 / 180.0;
  struct Case {
    // One kind of abscissa with its profile codes. r2 is the stored position of reflection 1 and
    // peak the corrected one, worked out by hand from the values set in the loop.
    const char* what;
    int uni, pattern_npr, phase_npr;
    float r2;
    double peak;
  };
  // With d = 2, Dtt2 of 0.5 adds 0.5 * 4 = 2 in time of flight and 0.5 / 4 = 0.125 in energy. The
  // 0.12 of the 2theta case is the pattern's zero 0.02 plus the phase's 0.1. Profile code 10 takes
  // the stored position as it is, so its peak stays at 20.9.
  const Case cases[] = {
      {"energy with Zero 0.25, zero_i 0.2 and Dtt2 0.5, below the first point uncorrected", 2, 0, 0, 19.8f,
       19.8 + 0.25 + 0.2 + 0.125},
      {"2theta with the phase's zero and displacement", 0, 0, 0, 20.9f,
       20.9 + 0.12 + 0.03 * std::cos(10.45 * rad) - 0.02 * std::sin(20.9 * rad)},
      {"time of flight Npr 9 with Zero 0.3 and zero_i 0.2", 1, 9, 0, 20.9f, 20.9 + 0.3 + 0.2 + 0.5 * 4.0},
      {"time of flight Npr 10 with Zero 0.3 and zero_i 0.2", 1, 10, 0, 20.9f, 20.9},
      {"time of flight, the phase's Npr 10 in a pattern of Npr 9", 1, 9, 10, 20.9f, 20.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spr_run();
    pattern_control.uni(1) = c.uni;
    pattern_control.npr(1) = c.pattern_npr;
    // A phase code of 0 leaves the pattern's code in force. The last case sets 10 in a pattern of
    // 9, and the phase's code must win.
    phase_state.npr(1)(1) = c.phase_npr;
    phase_pattern_parameters.value(1, 95, 1) = 0.1f;
    phase_pattern_parameters.value(1, 96, 1) = 0.03f;
    phase_pattern_parameters.value(1, 97, 1) = -0.02f;
    // The 2theta case keeps the zero of 0.02 from spr_run; the other two kinds get their own zeros
    // and Dtt2.
    if (c.uni != 0) {
      pattern_parameters.value(1, 1) = c.uni == 2 ? 0.25f : 0.3f;
      pattern_blocks.zero_i(1) = 0.2f;
      pattern_blocks.dtt2_total(1) = 0.5f;
    }
    reflection_phases.nrefl(1)(1) = 2;
    refs_at(1, 2, 1) = c.r2;
    refs_at(1, 4, 1) = 2.0f;
    refs_at(2, 2, 1) = 22.0f;
    refs_at(2, 4, 1) = 2.0f;
    // Reflection 2 lies at 22.0, the edge of the region that spr_run excludes, so the region is
    // switched off.
    pattern_control.nex(1) = 0;
    // The packed range ends at 2 here, in step with the two reflections.
    for (int i = 1; i <= 20; ++i) kr(i, 1) = 1 + eor_test::maxreflx * 2;
    // The tick position of the profile file is the reference: both files must apply the same
    // corrections to the peak.
    const double prf = eor_test::prf_tick_of_first(20, 2);
    EXPECT_NEAR(prf, c.peak, 5.1e-5);
    // Points count from 1, hence the final + 1. For time of flight with code 9 the peak is 23.4,
    // and 3.4 / 0.25 = 13.6 rounds to 14, so point 15 is expected; the uncorrected 20.9 would give
    // point 5.
    const int nearest = static_cast<int>(std::lround((c.peak - 20.0) / 0.25)) + 1;
    ASSERT_EQ(static_cast<int>(std::lround((prf - 20.0) / 0.25)) + 1, nearest);
    write_profile_point_file(1, 20);
    const auto lines = klvr_test::read_lines("profile_points.spr");
    ASSERT_GE(lines.size(), 2u);
    // Two selected points give a count of 1, just as a single one gives 0. A count of 0 would mean
    // that the peak of reflection 1 was taken to be outside the pattern.
    EXPECT_EQ(lines[1].substr(0, 6), "     1") << lines[1];
    if (c.uni == 2) continue;
    ASSERT_GE(lines.size(), 5u);
    // Columns 7 to 12 of the first point record hold the number of the point.
    EXPECT_EQ(std::stoi(lines[4].substr(6, 6)), nearest) << lines[4];
  }
}

}  // namespace

// ---- refined structure and distance run ----

namespace distance_run {

// Phase p: rock salt with two atoms, Jdi = 3, optionally a bond-valence
// phase; the earlier phases have no atoms.
void rock_salt(int p, bool bvs, const char* symbol = "F m -3 m") {
  // base_run leaves the atom arrays alone, so they are cleared here; otherwise an atom of an
  // earlier test could keep its values.
  base_run();
  run_control.nph = p;
  run_control.rpa = -1;
  atom_parameters.clear();
  atom_texts = Atom_Texts{};
  atom_state = Atom_State{};
  // Only phase p has atoms, so its two atoms are numbers 1 and 2 in the arrays whatever p is.
  phase_control.nat(p) = 2;
  phase_control.jdi(p) = 3;
  phase_texts.name(p) = "Rock salt";
  phase_state.sg_symbol(p) = symbol;
  // The limits of the phase's bond-valence line; the run's reset values
  // (2.5, 0) stay where the reset left them.
  phase_state.max_dst_dist(p) = 3.2f;
  phase_state.max_dst_angles(p) = 3.0f;
  // The two sets of limits differ on purpose: a writer that took these values would print 2.5
  // instead of 3.2.
  phase_parameters.max_dst_dist(p) = 2.5f;
  phase_parameters.max_dst_angle(p) = 0.0f;
  phase_state.tolerance(p) = 20.0f;
  auto& cell = phase_cells(p);
  for (int i = 1; i <= 3; ++i) {
    cell.lengths(i) = 5.6402f;
    cell.lengths_sigma(i) = 0.0003f;
    cell.angles(i) = 90.0f;
    cell.angles_sigma(i) = 0.0f;
  }
  // Six characters show where a label is cut: the .qzf file keeps Na1sit, the distance listing
  // prints Na1si and the bond-valence summary Na1s.
  atom_texts.label[0] = "Na1sit";
  atom_texts.typ[0] = "NA";
  atom_texts.label[1] = "Cl";
  atom_texts.typ[1] = "CL";
  // Sodium stays at the origin and chlorine goes to the cell centre, so each atom has six
  // neighbours at 5.6402 / 2 = 2.8201.
  for (int c = 1; c <= 3; ++c) atom_parameters.value(2, c) = 0.5f;
  atom_parameters.value(1, 4) = 1.2f;
  atom_parameters.value(2, 4) = 0.95f;
  // Occupancies in the control-file convention: site over general
  // multiplicity (4 / 192) for full sites.
  atom_parameters.value(1, 5) = 4.0f / 192.0f;
  atom_parameters.value(2, 5) = 4.0f / 192.0f;
  // Biso of Na refined as parameter 1.
  atom_parameters.number(1, 4) = 1;
  svalx = rt::Array1<float>(1, 0.0f);
  svalx(1) = 0.03f;
  if (bvs) {
    phase_state.bvs_word(p) = "BVS";
    phase_state.n_cations(p) = 1;
    phase_state.n_anions(p) = 1;
    phase_state.cation_names(p)[0] = "NA+1";
    phase_state.anion_names(p)[0] = "CL-1";
    // The species numbers count the cations first and then the anions, so 1 is NA+1 and 2 is CL-1.
    // These names replace the atom types in the .qzf file; without the bond-valence data NA and CL
    // are written.
    atom_state.spc[0] = 1;
    atom_state.spc[1] = 2;
  }
}

bool exists(const std::string& name) { return rt::file_exists(name); }

}  // namespace distance_run

TEST(RunResultDistances, FilesOfABondValencePhase) {
  distance_run::rock_salt(3, true);
  // Files left by an earlier run are removed first, so finding them afterwards proves that this
  // run wrote them.
  for (const char* f : {"abc_3.qzf", "abc_3.dis", "KLVR_Restraints_3.rbdx", "abc_3_dis.cif", "abc_3_sum.bvs"})
    std::remove(f);
  write_structure_and_distances(3);
  for (const char* f : {"abc_3.qzf", "abc_3.dis", "KLVR_Restraints_3.rbdx", "abc_3_dis.cif", "abc_3_sum.bvs"})
    EXPECT_TRUE(distance_run::exists(f)) << f;
  // The files must be disconnected as well as present, or the text read below could be incomplete.
  for (const char* f : {"abc_3.qzf", "abc_3.dis", "abc_3_dis.cif"}) EXPECT_LE(rt::unit_of_file(f), 0) << f;
  const auto qzf = klvr_test::read_lines("abc_3.qzf");
  const std::vector<std::string> expected{
      "!",
      "Title  QZF-file generated from Tessaro for phase: Rock salt",
      "!",
      "Cell    5.6402(3)  5.6402(3)  5.6402(3)  90.00000  90.00000  90.00000",
      "!",
      "SpGR  F m -3 m",
      "!",
      "!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]",
      "Atom Na1sit NA+1   0.00000       0.00000       0.00000       1.20(3)       0.02083",
      "Atom Cl     CL-1   0.50000       0.50000       0.50000       0.95000       0.02083",
      "!",
      "!   Valsum instructions ",
      "DISTANCE ",
      "RESTRAINTS ",
      "DMAX   3.2000  3.0000",
      "TOL   20.0000"};
  // The whole file is compared, because it is the input of the distance run: the order of the
  // lines, the limits 3.2 and 3.0 and the tolerance all matter.
  EXPECT_EQ(qzf, expected);
  const std::string dis = klvr_test::read_file("abc_3.dis");
  EXPECT_NE(dis.find("====== PROGRAM VALSUM ======"), std::string::npos);
  EXPECT_NE(dis.find("         SpGR  F m -3 m"), std::string::npos);
  EXPECT_NE(dis.find(" => PARVAL (Numfile/Temperature): "), std::string::npos);
  EXPECT_EQ(dis.find("finished in error"), std::string::npos);
  // The limits of the control file in the listing too (not the reset 2.5).
  EXPECT_NE(dis.find("    Distances less than  3.2000  to atom: Na1si "), std::string::npos);
  // Six chlorine neighbours at a/2 around sodium, and the other way round.
  const auto bvs = klvr_test::read_lines("abc_3_sum.bvs");
  ASSERT_GE(bvs.size(), 5u);
  EXPECT_EQ(bvs[3].substr(0, 31), "    Na1s      6.00  2.8201(   1");
  EXPECT_EQ(bvs[4].substr(0, 31), "    Cl        6.00  2.8201(   1");
  // The sum from the published Na-Cl parameters (d0 = 2.15, b = 0.37).
  const double expected_sum = 6.0 * std::exp((2.15 - 5.6402 / 2.0) / 0.37);
  EXPECT_NEAR(std::stod(bvs[3].substr(62, 10)), expected_sum, 0.002);
}

// Quantities tied to one parameter with different multipliers keep their
// own su, |m| times their parameter's: Cl's B on Na's B parameter (su 0.03)
// with multiplier 2, the two occupancies on one parameter (su 0.0004) with
// 1 and -1.
TEST(RunResultDistances, TiedQuantitiesKeepTheirOwnSuInTheQzfFile) {
  distance_run::rock_salt(1, false);
  run_control.nref_par = 2;
  svalx = rt::Array1<float>(2, 0.0f);
  svalx(1) = 0.03f;
  svalx(2) = 0.0004f;
  // The diagonal holds the squared uncertainties and the rest is zero, so the two parameters are
  // uncorrelated and each quantity depends on its own parameter alone.
  rjac = rt::Array2<float>(2, 2, 0.0f);
  rjac(1, 1) = 0.03f * 0.03f;
  rjac(2, 2) = 0.0004f * 0.0004f;
  // Ties a slot of atom a to parameter n with multiplier m. Both parts are needed: the number
  // finds the uncertainty and the multiplier scales it.
  const auto code = [](int a, int slot, int n, float m) {
    atom_parameters.number(a, slot) = n;
    atom_parameters.code(a, slot) = m;
  };
  code(1, 4, 1, 1.0f);
  code(2, 4, 1, 2.0f);
  code(1, 5, 2, 1.0f);
  code(2, 5, 2, -1.0f);
  write_structure_and_distances(1);
  const auto qzf = klvr_test::read_lines("abc_1.qzf");
  ASSERT_GE(qzf.size(), 10u);
  EXPECT_EQ(qzf[8], "Atom Na1sit NA     0.00000       0.00000       0.00000       1.20(3)       0.0208(4)");
  // 2 * 0.03 = 0.06 gives 0.95(6), and |-1| * 0.0004 gives 0.0208(4), so the sign of a multiplier
  // does not reach the printed uncertainty.
  EXPECT_EQ(qzf[9], "Atom Cl     CL     0.50000       0.50000       0.50000       0.95(6)       0.0208(4)");
  // base_run does not reset this matrix, so it is emptied here to keep it out of the tests that
  // follow.
  rjac = rt::Array2<float>();
}

// An angle limit of 100 fills its F8.4 field: a blank keeps the two limits
// apart for the programs that read the file back.
TEST(RunResultDistances, LimitsThatFillTheirFieldsStayApart) {
  distance_run::rock_salt(1, false);
  phase_state.max_dst_dist(1) = 3.5f;
  phase_state.max_dst_angles(1) = 100.0f;
  write_structure_and_distances(1);
  const auto qzf = klvr_test::read_lines("abc_1.qzf");
  // 100.0000 takes all eight columns, so the blank before it can only come from the separator.
  EXPECT_EQ(std::count(qzf.begin(), qzf.end(), "DMAX   3.5000 100.0000"), 1);
}

TEST(RunResultDistances, NamesOfPhaseTwelveAndTheBondValenceOnlyRun) {
  distance_run::rock_salt(12, false);
  // A phase number of two digits goes into the names in full.
  EXPECT_EQ(structure_file_base(12), "abc_12");
  EXPECT_EQ(restraints_file_base(12), "KLVR_Restraints_12");
  // rock_salt set Jdi 3 and Rpa -1. With 4 and 0 the .qzf and .dis files are still written, but
  // the DISTANCE line, the restraints file and the CIF file are not.
  phase_control.jdi(12) = 4;
  run_control.rpa = 0;
  std::remove("KLVR_Restraints_12.rbdx");
  write_structure_and_distances(12);
  EXPECT_TRUE(distance_run::exists("abc_12.qzf"));
  EXPECT_TRUE(distance_run::exists("abc_12.dis"));
  EXPECT_FALSE(distance_run::exists("KLVR_Restraints_12.rbdx"));
  EXPECT_FALSE(distance_run::exists("abc_12_dis.cif"));
  const auto qzf = klvr_test::read_lines("abc_12.qzf");
  EXPECT_EQ(std::count(qzf.begin(), qzf.end(), "DISTANCE "), 0);
}

TEST(RunResultDistances, UnknownGroupEndsTheQzfFileAndRunsNothing) {
  distance_run::rock_salt(1, false, "unknown");
  // An old listing has to go first, or the check that no distance run took place would find it.
  std::remove("abc_1.dis");
  write_structure_and_distances(1);
  const auto qzf = klvr_test::read_lines("abc_1.qzf");
  // The file stops after the space group: two message lines stand where the atoms and instructions
  // would follow.
  ASSERT_EQ(qzf.size(), 7u);
  EXPECT_EQ(qzf[5], " Space group unknown! Calculation impossible!");
  EXPECT_EQ(qzf[6], " In a future release the user-given symmetry operators will be used");
  EXPECT_FALSE(distance_run::exists("abc_1.dis"));
  // The early end must close the file too.
  EXPECT_LE(rt::unit_of_file("abc_1.qzf"), 0);
}
