// What the atom grids store on OK, read back through the refinement
// reader: edits land where they were made and every other atom is as it
// was; refused stores (a cell without a number, a count the model cannot
// hold) name what is wrong and leave the model untouched.
#include <cmath>

#include "tests/dossel/model/atom_grids_fixture.h"

namespace {

using namespace atom_grids_test;

void expect_same_atoms(const std::vector<Atom_Row>& a, const std::vector<Atom_Row>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].label);
    EXPECT_EQ(a[i].label, b[i].label);
    EXPECT_EQ(a[i].typ, b[i].typ);
    EXPECT_EQ(a[i].n_t, b[i].n_t);
    EXPECT_EQ(a[i].spc, b[i].spc);
    EXPECT_EQ(a[i].mag, b[i].mag);
    EXPECT_EQ(a[i].vek, b[i].vek);
    EXPECT_EQ(a[i].nki, b[i].nki);
    for (int s = 1; s <= ts::limits::nat_p; ++s) {
      EXPECT_EQ(a[i].slot[static_cast<std::size_t>(s)].value, b[i].slot[static_cast<std::size_t>(s)].value) << s;
      EXPECT_EQ(a[i].slot[static_cast<std::size_t>(s)].code, b[i].slot[static_cast<std::size_t>(s)].code) << s;
    }
  }
}

Grid_Value& slot(Atom_Row& r, int s) { return r.slot[static_cast<std::size_t>(s)]; }

// ---- labels and types

// A row without its label or type is refused before anything is stored
// (the store names no cell of its own: the screens give the names), and a
// model holding such an atom is never saved: the refinement program stops
// at the line.
TEST_F(Atom_Grids, AnAtomWithoutItsLabelOrTypeIsNeitherStoredNorSaved) {
  open("atoms_two_phases.pcr");
  const std::string before = saved("before.pcr");
  for (const bool label : {true, false}) {
    Nuclear_Atoms g = fill_nuclear_atoms(1);
    Atom_Row& r = g.atoms[1];
    (label ? r.label : r.typ) = "";
    (label ? r.label_cell : r.typ_cell) = label ? "Atom # 2, column Label" : "Atom # 2, column Ntyp";
    EXPECT_EQ(store_nuclear_atoms(1, g),
              std::string("Some cells are undefined (II): Atom # 2, column ") + (label ? "Label" : "Ntyp"));
    EXPECT_EQ(saved("after.pcr"), before);
  }
  for (const bool label : {true, false}) {
    const std::size_t a = static_cast<std::size_t>(first_atom(2));  // phase 2's first atom
    const auto kept_label = ts::atom_texts.label[a];
    const auto kept_type = ts::atom_texts.typ[a];
    if (label) ts::atom_texts.label[a] = "";
    else
      ts::atom_texts.typ[a] = "";
    klvr_test::write_file(home_ / "blank.pcr", "kept");
    EXPECT_EQ(write_model_file((home_ / "blank.pcr").string()),
              std::string("Atom 1 has no ") + (label ? "label" : "type") + ". Phase: 2");
    EXPECT_EQ(klvr_test::read_file(home_ / "blank.pcr"), "kept");
    ts::atom_texts.label[a] = kept_label;
    ts::atom_texts.typ[a] = kept_type;
  }
}

// ---- nuclear atoms

TEST_F(Atom_Grids, NuclearEditsInPhaseOneLeavePhaseTwoAlone) {
  open("atoms_two_phases.pcr");
  const std::vector<Atom_Row> phase2 = phase_atom_rows(2);
  Nuclear_Atoms g = fill_nuclear_atoms(1);
  ASSERT_EQ(g.atoms.size(), 2u);
  slot(g.atoms[0], 1).value = 0.125f;  // a position
  slot(g.atoms[0], 4).value = 0.75f;   // a B
  Atom_Row added;
  added.label = "O9";
  added.typ = "O";
  added.option = 2;  // anisotropic, with its betas
  slot(added, 1).value = 0.5f;
  slot(added, 5).value = 1.0f;
  for (int s = 13; s <= 18; ++s) slot(added, s).value = 0.001f * static_cast<float>(s - 12);
  slot(added, 13).code = 301.0f;  // refined under a number of its own
  g.atoms.push_back(added);
  EXPECT_EQ(store_nuclear_atoms(1, g), "");
  ASSERT_EQ(ts::phase_control.nat(1), 3);
  expect_same_atoms(phase_atom_rows(2), phase2);

  reopen();
  ASSERT_EQ(ts::phase_control.nat(1), 3);
  const std::vector<Atom_Row> back = phase_atom_rows(1);
  EXPECT_FLOAT_EQ(back[0].slot[1].value, 0.125f);
  EXPECT_FLOAT_EQ(back[0].slot[4].value, 0.75f);
  EXPECT_EQ(back[2].label, "O9");
  EXPECT_EQ(back[2].n_t, 2);
  EXPECT_FLOAT_EQ(back[2].slot[15].value, 0.003f);
  EXPECT_EQ(back[2].slot[13].code, 301.0f);
  expect_same_atoms(phase_atom_rows(2), phase2);

  // One removed: phase 2 follows at once, no stale atom inside it.
  g = fill_nuclear_atoms(1);
  g.atoms.erase(g.atoms.begin());
  EXPECT_EQ(store_nuclear_atoms(1, g), "");
  reopen("removed.pcr");
  ASSERT_EQ(ts::phase_control.nat(1), 2);
  EXPECT_EQ(phase_atom_rows(1)[0].label, "S1");
  expect_same_atoms(phase_atom_rows(2), phase2);
}

TEST_F(Atom_Grids, UndefinedCellsStoreNothingAndNameTheGrid) {
  open("atoms_nuclear_sash.pcr");
  const std::string before = saved("before.pcr");
  struct Case {
    const char* what;
    std::function<void(Nuclear_Atoms&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"X of row 2", [](Nuclear_Atoms& g) { slot(g.atoms[1], 1).defined = false; }, "Some cells are undefined (II)"},
      {"a beta of the anisotropic atom", [](Nuclear_Atoms& g) { slot(g.atoms[1], 14).defined = false; },
       "Some cells are undefined (II)"},
      {"F14 of the SASH atom", [](Nuclear_Atoms& g) { slot(g.atoms[2], 32).defined = false; },
       "Some cells are undefined (II)"},
      {"an orientation of the SASH record", [](Nuclear_Atoms& g) { g.sash[0].matrix[4].defined = false; },
       "Some cells are undefined (III)"},
      {"an index of the SASH record", [](Nuclear_Atoms& g) { g.sash[0].defined = false; },
       "Some cells are undefined (III)"},
      {"13 coefficients", [](Nuclear_Atoms& g) { g.sash[0].count = 13; }, "N. Coeff."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Nuclear_Atoms g = fill_nuclear_atoms(1);
    ASSERT_EQ(g.sash.size(), 1u);
    Atom_Row added;  // a new atom too: Nat must not change
    added.label = "N9";
    added.typ = "N";
    g.atoms.push_back(added);
    c.spoil(g);
    const std::string message = store_nuclear_atoms(1, g);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(saved("after.pcr"), before);
  }
  // A B cell locked by the anisotropic choice is not read.
  Nuclear_Atoms g = fill_nuclear_atoms(1);
  ASSERT_EQ(g.atoms[1].option, 2);
  slot(g.atoms[1], 4).defined = false;
  EXPECT_EQ(store_nuclear_atoms(1, g), "");
}

TEST_F(Atom_Grids, ThermalChoicesAndHarmonicFormFactors) {
  open("atoms_nuclear_sash.pcr");
  Nuclear_Atoms g = fill_nuclear_atoms(1);
  // Fe1 isotropic -> anisotropic with betas; O1 anisotropic -> "BIso -> BAniso";
  // C1 (N_t 5, no option of its own) stays as it was.
  EXPECT_EQ(g.atoms[0].option, 1);
  EXPECT_EQ(g.atoms[1].option, 2);
  EXPECT_EQ(g.atoms[2].option, 3);
  EXPECT_EQ(g.atoms[3].option, 1);
  EXPECT_EQ(thermal_grid_atoms(g.atoms), (std::vector<int>{1, 2}));
  g.atoms[0].option = 2;
  for (int s = 13; s <= 18; ++s) slot(g.atoms[0], s).value = 0.01f;
  g.atoms[1].option = 4;
  EXPECT_EQ(thermal_grid_atoms(g.atoms), (std::vector<int>{0, 2}));
  // The ylmp record with three coefficients, then as a cubic one.
  ASSERT_EQ(g.sash.size(), 1u);
  EXPECT_EQ(g.sash[0].option, 1);
  EXPECT_EQ(g.sash[0].count, 2);
  g.sash[0].count = 3;
  g.sash[0].index[2] = {3, -2, 1};
  EXPECT_EQ(store_nuclear_atoms(1, g), "");
  reopen();
  std::vector<Atom_Row> back = phase_atom_rows(1);
  EXPECT_EQ(back[0].n_t, 2);
  EXPECT_FLOAT_EQ(back[0].slot[18].value, 0.01f);
  EXPECT_EQ(back[1].n_t, -2);
  EXPECT_EQ(back[3].n_t, 5);
  std::vector<ts::Sash_Object> sash = phase_sash_records(1);
  ASSERT_EQ(sash.size(), 1u);
  EXPECT_EQ(sash[0].kind.view(), "ylmp");
  EXPECT_EQ(sash[0].n, 3);
  EXPECT_EQ(sash[0].terms[2], (std::array<std::int32_t, 3>{3, -2, 1}));
  g = fill_nuclear_atoms(1);
  EXPECT_EQ(g.atoms[1].option, 4);  // the choice survives a reopening
  g.sash[0].option = 2;
  EXPECT_EQ(store_nuclear_atoms(1, g), "");
  reopen("cubic.pcr");
  sash = phase_sash_records(1);
  EXPECT_EQ(sash[0].kind.view(), "klj ");
  EXPECT_EQ(sash[0].terms[2][0], 3);
  EXPECT_EQ(sash[0].terms[2][1], -2);
}

// ---- rigid blocks

TEST_F(Atom_Grids, RigidAtomNumbersAndBlockNames) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"C1", 1, "C"}, {"Ca1", 1, "Ca"}, {"C12", 12, "C"},  {"Fe0", 0, "Fe"},
      {"O", 0, "O"},  {"CO2", 2, "CO"}, {"Rin1", 0, "Ri"},
  };
  for (const auto& [label, number, name] : cases) {
    EXPECT_EQ(rigid_atom_number(label), number) << label;
    EXPECT_EQ(rigid_block_name(label), name) << label;
  }
}

TEST_F(Atom_Grids, RigidBlocksFromTheLabelsAndWholeRecordsOnOk) {
  open("atoms_rigid_groups.pcr");  // C1, C2, O, N1, N2
  Rigid_Atoms g = fill_rigid_body_atoms(1);
  ASSERT_EQ(g.free.size(), 1u);
  EXPECT_EQ(g.free[0].label, "O");
  ASSERT_EQ(g.blocks.size(), 2u);
  EXPECT_EQ(g.blocks[0].name, "C");
  EXPECT_EQ(g.blocks[0].count, 2);
  EXPECT_EQ(g.blocks[1].name, "N");
  EXPECT_EQ(g.blocks[1].count, 2);
  ASSERT_EQ(g.internal.size(), 4u);
  EXPECT_FLOAT_EQ(g.blocks[0].centre[0].value, 0.25f);  // X0 of C1
  EXPECT_FLOAT_EQ(g.blocks[0].centre[3].value, 45.0f);  // THETA of C1

  // Block N moved before block C in the grid: the atoms keep their places
  // in the list (the free atom O stays between the blocks) and their own
  // records (Spc, the Z-matrix links of slots 6 to 8).
  const std::vector<Atom_Row> before = phase_atom_rows(1);
  std::swap(g.blocks[0], g.blocks[1]);
  std::rotate(g.internal.begin(), g.internal.begin() + 2, g.internal.end());
  slot(g.internal[3], 9).value = 1.55f;  // R of C2
  g.z_matrix = true;
  slot(g.internal[3], 4).defined = false;  // not shown in the Z-matrix layout
  EXPECT_EQ(store_rigid_body_atoms(1, g), "");
  reopen();
  std::vector<Atom_Row> back = phase_atom_rows(1);
  auto labels = [](const std::vector<Atom_Row>& rows) {
    std::vector<std::string> out;
    for (const Atom_Row& r : rows) out.push_back(r.label);
    return out;
  };
  EXPECT_EQ(labels(back), (std::vector<std::string>{"C1", "C2", "O", "N1", "N2"}));
  EXPECT_FLOAT_EQ(back[1].slot[9].value, 1.55f);
  EXPECT_FLOAT_EQ(back[1].slot[4].value, before[1].slot[4].value);  // B left alone
  for (int s = 6; s <= 8; ++s)
    EXPECT_FLOAT_EQ(back[1].slot[static_cast<std::size_t>(s)].value, before[1].slot[static_cast<std::size_t>(s)].value);
  EXPECT_FLOAT_EQ(back[0].slot[12].value, 0.25f);

  // C2 handed to block N: it becomes N's first atom with its whole record.
  g = fill_rigid_body_atoms(1);
  g.blocks[0].count = 1;
  g.blocks[1].count = 3;
  EXPECT_EQ(store_rigid_body_atoms(1, g), "");
  reopen("moved.pcr");
  back = phase_atom_rows(1);
  EXPECT_EQ(labels(back), (std::vector<std::string>{"C1", "N1", "O", "N2", "N3"}));
  EXPECT_EQ(back[1].typ, "C");
  EXPECT_EQ(back[1].spc, before[1].spc);
  EXPECT_FLOAT_EQ(back[1].slot[9].value, 1.55f);
  EXPECT_FLOAT_EQ(back[1].slot[12].value, before[3].slot[12].value);  // block N's centre
}

TEST_F(Atom_Grids, RigidBlockNamesTheLabelsCannotCarryAreRefused) {
  open("atoms_rigid_groups.pcr");
  const std::string before = saved("before.pcr");
  const std::pair<const char*, const char*> names[] = {
      {"Ring", "one or two characters"}, {"C1", "digit"}, {"", "one or two characters"}};
  for (const auto& [name, why] : names) {
    Rigid_Atoms g = fill_rigid_body_atoms(1);
    g.blocks[0].name = name;
    const std::string message = store_rigid_body_atoms(1, g);
    EXPECT_NE(message.find(why), std::string::npos) << name << ": " << message;
    EXPECT_EQ(saved("after.pcr"), before);
  }
  Rigid_Atoms g = fill_rigid_body_atoms(1);
  g.blocks[1].centre[2].defined = false;
  EXPECT_EQ(store_rigid_body_atoms(1, g), "Some Cells are undefined in ridig blocks area");
  g = fill_rigid_body_atoms(1);
  slot(g.free[0], 5).defined = false;
  EXPECT_EQ(store_rigid_body_atoms(1, g), "Some Cells are undefined in free atoms area");
  EXPECT_EQ(saved("after.pcr"), before);
}

TEST_F(Atom_Grids, ALabelHoldingAnotherBlocksNameStaysInItsBlock) {
  // Blocks C (C1) and O (O1) and a member CO2 of block O: the internal rows
  // follow the blocks' own members.
  open("atoms_rigid_groups.pcr");
  ts::atom_texts.label[1] = "O1";
  ts::atom_texts.label[2] = "CO2";
  ts::atom_texts.label[3] = "N";
  ts::atom_texts.label[4] = "N0";
  const Rigid_Atoms g = fill_rigid_body_atoms(1);
  ASSERT_EQ(g.blocks.size(), 2u);
  EXPECT_EQ(g.blocks[0].count, 1);
  EXPECT_EQ(g.blocks[1].count, 2);
  ASSERT_EQ(g.internal.size(), 3u);
  EXPECT_EQ(g.internal[0].label, "C1");
  EXPECT_EQ(g.internal[1].label, "O1");
  EXPECT_EQ(g.internal[2].label, "CO2");
}

// ---- symmetry modes, propagation vectors, micro-absorption

TEST_F(Atom_Grids, ModesSetTheFurtherParameters) {
  open("atoms_symmetry_modes.pcr");
  Symmetry_Mode_Atoms g = fill_symmetry_mode_atoms(1);
  ASSERT_EQ(g.modes.size(), 3u);
  g.modes[1].amplitude.value = 0.333f;
  g.vectors[0].v.v[2] = 0.5f;
  EXPECT_EQ(store_symmetry_mode_atoms(1, g), "");
  EXPECT_EQ(ts::phase_control.furth(1), 3);
  EXPECT_EQ(ts::phase_state.further_last_slot(1), 100);
  reopen();
  g = fill_symmetry_mode_atoms(1);
  EXPECT_FLOAT_EQ(g.modes[1].amplitude.value, 0.333f);
  EXPECT_FLOAT_EQ(g.vectors[0].v.v[2], 0.5f);
  // A fourth mode; then the refusals.
  g.modes.push_back({"NEW_1", {0.1f, 0.0f, true}, 0});
  EXPECT_EQ(store_symmetry_mode_atoms(1, g), "");
  EXPECT_EQ(ts::phase_state.further_last_slot(1), 101);
  Symmetry_Mode_Atoms bad = fill_symmetry_mode_atoms(1);
  bad.modes[0].amplitude.defined = false;
  EXPECT_EQ(store_symmetry_mode_atoms(1, bad), "Some cells are undefined (IV)");
  bad = fill_symmetry_mode_atoms(1);
  bad.vectors[0].defined = false;
  EXPECT_EQ(store_symmetry_mode_atoms(1, bad), "Some cells are undefined (III)");
  bad = fill_symmetry_mode_atoms(1);
  bad.vectors.clear();
  EXPECT_NE(store_symmetry_mode_atoms(1, bad).find("Number of Polarisation Vectors"), std::string::npos);
}

TEST_F(Atom_Grids, PropagationVectorsWithMinusK) {
  open("magnetic_jbt1_cw.pcr");
  Propagation_Vectors g = fill_propagation_vectors(1);
  ASSERT_EQ(g.rows.size(), 1u);
  g.rows.push_back({Grid_Value{0.5f, 0.0f}, Grid_Value{0.0f, 0.0f}, Grid_Value{0.25f, 1.0f}});
  g.minus_k = true;
  EXPECT_EQ(store_propagation_vectors(1, g), "");
  EXPECT_EQ(ts::phase_control.nvk(1), 4);
  reopen();
  EXPECT_EQ(ts::phase_control.nvk(1), 4);
  EXPECT_EQ(ts::phase_control.pm_k(1), 'Y');
  g = fill_propagation_vectors(1);
  ASSERT_EQ(g.rows.size(), 2u);  // two rows, the box ticked
  EXPECT_TRUE(g.minus_k);
  EXPECT_FLOAT_EQ(g.rows[1][2].value, 0.25f);
  const std::string with_k = saved("with_k.pcr");
  EXPECT_EQ(store_propagation_vectors(1, g), "");  // OK unchanged
  EXPECT_EQ(ts::phase_control.nvk(1), 4);
  EXPECT_EQ(saved("again.pcr"), with_k);
  g.minus_k = false;
  EXPECT_EQ(store_propagation_vectors(1, g), "");
  EXPECT_EQ(ts::phase_control.nvk(1), 2);
  EXPECT_EQ(ts::phase_control.pm_k(1), 'N');
  // The phase holds 48 vectors, the added -k counted.
  g.rows.resize(25);
  g.minus_k = true;
  EXPECT_NE(store_propagation_vectors(1, g).find("at most 24"), std::string::npos);
  g.rows.resize(49);
  g.minus_k = false;
  EXPECT_NE(store_propagation_vectors(1, g).find("at most 48"), std::string::npos);
  EXPECT_EQ(ts::phase_control.nvk(1), 2);
  g.rows.resize(1);
  g.rows[0][0].defined = false;
  EXPECT_EQ(store_propagation_vectors(1, g), "Some fields are undefined");
}

TEST_F(Atom_Grids, MicroabsorptionSwitchesItsPartOfMore) {
  open("atoms_two_phases.pcr");
  const std::pair<int, int> cases[] = {{1, 0}, {3, 2}};  // MORE, without the part
  for (const auto& [with, without] : cases) {
    ts::pattern_blocks.more(1) = with;
    Microabsorption g = fill_microabsorption(1);
    EXPECT_TRUE(g.active);
    g.active = false;
    EXPECT_EQ(store_microabsorption(1, g), "");
    EXPECT_EQ(ts::pattern_blocks.more(1), without);
    g = fill_microabsorption(1);
    EXPECT_FALSE(g.active);
    g.active = true;
    g.p[1].value = 0.45f;
    EXPECT_EQ(store_microabsorption(1, g), "");
    EXPECT_EQ(ts::pattern_blocks.more(1), with);
  }
  reopen();
  EXPECT_FLOAT_EQ(fill_microabsorption(1).p[1].value, 0.45f);
  Microabsorption g = fill_microabsorption(1);
  g.p[2].defined = false;
  EXPECT_EQ(store_microabsorption(1, g), "Some fields are undefined");
}

// ---- magnetic atoms

TEST_F(Atom_Grids, MagneticEditsReadBack) {
  struct Case {
    const char* file;
    int slot;  // a moment, a cone parameter, a wave component
    float value;
  };
  const Case cases[] = {{"magnetic_jbt1_cw.pcr", 8, -1.5f},
                        {"magnetic_jbt10_cw.pcr", 6, 2.25f},
                        {"magnetic_cone.pcr", 7, 33.0f},
                        {"magnetic_helix.pcr", 6, 3.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    open(c.file);
    Magnetic_Atoms g = fill_magnetic_atoms(1);
    ASSERT_FALSE(g.atoms.empty());
    if (g.kind == 10) g.atoms[0].option = 2;  // magnetic, so the moment is shown
    slot(g.atoms[0], c.slot).value = c.value;
    slot(g.atoms[0], 2).value = 0.375f;
    EXPECT_EQ(store_magnetic_atoms(1, g), "");
    reopen();
    const Atom_Row back = phase_atom_rows(1)[0];
    EXPECT_FLOAT_EQ(back.slot[static_cast<std::size_t>(c.slot)].value, c.value);
    EXPECT_FLOAT_EQ(back.slot[2].value, 0.375f);
  }
}

TEST_F(Atom_Grids, WavesAndTheirLimit) {
  open("magnetic_jbt15_cw.pcr");
  Magnetic_Atoms g = fill_magnetic_atoms(1);
  ASSERT_EQ(g.kind, 15);
  g.atoms[0].nki = 2;
  for (int s = 26; s <= 32; ++s) slot(g.atoms[0], s).value = 0.01f * static_cast<float>(s - 25);
  g.atoms[0].dvek[1] = 1;
  EXPECT_EQ(wave_grid_rows(g)[1], (std::pair<int, int>{0, 2}));
  // The phase has one displacement matrix: a wave that names another is
  // refused by its atom and value, as the reader refuses it.
  g.atoms[0].dep[1] = 3;
  EXPECT_EQ(store_magnetic_atoms(1, g), "Dep: wave 2 of atom Fe1 names displacement matrix 3; the phase has 1 .. 1");
  g.atoms[0].dep[1] = 1;
  EXPECT_EQ(store_magnetic_atoms(1, g), "");
  reopen();
  Atom_Row back = phase_atom_rows(1)[0];
  EXPECT_EQ(back.nki, 2);
  EXPECT_FLOAT_EQ(back.slot[32].value, 0.07f);
  EXPECT_EQ(back.dep[1], 1);
  g = fill_magnetic_atoms(1);
  g.atoms[0].nki = 7;  // wave 7 would need slots 61 to 67
  EXPECT_NE(store_magnetic_atoms(1, g).find("Ndvk"), std::string::npos);
  g = fill_magnetic_atoms(1);
  g.atoms[0].option = 6;
  EXPECT_NE(store_magnetic_atoms(1, g).find("Biso -> BAniso"), std::string::npos);
  // "Form Factor" has no grid here: its block would be the waves' slots.
  g.atoms[0].option = 5;
  EXPECT_NE(store_magnetic_atoms(1, g).find("\"Form Factor\" is not available"), std::string::npos);
  g = fill_magnetic_atoms(1);
  slot(g.atoms[0], 3).defined = false;
  EXPECT_EQ(store_magnetic_atoms(1, g), "Some Cells are undefined");
  EXPECT_EQ(phase_atom_rows(1)[0].nki, 2);
}

TEST_F(Atom_Grids, BisoToBanisoKeepsItsCodeInNuclearAndMagneticPhases) {
  open("magnetic_jbt10_cw.pcr");
  Magnetic_Atoms g = fill_magnetic_atoms(1);
  g.atoms[0].option = 6;
  EXPECT_EQ(store_magnetic_atoms(1, g), "");
  reopen();
  EXPECT_EQ(phase_atom_rows(1)[0].n_t, -2);
  EXPECT_EQ(fill_magnetic_atoms(1).atoms[0].option, 6);
}

}  // namespace
