// greduxa on the screen for its tests: the front ends' fixture with reduxa
// first on PATH and a copy of examples/reduxa in the scratch folder; the
// program started with the arguments a test gives.
#pragma once

#include "programs/greduxa/model/red_file.h"
#include "programs/greduxa/screens/greduxa_screens.h"
#include "programs/greduxa/screens/resources.h"
#include "tests/programs/gvalsum/screens/front_end_fixture.h"

using namespace greduxa::resources;

class Greduxa : public klvr_front_end_test::FrontEnd {
 protected:
  void SetUp() override {
    prepare({REDUXA_PROGRAM}, greduxa::greduxa_handle_next);
    copy_example("examples/reduxa/demo.red");
    copy_example("examples/reduxa/demo.hkl");
  }
  void TearDown() override {
    if (gui::started()) greduxa::greduxa_end();
    restore();
  }
  void start(std::vector<std::string> args) {
    args.insert(args.begin(), "greduxa");
    rt::set_command_line(args);
    ASSERT_TRUE(greduxa::greduxa_start());
  }
  klvr_gui_test::Modal form() { return klvr_gui_test::loaded_dialog(102); }
};
