// The end-of-run driver with recording doubles in its table of writers:
// which writers run, in which order and with which arguments, for the codes
// of the control file; the Chi2 rule of the control-file rewrite; the state
// it leaves (YC with the background, Y of simulated patterns, BK).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run/run_wiring.h"
#include "refinement/sinks.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

// Filled by the doubles and the message sink. load() empties both lists, so that a test which runs
// the driver several times compares only its latest run.
std::vector<std::string> calls;
std::vector<std::string> messages;

std::string s(int v) { return std::to_string(v); }

// Joins the name and its integer arguments with single spaces: "viewer" with 1, 0, 131, 0 is
// recorded as "viewer 1 0 131 0". A text argument has to be made part of the name, as the CIF
// doubles do.
template <class... A>
void note(const std::string& name, A... a) {
  std::string t = name;
  ((t += " " + s(a)), ...);
  calls.push_back(t);
}

// Every entry of the table records its call.
void install_doubles() {
  // Emptied first, so that no entry of an earlier test stays in the table. The float arguments of
  // the writers are not recorded.
  auto& w = end_of_run_writers;
  w = End_Of_Run_Writers{};
  // The third number is pcr at the moment of the call, because the driver may have changed it from
  // 1 to 2 before the rewrite.
  w.write_control_file = [](int a, int b) { note("control_file", a, b, run_control.pcr); };
  w.write_correlations = [] { note("correlations"); };
  w.write_inverse_matrix = [] { note("inverse_matrix"); };
  w.write_pattern_point_file = [](int u, int k) { note("pattern_point", u, k); };
  w.write_anomalous_difference_pgf = [](int a, int r, int na, int nr) { note("anomalous_pgf", a, r, na, nr); };
  w.write_anomalous_difference_prf = [](int a, int r, int na) { note("anomalous_prf", a, r, na); };
  w.write_viewer_file = [](int p, int off, int unit, int mode) { note("viewer", p, off, unit, mode); };
  w.write_drawing_file = [](int p) { note("drawing", p); };
  w.phase_reflection_outputs = [](int u, int p, float) { note("reflections", u, p); };
  w.write_r_factor_block = [](int u) { note("r_factors", u); };
  w.write_prf_plain = [](int u, int nkv, int n, float, float) { note("prf_plain", u, nkv, n); };
  w.write_prf_columns = [](int u, int n, int nkv, float, float) { note("prf_columns", u, n, nkv); };
  w.write_igor_file = [](int u, int n, int nph, int npts) { note("igor", u, n, nph, npts); };
  w.write_pl_files_code4 = [](int u, int n, float, float) { note("pl4", u, n); };
  w.write_pl_files_code5 = [](int u, int n, float, float) { note("pl5", u, n); };
  w.write_pl_files_code6 = [](int u, int n, float, float) { note("pl6", u, n); };
  w.write_grace_project = [](int u, int n, float, int npts) { note("grace", u, n, npts); };
  w.write_printer_plot = [](int u, int a, int b) { note("printer_plot", u, a, b); };
  w.write_final_parameters = [] { note("final_parameters"); };
  w.write_cif_structure = [](std::string_view f, int nph, int n) { note("cif_structure " + std::string(f), nph, n); };
  w.write_cif_profile = [](std::string_view f, int n) { note("cif_profile " + std::string(f), n); };
  w.write_sequential_results = [] { note("sequential"); };
  w.report_dimensions = [](int unit) { note("dimensions", unit); };
  w.write_shelx_file = [](int u) { note("shelx", u); };
  w.write_superflip_file = [](int u) { note("superflip", u); };
  w.write_edma_file = [](int u) { note("edma", u); };
  w.write_fourier_input_file = [](int u) { note("fourier_input", u); };
  w.write_refinement_analysis = [](int a) { note("analysis", a); };
}

// Loads the fixture and the control values the driver reads. The state is global, so loops over
// cases call this before each run. By default the control file is rewritten (pcr 1) and the final
// Chi2 of 5 against a reference of 10 raises no warning.
void load(int npatt = 1) {
  eor_test::load_profile_fixture();
  if (npatt > 1) {
    eor_test::allocate(npatt);
    eor_test::load_profile_fixture();
    // The fixture allocates for one pattern, so the arrays must get their npatt columns after it.
    // This leaves points, profiles and reflections at 0, while the counts and control values set
    // by the fixture stay.
    eor_test::allocate(npatt);
    for (int u = 1; u <= npatt; ++u) pattern_input.npts(u) = 10;
  }
  run_dimensions.npatt = npatt;
  for (int u = 1; u <= npatt; ++u) run_dimensions.w_pat(u) = 1;
  run_identity.file_code = rt::ftext(512, "nacl");
  run_control.pcr = 1;
  run_control.nref_par = 5;
  control_file_head.initial_chi2 = 10.0f;
  control_file_head.global_chi2 = 5.0f;
  control_file_head.int_flag = {};
  control_file_head.ana = {};
  screen_state.run_mode = 0;
  for (int p = 1; p <= 2; ++p) {
    phase_control.ph_contr(p).fill(1);
    phase_control.jbt(p) = 0;
    phase_texts.name(p) = "phase";
  }
  phase_control.jvi(1) = 2;  // drawing file instead of a viewer file
  phase_control.jvi(2) = 2;
  calls.clear();
  messages.clear();
  install_doubles();
  Sink_Bodies b;
  b.message_line = [](std::string_view t) { messages.push_back(std::string(t)); };
  install_sink_bodies(b);
}

// SetUp loads one pattern; tests of two patterns call load(2) themselves. TearDown resets the
// sinks and the table, so that the doubles do not reach later tests.
class EndOfRunDriver : public ::testing::Test {
 protected:
  void SetUp() override { load(); }
  void TearDown() override {
    reset_sink_bodies();
    end_of_run_writers = End_Of_Run_Writers{};
  }
};

TEST_F(EndOfRunDriver, StepsOfARefinementInOrder) {
  pattern_control.prf(1) = 3;
  run_control.mat = 3;
  control_file_head.ana(1) = 1;
  // Kept from before the run, since the driver adds the background to YC in place.
  const float yc1 = yc(1, 1), bk1 = bk(1, 1);
  write_final_output(16);
  // mat 3 gives both the inverse matrix and the correlations, ana 1 the analysis. The scales 100
  // 100 are those passed when no printer plot is asked for.
  const std::vector<std::string> expect{
      "control_file 100 100 1", "inverse_matrix",  "correlations", "drawing 1",         "drawing 2",
      "reflections 1 1",        "reflections 1 2", "r_factors 1",  "prf_columns 1 9 1", "analysis 1",
      "final_parameters",       "dimensions 7"};
  EXPECT_EQ(calls, expect);
  EXPECT_FLOAT_EQ(yc(1, 1), yc1 + bk1);
  // Point 5 decides: 960.25 + 102 = 1062.25 is above the largest observed value, 980.5. The
  // maximum therefore has to include the background.
  EXPECT_FLOAT_EQ(end_of_run_state.ymax(1), std::max(980.5f, 960.25f + bk(5, 1)));
  EXPECT_FLOAT_EQ(end_of_run_state.bmin(1), 100.0f);
}

TEST_F(EndOfRunDriver, ProfileFileByPrfCode) {
  struct Case {
    int prf;
    bool integrated;
    std::string call;  // "" when nothing is written
  };
  // Codes 1 and 3 both pass 9 reflections (5 + 4) and 1 propagation vector, but in opposite order,
  // as their writers declare them. Code -3 acts as 3, and a pattern of integrated intensities gets
  // no profile file even with code 3.
  const std::vector<Case> cases{{1, false, "prf_plain 1 1 9"},
                                {2, false, "igor 1 9 2 10"},
                                {3, false, "prf_columns 1 9 1"},
                                {-3, false, "prf_columns 1 9 1"},
                                {4, false, "pl4 1 9"},
                                {5, false, "pl5 1 9"},
                                {6, false, "pl6 1 9"},
                                {7, false, "grace 1 9 10"},
                                {3, true, ""},
                                {0, false, ""}};
  for (const Case& c : cases) {
    load();
    pattern_control.prf(1) = c.prf;
    control_file_head.int_flag(1) = c.integrated;
    write_final_output(16);
    std::vector<std::string> profile;
    for (const auto& call : calls) {
      for (const char* k : {"prf_", "igor", "pl", "grace"})
        if (call.rfind(k, 0) == 0) profile.push_back(call);
    }
    EXPECT_EQ(profile, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.prf;
  }
}

TEST_F(EndOfRunDriver, OutputsNotBuiltYetAreNotedInTheListing) {
  // The driver passes over an empty entry and names it in the listing on unit 7, which is why this
  // test opens that unit.
  end_of_run_writers.write_igor_file = nullptr;
  pattern_control.prf(1) = 2;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(7, "driver.out", o);
  write_final_output(16);
  rt::close_unit(7);
  const auto lines = klvr_test::read_lines("driver.out");
  EXPECT_NE(std::find(lines.begin(), lines.end(), " => Output not built yet: write_igor_file"), lines.end());
}

// At 1.2 times the reference or more, pcr goes from 1 to 2: 12.0 against 10 does it, 11.99 does
// not. NaN has to count as too large, although an ordered comparison with NaN is false.
// Sequential, simulated and search runs keep pcr 1 even at five times the reference.
TEST_F(EndOfRunDriver, Chi2RuleOfTheControlFile) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float final_chi2, reference;
    int pcr, job, run_mode, cry;
    int pcr_written;  // 0: no rewrite
  };
  const std::vector<Case> cases{
      {"exactly 1.2 x reference", 12.0f, 10.0f, 1, 0, 0, 0, 2},
      {"just below", 11.99f, 10.0f, 1, 0, 0, 0, 1},
      {"NaN", nan, 10.0f, 1, 0, 0, 0, 2},
      {"no comment: reference 1e8", 5000.0f, 1.0e8f, 1, 0, 0, 0, 1},
      {"sequential", 50.0f, 10.0f, 1, 0, 1, 0, 1},
      {"simulated pattern", 50.0f, 10.0f, 1, 2, 0, 0, 1},
      {"search", 50.0f, 10.0f, 1, 0, 0, 3, 1},
      {"already .new", 50.0f, 10.0f, 2, 0, 0, 0, 2},
      {"no rewrite", 50.0f, 10.0f, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    load();
    control_file_head.global_chi2 = c.final_chi2;
    control_file_head.initial_chi2 = c.reference;
    run_control.pcr = c.pcr;
    pattern_control.job(1) = c.job;
    screen_state.run_mode = c.run_mode;
    run_control.cry = c.cry;
    write_final_output(16);
    const std::string expect = c.pcr_written == 0 ? "" : "control_file 100 100 " + s(c.pcr_written);
    std::string got;
    for (const auto& call : calls)
      if (call.rfind("control_file", 0) == 0) got = call;
    EXPECT_EQ(got, expect) << c.what;
    const bool warned = !messages.empty() && messages[0] == " W A R N I N G! ";
    // The warning goes with the driver's own change from 1 to 2; a pcr that was 2 from the start
    // gives none.
    EXPECT_EQ(warned, c.pcr_written == 2 && c.pcr != 2) << c.what;
  }
}

TEST_F(EndOfRunDriver, PrinterPlotScalesFromTheLastLineRead) {
  klvr_test::write_file("scales.pcr", "! comment\n 50 20\n! another\n 75 30\n");
  rt::open_old_readonly(1, "scales.pcr");
  pattern_control.ppl(1) = 1;
  write_final_output(16);
  // The driver closes unit 1 after reading the scales, so the second half of the test has to open
  // it again.
  EXPECT_FALSE(rt::unit_connected(1));
  // The scales are read before the rewrite, so the control file gets 50 20 in place of 100 100.
  EXPECT_EQ(calls.front(), "control_file 50 20 1");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "printer_plot 1 50 20"), calls.end());

  load(2);
  klvr_test::write_file("scales.pcr", "! comment\n 50 20\n! another\n 75 30\n");
  rt::open_old_readonly(1, "scales.pcr");
  pattern_control.ppl(1) = pattern_control.ppl(2) = 1;
  write_final_output(16);
  // With two printer plots the second line of scales is read as well, and the control file gets
  // that one.
  EXPECT_EQ(calls.front(), "control_file 75 30 1");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "printer_plot 2 75 30"), calls.end());
}

// The text magph3 in the name of phase 1 sends phase 3 to unit 131, the file of phase 1, and not
// to 133. The second number recorded is the sum of nat over the earlier phases: with nat 2, 3 and
// 4 it is 0, 2 and 5. The last number is -10 for the phase of jbt 10 and 1 for the one that joins.
TEST_F(EndOfRunDriver, MagneticPhaseJoinsTheViewerFileThatNamesIt) {
  run_control.nph = 3;
  for (int p = 0; p < 3; ++p) {
    phase_control.jvi(p + 1) = 0;
    phase_control.ph_contr(p + 1).fill(0);
    phase_control.nat(p + 1) = p + 2;
  }
  phase_texts.name(1) = "NaCl nuclear magph3 here";
  phase_control.jbt(2) = 10;
  phase_control.jbt(3) = 1;
  write_final_output(16);
  const std::vector<std::string> expect{"viewer 1 0 131 0", "viewer 2 2 132 -10", "viewer 3 5 131 1"};
  std::vector<std::string> viewer;
  for (const auto& c : calls)
    if (c.rfind("viewer", 0) == 0) viewer.push_back(c);
  EXPECT_EQ(viewer, expect);
  EXPECT_TRUE(std::filesystem::exists("nacl1.qvx"));
  EXPECT_FALSE(std::filesystem::exists("nacl3.qvx"));
  for (int u = 131; u <= 133; ++u) EXPECT_FALSE(rt::unit_connected(u));
}

TEST_F(EndOfRunDriver, CifReportsOfTwoPatterns) {
  load(2);
  run_control.rpa = -1;
  control_file_head.int_flag(2) = true;
  run_identity.data_file_name(1) = rt::ftext(512, "nacl_d1");
  run_identity.data_file_name(2) = rt::ftext(512, "nacl_d2");
  write_final_output(16);
  std::vector<std::string> cif;
  for (const auto& c : calls)
    if (c.rfind("cif", 0) == 0) cif.push_back(c);
  // The profile report is named after the data file, the structure reports after the file code and
  // the pattern number. Pattern 2 has int_flag set and so gets no profile report.
  const std::vector<std::string> expect{"cif_profile nacl_d1_prof.cif 1", "cif_structure nacl_1.cif 2 1",
                                        "cif_structure nacl_2.cif 2 2"};
  EXPECT_EQ(cif, expect);
  run_control.rpa = 0;
}

TEST_F(EndOfRunDriver, SimulatedPatternTakesTheCalculatedProfile) {
  pattern_control.job(1) = 2;
  bk(3, 1) = 7.0f;
  // Worked out before the run changes YC: 175.5 + 7 = 182.5. For a simulated pattern (job 2) the
  // driver puts this sum into Y as well and leaves BK as it was.
  const float t = yc(3, 1) + 7.0f;
  write_final_output(16);
  EXPECT_FLOAT_EQ(y(3, 1), t);
  EXPECT_FLOAT_EQ(yc(3, 1), t);
  EXPECT_FLOAT_EQ(bk(3, 1), 7.0f);
}

// With cry 1 the second pattern gets no reflection output, and neither pattern gets a profile file
// or printer plot, although prf and ppl ask for them.
TEST_F(EndOfRunDriver, SingleCrystalRunsHandleOnlyTheirFirstPattern) {
  load(2);
  run_control.cry = 1;
  pattern_control.prf(1) = pattern_control.prf(2) = 3;
  pattern_control.ppl(1) = 1;
  write_final_output(16);
  for (const auto& c : calls) {
    EXPECT_NE(c, "reflections 2 1");
    EXPECT_EQ(c.rfind("prf_", 0), std::string::npos) << c;
    EXPECT_EQ(c.rfind("printer_plot", 0), std::string::npos) << c;
  }
  // Makes sure that the loop above did not pass merely because nothing was called.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "reflections 1 1"), calls.end());
  run_control.cry = 0;
}

}  // namespace

namespace {

TEST(EndOfRunDriverInstalled, LeavesTheProfileFileOfTheRun) {
  eor_test::load_profile_fixture();
  // The driver adds the background: the fixture's YC holds it already.
  for (int i = 1; i <= 10; ++i) yc(i, 1) -= bk(i, 1);
  run_identity.file_code = rt::ftext(512, "nacl");
  run_control.pcr = 0;
  run_control.nref_par = 0;
  for (auto& row : phase_control.ph_contr) row.fill(0);
  phase_control.jvi(1) = phase_control.jvi(2) = 2;
  // Emptied before the installation, so that an older entry cannot stand in for one the
  // installation does not set.
  end_of_run_writers = End_Of_Run_Writers{};
  install_end_of_run_writers();
  EXPECT_EQ(cycle_hooks.write_viewer_file, &write_viewer_file);
  EXPECT_EQ(run_hooks.write_final_output, &write_final_output);
  // jvi 2 makes the driver call the drawing writer. The empty one has to be set after the
  // installation, or it could be replaced.
  end_of_run_writers.write_drawing_file = [](int) {};
  Sink_Bodies b;
  b.message_line = [](std::string_view) {};
  install_sink_bodies(b);
  write_final_output(16);
  reset_sink_bodies();
  // This test is outside the fixture class, so it has to empty the table itself.
  end_of_run_writers = End_Of_Run_Writers{};
  EXPECT_EQ(klvr_test::read_lines("nacl.prf"),
            klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/fixture_prf3.prf")));
}

}  // namespace
