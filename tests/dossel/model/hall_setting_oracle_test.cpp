// A CIF in a setting the tables lack (P 1 21/c 1 with its origin moved by
// a/4, given by its operators only) imported, saved and run by the
// refinement program; its operators, reflections and intensities against
// gemmi and the run of the same crystal in the tabulated setting
// (tests/dossel/oracles/hall_setting_check.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <string>

#include "dossel/model/simple_template.h"
#include "dossel/model/structure_import.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/model/model_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace dossel;
using namespace tessaro;

// A CIF of the operators and atoms given, with the oracle's cell.
std::string cif(const char* name, const char* operators, const char* atoms) {
  return std::string("data_") + name +
         "\n_cell_length_a 5.1\n_cell_length_b 6.2\n_cell_length_c 7.3\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 101.5\n_cell_angle_gamma 90\n"
         "loop_\n_symmetry_equiv_pos_as_xyz\n" +
         operators +
         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n" +
         atoms;
}

// Imports the CIF as a simple X-ray calculation, saves it as code.pcr and
// runs it; the phase's symbol and the file as saved.
struct Imported {
  std::string symbol, saved;
};
Imported import_and_run(const fs::path& home, const std::string& code, const std::string& text) {
  klvr_test::write_file(home / (code + ".cif"), text);
  fs::current_path(home);
  run_identity.file_code = rt::ftext(512, code);
  const Import_Outcome out = model_from_cif_file();
  EXPECT_TRUE(out.built) << out.message;
  EXPECT_TRUE(template_into_model({1, false, ""}, true).done);
  EXPECT_EQ(write_model_file(code + ".pcr"), "");
  const Imported imported{std::string(rt::trim(rt::adjustl(phase_state.sg_symbol(1).view()))),
                          klvr_test::read_file(home / (code + ".pcr"))};
#ifdef TESSARUN_PROGRAM
  EXPECT_EQ(rt::execute_program(TESSARUN_PROGRAM, {code}, true, home.string(), true), 0) << code;
#endif
  return imported;
}

TEST_F(DosselModel, ASettingTheTablesLackImportsAsAFileThatRuns) {
  // The same crystal: the shifted setting's coordinates are the tabulated
  // one's plus (1/4, 0, 0).
  const Imported shifted =
      import_and_run(home_, "shifted",
                     cif("shifted", "'x,y,z'\n'-x+1/2,y+1/2,-z+1/2'\n'-x+1/2,-y,-z'\n'x,-y+1/2,z+1/2'\n",
                         "Fe1 Fe 0.1 0.2 0.3 0.5\nO1 O 0.25 0 0 0.7\nO2 O 0.4 0.45 0.15 0.9\n"));
  EXPECT_EQ(shifted.symbol, "P 2yn -1a");
  EXPECT_EQ(phase_state.sg_source(1), 1);
  EXPECT_NE(shifted.saved.find("\nHALL  P 2yn -1a"), std::string::npos) << shifted.saved;
  const Imported standard =
      import_and_run(home_, "standard",
                     cif("standard", "'x,y,z'\n'-x,y+1/2,-z+1/2'\n'-x,-y,-z'\n'x,-y+1/2,z+1/2'\n",
                         "Fe1 Fe -0.15 0.2 0.3 0.5\nO1 O 0 0 0 0.7\nO2 O 0.15 0.45 0.15 0.9\n"));
  EXPECT_EQ(standard.symbol, "P 1 21/C 1");
#ifdef TESSARUN_PROGRAM
  EXPECT_EQ(klvr_test::read_file(home_ / "shifted.out").find("illegal"), std::string::npos);
  // The file the run wrote back keeps its Hall symbol and runs again.
  EXPECT_NE(klvr_test::read_file(home_ / "shifted.pcr").find("\nHALL P 2yn -1a"), std::string::npos);
  fs::rename(home_ / "shifted.out", home_ / "shifted_first.out");
  EXPECT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"shifted"}, true, home_.string(), true), 0);
  const auto checked = klvr_test::run_python("tests/dossel/oracles/hall_setting_check.py",
                                             {(home_ / "shifted_first.out").string(), (home_ / "standard.out").string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out, "ok\n");
#endif
}

}  // namespace
