// gvalsum on the screen for its tests: the front ends' fixture with valsum
// first on PATH and a copy of examples/valsum/srtio3.qzf in the scratch
// folder; the program started with the arguments a test gives.
#pragma once

#include "programs/gvalsum/screens/gvalsum_screens.h"
#include "programs/gvalsum/screens/resources.h"
#include "tests/programs/gvalsum/screens/front_end_fixture.h"

using namespace gvalsum::resources;

class Gvalsum : public klvr_front_end_test::FrontEnd {
 protected:
  void SetUp() override {
    prepare({VALSUM_PROGRAM}, gvalsum::gvalsum_handle_next);
    copy_example("examples/valsum/srtio3.qzf");
  }
  void TearDown() override {
    if (gui::started()) gvalsum::gvalsum_end();
    restore();
  }
  void start(std::vector<std::string> args) {
    args.insert(args.begin(), "gvalsum");
    rt::set_command_line(args);
    ASSERT_TRUE(gvalsum::gvalsum_start());
  }
  klvr_gui_test::Modal form() { return klvr_gui_test::loaded_dialog(101); }
};
