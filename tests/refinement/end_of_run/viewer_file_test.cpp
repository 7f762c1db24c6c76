// The structure view file: a nuclear phase (mode 0) against a golden file
// written by gfortran with the record layouts; the magnetic block of a
// magnetic phase (mode -1, a doubled vector list), of a phase of type 10
// with generators (mode -10) and appended to another phase's file (mode q),
// with a double for the moment records; the view and background rules.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

void load() {
  run_control = Run_Control{};
  run_control.nph = 2;
  phase_control = Phase_Control{};
  phase_control.nat(1) = 2;
  phase_texts.name(1) = "NaCl rocksalt VIEW 0 0 1 BKG WHITE";
  phase_state.sg_symbol(1) = "F m -3 m";
  phase_state.n_symlines(1) = 0;
  phase_pattern_state.cell_info(1) = "# Na-Cl cell BOX -0.1 1.1 -0.1 1.1 -0.1 1.1";
  phase_pattern_state.cell_parameters(1)(1) = {5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f};
  atom_parameters.clear();
  atom_texts.label[0] = "Na";
  atom_texts.typ[0] = "Na";
  atom_texts.label[1] = "Cl";
  atom_texts.typ[1] = "Cl";
  for (int c = 1; c <= 3; ++c) atom_parameters.value(2, c) = 0.5f;
  atom_texts.n_t[0] = atom_texts.n_t[1] = 0;
  atom_state.atom_comment[0] = "# COLOR RED BOND Na Cl 2.0 3.0 POLY Na Cl";
  atom_state.atom_comment[1] = "# COLOR DEEPPINK";
  propagation_vectors.clear();
  end_of_run_writers = End_Of_Run_Writers{};
}

std::vector<std::string> viewer(int p, int k0, int mode, const std::string& name = "view.qvx") {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(131, name, o);
  write_viewer_file(p, k0, 131, mode);
  rt::close_unit(131);
  return klvr_test::read_lines(name);
}

TEST(EndOfRunViewerFile, NuclearPhaseMatchesGolden) {
  load();
  EXPECT_EQ(viewer(1, 0, 0),
            klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/viewer_mode0.qvx")));
}

TEST(EndOfRunViewerFile, ViewAndBackgroundOfThePhaseName) {
  struct Case {
    const char* name;
    std::vector<std::string> records;  // the records after the BOX record
  };
  const std::vector<Case> cases{
      {"NaCl ROTAX 1 0 0 VIEW 0 0 1", {"VIEW 0 0 1"}},         {"NaCl SVIEW 1 1 0", {"SVIEW 1 1 0"}},
      {"NaCl VIEW 0 0 1 bkg white", {"VIEW 0 0 1 bkg white"}}, {"NaCl bkg white", {"BKG  1.00 1.00 1.00 1.00"}},
      {"NaCl BKG 0.2 0.3 0.4", {"BKG  0.2 0.3 0.4"}},
  };
  for (const Case& c : cases) {
    load();
    phase_control.nat(1) = 0;
    phase_texts.name(1) = c.name;
    const auto lines = viewer(1, 0, 0);
    const std::vector<std::string> after(lines.begin() + 5, lines.end());
    EXPECT_EQ(after, c.records) << c.name;
  }
  // Cell comments: "#" only, none.
  load();
  phase_control.nat(1) = 0;
  phase_texts.name(1) = "NaCl";
  phase_pattern_state.cell_info(1) = "#";
  auto lines = viewer(1, 0, 0);
  EXPECT_EQ(lines[3], "CELL     5.640200    5.640200    5.640200  90.0000  90.0000  90.0000  ");
  EXPECT_EQ(lines[4], "BOX   -0.15  1.15   -0.15  1.15    -0.15  1.15 ");
  phase_pattern_state.cell_info(1) = "";
  lines = viewer(1, 0, 0);
  EXPECT_EQ(lines[3], "CELL     5.640200    5.640200    5.640200  90.0000  90.0000  90.0000   DISPLAY MULTIPLE");
}

TEST(EndOfRunViewerFile, MagneticBlocks) {
  std::vector<std::string> moments;
  auto install = [&] {
    end_of_run_writers.write_moment_records = [&](int p, int k0, int unit, int mode) {
      moments.push_back(std::to_string(p) + " " + std::to_string(k0) + " " + std::to_string(mode));
      rt::write_record(unit, "MATOM double");
    };
  };
  // Mode -1: the control file gave Nvk = -2, so four vectors are held and
  // two are written.
  load();
  install();
  phase_texts.name(2) = "NaCl magnetic";
  phase_state.sg_symbol(2) = "P 1";
  phase_control.jbt(2) = 1;
  phase_control.nvk(2) = 4;
  phase_control.pm_k(2) = 'Y';
  propagation_vectors.value(1, 1, 2) = 0.5f;
  propagation_vectors.value(3, 2, 2) = 0.25f;
  propagation_vectors.value(1, 3, 2) = -0.5f;
  propagation_vectors.value(3, 4, 2) = -0.25f;
  auto lines = viewer(2, 2, -1);
  const std::vector<std::string> block{" ",
                                       "{",
                                       "LATTICE P",
                                       "K     0.50000   0.00000   0.00000",
                                       "K     0.00000   0.00000   0.25000",
                                       "SYMM  x,y,z",
                                       "MSYM  u,v,w,0.0",
                                       "MATOM double",
                                       "}"};
  ASSERT_GE(lines.size(), block.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(block.size()), lines.end()), block);
  EXPECT_EQ(lines[0], "!   FILE for Vistel: generated automatically by Tessaro ");
  for (const auto& l : lines) EXPECT_NE(l.rfind("ATOM ", 0), 0u) << l;
  EXPECT_EQ(moments, std::vector<std::string>{"2 2 -1"});

  // Mode q: the block alone.
  moments.clear();
  lines = viewer(2, 2, 1);
  EXPECT_EQ(lines, block);

  // Mode -10 with symmetry given as lines: generators, the F centring, the
  // stored lines in the block; atoms of kind 1 get the magnetic element.
  load();
  install();
  phase_control.jbt(1) = 10;
  phase_control.isy(1) = -1;
  phase_control.cen(1) = 2;
  phase_state.n_symlines(1) = 2;
  phase_state.sym_lines[0].assign(2, rt::FixedText<256>{});
  phase_state.sym_lines[0][0] = "SYMM -x,y,-z";
  phase_state.sym_lines[0][1] = "MSYM -u,v,-w,0.0";
  atom_texts.typ[0] = "MFE3";
  atom_texts.n_t[0] = 1;
  lines = viewer(1, 0, -10);
  EXPECT_EQ(lines[1], "!Title: NaCl rocksalt VIEW 0 0 1 BKG WHITE");
  EXPECT_EQ(lines[2], "GENR  -x,y,-z");  // the line without "SYMM"
  EXPECT_EQ(lines[3], "GENR -x,-y,-z");
  EXPECT_EQ(lines[4], "GENR x+1/2,y+1/2,z");
  EXPECT_EQ(lines[5], "GENR x+1/2,y,z+1/2");
  EXPECT_EQ(lines[10].substr(0, 19), "ATOM Na      FE    ");
  const std::vector<std::string> tail{
      "{", "LATTICE F", "K     0.00000   0.00000   0.00000", "SYMM -x,y,-z", "MSYM -u,v,-w,0.0", "MATOM double", "}"};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()), tail);
}

TEST(EndOfRunViewerFile, OperatorsAndTheirMomentFormInMode10) {
  load();
  phase_control.jbt(1) = 10;
  phase_control.nat(1) = 0;
  phase_state.n_symlines(1) = 0;
  auto& g = phase_space_groups(1);
  g.reduced_count = 2;
  g.centre_code = 2;
  g.operator_symbols[0] = "x,y,z";
  g.operator_symbols[1] = "-x,y,-z";
  g.operator_symbols[2] = "-x,-y,-z";
  phase_state.time_rev(1) = {};
  phase_state.time_rev(1)[0] = 1;
  phase_state.time_rev(1)[1] = -1;
  phase_state.time_rev(1)[2] = -1;
  std::vector<int> indicators;
  end_of_run_writers.moment_operator_symbol = [&](const rt::Mat3<int>&, int t) {
    indicators.push_back(t);
    return std::string(t > 0 ? "u,v,w" : "-u,-v,-w");
  };
  end_of_run_writers.write_moment_records = [](int, int, int, int) {};
  const auto lines = viewer(1, 0, -10);
  const std::vector<std::string> ops(lines.end() - 9, lines.end() - 1);
  ASSERT_EQ(ops.size(), 8u);
  EXPECT_EQ(ops[0].substr(0, 10), "SYMM x,y,z");
  EXPECT_EQ(ops[0].size(), 45u);  // the 40-character symbol, not trimmed
  EXPECT_EQ(ops[1], "MSYM u,v,w,0.0");
  EXPECT_EQ(ops[3], "MSYM -u,-v,-w,0.0");
  // The inverted operators take the indicator of operator N + 1 times theirs.
  EXPECT_EQ(indicators, (std::vector<int>{1, -1, -1, 1}));
}

}  // namespace
