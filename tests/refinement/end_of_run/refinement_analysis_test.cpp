// The analysis of the refinement in the summary and its .rpa records: the
// whole report of a two-phase pattern against a golden file written by
// gfortran (the fields of the random expected residuals masked), the
// verdicts, the expected residuals from simulated counts, and the edges
// (everything excluded, no .rpa records, phase numbers of two digits).
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/agreement.h"
#include "refinement/end_of_run/analysis_and_plot.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/run/run_wiring.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

// Base of the range words in kr: first + mr * last, so 3 + 4 * mr stands for reflections 3 to 4.
// It has to agree with run_dimensions.maxreflx.
constexpr int mr = eor_test::maxreflx;

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

// A failed ASSERT leaves only this helper; the calling test still runs on.
void open_out(int unit, const std::string& name) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(unit, name, o), 0);
}

// Blanks the columns [from, from + n) of the lines that begin with prefix.
void mask(std::vector<std::string>& lines, const std::string& prefix, std::size_t from, std::size_t n) {
  // The field is overwritten with '#' at the same length, so the columns after it still compare. A
  // line too short for the field stays as it is and shows up as a difference.
  for (auto& l : lines)
    if (l.rfind(prefix, 0) == 0 && l.size() >= from + n) l.replace(from, n, n, '#');
}
// The expected residuals come from random counts, and the ratio is derived from them, so none of
// these can equal the Fortran run. Apply this to the golden lines as well as to the written ones.
void mask_random_fields(std::vector<std::string>& sum, std::vector<std::string>& rpa) {
  mask(sum, "  Expected Rp ", 40, 8);
  mask(sum, "  Expected cRp", 40, 8);
  mask(sum, "  -> Ratio Rp/Exp", 28, 8);
  mask(rpa, "EXRP ", 5, 16);
}

// The state is global and outlives a test, so every loader starts from here. The point and
// reflection arrays and run_dimensions are not touched: a loader has to set those up itself.
void clear_state() {
  run_control = Run_Control{};
  pattern_control = Pattern_Control{};
  phase_control = Phase_Control{};
  control_file_head = Control_File_Head{};
  pattern_blocks = Pattern_Block_State{};
  reflection_patterns = Reflection_Pattern_State{};
  for (auto& row : reflection_phases.nrefl) row.fill(0);
  pattern_input = Pattern_Input_State{};
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  atom_parameters.clear();
  pattern_agreement = {};
  background_flags = Background_Flags{};
  phase_volumes = {};
  scott_count = {};
  scott_sum = {};
  r_factor_sums.clear();
}

// The pattern of golden/make_analysis_goldens.f90.
void load_golden_fixture() {
  eor_test::allocate();
  clear_state();
  run_control.nph = 3;
  run_control.nref_par = 9;
  run_control.rpa = 1;
  pattern_control.uni(1) = 0;
  pattern_control.nex(1) = 1;
  // 10.0 to 17.5 in steps of 0.5 makes the 16 points of npts; the range, npts and the txv loop
  // below must change together.
  pattern_control.thmin(1) = 10.0f;
  pattern_control.step(1) = 0.5f;
  pattern_control.thmax(1) = 17.5f;
  pattern_control.lambda1(1) = 1.5406f;
  pattern_control.wdt(1) = 2.0f;
  pattern_control.job(1) = 1;
  // Only reflection 7, at 14.30, has its peak inside this region.
  control_file_head.exc_low(1, 1) = 14.0f;
  control_file_head.exc_high(1, 1) = 14.6f;
  phase_control.nat = {2, 1, 0};
  phase_control.nsym = {48, 4, 1};
  for (int k = 1; k <= 3; ++k) phase_control.ph_contr(k)(1) = 1;
  phase_control.irf(3)(1) = 4;  // integrated intensities: left out
  phase_volumes(1)(1)[0] = 179.4f;
  phase_volumes(2)(1)[0] = 64.0f;
  pattern_input.npts(1) = 16;
  pattern_input.const_step(1) = 1;
  pattern_parameters.value(1, 1) = 0.01f;
  pattern_parameters.value(2, 1) = 0.002f;

  // Refinement numbers: 2, 5 and 6 appear twice, 2 in a global and an atom
  // slot; 7 and 9 nowhere; 15 is beyond the refined parameters.
  pattern_parameters.number(1, 1) = 1;
  pattern_parameters.number(2, 1) = 2;
  phase_pattern_parameters.number(1, 1, 1) = 3;
  phase_pattern_parameters.number(1, 6, 1) = 4;
  phase_pattern_parameters.number(1, 12, 1) = 5;
  phase_pattern_parameters.number(1, 13, 1) = 5;
  phase_pattern_parameters.number(2, 1, 1) = 8;
  phase_pattern_parameters.number(2, 3, 1) = 15;
  atom_parameters.number(1, 1) = 6;
  atom_parameters.number(1, 2) = 6;
  atom_parameters.number(3, 5) = 2;

  auto& a = pattern_agreement(1).bragg;
  a.rp = 8.5f;
  a.crp = 12.25f;
  a.chi2 = 2.5f;
  a.sum_yobs = 1234.5f;
  a.sum_ynet = 800.0f;
  pattern_agreement(1).scor = 1.75f;
  scott_count(1) = 2;
  scott_sum(1) = 1.5f;
  // Phase 3 gets figures of its own although it is left out, so that counting it by mistake can
  // change the report.
  const std::array<float, 3> c2i{12.0f, 5.0f, 1.0f}, rb{3.5f, 6.0f, 9.9f}, rf{2.5f, 4.0f, 7.7f},
      inten{700.0f, 300.0f, 500.0f};
  for (std::size_t k = 0; k < 3; ++k) {
    // These containers count phases from 1, the std::array from 0.
    r_factor_sums.second(1)(k + 1) = c2i[k];
    r_factor_sums.bragg(1)(k + 1) = rb[k];
    r_factor_sums.rf(1)(k + 1) = rf[k];
    r_factor_sums.sum_iobs(1)(k + 1) = inten[k];
  }

  // Range words by point: point 2 spans reflections 1 to 2, point 3 spans 1 to 4. Point 8 holds 0
  // + 1 * mr, a last number without a first, and points 1, 15 and 16 hold 0, no range at all.
  const std::array<std::int32_t, 16> ranges{0,          1 + 2 * mr, 1 + 4 * mr, 3 + 4 * mr, 4 + 6 * mr, 5 + 6 * mr,
                                            5 + 6 * mr, mr,         7 + 7 * mr, 7 + 7 * mr, 8 + 8 * mr, 8 + 8 * mr,
                                            8 + 8 * mr, 8 + 8 * mr, 0,          0};
  for (int i = 1; i <= 16; ++i) {
    txv(i, 1) = 10.0f + 0.5f * static_cast<float>(i - 1);
    // Fixed arithmetic instead of random numbers, so that the Fortran program can build the same
    // pattern: point 1 gets Y = 100 + 25 * 7 = 275 and YC = 98.5 + 25 * 5 = 223.5. Changing a
    // constant here means changing it there and writing the golden files anew.
    y(i, 1) = 100.0f + 25.0f * static_cast<float>((7 * i) % 11);
    yc(i, 1) = 98.5f + 25.0f * static_cast<float>((5 * i) % 9);
    var(i, 1) = y(i, 1);
    kr(i, 1) = ranges[static_cast<std::size_t>(i - 1)];
  }
  struct R {
    int phase, code;
    float pos, fwhm;
  };
  // Sorted by position with the phases mixed. The first three lie within 0.2 of each other, closer
  // than their widths, while the last stands alone at 16.00. Row 4 is the only one with code 0.
  const std::array<R, 8> rows{{{1, 1, 10.90f, 0.30f},
                               {2, 1, 11.00f, 0.26f},
                               {1, 1, 11.10f, 0.25f},
                               {1, 0, 11.60f, 0.30f},
                               {2, 1, 12.40f, 0.28f},
                               {1, 1, 12.55f, 0.32f},
                               {1, 1, 14.30f, 0.35f},
                               {2, 1, 16.00f, 0.40f}}};
  for (int j = 1; j <= 8; ++j) {
    const R& r = rows[static_cast<std::size_t>(j - 1)];
    // The row number serves as the third index, which makes every packed word different.
    irefs(j, 1) = eor_test::pack(r.phase, r.code, 1, 1, j);
    // Columns of REFS used here: 1 is the FWHM, 2 the position, 4 the d spacing.
    refs_at(j, 1, 1) = r.fwhm;
    refs_at(j, 2, 1) = r.pos;
    refs_at(j, 4, 1) = 3.0f;
  }
  // The counts must agree with the phases in the rows: rows 1, 3, 4, 6 and 7 belong to phase 1,
  // rows 2, 5 and 8 to phase 2.
  reflection_phases.nrefl(1)(1) = 5;
  reflection_phases.nrefl(2)(1) = 3;
}

// Runs the analysis of pattern 1 through the driver's entry; returns the
// summary and the .rpa lines.
std::pair<std::vector<std::string>, std::vector<std::string>> run_entry() {
  open_out(8, "analysis.sum");
  // Opened even when no records are wanted: replacing the file removes the records of an earlier
  // test, so an empty result really means that nothing was written.
  open_out(2, "analysis.rpa");
  end_of_run_writers.write_refinement_analysis(1);
  // Both units are closed before the files are read back, so that buffered lines are on disk.
  rt::close_unit(8);
  rt::close_unit(2);
  return {klvr_test::read_lines("analysis.sum"), klvr_test::read_lines("analysis.rpa")};
}

// Returns the first match. A missing line gives a text naming the prefix, so the comparison in the
// test fails with a readable message.
std::string line_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) return l;
  return "<no line " + prefix + ">";
}

class EndOfRunAnalysis : public ::testing::Test {
 protected:
  // The writers are emptied and installed again before each test, because run_entry calls the
  // analysis through end_of_run_writers.
  void SetUp() override {
    end_of_run_writers = End_Of_Run_Writers{};
    install_analysis_and_plot();
  }
};

TEST_F(EndOfRunAnalysis, ReportAndRecordsMatchGolden) {
  load_golden_fixture();
  auto [sum, rpa] = run_entry();
  auto gsum = golden("analysis.sum"), grpa = golden("analysis.rpa");
  // The same columns are masked on both sides; everything else in the two reports must match to
  // the character.
  mask_random_fields(sum, rpa);
  mask_random_fields(gsum, grpa);
  EXPECT_EQ(sum, gsum);
  EXPECT_EQ(rpa, grpa);
}

TEST_F(EndOfRunAnalysis, EverythingExcludedCountsNothing) {
  load_golden_fixture();
  // 5 to 25 covers the whole measured range of 10.0 to 17.5, so no reflection is left to count or
  // average.
  control_file_head.exc_low(1, 1) = 5.0f;
  control_file_head.exc_high(1, 1) = 25.0f;
  const auto sum = run_entry().first;
  EXPECT_EQ(line_starting(sum, " => Total number of"), " => Total number of \"independent\" reflections:      0");
  EXPECT_EQ(line_starting(sum, "    The average FWHM"), "    The average FWHM is:   0.0000  Fwhm(av)/step =   0.0000");
  EXPECT_EQ(line_starting(sum, " => Sum(Yiobs-Yical)"),
            " => Sum(Yiobs-Yical):        0.00       0.00       0.00       0.00 <- Four regions");
  // The sharpest width of each phase keeps its starting value.
  EXPECT_EQ(line_starting(sum, "       1 ").substr(0, 28), "       1       0.001000.0000");
  // The 0.00 and the starting value 1000.0000 touch because the latter fills its field, hence the
  // odd looking 0.001000.0000.
  EXPECT_EQ(line_starting(sum, "       2 ").substr(0, 28), "       2       0.001000.0000");
}

TEST_F(EndOfRunAnalysis, RecordsOnlyWithPositiveRpaAndTwoDigitPhases) {
  load_golden_fixture();
  run_control.rpa = 0;
  EXPECT_TRUE(run_entry().second.empty());

  // Phase 10 of ten, the only one present besides the first two.
  run_control.rpa = 1;
  run_control.nph = 10;
  // Phase 3 is switched off and phase 10 on, which leaves a gap in the phase numbers: the record
  // has to carry the phase's own number, not its place among those present.
  phase_control.ph_contr(3)(1) = 0;
  phase_control.ph_contr(10)(1) = 1;
  r_factor_sums.second(1)(10) = 2.0f;
  r_factor_sums.sum_iobs(1)(10) = 100.0f;
  const auto rpa = run_entry().second;
  // The blank after the 1 in the prefix keeps SCOR10 from matching.
  EXPECT_EQ(line_starting(rpa, "SCOR1 ").substr(0, 7), "SCOR1  ");
  EXPECT_EQ(line_starting(rpa, "SCOR10").substr(0, 8), "SCOR10  ");
}

// One phase, no refined parameters (the ratios divide by 1), n isolated
// reflections of code 1: the eclectic ratio is n.
void load_isolated(int n, float chi2) {
  eor_test::allocate();
  clear_state();
  run_control.nph = 1;
  // 10.0 to 19.5 in steps of 0.5 gives the 20 points set below.
  pattern_control.thmin(1) = 10.0f;
  pattern_control.step(1) = 0.5f;
  pattern_control.thmax(1) = 19.5f;
  pattern_control.lambda1(1) = 1.5406f;
  pattern_control.wdt(1) = 2.0f;
  phase_control.ph_contr(1)(1) = 1;
  phase_control.nsym(1) = 1;
  phase_volumes(1)(1)[0] = 100.0f;
  pattern_input.npts(1) = 20;
  pattern_input.const_step(1) = 1;
  pattern_agreement(1).bragg.chi2 = chi2;
  for (int i = 1; i <= 20; ++i) txv(i, 1) = 10.0f + 0.5f * static_cast<float>(i - 1);
  // Reflection j peaks at 10.5 + j, which is exactly point 2j + 2: j = 1 is at 11.5, point 4.
  // Peaks are 1.0 apart with a FWHM of 0.2, so they do not overlap. Keep n at 9 or less, or the
  // peaks and their points run past the pattern; n = 0 leaves it without reflections.
  for (int j = 1; j <= n; ++j) {
    irefs(j, 1) = eor_test::pack(1, 1, j, 0, 0);
    refs_at(j, 1, 1) = 0.2f;
    refs_at(j, 2, 1) = 10.5f + static_cast<float>(j);
    refs_at(j, 4, 1) = 2.0f;
    // First and last reflection of the range are the same, so the point belongs to reflection j
    // alone.
    kr(2 * j + 2, 1) = j + mr * j;
  }
  reflection_phases.nrefl(1)(1) = n;
}

// Time of flight: three reflections at 5000, 6000 and 7000 us (FWHM 10,
// d = 2 A), an excluded region 5030-5100 whose margin (Wdt x FWHM = 20)
// reaches down to 5010, Zero 5 and Dtt2 2. With Npr 10 each peak stands
// at REFS(j,2), the first one clear of the region; with Npr 9 at
// REFS(j,2) + Zero + Dtt2 d^2 = 5013, inside it. The analysis counts the
// reflections where their peaks are.
TEST_F(EndOfRunAnalysis, TimeOfFlightReflectionsCountWhereTheirPeaksAre) {
  struct Case {
    int npr;
    // First and last reflection counted, printed at the stored REFS(j,2): with Npr 9 the line
    // shows 6000.000, not the shifted 6013.
    const char* positions;
    int independent;
  };
  const Case cases[] = {
      {10, "      5000.000      7000.000", 3},
      {9, "      6000.000      7000.000", 2},
  };
  for (const Case& c : cases) {
    // Loaded without reflections for its cleared state and single phase; the 2theta range and
    // positions are then replaced by times of flight.
    load_isolated(0, 1.0f);
    pattern_control.uni(1) = 1;
    pattern_control.npr(1) = c.npr;
    pattern_control.nex(1) = 1;
    pattern_control.thmin(1) = 4000.0f;
    pattern_control.step(1) = 200.0f;
    pattern_control.thmax(1) = 7800.0f;
    control_file_head.exc_low(1, 1) = 5030.0f;
    control_file_head.exc_high(1, 1) = 5100.0f;
    pattern_parameters.value(1, 1) = 5.0f;
    pattern_blocks.dtt2_total(1) = 2.0f;
    pattern_blocks.dtt1_total(1) = 2500.0f;
    // Ends at 4000 + 200 * 19 = 7800, the Thmax set above.
    for (int i = 1; i <= 20; ++i) txv(i, 1) = 4000.0f + 200.0f * static_cast<float>(i - 1);
    for (int j = 1; j <= 3; ++j) {
      irefs(j, 1) = eor_test::pack(1, 1, j, 0, 0);
      refs_at(j, 1, 1) = 10.0f;
      refs_at(j, 2, 1) = 4000.0f + 1000.0f * static_cast<float>(j);
      refs_at(j, 4, 1) = 2.0f;
    }
    reflection_phases.nrefl(1)(1) = 3;
    const auto sum = run_entry().first;
    EXPECT_EQ(line_starting(sum, "    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) => "),
              std::string("    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) => ") + c.positions)
        << "Npr " << c.npr;
    EXPECT_EQ(line_starting(sum, " => Total number of"),
              " => Total number of \"independent\" reflections: " + std::string(5, ' ') + std::to_string(c.independent))
        << "Npr " << c.npr;
  }
}

// Peaks below Thmin and above Thmax are no reflections of the pattern: the
// phase counts only the one in range, and its effective number (the
// degrees of freedom of its Chi2 and SCOR) is that of one reflection.
TEST_F(EndOfRunAnalysis, PeaksOutsideTheMeasuredRangeAreNotCounted) {
  load_isolated(3, 1.0f);
  // The range is 10.0 to 19.5, so 9.9 and 19.6 fall just outside it. Reflection 2 stays at 12.5,
  // while kr still names all three.
  refs_at(1, 2, 1) = 9.9f;
  refs_at(3, 2, 1) = 19.6f;
  const auto sum = run_entry().first;
  EXPECT_EQ(line_starting(sum, " => Total number of"), " => Total number of \"independent\" reflections:      1");
  // With one reflection left, the first and the last position are the same.
  EXPECT_EQ(line_starting(sum, "    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) => "),
            "    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) =>         12.500        12.500");
}

// Returns the closing remarks of the summary for one phase with n isolated reflections, the given
// Chi2 and the given Bragg R.
std::vector<std::string> verdict(int n, float chi2, float bragg, bool orientation = false) {
  load_isolated(n, chi2);
  if (orientation) {
    // One refined parameter, number 1, in slot 12 of phase 1 and a negative Job are what bring up
    // the orientation warning.
    run_control.nref_par = 1;
    phase_pattern_parameters.number(1, 12, 1) = 1;
    pattern_control.job(1) = -1;
  }
  // Braces with one value fill only the first element, phase 1; the other fifteen are zero.
  const std::array<float, 16> b{bragg}, one{1.0f}, zero{};
  open_out(8, "verdict.sum");
  // Called directly instead of through the installed entry, so that the Bragg R can be passed in
  // without filling r_factor_sums.
  write_refinement_analysis(1, 1, run_control.nref_par, rt::View1<const float>(zero.data(), 16),
                            rt::View1<const float>(b.data(), 16), rt::View1<const float>(zero.data(), 16),
                            rt::View1<const float>(one.data(), 16));
  rt::close_unit(8);
  const auto lines = klvr_test::read_lines("verdict.sum");
  const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("  -> The number of correlated parameters is :", 0) == 0;
  });
  // The remarks begin two lines below the one found. This check keeps at + 2 from passing the end;
  // if nothing follows, the result is empty.
  if (at == lines.end() || at + 1 == lines.end()) return {"<no verdict>"};
  return {at + 2, lines.end()};
}

TEST_F(EndOfRunAnalysis, VerdictByChi2BraggRAndEclecticRatio) {
  const std::vector<std::string> very_good{" => Your refinement seems to be very good!"};
  const std::vector<std::string> improved{" => Your refinement could still be improved!"};
  const std::vector<std::string> rather_good{" => Your refinement seems to be rather good!"};
  const std::vector<std::string> not_high{" => Your Chi-square is NOT HIGH but the model could be improved",
                                          "    if the statistic is good enough!"};
  const std::vector<std::string> low_but{" => Chi-square is LOW but the HIGH R-Bragg factor can be due to",
                                         "    a bad structural model and/or a rather poor statistic"};
  const std::vector<std::string> too_low{
      " => WARNING!:", "  Reduced Chi-square  TOO LOW, probably the standard deviations",
      "  of the data are not correct and/or you are using an excessive", "  number of parameters"};
  const std::vector<std::string> systematic{
      " => WARNING!:", "  Reduced Chi-square  TOO HIGH, the model is probably good but",
      "  the residuals are dominated by systematic errors in profile."};
  const std::vector<std::string> both_high{" => WARNING!:", "  Reduced Chi-square and average R-Bragg are TOO HIGH",
                                           "  the model should be improved  "};
  const std::vector<std::string> eclectic{
      " => WARNING!:", "  Eclectic-view-ratio is TOO LOW (<4), if there is no constraint",
      "  your intensity-affecting parameters could be rather inaccurate !"};
  const std::vector<std::string> orientation{" => WARNING!:",
                                             "  Are you really dealing with a preferred orientation problem?"};
  // The first list is taken by value, so the shared message lists stay unchanged and can be joined
  // again.
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  auto with_try = join(systematic, {"  Try to improve the peak shape model!"});
  struct Case {
    int n;
    float chi2, bragg;
    std::vector<std::string> tail;
  };
  // With no refined parameters the eclectic ratio equals n: 5 lies above the limit of 4 and gives
  // no warning, 3 lies below it. The other rows change Chi2 and Bragg R one step at a time, so
  // each remark is met from both sides; for example, at Chi2 12 the advice on the peak shape comes
  // with a Bragg R of 6 but not with 4.
  const std::vector<Case> cases{
      {5, 2.0f, 3.0f, very_good},
      {5, 3.0f, 3.0f, improved},  // Chi2 exactly 3
      {5, 5.0f, 3.0f, rather_good},
      {5, 5.0f, 6.0f, improved},
      {5, 5.0f, 10.0f, not_high},
      {5, 2.0f, 10.0f, low_but},
      {5, 5.0f, 20.0f, not_high},
      {5, 12.0f, 6.0f, with_try},
      {5, 12.0f, 4.0f, systematic},
      {5, 12.0f, 9.0f, both_high},
      {5, 0.5f, 3.0f, too_low},                  // one warning: no "very good"
      {5, 0.5f, 10.0f, join(too_low, low_but)},  // one warning keeps the remark
      {3, 2.0f, 3.0f, eclectic},
      {3, 0.5f, 3.0f, join(too_low, eclectic)},  // two warnings: nothing more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("chi2 " + std::to_string(c.chi2) + " bragg " + std::to_string(c.bragg) + " n " + std::to_string(c.n));
    // Compares the whole tail, so an additional remark fails the case as much as a missing one.
    EXPECT_EQ(verdict(c.n, c.chi2, c.bragg), c.tail);
  }
  // Preferred orientation refined on a neutron pattern (|Job| = 1).
  EXPECT_EQ(verdict(5, 2.0f, 3.0f, true), join(orientation, {}));
}

// Expected residuals from counts simulated on many points: the mean
// absolute deviation of a Poisson count of mean 100 is 7.96.
TEST_F(EndOfRunAnalysis, ExpectedResidualsFromSimulatedCounts) {
  constexpr int n = 2000;
  struct Case {
    float y, variance, expected_rp, tolerance;
  };
  // The expected values are percentages: a deviation of 7.96 on a mean of 100 is 7.96, and about
  // 79.8 on 1e4 is 0.798. For 2000 independent draws the scatter of the average is near 0.135 and
  // 0.0135, so the tolerances leave more than four times that for the random numbers.
  const std::array<Case, 3> cases{{
      {100.0f, 100.0f, 7.96f, 0.6f},
      {100.0f, 0.0f, 7.96f, 0.6f},      // no variance: raw counts
      {1.0e4f, 1.0e9f, 0.798f, 0.08f},  // Y/VAR below 1e-4: raw counts of mean 1e4
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variance);
    clear_state();
    // The arrays are built here for 2000 points; clear_state does not size them.
    run_dimensions = Run_Dimensions{};
    run_dimensions.maxreflx = mr;
    for (auto* a : {&txv, &y, &yc, &bk, &var}) *a = rt::Array2<float>(n, 1, 0.0f);
    // Every point holds the word 1 + mr * 1, the range of reflection 1 alone.
    kr = rt::Array2<std::int32_t>(n, 1, 1 + mr);
    irefs = rt::Array2<std::int32_t>(mr, 1, 0);
    refs = rt::Array2<float>(mr, 6, 0.0f);
    run_control.nph = 1;
    pattern_control.step(1) = 1.0f;
    pattern_input.npts(1) = n;
    pattern_input.const_step(1) = 1;
    for (int i = 1; i <= n; ++i) {
      txv(i, 1) = static_cast<float>(i);
      y(i, 1) = c.y;
      var(i, 1) = c.variance;
    }
    pattern_agreement(1).bragg.sum_yobs = static_cast<float>(n) * c.y;
    // The net sum is half the observed one, so the same deviations divided by it must give a cRp
    // twice as large as Rp.
    pattern_agreement(1).bragg.sum_ynet = 0.5f * static_cast<float>(n) * c.y;
    const std::array<float, 16> zero{};
    const rt::View1<const float> z(zero.data(), 16);
    open_out(8, "expected.sum");
    write_refinement_analysis(1, 1, 0, z, z, z, z);
    rt::close_unit(8);
    const auto lines = klvr_test::read_lines("expected.sum");
    // Columns 40 to 47, the same field that mask_random_fields covers.
    const float rp = std::stof(line_starting(lines, "  Expected Rp ").substr(40, 8));
    const float crp = std::stof(line_starting(lines, "  Expected cRp").substr(40, 8));
    EXPECT_NEAR(rp, c.expected_rp, c.tolerance);
    // Rounding moves cRp by up to 0.005 and the doubled Rp by up to 0.01, together 0.015, just
    // under the tolerance.
    EXPECT_NEAR(crp, 2.0f * rp, 0.016f);  // both rounded to two decimals
  }
}

}  // namespace
