// The exports as the user makes them (exports_session.h) on a real X
// server with a window manager (the build runs this file under
// tests/support/under_window_manager.sh): the Save dialogs, the range
// dialog and the boxes framed by the manager, the same files written.
#include <gtest/gtest.h>

#include "tests/curvane/screens/exports/exports_session.h"

namespace {

TEST(CurvaneExportsWindowManager, XyFileAndBitmapOfNacl) { curvane_test::xy_file_and_bitmap_of_nacl("wm_exports"); }

}  // namespace
