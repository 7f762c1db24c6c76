// Count changes seen through the control file: a file is read, patterns or
// phases are copied and deleted, and the writer's file is compared with
// the original or with a hand-made expected file.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/count_changes/count_changes.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/refinement/count_changes/count_changes_test_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaro;
using namespace control_file_test;
using count_changes_test::rewritten_after;

// Every pattern copied behind the others, then the originals deleted from
// the front: the copies, moved down through every slot, are the file again.
void copy_and_delete_every_pattern() {
  const int n = run_dimensions.npatt;
  for (int k = 1; k <= n; ++k) {
    ASSERT_TRUE(copy_pattern(k));
    ++run_dimensions.npatt;
  }
  for (int k = 1; k <= n; ++k) {
    ASSERT_TRUE(delete_pattern(1));
    --run_dimensions.npatt;
  }
}

void copy_and_delete_every_phase() {
  const int n = run_control.nph;
  for (int k = 1; k <= n; ++k) {
    ASSERT_TRUE(copy_phase(k));
    ++run_control.nph;
  }
  for (int k = 1; k <= n; ++k) {
    ASSERT_TRUE(delete_phase(1));
    --run_control.nph;
  }
}

class CountChangesRoundTrip : public Corpus_Rewrite_Test<> {};

TEST_F(CountChangesRoundTrip, CopiesMovedThroughEverySlotWriteTheSameFile) {
  const fs::path dir = klvr_test::source_path("tests/refinement/control_file/corpus");
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".pcr") continue;
    const std::string code = e.path().stem().string();
    const std::string text = klvr_test::read_file(e.path());
    const std::string plain = rewritten_after(code, text, [] {});
    {
      SCOPED_TRACE(code + ": patterns");
      EXPECT_EQ(rewritten_after(code, text, copy_and_delete_every_pattern), plain);
    }
    {
      SCOPED_TRACE(code + ": phases");
      EXPECT_EQ(rewritten_after(code, text, copy_and_delete_every_phase), plain);
    }
  }
}

// Deleting a pattern or a phase writes the file that cutting its block
// from the text gives (expected/, made by oracles/remove_blocks.py).
TEST_F(CountChangesRoundTrip, DeletionWritesTheFileWithoutTheBlock) {
  struct C {
    const char* file;
    bool pattern;
    int k;
    const char* expected;
  };
  const C cases[] = {
      {"head_tof_energy_resolution", true, 1, "head_tof_energy_resolution_without_pattern_1"},
      // The WGHT record and the Int flag go with their pattern.
      {"head_multi_wght_points_table", true, 2, "head_multi_wght_points_table_without_pattern_2"},
      {"background_models", true, 3, "background_models_without_pattern_3"},
      // A layered phase with a form-factor object in front of a rigid-body phase.
      {"atoms_two_phases", false, 1, "atoms_two_phases_without_phase_1"},
      {"phase_symmetry_text_hall", false, 1, "phase_symmetry_text_hall_without_phase_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string out = rewritten_after(c.file, corpus(c.file), [&] {
      if (c.pattern) {
        ASSERT_TRUE(delete_pattern(c.k));
        --run_dimensions.npatt;
      } else {
        ASSERT_TRUE(delete_phase(c.k));
        --run_control.nph;
      }
    });
    EXPECT_EQ(out, klvr_test::read_file(klvr_test::source_path(std::string("tests/refinement/count_changes/expected/") +
                                                               c.expected + ".pcr")));
  }
}

// The form-factor objects go with the atoms that hold them: a copied
// phase's atom gets an object of its own, and once the phase in front is
// deleted that object is the first and the atom names it.
TEST_F(CountChangesRoundTrip, FormFactorObjectsMoveWithTheirAtoms) {
  const std::string out = rewritten_after("atoms_two_phases", corpus("atoms_two_phases"), [] {
    ASSERT_TRUE(copy_phase(1));
    run_control.nph = 3;
    const int copied_sash = phase_control.nat(1) + phase_control.nat(2) + 2;  // S1 of phase 3
    EXPECT_EQ(atom_state.spc[static_cast<std::size_t>(copied_sash - 1)], 2);
    EXPECT_EQ(atom_state.sash_count, 2);
    atom_state.sash_object[1].matrix[0] = 0.5f;
    ASSERT_TRUE(delete_phase(1));
    run_control.nph = 2;
    const int moved_sash = phase_control.nat(1) + 2;  // S1, now of phase 2
    EXPECT_EQ(atom_state.spc[static_cast<std::size_t>(moved_sash - 1)], 1);
    EXPECT_EQ(atom_state.sash_count, 1);
  });
  EXPECT_NE(out.find("klj  12  0.5000  1.0000  0.0000 -1.0000"), std::string::npos) << out;
}

}  // namespace
