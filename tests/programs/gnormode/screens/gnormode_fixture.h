// gnormode on the screen for its tests: the front ends' fixture with
// normode first on PATH and a copy of examples/gnormode (pnma.smb and a
// pnma.qzf of another structure beside it) in the scratch folder.
#pragma once

#include "programs/gnormode/model/smb_file.h"
#include "programs/gnormode/screens/gnormode_screens.h"
#include "programs/gnormode/screens/resources.h"
#include "tests/programs/gvalsum/screens/front_end_fixture.h"

using namespace gnormode::resources;

class Gnormode : public klvr_front_end_test::FrontEnd {
 protected:
  void SetUp() override {
    prepare({NORMODE_PROGRAM}, gnormode::gnormode_handle_next);
    copy_example("examples/gnormode/pnma.smb");
    copy_example("examples/gnormode/pnma.qzf");
  }
  void TearDown() override {
    if (gui::started()) gnormode::gnormode_end();
    restore();
  }
  void start(std::vector<std::string> args) {
    args.insert(args.begin(), "gnormode");
    rt::set_command_line(args);
    ASSERT_TRUE(gnormode::gnormode_start());
  }
  klvr_gui_test::Modal form() { return klvr_gui_test::loaded_dialog(101); }
};
