// The committed constant rows of the space-group tables are what the
// generator makes of its inputs (tools/tables/spgr_*.md and
// spgr_corrections.txt): nothing in library/tables/generated is edited by
// hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

TEST(SpgrGenerated, CommittedRowsMatchTheGenerator) {
  const std::string command = std::string(KLVR_PYTHON) + " " + KLVR_SOURCE_DIR +
                              "/tools/tables/gen_spgr_tables.py --check";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << command;
}
