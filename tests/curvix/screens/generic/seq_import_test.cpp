// The import of sequential refinement results: files written by the
// refinement program's own writer (three runs at 100, 200 and 300 K, two
// phases, three parameters) read back through dialog 175 driven as the
// user would, the dialog's rules, "Reload" on the kept lines, and the
// refusals (every message, blocks of another layout, a truncated block).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "curvix/model/generic/generic_graph.h"
#include "curvix/screens/generic/generic_seq.h"
#include "curvix/screens/generic/resources_generic.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/ftext.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/run_result_files.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/curvix/screens/generic/generic_session.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"

namespace {

using crv::generic_graph;
using curvix_generic_test::GenericSession;
using klvr_gui_test::Modal;
namespace gi = crv::generic_ids;

// One run of the series appended to series.seq by the refinement
// program's writer: temperature t, chi-square chi2, parameter values.
void write_run(int counter, float t, float chi2, const std::vector<float>& v, const std::vector<float>& s) {
  using namespace tessaro;
  // This prepares the shared state of the refinement program before the run's values go in; the
  // assignments below then overwrite the parts that the tests read back from the file.
  eor_test::allocate(1);
  run_identity = Run_Identity{};
  run_identity.file_code = rt::ftext(512, "series");
  run_identity.data_file_name(1) = rt::ftext(512, "data/run" + std::to_string(counter));
  // Run 1 is written with another rpa value than the later runs, so a series has to start at
  // counter 1 and go up from there.
  run_control.rpa = counter == 1 ? -3 : -2;
  run_control.nph = 2;
  run_control.nref_par = static_cast<int>(v.size());
  sequence_counter = counter;
  pattern_input.tsamp(1) = t;
  pattern_input.numor(1) = 1000 + counter;
  control_file_head.global_chi2 = chi2;
  r_factor_sums.clear();
  r_factor_sums.bragg(1)(1) = 4.0f + counter;
  r_factor_sums.rf(1)(1) = 3.0f;
  r_factor_sums.bragg(1)(2) = 7.5f;
  r_factor_sums.rf(1)(2) = 6.25f;
  // The first phase's volume follows the counter, 180, 181 and 182 for runs 1 to 3, which lets the
  // reload test recognise the block a point came from: its third point must be 182.
  phase_volumes(1)(1) = {179.0f + counter, 0.0004f, 0.0f};
  phase_volumes(2)(1) = {64.1f, 0.0025f, 0.0f};
  end_of_run_state.w_fraction(1) = 100.0f;
  end_of_run_state.w_sigma(1) = 1.25f;
  end_of_run_state.w_fraction(2) = 0.0f;
  end_of_run_state.w_sigma(2) = 0.0f;
  const int n = static_cast<int>(v.size());
  // The three arrays run in parallel and are sized by v, so s must hold at least as many values as
  // v.
  nampar = rt::Array1<rt::FixedText<20>>(n);
  valx = rt::Array1<float>(n, 0.0f);
  svalx = rt::Array1<float>(n, 0.0f);
  for (int j = 1; j <= n; ++j) {
    // The first three names are the ones the dialog's rows are checked against; further parameters
    // are numbered, so j = 4 gives "Par_4".
    nampar(j) = j == 1 ? "Scale_ph1_pat1" : j == 2 ? "Zero_pat1" : j == 3 ? "Cell_A_ph1_pat1" : "Par_" + std::to_string(j);
    valx(j) = v[static_cast<std::size_t>(j - 1)];
    svalx(j) = s[static_cast<std::size_t>(j - 1)];
  }
  // The writer takes its input from the globals set above, so this call has to come last.
  write_sequential_results();
}

// The second parameter goes 0.002, -0.004, 0.001, so it neither rises nor falls throughout. Used
// as abscissa, it shows that the points stay in block order and are not sorted by x.
void write_series() {
  write_run(1, 100.0f, 1.5f, {0.0123f, 0.002f, 5.6402f}, {0.0002f, 0.001f, 0.0001f});
  write_run(2, 200.0f, 2.5f, {0.0125f, -0.004f, 5.6405f}, {0.0003f, 0.001f, 0.0002f});
  write_run(3, 300.0f, 3.5f, {0.0127f, 0.001f, 5.6411f}, {0.0004f, 0.001f, 0.0003f});
}

class CurvixSeqImport : public GenericSession {
 protected:
  // Queues one step of the dialog.
  static void step(std::function<void(Modal&)> f) { klvr_gui_test::on_next_modal(std::move(f)); }
};

// Covers the full path from the written file through the dialog to generic_graph. The grid's rows
// are the quantities, five fixed ones and then the parameters, while the curves are numbered by
// the ticked rows in order: rows 6 and 8 become curves 1 and 2.
TEST_F(CurvixSeqImport, TemperatureAgainstTwoParametersWithErrorBars) {
  write_series();
  std::vector<std::string> names;
  // Steps are queued before the read, because read_seq_file runs the dialog itself and returns
  // after it closes. What a step captures by reference must still exist then.
  step([&](Modal& m) {
    EXPECT_EQ(m.title(), "Generic Graphics Plots");
    for (int r = 1; r <= 8; ++r) names.push_back(m.cell_text(gi::grid_y, 2, r));
    EXPECT_TRUE(m.cell_checked(gi::grid_x, 1, 1));  // temperature by default
    // In the Y grid column 1 selects the curve, 3 its error bars, 4 its markers and 5 its legend
    // entry; column 2 holds the name.
    m.tick_cell(gi::grid_y, 1, 6, true);
    m.tick_cell(gi::grid_y, 3, 6, true);
    m.tick_cell(gi::grid_y, 1, 8, true);
    m.tick_cell(gi::grid_y, 3, 8, true);
    m.tick_cell(gi::grid_y, 5, 8, true);
    m.press("OK");
  });
  // Starting at -1, a status that the call leaves unset cannot pass for success.
  int status = -1;
  crv::read_seq_file("series.seq", true, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Temperature", "Global Chi**2", "R_Bragg(%)", "Unit_Cell_Volume",
                                             "Weight_Fraction", "Scale_ph1_pat1", "Zero_pat1", "Cell_A_ph1_pat1"}));
  const auto& g = generic_graph;
  // The title is the data file name of the first run, not of the last.
  EXPECT_EQ(g.plot_title.trimmed(), "data/run1");
  EXPECT_EQ(g.kind.trimmed(), "polyl");
  ASSERT_EQ(g.nplots, 2);
  EXPECT_EQ(g.npoints[0], 3);
  EXPECT_EQ(g.npoints[1], 3);
  EXPECT_EQ(g.curve_name[0].trimmed(), "Scale_ph1_pat1");
  EXPECT_EQ(g.curve_name[1].trimmed(), "Cell_A_ph1_pat1");
  const float t[] = {100.0f, 200.0f, 300.0f}, a[] = {5.6402f, 5.6405f, 5.6411f}, sa[] = {0.0001f, 0.0002f, 0.0003f};
  for (int b = 1; b <= 3; ++b) {
    EXPECT_FLOAT_EQ(g.x(b, 1), t[b - 1]);
    EXPECT_FLOAT_EQ(g.x(b, 2), t[b - 1]);
    EXPECT_FLOAT_EQ(g.y(b, 2), a[b - 1]);
    EXPECT_NEAR(g.e(b, 2), sa[b - 1], 1e-9);
  }
  EXPECT_FLOAT_EQ(g.y(3, 1), 0.0127f);
  EXPECT_TRUE(g.show_errbar[0] && g.show_errbar[1]);
  // The flags are indexed by curve, not by grid row: the legend was ticked in row 8, which is the
  // second curve, hence index 1.
  EXPECT_FALSE(g.show_legend[0]);
  EXPECT_TRUE(g.show_legend[1]);
}

TEST_F(CurvixSeqImport, ChiSquareAsCurveAndTheAbscissaRules) {
  write_series();
  // A second X box clears the first; chi-square has no error.
  step([](Modal& m) { m.tick_cell(gi::grid_x, 1, 7, true); });
  // The effect of a tick is looked at in a further step on the same dialog, once the dialog has
  // handled it. A step that presses no button leaves the dialog open for the next one.
  step([](Modal& m) {
    EXPECT_FALSE(m.cell_checked(gi::grid_x, 1, 1));
    EXPECT_TRUE(m.cell_checked(gi::grid_x, 1, 7));
    m.tick_cell(gi::grid_y, 1, 2, true);
    m.tick_cell(gi::grid_y, 3, 2, true);
    m.press("OK");
  });
  int status = -1;
  crv::read_seq_file("series.seq", true, status);
  ASSERT_EQ(status, 0);
  const auto& g = generic_graph;
  ASSERT_EQ(g.nplots, 1);
  const float zero[] = {0.002f, -0.004f, 0.001f}, chi[] = {1.5f, 2.5f, 3.5f};
  for (int b = 1; b <= 3; ++b) {
    EXPECT_FLOAT_EQ(g.x(b, 1), zero[b - 1]);
    EXPECT_FLOAT_EQ(g.y(b, 1), chi[b - 1]);
    EXPECT_EQ(g.e(b, 1), 0.0f);
  }
  // No X box ticked: the block number is the abscissa.
  step([](Modal& m) {
    // The earlier choices are offered again, so the X box of row 7 has to be cleared by hand. The
    // chi-square curve stays ticked from before and needs no new tick.
    m.tick_cell(gi::grid_x, 1, 7, false);
    m.press("OK");
  });
  crv::read_seq_file("series.seq", false, status);
  ASSERT_EQ(status, 0);
  for (int b = 1; b <= 3; ++b) EXPECT_FLOAT_EQ(g.x(b, 1), static_cast<float>(b));
  // Cancel changes nothing.
  step([](Modal& m) {
    // Row 8 would make a second curve; that nplots is still 1 afterwards shows the tick was
    // dropped with the dialog.
    m.tick_cell(gi::grid_y, 1, 8, true);
    m.press("Cancel");
  });
  crv::read_seq_file("series.seq", false, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(g.nplots, 1);
}

TEST_F(CurvixSeqImport, HistogramAndPolarDisableErrorAndMarkerColumns) {
  write_series();
  // These boxes are ticked while the kind still allows them, so that ticks exist in the columns
  // that the next choice disables.
  step([](Modal& m) {
    m.tick_cell(gi::grid_y, 3, 6, true);
    m.tick_cell(gi::grid_y, 4, 6, true);
    m.choose_radio(gi::histogram);
  });
  step([](Modal& m) {
    for (int col : {3, 4}) EXPECT_EQ(gui::grid_cell_state(gi::grid_y, col, 6), gui::CellState::disabled);
    EXPECT_EQ(gui::grid_cell_state(gi::grid_y, 5, 6), gui::CellState::enabled);
    m.choose_radio(gi::polyline);
  });
  step([](Modal& m) {
    EXPECT_EQ(gui::grid_cell_state(gi::grid_y, 3, 6), gui::CellState::enabled);
    m.choose_radio(gi::polar);
  });
  step([](Modal& m) {
    EXPECT_EQ(gui::grid_cell_state(gi::grid_y, 4, 6), gui::CellState::disabled);
    // The curve itself is selected at the very end. Its error and marker boxes still carry the
    // ticks of the first step, now in disabled cells.
    m.tick_cell(gi::grid_y, 1, 6, true);
    m.press("OK");
  });
  int status = -1;
  crv::read_seq_file("series.seq", true, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(generic_graph.kind.trimmed(), "polar");
  ASSERT_EQ(generic_graph.nplots, 1);
  // The ticked but disabled boxes were not read.
  EXPECT_FALSE(generic_graph.show_errbar[0]);
  EXPECT_FALSE(generic_graph.show_marker[0]);
  // Reopened on a histogram, the columns come disabled at once.
  step([](Modal& m) {
    // Row 1 was never ticked, so the disabling does not depend on a curve being selected. The
    // accepted kind was polar, which the radio group reports as 3.
    EXPECT_EQ(gui::grid_cell_state(gi::grid_y, 3, 1), gui::CellState::disabled);
    EXPECT_EQ(m.radio(gi::polyline), 3);
    m.press("Cancel");
  });
  crv::read_seq_file("series.seq", false, status);
}

// Five fixed quantities and 40 parameters give 45 rows, enough to go past the limit of 40 curves.
TEST_F(CurvixSeqImport, FortyFirstCurveIsRefused) {
  // 40 parameters: 45 quantities.
  std::vector<float> v(40, 1.0f), s(40, 0.1f);
  write_run(1, 10.0f, 1.0f, v, s);
  write_run(2, 20.0f, 1.0f, v, s);
  std::string info;
  step([](Modal& m) {
    for (int r = 1; r <= 40; ++r) m.tick_cell(gi::grid_y, 1, r, true);
  });
  // Row 43 is the 41st tick. The message box opens in response to it, so its handler is queued
  // between this step and the one that finds the tick withdrawn.
  step([](Modal& m) { m.tick_cell(gi::grid_y, 1, 43, true); });
  catch_box(info);
  step([](Modal& m) {
    EXPECT_FALSE(m.cell_checked(gi::grid_y, 1, 43));
    EXPECT_TRUE(m.cell_checked(gi::grid_y, 1, 40));
    m.press("OK");
  });
  int status = -1;
  crv::read_seq_file("series.seq", true, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(info, "Maximum number of curves attained!");
  EXPECT_EQ(generic_graph.nplots, 40);
}

// With false as second argument the reader works on the lines it kept from the last reading. The
// file is overwritten in between with text that holds no usable block, so three points can come
// from the kept lines alone.
TEST_F(CurvixSeqImport, ReloadOffersTheEarlierChoicesOnTheKeptLines) {
  write_series();
  step([](Modal& m) {
    m.tick_cell(gi::grid_y, 1, 4, true);
    m.tick_cell(gi::grid_y, 4, 4, true);
    m.set_field_text(gi::y_axis, "V (A^3)");
    m.press("OK");
  });
  int status = -1;
  crv::read_seq_file("series.seq", true, status);
  ASSERT_EQ(status, 0);
  // The file changes on disk; the kept lines are offered, not read again.
  klvr_test::write_file("series.seq", "NEW_REFINEMENT other\n");
  step([](Modal& m) {
    EXPECT_TRUE(m.cell_checked(gi::grid_y, 1, 4));
    EXPECT_TRUE(m.cell_checked(gi::grid_y, 4, 4));
    EXPECT_EQ(m.field_text(gi::y_axis), "V (A^3)");
    m.press("OK");
  });
  crv::read_seq_file("series.seq", false, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(generic_graph.npoints[0], 3);
  EXPECT_FLOAT_EQ(generic_graph.y(3, 1), 182.0f);
  EXPECT_TRUE(generic_graph.show_marker[0]);
}

TEST_F(CurvixSeqImport, RefusalsNameTheFileAndTheLineOrBlock) {
  write_series();
  const std::vector<std::string> good = klvr_test::read_lines("series.seq");
  const auto join = [](const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines) t += l + "\n";
    return t;
  };
  // Each block is 15 lines: block 2 starts at line 16, block 3 at 31.
  std::vector<std::string> more_phases = good;
  more_phases[15 + 3] = "NPHASE     3";
  std::vector<std::string> truncated(good.begin(), good.end() - 2);
  std::vector<std::string> bad_param = good;
  // The last parameter line of block 1 gets a value with nothing after it.
  bad_param[14] = "     1Scale_ph1_pat1          0.12300000E-01";
  std::vector<std::string> bad_phase = good;
  bad_phase[6] = "     1         R_Bragg(%):";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Failures in the header counts name the file alone, those in a phase or parameter line also the
  // line. The "|" stands for the line break that catch_box replaces.
  const std::vector<Case> cases = {
      {"empty file", "", "No lines could be read|bad.seq"},
      {"no block", "NUMPAR 3\n", "No Sequential Blocks was found!|bad.seq"},
      {"NUMPAR", "NEW_REFINEMENT a\nNUMPAR 3 4\nN_PATT 1\nNPHASE 1\n",
       "Error reading the number of Parameters!|bad.seq"},
      {"N_PATT", "NEW_REFINEMENT a\nNUMPAR 3\nN_PATT x\nNPHASE 1\n", "Error reading the number of Patterns!|bad.seq"},
      {"NPHASE", "NEW_REFINEMENT a\nNUMPAR 3\nN_PATT 1\n", "Error reading the number of Phases!|bad.seq"},
      {"a parameter count no memory holds", "NEW_REFINEMENT a\nNUMPAR 2000000000\nN_PATT 1\nNPHASE 1\n",
       "Error reading the Plot Parameters!|bad.seq"},
      {"phase line", join(bad_phase), "Error reading the Phase Parameters!|bad.seq, line 7"},
      {"parameter line", join(bad_param), "Error reading the Plot Parameters!|bad.seq, line 15"},
      {"a later block of more phases", join(more_phases),
       "The layout of block 2 differs from the first block!|bad.seq, line 16"},
      {"a truncated last block", join(truncated), "Error reading the Plot Parameters!|bad.seq, line 44"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    klvr_test::write_file("bad.seq", c.text);
    // A stale curve count is planted before each reading, because a refusal must reset it to 0,
    // whereas Cancel leaves the count as it was. Status starts at 0 for the same reason: the call
    // itself has to set the 1.
    generic_graph.nplots = 3;
    std::string seen;
    catch_box(seen);
    int status = 0;
    crv::read_seq_file("bad.seq", true, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(seen, c.message);
    EXPECT_EQ(generic_graph.nplots, 0);
  }
}

}  // namespace
