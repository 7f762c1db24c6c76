// The atom dialogs as the user works them, offscreen: each opened on a
// corpus file and confirmed without a change writes the file as before;
// edits typed into the grids reach the model; a cell without a number or
// a count the model cannot hold keeps the dialog open with its message.
#include "dossel/atom_dialogs_internal.h"
#include "platform/gui/dialogs.h"
#include "tests/dossel/atom_grids_fixture.h"

namespace {

using namespace atom_grids_test;
using klvr_gui_test::Modal;

// The next modal window is the dialog: act, then press a button.
void then(std::function<void(Modal&)> act) { klvr_gui_test::on_next_modal(std::move(act)); }
void press_ok() {
  then([](Modal& m) { m.press_button(gui::dialog_ok); });
}
void press_cancel() {
  then([](Modal& m) { m.press_button(gui::dialog_cancel); });
}

TEST_F(Atom_Grids, EveryDialogConfirmedWithoutAChangeKeepsTheFile) {
  const char* files[] = {"atoms_nuclear_sash.pcr", "atoms_rigid_groups.pcr", "atoms_symmetry_modes.pcr",
                         "magnetic_jbt1_cw.pcr",   "magnetic_jbt10_cw.pcr",  "magnetic_jbt15_cw.pcr",
                         "magnetic_cone.pcr",      "magnetic_helix.pcr",     "atoms_two_phases.pcr"};
  for (const char* f : files) {
    SCOPED_TRACE(f);
    copy_case(f);
    if (!session.has_model) {
      ASSERT_TRUE(start(home_, {f}));
    } else {
      session.modified = false;  // the dialogs' OK marks the model changed
      choose(home_ / f);
      command(cmd_open);
    }
    const std::string before = saved("before.pcr");
    for (int p = 1; p <= ts::run_control.nph; ++p) {
      SCOPED_TRACE(p);
      press_ok();
      open_atom_grid(p);
      press_ok();
      edit_propagation_vectors(p);
    }
    press_ok();
    edit_microabsorption(1);
    EXPECT_EQ(saved("after.pcr"), before);
  }
}

TEST_F(Atom_Grids, APhaseOfMoreThan500AtomsKeepsThemAll) {
  open("atoms_nuclear_sash.pcr");
  std::string message;
  ASSERT_TRUE(resize_phase_atoms(1, 600, message)) << message;
  for (int a = 5; a <= 600; ++a) {
    ts::atom_texts.label[static_cast<std::size_t>(a - 1)] = "O" + std::to_string(a);
    ts::atom_texts.typ[static_cast<std::size_t>(a - 1)] = "O";
  }
  then([](Modal& m) {
    EXPECT_EQ(m.spin_value(1356), 600);
    m.press_button(gui::dialog_ok);
  });
  open_atom_grid(1);
  EXPECT_EQ(ts::phase_control.nat(1), 600);
  EXPECT_EQ(label(600), "O600");
}

TEST_F(Atom_Grids, NoDialogForProfileMatchingPhases) {
  open("atoms_two_phases.pcr");
  for (int jbt : {3, -3, 7, 16}) {
    ts::phase_control.jbt(1) = jbt;
    const int handled = klvr_gui_test::modals_handled();
    open_atom_grid(1);
    EXPECT_EQ(klvr_gui_test::modals_handled(), handled) << jbt;
  }
}

TEST_F(Atom_Grids, NuclearDialogShowsTheAtomsAndTheirFormFactors) {
  open("atoms_nuclear_sash.pcr");
  then([](Modal& m) {
    EXPECT_EQ(m.title(), "Atoms Information: Phase    1");
    EXPECT_EQ(m.spin_value(1356), 4);
    EXPECT_EQ(m.background(1356), gui::colour_yellow);
    EXPECT_EQ(m.cell_text(1353, 1, 1), "Fe1");
    EXPECT_EQ(m.cell_text(1353, 3, 1), "0.12500");
    // O1 is anisotropic: its B cell shows 0 and its betas stand in 1354.
    EXPECT_EQ(m.cell_option(1353, 13, 2), 2);
    EXPECT_EQ(m.cell_text(1353, 9, 2), "0.00000");
    EXPECT_FALSE(m.cell_checked(1353, 10, 2));
    EXPECT_EQ(m.cell_text(1354, 1, 1), "0.00100");
    EXPECT_EQ(m.cell_text(1354, 27, 2), "14.00000");  // F14 of the SASH atom
    // The SASH atom's three rows: indices l, m, m of two coefficients.
    EXPECT_TRUE(m.enabled(1355));
    EXPECT_EQ(m.cell_text(1355, 7, 1), "l");
    EXPECT_EQ(m.cell_text(1355, 7, 2), "m");
    EXPECT_EQ(m.cell_text(1355, 7, 3), "m");
    EXPECT_EQ(m.cell_text(1355, 9, 2), "-1");
    EXPECT_EQ(m.cell_text(1355, 10, 1), "");
    m.press_button(gui::dialog_cancel);
  });
  open_atom_grid(1);
}

TEST_F(Atom_Grids, NuclearDialogEditsAndSwitchesToAnisotropic) {
  open("atoms_nuclear_sash.pcr");
  then([](Modal& m) {
    m.set_cell(1353, 3, 1, "0.2");
    m.choose_cell_option(1353, 13, 1, 2);  // Fe1 becomes anisotropic
  });
  then([](Modal& m) {
    EXPECT_EQ(m.cell_text(1353, 9, 1), "0.00000");
    EXPECT_EQ(m.cell_text(1354, 1, 1), "0.00000");  // Fe1's stored betas, zero
    m.set_cell(1354, 1, 1, "0.004");
    m.press_button(gui::dialog_ok);
  });
  open_atom_grid(1);
  reopen();
  const std::vector<Atom_Row> back = phase_atom_rows(1);
  EXPECT_FLOAT_EQ(back[0].slot[1].value, 0.2f);
  EXPECT_EQ(back[0].n_t, 2);
  EXPECT_FLOAT_EQ(back[0].slot[13].value, 0.004f);
  EXPECT_FLOAT_EQ(back[1].slot[13].value, 0.001f);  // O1's betas where they were
}

TEST_F(Atom_Grids, AnEmptyCellKeepsTheDialogOpenAndStoresNothing) {
  open("atoms_two_phases.pcr");
  const std::string before = saved("before.pcr");
  std::string message;
  then([](Modal& m) { m.set_spin(1356, 3); });
  then([](Modal& m) {
    m.set_cell(1353, 1, 3, "O5");  // its X cell stays empty
    m.press_button(gui::dialog_ok);
  });
  answer(&message, "OK");
  then([](Modal& m) {
    EXPECT_TRUE(m.visible());
    m.press_button(gui::dialog_cancel);
  });
  open_atom_grid(1);
  EXPECT_EQ(message, "Some cells are undefined (II)");
  EXPECT_EQ(saved("after.pcr"), before);
}

TEST_F(Atom_Grids, TooManyPropagationVectorsNameTheField) {
  open("magnetic_jbt1_cw.pcr");
  std::string message;
  then([](Modal& m) {
    EXPECT_EQ(m.title(), "Propagation vectors: Phase    1");
    m.set_check(1348, true);
    m.set_spin(1347, 25);
  });
  then([](Modal& m) { m.press_button(gui::dialog_ok); });
  answer(&message, "OK");
  press_cancel();
  edit_propagation_vectors(1);
  EXPECT_NE(message.find("Number of Propagation vectors"), std::string::npos) << message;
  EXPECT_EQ(ts::phase_control.nvk(1), 1);
}

TEST_F(Atom_Grids, MicroabsorptionTickedStoresMore) {
  open("atoms_two_phases.pcr");
  ts::pattern_blocks.more(1) = 2;
  then([](Modal& m) {
    EXPECT_FALSE(m.checked(1344));
    EXPECT_FALSE(m.enabled(1103));
    m.set_check(1344, true);
  });
  press_ok();
  edit_microabsorption(1);
  EXPECT_EQ(ts::pattern_blocks.more(1), 3);
}

TEST_F(Atom_Grids, RigidDialogShowsTheBlocks) {
  open("atoms_rigid_groups.pcr");
  then([](Modal& m) {
    EXPECT_EQ(m.spin_value(1411), 1);
    EXPECT_EQ(m.spin_value(1409), 2);
    EXPECT_EQ(m.cell_text(1407, 1, 1), "C");
    EXPECT_EQ(m.cell_text(1407, 2, 2), "2");
    EXPECT_EQ(m.cell_text(1408, 2, 2), "1.40000");
    m.set_check(1311, true);
  });
  then([](Modal& m) {
    m.set_cell(1408, 2, 2, "1.6");
    m.press_button(gui::dialog_ok);
  });
  open_atom_grid(1);
  const std::vector<Atom_Row> back = phase_atom_rows(1);
  EXPECT_FLOAT_EQ(back[1].slot[9].value, 1.6f);
  EXPECT_FLOAT_EQ(back[1].slot[4].value, 1.2f);  // B of C2 left alone in the Z-matrix layout
}

TEST_F(Atom_Grids, ModulatedDialogWaves) {
  open("magnetic_jbt15_cw.pcr");
  then([](Modal& m) {
    EXPECT_TRUE(m.enabled(1365));
    m.set_cell(1365, 16, 1, "7");
  });
  then([](Modal& m) { m.press_button(gui::dialog_ok); });
  std::string message;
  answer(&message, "OK");
  press_cancel();
  open_atom_grid(1);
  EXPECT_NE(message.find("Ndvk"), std::string::npos) << message;
}

}  // namespace
