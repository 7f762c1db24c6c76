// The atom grids' model side: the shared atom list, and what each grid
// fills from the model and stores back, checked through the refinement
// reader on the corpus files of each kind of phase.
#include <cmath>

#include "dossel/model/atom_grids.h"
#include "dossel/model/atom_list.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/model/atom_grids_fixture.h"

namespace {

using namespace atom_grids_test;

// ---- the atom-list service

TEST_F(Atom_Grids, ResizingAPhaseMovesTheLaterPhasesWholeAtoms) {
  open("atoms_two_phases.pcr");
  const int nat1 = ts::phase_control.nat(1), nat2 = ts::phase_control.nat(2);
  ASSERT_EQ(nat1, 2);
  std::vector<std::string> labels2;
  std::vector<std::array<float, 65>> values2;
  for (int k = 1; k <= nat2; ++k) {
    labels2.push_back(label(nat1 + k));
    values2.emplace_back();
    for (int s = 1; s <= ts::limits::nat_p; ++s) values2.back()[static_cast<std::size_t>(s)] = value(nat1 + k, s);
  }
  const auto sash = phase_sash_records(1);
  std::string message;
  for (int n : {4, 2, 1}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(resize_phase_atoms(1, n, message)) << message;
    EXPECT_EQ(ts::phase_control.nat(1), n);
    for (int k = 1; k <= nat2; ++k) {
      EXPECT_EQ(label(n + k), labels2[static_cast<std::size_t>(k - 1)]);
      for (int s = 1; s <= ts::limits::nat_p; ++s)
        EXPECT_EQ(value(n + k, s), values2[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(s)]) << s;
    }
    // A new atom is cleared.
    if (n == 4) {
      EXPECT_EQ(label(3), "");
      EXPECT_EQ(value(4, 1), 0.0f);
    }
    // Phase 1's own atoms stay in place; its SASH atom keeps its record
    // while it is there.
    EXPECT_EQ(label(1), "Ba1");
    EXPECT_EQ(phase_sash_records(1).size(), n >= 2 ? 1u : 0u);
    EXPECT_EQ(ts::atom_state.sash_count, n >= 2 ? 1 : 0);
  }
  ASSERT_EQ(sash.size(), 1u);
}

TEST_F(Atom_Grids, ResizeKeepsTheFileAndRefusesMoreThan830Atoms) {
  open("atoms_two_phases.pcr");
  const std::string before = saved("before.pcr");
  std::string message;
  ASSERT_TRUE(resize_phase_atoms(1, 3, message));
  ASSERT_TRUE(resize_phase_atoms(1, 2, message));
  EXPECT_EQ(saved("after.pcr"), before);
  const int total = total_atoms();
  EXPECT_FALSE(resize_phase_atoms(1, 830 - total + 3, message));
  EXPECT_NE(message.find("Number of Atoms"), std::string::npos) << message;
  EXPECT_NE(message.find("830"), std::string::npos) << message;
  EXPECT_EQ(total_atoms(), total);
  EXPECT_TRUE(resize_phase_atoms(1, 830 - total + 2, message)) << message;
  EXPECT_EQ(total_atoms(), 830);
}

TEST_F(Atom_Grids, SashRecordsOfLaterPhasesFollowTheirAtoms) {
  // Phase 2 gets a SASH atom of its own, then phase 1 loses its SASH atom:
  // phase 2's record becomes record 1 and its Spc says so.
  open("atoms_two_phases.pcr");
  ASSERT_EQ(ts::atom_state.sash_count, 1);
  Nuclear_Atoms g = fill_nuclear_atoms(1);
  ASSERT_EQ(g.sash.size(), 1u);
  const Sash_Rows klj = g.sash[0];
  EXPECT_EQ(klj.option, 2);
  EXPECT_EQ(klj.count, 12);
  g.atoms.erase(g.atoms.begin() + 1);
  g.sash.clear();
  EXPECT_EQ(store_nuclear_atoms(1, g), "");
  EXPECT_EQ(ts::atom_state.sash_count, 0);
  EXPECT_EQ(ts::phase_control.nat(1), 1);
  EXPECT_EQ(label(2), "C1");  // phase 2's first atom moved up
}

// ---- OK without a change writes the file as it was

TEST_F(Atom_Grids, OkWithoutChangeKeepsEveryCorpusFile) {
  const char* files[] = {"atoms_nuclear_sash.pcr", "atoms_rigid_groups.pcr", "atoms_symmetry_modes.pcr",
                         "magnetic_jbt1_cw.pcr",   "magnetic_jbt10_cw.pcr",  "magnetic_jbt15_cw.pcr",
                         "magnetic_cone.pcr",      "magnetic_helix.pcr",     "atoms_two_phases.pcr"};
  for (const char* f : files) {
    SCOPED_TRACE(f);
    open(f);
    const std::string before = saved("before.pcr");
    for (int p = 1; p <= ts::run_control.nph; ++p) {
      SCOPED_TRACE(p);
      const int kind = std::abs(ts::phase_control.jbt(p));
      if (kind == 0 || kind == 2) {
        EXPECT_EQ(store_nuclear_atoms(p, fill_nuclear_atoms(p)), "");
      } else if (kind == 4) {
        EXPECT_EQ(store_rigid_body_atoms(p, fill_rigid_body_atoms(p)), "");
      } else if (kind == 6) {
        EXPECT_EQ(store_symmetry_mode_atoms(p, fill_symmetry_mode_atoms(p)), "");
      } else if (kind == 1 || kind == 5 || kind == 10 || kind == 15) {
        EXPECT_EQ(store_magnetic_atoms(p, fill_magnetic_atoms(p)), "");
      }
      EXPECT_EQ(store_propagation_vectors(p, fill_propagation_vectors(p)), "");
    }
    for (int d = 1; d <= ts::run_dimensions.npatt; ++d)
      EXPECT_EQ(store_microabsorption(d, fill_microabsorption(d)), "");
    EXPECT_EQ(saved("after.pcr"), before);
  }
}

}  // namespace
