// The atom dialogs as the user works them, offscreen: each opened on a
// corpus file and confirmed without a change writes the file as before;
// edits typed into the grids reach the model; a cell without a number or
// a count the model cannot hold keeps the dialog open with its message.
#include <algorithm>
#include <tuple>

#include <QTableWidget>

#include "dossel/model/restraints.h"
#include "dossel/screens/atom_dialog_frame.h"
#include "dossel/screens/atom_dialogs_internal.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/global_state.h"
#include "tests/dossel/screens/atom_grids_fixture.h"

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
// The next dialog edited and confirmed; its refusal's box (the text kept),
// then Cancel on the dialog, which stays on the screen.
void refused_then_cancelled(std::function<void(Modal&)> edit, std::string* message) {
  then([edit = std::move(edit)](Modal& m) {
    edit(m);
    m.press_button(gui::dialog_ok);
  });
  then([message](Modal& m) {
    *message = m.text();
    m.press("OK");
  });
  then([](Modal& m) {
    EXPECT_TRUE(m.visible());
    m.press_button(gui::dialog_cancel);
  });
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
      model_modified = false;  // the dialogs' OK marks the model changed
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

// The atom count lowered on the screen deletes the last atom: OK says what
// went with it (its distance restraint, the limits of its parameter), and
// the file saved holds neither, with the count of the codes left.
TEST_F(Atom_Grids, DeletingAnAtomSaysWhatWentWithIt) {
  fs::copy_file(klvr_test::source_path("tests/dossel/data/nacl_oxygen.pcr"), home_ / "oxygen.pcr");
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), home_ / "nacl.dat");
  ASSERT_TRUE(start(home_, {"oxygen.pcr"}));
  build_restraint_variable_names();
  ASSERT_TRUE(store_distances(1, {{"Na1", "O1", 3, false, "", 2.442f, 0.01f}}).ok);
  ASSERT_TRUE(store_limits({{variable_entry(5), 0.1f, 3.0f, 0.0f}}).ok);
  then([](Modal& m) { m.set_spin(1356, 2); });
  press_ok();
  std::string said;
  then([&said](Modal& m) {
    said = m.text();
    m.press("OK");
  });
  open_atom_grid(1);
  EXPECT_EQ(said, "Removed with the atom O1:\nthe limits of parameter 5\nthe distance restraint Na1-O1");
  const std::string text = saved("edited.pcr");
  EXPECT_EQ(text.find("O1"), std::string::npos);
  EXPECT_NE(text.find("       9    !Number of refined parameters"), std::string::npos);
  reopen("edited.pcr");
  EXPECT_EQ(tessaro::phase_control.nat(1), 2);
  EXPECT_EQ(tessaro::phase_control.dis(1), 0);
  EXPECT_EQ(tessaro::run_control.nre, 0);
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

// A cell that holds no number, or one beyond the reals of the control
// file, keeps the dialog open, stores nothing and is named by its row and
// column.
TEST_F(Atom_Grids, AnUndefinedCellKeepsTheDialogOpenAndIsNamed) {
  struct Case {
    const char* name;
    int row;
    const char* typed;  // into X of the row; nullptr: a new third row, X left empty
    const char* message;
  };
  const Case cases[] = {
      {"empty", 3, nullptr, "Some cells are undefined (II): Atom # 3, column X"},
      {"letters", 1, "abc", "Some cells are undefined (II): Atom # 1, column X"},
      {"beyond a real", 2, "1e40", "Some cells are undefined (II): Atom # 2, column X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("atoms_two_phases.pcr");
    const std::string before = saved("before.pcr");
    std::string message;
    if (!c.typed) then([](Modal& m) { m.set_spin(1356, 3); });
    refused_then_cancelled(
        [&c](Modal& m) {
          if (c.typed) m.set_cell(1353, 3, c.row, c.typed);
          else {
            m.set_cell(1353, 1, 3, "O5");  // its X cell stays empty
            m.set_cell(1353, 2, 3, "O");
          }
        },
        &message);
    open_atom_grid(1);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(saved("after.pcr"), before);
    dossel::dossel_end();
  }
}

// A new row with its numbers typed but no label, or no type, is refused
// by its cell in every atom grid, the dialog stays and nothing is stored:
// an atom line without them is one the refinement program cannot read.
TEST_F(Atom_Grids, ARowWithoutItsLabelOrTypeIsRefusedByItsCell) {
  struct Case {
    const char* file;
    int spin, grid, x_column;
    const char* refusal;
    const char* type_header;
    const char* row_header;  // before the row's number
  };
  const Case cases[] = {
      {"atoms_two_phases.pcr", 1356, 1353, 3, "Some cells are undefined (II)", "Ntyp", "Atom # "},
      {"atoms_symmetry_modes.pcr", 1356, 1028, 3, "Some cells are undefined (II)", "Ntyp", "Atom # "},
      {"atoms_rigid_groups.pcr", 1411, 1361, 3, "Some Cells are undefined in free atoms area", "Ntyp", "Atom #"},
      {"magnetic_jbt1_cw.pcr", 1356, 1357, 5, "Some Cells are undefined", "Ntyp", "Atom # "},
      {"magnetic_cone.pcr", 1356, 1360, 3, "Some Cells are undefined", "NTyp", "Atom # "},
      {"magnetic_jbt10_cw.pcr", 1356, 1362, 5, "Some Cells are undefined", "Ntyp", "Atom # "},
      {"magnetic_jbt15_cw.pcr", 1356, 1365, 5, "Some Cells are undefined", "Ntyp", "Atom # "},
  };
  for (const Case& c : cases) {
    for (const bool label_given : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (label_given ? ", no type" : ", no label"));
      open(c.file);
      const std::string before = saved("before.pcr");
      int row = 0;
      then([&](Modal& m) {
        row = m.spin_value(c.spin) + 1;
        m.set_spin(c.spin, row);
      });
      std::string message;
      refused_then_cancelled(
          [&](Modal& m) {
            if (label_given) m.set_cell(c.grid, 1, row, "O9");
            for (int k = 0; k < 5; ++k) m.set_cell(c.grid, c.x_column + 2 * k, row, "0.5");
          },
          &message);
      open_atom_grid(1);
      EXPECT_EQ(message, std::string(c.refusal) + ": " + c.row_header + std::to_string(row) + ", column " +
                             (label_given ? c.type_header : "Label"));
      EXPECT_EQ(saved("after.pcr"), before);
      dossel::dossel_end();
    }
  }
  // The symmetry modes' labels: a vector's atom and irrep, a mode's name.
  const std::tuple<int, int, const char*> labels[] = {
      {1065, 2, "Some cells are undefined (III): Vector #1, column Atom Label"},
      {1065, 3, "Some cells are undefined (III): Vector #1, column Irrep Label"},
      {1066, 1, "Some cells are undefined (IV): Mode #1, column Label Amplitude"}};
  for (const auto& [grid, column, refusal] : labels) {
    SCOPED_TRACE(refusal);
    open("atoms_symmetry_modes.pcr");
    const std::string before = saved("before.pcr");
    std::string message;
    refused_then_cancelled([grid, column](Modal& m) { m.set_cell(grid, column, 1, ""); }, &message);
    open_atom_grid(1);
    EXPECT_EQ(message, refusal);
    EXPECT_EQ(saved("after.pcr"), before);
    dossel::dossel_end();
  }
}

// "Form Factor" in a phase with displacement waves has no grid, and the
// file's form-factor block would be the slots of the atom's waves (O1's
// wave and its code 71 written twice): the choice is refused by its atom,
// the dialog stays and nothing is stored.
TEST_F(Atom_Grids, FormFactorOfAModulatedAtomIsRefused) {
  open("magnetic_jbt15_cw.pcr");
  const std::string before = saved("before.pcr");
  std::string message;
  refused_then_cancelled([](Modal& m) { m.choose_cell_option(1365, 15, 3, 5); }, &message);
  open_atom_grid(1);
  EXPECT_EQ(message, "Therm. Fact.: \"Form Factor\" is not available in a phase with displacement waves (atom O1)");
  EXPECT_EQ(saved("after.pcr"), before);
  EXPECT_EQ(before.find("<-FormFactor"), std::string::npos);
}

// A mode's "QVX Output" takes the flags the control file's reader takes,
// -2 to 2: a word, a blank or another number is refused by its cell, the
// dialog stays and nothing is stored; a flag typed is saved and read back.
TEST_F(Atom_Grids, QvxOutputCellsTakeTheFlagsTheFileTakes) {
  open("atoms_symmetry_modes.pcr");
  const std::string before = saved("before.pcr");
  const std::string cell = ": Mode #3, column QVX Output";
  const std::pair<const char*, std::string> refused[] = {
      {"ab", "Some cells are undefined (IV)" + cell},  {"", "Some cells are undefined (IV)" + cell},
      {"1.5", "Some cells are undefined (IV)" + cell}, {"5", "QVX Output takes -2 to 2" + cell},
      {"-3", "QVX Output takes -2 to 2" + cell},
  };
  for (const auto& [typed, expected] : refused) {
    SCOPED_TRACE(typed);
    std::string message;
    refused_then_cancelled(
        [typed](Modal& m) {
          EXPECT_EQ(m.cell_text(1066, 4, 3), "0");
          m.set_cell(1066, 4, 3, typed);
        },
        &message);
    open_atom_grid(1);
    EXPECT_EQ(message, expected);
    EXPECT_EQ(saved("after.pcr"), before);
  }
  then([](Modal& m) {
    m.set_cell(1066, 4, 3, "-2");
    m.press_button(gui::dialog_ok);
  });
  open_atom_grid(1);
  reopen("flags.pcr");
  EXPECT_EQ(ts::atom_state.amplitude_flag(1, 1), 1);
  EXPECT_EQ(ts::atom_state.amplitude_flag(1, 2), -1);
  EXPECT_EQ(ts::atom_state.amplitude_flag(1, 3), -2);
}

// The columns of a grid of the dialog on the screen that are in sight.
int columns_in_sight(int grid) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* t = top->findChild<QTableWidget*>(QString::number(grid))) {
      int n = 0;
      for (int c = 0; c < t->columnCount(); ++c) n += t->isColumnHidden(c) ? 0 : 1;
      return n;
    }
  ADD_FAILURE() << "no grid " << grid;
  return 0;
}

// The thermal grid shows 14 columns (B11 to B23 and a blank pair) while no
// atom of it has a form factor, and all 28 with one; the thermal grid of
// the displacement-wave dialog holds betas only.
TEST_F(Atom_Grids, ThermalGridsShowTheColumnsOfTheirAtoms) {
  struct Case {
    const char* file;
    int atoms, option_column, thermal;
    int before;
    std::vector<std::pair<int, int>> choices;  // row, thermal-factor option
    int after;
  } cases[] = {
      {"atoms_two_phases.pcr", 1353, 13, 1354, 28, {{1, 2}, {2, 1}}, 14},  // S1's form factor taken away
      {"magnetic_jbt10_cw.pcr", 1362, 15, 1364, 14, {{1, 5}}, 28},         // O1 given one
      {"magnetic_jbt15_cw.pcr", 1365, 15, 1367, 14, {{3, 5}, {1, 4}}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (session.has_model) dossel::dossel_end();
    open(c.file);
    int before = 0, after = 0;
    std::string b23, blank = "-";
    then([&](Modal& m) {
      before = columns_in_sight(c.thermal);
      if (c.before == 14) {
        b23 = gui::grid_column_header(c.thermal, 11);
        blank = gui::grid_column_header(c.thermal, 13);
      }
      m.choose_cell_option(c.atoms, c.option_column, c.choices[0].first, c.choices[0].second);
    });
    for (std::size_t k = 1; k < c.choices.size(); ++k)
      then([&c, k](Modal& m) {
        m.choose_cell_option(c.atoms, c.option_column, c.choices[k].first, c.choices[k].second);
      });
    then([&](Modal& m) {
      after = columns_in_sight(c.thermal);
      m.press_button(gui::dialog_cancel);
    });
    open_atom_grid(1);
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(after, c.after);
    if (c.before == 14) {
      EXPECT_EQ(b23, "B23");
      EXPECT_EQ(blank, "");
    }
  }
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

TEST_F(Atom_Grids, SwitchingBackToIsotropicRemovesTheThermalRow) {
  open("atoms_nuclear_sash.pcr");
  then([](Modal& m) { m.choose_cell_option(1353, 13, 1, 2); });
  then([](Modal& m) {
    EXPECT_EQ(m.cell_text(1354, 1, 1), "0.00000");
    m.choose_cell_option(1353, 13, 1, 1);
  });
  then([](Modal& m) {
    // Back to O1's betas in the first row, Fe1's B editable again.
    EXPECT_EQ(m.cell_text(1354, 1, 1), "0.00100");
    m.set_cell(1353, 9, 1, "0.55");
    m.press_button(gui::dialog_ok);
  });
  open_atom_grid(1);
  const Atom_Row fe = phase_atom_rows(1)[0];
  EXPECT_EQ(fe.n_t, 0);
  EXPECT_FLOAT_EQ(fe.slot[4].value, 0.55f);
}

// A box ticked in the internal coordinates shows its value refined, as in
// the other grids (the boxes stand at the odd columns there).
TEST_F(Atom_Grids, RigidInternalBoxTickedShowsItsValueRefined) {
  open("atoms_rigid_groups.pcr");
  then([](Modal& m) {
    EXPECT_EQ(gui::grid_cell_text_colour(1408, 2, 1), 0x000000);
    m.tick_cell(1408, 3, 1, true);
  });
  then([](Modal& m) {
    EXPECT_EQ(gui::grid_cell_text_colour(1408, 2, 1), 0x0000ff);
    EXPECT_EQ(m.cell_text(1408, 2, 1), "1.40000");
    m.press_button(gui::dialog_cancel);
  });
  open_atom_grid(1);
}

TEST_F(Atom_Grids, RigidBlocksOfTheLabelList) {
  open("atoms_rigid_groups.pcr");
  std::string message;
  ASSERT_TRUE(resize_phase_atoms(1, 7, message));
  const char* labels[] = {"O", "C1", "C2", "C3", "N1", "N2", "Fe0"};
  for (int a = 1; a <= 7; ++a) ts::atom_texts.label[static_cast<std::size_t>(a - 1)] = labels[a - 1];
  const Rigid_Atoms g = fill_rigid_body_atoms(1);
  EXPECT_EQ(g.free.size(), 2u);
  then([](Modal& m) {
    EXPECT_EQ(m.spin_value(1411), 2);
    EXPECT_EQ(m.cell_text(1361, 1, 2), "Fe0");
    EXPECT_EQ(m.spin_value(1409), 2);
    EXPECT_EQ(m.cell_text(1407, 2, 1), "3");
    EXPECT_EQ(m.cell_text(1407, 2, 2), "2");
    ASSERT_EQ(gui::grid_row_count(1408), 5);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(gui::grid_row_header(1408, r), r <= 3 ? "#1" : "#2") << r;
    m.press_button(gui::dialog_cancel);
  });
  open_atom_grid(1);
}

TEST_F(Atom_Grids, MagneticDialogOfBasisFunctions) {
  open("magnetic_jbt1_cw.pcr");
  ts::phase_control.isy(1) = -2;
  then([](Modal& m) {
    EXPECT_FALSE(m.enabled(1358));
    const auto texts = m.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Basis Functions Coefficients"), texts.end());
    EXPECT_EQ(m.cell_text(1272, 1, 1), "2.50000");   // C1 in slot 6
    EXPECT_EQ(m.cell_text(1272, 13, 1), "0.00100");  // C7 in slot 13
    EXPECT_EQ(m.cell_text(1272, 19, 1), "0.25000");  // the magnetic phase
    m.set_cell(1272, 17, 2, "0.125");                // C9 of Mn2
    m.press_button(gui::dialog_ok);
  });
  open_atom_grid(1);
  EXPECT_FLOAT_EQ(phase_atom_rows(1)[1].slot[15].value, 0.125f);
}

TEST_F(Atom_Grids, NuclearAndMagneticDialogWithAFormFactorAtom) {
  open("magnetic_jbt10_cw.pcr");
  const std::string before = saved("before.pcr");
  std::string message;
  then([](Modal& m) {
    EXPECT_EQ(m.cell_option(1362, 15, 3), 3);  // Cu2 anisotropic
    m.choose_cell_option(1362, 15, 1, 5);      // O1 gets a form factor
  });
  then([](Modal& m) {
    // The thermal grid relabelled, its rows left where they were: O1's
    // form factor is not filled in yet.
    m.press_button(gui::dialog_ok);
  });
  answer(&message, "OK");
  press_cancel();
  open_atom_grid(1);
  EXPECT_EQ(message, "Some Cells are undefined: Atom #1, column F7") << "the first cell left empty";
  EXPECT_EQ(saved("after.pcr"), before);
}

TEST_F(Atom_Grids, ModulatedDialogShowsEachWave) {
  open("magnetic_jbt15_cw.pcr");
  then([](Modal& m) {
    EXPECT_EQ(m.cell_text(1365, 16, 1), "2");
    EXPECT_TRUE(m.enabled(1368));
    m.set_cell(1368, 13, 2, "0.5");  // DPhas of the second wave
    m.press_button(gui::dialog_ok);
  });
  open_atom_grid(1);
  EXPECT_FLOAT_EQ(phase_atom_rows(1)[0].slot[32].value, 0.5f);
}

TEST_F(Atom_Grids, AHarmonicFormFactorWithBetasKeepsItsRecord) {
  // S1 with N_t 5 (form factor and betas): no option of its own, so the
  // dialog shows it isotropic and leaves N_t and its record as they were.
  std::string text = klvr_test::read_file(corpus("atoms_nuclear_sash.pcr"));
  const std::string s1 = "1.00000   1.00000   0   0   4    1";
  ASSERT_NE(text.find(s1), std::string::npos);
  text.replace(text.find(s1), s1.size(), "1.00000   1.00000   0   0   5    1");
  const std::string indices = "   1  0  0   2 -1  1\n";
  text.insert(text.find(indices) + indices.size(),
              "      0.00100  0.00200  0.00300  0.00000  0.00000   0.00000\n"
              "         0.00     0.00     0.00     0.00     0.00      0.00\n");
  klvr_test::write_file(home_ / "sash5.pcr", text);
  ASSERT_TRUE(start(home_, {"sash5.pcr"}));
  ASSERT_EQ(ts::atom_state.sash_count, 1);
  const std::string before = saved("before.pcr");
  then([](Modal& m) {
    EXPECT_EQ(m.cell_option(1353, 13, 3), 1);
    EXPECT_FALSE(m.enabled(1355));
    m.press_button(gui::dialog_ok);
  });
  open_atom_grid(1);
  EXPECT_EQ(saved("after.pcr"), before);
}

TEST_F(Atom_Grids, APhaseWithoutAtomsGetsItsFirstRow) {
  open("atoms_nuclear_sash.pcr");
  std::string message;
  ASSERT_TRUE(resize_phase_atoms(1, 0, message));
  then([](Modal& m) {
    for (int grid : {1353, 1354, 1355}) EXPECT_FALSE(m.enabled(grid)) << grid;
    m.set_spin(1356, 1);
  });
  then([](Modal& m) {
    EXPECT_TRUE(m.enabled(1353));
    EXPECT_EQ(gui::grid_row_count(1353), 1);
    EXPECT_EQ(gui::grid_row_header(1353, 1), "Atom #  1");
    EXPECT_EQ(m.cell_text(1353, 1, 1), "");
    // Jdi 2: no bond-valence sums, the Species cell only shows.
    EXPECT_EQ(gui::grid_cell_state(1353, 14, 1), gui::CellState::read_only);
    for (int c : {1, 2}) m.set_cell(1353, c, 1, c == 1 ? "Zn1" : "ZN");
    for (int c : {3, 5, 7, 9, 11}) m.set_cell(1353, c, 1, "0.5");
    m.press_button(gui::dialog_ok);
  });
  open_atom_grid(1);
  ASSERT_EQ(ts::phase_control.nat(1), 1);
  EXPECT_EQ(label(1), "Zn1");
  EXPECT_FLOAT_EQ(value(1, 5), 0.5f);
}

TEST_F(Atom_Grids, ConeDialogWithoutAtomsGrowsBothGrids) {
  open("magnetic_cone.pcr");
  std::string message;
  ASSERT_TRUE(resize_phase_atoms(1, 0, message));
  then([](Modal& m) {
    EXPECT_FALSE(m.enabled(1360));
    EXPECT_FALSE(m.enabled(1440));
    m.set_spin(1356, 2);
  });
  then([](Modal& m) {
    for (int grid : {1360, 1440}) {
      EXPECT_TRUE(m.enabled(grid)) << grid;
      EXPECT_EQ(gui::grid_row_count(grid), 2) << grid;
    }
    m.press_button(gui::dialog_cancel);
  });
  open_atom_grid(1);
  EXPECT_EQ(ts::phase_control.nat(1), 0);
}

TEST_F(Atom_Grids, HelpShowsEachDialogsTopicAndTheDialogStays) {
  static std::vector<std::string> shown;
  shown.clear();
  atom_dialog::help_topic_viewer = [](std::string_view topic) { shown.emplace_back(topic); };
  const std::pair<const char*, const char*> cases[] = {
      {"atoms_nuclear_sash.pcr", "refphaatm1"}, {"atoms_rigid_groups.pcr", "refphaatm3"},
      {"magnetic_jbt1_cw.pcr", "refphaatm2"},   {"magnetic_cone.pcr", "refphaatm4"},
      {"magnetic_jbt10_cw.pcr", "refphaatm5"},  {"magnetic_jbt15_cw.pcr", "refphaatm6"}};
  std::vector<std::string> expected;
  for (const auto& [file, topic] : cases) {
    copy_case(file);
    if (!session.has_model) {
      ASSERT_TRUE(start(home_, {file}));
    } else {
      choose(home_ / file);
      command(cmd_open);
    }
    then([](Modal& m) { m.press_button(gui::dialog_help); });
    press_cancel();
    open_atom_grid(1);
    expected.push_back(topic);
  }
  atom_dialog::help_topic_viewer = nullptr;
  EXPECT_EQ(shown, expected);
}

TEST_F(Atom_Grids, MomentsOfAPhaseWithoutBasisFunctions) {
  open("magnetic_jbt1_cw.pcr");
  ts::phase_control.jbt(1) = -1;
  then([](Modal& m) {
    EXPECT_TRUE(m.enabled(1358));
    EXPECT_EQ(gui::grid_column_header(1358, 1), "Re[M]");
    EXPECT_EQ(gui::grid_column_header(1358, 11), "Im[The]");
    EXPECT_EQ(gui::grid_column_header(1272, 5), "B33");
    EXPECT_EQ(gui::grid_column_header(1272, 7), "");
    EXPECT_EQ(gui::grid_cell_state(1272, 7, 1), gui::CellState::read_only);
    EXPECT_EQ(m.cell_text(1272, 1, 1), "0.00100");  // beta11 of Fe1
    m.press_button(gui::dialog_cancel);
  });
  open_atom_grid(1);
}

}  // namespace

namespace {

using namespace atom_grids_test;
using klvr_gui_test::Modal;

// A count typed digit by digit takes effect when the field is left: "12"
// never passes through 1, so the atoms after the first keep their rows.
TEST_F(Atom_Grids, ATypedCountKeepsTheRowsItPassesThrough) {
  open("atoms_two_phases.pcr");
  std::vector<std::string> labels;
  then([&](Modal& m) {
    const int n = m.spin_value(1356);
    ASSERT_GE(n, 2);
    for (int r = 1; r <= n; ++r) labels.push_back(m.cell_text(1353, 1, r));
    m.type_into_spin(1356, "1", false);
  });
  // The program takes what the first key posted before the second comes.
  then([](Modal& m) { m.type_into_spin(1356, "2"); });
  then([&](Modal& m) {
    EXPECT_EQ(m.spin_value(1356), 12);
    for (std::size_t r = 1; r <= labels.size(); ++r)
      EXPECT_EQ(m.cell_text(1353, 1, static_cast<int>(r)), labels[r - 1]) << "row " << r;
    EXPECT_EQ(gui::grid_row_count(1353), 12);
    m.press_button(gui::dialog_cancel);
  });
  open_atom_grid(1);
}

}  // namespace
