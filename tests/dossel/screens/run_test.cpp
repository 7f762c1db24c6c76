// The refinement program run on the NaCl file the editor saved reaches the
// cell of the original's run.
#include "tests/dossel/screens/dossel_fixture.h"

namespace {

using namespace dossel;

double cell_a(const fs::path& pcr) {
  const auto lines = klvr_test::read_lines(pcr);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find("#Cell Info") != std::string::npos) return std::stod(lines[i + 1]);
  return 0.0;
}

#ifdef TESSARUN_PROGRAM
TEST_F(Dossel, SavedNaclRefinesAsTheOriginal) {
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), home_ / f);
  ASSERT_TRUE(start(home_, {"nacl"}));
  choose(home_ / "saved.pcr");
  command(cmd_save_as);
  session.tessaro_program = TESSARUN_PROGRAM;
  std::string asked;
  answer(&asked, "Yes");
  command(cmd_tessaro);
  EXPECT_EQ(asked, "Re-load PCR File?");
  const double a = cell_a(home_ / "saved.pcr");
  EXPECT_NEAR(a, 5.6402, 2e-4);
  // The original, run the same way.
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}), 0);
  EXPECT_NEAR(a, cell_a(home_ / "nacl.pcr"), 1e-6);
  // Reloaded: the model holds the refined cell.
  EXPECT_EQ(model_code(), (home_ / "saved").string());
}
#endif

}  // namespace
