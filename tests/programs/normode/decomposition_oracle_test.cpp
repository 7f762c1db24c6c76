// The decomposition and the basis functions of a site against numpy: the
// counts from the characters of the site's representation, and the span of
// the listed functions against the projectors of the irreps.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/programs/normode/normode_run_fixture.h"
#include "tests/support/oracle.h"

namespace {

struct Site_Case {
  const char* name;
  const char* cctbx_symbol;
  const char* input;
};

// One site per case (the first site of the run is checked).
const std::vector<Site_Case> kCases = {
    {"bcc antiferromagnet H", "I m -3 m", "SPGR I m -3 m\nKVEC 0 0 1 H\nBASIR AXI\nATOM Fe1 Fe 0 0 0\n"},
    {"Pnma 4c GM axial", "P n m a", "SPGR P n m a\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Mn1 Mn 0.1 0.25 0.3\n"},
    {"Pnma 4c GM polar", "P n m a", "SPGR P n m a\nKVEC 0 0 0 GM\nBASIR\nATOM Mn1 Mn 0.1 0.25 0.3\n"},
    {"P21/c D general", "P 1 21/c 1", "SPGR P 21/c\nKVEC 0.5 0 0.5 D\nBASIR AXI\nATOM Co1 Co 0.1 0.2 0.3\n"},
    {"P63/mmc K 2c", "P 63/m m c",
     "SPGR P 63/m m c\nKVEC 0.3333 0.3333 0 K\nBASIR AXI\nATOM Fe Fe 0.333333 0.666667 0.25\n"},
    // Coordinates to four places: the returning vectors are lattice vectors
    // all the same, and a complex multiple of a function is not listed again.
    {"P63/mmc K 2c four places", "P 63/m m c",
     "SPGR P 63/m m c\nKVEC 0.3333 0.3333 0 K\nBASIR AXI\nATOM Fe Fe 0.3333 0.6667 0.25\n"},
    {"Pm-3m GM polar 3d", "P m -3 m", "SPGR P m -3 m\nKVEC 0 0 0 GM\nATOM O O 0.5 0.5 0\n"},
    {"Fm-3m W 8c axial", "F m -3 m", "SPGR F m -3 m\nKVEC 1 0.5 0 W\nBASIR AXI\nATOM F F 0.25 0.25 0.25\n"},
};

TEST(NormodeDecompositionOracle, CountsAndFunctionsAgreeWithNumpy) {
  std::string input;
  for (const Site_Case& c : kCases) {
    normode_test::write_input("case.smb", c.input);
    ASSERT_EQ(normode_test::run_normode("case"), 0) << c.name;
    input += normode_test::dump_case(c.name, c.cctbx_symbol, "case");
  }
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/programs/normode/decomp_check.py", {}, input);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
}

}  // namespace
