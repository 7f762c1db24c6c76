// The block of lines of the block file, pasted as the symmetry part of a
// magnetic phase with basis functions, is read by the refinement program's
// control-file reader without error and gives the functions back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/phase_state.h"
#include "tests/programs/normode/normode_run_fixture.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/refinement/control_file/phase_test_support.h"

namespace {

// The lines of the first block: from the space-group line to its last BASI.
std::string first_block(const std::vector<std::string>& lines) {
  std::string out;
  bool in = false;
  for (const std::string& l : lines) {
    if (l.find("Block-of-lines for PCR start") != std::string::npos) {
      if (in) break;
      in = true;
      continue;
    }
    if (l.find("End-of-block") != std::string::npos && in) break;
    if (in) out += l + "\n";
  }
  return out;
}

TEST(NormodePastedBlock, ControlFileReaderReadsThePnmaBlock) {
  normode_test::write_input("pnma.smb", "SPGR P n m a\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Mn1 Mn 0.1 0.25 0.3\n");
  ASSERT_EQ(normode_test::run_normode("pnma"), 0);
  const std::string block = first_block(klvr_test::read_lines("pnma.tsx"));
  ASSERT_NE(block.find("BASI"), std::string::npos) << block;
  phase_test::fresh_state();
  // A magnetic phase (Jbt 1) whose symmetry is given with basis functions
  // (Isy -2).
  const std::string phase =
      rt::fmt("(3i4,3f4.1,5i4,f15.3,3i4)", 0, 0, 0, 0.0f, 0.0f, 1.0f, 1, 0, -2, 0, 0, 0.0f, 0, 0, 0);
  const std::string text = "Name\n" + phase + "\n" + block + "!\n";
  ASSERT_EQ(control_file_test::read_fragment(text,
                                             [] {
                                               int p = 1;
                                               tessaro::read_phase_header(p);
                                             }),
            0)
      << control_file_test::last_message() << "\n"
      << text;
  // Irrep 1 of the 4c site: one function, four atoms.
  EXPECT_EQ(tessaro::phase_state.total_irreps, 1);
  float sum = 0.0f;
  for (int c = 1; c <= 3; ++c)
    for (int j = 1; j <= 4; ++j) sum += std::abs(tessaro::phase_state.basis_r(c, 1, 1, j));
  EXPECT_GT(sum, 0.0f);
}

}  // namespace
