// Scale factors, domain fractions and extinction of integrated-intensity
// blocks, the cell line with its reflection-file check, and the cell step
// that ends a block (checked against gemmi's reciprocal metric).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "refinement/sinks.h"
#include "tests/refinement/control_file/phase_pattern_test_support.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;
using namespace control_file_test;
using namespace phase_pattern_test;

// The CELL line is a marker that with_cell replaces, so the text reads as a block only after that.
// The codes 61 to 111 below it differ from one another, which shows which of them a constraint
// copies or clears. The nonzero numbers on the third line keep the check for zero half-widths from
// refusing the block.
const std::string cw_block =
    "  1.0   0.50   0.0   0.0   0.0   0.0   0\n"
    "  0.0   0.0   0.0   0.0   0.0   0.0\n"
    "  0.02  -0.03  0.015  0.0  0.05  0.0  0.0  0\n"
    "  0.0   0.0   0.0   0.0   0.0   0.0   0.0\n"
    "  CELL\n"
    "  61.0  71.0  81.0  91.0  101.0  111.0\n"
    "  0.0   0.0   0.0   0.0   0.0   0.0\n"
    "  0.0   0.0   0.0   0.0   0.0   0.0\n";

// The two blanks before the marker are replaced with it and the line end stays. A caller therefore
// gives its own indent and may append a comment, but no newline.
std::string with_cell(const std::string& cell) { return replaced(cw_block, "  CELL", cell); }

std::string integrated_fixture() { return fixture("phase_pattern_integrated_block.txt"); }

// The parameters are cleared after integrated_block_state, so each test starts from empty slots
// and sets just those it is about. The cell is filled in because a block written with a cell of
// zeros would be refused when read back.
void integrated_state() {
  integrated_block_state();
  phase_pattern_parameters.clear();
  phase_pattern_state.cell_parameters(1)(1) = {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f};
}

std::vector<std::string> lines_of(const std::string& text) { return klvr_test::split_lines(text); }

// The reader runs for every crystal system first and the results are collected. One Python run
// then gets all the cells, one per line, and its output lines are matched to the cases by
// position.
TEST(ControlFilePhasePatternCell, CellStepAgreesWithGemmiReciprocalMetric) {
  struct Case {
    const char* system;
    int laue;
    const char* cell;  // as in the file; the constrained cell goes to gemmi
  };
  // Most of these cells break the rules of their system on purpose, such as b = 4.2 beside a = 4.0
  // for the tetragonal one. The coefficients have to belong to the constrained cell, not to the
  // numbers in the file.
  const Case cases[] = {
      {"triclinic", 1, "5.1 6.2 7.3 81.0 95.0 103.0"},   {"monoclinic", 2, "5.1 6.2 7.3 90.0 101.5 90.0"},
      {"orthorhombic", 3, "5.0 6.0 7.0 91.0 89.0 90.5"}, {"tetragonal", 4, "4.0 4.2 9.0 90.0 90.0 90.0"},
      {"rhombohedral", 6, "5.5 5.6 5.7 62.0 60.0 61.0"}, {"hexagonal", 8, "3.2 3.3 5.1 90.0 90.0 118.0"},
      {"cubic", 13, "5.431 5.5 5.6 90.0 90.0 90.0"},
  };
  std::string input;
  std::vector<std::array<float, 6>> coefficients;
  std::vector<float> q123;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.system);
    fresh_state(1);
    phase_control.laue(1) = k.laue;
    // Three nonzero, unequal indices bring all six coefficients into q, so a wrong cross term or
    // swapped axes would show in the triclinic case.
    phase_state.pr(1)(1) = {1.0f, 2.0f, 3.0f};
    ASSERT_EQ(read_blocks(with_cell(std::string("  ") + k.cell)), 0) << last_message();
    const auto& cell = phase_pattern_state.cell_parameters(1)(1);
    std::ostringstream s;
    // Nine significant digits identify a float exactly, so gemmi computes from the same cell as
    // the reader. The stream's default of six could round it.
    s.precision(9);
    for (float x : cell) s << x << ' ';
    input += s.str() + "\n";
    // Slots 6 to 11 hold the six coefficients. They are copied here because the next turn resets
    // the shared state.
    coefficients.push_back({v(6), v(7), v(8), v(9), v(10), v(11)});
    q123.push_back(phase_pattern_state.pr_q(1)(1));
  }
  const auto r =
      klvr_test::run_python("tests/refinement/control_file/oracles/phase_pattern_reciprocal_metric.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = lines_of(r.out);
  // The loop below pairs lines with cases by index, so a missing or extra line has to end the test
  // here.
  ASSERT_EQ(out.size(), std::size(cases));
  for (std::size_t i = 0; i < out.size(); ++i) {
    SCOPED_TRACE(cases[i].system);
    std::istringstream in(out[i]);
    // Each output line holds the six coefficients and then q for the direction 1 2 3.
    double g[7];
    for (double& x : g) in >> x;
    // The tolerance is scaled by the first coefficient for all six, since a cross term can be
    // exactly 0 and would leave no tolerance of its own. For the cubic cell g[0] is about 0.0339,
    // which allows about 7e-8.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(coefficients[i][static_cast<std::size_t>(k)], g[k], 2e-6 * g[0]) << k;
    EXPECT_NEAR(q123[i], g[6], 2e-6 * g[6]);
  }
}

TEST(ControlFilePhasePatternCell, ConstraintsOfTheSystemReachTheWrittenCell) {
  fresh_state(1);
  phase_control.laue(1) = 4;  // tetragonal: b := a, angles 90
  ASSERT_EQ(read_blocks(with_cell("  4.0 4.2 9.0 90.5 90.0 90.0")), 0) << last_message();
  // The file gives b the code 71 and alpha the code 91. The constraint replaces the first by a's
  // 61 and clears the second, because a fixed angle cannot be refined.
  EXPECT_EQ(c(7), 61.0f);
  EXPECT_EQ(c(9), 0.0f);
  const auto lines = lines_of(written(write_phase_pattern_blocks));
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[8], "   4.000000   4.000000   9.000000  90.000000  90.000000  90.000000   ");
  EXPECT_EQ(lines[9], "   61.00000   61.00000   81.00000    0.00000    0.00000    0.00000");
}

TEST(ControlFilePhasePatternCell, CellInfoComesFromTheFirstPattern) {
  fresh_state(2);
  // One phase has a block for each of two patterns, and the two cell lines end in different
  // comments. The text is stored per phase, so the second must not overwrite the first.
  const std::string text = with_cell("  5 6 7 90 90 90   # from the first") + with_cell("  5 6 7 90 90 90 # other");
  ASSERT_EQ(read_blocks(text), 0) << last_message();
  EXPECT_EQ(phase_pattern_state.cell_info(1).trimmed(), "# from the first");
  const std::string out = written(write_phase_pattern_blocks);
  const auto lines = lines_of(out);
  int shown = 0;
  for (const auto& l : lines)
    if (l == "   5.000000   6.000000   7.000000  90.000000  90.000000  90.000000   # from the first") ++shown;
  // The writer puts the one stored text behind the cell line of both blocks.
  EXPECT_EQ(shown, 2) << out;

  // A long text is kept to 80 characters.
  fresh_state(1);
  // The comment is 101 characters long with its "#", so the last 21 are cut.
  ASSERT_EQ(read_blocks(with_cell("  5 6 7 90 90 90 #" + std::string(100, 'x'))), 0);
  EXPECT_EQ(phase_pattern_state.cell_info(1).trimmed(), "#" + std::string(79, 'x'));
}

TEST(ControlFilePhasePatternCell, CheckAgainstTheReflectionFile) {
  struct Case {
    const char* second_line;
    float a;
  };
  // The figures beside the cases are differences summed over the cell parameters: 3 x 0.57 = 1.71
  // keeps the control file's cell, while 3 x 1.57 = 4.71 takes the one from the reflection file.
  // The limit lies somewhere between.
  const Case cases[] = {
      {"CELL: 5.44 5.44 5.44 90 90 90", 5.43f},  // differences 0.03
      {"CELL: 6.0 6.0 6.0 90 90 90", 5.43f},     // 1.71
      {"CELL: 7.0 7.0 7.0 90 90 90", 7.0f},      // 4.71: the file's cell
      {"  CELL: 7.0,7.0,7.0,90,90,90", 7.0f},    // commas between numbers
      {"CELL:17.0 7.0 7.0 90 90 90", 7.0f},      // no blank: the "1" is skipped
      {"cell: 7.0 7.0 7.0 90 90 90", 5.43f},     // only "CELL:" counts
      {"CELL: 7.0 7.0 seven 90 90 90", 5.43f},   // unreadable: no check
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.second_line);
    fresh_state(1);
    phase_control.jbt(1) = -3;
    phase_control.laue(1) = 13;
    // The title fills the first line, so the cell text stands on the second. The file is rewritten
    // in each turn under the same name.
    klvr_test::write_file("phase_pattern_si.hkl", std::string("Si reflections\n") + k.second_line + "\n  1 1 1\n");
    rt::assign(phase_state.hkl_file[0](1), "phase_pattern_si.hkl");
    ASSERT_EQ(read_blocks(with_cell("  5.43 5.43 5.43 90 90 90")), 0) << last_message();
    EXPECT_FLOAT_EQ(phase_pattern_state.cell_parameters(1)(1)[0], k.a);
    // The check has to release its unit on every path, including those where the cell line is not
    // recognised or cannot be read.
    EXPECT_FALSE(rt::unit_connected(29));
  }
  // No reflection file given, or a phase that reads none: no check.
  fresh_state(1);
  // The named file is missing, so a successful read proves that this phase type never tries to
  // open it. Jbt 3 below stops on the same name.
  phase_control.jbt(1) = 1;
  rt::assign(phase_state.hkl_file[0](1), "phase_pattern_missing.hkl");
  ASSERT_EQ(read_blocks(with_cell("  5.43 5.43 5.43 90 90 90")), 0);

  // A reflection file that cannot be opened stops the program.
  fresh_state(1);
  phase_control.jbt(1) = 3;
  rt::assign(phase_state.hkl_file[0](1), "phase_pattern_missing.hkl");
  // A program stop becomes an exception here, which lets the test inspect the message and go on.
  rt::throw_on_stop();
  std::string shown;
  std::int32_t stop_flag = 0;
  Sink_Bodies bodies;
  bodies.stop_warning = [&](std::string_view text, std::int32_t stop) {
    shown = text;
    stop_flag = stop;
  };
  install_sink_bodies(bodies);
  EXPECT_THROW(read_blocks(with_cell("  5.43 5.43 5.43 90 90 90")), rt::ProgramStopped);
  // The installed body captures local variables by reference, so it must be removed before they go
  // out of scope.
  reset_sink_bodies();
  // The exception leaves read_blocks before its normal end, so the control file's unit is closed
  // here for the tests that follow.
  rt::close_unit(control_unit);
  EXPECT_EQ(shown, " => Error opening the file phase_pattern_missing.hkl when checking cell parameters");
  EXPECT_EQ(stop_flag, 1);
}

TEST(ControlFilePhasePatternScale, DomainFractions) {
  struct Case {
    int nd;
    const char* values;  // the written values line
    const char* codes;
  };
  // The last fraction is not stored but written as 1 minus the others: 1 - 0.5 - 0.3 = 0.2 for
  // three domains, 1 - 5 x 0.1 = 0.5 for six. It gets no code, so a line of n domains has n codes,
  // the scale's included.
  const Case cases[] = {
      {1, "   0.5000        1.000000", "        11.00"},
      {3, "   0.5000        0.500000    0.300000    0.200000", "        11.00       21.00       31.00"},
      {6, "   0.5000        0.100000    0.100000    0.100000    0.100000    0.100000    0.500000",
       "        11.00       21.00       31.00       41.00       51.00       61.00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nd);
    integrated_state();
    phase_control.n_domains(1) = k.nd;
    v(1) = 0.5f;
    // The slots of the fractions are not contiguous: the fifth one is in slot 12.
    const int slots[5] = {2, 3, 4, 5, 12};
    const float fr3[2] = {0.5f, 0.3f};
    for (int i = 0; i < 5; ++i) v(slots[i]) = k.nd == 3 ? (i < 2 ? fr3[i] : 0.0f) : 0.1f;
    const int code_slots[6] = {1, 2, 3, 4, 5, 12};
    for (int i = 0; i < 6; ++i) c(code_slots[i]) = 11.0f + 10.0f * static_cast<float>(i);
    const std::string out = written(write_phase_pattern_blocks);
    const auto lines = lines_of(out);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], k.values);
    EXPECT_EQ(lines[4], k.codes);
    ASSERT_EQ(read_blocks(out), 0) << last_message();
    EXPECT_EQ(written(write_phase_pattern_blocks), out);
    if (k.nd == 3) {
      // The computed fraction lands in the next slot, without a code.
      EXPECT_FLOAT_EQ(v(4), 0.2f);
      // The slot held code 41 before the read, so the 0 shows that reading clears it.
      EXPECT_EQ(c(4), 0.0f);
      EXPECT_EQ(v(5), 0.0f);
      EXPECT_EQ(v(12), 0.0f);
    }
    if (k.nd == 6) {
      EXPECT_FLOAT_EQ(v(12), 0.1f);  // the seventh number is not read
    }
  }
}

TEST(ControlFilePhasePatternScale, CountsOutsideTheTablesAreRefused) {
  // 24 is the largest count accepted, as the block further down shows. 25 is the first above it,
  // and a negative count is refused as well.
  for (int nd : {25, -1}) {
    SCOPED_TRACE(nd);
    integrated_state();
    phase_control.n_domains(1) = nd;
    EXPECT_EQ(read_blocks(integrated_fixture()), 100);
    EXPECT_EQ(message(0), " N_Domains of the More line of phase  1:" + rt::fmt("(i6)", nd));
  }
  // 24 domain fractions are written on four lines and read back.
  integrated_state();
  phase_control.n_domains(1) = 24;
  for (int s : {2, 3, 4, 5, 12, 20, 26, 32, 36, 38}) v(s) = 0.04f;
  const std::string out = written(write_phase_pattern_blocks);
  EXPECT_NE(out.find("!       Dom18       Dom19       Dom20       Dom21       Dom22       Dom23       Dom24\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(read_blocks(out), 0) << last_message();
  EXPECT_EQ(written(write_phase_pattern_blocks), out);

  integrated_state();
  const std::string text = replaced(integrated_fixture(), "6.000         8", "6.000        25");
  EXPECT_EQ(read_blocks(text), 100);
  EXPECT_EQ(message(0), " Number of scale factors Num_ScaleFact:    25");
  EXPECT_EQ(last_message(), at_line(line_of(text, "   1.000       2.000")));
}

TEST(ControlFilePhasePatternScale, ScaleFactorsExtinctionAndXLambdaLine) {
  // Num_ScaleFact 22: the x-Lambda/2 line, read last, owns slot 36 (Sc22).
  integrated_state();
  phase_pattern_state.num_scalefact(1)(1) = 22;
  v(36) = 0.5f;
  std::string text = written(write_phase_pattern_blocks);
  // Slot 36 is written on two lines, and just the later one is changed to 0.7. The Sc22 field
  // still says 0.5, so the result tells which line wins.
  text = replaced(text, "     0.00000     0.50000     0.00000     0.00000     0.00000\n",
                  "     0.00000     0.70000     0.00000     0.00000     0.00000\n");
  ASSERT_EQ(read_blocks(text), 0) << last_message();
  EXPECT_FLOAT_EQ(v(36), 0.7f);
  const std::string out = written(write_phase_pattern_blocks);
  EXPECT_NE(out.find("!   Sc19       Sc20        Sc21        Sc22        Sc23        Sc24  \n"
                     "   0.000       0.000       0.000      0.7000       0.000       0.000    \n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("     0.00000     0.70000     0.00000"), std::string::npos);

  // Ext-Model follows a refined Ext1 when none is given.
  struct Case {
    const char* code;
    int model;
  };
  // The size of the code decides, not its sign: -0.01 selects model 1 just as 0.01 does, while
  // 0.0005 is too small to count as refined.
  for (const Case& k : {Case{"     0.01", 1}, Case{"   0.0005", 0}, Case{"    -0.01", 1}}) {
    SCOPED_TRACE(k.code);
    integrated_state();
    std::string t = replaced(integrated_fixture(), "0.000       1\n", "0.000       0\n");
    t = replaced(t, "      41.00       0.00       0.00", std::string(k.code) + "  0.00       0.00");
    ASSERT_EQ(read_blocks(t), 0) << last_message();
    EXPECT_EQ(phase_pattern_state.ext_model(1), k.model);
    EXPECT_EQ(phase_pattern_state.strain_model(1), 0);
    EXPECT_EQ(phase_pattern_state.size_model(1), 0);
  }

  // The cell is never refined in an integrated-intensity block.
  integrated_state();
  // Codes 11 and 21 are put into the file, and the read has to drop them.
  ASSERT_EQ(read_blocks(replaced(integrated_fixture(), "    0.00000    0.00000    0.00000    0.00000",
                                 "   11.00000   21.00000    0.00000    0.00000")),
            0)
      << last_message();
  for (int s = 6; s <= 11; ++s) EXPECT_EQ(c(s), 0.0f) << s;
}

}  // namespace
