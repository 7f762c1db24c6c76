// The structure report of a fixed model to the character against goldens
// written by golden/make_cif_report_goldens.f90 from the template blocks and
// the report's formats: a powder and a single-crystal report (trailing
// blanks, "?" in columns 38 and 35, the character-set trailer, the hexagonal
// cell rule of Laue class 6/m, a refined a with su 0.00023) and the lines of
// the five kinds of radiation.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/output/cif_reports.h"
#include "tests/refinement/output/cif_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/output/golden/" + name));
}

// The model of the golden program: the two phases of the fixture with
// groups of two operators given by hand, every occupancy 1, phase 2 seen by
// electrons.
void load_golden_model() {
  cif_test::load_structure_model();
  control_file_head.title = rt::ftext(150, "Golden report of two phases");
  const std::array<const char*, 2> hm{"F m -3 m", "P 63/m"}, hall{"-F 4 2 3", "-P 6c"}, system{"Cubic", "Hexagonal"};
  for (int p = 1; p <= 2; ++p) {
    auto& g = phase_space_groups(p);
    g.hm_symbol = hm[static_cast<std::size_t>(p - 1)];
    g.hall_symbol = hall[static_cast<std::size_t>(p - 1)];
    g.crystal_system = system[static_cast<std::size_t>(p - 1)];
    g.multiplicity = 2;
    g.operator_symbols[0] = "x,y,z";
    g.operator_symbols[1] = "-x,-y,-z";
  }
  phase_volumes(1)(1) = {179.43f, 0.0016f, 0.0f};
  phase_volumes(2)(1) = {83.14f, 0.0009f, 0.0f};
  phase_control.dis(1) = 2;
  phase_control.ang(1) = 1;
  phase_control.job_phase(2)(1) = 4;
  for (int a = 1; a <= 3; ++a) {
    phase_setup_state.atom_multiplicity[static_cast<std::size_t>(a - 1)] = 1;
    atom_parameters.value(a, slots::atom_occ) = 0.5f;
  }
  for (int a = 4; a <= 5; ++a) atom_parameters.value(a, slots::atom_occ) = 1.0f;
  atom_parameters.number(5, slots::atom_occ) = 0;
}

TEST(OutputCifGolden, PowderAndSingleCrystalReportsToTheCharacter) {
  load_golden_model();
  write_cif_structure("powder.cif", 2, 1);
  EXPECT_EQ(klvr_test::read_lines("powder.cif"), golden("report_powder.cif"));
  load_golden_model();
  run_control.cry = 1;
  write_cif_structure("crystal.cif", 2, 1);
  EXPECT_EQ(klvr_test::read_lines("crystal.cif"), golden("report_crystal.cif"));
}

TEST(OutputCifGolden, RadiationLinesOfEveryKind) {
  struct Kind {
    int jtyp, uni, ilo;
  };
  std::vector<std::string> lines;
  for (const Kind& k : {Kind{4, 0, 0}, Kind{1, 1, 0}, Kind{3, 0, 0}, Kind{2, 0, 3}, Kind{0, 0, 0}}) {
    load_golden_model();
    phase_control.job_phase(1)(1) = k.jtyp;
    pattern_control.uni(1) = k.uni;
    pattern_control.ilo(1) = k.ilo;
    write_cif_structure("radiation.cif", 1, 1);
    const std::vector<std::string> report = klvr_test::read_lines("radiation.cif");
    std::size_t i = 0;
    while (i < report.size() && report[i] != "_diffrn_ambient_temperature          ?") ++i;
    for (++i; i < report.size() && report[i] != " "; ++i) lines.push_back(report[i]);
  }
  EXPECT_EQ(lines, golden("radiation.txt"));
}

}  // namespace
