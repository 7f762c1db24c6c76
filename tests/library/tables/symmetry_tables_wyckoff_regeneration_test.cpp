// The Wyckoff-position table regenerated against the source its generator
// read (the Wyckoff tables of cctbx): multiplicity, site symmetry and Wyckoff
// letter of every representative. Catches drift between the committed rows
// and that source; the independent check is in
// symmetry_tables_wyckoff_test.cpp.
// ctest-labels: regeneration
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "library/tables/symmetry_tables.h"
#include "library/tables/symmetry_tables_wyckoff.h"
#include "tests/support/oracle.h"

namespace st = klvr_symmetry_tables;

// Multiplicity, site symmetry and Wyckoff letter of every representative,
// and the orbit the space-group constructor would build from its text, against
// cctbx. The test fails when python or cctbx cannot run.
TEST(WyckoffInfoRegeneration, EveryEntryAgreesWithCctbx) {
  st::set_wyckoff_info();
  {
    std::ofstream out("wyckoff_info_dump.txt");
    for (int i = 1; i <= 273; ++i) {
      const st::Wyckoff_Entry_Type& e = st::wyckoff_info(i);
      out << e.symbol.trimmed() << '|' << e.num_orbit << '|';
      for (int k = 1; k <= e.num_orbit; ++k) out << (k > 1 ? ";" : "") << e.orbit[k - 1].trimmed();
      out << '\n';
    }
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/tables/oracles/wyck_check.py", {"wyckoff_info_dump.txt"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}
