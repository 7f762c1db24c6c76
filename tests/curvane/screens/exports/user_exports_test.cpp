// The exports as the user makes them (exports_session.h), offscreen; and
// the built program started as a child with the README's arguments stays
// up quietly.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include "tests/curvane/screens/exports/exports_session.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;

TEST(CurvaneExportsUser, XyFileAndBitmapOfNacl) { xy_file_and_bitmap_of_nacl("user_exports"); }

TEST(CurvaneExportsUser, TheBuiltProgramStaysUpQuietly) {
  const fs::path nacl = nacl_copy("exports_child");
  const klvr_test::Quiet_Start run =
      klvr_test::start_and_end_after_two_seconds(CURVANE_EXE, nacl, {"nacl.dat", "2"});
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.up);
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
